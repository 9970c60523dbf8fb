// The Wi-Fi page against a logger connected through the find page to the
// engine's node: the mode and the address decide which fields take input, a
// name over 32 bytes is listed and keeps Apply off, the pick list shows the
// networks the logger reports and its pick mends the name, the status
// follows the logger once a period while the page is on screen and never
// while the pick list is open, and a logger without a network list says so
// when "..." is pressed. The page's status period is 15 s: the journeys end
// its periods themselves, as the toolkit ends them, through the page's own
// timer. Screenshots go to <build>/screenshots.
#include "apps/tunevo/devices/kvu/tests/engine_node_fixture.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "apps/tunevo/devices/kvu/wifi_sub_panel.h"
#include "gui/controls.h"
#include "gui/settings_editor/ssid_picker.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/hex.h"
#include "tunevo/protocol/message.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <string>

using namespace Tev;
using namespace Tev::Testing;
using DevKvu::Deployment;
using DevKvu::WifiSubPanel;
using PanelSettingsEditor2::DlgTunevoSsid;

// Named: the unity build shares one unnamed namespace among the test files.
namespace wifi_journeys {


// The network list of the KV2700X's network name.
constexpr uint2 pick_id = 267;

// Answers the page's message box and keeps its text.
class NoteMessage : public wxExpectModalBase<wxMessageDialog, NoteMessage> {
public:
    explicit NoteMessage(wxString* text) : text(text) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *text = dialog->GetMessage() + "|" + dialog->GetTitle();
        return wxID_OK;
    }

private:
    wxString* text;
};

class KvuWifiJourney : public KvuTesting::EngineNodeJourney {
protected:
    ~KvuWifiJourney() override { close_all(); }

    void open_model(DevKvu::Model model, const std::string& json)
    {
        host.config->auto_os_updates = false;
        connect_node(model, json);
        book = deployment();
        ASSERT_NE(book, nullptr);
        for (auto* page : book->get_pages())
            if (auto* found = dynamic_cast<WifiSubPanel*>(page))
                wifi = found;
        ASSERT_NE(wifi, nullptr);
        select(wifi);
    }
    void select(wxWindow* page)
    {
        wxNotebook* pages = book->get_notebook();
        ASSERT_TRUE(DeviceTesting::show_page(pages, std::size_t(pages->FindPage(page)))) << "the page was not shown";
    }
    std::string at() const { return router() + " 5"; }
    // The logger's answers that held that setting (the status by default).
    int status_reads(uint2 status_id = 263)
    {
        const std::string answer = engine.command("pelgram tunevo-reads " + at() + " " + std::to_string(status_id));
        return answer.rfind("ok ", 0) == 0 ? std::stoi(answer.substr(3)) : -1;
    }
    std::string shown(int id) const { return wifi->get_text(id)->GetValue().utf8_string(); }
    bool enabled(int id) const { return wifi->get_control(id)->IsEnabled(); }
    bool shows_status(const std::string& text)
    {
        return pump_until([&] { return shown(WifiSubPanel::id_status) == text; }, std::chrono::seconds(20));
    }
    // One period of the page's status timer ends, as the toolkit ends it:
    // its owner gets the timer's event. Then the poll it may have started is
    // over and nothing else waits.
    void end_period()
    {
        const_cast<wxTimer&>(wifi->get_timer()).Notify();
        EXPECT_TRUE(pump_until([&] { return !wifi->is_poll_running(); }, std::chrono::seconds(10)));
        EXPECT_TRUE(quiet());
    }
    void end_periods(int count)
    {
        for (int i = 0; i < count; ++i)
            end_period();
    }
    void choose(int id, int value)
    {
        Gui::MyChoice* choice = wifi->get_choice(id);
        choice->select_by_data(value);
        wxCommandEvent chosen(wxEVT_CHOICE, choice->GetId());
        chosen.SetEventObject(choice);
        chosen.SetInt(choice->GetSelection());
        choice->GetEventHandler()->ProcessEvent(chosen);
        EXPECT_TRUE(quiet());
    }
    void type_into(int id, const std::string& text) { ASSERT_TRUE(KvuTesting::type_text(wifi->get_text(id), text)); }
    void press_browse()
    {
        wxCommandEvent click(wxEVT_BUTTON, WifiSubPanel::id_browse);
        click.SetEventObject(wifi->get_browse());
        wifi->get_browse()->GetEventHandler()->ProcessEvent(click);
    }
    std::string messages() const { return book->get_messages_html().utf8_string(); }
    bool apply_enabled() const { return book->get_button(Deployment::id_apply)->IsEnabled(); }
    void look(wxWindow* window, const std::string& name)
    {
        save_screenshot(window, name);
        EXPECT_FALSE(is_blank(capture(window))) << name;
    }
    DevKvu::KvuBase& kvu() { return dynamic_cast<DevKvu::KvuBase&>(*type); }
    std::string held_name() { return kvu().get_setting(139)->get_component(0)->get_formatted().c_str(); }

    // The logger's scan finds these networks (the list's plain text form),
    // sent in the list setting's binary form.
    void logger_finds(const std::string& networks)
    {
        Tev::Tunevo::Setting copy(*kvu().get_settings_manager()->get_setting(pick_id));
        copy.read_formatted_str(networks.c_str(), false);
        SharedPtr<Tev::Tunevo::Message> message(new Tev::Tunevo::Message);
        copy.write_message(message);
        const std::string binary = Tev::Testing::hex_of(message->get_storage() + Tev::Tunevo::Message::header_size,
                                                        message->length() - Tev::Tunevo::Message::header_size);
        ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " " + std::to_string(pick_id) + " " + binary), "ok");
    }
    void logger_reports(uint2 status_id, const std::string& text)
    {
        ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " " + std::to_string(status_id) + " " +
                                 KvuTesting::hex_of(text)),
                  "ok");
    }
    // The pick list opened by "...", its rows once it has read the list and
    // lists `rows`, then the row chosen and OK (or Cancel for a negative row).
    void pick(int row, std::size_t rows, const std::string& shot = {})
    {
        bool listed = false;
        const int list_reads = status_reads(pick_id);
        ModalDriver<DlgTunevoSsid> driver([&](DlgTunevoSsid* picker) {
            EXPECT_EQ(picker->GetTitle().utf8_string(), "Searching for Wi-Fi Networks");
            listed = pump_until(
                [&] {
                    return !picker->is_polling() && status_reads(pick_id) > list_reads &&
                           picker->get_networks().get().size() >= rows;
                },
                std::chrono::seconds(30));
            EXPECT_EQ(picker->get_networks().get().size(), rows);
            if (!shot.empty())
                look(picker, shot);
            wxWindow* button = picker->get_ok();
            if (row >= 0)
                picker->choose(row);
            else
                button = picker->FindWindow(wxID_CANCEL);
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
        });
        press_browse();
        EXPECT_TRUE(driver.saw_dialog());
        EXPECT_TRUE(listed) << "the networks the logger found";
        EXPECT_TRUE(quiet());
    }

    Deployment* book = nullptr;
    WifiSubPanel* wifi = nullptr;
};

} // namespace wifi_journeys

using wifi_journeys::KvuWifiJourney;
using wifi_journeys::NoteMessage;

TEST_F(KvuWifiJourney, ModeAndAddressDecideTheFieldsAndALongNameIsListedUntilMended)
{
    open_model(DevKvu::Model::kv2700x, KvuTesting::node_json(67, "KV2700X.Std.3.1"));
    ASSERT_NE(wifi, nullptr);
    EXPECT_EQ(shown(WifiSubPanel::id_ssid), "fieldnet");
    EXPECT_EQ(shown(WifiSubPanel::id_password), "secret12");
    EXPECT_EQ(shown(WifiSubPanel::id_ip_address), "192.168.4.20");
    EXPECT_EQ(shown(WifiSubPanel::id_gateway), "192.168.4.1");
    EXPECT_EQ(shown(WifiSubPanel::id_status), "Joined fieldnet");
    EXPECT_EQ(wifi->get_choice(WifiSubPanel::id_configuration)->GetStringSelection().utf8_string(), "Personal");
    EXPECT_EQ(wifi->get_choice(WifiSubPanel::id_configuration)->GetCount(), 7u);
    EXPECT_EQ(wifi->get_choice(WifiSubPanel::id_eap_method)->GetStringSelection().utf8_string(), "PEAP");
    EXPECT_FALSE(enabled(WifiSubPanel::id_eap_user)) << "a personal network has no enterprise account";
    EXPECT_TRUE(enabled(WifiSubPanel::id_subnet_mask));
    EXPECT_FALSE(apply_enabled());
    // A refresh refills both choices and raises no change.
    wifi->refresh_from_settings();
    EXPECT_EQ(wifi->get_choice(WifiSubPanel::id_configuration)->GetCount(), 7u);
    EXPECT_EQ(wifi->get_choice(WifiSubPanel::id_eap_method)->GetCount(), 3u);
    EXPECT_EQ(wifi->get_choice(WifiSubPanel::id_configuration)->GetStringSelection().utf8_string(), "Personal");
    EXPECT_FALSE(apply_enabled());
    look(frame, "kvu-wifi");

    // Off: the network and the address fields; the "..." button stays.
    choose(WifiSubPanel::id_configuration, 4);
    for (int id : {WifiSubPanel::id_ssid, WifiSubPanel::id_password, WifiSubPanel::id_ip_address,
                   WifiSubPanel::id_subnet_mask, WifiSubPanel::id_gateway})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(WifiSubPanel::id_browse));
    EXPECT_EQ(kvu().get_setting(138)->get_comp_int4(0), 4);
    look(frame, "kvu-wifi-off");
    // The enterprise fields for modes 0, 5 and 7 only.
    for (auto [mode, enterprise] : {std::pair{0, true}, {5, true}, {6, false}, {7, true}, {2, false}}) {
        choose(WifiSubPanel::id_configuration, mode);
        EXPECT_TRUE(enabled(WifiSubPanel::id_ssid)) << mode;
        for (int id : {WifiSubPanel::id_eap_user, WifiSubPanel::id_eap_password, WifiSubPanel::id_eap_method})
            EXPECT_EQ(enabled(id), enterprise) << "mode " << mode << " field " << id;
    }
    choose(WifiSubPanel::id_configuration, 0);
    look(frame, "kvu-wifi-enterprise");

    // Address 0.0.0.0: mask and gateway after the round; a half-typed
    // address is kept as it reads, a whole one brings them back.
    type_into(WifiSubPanel::id_ip_address, "0.0.0.0");
    EXPECT_FALSE(enabled(WifiSubPanel::id_subnet_mask));
    EXPECT_FALSE(enabled(WifiSubPanel::id_gateway));
    type_into(WifiSubPanel::id_ip_address, "10.1.2.");
    EXPECT_EQ(kvu().get_setting(146)->get_component(0)->get_uint4(), 0xffffffffu);
    type_into(WifiSubPanel::id_ip_address, "10.1.2.3");
    EXPECT_TRUE(enabled(WifiSubPanel::id_subnet_mask));

    // 33 bytes of a name: listed, Apply off, the setting keeps its value; 32
    // are taken, in ASCII and in two-byte letters alike.
    type_into(WifiSubPanel::id_ssid, std::string(33, 'n'));
    EXPECT_NE(messages().find("SSID: too long"), std::string::npos) << messages();
    EXPECT_FALSE(apply_enabled());
    EXPECT_EQ(held_name(), "fieldnet");
    EXPECT_TRUE(host.reports.empty()) << "no device-error dialog per keystroke";
    look(frame, "kvu-wifi-ssid-too-long");
    type_into(WifiSubPanel::id_ssid, std::string(32, 'n'));
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(held_name(), std::string(32, 'n'));
    std::string letters;
    for (int i = 0; i < 16; ++i)
        letters += "\xc3\xa9";
    type_into(WifiSubPanel::id_ssid, letters + "x");
    EXPECT_NE(messages().find("SSID: too long"), std::string::npos) << "33 bytes in 17 letters";
    type_into(WifiSubPanel::id_ssid, letters);
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(held_name(), letters);

    // Several refused entries: name, password, EAP user in that order.
    type_into(WifiSubPanel::id_eap_user, std::string(33, 'u'));
    type_into(WifiSubPanel::id_password, std::string(65, 'p'));
    type_into(WifiSubPanel::id_ssid, std::string(40, 'n'));
    const std::string listed = messages();
    const auto name_at = listed.find("SSID: too long");
    const auto password_at = listed.find("Password: too long");
    const auto user_at = listed.find("EAP User: too long");
    ASSERT_NE(user_at, std::string::npos) << listed;
    EXPECT_LT(name_at, password_at) << listed;
    EXPECT_LT(password_at, user_at) << listed;
    look(frame, "kvu-wifi-errors");
    type_into(WifiSubPanel::id_eap_user, "crew");
    type_into(WifiSubPanel::id_password, "secret99");
    type_into(WifiSubPanel::id_ssid, "ridge");
    EXPECT_EQ(messages(), "");
    EXPECT_TRUE(apply_enabled());

    KvuTesting::apply_answering_yes(*book);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " 258"), "ok " + KvuTesting::hex_of("ridge"));
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " 264"),
              "ok " + KvuTesting::hex_of(std::string("\x0a\x01\x02\x03", 4), false));
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " 257"), "ok 00");
}

TEST_F(KvuWifiJourney, ThePickListShowsTheLoggersNetworksAndThePollWaitsForIt)
{
    open_model(DevKvu::Model::kv2700x, KvuTesting::node_json(67, "KV2700X.Std.3.1"));
    ASSERT_NE(wifi, nullptr);

    // One status read per period while the page is on screen.
    EXPECT_TRUE(wifi->get_timer().IsRunning());
    EXPECT_EQ(wifi->get_timer().GetInterval(), 15000);
    logger_reports(263, "Joined fieldnet\r\nChannel 6, -61 dBm");
    end_period();
    EXPECT_TRUE(shows_status("Joined fieldnet\r\nChannel 6, -61 dBm")) << shown(WifiSubPanel::id_status);
    const auto began = std::chrono::steady_clock::now();
    const int before = status_reads();
    end_periods(3);
    const int polled = status_reads() - before;
    // The timer's own periods may end too on a slow machine.
    const auto own_periods =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count() /
        15000;
    EXPECT_GE(polled, 3);
    EXPECT_LE(polled, 3 + int(own_periods) + 1) << "one read per period";
    select(book->get_pages().front());
    pump_until([&] { return !wifi->is_poll_running(); }, std::chrono::seconds(10));
    const int hidden = status_reads();
    end_periods(5);
    EXPECT_EQ(status_reads(), hidden) << "another page is selected";
    select(wifi);

    // A list holding garbage first: the pick list lists nothing and waits.
    ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " 267 ff"), "ok");
    pick(-1, 0, "kvu-wifi-pick-garbage");
    EXPECT_TRUE(host.reports.empty());

    logger_finds("fieldnet\n -48\n 1\n ridge\n -67\n 0\n barn\n -81\n 1");
    // Cancel changes nothing.
    pick(-1, 3);
    EXPECT_EQ(shown(WifiSubPanel::id_ssid), "fieldnet");
    EXPECT_FALSE(apply_enabled());
    // The name held picked again: the setting counts as unchanged (the
    // notebook's round still offers Apply, as for any edit).
    pick(0, 3);
    EXPECT_EQ(shown(WifiSubPanel::id_ssid), "fieldnet");
    EXPECT_FALSE(kvu().get_setting(139)->get_has_changed());
    EXPECT_FALSE(kvu().get_settings_manager()->has_changes());

    // A pending "too long" is mended by the pick, and Apply comes on. The
    // status is not read while the pick list is open.
    type_into(WifiSubPanel::id_ssid, std::string(33, 'n'));
    ASSERT_NE(messages().find("SSID: too long"), std::string::npos);
    // The refused text left the setting unchanged: nothing waits to be
    // applied, so only the open pick list holds the poll.
    ASSERT_FALSE(kvu().get_settings_manager()->has_changes());
    pump_until([&] { return !wifi->is_poll_running(); }, std::chrono::seconds(10));
    int read_while_open = -1;
    std::string status_while_open;
    {
        ModalDriver<DlgTunevoSsid> driver([&](DlgTunevoSsid* picker) {
            const int opened = status_reads();
            logger_reports(263, "Roaming");
            EXPECT_TRUE(pump_until([&] { return picker->get_networks().get().size() >= 3; },
                                   std::chrono::seconds(30)));
            // No read while the list is open: four periods end.
            end_periods(4);
            read_while_open = status_reads() - opened;
            status_while_open = shown(WifiSubPanel::id_status);
            look(picker, "kvu-wifi-pick");
            picker->choose(1);
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            click.SetEventObject(picker->get_ok());
            picker->get_ok()->GetEventHandler()->ProcessEvent(click);
        });
        press_browse();
        EXPECT_TRUE(driver.saw_dialog());
    }
    EXPECT_EQ(read_while_open, 0) << "the pick list reads its own setting alone";
    EXPECT_EQ(status_while_open, "Joined fieldnet\r\nChannel 6, -61 dBm") << "no read while the pick list is open";
    EXPECT_EQ(shown(WifiSubPanel::id_ssid), "ridge");
    EXPECT_EQ(held_name(), "ridge");
    EXPECT_EQ(messages(), "");
    EXPECT_TRUE(apply_enabled());
    EXPECT_TRUE(host.reports.empty());
    look(frame, "kvu-wifi-picked");
    // A change waits now: still no read of the status while four periods end.
    end_periods(4);
    EXPECT_EQ(shown(WifiSubPanel::id_status), "Joined fieldnet\r\nChannel 6, -61 dBm");

    KvuTesting::apply_answering_yes(*book);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " 258"), "ok " + KvuTesting::hex_of("ridge"));
}

TEST_F(KvuWifiJourney, ALoggerWithoutANetworkListSaysSoAndThePageGoesOn)
{
    // The KV690's network name names a list its catalogue lacks; its EAP
    // method holds a value no item has, its status kilobytes with control
    // characters.
    host.config->auto_os_updates = false;
    prepare_node(DevKvu::Model::kv690, KvuTesting::kv6xx_node_json(66, "KV690.Std.1.0"));
    ASSERT_FALSE(HasFatalFailure());
    std::string long_status;
    for (int line = 0; line < 120; ++line)
        long_status += "line " + std::to_string(line) + "\tsignal\x01\x7f -70 dBm\r\n";
    ASSERT_GT(long_status.size(), 2048u);
    ASSERT_EQ(engine.command("pelgram tunevo-set " + at() + " 306 09"), "ok");
    logger_reports(307, long_status);
    open_session();
    book = deployment();
    ASSERT_NE(book, nullptr);
    for (auto* page : book->get_pages())
        if (auto* found = dynamic_cast<WifiSubPanel*>(page))
            wifi = found;
    ASSERT_NE(wifi, nullptr);
    select(wifi);

    EXPECT_EQ(shown(WifiSubPanel::id_ssid), "ridge-net");
    EXPECT_EQ(shown(WifiSubPanel::id_status), long_status) << "whole";
    EXPECT_EQ(wifi->get_choice(WifiSubPanel::id_eap_method)->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(wifi->get_choice(WifiSubPanel::id_eap_method)->GetCount(), 2u);
    EXPECT_TRUE(enabled(WifiSubPanel::id_eap_user)) << "mode 0";
    EXPECT_FALSE(enabled(WifiSubPanel::id_subnet_mask)) << "no address";
    EXPECT_FALSE(enabled(WifiSubPanel::id_gateway));
    EXPECT_TRUE(enabled(WifiSubPanel::id_ip_address));
    look(frame, "kvu-kv690-wifi");

    // A choice event without a selection stores nothing.
    wxCommandEvent nothing(wxEVT_CHOICE, WifiSubPanel::id_eap_method);
    nothing.SetEventObject(wifi->get_choice(WifiSubPanel::id_eap_method));
    nothing.SetInt(wxNOT_FOUND);
    wifi->get_choice(WifiSubPanel::id_eap_method)->GetEventHandler()->ProcessEvent(nothing);
    EXPECT_EQ(kvu().get_setting(143)->get_comp_int4(0), 9);
    EXPECT_FALSE(apply_enabled());

    wxString said;
    wxTEST_DIALOG(press_browse(), NoteMessage(&said));
    EXPECT_NE(said.utf8_string().find("offers no list of Wi-Fi networks"), std::string::npos) << said;
    EXPECT_NE(said.utf8_string().find("|Wi-Fi"), std::string::npos) << said;
    EXPECT_TRUE(host.reports.empty()) << "not the device-error dialog";

    // The page goes on: a refused name is listed, a typed one is taken and
    // reaches the logger.
    type_into(WifiSubPanel::id_ssid, std::string(33, 's'));
    EXPECT_NE(messages().find("SSID: too long"), std::string::npos) << messages();
    look(frame, "kvu-kv690-wifi-too-long");
    type_into(WifiSubPanel::id_ssid, "survey-net");
    choose(WifiSubPanel::id_eap_method, 1);
    EXPECT_EQ(messages(), "");
    EXPECT_TRUE(apply_enabled());
    KvuTesting::apply_answering_yes(*book);
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));
    EXPECT_EQ(host.reports.front().reason, "Setting changes were saved");
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " 302"), "ok " + KvuTesting::hex_of("survey-net"));
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at() + " 306"), "ok 01");
}

TEST_F(KvuWifiJourney, ALoggerLackingOneOfThePagesSettingsGetsNoWifiPageAndKeepsTheOthers)
{
    use_edited_library("kv2700x.dd",
                       {{R"(<setting id="262" name="EAP Method")", R"(<setting id="962" name="EAP Method")"}});
    ASSERT_FALSE(HasFatalFailure());
    host.config->auto_os_updates = false;
    connect_node(DevKvu::Model::kv2700x,
                 DeviceTesting::library_node_json(work.str() + "/library", 67, 5,
                                                  {{0, "KV2700X.Std.3.1"}, {1, "1201"}, {2, "Ridge"}, {3, "5"}}));
    book = deployment();
    ASSERT_NE(book, nullptr);
    const auto titles = DeviceTesting::page_titles(book->get_notebook());
    EXPECT_FALSE(KvuTesting::has_title(titles, "Wi-Fi"));
    EXPECT_TRUE(KvuTesting::has_title(titles, "Cellular"));
    EXPECT_TRUE(KvuTesting::has_title(titles, "Advanced"));
    EXPECT_TRUE(host.reports.empty());
    look(frame, "kvu-wifi-missing-setting");
}
