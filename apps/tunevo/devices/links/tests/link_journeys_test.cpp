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
#include "apps/tunevo/devices/links/network_sub_panel.h"
#include "apps/tunevo/devices/links/qrio_sub_panel.h"
#include "apps/tunevo/devices/links/rs232_sub_panel.h"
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
#include "gui/spin_ctrl.h"
#include "tunevo/summary/config_summary.h"

#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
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
using DevYv::NetworkSubPanel;
using DevYv::NewWifiSubPanel;
using DevYv::QrioSubPanel;
using DevYv::Rs232SubPanel;

namespace link_journeys {

// Stands in for the user at a modal dialog of the given type: the function passed in gets the
// dialog, and what it returns becomes the result of ShowModal. The class names itself as the
// second template argument because the wxWidgets base copies the expectation through its derived
// type.
template <typename Dialog>
class OnModal : public wxExpectModalBase<Dialog, OnModal<Dialog>> {
public:
    explicit OnModal(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    // The base declares this method const. Calling a std::function is allowed there, and the
    // function may still change the test's variables through its captures.
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

// Answers the question that Apply asks with Yes. wxTEST_DIALOG also fails the test when no such
// dialog comes up, so each use proves that Apply asked.
class AnswerApplyYes : public wxExpectModalBase<Gui::HtmlMessageDialog, AnswerApplyYes> {
protected:
    int OnInvoked(Gui::HtmlMessageDialog*) const override { return wxID_YES; }
};

std::string hex_of_text(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a plain char above 127 can be negative, and shifting it would
    // index before the start of digits.
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + "00";
}

std::string read_whole(const std::filesystem::path& path)
{
    // Binary mode keeps line ends as they are in the file, so text that is edited and written back
    // differs just by the edit. A file that cannot be opened gives an empty string, which the
    // callers notice when their search text is not found.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Three networks the device has seen, in the pick setting's plain form.
const char* const seen_networks = "fieldnet\n -50\n 1\n ridge\n -70\n 0\n barn\n -80\n 1";

// The fixture for the deployment notebook. A test may first choose an edited library, then calls
// open, and after that works through the accessors. They look the pages up again at each call
// instead of keeping pointers, because the end of a session can remove the deployment page;
// deployment() is then null.
class LinkJourney : public DeviceTesting::StandinJourney {
protected:
    LinkJourney() { DevYv::register_link_sections(); }

    // The YV581 of the library in use, connected and loaded.
    void open(const std::map<uint2, std::string>& values, uint1 major = 2)
    {
        // make_link_types returns one object for each model. Only the one with the wanted name is
        // bound, and the assertion after the loop catches a name that matches none.
        for (auto& made : DevYv::make_link_types())
            if (made->get_model_name().to_utf8() == StrAsc("YV581"))
                bind_type(made);
        ASSERT_TRUE(type);
        Tev::Tunevo::Testing::NodeModelChoices choices;
        choices.values = values;
        start_device(model_json("YV581", major, choices));
        // A failed ASSERT inside a helper returns from that helper alone. Without this check the
        // test would go on to connect to a device that was not started.
        if (HasFatalFailure())
            return;
        connect();
        // A report at this point means the session has already ended, so its reason is printed.
        // The streamed part is evaluated only on failure, when the list has a first element.
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_NE(deployment(), nullptr);
        // Connecting does not wait for the pages. Without this wait a test could read controls
        // before load_controls has filled them.
        ASSERT_TRUE(pump_until([&] { return deployment()->is_loaded(); }));
        // The result is dropped on purpose. It takes away what was recorded while loading, so a
        // later requests() shows what the test itself caused.
        requests();
    }
    // A copy of the fixture library whose YV581 description lacks the
    // settings of those identifiers.
    void use_library_without(const std::vector<int>& ids)
    {
        std::vector<std::pair<std::string, std::string>> edits;
        const std::string text = read_whole(DeviceTesting::fixture_library + "/yv581.dd");
        for (int id : ids) {
            // The closing quote is part of the search text, so identifier 2 cannot match the line
            // of 21. The four leading spaces tie the match to the indentation used in the
            // description.
            const std::string start = "    <setting id=\"" + std::to_string(id) + "\"";
            const auto at = text.find(start);
            ASSERT_NE(at, std::string::npos) << id;
            const auto line_end = text.find('\n', at);
            // The edit removes the line with its newline, which works because a setting takes a
            // single line in the description. All edits are collected from the untouched text
            // first and then applied together.
            edits.emplace_back(text.substr(at, line_end + 1 - at), "");
        }
        use_edited_library(edits);
    }
    // A copy of the fixture library whose YV581 description has the edit.
    void use_edited_library(const std::string& from, const std::string& to) { use_edited_library({{from, to}}); }
    // Must run before open, which reads the description from the library in use. The edits apply
    // in order, each to the first match in the text as the earlier edits left it.
    void use_edited_library(const std::vector<std::pair<std::string, std::string>>& edits)
    {
        const std::filesystem::path library = work.path() / "library";
        std::filesystem::create_directories(library);
        std::filesystem::copy(DeviceTesting::fixture_library + "/yv581", library / "yv581");
        std::string text = read_whole(DeviceTesting::fixture_library + "/yv581.dd");
        for (const auto& [from, to] : edits) {
            const auto at = text.find(from);
            // An edit that matches nothing has to stop the helper. Otherwise the test would run on
            // an unchanged description and might pass for the wrong reason.
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete on disk before use_library is given the folder.
        std::ofstream(library / "yv581.dd", std::ios::binary) << text;
        use_library(library.string());
    }

    Deployment* deployment() const { return DeviceTesting::find_page<Deployment>(notebook); }
    GeneralSubPanel* general() const
    {
        // The inner notebook belongs to the deployment, so the deployment is checked first. Once
        // the session has ended the result is null instead of a call through a null pointer.
        return deployment() ? DeviceTesting::find_page<GeneralSubPanel>(deployment()->get_notebook()) : nullptr;
    }
    NewWifiSubPanel* wifi() const
    {
        return deployment() ? DeviceTesting::find_page<NewWifiSubPanel>(deployment()->get_notebook()) : nullptr;
    }
    template <typename Page>
    Page* page() const
    {
        return deployment() ? DeviceTesting::find_page<Page>(deployment()->get_notebook()) : nullptr;
    }
    // Brings the page to the front of the notebook.
    void show(wxWindow* shown)
    {
        ASSERT_NE(shown, nullptr);
        wxNotebook* book = deployment()->get_notebook();
        ASSERT_TRUE(DeviceTesting::show_page(book, size_t(book->FindPage(shown)))) << "the page was not shown";
    }
    // The pages share control ids: controls are found on their page.
    static bool enabled_on(wxWindow* on, int id) { return on->FindWindow(id)->IsEnabled(); }
    static Gui::MySpinCtrl* spin_on(wxWindow* on, int id) { return dynamic_cast<Gui::MySpinCtrl*>(on->FindWindow(id)); }
    static std::string choice_on(wxWindow* on, int id)
    {
        return dynamic_cast<wxChoice*>(on->FindWindow(id))->GetStringSelection().utf8_string();
    }
    std::vector<std::string> pages() const { return DeviceTesting::page_titles(deployment()->get_notebook()); }
    wxWindow* find(int id) const { return deployment()->FindWindow(id); }
    std::string text(int id) const
    {
        // A password control is made of parts, with the text in an inner field. The outer window
        // is no wxTextCtrl, so it is tried first and asked for its text part.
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
    // Waits for the session to end, since each way out of the notebook tested here arrives as a
    // report at the host. False means that no report came within 90 seconds.
    bool await_report() { return pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(90)); }
    // Whether another poll completes within the time.
    bool polls_within(std::chrono::milliseconds time)
    {
        // Compares the counter with its value at the call. A poll that was already running also
        // counts when it completes in time, so a test that expects no poll must first wait until
        // is_poll_running is false.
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
    // 3232235776 is 0xC0A80100, which the page shows as 192.168.1.0. With DHCP on this address is
    // not checked, so the notebook opens without a problem although the same value is refused as
    // soon as DHCP goes off.
    open({{10, "enable"}, {12, "3232235776"}});
    EXPECT_EQ(titles().front(), "Deployment");
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(pages(), (std::vector<std::string>{"YV581 WiFi", "Wi-Fi", "RS-232", "QR I/O", "Network Services"}))
        << "the device has settings 80 and 83";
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
    // Each of the two settings supplies one line of the status field, 93 the first and 73 the
    // second. Waiting for both new lines shows that a poll reads the two of them.
    set_status(93, "Joined ridge");
    set_status(73, "Link down");
    ASSERT_TRUE(pump_until([&] { return text(GeneralSubPanel::id_status) == "Joined ridge\r\nLink down"; },
                           std::chrono::seconds(20)))
        << text(GeneralSubPanel::id_status);
    EXPECT_EQ(requests(), "") << "a poll reads, it writes nothing";
    // Not while the help is hidden behind another page of the session.
    ASSERT_GE(notebook->GetPageCount(), 2u);
    // Selecting another page of the session's notebook hides the deployment and its help, which is
    // the condition that holds the polls back.
    notebook->SetSelection(1);
    // Hidden, and a poll that was under way has ended.
    ASSERT_TRUE(pump_until([&] { return !deployment()->IsShownOnScreen() && !deployment()->is_poll_running(); },
                           std::chrono::seconds(20)) &&
                quiet())
        << "the deployment page was not hidden";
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
    // The other session pages go away after the edit has returned, so their removal is waited for
    // and not read at once.
    EXPECT_TRUE(pump_until([&] { return titles().size() == 1; }));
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
    // The press runs inside wxTEST_DIALOG because Apply opens a modal question, which would
    // otherwise wait for a user.
    wxTEST_DIALOG(press(Deployment::id_apply), link_journeys::AnswerApplyYes());
    // The deployment may already be gone if the commit was quick, and calling IsEnabled on null
    // would crash. A page that is gone and a page that is disabled both satisfy the check.
    EXPECT_FALSE(deployment() != nullptr && deployment()->IsEnabled()) << "no second commit while one runs";
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were saved"});
    EXPECT_TRUE(host.reports.front().with_summary);
    const std::string asked = requests();
    // The sent values are hexadecimal: c0a80105 is 192, 168, 1 and 5. Setting 10 is DHCP and
    // setting 70 holds the DNS servers, so each of the three edits has to appear.
    for (const char* part : {"set 10 ", "set 12 c0a80105", "set 70 "})
        EXPECT_NE(asked.find(part), std::string::npos) << part << " in " << asked;
    // The next line takes the last nine characters. On a shorter text the subtraction would wrap
    // and substr would throw, so the length is asserted first.
    ASSERT_GE(asked.size(), 9u);
    // "control 1" is nine characters long. Finding it at the very end shows that it follows the
    // settings and that nothing is sent after it.
    EXPECT_EQ(asked.substr(asked.size() - 9), "control 1") << asked;
}

TEST_F(LinkJourney, BridgeModeTurnsOffDhcpAndTheAddresses)
{
    // DHCP starts off so that the address fields are on. Only then does their going off show the
    // effect of bridge mode and not that of DHCP.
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
    // The DNS servers are the levels of a single setting, one for each filled field. Three
    // addresses therefore make three levels.
    EXPECT_EQ(manager()->get_setting(70)->get_level_count(), 3u);
    DeviceTesting::set_control(deployment(), 10260, "");
    const auto dns = manager()->get_setting(70);
    ASSERT_EQ(dns->get_level_count(), 2u);
    EXPECT_EQ(dns->get_component(0)->get_uint4(), 0x0A000001u);
    EXPECT_EQ(dns->get_component(1)->get_uint4(), 0x0A000003u);
    EXPECT_TRUE(apply_enabled());
    // Help follows the focus; a file without a body tag gets the block first.
    DeviceTesting::set_control(deployment(), GeneralSubPanel::id_ip_address, "192.168.1.0");
    // The focus event is built and sent by hand, so the test does not depend on the desktop giving
    // the window the focus.
    wxCommandEvent focused(wxEVT_COMMAND_SET_FOCUS, GeneralSubPanel::id_dhcp);
    general()->GetEventHandler()->ProcessEvent(focused);
    const std::string page = deployment()->get_page_text().utf8_string();
    // rfind with position 0 can match only at the start, so this tests that the page text begins
    // with the message block.
    EXPECT_EQ(page.rfind("<font color=\"red\"><hr>", 0), 0u) << page;
    EXPECT_NE(page.find("takes its address from a DHCP server"), std::string::npos) << page;
    save_screenshot(frame, "yv581-help-without-body");
}

TEST_F(LinkJourney, WifiEnablesEnterpriseOnlyForConfigurationZeroAndThePickerSetsTheName)
{
    // Configuration 1 is loaded because the enterprise fields are off for it, and setting 86 gives
    // the picker its networks to list.
    open({{80, "1"}, {86, link_journeys::seen_networks}});
    ASSERT_NE(wifi(), nullptr);
    ASSERT_TRUE(DeviceTesting::show_page(deployment()->get_notebook(), 1)) << "the Wi-Fi page was not shown";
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
    // SetValue on a check box changes the mark but raises no event, so the click is sent
    // separately for the control to react.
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
    // The poll has just changed the status on this page. The name and the user must still hold
    // what was loaded, and the manager must see no change, or a plain status read would turn Apply
    // on.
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
    // The network name has to be present. Without this check an empty summary would also contain
    // no password and the two checks above would prove nothing.
    EXPECT_NE(html.str().find("fieldnet"), std::string::npos);
    save_screenshot(frame, "yv581-wifi");

    // Configuration 0 is the one value that turns the three enterprise fields on. Going to 2
    // afterwards turns them off again, and their texts must survive.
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
        // The dialog is answered without being looked at. The field and setting 81 are both read
        // afterwards, as a picker that wrote early would show in either of them.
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
                                              // wxTEST_DIALOG calls the function in place of
                                              // showing the dialog. The picker is therefore shown
                                              // by hand, and events are pumped until its three
                                              // networks have arrived in the grid.
                                              picker.Show();
                                              EXPECT_TRUE(pump_until(
                                                  [&] { return picker.get_grid()->GetNumberRows() >= 3; },
                                                  std::chrono::seconds(20)));
                                              save_screenshot(&picker, "yv581-picker");
                                              // Rows count from zero, so 1 is the second network
                                              // in seen_networks, "ridge". It differs from the
                                              // loaded name, which makes the change visible.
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
    // Renumbering the setting leaves the device without number 83. Setting 80 is still there, so
    // the Wi-Fi page depends on 83 as well and not on 80 alone.
    use_edited_library("<setting id=\"83\"", "<setting id=\"183\"");
    open({});
    EXPECT_EQ(pages(), (std::vector<std::string>{"YV581 WiFi", "RS-232", "QR I/O", "Network Services"}));
}

TEST_F(LinkJourney, AnotherMajorVersionResolvesNoKeyAndTheGeneralPageSaysWhatIsMissing)
{
    // The description is raised to major version 3 and open starts the device with the same
    // version. The two agree, so the session loads normally, but the pages' keys find no setting.
    use_edited_library("<setting-catalog major-version=\"2\">", "<setting-catalog major-version=\"3\">");
    open({}, 3);
    EXPECT_EQ(pages(), (std::vector<std::string>{"YV581 WiFi", "RS-232", "QR I/O", "Network Services"}));
    EXPECT_FALSE(enabled(GeneralSubPanel::id_bridge_mode));
    EXPECT_FALSE(enabled(GeneralSubPanel::id_ip_address));
    // The General page stays even when none of its settings is found, and names them in a label.
    // Bridge Mode and DNS Servers are two samples from that text.
    const std::string said = dynamic_cast<wxStaticText*>(find(GeneralSubPanel::id_missing))->GetLabel().utf8_string();
    EXPECT_NE(said.find("\"Bridge Mode\""), std::string::npos) << said;
    EXPECT_NE(said.find("\"DNS Servers\""), std::string::npos) << said;
    // The other pages meet no setting either: their controls stay off.
    EXPECT_FALSE(enabled_on(page<Rs232SubPanel>(), Rs232SubPanel::id_configuration));
    EXPECT_FALSE(enabled_on(page<Rs232SubPanel>(), Rs232SubPanel::id_neighbours));
    EXPECT_FALSE(enabled_on(page<Rs232SubPanel>(), Rs232SubPanel::id_add));
    EXPECT_FALSE(enabled_on(page<QrioSubPanel>(), QrioSubPanel::id_configuration));
    EXPECT_FALSE(enabled_on(page<QrioSubPanel>(), QrioSubPanel::id_modbus_timeout));
    EXPECT_FALSE(enabled_on(page<NetworkSubPanel>(), NetworkSubPanel::id_pelgram_address));
    EXPECT_FALSE(enabled_on(page<NetworkSubPanel>(), NetworkSubPanel::id_client_address_first));
    EXPECT_FALSE(enabled_on(page<NetworkSubPanel>(), NetworkSubPanel::id_telnet));
    save_screenshot(frame, "yv581-major-3");
}

TEST_F(LinkJourney, FactoryDefaultsReloadAndValidateAndCancelReportsTheDroppedChanges)
{
    // DHCP is off and the host part is zero, so there is a problem from the first load. The
    // defaults must then remove it without any edit by the user.
    open({{10, "disable"}, {12, "3232235776"}});
    EXPECT_NE(block().find(general_text(DevYv::general_host_zero)), std::string::npos) << block();
    press(Deployment::id_factory_defaults);
    EXPECT_FALSE(deployment()->IsEnabled()) << "until the defaults arrive";
    // The page is disabled while the defaults are fetched. Waiting until it is enabled again is
    // what makes the reads below see the new values.
    ASSERT_TRUE(pump_until([&] { return deployment()->IsEnabled(); }, std::chrono::seconds(30)));
    EXPECT_EQ(dynamic_cast<wxChoice*>(find(GeneralSubPanel::id_dhcp))->GetStringSelection(), "enable");
    EXPECT_EQ(text(GeneralSubPanel::id_ip_address), "192.168.1.5");
    EXPECT_EQ(block(), "") << "the reloaded pages were checked";
    EXPECT_TRUE(apply_enabled()) << "defaults are changes to apply";
    save_screenshot(frame, "yv581-defaults");
    press(Deployment::id_cancel);
    ASSERT_TRUE(await_report());
    // The defaults were not applied, so they count as dropped changes and the report has a reason.
    // Without changes the reason is empty, as the next test shows.
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Settings changes were cancelled and the session ended."});
    EXPECT_NE(requests().find("control 5"), std::string::npos) << "a cancel without reboot";
}

TEST_F(LinkJourney, CancelWithoutChangesEndsTheSessionWithoutAText)
{
    open({});
    press(Deployment::id_cancel);
    ASSERT_TRUE(await_report());
    // One report with an empty reason is expected. An empty list would mean that the session did
    // not end at all.
    EXPECT_EQ(host.reasons(), std::vector<std::string>{""});
}

// A link's summary is called by its name, in the words every device
// type's summary has.
TEST_F(LinkJourney, TheSummaryIsTitledByTheLinksName)
{
    open({});
    wxString title;
    // The title is copied inside the function because the dialog exists only while the press runs.
    // Answering with Cancel closes the summary again.
    wxTEST_DIALOG(press(Deployment::id_summary),
                  OnModal<PanelSettingsEditor2::DlgConfigSummary>([&](PanelSettingsEditor2::DlgConfigSummary& box) {
                      title = box.GetTitle();
                      return int(wxID_CANCEL);
                  }));
    EXPECT_EQ(title, "YV581 Current Settings");
}

TEST_F(LinkJourney, ASummaryThatCannotBeCopiedShowsTheReasonInReadFileFailed)
{
    open({});
    const std::filesystem::path folder = work.path() / "summaries";
    std::filesystem::create_directories(folder);
    // Starts from a summary the program wrote itself, so the file is valid in all respects but the
    // one that is edited below.
    Tev::Tunevo::ConfigSummary(*manager(), false).save_file((folder / "own.xml").string().c_str());
    std::string other = link_journeys::read_whole(folder / "own.xml");
    const auto at = other.find("device-type=\"81\"");
    ASSERT_NE(at, std::string::npos) << other.substr(0, 400);
    // The text device-type="81" is 16 characters long and is replaced by one of the same length.
    // Only the model number in the file becomes wrong.
    other.replace(at, 16, "device-type=\"44\"");
    work.write("summaries/other-model.xml", other);
    host.config->browser_path = StrAsc((folder.string() + "/").c_str());
    std::string said;
    // Chooses the altered file by its name, since the folder also holds own.xml. Showing it is
    // what brings up the failure box.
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
    // Two expectations are given because two dialogs come up in order: the browser first, and the
    // message box while the browser's function is still running. The test fails if either stays
    // away.
    wxTEST_DIALOG(press(Deployment::id_read_file), OnModal<PanelSettingsEditor2::DlgConfigBrowser>(in_browser),
                  OnModal<wxMessageDialog>(in_box));
    EXPECT_EQ(said, "Read File Failed|Invalid model number");
    // The refused file must leave the session alone: no report, and no changed setting that would
    // turn Apply on.
    EXPECT_TRUE(host.reports.empty());
    EXPECT_FALSE(apply_enabled()) << "nothing was read";
}

TEST_F(LinkJourney, CtrlTabWrapsFromTheLastPageToTheFirst)
{
    open({});
    wxNotebook* pages_book = deployment()->get_notebook();
    // Starts on the last page, so a single step forward has to wrap to index 0. The step back from
    // there must wrap the other way, to the last page again.
    pages_book->SetSelection(int(pages_book->GetPageCount()) - 1);
    // The page commands are sent as menu events with the ids the key combination stands for, so no
    // key press has to reach the window.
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
    // One completed poll shows that reading the status works before the fault is set. The report
    // that follows then comes from the silence and not from a failed start.
    ASSERT_TRUE(polls_within(std::chrono::seconds(10)));
    ASSERT_EQ(device_command("fault silent count=all"), "ok fault silent count=all");
    ASSERT_TRUE(await_report());
    ASSERT_EQ(host.reports.size(), 1u);
    // Only the beginning of the reason is compared, as more text may follow it.
    EXPECT_EQ(host.reports.front().reason.rfind("The device stopped answering while its status was read", 0), 0u)
        << host.reports.front().reason;
    // A session that broke off reports without a summary, in contrast to a saved one, which the
    // first test expects to have it.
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
    // The late answer keeps the poll open for 2500 milliseconds. That is the time in which the
    // edit below has to be made.
    ASSERT_EQ(device_command("fault late type=15 ms=2500"), "ok fault late type=15 ms=2500");
    // The edit must fall inside the poll, so the test waits until one is running. An edit made
    // before it would test the rule that polls stop on unsaved changes instead.
    ASSERT_TRUE(pump_until([&] { return deployment()->is_poll_running(); }, std::chrono::seconds(10)));
    deployment()->get_notebook()->SetSelection(1);
    DeviceTesting::set_control(deployment(), NewWifiSubPanel::id_mode_button, "1");
    ASSERT_TRUE(pump_until([&] { return !deployment()->is_poll_running(); }, std::chrono::seconds(20)));
    EXPECT_EQ(value_of(110), "Access Point") << "the device's old value did not come back";
    // The control is checked beside the setting. Either of the two could take the device's old
    // value when the late answer arrives.
    EXPECT_EQ(dynamic_cast<Gui::MyChoice*>(find(NewWifiSubPanel::id_mode_button))->get_selected_data(), 1);
    wxTEST_DIALOG(press(Deployment::id_apply), link_journeys::AnswerApplyYes());
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were saved"});
    // The setting's new value must also reach the device. Had the poll overwritten the edit, there
    // would be no change to send.
    EXPECT_NE(requests().find("set 110 01"), std::string::npos);
}

// Needs no device or window, so it is a plain TEST and looks at the type objects alone.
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
        // Only a DevYv520 passes the cast, so the expected answer is true for one type in the
        // list. The difference of the two addresses is the element's index and picks the matching
        // name for a failure text.
        EXPECT_EQ(type->offer_os_panel_when_connected(true), yv520) << names[&type - &types[0]];
        EXPECT_TRUE(type->offer_os_panel_when_connected(false));
    }
    DevYv::DevYv31x yv310;
    EXPECT_FALSE(yv310.terminal_all_caps());
    EXPECT_FALSE(yv310.terminal_echo_enabled());
    DevYv::Yv581 yv581;
    EXPECT_TRUE(yv581.terminal_all_caps());
    // A type without a session answers a lookup with a null handle, which load_rows and the other
    // page helpers accept.
    EXPECT_EQ(yv581.get_setting(1), DevYv::YvBase::setting_handle()) << "no session, no setting";
}

TEST_F(LinkJourney, TheYv310sTerminalStartsWithoutCapitalsAndWithoutTheEchoSwitch)
{
    // open is written for the YV581, so this test repeats its steps of binding, starting and
    // connecting for the YV310.
    for (auto& made : DevYv::make_link_types())
        if (made->get_model_name().to_utf8() == StrAsc("YV310"))
            bind_type(made);
    ASSERT_TRUE(type);
    start_device(model_json("YV310", 2));
    ASSERT_FALSE(HasFatalFailure());
    connect();
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
    auto* terminal = DeviceTesting::find_page<PanelSessionTermEmu>(notebook);
    // The failure text lists the titles of the pages that were found, which tells a session
    // without pages from one that lacks just the terminal.
    ASSERT_NE(terminal, nullptr) << "pages: " << ::testing::PrintToString(titles());
    ASSERT_TRUE(DeviceTesting::show_page(notebook, size_t(notebook->FindPage(terminal))))
        << "the terminal page was not shown";
    save_screenshot(notebook, "yv310-terminal");
    EXPECT_FALSE(terminal->get_all_caps()->GetValue());
    EXPECT_FALSE(terminal->get_echo()->IsEnabled());
}

TEST_F(LinkJourney, TheQrioConfigurationDecidesItsRowsAndARefusedTimeOutKeepsApplyOff)
{
    open({});
    auto* qrio = page<QrioSubPanel>();
    ASSERT_NE(qrio, nullptr);
    show(qrio);
    // Filling the controls raises the same events as an edit. The page's loading flag has to keep
    // them from writing, or Apply would be on right after connecting.
    EXPECT_FALSE(manager()->has_changes()) << "the load itself marks nothing changed";
    EXPECT_FALSE(apply_enabled());
    EXPECT_EQ(block(), "");
    EXPECT_EQ(choice_on(qrio, QrioSubPanel::id_configuration), "Pelgram");
    EXPECT_EQ(dynamic_cast<wxChoice*>(qrio->FindWindow(QrioSubPanel::id_configuration))->GetCount(), 4u)
        << "the option of minor 4 is not offered at minor 0";
    EXPECT_EQ(choice_on(qrio, QrioSubPanel::id_sdc_address), "SDC7");
    EXPECT_EQ(spin_on(qrio, QrioSubPanel::id_service_port)->get_value(), 6782);
    EXPECT_EQ(spin_on(qrio, QrioSubPanel::id_modbus_timeout)->get_value(), 1000);

    struct Case {
        const char* configuration;
        bool service_port, sdc_address, beacon, verify, modbus_timeout;
    } cases[] = {
        {"TCP Serial Server", true, true, false, false, true},
        {"MODBUS/TCP gateway", true, true, false, false, true},
        {"DISABLE", false, false, false, false, false},
        {"Pelgram", false, true, true, true, false},
    };
    // The device starts at Pelgram and the table ends with it, so each step is a real change of
    // configuration and raises an event. The last row also returns the page to where it began.
    for (const Case& c : cases) {
        DeviceTesting::set_control(qrio, QrioSubPanel::id_configuration, c.configuration);
        EXPECT_EQ(value_of(35), c.configuration);
        EXPECT_TRUE(enabled_on(qrio, QrioSubPanel::id_configuration)) << c.configuration;
        EXPECT_EQ(enabled_on(qrio, QrioSubPanel::id_service_port), c.service_port) << c.configuration;
        EXPECT_EQ(enabled_on(qrio, QrioSubPanel::id_sdc_address), c.sdc_address) << c.configuration;
        EXPECT_EQ(enabled_on(qrio, QrioSubPanel::id_beacon), c.beacon) << c.configuration;
        EXPECT_EQ(enabled_on(qrio, QrioSubPanel::id_verify), c.verify) << c.configuration;
        EXPECT_EQ(enabled_on(qrio, QrioSubPanel::id_modbus_timeout), c.modbus_timeout) << c.configuration;
        std::string shot = std::string("yv581-qrio-") + c.configuration;
        // The name becomes part of a file name. The slash in "MODBUS/TCP gateway" would be taken
        // for a folder, giving yv581-qrio-MODBUS-TCP-gateway instead.
        std::replace(shot.begin(), shot.end(), '/', '-');
        std::replace(shot.begin(), shot.end(), ' ', '-');
        save_screenshot(frame, shot);
    }

    // The field takes 100 to 10000, the device's setting 200 to 5000.
    DeviceTesting::set_control(qrio, QrioSubPanel::id_configuration, "TCP Serial Server");
    // 6000 lies between the two ranges: the field accepts it and the setting throws. The refusal
    // that store_spin returns is what makes the page show its problem.
    DeviceTesting::set_control(qrio, QrioSubPanel::id_modbus_timeout, "6000");
    EXPECT_NE(block().find("QR I/O ModBus Time Out out of range."), std::string::npos) << block();
    EXPECT_NE(help().find("QR I/O ModBus Time Out out of range."), std::string::npos) << help();
    EXPECT_FALSE(apply_enabled());
    EXPECT_TRUE(cancel_enabled());
    EXPECT_EQ(value_of(61), "1000") << "the setting keeps its value";
    EXPECT_EQ(spin_on(qrio, QrioSubPanel::id_modbus_timeout)->get_text()->GetValue(), "6000") << "the field too";
    save_screenshot(frame, "yv581-qrio-timeout-refused");
    DeviceTesting::set_control(qrio, QrioSubPanel::id_modbus_timeout, "3000");
    EXPECT_EQ(block(), "");
    EXPECT_TRUE(apply_enabled());
    EXPECT_EQ(value_of(61), "3000");
    // Another refused value is named with its field and keeps Apply off.
    DeviceTesting::set_control(qrio, QrioSubPanel::id_configuration, "Pelgram");
    DeviceTesting::set_control(qrio, QrioSubPanel::id_beacon, "70000");
    // 70000 is stopped one step earlier than 6000 was. The field itself rejects it, so no write is
    // tried and no problem is listed.
    EXPECT_EQ(block(), "") << "the field does not take 70000: nothing is written";
    DeviceTesting::set_control(qrio, QrioSubPanel::id_beacon, "60");
    EXPECT_EQ(value_of(39), "60");

    // Bridge mode on: every row off, whatever the configuration.
    DeviceTesting::set_control(general(), GeneralSubPanel::id_bridge_mode, "enable");
    // The loop counts through the ids, so it relies on the page's controls being numbered without
    // gaps from id_configuration to id_modbus_timeout.
    for (int id = QrioSubPanel::id_configuration; id <= QrioSubPanel::id_modbus_timeout; ++id)
        EXPECT_FALSE(enabled_on(qrio, id)) << id;
    save_screenshot(frame, "yv581-qrio-bridged");
    DeviceTesting::set_control(general(), GeneralSubPanel::id_bridge_mode, "disable");
    // The beacon belongs to Pelgram, the configuration set last. Its coming back on shows that the
    // configuration's rules apply again once the bridge is off.
    EXPECT_TRUE(enabled_on(qrio, QrioSubPanel::id_beacon));

    ASSERT_EQ(requests(), "") << "nothing is sent before Apply";
    wxTEST_DIALOG(press(Deployment::id_apply), link_journeys::AnswerApplyYes());
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were saved"});
    const std::string asked = requests();
    // 0bb8 is 3000 and 003c is 60, the last accepted values. The refused 6000 and 70000 must not
    // be what was stored.
    for (const char* part : {"set 35 ", "set 61 0bb8", "set 39 003c"})
        EXPECT_NE(asked.find(part), std::string::npos) << part << " in " << asked;
}

TEST_F(LinkJourney, FocusOnTheQrioTimeOutShowsItsHelp)
{
    // The time-out is off under Pelgram, and a disabled field cannot take the focus, so the device
    // starts as a TCP Serial Server.
    open({{35, "TCP Serial Server"}});
    auto* qrio = page<QrioSubPanel>();
    ASSERT_NE(qrio, nullptr);
    show(qrio);
    auto* timeout = spin_on(qrio, QrioSubPanel::id_modbus_timeout);
    ASSERT_TRUE(timeout->IsEnabled());
    // The focus goes to the spin control's inner text field, which is where a user types. The help
    // must follow from there to the setting of the whole control.
    Tev::Testing::focus(timeout->get_text());
    EXPECT_TRUE(pump_until([&] { return help().find("QR I/O port waits for a ModBus answer") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help();
    save_screenshot(frame, "yv581-qrio-help");
    // The RS-232 page's time-out, same id, shows its own setting's help.
    auto* rs232 = page<Rs232SubPanel>();
    show(rs232);
    // The RS-232 page loads as Pelgram, where its time-out is off, so the configuration is changed
    // before the field gets the focus.
    DeviceTesting::set_control(rs232, Rs232SubPanel::id_configuration, "TCP Serial Server");
    Tev::Testing::focus(spin_on(rs232, Rs232SubPanel::id_modbus_timeout)->get_text());
    EXPECT_TRUE(pump_until([&] { return help().find("RS-232 port waits for a ModBus answer") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help();
}

TEST_F(LinkJourney, TheNetworkPageShowsThePasswordStopsTheAddressAndNamesRefusedValues)
{
    open({});
    auto* network = page<NetworkSubPanel>();
    ASSERT_NE(network, nullptr);
    show(network);
    EXPECT_FALSE(manager()->has_changes());
    EXPECT_EQ(spin_on(network, NetworkSubPanel::id_pelgram_address)->get_value(), 1);
    EXPECT_EQ(spin_on(network, NetworkSubPanel::id_service_port)->get_value(), 6785);
    EXPECT_EQ(choice_on(network, NetworkSubPanel::id_telnet), "enable");
    EXPECT_EQ(choice_on(network, NetworkSubPanel::id_icmp), "Enabled");

    // Show reveals the password, unchecking masks it again; no setting changes.
    auto* password = network->get_password();
    EXPECT_FALSE(password->is_unmasked());
    EXPECT_EQ(password->get_text_part()->GetValue(), "pel-secret");
    // Does what a click on Show does: sets the mark, sends the event that SetValue leaves out, and
    // waits until the control has followed and the events have settled.
    auto click_show = [&](bool checked) {
        password->get_show_box()->SetValue(checked);
        wxCommandEvent clicked(wxEVT_CHECKBOX, password->get_show_box()->GetId());
        clicked.SetEventObject(password->get_show_box());
        clicked.SetInt(checked ? 1 : 0);
        password->get_show_box()->GetEventHandler()->ProcessEvent(clicked);
        EXPECT_TRUE(pump_until([&] { return password->is_unmasked() == checked; }) && quiet());
    };
    click_show(true);
    EXPECT_TRUE(password->is_unmasked());
    EXPECT_EQ(password->get_text_part()->GetValue(), "pel-secret");
    // Looks at the style of the window itself, since is_unmasked alone would not prove that the
    // characters are readable on screen.
    EXPECT_EQ(password->get_text_part()->GetWindowStyle() & wxTE_PASSWORD, 0);
    save_screenshot(frame, "yv581-network-password-shown");
    click_show(false);
    EXPECT_FALSE(password->is_unmasked());
    EXPECT_NE(password->get_text_part()->GetWindowStyle() & wxTE_PASSWORD, 0);
    EXPECT_EQ(password->get_text_part()->GetValue(), "pel-secret");
    EXPECT_FALSE(manager()->has_changes()) << "Show touches no setting";
    EXPECT_FALSE(apply_enabled());

    // The address field stops at 1 and 4094: a number beyond is corrected
    // when the field loses the focus.
    auto* address = spin_on(network, NetworkSubPanel::id_pelgram_address);
    EXPECT_EQ(address->get_min(), 1);
    EXPECT_EQ(address->get_max(), 4094);
    DeviceTesting::set_control(network, NetworkSubPanel::id_pelgram_address, "5000");
    // Moving the focus away is what corrects the number. Until then the field may show 5000, so
    // the test waits for the text to become 4094.
    Tev::Testing::focus(spin_on(network, NetworkSubPanel::id_service_port)->get_text());
    ASSERT_TRUE(pump_until([&] { return address->get_text()->GetValue() == "4094"; }, std::chrono::seconds(10)))
        << address->get_text()->GetValue();
    // 4094 is beyond the device catalogue's 4000: named, the program goes on.
    EXPECT_NE(block().find("\"Pelgram Address:\": the device does not take this value"), std::string::npos) << block();
    EXPECT_FALSE(apply_enabled());
    EXPECT_EQ(value_of(16), "1");
    save_screenshot(frame, "yv581-network-address-refused");
    DeviceTesting::set_control(network, NetworkSubPanel::id_pelgram_address, "0");
    Tev::Testing::focus(spin_on(network, NetworkSubPanel::id_service_port)->get_text());
    // 0 is corrected to the field's lowest number, 1, which the device does take. That also clears
    // the problem left by 4094.
    ASSERT_TRUE(pump_until([&] { return address->get_text()->GetValue() == "1"; }, std::chrono::seconds(10)));
    EXPECT_EQ(block(), "");
    // 4000 is the highest address the device catalogue takes, so it has to be stored and not
    // refused.
    DeviceTesting::set_control(network, NetworkSubPanel::id_pelgram_address, "4000");
    EXPECT_EQ(value_of(16), "4000");
    EXPECT_TRUE(apply_enabled());

    // Editing the third client row rewrites all four.
    for (uint2 id : {19, 20, 21, 22, 23, 24, 25, 26})
        EXPECT_FALSE(manager()->get_setting(id)->get_has_changed()) << id;
    // The offset 2 is the third row, whose address is setting 23 and whose port is 24, counted
    // from 19 in steps of two.
    DeviceTesting::set_control(network, NetworkSubPanel::id_client_address_first + 2, "10.0.0.3");
    EXPECT_EQ(value_of(23), "10.0.0.3");
    for (uint2 id : {19, 20, 21, 22, 23, 24, 25, 26})
        EXPECT_TRUE(manager()->get_setting(id)->get_has_changed()) << id;
    DeviceTesting::set_control(network, NetworkSubPanel::id_client_port_first + 2, "7003");
    EXPECT_EQ(value_of(24), "7003");
    // A malformed address keeps the setting and the text, and is named.
    DeviceTesting::set_control(network, NetworkSubPanel::id_client_address_first, "10.0.");
    EXPECT_NE(block().find("\"Client Connection 1 Address\": the device does not take this value"), std::string::npos) << block();
    EXPECT_EQ(value_of(19), "0.0.0.0");
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(network->FindWindow(NetworkSubPanel::id_client_address_first))->GetValue(),
              "10.0.");
    EXPECT_FALSE(apply_enabled());
    save_screenshot(frame, "yv581-network-client-refused");
    DeviceTesting::set_control(network, NetworkSubPanel::id_client_address_first, "10.0.0.1");
    EXPECT_EQ(block(), "");
    // SetValue on a text field raises a text event as typing does, so the setting follows without
    // any event sent by hand.
    Tev::Testing::focus(password->get_text_part());
    password->get_text_part()->SetValue("new-secret");
    EXPECT_TRUE(pump_until([&] { return value_of(18) == "new-secret"; }));
    EXPECT_EQ(value_of(18), "new-secret");

    // Bridge mode on: the whole page is off.
    DeviceTesting::set_control(general(), GeneralSubPanel::id_bridge_mode, "enable");
    // Here the page window itself is disabled, while the QR I/O and RS-232 pages turn off their
    // controls. IsEnabled on a child is also false when its parent is off.
    EXPECT_FALSE(network->IsEnabled());
    EXPECT_FALSE(enabled_on(network, NetworkSubPanel::id_telnet));
    save_screenshot(frame, "yv581-network-bridged");
    DeviceTesting::set_control(general(), GeneralSubPanel::id_bridge_mode, "disable");
    EXPECT_TRUE(network->IsEnabled());

    // The printed summary masks the Pelgram/TCP password.
    Tev::Html::Document printed("");
    Tev::Tunevo::ConfigSummary(*manager(), false).format_html(printed);
    std::ostringstream html;
    printed.format_start(html);
    printed.format_children(html);
    printed.format_end(html);
    EXPECT_EQ(html.str().find("new-secret"), std::string::npos);
    // The client address shows that this page's settings are in the printed text, so the absence
    // of the password means something.
    EXPECT_NE(html.str().find("10.0.0.3"), std::string::npos);

    wxTEST_DIALOG(press(Deployment::id_apply), link_journeys::AnswerApplyYes());
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were saved"});
    const std::string asked = requests();
    for (const char* part : {"set 16 0fa0", "set 23 0a000003", "set 24 1b5b", "set 18 "})
        EXPECT_NE(asked.find(part), std::string::npos) << part << " in " << asked;
}

TEST_F(LinkJourney, ADeviceWithOnlyTheFirstClientRowLeavesTheOthersEmptyAndOff)
{
    // Leaves settings 19 and 20, the address and port of the first row. The number given to open
    // is 0x0A010101, one byte for each part of the address.
    use_library_without({21, 22, 23, 24, 25, 26});
    open({{19, "167837953"}});   // 10.1.1.1
    auto* network = page<NetworkSubPanel>();
    ASSERT_NE(network, nullptr);
    show(network);
    auto address = [&](int row) {
        return dynamic_cast<wxTextCtrl*>(network->FindWindow(NetworkSubPanel::id_client_address_first + row));
    };
    EXPECT_EQ(address(0)->GetValue(), "10.1.1.1");
    EXPECT_TRUE(address(0)->IsEnabled());
    for (int row = 1; row < 4; ++row) {
        EXPECT_EQ(address(row)->GetValue(), "") << row;
        EXPECT_FALSE(address(row)->IsEnabled()) << row;
        auto* port = spin_on(network, NetworkSubPanel::id_client_port_first + row);
        // No setting stands behind these ports, so the number shown is the one the control holds
        // without being loaded.
        EXPECT_EQ(port->get_value(), 6785) << row;
        EXPECT_FALSE(port->IsEnabled()) << row;
    }
    save_screenshot(frame, "yv581-network-one-client");
    // Editing a client row rewrites the rows together, and here three of them have no settings.
    // The edit must still store the port and list no problem.
    DeviceTesting::set_control(network, NetworkSubPanel::id_client_port_first, "7001");
    EXPECT_EQ(value_of(20), "7001");
    EXPECT_EQ(value_of(19), "10.1.1.1");
    EXPECT_EQ(block(), "");
    EXPECT_TRUE(apply_enabled());
}

TEST_F(LinkJourney, TheRs232RangesAreAddedChangedAndAppliedAsAscendingPairs)
{
    open({});
    auto* rs232 = page<Rs232SubPanel>();
    ASSERT_NE(rs232, nullptr);
    show(rs232);
    EXPECT_FALSE(manager()->has_changes());
    EXPECT_EQ(choice_on(rs232, Rs232SubPanel::id_configuration), "Pelgram");
    EXPECT_EQ(choice_on(rs232, Rs232SubPanel::id_baud_rate), "115200");
    auto* list = dynamic_cast<wxListCtrl*>(rs232->FindWindow(Rs232SubPanel::id_neighbours));
    auto* add = dynamic_cast<wxButton*>(rs232->FindWindow(Rs232SubPanel::id_add));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_TRUE(add->IsEnabled());
    // Reads the list as it stands at the time of the call, as "begin-end" texts, so that whole
    // tables can be compared after each step.
    auto rows = [&] {
        std::vector<std::string> shown;
        for (long row = 0; row < list->GetItemCount(); ++row)
            shown.push_back((list->GetItemText(row, 0) + "-" + list->GetItemText(row, 1)).utf8_string());
        return shown;
    };
    // Works for Add and for Change, since both are the same button. It must be enabled once both
    // numbers are set, which also proves that the edits were noticed.
    auto add_range = [&](const char* first, const char* last) {
        DeviceTesting::set_control(rs232, Rs232SubPanel::id_begin, first);
        DeviceTesting::set_control(rs232, Rs232SubPanel::id_end, last);
        ASSERT_TRUE(add->IsEnabled()) << first << ".." << last;
        DeviceTesting::press_button(add);
        EXPECT_TRUE(quiet());
    };
    add_range("1", "10");
    add_range("11", "20");
    // 10 and 11 are neighbours with no number between them, so the two ranges become one row, 1 to
    // 20.
    EXPECT_EQ(rows(), std::vector<std::string>{"1-20"});
    EXPECT_TRUE(apply_enabled());

    // The row selected: the button reads Change and Begin..End replaces it.
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The selection event is sent by hand with the row's index, so the page's handler runs with
    // known data after the state was set.
    wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, Rs232SubPanel::id_neighbours);
    selected.m_itemIndex = 0;
    selected.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(selected);
    EXPECT_EQ(add->GetLabel(), "Change");
    EXPECT_EQ(spin_on(rs232, Rs232SubPanel::id_begin)->get_value(), 1);
    EXPECT_EQ(spin_on(rs232, Rs232SubPanel::id_end)->get_value(), 20);
    EXPECT_FALSE(add->IsEnabled()) << "until Begin or End is edited";
    EXPECT_TRUE(enabled_on(rs232, Rs232SubPanel::id_remove));
    add_range("5", "8");
    // With the row selected the new numbers take its place. If 5 to 8 were added instead, it would
    // vanish inside 1 to 20 and the row would not change.
    EXPECT_EQ(rows(), std::vector<std::string>{"5-8"});
    EXPECT_EQ(add->GetLabel(), "Change");
    save_screenshot(frame, "yv581-rs232-changed");

    // Two more ranges fill the device's three; a fourth is refused.
    list->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    wxListEvent deselected(wxEVT_LIST_ITEM_DESELECTED, Rs232SubPanel::id_neighbours);
    deselected.m_itemIndex = 0;
    deselected.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(deselected);
    EXPECT_EQ(add->GetLabel(), "Add");
    add_range("100", "200");
    add_range("300", "310");
    EXPECT_EQ(rows(), (std::vector<std::string>{"5-8", "100-200", "300-310"}));
    // None of the four ranges touch, so nothing can be merged and this one would need a fourth
    // place. The list must stay as it was.
    add_range("400", "410");
    EXPECT_EQ(rows(), (std::vector<std::string>{"5-8", "100-200", "300-310"}));
    EXPECT_NE(block().find("The device keeps at most 3 neighbor ranges: 400..410 was not added."), std::string::npos)
        << block();
    EXPECT_FALSE(apply_enabled());
    save_screenshot(frame, "yv581-rs232-too-many");
    // Remove cuts Begin..End out; the message goes with the next edit.
    DeviceTesting::set_control(rs232, Rs232SubPanel::id_begin, "100");
    EXPECT_EQ(block(), "");
    DeviceTesting::set_control(rs232, Rs232SubPanel::id_end, "310");
    // Cutting out 100 to 310 covers both 100-200 and 300-310 completely, and 5-8 lies outside it,
    // so one row remains.
    DeviceTesting::press_button(rs232->FindWindow(Rs232SubPanel::id_remove));
    EXPECT_EQ(rows(), std::vector<std::string>{"5-8"});
    EXPECT_TRUE(apply_enabled());

    ASSERT_EQ(requests(), "") << "nothing is sent before Apply";
    wxTEST_DIALOG(press(Deployment::id_apply), link_journeys::AnswerApplyYes());
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were saved"});
    const std::string asked = requests();
    // Each range is sent as two numbers of four hex digits: 0005 is the begin and 0008 the end.
    EXPECT_NE(asked.find("set 34 00050008"), std::string::npos) << asked;
    ASSERT_GE(asked.size(), 9u);
    EXPECT_EQ(asked.substr(asked.size() - 9), "control 1") << asked;
}

TEST_F(LinkJourney, TheRs232ConfigurationDecidesItsRowsAndTheBridgeTurnsAllOff)
{
    open({});
    auto* rs232 = page<Rs232SubPanel>();
    ASSERT_NE(rs232, nullptr);
    show(rs232);
    struct Case {
        const char* configuration;
        bool baud, service_port, beacon, modbus, client, ranges;
    } cases[] = {
        {"TCP Serial Client", true, false, false, false, true, false},
        {"DISABLE", false, false, false, false, false, false},
        {"TCP Serial Server", true, true, false, true, false, false},
        {"MODBUS/TCP gateway", true, true, false, true, false, false},
        {"Pelgram", true, false, true, false, false, true},
    };
    // The page loads as Pelgram and the table starts with another configuration, so the first step
    // is a change too. Pelgram comes last and is the one that turns the ranges on.
    for (const Case& c : cases) {
        DeviceTesting::set_control(rs232, Rs232SubPanel::id_configuration, c.configuration);
        EXPECT_EQ(value_of(27), c.configuration);
        EXPECT_TRUE(enabled_on(rs232, Rs232SubPanel::id_configuration)) << c.configuration;
        EXPECT_EQ(enabled_on(rs232, Rs232SubPanel::id_baud_rate), c.baud) << c.configuration;
        EXPECT_EQ(enabled_on(rs232, Rs232SubPanel::id_service_port), c.service_port) << c.configuration;
        EXPECT_EQ(enabled_on(rs232, Rs232SubPanel::id_beacon), c.beacon) << c.configuration;
        // The verify row follows the same rule as the beacon, so it has no column of its own. The
        // client's address and port share one in the same way.
        EXPECT_EQ(enabled_on(rs232, Rs232SubPanel::id_verify), c.beacon) << c.configuration;
        EXPECT_EQ(enabled_on(rs232, Rs232SubPanel::id_modbus_timeout), c.modbus) << c.configuration;
        EXPECT_EQ(enabled_on(rs232, Rs232SubPanel::id_client_address), c.client) << c.configuration;
        EXPECT_EQ(enabled_on(rs232, Rs232SubPanel::id_client_port), c.client) << c.configuration;
        EXPECT_EQ(enabled_on(rs232, Rs232SubPanel::id_neighbours), c.ranges) << c.configuration;
        EXPECT_EQ(enabled_on(rs232, Rs232SubPanel::id_begin), c.ranges) << c.configuration;
        std::string shot = std::string("yv581-rs232-") + c.configuration;
        std::replace(shot.begin(), shot.end(), '/', '-');
        std::replace(shot.begin(), shot.end(), ' ', '-');
        save_screenshot(frame, shot);
    }
    // The serial client's address: a malformed one is named, a good one taken.
    DeviceTesting::set_control(rs232, Rs232SubPanel::id_configuration, "TCP Serial Client");
    // The last number is left out, so the text is no address. It is named under the label of its
    // own row, and the next edit with a full address clears it.
    DeviceTesting::set_control(rs232, Rs232SubPanel::id_client_address, "10.0.0.");
    EXPECT_NE(block().find("\"Serial Client Address:\": the device does not take this value"), std::string::npos) << block();
    EXPECT_FALSE(apply_enabled());
    DeviceTesting::set_control(rs232, Rs232SubPanel::id_client_address, "10.0.0.7");
    EXPECT_EQ(value_of(64), "10.0.0.7");
    DeviceTesting::set_control(rs232, Rs232SubPanel::id_client_port, "7007");
    EXPECT_EQ(value_of(65), "7007");
    // A refused time-out: text 16.
    DeviceTesting::set_control(rs232, Rs232SubPanel::id_configuration, "TCP Serial Server");
    // The device refuses 150 and takes 250, so the problem comes and goes with the value while the
    // configuration stays the same.
    DeviceTesting::set_control(rs232, Rs232SubPanel::id_modbus_timeout, "150");
    EXPECT_NE(block().find("RS-232 ModBus Time Out out of range."), std::string::npos) << block();
    EXPECT_FALSE(apply_enabled());
    DeviceTesting::set_control(rs232, Rs232SubPanel::id_modbus_timeout, "250");
    EXPECT_EQ(block(), "");
    EXPECT_TRUE(apply_enabled());

    DeviceTesting::set_control(general(), GeneralSubPanel::id_bridge_mode, "enable");
    // As on the QR I/O page, the ids from id_configuration to id_remove must follow one another
    // for the loop to reach each control.
    for (int id = Rs232SubPanel::id_configuration; id <= Rs232SubPanel::id_remove; ++id)
        EXPECT_FALSE(enabled_on(rs232, id)) << id;
    save_screenshot(frame, "yv581-rs232-bridged");
}

TEST_F(LinkJourney, ADeviceWithoutTheSerialClientSettingsKeepsThoseRowsOff)
{
    use_library_without({64, 65});
    // The device starts as a TCP Serial Client, the configuration that would turn the client rows
    // on. Their staying off is then due to settings 64 and 65 alone.
    open({{27, "4"}});
    auto* rs232 = page<Rs232SubPanel>();
    ASSERT_NE(rs232, nullptr);
    show(rs232);
    EXPECT_EQ(choice_on(rs232, Rs232SubPanel::id_configuration), "TCP Serial Client");
    // The same configuration does turn on the baud rate, whose setting exists. A row needs both
    // its rule and its setting, as enable_rows demands.
    EXPECT_TRUE(enabled_on(rs232, Rs232SubPanel::id_baud_rate));
    EXPECT_FALSE(enabled_on(rs232, Rs232SubPanel::id_client_address));
    EXPECT_FALSE(enabled_on(rs232, Rs232SubPanel::id_client_port));
    save_screenshot(frame, "yv581-rs232-no-client");
}
