/*
 * Supplies the fixed texts and the value-driven decisions for two radio pages. Each decision
 * function works from its arguments alone and keeps no state, so calls may come in any order; only
 * the two string sections persist, each built on first use. The JX271 hop range passes through
 * integer_of, which turns component text into numbers before the bounds are compared. The table
 * builder returns a document that the caller shares.
 */
#include "apps/tunevo/devices/kvu/core/radio_rules.h"

#include <charconv>
#include <string>

namespace DevKvu {

namespace {

const Tev::LocalStringLoader::EnglishRow jx294_table[] = {
    {1, "JX294", nullptr},
    {2, "Radio Enabled", nullptr},
    {3, "Serial No", nullptr},
    {4, "Versions", nullptr},
    {5,
     "<p><b>Versions</b></p>\n<p>Specifies the software versions of the operating system on the JX294\n"
     "daughter board and of the radio module on that daughter board.</p>",
     nullptr},
    {6, "Radio Operation Mode", nullptr},
    {7, "Point to Multi-Point Master", nullptr},
    {8, "Point to Multi-Point Slave", nullptr},
    {9, "Point to Multi-Point Slave/Repeater", nullptr},
    {10, "Repeaters Used", nullptr},
    {11, "Network ID:", nullptr},
    {12, "Frequency Key:", nullptr},
    {13, "Use Repeater Frequency Key", nullptr},
    {14, "Transmit Power:", nullptr},
    {15, "Low Power Mode:", nullptr},
    {16, "Recieve SubNet ID:", nullptr},
    {17, "Transmit SubNet ID:", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow jx271_table[] = {
    {1, "Radio", nullptr},
    {2, "Network ID:", nullptr},
    {3, "Hop Sequence:", nullptr},
    {4, "Protocol:", nullptr},
    {5, "Power Mode:", nullptr},
    {6, "Retry Level:", nullptr},
    {7, "Radio Model:", nullptr},
    {8, "Radio Enabled", nullptr},
    {0, nullptr, nullptr},
};

// Reads a leading decimal integer: " 12 ms" gives 12, because parsing stops at the first non-digit
// and the rest is ignored. Empty text, "abc", "+5" and a value too large for int all give no
// value.
std::optional<int> integer_of(const StrAsc& text)
{
    const std::string s = text.to_string();
    int value = 0;
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // std::from_chars does not skip leading blanks itself, so padded text would otherwise fail.
    // Only spaces are skipped, not tabs.
    while (begin != end && *begin == ' ')
        ++begin;
    auto [stop, error] = std::from_chars(begin, end, value, 10);
    if (error != std::errc() || stop == begin)
        return std::nullopt;
    return value;
}

} // namespace

const Tev::LocalStringLoader& jx294_strings()
{
    // The section is created once, on the first call, and never deleted, so the returned reference
    // stays valid even while other static objects are being destroyed.
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "DevKvu::Jx294Panel", jx294_table);
    return *section;
}

const Tev::LocalStringLoader& jx271_strings()
{
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "DevKvu::Jx271SubPanel", jx271_table);
    return *section;
}

namespace Jx294Helpers {

jx294_enables jx294_rule(int4 radio_enabled, int4 mode)
{
    // Any nonzero value counts as enabled. With the radio on, mode 2 gives {true, false} and mode
    // 3 gives {true, true}; with it off, both are false whatever the mode.
    const bool on = radio_enabled != 0;
    return {on, on && mode != mode_master};
}

int4 repeater_flag(int4 mode) { return mode == mode_slave_repeater ? 1 : 0; }

} // namespace Jx294Helpers

namespace Jx271Helpers {

std::optional<bool> retry_level_enabled(std::optional<int4> protocol)
{
    if (!protocol)
        return std::nullopt;
    return *protocol != 1;
}

hop_range hop_range_from(const StrAsc& minimum, const StrAsc& maximum, const hop_range& fallback)
{
    const auto low = integer_of(minimum);
    const auto high = integer_of(maximum);
    // Both bounds must parse before they are compared. Fallback is taken whole, never mixed with
    // one parsed bound: "5" and "x" give fallback, while "5" and "5" give the valid range 5 to 5.
    if (!low || !high || *low > *high)
        return fallback;
    return {*low, *high};
}

Tev::SharedPtr<Tev::Html::Document> table_document(const StrAsc& setting_name, const std::vector<StrAsc>& headings,
                                                   const std::vector<StrAsc>& cells)
{
    using namespace Tev::Html;
    Tev::SharedPtr<Document> document(new Document(""));
    document->add_tag(Tev::SharedPtr<Tag>(new Text(setting_name, "h3")));
    Tev::SharedPtr<Table> table(new Table);
    table->set_attr("border", "1");
    document->add_tag(Tev::SharedPtr<Tag>(table));
    for (const StrAsc& heading : headings)
        table->add_header(Tev::SharedPtr<Tag>(new Text(heading, "b")));
    // Without headings there is no row width, and the modulo below would divide by zero. The
    // result is then the title and an empty table, with the cells dropped.
    if (headings.empty())
        return document;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // A new row starts at each multiple of the heading count. With 3 headings and 7 cells,
        // rows start at 0, 3 and 6, and the last row holds a single cell.
        if (i % headings.size() == 0)
            table->add_row();
        table->add_tag(Tev::SharedPtr<Tag>(new Text(cells[i])));
    }
    return document;
}

} // namespace Jx271Helpers

} // namespace DevKvu
