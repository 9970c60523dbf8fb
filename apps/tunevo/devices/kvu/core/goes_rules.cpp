/*
 * Reads and writes the GOES page's interval fields, derives which controls are enabled, and builds
 * the status report. The report is driven by static row tables: the constructor walks them to lay
 * out labels and empty value cells, and update() walks them again in the same order to fill those
 * cells. The cells are shared between the document and the report object, so an update changes the
 * existing document instead of building a new one.
 */
#include "apps/tunevo/devices/kvu/core/goes_rules.h"

#include "apps/tunevo/devices/kvu/core/antenna.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace DevKvu::GoesSubPanelHelpers {

namespace {

using Tev::SharedPtr;
using namespace Tev::Html;

// Accumulation stops once the value reaches this, so the largest possible result is 999999 * 10 +
// 9 = 9999999, which fits an int however many digits are typed.
constexpr int limit = 1000000;  // digits beyond this are out of every range anyway

// Pairs a field with its upper bound, so the reader can step through the fields by index as it
// meets colons.
struct field_slot {
    int interval_fields::*member;
    int maximum;
};

// An out-of-range value is dropped, not clamped: minutes of 75 leave the earlier minutes in place.
void assign(interval_fields& fields, const field_slot& slot, int value)
{
    if (value >= 0 && value <= slot.maximum)
        fields.*slot.member = value;
}

StrAsc text_of(uint4 id) { return goes_strings().get_string(id); }

// The final true marks the text as ready markup, so this is for the program's own texts only;
// device values go through escape() in update().
SharedPtr<Tag> raw(const StrAsc& text, const char* element = "")
{
    return SharedPtr<Tag>(new Text(text, element, true));
}

// How a row's value is made from the status.
struct row {
    // Text id of the label in the goes_strings() section.
    uint4 label;
    // Key into the status maps. A location row ignores it and reads components 8, 9 and 10 itself.
    int component;
    // text and location take their values from status.texts, single from status.singles.
    enum kind { text, single, location } how;
    const char* unit;
};
struct table_rows {
    uint4 title;
    std::vector<row> rows;
};

// The first number is the title's text id. The degree sign is written as its two UTF-8 bytes, and
// the literal is split before "C" because a hex escape would otherwise swallow the C as another
// digit.
const table_rows general_rows = {18,
                                 {{19, 2, row::text, ""},
                                  {20, 16, row::text, ""},
                                  {21, 4, row::text, " \xc2\xb0" "C"},
                                  {53, 3, row::single, " V"}}};
const table_rows transmission_rows = {22,
                                      {{38, 27, row::text, ""},
                                       {23, 5, row::single, " V"},
                                       {24, 7, row::single, " V"},
                                       {31, 17, row::text, " msec"},
                                       {32, 18, row::text, " W"},
                                       {33, 19, row::text, " W"},
                                       {34, 20, row::text, ""},
                                       {36, 22, row::text, ""},
                                       {35, 23, row::text, ""},
                                       {37, 25, row::text, " bytes"}}};
const table_rows gps_rows = {26,
                             {{52, 15, row::text, ""},
                              {27, 14, row::text, ""},
                              {28, 11, row::text, ""},
                              {29, 12, row::text, ""},
                              {30, 8, row::location, ""}}};

// This order must match the order in which the constructor calls inner(), since cells are found by
// position alone. The tables hold 4 + 10 + 5 = 19 rows, which must equal cell_count.
const table_rows* const all_tables[] = {&general_rows, &transmission_rows, &gps_rows};

} // namespace

// With current 08:10:00 and no days, "1:75:30" gives 01:10:30, because 75 is refused and the old
// minutes stay. Text without a colon sets only the seconds, so "12" gives 08:10:12.
interval_fields read_interval(const StrAsc& text, bool with_days, const interval_fields& current)
{
    std::vector<field_slot> slots;
    if (with_days)
        slots.push_back({&interval_fields::days, 30});
    slots.push_back({&interval_fields::hours, 23});
    slots.push_back({&interval_fields::minutes, 59});
    const field_slot seconds{&interval_fields::seconds, 59};

    interval_fields result = current;
    std::size_t next = 0;
    int value = 0;
    for (std::size_t i = 0; i < text.length(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (value < limit)
                value = value * 10 + (c - '0');
        } else if (c == ':' && next < slots.size()) {
            assign(result, slots[next++], value);
            value = 0;
        }
    }
    // Runs even when no digit followed the last colon, so "5:" and an empty text both set the
    // seconds to 0.
    assign(result, seconds, value);
    return result;
}

StrAsc write_interval(const interval_fields& fields, bool with_days)
{
    // Four ints of at most 11 characters, three colons and the terminator need 48 bytes, so even
    // values out of range fit.
    char text[64];
    if (with_days)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", fields.days, fields.hours, fields.minutes,
                      fields.seconds);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", fields.hours, fields.minutes, fields.seconds);
    return StrAsc(text);
}

// Both channel groups also need the transmitter to be on. An existing, enabled setup with
// self-timed channel 5 and random channel 0 gives {true, true, true, false}; without a
// configuration all four are false.
goes_enables goes_rule(const goes_config& config)
{
    const bool on = config.exists && config.enabled != 0;
    const uint2 self_timed = config.exists ? config.self_timed_channel : 0;
    const uint2 random = config.exists ? config.random_channel : 0;
    return {config.exists, on, on && self_timed != 0, on && random != 0};
}

GoesReport::GoesReport() : document(new Document(""))
{
    SharedPtr<Table> outer(new Table);
    outer->set_attr("border", "1");
    outer->set_attr("width", "100%");
    document->add_tag(SharedPtr<Tag>(outer));

    // Captured by reference, so numbering runs on from one table to the next.
    std::size_t cell = 0;
    auto inner = [&](const table_rows& rows) {
        SharedPtr<Table> table(new Table);
        table->add_row();
        table->add_tag(raw(text_of(rows.title), "b"));
        table->set_cell_attr("colspan", "2");
        for (const row& r : rows.rows) {
            table->add_row();
            table->add_tag(raw(text_of(r.label)));
            table->set_cell_attr("align", "right");
            // The cell starts empty and is kept in the array as well as in the table, which is how
            // update() reaches it later.
            cells[cell] = SharedPtr<Text>(new Text("", "tt"));
            table->add_tag(SharedPtr<Tag>(cells[cell]));
            ++cell;
        }
        return table;
    };
    // The general table spans the full width; the transmission and GPS tables share the row below
    // it.
    outer->add_row();
    outer->add_tag(SharedPtr<Tag>(inner(general_rows)));
    outer->set_cell_attr("colspan", "2");
    outer->add_row();
    outer->add_tag(SharedPtr<Tag>(inner(transmission_rows)));
    SharedPtr<Table> gps = inner(gps_rows);
    gps->add_row();
    gps->add_tag(raw(""));
    gps->add_row();
    const StrAsc link_text = text_of(39);
    SharedPtr<Tag> link(new Link(orient_link, link_text));
    gps->add_tag(link);
    gps->set_cell_attr("bgcolor", "silver");
    outer->add_tag(SharedPtr<Tag>(gps));
    outer->set_cell_attr("valign", "top");
}

void GoesReport::update(const goes_status& status, const std::locale& locale)
{
    // A component the status lacks reads as empty, so its row shows just the unit.
    auto text = [&](int component) {
        auto found = status.texts.find(component);
        return found == status.texts.end() ? StrAsc() : found->second;
    };
    std::size_t cell = 0;
    for (const table_rows* table : all_tables) {
        for (const row& r : table->rows) {
            StrAsc value;
            switch (r.how) {
            case row::text:
                value = text(r.component);
                value += r.unit;
                break;
            case row::single: {
                std::ostringstream number;
                // A locale with a decimal comma writes 12.5 as "12,5 V".
                number.imbue(locale);
                auto found = status.singles.find(r.component);
                if (found != status.singles.end())
                    number << found->second;
                value = StrAsc(number.str().c_str());
                value += r.unit;
                break;
            }
            case row::location:
                value = "Lat ";
                value += text(8);
                value += ", Long ";
                value += text(9);
                value += ", Alt ";
                value += text(10);
                value += " m";
                break;
            }
            // The index advances once per row whatever its kind; skipping a row here would shift
            // every later value into the wrong cell.
            cells[cell++]->set_text(Tev::Html::escape(value, false));
        }
    }
}

} // namespace DevKvu::GoesSubPanelHelpers
