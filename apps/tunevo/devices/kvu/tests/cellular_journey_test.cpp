// The Cellular page against a logger connected through the find page to the
// engine's node: a start time of a day or more disables on-duration and
// repeat cycle in the page's own round, an empty ping URL the time-out, a
// refused APN is listed and keeps Apply off, and the status fields follow
// the logger only while the page is on screen and nothing waits (never with
// a refresh interval of 0); the KV690 has no modem switch and no ping
// keep-alive, and its schedule's start times reach beyond a day.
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


class KvuCellularJourney : public KvuTesting::EngineNodeJourney {
protected:
    void open() { open_model(DevKvu::Model::kv2700x, KvuTesting::node_json(67, "KV2700X.Std.3.1")); }
    void open_model(DevKvu::Model model, const std::string& json)
    {
        host.config->auto_os_updates = false;
        connect_node(model, json);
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
        wxNotebook* pages = book->get_notebook();
        ASSERT_TRUE(DeviceTesting::show_page(pages, std::size_t(pages->FindPage(page)))) << "the page was not shown";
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
        // A check that nothing comes, so a fixed time: many of the 200 ms refresh intervals.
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
        EXPECT_TRUE(quiet());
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
    ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " 185 " + KvuTesting::hex_of("-60 dBm")), "ok");
    ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " 190 " + KvuTesting::hex_of("Roaming\r\nOperator 7")),
              "ok");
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

TEST_F(KvuCellularJourney, ARefreshIntervalOfZeroNeverReadsTheStatus)
{
    use_edited_library("kv2700x.dd", {{R"(refresh-interval="200")", R"(refresh-interval="0")"}});
    open();
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->get_timer().IsRunning());
    ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " 190 " + KvuTesting::hex_of("Roaming")), "ok");
    const int before = reads();
    // A check that nothing comes, so a fixed time.
    pump_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(reads(), before) << "no page reads its status";
    EXPECT_EQ(shown(CellSubPanel::id_network), "Attached");
    look("kvu-cellular-no-refresh");
}

TEST_F(KvuCellularJourney, AKv690WithoutModemSwitchAndPingTakesItsScheduleFromTheSecondCandidate)
{
    open_model(DevKvu::Model::kv690, KvuTesting::kv6xx_node_json(66, "KV690.Std.1.0"));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->get_choice(CellSubPanel::id_enable)->IsShown()) << "no setting 180: its row is hidden";
    EXPECT_TRUE(cell->get_text(CellSubPanel::id_apn)->IsEnabled()) << "the modem counts as enabled";
    EXPECT_EQ(shown(CellSubPanel::id_apn), "field.apn");
    EXPECT_EQ(cell->get_choice(CellSubPanel::id_start_time)->GetStringSelection().utf8_string(), "Always On");
    EXPECT_FALSE(cell->get_choice(CellSubPanel::id_on_duration)->IsEnabled());
    EXPECT_FALSE(cell->get_choice(CellSubPanel::id_repeat_cycle)->IsEnabled());
    EXPECT_FALSE(cell->get_text(CellSubPanel::id_url)->IsEnabled()) << "no setting 188";
    EXPECT_FALSE(cell->get_choice(CellSubPanel::id_timeout)->IsEnabled()) << "no setting 189";
    EXPECT_EQ(shown(CellSubPanel::id_state), "Searching");

    ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " 524 " + KvuTesting::hex_of("Registered")), "ok");
    EXPECT_TRUE(pump_until([&] { return shown(CellSubPanel::id_state) == "Registered"; }, std::chrono::seconds(20)));
    look("kvu-cellular-kv690");

    // A start time beyond a day disables the two as the day's own does.
    choose(CellSubPanel::id_start_time, 720);
    EXPECT_TRUE(cell->get_choice(CellSubPanel::id_on_duration)->IsEnabled());
    choose(CellSubPanel::id_start_time, 1500);
    EXPECT_FALSE(cell->get_choice(CellSubPanel::id_on_duration)->IsEnabled());
    EXPECT_FALSE(cell->get_choice(CellSubPanel::id_repeat_cycle)->IsEnabled());
    choose(CellSubPanel::id_start_time, 720);
    ASSERT_TRUE(KvuTesting::type_text(cell->get_text(CellSubPanel::id_apn), "m2m.field"));
    ASSERT_TRUE(apply_enabled());
    KvuTesting::apply_answering_yes(*book);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " 632"), "ok 02d0001e0168");
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " 521"), "ok " + KvuTesting::hex_of("m2m.field"));
}

TEST_F(KvuCellularJourney, ValuesNoItemHoldsAndKilobytesOfStatusAreShownWithoutADialog)
{
    // The logger holds a time-out and a start time its enumerations lack,
    // and a network status of kilobytes with control characters.
    host.config->auto_os_updates = false;
    prepare_node(DevKvu::Model::kv2700x, KvuTesting::node_json(67, "KV2700X.Std.3.1"));
    ASSERT_FALSE(HasFatalFailure());
    std::string status;
    for (int line = 0; line < 90; ++line)
        status += "cell " + std::to_string(line) + "\tband\x02\x1b[0m -83 dBm\r\n";
    ASSERT_GT(status.size(), 2048u);
    ASSERT_LT(status.size(), 4096u);
    ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " 189 63"), "ok");
    ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " 349 0064003c0168"), "ok");
    ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " 190 " + KvuTesting::hex_of(status)), "ok");
    open_session();
    book = deployment();
    ASSERT_NE(book, nullptr);
    for (auto* page : book->get_pages())
        if (auto* found = dynamic_cast<CellSubPanel*>(page))
            cell = found;
    ASSERT_NE(cell, nullptr);
    select(cell);

    EXPECT_EQ(shown(CellSubPanel::id_network), status) << "whole";
    EXPECT_EQ(cell->get_choice(CellSubPanel::id_timeout)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(cell->get_choice(CellSubPanel::id_start_time)->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(cell->get_choice(CellSubPanel::id_on_duration)->IsEnabled()) << "100 minutes is within the day";
    EXPECT_EQ(cell->get_choice(CellSubPanel::id_on_duration)->GetStringSelection().utf8_string(), "60 min");
    look("kvu-cellular-unmatched");

    // A choice event without a selection stores nothing and raises nothing.
    Gui::MyChoice* timeout = cell->get_choice(CellSubPanel::id_timeout);
    wxCommandEvent nothing(wxEVT_CHOICE, timeout->GetId());
    nothing.SetEventObject(timeout);
    nothing.SetInt(wxNOT_FOUND);
    timeout->GetEventHandler()->ProcessEvent(nothing);
    EXPECT_EQ(dynamic_cast<DevKvu::KvuBase&>(*type).get_setting(189)->get_comp_int4(0), 0x63);
    EXPECT_FALSE(apply_enabled());
    EXPECT_TRUE(host.reports.empty());
    choose(CellSubPanel::id_timeout, 15);
    EXPECT_TRUE(apply_enabled());
    KvuTesting::apply_answering_yes(*book);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " 189"), "ok 0f");
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " 349"), "ok 0064003c0168")
        << "kept as the logger held it";
}
