// The Ethernet page against a logger connected through the find page to the
// engine's node: the status text follows what the logger reports while the
// page is on screen, and the node's count of settings reads stands still
// while another page is selected, an edit waits to be applied or the
// manager cancels; power off disables the address fields; an unanswered
// poll ends silently and the next tick polls again; a page destroyed in the
// middle of a poll hears nothing of it. Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/kvu/tcpip_sub_panel.h"
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::Deployment;
using DevKvu::TcpipSubPanel;

namespace {


class KvuEthernetJourney : public KvuTesting::EngineNodeJourney {
protected:
    void open() { open_model(DevKvu::Model::kv2700x, KvuTesting::node_json(67, "KV2700X.Std.3.1")); }
    void open_model(DevKvu::Model model, const std::string& json)
    {
        host.config->auto_os_updates = false;
        connect_node(model, json);
        book = deployment();
        ASSERT_NE(book, nullptr);
        for (auto* page : book->get_pages())
            if (auto* found = dynamic_cast<TcpipSubPanel*>(page))
                ethernet = found;
        ASSERT_NE(ethernet, nullptr);
        select(ethernet);
        ASSERT_EQ(selected_page_title(), "Ethernet");
    }
    void select(wxWindow* page)
    {
        wxNotebook* pages = book->get_notebook();
        ASSERT_TRUE(DeviceTesting::show_page(pages, std::size_t(pages->FindPage(page)))) << "the page was not shown";
    }
    wxWindow* network_page() const
    {
        for (auto* page : book->get_pages())
            if (page->get_title() == "Network Services")
                return page;
        return nullptr;
    }
    std::string selected_page_title() const
    {
        const int at = book->get_notebook()->GetSelection();
        return at == wxNOT_FOUND ? std::string() : book->get_notebook()->GetPageText(std::size_t(at)).utf8_string();
    }
    std::string at() const { return router() + " 5"; }
    // The node's count of the settings reads it answered.
    int reads()
    {
        const std::string answer = engine.command("pelgram tunevo-reads " + at());
        return answer.rfind("ok ", 0) == 0 ? std::stoi(answer.substr(3)) : -1;
    }
    // The logger's status text changes on the logger itself.
    void logger_reports(const std::string& text, int status_id = 55)
    {
        ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " " + std::to_string(status_id) + " " +
                                 KvuTesting::hex_of(text)),
                  "ok");
    }
    std::string info_shown() const { return ethernet->get_info()->GetValue().utf8_string(); }
    // Waits for the page to show the text, by the page's own timer.
    bool shows(const std::string& text)
    {
        return pump_until([&] { return info_shown() == text; }, std::chrono::seconds(20));
    }
    // No read reaches the node for a good many of the page's ticks (200 ms
    // in the description): a poll already out is let finish first.
    void expect_no_reads(const char* why)
    {
        pump_until([&] { return !ethernet->is_poll_running(); }, std::chrono::seconds(10));
        const int before = reads();
        // A check that nothing comes, so a fixed time.
        pump_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(reads(), before) << why;
    }
    void choose_power(int value)
    {
        Gui::MyChoice* choice = ethernet->get_power();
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
    DevKvu::KvuBase& kvu() { return dynamic_cast<DevKvu::KvuBase&>(*type); }

    Deployment* book = nullptr;
    TcpipSubPanel* ethernet = nullptr;
};

} // namespace

TEST_F(KvuEthernetJourney, TheStatusFollowsTheLoggerOnlyWhileThePageIsOnScreenAndNothingWaits)
{
    open();
    EXPECT_EQ(info_shown(), "Link up");
    EXPECT_EQ(ethernet->get_ip_address()->GetValue().utf8_string(), "192.168.1.20");
    EXPECT_EQ(ethernet->get_subnet_mask()->GetValue().utf8_string(), "255.255.255.0");
    EXPECT_EQ(ethernet->get_gateway()->GetValue().utf8_string(), "192.168.1.1");
    EXPECT_EQ(ethernet->get_power()->GetStringSelection().utf8_string(), "Always On");
    EXPECT_TRUE(ethernet->get_timer().IsRunning());
    EXPECT_FALSE(book->get_button(Deployment::id_apply)->IsEnabled()) << "loading reported no change";

    const int first = reads();
    logger_reports("Link up, 100 Mbit/s\r\nDHCP lease 192.168.1.20");
    EXPECT_TRUE(shows("Link up, 100 Mbit/s\r\nDHCP lease 192.168.1.20")) << info_shown();
    EXPECT_GT(reads(), first);
    look("kvu-ethernet-status");

    // Another page selected: no poll, whatever the logger reports.
    select(network_page());
    expect_no_reads("another page is selected");
    logger_reports("Link down");
    select(ethernet);
    EXPECT_TRUE(shows("Link down")) << info_shown();

    // Another of the logger's pages in the frame's notebook (the Ethernet
    // page still the notebook's own selection): no poll either.
    ASSERT_TRUE(DeviceTesting::show_page(notebook, std::size_t(notebook->FindPage(book)) + 1))
        << "the next page was not shown";
    ASSERT_NE(selected_title(), "Deployment");
    expect_no_reads("another of the logger's pages is selected");
    logger_reports("Link down, cable out");
    notebook->SetSelection(std::size_t(notebook->FindPage(book)));
    EXPECT_TRUE(shows("Link down, cable out")) << info_shown();

    // An edit not yet applied holds the polls back.
    ASSERT_TRUE(KvuTesting::type_text(ethernet->get_ip_address(), "192.168.1.30"));
    EXPECT_EQ(kvu().get_setting(111)->get_component(0)->get_uint4(), 0xC0A8011Eu);
    EXPECT_TRUE(book->get_button(Deployment::id_apply)->IsEnabled());
    logger_reports("Link up again");
    expect_no_reads("an edit waits");
    EXPECT_EQ(info_shown(), "Link down, cable out");

    // A gateway that is no address is named; the setting keeps its value and
    // Apply waits until the text reads.
    const uint4 gateway_before = kvu().get_setting(113)->get_component(0)->get_uint4();
    ASSERT_TRUE(KvuTesting::type_text(ethernet->get_gateway(), "300.1.2.3"));
    EXPECT_EQ(kvu().get_setting(113)->get_component(0)->get_uint4(), gateway_before);
    EXPECT_FALSE(book->get_button(Deployment::id_apply)->IsEnabled());
    EXPECT_NE(book->get_messages_html().utf8_string().find("IP Gateway: invalid IP format"), std::string::npos)
        << book->get_messages_html().utf8_string();
    look("kvu-ethernet-bad-gateway");
    ASSERT_TRUE(KvuTesting::type_text(ethernet->get_gateway(), "192.168.1.254"));
    EXPECT_EQ(kvu().get_setting(113)->get_component(0)->get_uint4(), 0xC0A801FEu);
    EXPECT_TRUE(book->get_button(Deployment::id_apply)->IsEnabled());
    EXPECT_TRUE(book->get_messages_html().empty());

    // Power off: after the notebook's round of checks no address applies.
    choose_power(10);
    EXPECT_EQ(kvu().get_setting(110)->get_comp_int4(0), 10);
    EXPECT_FALSE(ethernet->get_ip_address()->IsEnabled());
    EXPECT_FALSE(ethernet->get_subnet_mask()->IsEnabled());
    EXPECT_FALSE(ethernet->get_gateway()->IsEnabled());
    EXPECT_TRUE(ethernet->get_power()->IsEnabled());
    look("kvu-ethernet-power-off");
    choose_power(0);
    EXPECT_TRUE(ethernet->get_ip_address()->IsEnabled());
    EXPECT_TRUE(ethernet->get_gateway()->IsEnabled());

    // While the manager cancels (the logger slow to answer it) no poll goes
    // either; the cancel ends the session once the server gives up.
    ASSERT_EQ(engine.command("pelgram tunevo-withhold " + at() + " 19"), "ok");
    KvuTesting::press(*book, Deployment::id_cancel);
    ASSERT_TRUE(kvu().get_settings_manager()->is_cancelling());
    EXPECT_FALSE(kvu().get_settings_manager()->has_changes()) << "the cancel alone holds the polls";
    expect_no_reads("the manager cancels");
    EXPECT_TRUE(pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(20)));
}

TEST_F(KvuEthernetJourney, AnUnansweredPollEndsSilentlyAndTheNextTickPollsAgain)
{
    open();
    ASSERT_EQ(engine.command("pelgram tunevo-withhold " + at() + " 15"), "ok");
    logger_reports("Link down");
    ASSERT_TRUE(pump_until([&] { return ethernet->is_poll_running(); }, std::chrono::seconds(10)));
    const int withheld_at = reads();
    // The server tries the node three times a second apart, then gives up;
    // the page says nothing, and its next tick reads the logger's new text.
    EXPECT_TRUE(pump_until([&] { return !ethernet->is_poll_running(); }, std::chrono::seconds(20)));
    EXPECT_EQ(reads(), withheld_at) << "the withheld read was never answered";
    EXPECT_TRUE(shows("Link down")) << info_shown();
    EXPECT_GT(reads(), withheld_at);
    EXPECT_TRUE(host.reports.empty()) << "the session goes on";
    EXPECT_EQ(deployment(), book);
    look("kvu-ethernet-after-unanswered-poll");
}

TEST_F(KvuEthernetJourney, APageDestroyedInTheMiddleOfAPollHearsNothingOfIt)
{
    open();
    ASSERT_EQ(engine.command("pelgram tunevo-withhold " + at() + " 15"), "ok");
    ASSERT_TRUE(pump_until([&] { return ethernet->is_poll_running(); }, std::chrono::seconds(10)));
    const int withheld_at = reads();
    // The notebook goes with its pages while the read is out; the server's
    // late failure of it finds no page to tell.
    notebook->DeletePage(std::size_t(notebook->FindPage(book)));
    book = nullptr;
    ethernet = nullptr;
    // A check that nothing comes: the withheld read's failure and many ticks pass.
    pump_for(std::chrono::milliseconds(5000));
    EXPECT_EQ(reads(), withheld_at) << "no page, no poll";
    EXPECT_TRUE(host.reports.empty());
    look("kvu-ethernet-destroyed-mid-poll");
}

TEST_F(KvuEthernetJourney, OtherMapsFindTheirOwnSettingsAndAModelWithoutPowerHasTheChoiceOff)
{
    // The KV640's catalogue (major 1) names its identity and Ethernet
    // settings by identifiers of its own and has no power mode.
    open_model(DevKvu::Model::kv640, KvuTesting::kv6xx_node_json(68, "KV640.Std.1.0"));
    EXPECT_EQ(info_shown(), "Link up, 10 Mbit/s");
    EXPECT_EQ(ethernet->get_ip_address()->GetValue().utf8_string(), "192.168.1.20");
    EXPECT_EQ(ethernet->get_gateway()->GetValue().utf8_string(), "192.168.1.1");
    EXPECT_FALSE(ethernet->get_power()->IsEnabled()) << "no power setting";
    EXPECT_EQ(ethernet->get_power()->GetCount(), 0u);
    EXPECT_TRUE(ethernet->get_ip_address()->IsEnabled()) << "power taken as 0";
    EXPECT_TRUE(ethernet->get_subnet_mask()->IsEnabled());
    logger_reports("Link down", 87);
    EXPECT_TRUE(shows("Link down")) << info_shown();
    look("kvu-ethernet-kv640");
}

TEST_F(KvuEthernetJourney, TheKv690FollowsItsLoggerUnderItsOwnIdentifiers)
{
    // The KV690's power mode and status text are settings 83 and 87.
    open_model(DevKvu::Model::kv690, KvuTesting::kv6xx_node_json(66, "KV690.Std.1.0"));
    EXPECT_TRUE(ethernet->get_power()->IsEnabled());
    EXPECT_EQ(ethernet->get_power()->GetStringSelection().utf8_string(), "Always On");
    EXPECT_EQ(ethernet->get_ip_address()->GetValue().utf8_string(), "192.168.1.20");
    EXPECT_TRUE(ethernet->get_ip_address()->IsEnabled());
    logger_reports("Link down", 87);
    EXPECT_TRUE(shows("Link down")) << info_shown();
    choose_power(10);
    EXPECT_EQ(kvu().get_setting(110)->get_comp_int4(0), 10);
    EXPECT_FALSE(ethernet->get_ip_address()->IsEnabled());
    EXPECT_FALSE(ethernet->get_gateway()->IsEnabled());
    look("kvu-ethernet-kv690");
}

TEST_F(KvuEthernetJourney, TheTorvex12FollowsItsLoggerToo)
{
    open_model(DevKvu::Model::torvex12, KvuTesting::node_json(73, "TORVEX12.Std.1.0"));
    EXPECT_EQ(ethernet->get_power()->GetStringSelection().utf8_string(), "Always On");
    logger_reports("Link up, 1 Gbit/s");
    EXPECT_TRUE(shows("Link up, 1 Gbit/s")) << info_shown();
    look("kvu-ethernet-torvex12");
}
