// The Cellular page against a logger connected through the find page to the
// engine's node: a start time of a day or more disables on-duration and
// repeat cycle in the page's own round, an empty ping URL the time-out, a
// refused APN is listed and keeps Apply off, and the status fields follow
// the logger only while the page is on screen and nothing waits.
// Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/kvu/cell_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "gui/controls.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::CellSubPanel;
using DevKvu::Deployment;

namespace {

using KvuTesting::hex_of;

class KvuCellularJourney : public KvuTesting::EngineNodeJourney {
protected:
    void open()
    {
        host.config->auto_os_updates = false;
        connect(DevKvu::Model::kv2700x, 67, "KV2700X.Std.3.1");
        book = deployment();
        ASSERT_NE(book, nullptr);
        for (auto* page : book->get_pages())
            if (auto* found = dynamic_cast<CellSubPanel*>(page))
                cell = found;
        ASSERT_NE(cell, nullptr);
        select(cell);
    }
    void select(wxWindow* page)
    {
        book->get_notebook()->SetSelection(std::size_t(book->get_notebook()->FindPage(page)));
        pump_for(std::chrono::milliseconds(100));
    }
    std::string at() const { return router() + " 5"; }
    int reads()
    {
        const std::string answer = engine.command("pelgram tunevo-reads " + at());
        return answer.rfind("ok ", 0) == 0 ? std::stoi(answer.substr(3)) : -1;
    }
    void expect_no_reads(const char* why)
    {
        pump_until([&] { return !cell->is_poll_running(); }, std::chrono::seconds(10));
        const int before = reads();
        pump_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(reads(), before) << why;
    }
    std::string shown(int id) const { return cell->get_text(id)->GetValue().utf8_string(); }
    void choose(int id, int value)
    {
        Gui::MyChoice* choice = cell->get_choice(id);
        choice->select_by_data(value);
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        chosen.SetInt(choice->GetSelection());
        choice->GetEventHandler()->ProcessEvent(chosen);
        pump_for(std::chrono::milliseconds(30));
    }
    void look(const std::string& name)
    {
        save_screenshot(frame, name);
        EXPECT_FALSE(is_blank(capture(frame))) << name;
    }
    bool apply_enabled() const { return book->get_button(Deployment::id_apply)->IsEnabled(); }

    Deployment* book = nullptr;
    CellSubPanel* cell = nullptr;
};

} // namespace

TEST_F(KvuCellularJourney, TheScheduleAndPingRulesAndTheStatusThatFollowsTheLogger)
{
    open();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(shown(CellSubPanel::id_apn), "internet");
    EXPECT_EQ(shown(CellSubPanel::id_state), "Registered");
    EXPECT_EQ(shown(CellSubPanel::id_network), "Attached");
    EXPECT_EQ(cell->get_choice(CellSubPanel::id_start_time)->GetStringSelection().utf8_string(), "00:00");
    EXPECT_TRUE(cell->get_choice(CellSubPanel::id_on_duration)->IsEnabled());
    EXPECT_TRUE(cell->get_timer().IsRunning());
    EXPECT_FALSE(apply_enabled());

    // The status follows the logger while the page is on screen.
    ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " 185 " + hex_of("-60 dBm")), "ok");
    ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " 190 " + hex_of("Roaming\r\nOperator 7")), "ok");
    // A poll may read one of the two before the change and the other after
    // it: the next poll shows both.
    EXPECT_TRUE(pump_until(
        [&] {
            return shown(CellSubPanel::id_network) == "Roaming\r\nOperator 7" &&
                   shown(CellSubPanel::id_strength) == "-60 dBm";
        },
        std::chrono::seconds(20)))
        << shown(CellSubPanel::id_strength);
    look("kvu-cellular-status");

    // Another page selected: no read.
    select(book->get_pages().front());
    expect_no_reads("another page is selected");
    select(cell);

    // Always On: two choices off at once, back on for a start time.
    choose(CellSubPanel::id_start_time, 1440);
    EXPECT_FALSE(cell->get_choice(CellSubPanel::id_on_duration)->IsEnabled());
    EXPECT_FALSE(cell->get_choice(CellSubPanel::id_repeat_cycle)->IsEnabled());
    look("kvu-cellular-always-on");
    expect_no_reads("a change waits");
    choose(CellSubPanel::id_start_time, 480);
    EXPECT_TRUE(cell->get_choice(CellSubPanel::id_on_duration)->IsEnabled());

    // An empty ping URL: no time-out; the first character brings it back.
    ASSERT_TRUE(KvuTesting::type_text(cell->get_text(CellSubPanel::id_url), ""));
    EXPECT_FALSE(cell->get_choice(CellSubPanel::id_timeout)->IsEnabled());
    ASSERT_TRUE(KvuTesting::type_text(cell->get_text(CellSubPanel::id_url), "h"));
    EXPECT_TRUE(cell->get_choice(CellSubPanel::id_timeout)->IsEnabled());

    // A refused APN is listed, not raised; Apply waits until it is mended.
    ASSERT_TRUE(KvuTesting::type_text(cell->get_text(CellSubPanel::id_apn), std::string(17, 'a')));
    EXPECT_NE(book->get_messages_html().utf8_string().find("APN: too long"), std::string::npos)
        << book->get_messages_html().utf8_string();
    EXPECT_FALSE(apply_enabled());
    EXPECT_TRUE(host.reports.empty());
    look("kvu-cellular-apn-refused");
    ASSERT_TRUE(KvuTesting::type_text(cell->get_text(CellSubPanel::id_apn), "m2m"));
    EXPECT_TRUE(book->get_messages_html().empty());
    EXPECT_TRUE(apply_enabled());
}
