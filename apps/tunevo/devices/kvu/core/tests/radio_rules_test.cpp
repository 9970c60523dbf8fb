// The two radio pages' enabling, the repeater flag, the hop range and the
// JX271 table.
#include "apps/tunevo/devices/kvu/core/radio_rules.h"
#include "apps/tunevo/manage_os/os_report.h"

#include <gtest/gtest.h>

#include <string>

using namespace DevKvu;

TEST(KvuRadios, Jx294RadioOffDisablesAllButItsBoxAndMasterTheRepeaterKeyAndLowPower)
{
    struct Case {
        int4 enabled, mode;
        bool radio, repeater;
    } cases[] = {
        {0, 7, false, false}, {0, 2, false, false}, {1, 2, true, false},
        {1, 3, true, true},   {5, 7, true, true},   {1, 99, true, true},
    };
    for (const Case& c : cases) {
        const auto e = Jx294Helpers::jx294_rule(c.enabled, c.mode);
        EXPECT_EQ(e.radio, c.radio) << c.enabled << " " << c.mode;
        EXPECT_EQ(e.repeater_key_and_power, c.repeater) << c.enabled << " " << c.mode;
    }
    for (int4 mode : {2, 3, 0, -7, 8})
        EXPECT_EQ(Jx294Helpers::repeater_flag(mode), 0) << mode;
    EXPECT_EQ(Jx294Helpers::repeater_flag(7), 1);
}

TEST(KvuRadios, Jx271RetryLevelAndHopRange)
{
    using namespace Jx271Helpers;
    EXPECT_EQ(retry_level_enabled(1), false);
    EXPECT_EQ(retry_level_enabled(0), true);
    EXPECT_EQ(retry_level_enabled(2), true);
    EXPECT_EQ(retry_level_enabled(std::nullopt), std::nullopt);

    const hop_range fallback{0, 9};
    struct Case {
        const char* minimum;
        const char* maximum;
        int low, high;
    } cases[] = {
        {"1", "15", 1, 15}, {"1", "6", 1, 6}, {"15", "1", 0, 9}, {"x", "5", 0, 9}, {"", "", 0, 9}, {"-3", "3", -3, 3},
    };
    for (const Case& c : cases) {
        const hop_range got = hop_range_from(c.minimum, c.maximum, fallback);
        EXPECT_EQ(got.minimum, c.low) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(got.maximum, c.high) << c.minimum << ".." << c.maximum;
    }
}

namespace {

std::string html(const Tev::SharedPtr<Tev::Html::Document>& document)
{
    return ManageOsHelpers::html_text(*document).to_string();
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(KvuRadios, Jx271TableHasAHeadingRowAndOneRowPerRepetitionAllEscaped)
{
    using namespace Jx271Helpers;
    const std::string two = html(table_document("Neighbours <list>", {"Address", "Hops", "Quality & level"},
                                                {"1", "2", "1.234,5", "<b>4</b>", "5", "6"}));
    EXPECT_EQ(count(two, "<th>"), 3) << two;
    EXPECT_EQ(count(two, "<td>"), 6) << two;
    EXPECT_EQ(count(two, "<tr>"), 3) << two;
    EXPECT_NE(two.find("<h3>"), std::string::npos);
    EXPECT_NE(two.find("Neighbours &lt;list&gt;"), std::string::npos) << two;
    EXPECT_NE(two.find("Quality &amp; level"), std::string::npos) << two;
    EXPECT_NE(two.find("&lt;b&gt;4&lt;/b&gt;"), std::string::npos) << two;
    EXPECT_NE(two.find("1.234,5"), std::string::npos) << two;
    EXPECT_NE(two.find("border=\"1\""), std::string::npos);

    const std::string none = html(table_document("Neighbours", {"Address", "Hops", "Quality"}, {}));
    EXPECT_EQ(count(none, "<th>"), 3) << none;
    EXPECT_EQ(count(none, "<td>"), 0) << none;
    EXPECT_EQ(count(none, "<tr>"), 1) << none;

    const std::string empty = html(table_document("Nothing", {}, {"1"}));
    EXPECT_EQ(count(empty, "<td>"), 0) << empty;
}
