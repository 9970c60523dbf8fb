// Journeys of the YV581's deployment notebook on real windows, against the
// device stand-in over a pty: its pages by the settings the device has, the
// General page's checks and enable rules, Apply with what it sends, the
// Wi-Fi page's EAP rule and network picker, the status poll and when it
// stops, Factory Defaults, Cancel, Read File and Ctrl+Tab; and the YV310's
// terminal page as its session starts.
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/common/tests/support/standin_journey.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/deployment.h"
#include "apps/tunevo/devices/links/general_sub_panel.h"
#include "apps/tunevo/devices/links/wifi_sub_panel.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "apps/tunevo/devices/session_terminal.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "foundation/html.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/ssid_picker.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "tunevo/summary/config_summary.h"

#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

using namespace Tev;
using namespace Tev::Testing;
using DevYv::Deployment;
using DevYv::GeneralSubPanel;
using DevYv::NewWifiSubPanel;

namespace link_journeys {

template <typename Dialog>
class OnModal : public wxExpectModalBase<Dialog, OnModal<Dialog>> {
public:
    explicit OnModal(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

class AnswerApplyYes : public wxExpectModalBase<Gui::HtmlMessageDialog, AnswerApplyYes> {
protected:
    int OnInvoked(Gui::HtmlMessageDialog*) const override { return wxID_YES; }
};

std::string hex_of_text(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + "00";
}

std::string read_whole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Three networks the device has seen, in the pick setting's plain form.
const char* const seen_networks = "fieldnet\n -50\n 1\n ridge\n -70\n 0\n barn\n -80\n 1";

class LinkJourney : public DeviceTesting::StandinJourney {
protected:
    LinkJourney() { DevYv::register_link_sections(); }

    // The YV581 of the library in use, connected and loaded.
    void open(const std::map<uint2, std::string>& values, uint1 major = 2)
    {
        for (auto& made : DevYv::make_link_types())
            if (made->get_model_name().to_utf8() == StrAsc("YV581"))
                bind_type(made);
        ASSERT_TRUE(type);
        Tev::Tunevo::Testing::NodeModelChoices choices;
        choices.values = values;
        start_device(model_json("YV581", major, choices));
        if (HasFatalFailure())
            return;
        connect();
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_NE(deployment(), nullptr);
        ASSERT_TRUE(pump_until([&] { return deployment()->is_loaded(); }));
        requests();
    }
    // A copy of the fixture library whose YV581 description has the edit.
    void use_edited_library(const std::string& from, const std::string& to)
    {
        const std::filesystem::path library = work.path() / "library";
        std::filesystem::create_directories(library);
        std::filesystem::copy(DeviceTesting::fixture_library + "/yv581", library / "yv581");
        std::string text = read_whole(DeviceTesting::fixture_library + "/yv581.dd");
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(library / "yv581.dd", std::ios::binary) << text;
        use_library(library.string());
    }

    Deployment* deployment() const { return DeviceTesting::find_page<Deployment>(notebook); }
    GeneralSubPanel* general() const
    {
        return deployment() ? DeviceTesting::find_page<GeneralSubPanel>(deployment()->get_notebook()) : nullptr;
    }
    NewWifiSubPanel* wifi() const
    {
        return deployment() ? DeviceTesting::find_page<NewWifiSubPanel>(deployment()->get_notebook()) : nullptr;
    }
    std::vector<std::string> pages() const { return DeviceTesting::page_titles(deployment()->get_notebook()); }
    wxWindow* find(int id) const { return deployment()->FindWindow(id); }
    std::string text(int id) const
    {
        if (auto* password = dynamic_cast<Gui::MyPasswordCtrl*>(find(id)))
            return password->get_text_part()->GetValue().utf8_string();
        return dynamic_cast<wxTextCtrl*>(find(id))->GetValue().utf8_string();
    }
    bool enabled(int id) const { return find(id)->IsEnabled(); }
    std::string block() const { return deployment()->get_message_block().c_str(); }
    std::string help() const { return deployment()->get_help_window()->ToText().utf8_string(); }
    bool apply_enabled() const { return deployment()->get_button(Deployment::id_apply)->IsEnabled(); }
    bool cancel_enabled() const { return deployment()->get_button(Deployment::id_cancel)->IsEnabled(); }
    // The setting's first component as the user reads it.
    std::string value_of(uint2 id) const
    {
        std::ostringstream shown;
        manager()->get_setting(id)->format_component(shown, 0, true);
        return shown.str();
    }
    std::string general_text(uint4 id) const { return DevYv::general_strings().get_string(id).c_str(); }
    bool await_report() { return pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(90)); }
    // Whether another poll completes within the time.
    bool polls_within(std::chrono::milliseconds time)
    {
        const uint4 before = deployment()->get_polls_completed();
        return pump_until([&] { return deployment()->get_polls_completed() > before; }, time);
    }
    void set_status(uint2 id, const std::string& value)
    {
        ASSERT_EQ(device_command("set " + std::to_string(id) + " " + hex_of_text(value)),
                  "ok set " + std::to_string(id) + " " + hex_of_text(value));
    }
    void press(int id) { DeviceTesting::press_button(deployment()->get_button(id)); }
};

} // namespace link_journeys

using link_journeys::LinkJourney;
using link_journeys::OnModal;

TEST_F(LinkJourney, AStaticAddressIsCheckedAndAppliedWhileThePollKeepsTheStatusCurrent)
{
    open({{10, "enable"}, {12, "3232235776"}});
    EXPECT_EQ(titles().front(), "Deployment");
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(pages(), (std::vector<std::string>{"YV581 WiFi", "Wi-Fi"})) << "the device has settings 80 and 83";
    EXPECT_EQ(text(GeneralSubPanel::id_serial_number), "4711");
    EXPECT_EQ(text(GeneralSubPanel::id_os_version), "YV581.Std.03");
    EXPECT_EQ(text(GeneralSubPanel::id_ip_address), "192.168.1.0");
    EXPECT_EQ(text(GeneralSubPanel::id_status), "Joined fieldnet\r\nLink up");
    auto* bridge = dynamic_cast<Gui::MyChoice*>(find(GeneralSubPanel::id_bridge_mode));
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->GetCount(), 2u) << "the option of minor 4 is not offered at minor 0";
    EXPECT_EQ(bridge->GetStringSelection(), "disable");
    EXPECT_TRUE(enabled(GeneralSubPanel::id_dhcp));
    EXPECT_FALSE(enabled(GeneralSubPanel::id_ip_address)) << "DHCP gives the address";
    EXPECT_FALSE(enabled(GeneralSubPanel::id_dns_first));
    EXPECT_EQ(block(), "") << "DHCP on: the address is not checked";
    EXPECT_FALSE(apply_enabled());
    EXPECT_FALSE(cancel_enabled());

    // The poll re-reads the status settings while the help is on screen.
    EXPECT_TRUE(deployment()->get_poll_timer().IsRunning());
    set_status(93, "Joined ridge");
    set_status(73, "Link down");
    ASSERT_TRUE(pump_until([&] { return text(GeneralSubPanel::id_status) == "Joined ridge\r\nLink down"; },
                           std::chrono::seconds(20)))
        << text(GeneralSubPanel::id_status);
    EXPECT_EQ(requests(), "") << "a poll reads, it writes nothing";
    // Not while the help is hidden behind another page of the session.
    ASSERT_GE(notebook->GetPageCount(), 2u);
    notebook->SetSelection(1);
    pump_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(polls_within(std::chrono::milliseconds(3000))) << "the help is not on screen";
    notebook->SetSelection(0);
    EXPECT_TRUE(polls_within(std::chrono::seconds(10)));
    save_screenshot(frame, "yv581-loaded");

    // DHCP off: the address fields come on and the host part of the address is zero.
    DeviceTesting::set_control(deployment(), GeneralSubPanel::id_dhcp, "disable");
    EXPECT_TRUE(enabled(GeneralSubPanel::id_ip_address));
    EXPECT_TRUE(enabled(GeneralSubPanel::id_dns_first));
    EXPECT_NE(block().find(general_text(DevYv::general_host_zero)), std::string::npos) << block();
    EXPECT_NE(help().find(general_text(DevYv::general_host_zero)), std::string::npos) << help();
    EXPECT_FALSE(apply_enabled());
    EXPECT_TRUE(cancel_enabled());
    ASSERT_FALSE(host.kept.empty()) << "the first edit holds the session";
    EXPECT_FALSE(host.connect_enabled);
    pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(titles(), std::vector<std::string>{"Deployment"}) << "the other pages went";
    save_screenshot(frame, "yv581-host-part-zero");
    // No poll runs while an edit is unsaved.
    EXPECT_FALSE(polls_within(std::chrono::milliseconds(3000)));

    // A text that is no address keeps the setting and is named.
    DeviceTesting::set_control(deployment(), GeneralSubPanel::id_gateway, "10.0.");
    EXPECT_EQ(value_of(14), "0.0.0.0");
    EXPECT_NE(block().find("is not a valid IP address"), std::string::npos) << block();
    DeviceTesting::set_control(deployment(), GeneralSubPanel::id_gateway, "10.0.0.1");
    DeviceTesting::set_control(deployment(), GeneralSubPanel::id_ip_address, "192.168.1.5");
    EXPECT_NE(block().find(general_text(DevYv::general_gateway_unreachable)), std::string::npos) << block();
    EXPECT_EQ(block().find(general_text(DevYv::general_host_zero)), std::string::npos) << block();
    save_screenshot(frame, "yv581-gateway-unreachable");
    DeviceTesting::set_control(deployment(), GeneralSubPanel::id_gateway, "0.0.0.0");
    EXPECT_EQ(block(), "");
    EXPECT_TRUE(apply_enabled());
    DeviceTesting::set_control(deployment(), GeneralSubPanel::id_dns_first, "10.0.0.53");

    ASSERT_EQ(requests(), "") << "nothing is sent before Apply";
    wxTEST_DIALOG(press(Deployment::id_apply), link_journeys::AnswerApplyYes());
    EXPECT_FALSE(deployment() != nullptr && deployment()->IsEnabled()) << "no second commit while one runs";
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were saved"});
    EXPECT_TRUE(host.reports.front().with_summary);
    const std::string asked = requests();
    for (const char* part : {"set 10 ", "set 12 c0a80105", "set 70 "})
        EXPECT_NE(asked.find(part), std::string::npos) << part << " in " << asked;
    ASSERT_GE(asked.size(), 9u);
    EXPECT_EQ(asked.substr(asked.size() - 9), "control 1") << asked;
}

TEST_F(LinkJourney, BridgeModeTurnsOffDhcpAndTheAddresses)
{
    open({{10, "disable"}});
    EXPECT_TRUE(enabled(GeneralSubPanel::id_ip_address));
    DeviceTesting::set_control(deployment(), GeneralSubPanel::id_bridge_mode, "enable");
    EXPECT_FALSE(enabled(GeneralSubPanel::id_dhcp));
    for (int id : {int(GeneralSubPanel::id_ip_address), int(GeneralSubPanel::id_netmask),
                   int(GeneralSubPanel::id_gateway), 10259, 10260, 10261})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(value_of(8), "enable");
    // The DNS fields: clearing the second of three leaves the first and third.
    DeviceTesting::set_control(deployment(), GeneralSubPanel::id_bridge_mode, "disable");
    DeviceTesting::set_control(deployment(), 10259, "10.0.0.1");
    DeviceTesting::set_control(deployment(), 10260, "10.0.0.2");
    DeviceTesting::set_control(deployment(), 10261, "10.0.0.3");
    EXPECT_EQ(manager()->get_setting(70)->get_level_count(), 3u);
    DeviceTesting::set_control(deployment(), 10260, "");
    const auto dns = manager()->get_setting(70);
    ASSERT_EQ(dns->get_level_count(), 2u);
    EXPECT_EQ(dns->get_component(0)->get_uint4(), 0x0A000001u);
    EXPECT_EQ(dns->get_component(1)->get_uint4(), 0x0A000003u);
    EXPECT_TRUE(apply_enabled());
    // Help follows the focus; a file without a body tag gets the block first.
    DeviceTesting::set_control(deployment(), GeneralSubPanel::id_ip_address, "192.168.1.0");
    wxCommandEvent focused(wxEVT_COMMAND_SET_FOCUS, GeneralSubPanel::id_dhcp);
    general()->GetEventHandler()->ProcessEvent(focused);
    const std::string page = deployment()->get_page_text().utf8_string();
    EXPECT_EQ(page.rfind("<font color=\"red\"><hr>", 0), 0u) << page;
    EXPECT_NE(page.find("takes its address from a DHCP server"), std::string::npos) << page;
    save_screenshot(frame, "yv581-help-without-body");
}

TEST_F(LinkJourney, WifiEnablesEnterpriseOnlyForConfigurationZeroAndThePickerSetsTheName)
{
    open({{80, "1"}, {86, link_journeys::seen_networks}});
    ASSERT_NE(wifi(), nullptr);
    deployment()->get_notebook()->SetSelection(1);
    pump_for(std::chrono::milliseconds(200));
    EXPECT_EQ(text(NewWifiSubPanel::id_network_name), "fieldnet");
    EXPECT_EQ(text(NewWifiSubPanel::id_eap_user), "field");
    EXPECT_FALSE(enabled(NewWifiSubPanel::id_eap_user));
    EXPECT_FALSE(enabled(NewWifiSubPanel::id_eap_password));
    EXPECT_FALSE(enabled(NewWifiSubPanel::id_eap_method));
    EXPECT_EQ(dynamic_cast<wxChoice*>(find(NewWifiSubPanel::id_configuration))->GetCount(), 3u);

    // Show changes no setting; the poll changes only the status.
    auto* password = dynamic_cast<Gui::MyPasswordCtrl*>(find(NewWifiSubPanel::id_password));
    ASSERT_NE(password, nullptr);
    EXPECT_FALSE(password->is_unmasked());
    password->get_show_box()->SetValue(true);
    wxCommandEvent checked(wxEVT_CHECKBOX, password->get_show_box()->GetId());
    checked.SetEventObject(password->get_show_box());
    checked.SetInt(1);
    password->get_show_box()->GetEventHandler()->ProcessEvent(checked);
    EXPECT_TRUE(password->is_unmasked());
    EXPECT_EQ(text(NewWifiSubPanel::id_password), "secret1");
    EXPECT_FALSE(manager()->has_changes());
    EXPECT_FALSE(apply_enabled());
    set_status(93, "Scanning");
    ASSERT_TRUE(pump_until([&] { return text(NewWifiSubPanel::id_status) == "Scanning"; }, std::chrono::seconds(20)));
    EXPECT_EQ(text(NewWifiSubPanel::id_network_name), "fieldnet");
    EXPECT_EQ(text(NewWifiSubPanel::id_eap_user), "field");
    EXPECT_FALSE(manager()->has_changes());
    // A printed summary masks the passwords.
    Tev::Html::Document printed("");
    Tev::Tunevo::ConfigSummary(*manager(), false).format_html(printed);
    std::ostringstream html;
    printed.format_start(html);
    printed.format_children(html);
    printed.format_end(html);
    EXPECT_EQ(html.str().find("secret1"), std::string::npos);
    EXPECT_EQ(html.str().find("eap-secret"), std::string::npos);
    EXPECT_NE(html.str().find("fieldnet"), std::string::npos);
    save_screenshot(frame, "yv581-wifi");

    DeviceTesting::set_control(deployment(), NewWifiSubPanel::id_configuration, "0");
    EXPECT_TRUE(enabled(NewWifiSubPanel::id_eap_user));
    EXPECT_TRUE(enabled(NewWifiSubPanel::id_eap_password));
    EXPECT_TRUE(enabled(NewWifiSubPanel::id_eap_method));
    EXPECT_EQ(value_of(80), "Enterprise");
    DeviceTesting::set_control(deployment(), NewWifiSubPanel::id_configuration, "2");
    EXPECT_FALSE(enabled(NewWifiSubPanel::id_eap_user));
    EXPECT_EQ(text(NewWifiSubPanel::id_eap_user), "field") << "disabled, not cleared";
    EXPECT_EQ(text(NewWifiSubPanel::id_eap_password), "eap-secret");
    save_screenshot(frame, "yv581-wifi-open");

    // Cancel in the picker changes nothing.
    auto press_browse = [&] {
        wxCommandEvent click(wxEVT_BUTTON, NewWifiSubPanel::id_browse);
        click.SetEventObject(find(NewWifiSubPanel::id_browse));
        find(NewWifiSubPanel::id_browse)->GetEventHandler()->ProcessEvent(click);
    };
    {
        wxTEST_DIALOG(press_browse(), OnModal<PanelSettingsEditor2::DlgTunevoSsid>(
                                          [](PanelSettingsEditor2::DlgTunevoSsid&) { return int(wxID_CANCEL); }));
    }
    EXPECT_EQ(text(NewWifiSubPanel::id_network_name), "fieldnet");
    EXPECT_EQ(value_of(81), "fieldnet");
    // OK sets the field, the setting and Apply in one step.
    DeviceTesting::set_control(deployment(), NewWifiSubPanel::id_eap_user, "");
    DeviceTesting::set_control(deployment(), NewWifiSubPanel::id_eap_user, "field");
    {
        wxTEST_DIALOG(press_browse(), OnModal<PanelSettingsEditor2::DlgTunevoSsid>(
                                          [&](PanelSettingsEditor2::DlgTunevoSsid& picker) {
                                              picker.Show();
                                              EXPECT_TRUE(pump_until(
                                                  [&] { return picker.get_grid()->GetNumberRows() >= 3; },
                                                  std::chrono::seconds(20)));
                                              save_screenshot(&picker, "yv581-picker");
                                              picker.choose(1);
                                              picker.Hide();
                                              return int(wxID_OK);
                                          }));
    }
    EXPECT_EQ(text(NewWifiSubPanel::id_network_name), "ridge");
    EXPECT_EQ(value_of(81), "ridge");
    EXPECT_TRUE(apply_enabled());
}

TEST_F(LinkJourney, ADeviceWithoutTheEapUserGetsNoWifiPage)
{
    use_edited_library("<setting id=\"83\"", "<setting id=\"183\"");
    open({});
    EXPECT_EQ(pages(), std::vector<std::string>{"YV581 WiFi"});
}

TEST_F(LinkJourney, AnotherMajorVersionResolvesNoKeyAndTheGeneralPageSaysWhatIsMissing)
{
    use_edited_library("<setting-catalog major-version=\"2\">", "<setting-catalog major-version=\"3\">");
    open({}, 3);
    EXPECT_EQ(pages(), std::vector<std::string>{"YV581 WiFi"});
    EXPECT_FALSE(enabled(GeneralSubPanel::id_bridge_mode));
    EXPECT_FALSE(enabled(GeneralSubPanel::id_ip_address));
    const std::string said = dynamic_cast<wxStaticText*>(find(GeneralSubPanel::id_missing))->GetLabel().utf8_string();
    EXPECT_NE(said.find("\"Bridge Mode:\""), std::string::npos) << said;
    EXPECT_NE(said.find("\"DNS Servers\""), std::string::npos) << said;
    save_screenshot(frame, "yv581-major-3");
}

TEST_F(LinkJourney, FactoryDefaultsReloadAndValidateAndCancelReportsTheDroppedChanges)
{
    open({{10, "disable"}, {12, "3232235776"}});
    EXPECT_NE(block().find(general_text(DevYv::general_host_zero)), std::string::npos) << block();
    press(Deployment::id_factory_defaults);
    EXPECT_FALSE(deployment()->IsEnabled()) << "until the defaults arrive";
    ASSERT_TRUE(pump_until([&] { return deployment()->IsEnabled(); }, std::chrono::seconds(30)));
    EXPECT_EQ(dynamic_cast<wxChoice*>(find(GeneralSubPanel::id_dhcp))->GetStringSelection(), "enable");
    EXPECT_EQ(text(GeneralSubPanel::id_ip_address), "192.168.1.5");
    EXPECT_EQ(block(), "") << "the reloaded pages were checked";
    EXPECT_TRUE(apply_enabled()) << "defaults are changes to apply";
    save_screenshot(frame, "yv581-defaults");
    press(Deployment::id_cancel);
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Settings changes were cancelled and the session ended."});
    EXPECT_NE(requests().find("control 5"), std::string::npos) << "a cancel without reboot";
}

TEST_F(LinkJourney, CancelWithoutChangesEndsTheSessionWithoutAText)
{
    open({});
    press(Deployment::id_cancel);
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{""});
}

TEST_F(LinkJourney, ASummaryThatCannotBeCopiedShowsTheReasonInReadFileFailed)
{
    open({});
    const std::filesystem::path folder = work.path() / "summaries";
    std::filesystem::create_directories(folder);
    Tev::Tunevo::ConfigSummary(*manager(), false).save_file((folder / "own.xml").string().c_str());
    std::string other = link_journeys::read_whole(folder / "own.xml");
    const auto at = other.find("device-type=\"98\"");
    ASSERT_NE(at, std::string::npos) << other.substr(0, 400);
    other.replace(at, 16, "device-type=\"44\"");
    work.write("summaries/other-model.xml", other);
    host.config->browser_path = StrAsc((folder.string() + "/").c_str());
    std::string said;
    auto in_browser = [&](PanelSettingsEditor2::DlgConfigBrowser& browser) {
        wxListBox* list = browser.get_list();
        const int row = list->FindString("other-model.xml");
        EXPECT_NE(row, wxNOT_FOUND);
        browser.show_summary(row, true);
        return int(wxID_OK);
    };
    auto in_box = [&](wxMessageDialog& box) {
        said = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
        return int(wxID_OK);
    };
    wxTEST_DIALOG(press(Deployment::id_read_file), OnModal<PanelSettingsEditor2::DlgConfigBrowser>(in_browser),
                  OnModal<wxMessageDialog>(in_box));
    EXPECT_EQ(said, "Read File Failed|Invalid model number");
    EXPECT_TRUE(host.reports.empty());
    EXPECT_FALSE(apply_enabled()) << "nothing was read";
}

TEST_F(LinkJourney, CtrlTabWrapsFromTheLastPageToTheFirst)
{
    open({});
    wxNotebook* pages_book = deployment()->get_notebook();
    pages_book->SetSelection(int(pages_book->GetPageCount()) - 1);
    wxCommandEvent next(wxEVT_MENU, Deployment::id_next_page);
    deployment()->GetEventHandler()->ProcessEvent(next);
    EXPECT_EQ(pages_book->GetSelection(), 0);
    wxCommandEvent previous(wxEVT_MENU, Deployment::id_previous_page);
    deployment()->GetEventHandler()->ProcessEvent(previous);
    EXPECT_EQ(pages_book->GetSelection(), int(pages_book->GetPageCount()) - 1);
    save_screenshot(frame, "yv581-ctrl-tab");
}

TEST_F(LinkJourney, ADeviceThatStopsAnsweringDuringAPollEndsTheSessionAndThePolls)
{
    open({});
    ASSERT_TRUE(polls_within(std::chrono::seconds(10)));
    ASSERT_EQ(device_command("fault silent count=all"), "ok fault silent count=all");
    ASSERT_TRUE(await_report());
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports.front().reason.rfind("The device stopped answering while its status was read", 0), 0u)
        << host.reports.front().reason;
    EXPECT_FALSE(host.reports.front().with_summary);
    // The frame's end removed the page; a page still there polls no more.
    if (deployment() != nullptr) {
        EXPECT_FALSE(deployment()->get_poll_timer().IsRunning());
        EXPECT_FALSE(polls_within(std::chrono::milliseconds(3000)));
    }
}

TEST_F(LinkJourney, AnEditMadeWhileAPollIsInFlightIsNotOverwritten)
{
    open({});
    // Mode Button is re-read by every poll; the next get-settings answer comes late.
    ASSERT_TRUE(polls_within(std::chrono::seconds(10)));
    ASSERT_EQ(device_command("fault late type=15 ms=2500"), "ok fault late type=15 ms=2500");
    ASSERT_TRUE(pump_until([&] { return deployment()->is_poll_running(); }, std::chrono::seconds(10)));
    deployment()->get_notebook()->SetSelection(1);
    DeviceTesting::set_control(deployment(), NewWifiSubPanel::id_mode_button, "1");
    ASSERT_TRUE(pump_until([&] { return !deployment()->is_poll_running(); }, std::chrono::seconds(20)));
    EXPECT_EQ(value_of(110), "Access Point") << "the device's old value did not come back";
    EXPECT_EQ(dynamic_cast<Gui::MyChoice*>(find(NewWifiSubPanel::id_mode_button))->get_selected_data(), 1);
    wxTEST_DIALOG(press(Deployment::id_apply), link_journeys::AnswerApplyYes());
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were saved"});
    EXPECT_NE(requests().find("set 110 01"), std::string::npos);
}

TEST(LinkTypes, NamesTerminalAndSendOsFollowTheModel)
{
    auto types = DevYv::make_link_types();
    std::vector<std::string> names;
    for (const auto& type : types)
        names.push_back(type->get_model_name().to_utf8().c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"YV581", "YV310", "YV520 Series", "YV580"}));
    EXPECT_EQ(DevYv::DevYv520(7).get_model_name().length(), 0u) << "dropped at binding";
    // Send OS over TCP/IP only for the YV520 family.
    for (const auto& type : types) {
        const bool yv520 = dynamic_cast<DevYv::DevYv520*>(type.get_rep()) != nullptr;
        EXPECT_EQ(type->offer_os_panel_when_connected(true), yv520) << names[&type - &types[0]];
        EXPECT_TRUE(type->offer_os_panel_when_connected(false));
    }
    DevYv::DevYv31x yv310;
    EXPECT_FALSE(yv310.terminal_all_caps());
    EXPECT_FALSE(yv310.terminal_echo_enabled());
    DevYv::Yv581 yv581;
    EXPECT_TRUE(yv581.terminal_all_caps());
    EXPECT_EQ(yv581.get_setting(1), DevYv::YvBase::setting_handle()) << "no session, no setting";
}

TEST_F(LinkJourney, TheYv310sTerminalStartsWithoutCapitalsAndWithoutTheEchoSwitch)
{
    for (auto& made : DevYv::make_link_types())
        if (made->get_model_name().to_utf8() == StrAsc("YV310"))
            bind_type(made);
    ASSERT_TRUE(type);
    start_device(model_json("YV310", 2));
    ASSERT_FALSE(HasFatalFailure());
    connect();
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
    auto* terminal = DeviceTesting::find_page<PanelSessionTermEmu>(notebook);
    ASSERT_NE(terminal, nullptr) << "pages: " << ::testing::PrintToString(titles());
    notebook->SetSelection(size_t(notebook->FindPage(terminal)));
    pump_for(std::chrono::milliseconds(200));
    save_screenshot(notebook, "yv310-terminal");
    EXPECT_FALSE(terminal->get_all_caps()->GetValue());
    EXPECT_FALSE(terminal->get_echo()->IsEnabled());
}
