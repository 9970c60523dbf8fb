// A hand-made plan whose repeater radio network has two masters, and one
// whose radio holds a bad value, read as the planner reads them: the
// warnings pane lists each warning under its station, escaped once.
#include "apps/plotwise/core/warnings_page.h"
#include "rezevud/model/plan_xml.h"
#include "rezevud/models/repeaterradio/tests/support/jx293_plan.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace Tev::Rezevud;
using namespace Tev::Rezevud::Testing;
namespace J = Jx293Stack;

// Formats only the children of an unnamed element, so no wrapper tag gets into the text. Line
// breaks are dropped without a space in their place, so a phrase split between lines as "a" and
// "b" is searched as "ab".
std::string warnings_body(const Model& model)
{
    Tev::Html::Empty body;
    Plotwise::write_warnings_page(model, body);
    std::ostringstream out;
    body.format_children(out);
    std::string text;
    for (char c : out.str())
        if (c != '\n')
            text += c;
    return text;
}

// Goes on one character after each match, so overlapping matches count as well: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

TEST(RepeaterRadioWarnings, TwoMastersAndABadValueAreListedUnderTheirStations)
{
    Jx293Plan plan;
    DevJx293& first = plan.add_radio("North", "First");
    DevJx293& relay = plan.add_radio("Middle", "Relay");
    DevJx293& second = plan.add_radio("South", "Second");
    plan.link(first, J::master, relay, J::slave);
    plan.link(relay, J::slave, second, J::master);
    std::string text = plan_text(plan.model);
    const std::string key = "frequency-key=\"0\"";
    // Only the first radio written gets the bad value, spelled in XML escapes so that it reads as
    // <7>. If the key were not in the text, replace would throw for the position npos.
    text.replace(text.find(key), key.size(), "frequency-key=\"&lt;7&gt;\"");
    PlanRead read = read_text(text);

    const std::string body = warnings_body(*read.model);
    EXPECT_EQ(count(body, "Two master radios in one network"), 2u) << body;
    EXPECT_EQ(count(body, "<b>North</b>"), 1u) << body;
    EXPECT_EQ(count(body, "<b>South</b>"), 1u) << body;
    EXPECT_EQ(count(body, "<b>Middle</b>"), 0u) << body;
    EXPECT_EQ(count(body, "Repeater radio settings not read: "), 1u) << body;
    EXPECT_EQ(count(body, "&lt;7&gt;"), 1u) << body;
    // Escaping the value a second time would turn &lt;7&gt; into &amp;lt;7&amp;gt;, so a single
    // &amp; gives it away.
    EXPECT_EQ(count(body, "&amp;"), 0u) << body;
}

} // namespace
