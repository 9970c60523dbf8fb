// A journey under Xvfb through the station summary of an older logger: a
// KV17X-PG with a set-variable activity towards a KV560 over RS-232 shows
// the P190 instruction table under the activity in the summary pane (saved
// as a screenshot), and every menu opens.
#include "apps/plotwise/panels/panel_station_summary.h"
#include "apps/plotwise/tests/frame_journey.h"
#include "gui/html_window.h"
#include "rezevud/framework/activity_kinds.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/models/kv36xpg/dev_kv36xpg.h"
#include "rezevud/models/kv5xx/dev_kv5xx.h"
#include "rezevud/tests/support/plan_fixtures.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/menu_opener.h"

#include <gtest/gtest.h>

#include <wx/html/htmlcell.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using namespace std::chrono_literals;
namespace Rz = Tev::Rezevud;

// The first word cell of the rendered page that holds the text.
const wxHtmlCell* find_word(const wxHtmlCell* cell, const wxString& word)
{
    // Walks the cells in page order, going into a cell's children before its next sibling. A null
    // child ends the recursion at once, and null comes back when no cell matches.
    for (; cell != nullptr; cell = cell->GetNext()) {
        // Only cells without children are tested. The parser makes a cell of each word, so the
        // text sought must be one word: "P190" can be found, a phrase with spaces cannot.
        if (cell->GetFirstChild() == nullptr && cell->ConvertToText(nullptr).Contains(word))
            return cell;
        if (const wxHtmlCell* found = find_word(cell->GetFirstChild(), word))
            return found;
    }
    return nullptr;
}

class OlderLoggersJourney : public Plotwise::Testing::FrameJourney {
protected:
    OlderLoggersJourney() : FrameJourney("OlderLoggersJourney::MessageWindow") {}
};

} // namespace

TEST_F(OlderLoggersJourney, TheSummaryPaneShowsTheInstructionTableOfTheActivity)
{
    open_roomy_frame();
    auto plan = SharedPtr<Rz::Model>::make();
    SharedPtr<Rz::Station> logger_station;
    {
        // Lives just for the building of the plan and ends with this block, before the frame takes
        // the model.
        const Rz::Testing::QuietClients quiet(*plan);
        logger_station = Rz::Testing::add_test_station(*plan, {Rz::Kv36xPgType::kv17x});
        logger_station->set_name("Ridge");
        logger_station->set_position(150, 150);
        SharedPtr<Rz::Station> target_station = Rz::Testing::add_test_station(*plan, {Rz::Kv5xxType::kv560});
        target_station->set_name("Creek");
        target_station->set_position(400, 220);
        auto& logger = dynamic_cast<Rz::DevKv36XPg&>(*logger_station->get_main_device());
        auto& target = dynamic_cast<Rz::DevKv5xx&>(*target_station->get_main_device());
        // The page must later show this number as ">250<", that is, as the whole text of an
        // element and not as part of a longer number.
        target.set_pelgram_address(250);
        ASSERT_TRUE(plan->add_link(logger.port(Rz::Kv36xPgPort::rs232), target.get_rs232_stack()));
        plan->add_activity(logger.create_activity(target, Rz::activity_set_variable));
    }
    frame->install_model(StrAsc(), plan);
    settle();
    frame->select_station(frame->get_model()->find_station_by_name("Ridge"), true);
    // The summary is made after the selection, not within the call, so the test waits for the
    // table's heading before it reads the page.
    ASSERT_TRUE(Tev::Testing::pump_until(
        [&] { return frame->get_summary()->get_page().find("Pelgram Get/Send Locations (P190)") != std::string::npos; }));
    const std::string page = frame->get_summary()->get_page();
    EXPECT_NE(page.find("<blockquote>"), std::string::npos) << page;
    EXPECT_NE(page.find("RS232"), std::string::npos) << page;
    EXPECT_NE(page.find(">250<"), std::string::npos) << page;
    EXPECT_NE(page.find("Extended Parameters 4 Digit (P68)"), std::string::npos) << page;
    // The table stands below the device's part: its heading scrolled to the
    // pane's top.
    Tev::Gui::MyHtmlWindow* html = frame->get_summary()->get_html();
    const wxHtmlCell* heading = find_word(html->GetInternalRepresentation(), "P190");
    ASSERT_NE(heading, nullptr);
    int unit_x = 1;
    int unit_y = 1;
    html->GetScrollPixelsPerUnit(&unit_x, &unit_y);
    // Cell positions are in pixels but Scroll takes scroll units, and -1 keeps the horizontal
    // place. A heading at 640 with units of 16 gives (640 - 40) / 16 = 37, which leaves about 40
    // pixels above it. The max avoids a division by zero where the pane has no vertical unit.
    html->Scroll(-1, (heading->GetAbsPos().y - 40) / std::max(unit_y, 1));
    EXPECT_TRUE(Tev::Testing::pump_until([&] { return html->GetViewStart().y > 0; })) << "the summary did not scroll";
    settle();
    EXPECT_GT(html->GetViewStart().y, 0);
    Tev::Testing::save_screenshot(frame, "summary-p190");
    Tev::Testing::MenuOpener opener(frame);
    // Compared as a whole list, so a missing, added or reordered menu fails.
    EXPECT_EQ(opener.open_each(), (std::vector<std::string>{"File", "Edit", "View", "Options", "Help"}));
}
