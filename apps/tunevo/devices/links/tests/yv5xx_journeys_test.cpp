// Journeys of the YV520 Series' and YV580's deployment page and the YV580's
// Wi-Fi channel dialog on real windows, against the device stand-in over a
// pty: the first page at each major version, the DNS repeats, the buttons,
// help files and their links, a summary file that cannot be read, a poll
// answer arriving after an edit; the scan, the networks the device then
// lists in its scan-result setting, the channel chosen, Refresh while a
// scan runs, and a device that never lists anything.
#include "apps/tunevo/devices/common/tests/support/standin_journey.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/common/print_html.h"
#include "apps/tunevo/devices/links/deployment.h"
#include "apps/tunevo/devices/links/network_sub_panel.h"
#include "apps/tunevo/devices/links/rs232_sub_panel.h"
#include "apps/tunevo/devices/links/yv5xx_channel.h"
#include "apps/tunevo/devices/links/yv5xx_general_sub_panel.h"
#include "apps/tunevo/devices/links/yv5xx_panel.h"
#include "apps/tunevo/devices/links/yv5xx_wifi_sub_panel.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "gui/address_ctrls.h"
#include "gui/browser.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/page_events.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/summary/config_summary.h"

#include <wx/notebook.h>
#include <sstream>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmprint.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>

using namespace Tev;
using namespace Tev::Testing;
using PanelSettingsEditor2::DlgWifiChannel;

namespace yv5xx_journeys {

// The expectation of this file's journeys for more than the channel dialog: the summary, browser
// and message dialogs are answered through it too. The callable runs while ShowModal is held, and
// its result becomes ShowModal's.
template <typename Dialog>
class OnChannelModal : public wxExpectModalBase<Dialog, OnChannelModal<Dialog>> {
public:
    explicit OnChannelModal(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

// One network heard: its signal (int2) and channel (uint1) as the device
// stores them.
// One network of the scan-result setting as the device stores it: its name
// ("net" and its channel), signal, channel and an encryption flag.
std::string heard(int signal, int channel)
{
    // The text is 18 hex digits and a closing 0, so 32 bytes are ample. For example heard(-50, 1)
    // gives 6e65743100ffce0100: the name, its end, the signal ffce, the channel 01 and the flag
    // 00. Only the channel's last digit goes into the name, so channels 1 and 11 are both called
    // net1.
    char text[32];
    // The mask keeps a negative signal to its 16 bits: -50 as a 32-bit unsigned is ffffffce, which
    // %04x would print as eight digits and shift the fields after it.
    std::snprintf(text, sizeof text, "6e6574%02x00%04x%02x00", 0x30 + unsigned(channel) % 10,
                  unsigned(signal) & 0xFFFFu, unsigned(channel) & 0xFFu);
    return text;
}

// A text setting's value as the device stores it: its bytes and a 0.
std::string stored_text(const std::string& text)
{
    std::string out;
    // Room for two hex digits and the closing 0 that snprintf writes.
    char pair[3];
    // Read as unsigned: a byte above 7f in a signed char would become a negative number and print
    // as more than two digits.
    for (unsigned char c : text) {
        std::snprintf(pair, sizeof pair, "%02x", unsigned(c));
        out += pair;
    }
    // "ab" gives 616200. An empty text gives "00", the end mark alone.
    return out + "00";
}

class Yv5xxJourney : public DeviceTesting::StandinJourney {
protected:
    // Runs before the test body, so the sections are there before open() connects.
    Yv5xxJourney() { DevYv::register_link_sections(); }

    // Starts the model at the given major version and connects, without waiting for the deployment
    // page to load. A journey that reads the page's controls waits for is_loaded() itself or uses
    // open_loaded().
    void open(const std::string& model, uint1 major = 2)
    {
        // Chosen by model name. With a name that no type has, type stays unset and the next
        // assertion ends the helper.
        for (auto& made : DevYv::make_link_types())
            if (made->get_model_name().to_utf8() == StrAsc(model.c_str()))
                bind_type(made);
        ASSERT_TRUE(type);
        start_device(model_json(model, major));
        // start_device() may fail with an ASSERT of its own, which returns only from there; going
        // on to connect would hide the real cause.
        if (HasFatalFailure())
            return;
        connect();
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_TRUE(manager() != nullptr);
        // Drops what the connection asked, so that later counts of requests start from nothing.
        requests();
    }
    // Looked up on each call, so a page that was replaced is not reached through an old pointer.
    // The result is null while the notebook has no such page.
    DevYv::PanelYv5xxDeployment* deployment() const
    {
        return DeviceTesting::find_page<DevYv::PanelYv5xxDeployment>(notebook);
    }
    // Needs deployment() to be there, and is itself null for a model whose notebook has no Wi-Fi
    // page.
    DevYv::Yv5xxWifiSubPanel* wifi() const
    {
        return DeviceTesting::find_page<DevYv::Yv5xxWifiSubPanel>(deployment()->get_notebook());
    }
    std::vector<std::string> pages() const { return DeviceTesting::page_titles(deployment()->get_notebook()); }
    // The first component of the setting as text, read from the manager and not from the control.
    // Comparing both shows whether an edit reached the setting.
    std::string value_of(uint2 id) const
    {
        std::ostringstream out;
        manager()->get_setting(id)->format_component(out, 0, true);
        return out.str();
    }
    // Sends the button's event straight to its handler, with no mouse and no look at whether the
    // button is enabled. Journeys that care check IsEnabled() themselves.
    void press(int id)
    {
        wxWindow* button = deployment()->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    static std::string shown(const DlgWifiChannel& dialog) { return dialog.get_shown().c_str(); }
    template <typename Control>
    Control* control_of(int id) const
    {
        // Null when the id is missing as well as when the control is of another class.
        return dynamic_cast<Control*>(deployment()->FindWindow(id));
    }
    std::string help_text() const { return deployment()->get_help_window()->ToText().utf8_string(); }
    // Opens the model and waits for the first check to enable the page.
    void open_loaded(const std::string& model, uint1 major = 2)
    {
        open(model, major);
        // open() returns normally even after a failed ASSERT, so the failure has to be asked for
        // before the page is touched.
        if (HasFatalFailure())
            return;
        ASSERT_NE(deployment(), nullptr);
        // Loaded alone is not enough: the page is enabled at a separate step, and the controls'
        // own states show only through an enabled page.
        ASSERT_TRUE(pump_until([&] { return deployment()->is_loaded() && deployment()->IsEnabled(); },
                               std::chrono::seconds(30)));
    }
    // Clicks the help window's first link to the address; false when the
    // page has none.
    bool click_help_link(const wxString& href)
    {
        auto* help = deployment()->get_help_window();
        // The window has no cell tree until a page has been parsed into it.
        if (!pump_until([&] { return help->GetInternalRepresentation() != nullptr; }))
            return false;
        quiet();
        // The tree is fetched only after quiet(), because a page set in the meantime would have
        // replaced the cells.
        const wxHtmlContainerCell* root = help->GetInternalRepresentation();
        if (root == nullptr)
            return false;
        for (wxHtmlTerminalCellsInterator cell(root->GetFirstTerminal(), root->GetLastTerminal()); cell; ++cell) {
            // Each word is a cell of its own, so a link of several words matches at its first one.
            if (cell->GetLink() == nullptr || cell->GetLink()->GetHref() != href)
                continue;
            Testing::UserInput input;
            // The middle of the cell in the page's coordinates. A page that is scrolled lies
            // elsewhere in the window, so the click below converts the point first.
            const wxPoint at = cell->GetAbsPos() + wxPoint(cell->GetWidth() / 2, cell->GetHeight() / 2);
            return input.click(help, help->CalcScrolledPosition(at));
        }
        return false;
    }
    bool polls_within(std::chrono::milliseconds time)
    {
        // Compares the counter and not the running flag, so a poll that starts and ends between
        // two looks is still noticed.
        const uint4 before = deployment()->get_polls_completed();
        return pump_until([&] { return deployment()->get_polls_completed() > before; }, time);
    }
    bool await_report() { return pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(90)); }
    int control_requests(const std::string& said)
    {
        int count = 0;
        // A scan shows in the record as "control 6". The search resumes one character further on,
        // so every occurrence is counted once.
        for (std::size_t at = said.find("control 6"); at != std::string::npos; at = said.find("control 6", at + 1))
            ++count;
        return count;
    }
};

} // namespace yv5xx_journeys

using yv5xx_journeys::heard;
using yv5xx_journeys::stored_text;
using yv5xx_journeys::OnChannelModal;
using yv5xx_journeys::Yv5xxJourney;

TEST_F(Yv5xxJourney, TheChannelDialogScansShowsTheNetworksAndSuggestsTheQuietestChannel)
{
    open("YV580");
    auto dialog = DevYv::make_channel_dialog(manager(), frame);
    int chosen = 0;
    {
        // The expectation replaces ShowModal's own loop, so the callable has to show the dialog,
        // pump its events and hide it again.
        wxTEST_DIALOG(chosen = dialog->ShowModal(), OnChannelModal<DlgWifiChannel>([&](DlgWifiChannel& shown_dialog) {
                          shown_dialog.Show();
                          // Before the scan the page says that a scan drops the link.
                          EXPECT_NE(shown(shown_dialog).find("temporarily disconnect"), std::string::npos);
                          // The scan starts by itself once the dialog is up. Refresh comes back on
                          // when it is done, which the next check relies on.
                          EXPECT_TRUE(pump_until([&] { return shown_dialog.get_scans_done() >= 1; },
                                                 std::chrono::seconds(20)));
                          EXPECT_TRUE(shown_dialog.get_refresh()->IsEnabled());
                          // The device lists what it heard after its scan.
                          EXPECT_NE(device_command("set 91 " + heard(-50, 1) + heard(-67, 1) + heard(-50, 11) +
                                                   heard(-30, 13)),
                                    "");
                          // The dialog has to poll the setting to learn of the networks, so their
                          // arrival is waited for and not assumed.
                          EXPECT_TRUE(pump_until([&] { return shown(shown_dialog).find("-50") != std::string::npos; },
                                                 std::chrono::seconds(20)));
                          // Channels 1 and 11 are heard equally loud at -50, and the suggestion
                          // falls between them.
                          EXPECT_EQ(shown_dialog.get_selected_channel(), 4);
                          EXPECT_NE(shown(shown_dialog).find("Channel 4 has been selected."), std::string::npos);
                          // Channel 1 was heard twice, at -50 and at -67, and only the stronger of
                          // the two is listed for it.
                          EXPECT_EQ(shown(shown_dialog).find("-67"), std::string::npos);   // not the strongest
                          // The strongest signal of all is on channel 13 and is not listed, so it
                          // cannot be what is shown for a channel on offer.
                          EXPECT_EQ(shown(shown_dialog).find("-30"), std::string::npos);   // channel 13
                          save_screenshot(&shown_dialog, "yv580-channel-dialog");
                          shown_dialog.Hide();
                          return int(DlgWifiChannel::id_ok);
                      }));
    }
    EXPECT_EQ(chosen, int(DlgWifiChannel::id_ok));
    // The dialog object outlives its modal run, so the choice is read from it afterwards, as a
    // caller would.
    EXPECT_EQ(dialog->get_selected_channel(), 4);
    // One scan: the first tick's; the polls only read.
    EXPECT_EQ(control_requests(requests()), 1);
}

TEST_F(Yv5xxJourney, RefreshWhileAScanRunsStartsNoSecondScan)
{
    open("YV580");
    // The scan's answer comes late (within the request's 3 s time-out, so it
    // is not asked twice), and Refresh meets the scan running.
    EXPECT_NE(device_command("fault late type=control ms=1500"), "");
    auto dialog = DevYv::make_channel_dialog(manager(), frame);
    // Shown without a modal loop, so the test drives the dialog from its own body and needs no
    // expectation.
    dialog->Show();
    ASSERT_TRUE(pump_until([&] { return dialog->is_scanning(); }, std::chrono::seconds(20)));
    EXPECT_FALSE(dialog->get_refresh()->IsEnabled());
    // Called directly, past the disabled button, to show that start_scan() itself does nothing
    // while a scan runs.
    dialog->start_scan();
    dialog->start_scan();
    ASSERT_TRUE(pump_until([&] { return dialog->get_scans_done() >= 1; }, std::chrono::seconds(30)));
    EXPECT_TRUE(dialog->get_refresh()->IsEnabled());
    const std::string said = requests();
    // The first scan and the two calls made one request together.
    EXPECT_EQ(control_requests(said), 1) << said;
    // Refresh afterwards scans again.
    wxCommandEvent click(wxEVT_BUTTON, DlgWifiChannel::id_refresh);
    click.SetEventObject(dialog->get_refresh());
    // With the scan over, the same button's event does start a new one.
    dialog->get_refresh()->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(pump_until([&] { return dialog->get_scans_done() >= 2; }, std::chrono::seconds(30)));
    const std::string again = requests();
    // The record was emptied by the earlier read, so this counts the second scan alone.
    EXPECT_EQ(control_requests(again), 1) << again;
    dialog->Hide();
}

TEST_F(Yv5xxJourney, ADeviceThatListsNothingIsSaidToHaveGivenNoResultAndCancelCloses)
{
    open("YV580");
    auto dialog = DevYv::make_channel_dialog(manager(), frame);
    // Set before the dialog runs. The value also appears in the message below, which says 2
    // seconds.
    dialog->set_result_patience(std::chrono::seconds(2));
    int chosen = 0;
    {
        wxTEST_DIALOG(chosen = dialog->ShowModal(), OnChannelModal<DlgWifiChannel>([&](DlgWifiChannel& shown_dialog) {
                          shown_dialog.Show();
                          // The scan itself ends well; it is the empty list that runs out the
                          // patience.
                          EXPECT_TRUE(pump_until([&] { return shown_dialog.is_out_of_patience(); },
                                                 std::chrono::seconds(30)));
                          EXPECT_NE(shown(shown_dialog).find("reported no network within 2 seconds"),
                                    std::string::npos);
                          // Nothing heard: every channel silent, channel 1.
                          EXPECT_EQ(shown_dialog.get_selected_channel(), 1);
                          save_screenshot(&shown_dialog, "yv580-channel-no-result");
                          shown_dialog.Hide();
                          return int(DlgWifiChannel::id_cancel);
                      }));
    }
    EXPECT_EQ(chosen, int(DlgWifiChannel::id_cancel));
    // Closed while its polls run: no late callback reaches it.
    EXPECT_NE(device_command("fault late count=all ms=1500"), "");
    auto second = DevYv::make_channel_dialog(manager(), frame);
    second->Show();
    // Waiting for the scan to be under way is what makes the next line a real case: a dialog
    // destroyed before it asked anything would have no answer outstanding.
    ASSERT_TRUE(pump_until([&] { return second->is_scanning(); }, std::chrono::seconds(20)));
    // Destroys the dialog while its request is unanswered. The answer that arrives later must find
    // nothing left to call.
    second.reset();
    // Nothing to wait on: the test lives on past the late answers (1.5 s) so
    // that one reaching the closed dialog would show here.
    pump_for(std::chrono::milliseconds(2500));
    // Lifts the delay, so that the end of the session does not wait on late answers.
    EXPECT_NE(device_command("faults clear"), "");
}

TEST_F(Yv5xxJourney, TheYv580sNotebookHasItsWifiPageSecondAndSuggestChannelWritesOnlyAChange)
{
    open("YV580");
    ASSERT_NE(deployment(), nullptr);
    ASSERT_TRUE(pump_until([&] { return deployment()->is_loaded(); }));
    EXPECT_EQ(pages(), (std::vector<std::string>{"YV580", "Wi-Fi", "RS-232", "QR I/O", "Network Services"}));
    deployment()->get_notebook()->SetSelection(1);
    // Selecting the page and its appearance are separate steps, and a control on a hidden page
    // would make the screenshot below useless.
    ASSERT_TRUE(pump_until([&] { return wifi() != nullptr && wifi()->IsShownOnScreen(); }))
        << "the Wi-Fi page was not shown";
    auto* page = wifi();
    ASSERT_NE(page, nullptr);
    auto* channel = dynamic_cast<Gui::MySpinCtrl*>(page->FindWindow(DevYv::Yv5xxWifiSubPanel::id_channel));
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->get_value(), 6);
    // The field stops at 11, which fits the dialog's leaving channel 13 out.
    EXPECT_EQ(channel->get_max(), 11);
    // Join Open: no password, the channel and the low-power times on.
    EXPECT_FALSE(page->FindWindow(DevYv::Yv5xxWifiSubPanel::id_password)->IsEnabled());
    EXPECT_TRUE(page->FindWindow(DevYv::Yv5xxWifiSubPanel::id_suggest_channel)->IsEnabled());
    EXPECT_TRUE(page->FindWindow(DevYv::Yv5xxWifiSubPanel::id_low_power_interval)->IsEnabled());
    save_screenshot(frame, "yv580-wifi-page");

    // The scan hears channel 6 busy and the rest quiet: the suggestion is 1.
    auto suggest = [&](int answer) {
        // One run of the channel dialog, from the button to the given answer. The device lists
        // channel 6 at -40 only after the scan is done, so the suggestion rests on that scan's
        // result.
        wxTEST_DIALOG(press(DevYv::Yv5xxWifiSubPanel::id_suggest_channel),
                      OnChannelModal<DlgWifiChannel>([&](DlgWifiChannel& dialog) {
                          dialog.Show();
                          EXPECT_TRUE(pump_until([&] { return dialog.get_scans_done() >= 1; },
                                                 std::chrono::seconds(20)));
                          EXPECT_NE(device_command("set 91 " + heard(-40, 6)), "");
                          EXPECT_TRUE(pump_until([&] { return shown(dialog).find("-40") != std::string::npos; },
                                                 std::chrono::seconds(20)));
                          dialog.Hide();
                          return answer;
                      }));
    };
    suggest(DlgWifiChannel::id_cancel);
    // After Cancel the field, the setting and Apply are each as before: the dialog's suggestion
    // alone writes nothing.
    EXPECT_EQ(channel->get_value(), 6);
    EXPECT_EQ(value_of(83), "6");
    EXPECT_FALSE(deployment()->get_button(DevYv::PanelYv5xxDeployment::id_apply)->IsEnabled());
    suggest(DlgWifiChannel::id_ok);
    // After OK the field and setting 83 move together from 6 to 1, and the edit turns Apply on.
    EXPECT_EQ(channel->get_value(), 1);
    EXPECT_EQ(value_of(83), "1");
    EXPECT_TRUE(deployment()->get_button(DevYv::PanelYv5xxDeployment::id_apply)->IsEnabled());
    save_screenshot(frame, "yv580-channel-suggested");
    // The same channel again changes nothing.
    manager()->get_setting(83)->clear_has_changed();
    suggest(DlgWifiChannel::id_ok);
    EXPECT_FALSE(manager()->get_setting(83)->get_has_changed());
}

TEST_F(Yv5xxJourney, AnAdHocWepNetworkNeedsAWepKey)
{
    open("YV580");
    ASSERT_TRUE(pump_until([&] { return deployment()->is_loaded(); }));
    deployment()->get_notebook()->SetSelection(1);
    auto* page = wifi();
    auto* configuration = dynamic_cast<Gui::MyChoice*>(page->FindWindow(DevYv::Yv5xxWifiSubPanel::id_configuration));
    ASSERT_NE(configuration, nullptr);
    // SetSelection() sends no event in wxWidgets, so the choice event is built and sent by hand,
    // with the position in it, as a user's pick would.
    configuration->SetSelection(2);
    wxCommandEvent chosen(wxEVT_CHOICE, DevYv::Yv5xxWifiSubPanel::id_configuration);
    chosen.SetEventObject(configuration);
    chosen.SetInt(2);
    configuration->GetEventHandler()->ProcessEvent(chosen);
    // The choice reached the setting by its name, not by its position.
    EXPECT_EQ(value_of(80), "Create Ad-hoc WEP");
    EXPECT_TRUE(page->FindWindow(DevYv::Yv5xxWifiSubPanel::id_password)->IsEnabled());
    const std::string wep = DevYv::yv5xx_strings().get_string(DevYv::yv5xx_wep_invalid_plain).c_str();
    // The warning is there as soon as the mode is chosen, before anything is typed, and it holds
    // Apply.
    EXPECT_NE(std::string(deployment()->get_message_block().c_str()).find("valid WEP password"), std::string::npos);
    EXPECT_FALSE(deployment()->get_button(DevYv::PanelYv5xxDeployment::id_apply)->IsEnabled());
    auto* password = dynamic_cast<Gui::MyPasswordCtrl*>(page->FindWindow(DevYv::Yv5xxWifiSubPanel::id_password));
    ASSERT_NE(password, nullptr);
    // A short WEP key is five characters or ten hex digits. "abcdef" with its six is neither,
    // "abcde" is five characters and "0123456789" is ten digits.
    for (const auto& [typed, valid] : std::vector<std::pair<const char*, bool>>{
             {"abcdef", false}, {"abcde", true}, {"0123456789", true}}) {
        password->get_text_part()->SetValue(wxString::FromUTF8(typed));
        // Waits until the warning's absence equals valid: for "abcdef" the warning must be there,
        // for the other two it must be gone.
        EXPECT_TRUE(pump_until([&] {
            return (std::string(deployment()->get_message_block().c_str()).find("valid WEP password") ==
                    std::string::npos) == valid;
        })) << "the message block did not follow " << typed;
        // Looked at once more without pumping, so that a failure prints the typed key beside the
        // two values.
        EXPECT_EQ(std::string(deployment()->get_message_block().c_str()).find("valid WEP password") ==
                      std::string::npos,
                  valid)
            << typed;
        if (!valid)
            save_screenshot(frame, "yv580-wep-invalid");
    }
    // The setting follows the field, so it ends with the last key of the list, and with the
    // warning gone Apply is on.
    EXPECT_EQ(value_of(82), "0123456789");
    EXPECT_TRUE(deployment()->get_button(DevYv::PanelYv5xxDeployment::id_apply)->IsEnabled());
    (void)wep;
}

TEST_F(Yv5xxJourney, ATlsSerialServerAndAPortTheServicesShareAreNamedInTheRedBlock)
{
    open("YV580");
    ASSERT_TRUE(pump_until([&] { return deployment()->is_loaded(); }));
    auto* rs232 = DeviceTesting::find_page<DevYv::Rs232SubPanel>(deployment()->get_notebook());
    ASSERT_NE(rs232, nullptr);
    // The page's index is looked up, since the Wi-Fi page shifts the pages behind it on this
    // model.
    deployment()->get_notebook()->SetSelection(size_t(deployment()->get_notebook()->FindPage(rs232)));
    auto* configuration = dynamic_cast<Gui::MyChoice*>(rs232->FindWindow(DevYv::Rs232SubPanel::id_configuration));
    ASSERT_NE(configuration, nullptr);
    // The item is found by its label, so the test does not depend on how many configurations stand
    // before it.
    const int tls = configuration->FindString(wxS("TLS Serial Server"));
    ASSERT_NE(tls, wxNOT_FOUND);
    configuration->SetSelection(tls);
    wxCommandEvent chosen(wxEVT_CHOICE, DevYv::Rs232SubPanel::id_configuration);
    // The event is kept in a variable because it is sent a second time below, for Pelgram, with
    // another position.
    chosen.SetEventObject(configuration);
    chosen.SetInt(tls);
    configuration->GetEventHandler()->ProcessEvent(chosen);
    const auto block = [&] { return std::string(deployment()->get_message_block().c_str()); };
    EXPECT_NE(block().find("The RS-232 port has been configured to act as a TLS serial server."), std::string::npos)
        << block();
    // At this point the TLS warning stands alone; the port clash needs the port typed below.
    EXPECT_EQ(block().find("same TCP port"), std::string::npos) << block();
    EXPECT_FALSE(deployment()->get_button(DevYv::PanelYv5xxDeployment::id_apply)->IsEnabled());

    auto* port = dynamic_cast<Gui::MySpinCtrl*>(rs232->FindWindow(DevYv::Rs232SubPanel::id_service_port));
    ASSERT_NE(port, nullptr);
    // 6785 is the port of the Pelgram/TCP server in this model, so the two services now meet on
    // it.
    port->get_text()->SetValue(wxS("6785"));
    EXPECT_TRUE(pump_until([&] { return block().find("same TCP port") != std::string::npos; }));
    // The message names both services, so the user can see which of the two to move.
    EXPECT_NE(block().find("The Pelgram/TCP Server service uses the same TCP port as the RS-232 Serial Server service."),
              std::string::npos)
        << block();
    save_screenshot(frame, "yv580-service-warnings");
    // Pelgram on the port: neither warning.
    configuration->SetSelection(configuration->FindString(wxS("Pelgram")));
    chosen.SetInt(configuration->GetSelection());
    configuration->GetEventHandler()->ProcessEvent(chosen);
    // The port is still 6785. Both warnings go because RS-232 no longer runs a serial server, not
    // because the number changed.
    EXPECT_EQ(block().find("TLS"), std::string::npos) << block();
    EXPECT_EQ(block().find("same TCP port"), std::string::npos) << block();
}

TEST_F(Yv5xxJourney, TheWifiStatusRefreshesBesideTheChannelDialogUntilTheFirstEdit)
{
    open("YV580");
    ASSERT_TRUE(pump_until([&] { return deployment()->is_loaded(); }));
    deployment()->get_notebook()->SetSelection(1);
    auto* page = wifi();
    ASSERT_NE(page, nullptr);
    auto* status = dynamic_cast<wxTextCtrl*>(page->FindWindow(DevYv::Yv5xxWifiSubPanel::id_status));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetValue(), "Associated");
    // Changes the value in the device only; the page can learn of it through its poll and in no
    // other way. Setting 90 is the Wi-Fi status and 73 the Ethernet status.
    EXPECT_NE(device_command("set 90 " + stored_text("Joined ridge")), "");
    EXPECT_NE(device_command("set 73 " + stored_text("Ethernet down")), "");
    EXPECT_TRUE(pump_until([&] { return status->GetValue() == "Joined ridge"; }, std::chrono::seconds(30)))
        << status->GetValue();
    // The one poll serves both statuses, including the one that is not on the page now shown.
    EXPECT_TRUE(pump_until([&] { return value_of(73) == "Ethernet down"; }, std::chrono::seconds(30)));

    // The channel dialog is no modal dialog the poll waits for.
    {
        wxTEST_DIALOG(press(DevYv::Yv5xxWifiSubPanel::id_suggest_channel),
                      OnChannelModal<DlgWifiChannel>([&](DlgWifiChannel& dialog) {
                          dialog.Show();
                          EXPECT_NE(device_command("set 90 " + stored_text("Joined barn")), "");
                          // The page behind the dialog goes on refreshing while the dialog is up,
                          // unlike under the summary dialog.
                          EXPECT_TRUE(pump_until([&] { return status->GetValue() == "Joined barn"; },
                                                 std::chrono::seconds(30)))
                              << status->GetValue();
                          dialog.Hide();
                          return int(DlgWifiChannel::id_cancel);
                      }));
    }

    // After the first edit nothing refreshes.
    auto* channel = dynamic_cast<Gui::MySpinCtrl*>(page->FindWindow(DevYv::Yv5xxWifiSubPanel::id_channel));
    ASSERT_NE(channel, nullptr);
    channel->get_text()->SetValue(wxS("3"));
    // The edit has to be in the setting before the polls are counted, since it is the edit that
    // stops them.
    EXPECT_TRUE(pump_until([&] { return value_of(83) == "3"; }));
    EXPECT_EQ(value_of(83), "3");
    const uint4 polls = deployment()->get_polls_completed();
    EXPECT_NE(device_command("set 90 " + stored_text("Joined elsewhere")), "");
    // A check that nothing comes: several of the model's refresh intervals pass.
    pump_for(std::chrono::seconds(12));
    EXPECT_EQ(status->GetValue(), "Joined barn");
    // One more than the count is allowed: a poll that was running when the edit was made may still
    // finish, but none may follow it.
    EXPECT_LE(deployment()->get_polls_completed(), polls + 1) << "at most the poll under way ends";
    save_screenshot(frame, "yv580-poll-stopped");
}

TEST_F(Yv5xxJourney, TheYv520SeriesAtMajorOneHasNoScanResultsToChooseFrom)
{
    open("YV520 Series", 1);
    // The refusal comes while the dialog is being made, before any window is shown, because the
    // catalogue of this major version has no setting for the results.
    EXPECT_THROW(DevYv::make_channel_dialog(manager(), frame), std::invalid_argument);
    // Its notebook has no Wi-Fi page.
    ASSERT_NE(deployment(), nullptr);
    ASSERT_TRUE(pump_until([&] { return deployment()->is_loaded(); }));
    EXPECT_EQ(pages(), (std::vector<std::string>{"YV520 Series", "RS-232", "QR I/O", "Network Services"}));
    save_screenshot(frame, "yv520-major-1");
}

namespace yv5xx_journeys {

using Page1 = DevYv::Yv5xxGeneralSubPanel;
using Panel = DevYv::PanelYv5xxDeployment;

// One model at one major version and what its first page must show. Each of status_lines is a part
// that has to occur somewhere in the status text, and dns says whether the DNS fields are there.
struct PageOneCase {
    const char* model;
    uint1 major;
    std::vector<std::string> pages;
    std::vector<std::string> status_lines;
    bool dns;
};

// The journey fixture with a PageOneCase as its parameter, so the same body runs for each case
// listed in the instantiation below.
class Yv5xxPageOne : public Yv5xxJourney, public ::testing::WithParamInterface<PageOneCase> {};

} // namespace yv5xx_journeys

using yv5xx_journeys::Page1;
using yv5xx_journeys::Panel;
using yv5xx_journeys::PageOneCase;
using yv5xx_journeys::Yv5xxPageOne;

TEST_P(Yv5xxPageOne, ShowsTheStatusAndDnsTheMajorVersionHas)
{
    const PageOneCase& c = GetParam();
    open(c.model, c.major);
    ASSERT_NE(deployment(), nullptr);
    ASSERT_TRUE(pump_until([&] { return deployment()->is_loaded() && deployment()->IsEnabled(); },
                           std::chrono::seconds(30)));
    EXPECT_EQ(pages(), c.pages);
    EXPECT_EQ(notebook->GetPageText(0), "Deployment");
    // Walks the button ids from Apply to Summary, which relies on their being consecutive.
    for (int id = Panel::id_apply; id <= Panel::id_summary; ++id)
        EXPECT_NE(deployment()->get_button(id), nullptr) << id;
    const std::string status = control_of<wxTextCtrl>(Page1::id_status)->GetValue().utf8_string();
    for (const std::string& line : c.status_lines)
        EXPECT_NE(status.find(line), std::string::npos) << status;
    // Only the beginning is compared, since the rest differs between the models.
    EXPECT_EQ(control_of<wxTextCtrl>(Page1::id_os_version)->GetValue().StartsWith("YV5"), true);
    // A system without the DNS setting shows no DNS fields: grey ones read
    // as held off by DHCP.
    for (int id = Page1::id_dns_first; id <= Page1::id_dns_last; ++id) {
        // Shown and enabled go together with the DNS setting: where it is missing the fields are
        // hidden, and where it is there they can be edited even with DHCP on.
        EXPECT_EQ(control_of<wxWindow>(id)->IsShownOnScreen(), c.dns) << id;
        EXPECT_EQ(control_of<wxWindow>(id)->IsEnabled(), c.dns) << id;
        EXPECT_EQ(control_of<wxTextCtrl>(id)->GetValue(), "0.0.0.0") << id;
    }
    // DHCP is on: the addresses come from the network.
    EXPECT_FALSE(control_of<wxWindow>(Page1::id_ip_address)->IsEnabled());
    EXPECT_TRUE(control_of<wxWindow>(Page1::id_admin_confirm)->IsEnabled());
    EXPECT_EQ(deployment()->get_message_block(), "");
    // The page count and the major version tell the cases' pictures apart: 4 and 1, 4 and 2, 5 and
    // 2. A case that repeated a pair would overwrite the other's picture.
    save_screenshot(frame, std::string("yv5xx-page-one-") + std::to_string(c.pages.size()) + "-pages-major-" +
                               std::to_string(c.major));
}

INSTANTIATE_TEST_SUITE_P(
    Models, Yv5xxPageOne,
    ::testing::Values(
        // The first catalogue's status line is shown with its name.
        PageOneCase{"YV520 Series", 1, {"YV520 Series", "RS-232", "QR I/O", "Network Services"},
                    {"Link Status: Up 100 Mbps"}, false},
        PageOneCase{"YV520 Series", 2, {"YV520 Series", "RS-232", "QR I/O", "Network Services"}, {"Ethernet up"},
                    true},
        PageOneCase{"YV580", 2, {"YV580", "Wi-Fi", "RS-232", "QR I/O", "Network Services"},
                    {"Associated", "Ethernet up"}, true}),
    [](const ::testing::TestParamInfo<PageOneCase>& info) {
        // GoogleTest takes only letters, digits and underscores in such a name. "YV520 Series" at
        // major version 1 becomes YV520_Series_major_1. The names must also differ from one
        // another.
        std::string name = std::string(info.param.model) + "_major_" + std::to_string(info.param.major);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(Yv5xxJourney, TypingIntoTheThirdDnsFieldAddsTheRepeatsBeforeItAndCancelSaysTheChangesWentAway)
{
    open_loaded("YV520 Series");
    // The starting point that makes the test worth running: the setting has no repeat at all, so
    // the third address cannot simply be replaced.
    ASSERT_EQ(manager()->get_setting(70)->size(), 0u);
    DeviceTesting::set_control(deployment(), Page1::id_dns_last, "10.1.1.3");
    const auto& dns = manager()->get_setting(70);
    // Writing the third address needs two repeats before it. Those are added as 0, which the first
    // field goes on showing as 0.0.0.0.
    ASSERT_EQ(dns->size(), 3u);
    std::ostringstream third;
    // Repeats are counted from 0, so index 2 is the third address.
    dns->format_component(third, 2, true);
    EXPECT_EQ(third.str(), "10.1.1.3");
    EXPECT_EQ(dns->get_component(0)->get_uint4(), 0u);
    EXPECT_EQ(control_of<wxTextCtrl>(Page1::id_dns_first)->GetValue(), "0.0.0.0");
    EXPECT_TRUE(deployment()->get_button(Panel::id_apply)->IsEnabled());
    EXPECT_TRUE(deployment()->get_button(Panel::id_cancel)->IsEnabled());
    save_screenshot(frame, "yv520-dns-third");
    press(Panel::id_cancel);
    // Cancel ends the session, so the outcome arrives as a report to the host and not as a change
    // on the page.
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(),
              std::vector<std::string>{"The setting changes were cancelled and the device session was ended"});
    EXPECT_NE(requests().find("control 5"), std::string::npos) << "a cancel without reboot";
}

TEST_F(Yv5xxJourney, FixedAddressesAreCheckedOnTheFirstPage)
{
    open_loaded("YV520 Series");
    DeviceTesting::set_control(deployment(), Page1::id_dhcp, "Disabled");
    // The ids from the IP address to the gateway are consecutive. All of them come on once DHCP is
    // off.
    for (int id = Page1::id_ip_address; id <= Page1::id_gateway; ++id)
        EXPECT_TRUE(control_of<wxWindow>(id)->IsEnabled()) << id;
    DeviceTesting::set_control(deployment(), Page1::id_ip_address, "192.168.1.10");
    DeviceTesting::set_control(deployment(), Page1::id_netmask, "255.255.255.0");
    DeviceTesting::set_control(deployment(), Page1::id_gateway, "192.168.2.1");
    const auto block = [&] { return std::string(deployment()->get_message_block().c_str()); };
    EXPECT_NE(block().find("The gateway address specified is not reachable"), std::string::npos) << block();
    // Each address is valid by itself; only their relation is wrong, and only that message may
    // appear.
    EXPECT_EQ(block().find("component specified"), std::string::npos) << block();
    EXPECT_FALSE(deployment()->get_button(Panel::id_apply)->IsEnabled());
    DeviceTesting::set_control(deployment(), Page1::id_ip_address, "300.1.1.1");
    EXPECT_NE(block().find("IP Address: invalid IP format"), std::string::npos) << block();
    // 300 is past 255, so the text is refused and the setting stays at the last address that could
    // be read.
    EXPECT_EQ(value_of(12), "192.168.1.10") << "the setting keeps its last address";
    save_screenshot(frame, "yv520-address-warnings");
    DeviceTesting::set_control(deployment(), Page1::id_ip_address, "192.168.2.10");
    EXPECT_EQ(block(), "");
    EXPECT_TRUE(deployment()->get_button(Panel::id_apply)->IsEnabled());
}

TEST_F(Yv5xxJourney, FactoryDefaultsDisableReloadAndLeaveCancelOn)
{
    open_loaded("YV520 Series");
    // The counterpart of the check after the reload: Cancel is off until there is something to
    // give up.
    EXPECT_FALSE(deployment()->get_button(Panel::id_cancel)->IsEnabled());
    press(Panel::id_factory_defaults);
    // The page goes off inside the button's handler, so no edit can be made to values that are
    // about to be replaced.
    EXPECT_FALSE(deployment()->IsEnabled()) << "until the defaults arrive";
    ASSERT_TRUE(pump_until([&] { return deployment()->IsEnabled(); }, std::chrono::seconds(30)));
    // Loading the defaults counts as a change of the session, although no field was edited by
    // hand.
    EXPECT_TRUE(deployment()->get_button(Panel::id_cancel)->IsEnabled());
    EXPECT_EQ(control_of<wxTextCtrl>(Page1::id_os_version)->GetValue(), "YV520.Std.01");
}

TEST_F(Yv5xxJourney, TheButtonsExplainThemselvesSummaryAndPrintShowTheCurrentSettingsAndCtrlTabWraps)
{
    open_loaded("YV520 Series", 1);
    // An edit turns Apply and Cancel on, so that they take the focus; the
    // password needs its confirmation first.
    DeviceTesting::set_control(deployment(), Page1::id_admin_password, "gate");
    // The first field alone makes the pair differ, and the page says so before the user has
    // reached the second.
    EXPECT_NE(std::string(deployment()->get_message_block().c_str()).find("different from its confirmation value"),
              std::string::npos);
    EXPECT_FALSE(deployment()->get_button(Panel::id_apply)->IsEnabled());
    DeviceTesting::set_control(deployment(), Page1::id_admin_confirm, "gate");
    // At major version 1 the administrator's password is setting 49. The confirmation is only
    // compared.
    EXPECT_EQ(value_of(49), "gate");
    ASSERT_TRUE(deployment()->get_button(Panel::id_apply)->IsEnabled()) << deployment()->get_message_block();
    const std::pair<int, const char*> helps[] = {
        {Panel::id_apply, "save your changes to the device and end this session"},
        {Panel::id_cancel, "throw away your changes and end this session"},
        {Panel::id_factory_defaults, "load the factory default setting"},
        {Panel::id_read_file, "read settings saved in a previous session"},
        {Panel::id_summary, "view a summary of the current device settings"},
    };
    for (const auto& [id, said] : helps) {
        // The real keyboard focus is moved here, and a disabled button cannot take it.
        ASSERT_TRUE(Testing::focus(deployment()->get_button(id))) << id;
        // The text is copied into the capture under its own name because before C++20 a lambda
        // could not capture a structured binding.
        EXPECT_TRUE(pump_until([&, said = said] { return help_text().find(said) != std::string::npos; },
                               std::chrono::seconds(10)))
            << id << ": " << help_text();
    }
    auto* rs232 = DeviceTesting::find_page<DevYv::Rs232SubPanel>(deployment()->get_notebook());
    ASSERT_NE(rs232, nullptr);
    deployment()->get_notebook()->SetSelection(size_t(deployment()->get_notebook()->FindPage(rs232)));
    // The neighbours list is on a page that was just selected; a control on a hidden page cannot
    // take the focus.
    ASSERT_TRUE(Testing::focus(rs232->FindWindow(DevYv::Rs232SubPanel::id_neighbours)));
    EXPECT_TRUE(pump_until([&] { return help_text().find("Neighbors Allowed Ranges") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help_text();
    save_screenshot(frame, "yv520-neighbours-help");

    wxString title;
    wxTEST_DIALOG(press(Panel::id_summary),
                  OnChannelModal<PanelSettingsEditor2::DlgConfigSummary>([&](PanelSettingsEditor2::DlgConfigSummary& box) {
                      title = box.GetTitle();
                      return int(wxID_CANCEL);
                  }));
    EXPECT_EQ(title, "YV520 Series Current Settings");

    std::vector<std::string> printed;
    // Takes the printed HTML in place of the printer, together with whether it was a preview. It
    // refers to the local vector, so it has to be cleared before the test leaves this scope.
    DeploymentKit::set_print_recorder([&](bool preview, const wxString& html) {
        printed.push_back(std::string(preview ? "preview:" : "print:") + html.utf8_string());
    });
    wxHtmlEasyPrinting printer("YV520", frame);
    // Both events carry the same printer and go through the same page, so the recorder's first
    // argument is what tells them apart.
    for (auto type : {EVT_TEV_PRINT, EVT_TEV_PRINT_PREVIEW}) {
        TevPrintEvent print(type, &printer);
        deployment()->GetEventHandler()->ProcessEvent(print);
    }
    DeploymentKit::set_print_recorder({});
    ASSERT_EQ(printed.size(), 2u);
    // rfind with position 0 looks at the start of the text only, so this asks whether it begins
    // with "print:".
    EXPECT_EQ(printed[0].rfind("print:", 0), 0u);
    EXPECT_EQ(printed[1].rfind("preview:", 0), 0u);
    EXPECT_NE(printed[0].find("Link Status"), std::string::npos) << printed[0];

    wxNotebook* pages_book = deployment()->get_notebook();
    // Starting on the last page makes the next-page command wrap to the first, and the
    // previous-page command then wraps back again.
    pages_book->SetSelection(pages_book->GetPageCount() - 1);
    wxCommandEvent next(wxEVT_MENU, DevYv::Deployment::id_next_page);
    deployment()->GetEventHandler()->ProcessEvent(next);
    EXPECT_EQ(pages_book->GetSelection(), 0);
    wxCommandEvent previous(wxEVT_MENU, DevYv::Deployment::id_previous_page);
    deployment()->GetEventHandler()->ProcessEvent(previous);
    EXPECT_EQ(pages_book->GetSelection(), int(pages_book->GetPageCount()) - 1);
}

TEST_F(Yv5xxJourney, AHelpFileLinkOpensTheFileBesideItAndAWebLinkTheBrowser)
{
    std::vector<std::string> browsed;
    // Takes the place of the system's browser, so no real one opens. Returning true tells the
    // caller that the address was opened. It is shared by the whole program and refers to a local
    // vector, so the end of the test puts it back.
    Gui::set_browser_launcher([&](const wxString& address) {
        browsed.push_back(address.utf8_string());
        return true;
    });
    open_loaded("YV520 Series");
    auto* network = DeviceTesting::find_page<DevYv::NetworkSubPanel>(deployment()->get_notebook());
    ASSERT_NE(network, nullptr);
    deployment()->get_notebook()->SetSelection(size_t(deployment()->get_notebook()->FindPage(network)));
    auto* address = dynamic_cast<Gui::MySpinCtrl*>(network->FindWindow(DevYv::NetworkSubPanel::id_pelgram_address));
    ASSERT_NE(address, nullptr);
    // The focus goes to the text part inside the spin control, the window that really receives the
    // keys.
    ASSERT_TRUE(Testing::focus(address->get_text()));
    ASSERT_TRUE(pump_until([&] { return help_text().find("own Pelgram address") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help_text();
    save_screenshot(frame, "yv520-help-file");

    // A link out of the model's folder opens nothing.
    ASSERT_TRUE(click_help_link("../yv520.dd"));
    // A check that nothing opens: the click's handling has all run.
    ASSERT_TRUE(quiet());
    EXPECT_TRUE(browsed.empty());
    // The help still shows the first file, so the refused link did not load anything in its place
    // either.
    EXPECT_NE(help_text().find("own Pelgram address"), std::string::npos);

    ASSERT_TRUE(click_help_link("https://links.example.invalid/yv520"));
    ASSERT_TRUE(pump_until([&] { return !browsed.empty(); }, std::chrono::seconds(5)));
    // The address reaches the browser as it stands in the help file, and once.
    EXPECT_EQ(browsed, std::vector<std::string>{"https://links.example.invalid/yv520"});

    ASSERT_TRUE(click_help_link("ports.html"));
    ASSERT_TRUE(pump_until([&] { return help_text().find("TCP ports of the link") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help_text();
    // The location is checked beside the text, since it is what the file's own relative links
    // start from.
    EXPECT_TRUE(deployment()->get_help_location().EndsWith("yv520/ports.html")) << deployment()->get_help_location();
    EXPECT_EQ(browsed.size(), 1u) << "the file opened in the help window";
    save_screenshot(frame, "yv520-help-link");
    // The launcher set above must not outlive the vector it writes to.
    Gui::set_browser_launcher(nullptr);
}

TEST_F(Yv5xxJourney, ASummaryOfAnotherModelIsRefusedAndTheEditStaysWhileOneOfTheOtherMajorIsRead)
{
    open_loaded("YV520 Series", 1);
    auto* network = DeviceTesting::find_page<DevYv::NetworkSubPanel>(deployment()->get_notebook());
    ASSERT_NE(network, nullptr);
    auto* address = dynamic_cast<Gui::MySpinCtrl*>(network->FindWindow(DevYv::NetworkSubPanel::id_pelgram_address));
    ASSERT_NE(address, nullptr);
    // 9 goes into the summary files and 77 is typed later. The two numbers tell a summary that was
    // read from an edit that was kept.
    DeviceTesting::set_control(network, DevYv::NetworkSubPanel::id_pelgram_address, "9");
    const std::filesystem::path folder = work.path() / "summaries";
    std::filesystem::create_directories(folder);
    Tev::Tunevo::ConfigSummary(*manager(), false).save_file((folder / "own.xml").string().c_str());
    std::ifstream in(folder / "own.xml");
    const std::string own((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The same summary as a YV580's, and as one of the second catalogue.
    auto variant = [&](const std::string& from, const std::string& to, const char* name) {
        std::string text = own;
        const auto at = text.find(from);
        // Inside a lambda a failed ASSERT leaves the lambda only, and the file would then be
        // missing from the browser's list.
        ASSERT_NE(at, std::string::npos) << text.substr(0, 400);
        text.replace(at, from.size(), to);
        work.write(std::string("summaries/") + name, text);
    };
    variant("device-type=\"44\"", "device-type=\"51\"", "other-model.xml");
    variant("major-version=\"1\"", "major-version=\"2\"", "second-major.xml");
    DeviceTesting::set_control(network, DevYv::NetworkSubPanel::id_pelgram_address, "77");
    ASSERT_EQ(value_of(16), "77");
    host.config->browser_path = StrAsc((folder.string() + "/").c_str());
    // Builds an expectation that picks the file by name, accepts and closes. It is passed as one
    // of the dialogs to expect, in the order in which they open.
    auto pick = [&](const char* name) {
        return OnChannelModal<PanelSettingsEditor2::DlgConfigBrowser>([name](PanelSettingsEditor2::DlgConfigBrowser& browser) {
            const int row = browser.get_list()->FindString(name);
            EXPECT_NE(row, wxNOT_FOUND) << name;
            browser.show_summary(row, true);
            return int(wxID_OK);
        });
    };

    std::string said;
    // Two dialogs are expected one after the other: the browser, then the message box with the
    // refusal. If the box did not come, the macro would report it.
    wxTEST_DIALOG(press(Panel::id_read_file), pick("other-model.xml"),
                  OnChannelModal<wxMessageDialog>([&](wxMessageDialog& box) {
                      said = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
                      return int(wxID_OK);
                  }));
    EXPECT_EQ(said, "Settings Application Error|Invalid model number");
    EXPECT_EQ(value_of(16), "77") << "nothing of the edit was lost";
    EXPECT_EQ(address->get_value(), 77);
    // A refused file leaves the session running: the page is enabled, the edit can be applied and
    // nothing is reported to the host.
    EXPECT_TRUE(deployment()->IsEnabled());
    EXPECT_TRUE(deployment()->get_button(Panel::id_apply)->IsEnabled());
    EXPECT_TRUE(host.reports.empty());
    save_screenshot(frame, "yv520-summary-refused");

    wxTEST_DIALOG(press(Panel::id_read_file), pick("second-major.xml"));
    // The file says major version 2 and the device is of version 1, yet the address arrives, since
    // the same model is enough and the values are carried over to the device's own catalogue.
    EXPECT_EQ(value_of(16), "9") << "converted to this device's catalogue";
    EXPECT_EQ(address->get_value(), 9);
    EXPECT_TRUE(deployment()->get_button(Panel::id_apply)->IsEnabled()) << "a summary read is an edit";
}

TEST_F(Yv5xxJourney, TheSummaryDialogHoldsThePollWhileItIsOpen)
{
    open_loaded("YV520 Series");
    // One finished poll shows that polling works at all; otherwise the silence under the dialog
    // would prove nothing.
    ASSERT_TRUE(polls_within(std::chrono::seconds(15)));
    auto* status = control_of<wxTextCtrl>(Page1::id_status);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetValue(), "Ethernet up");
    wxTEST_DIALOG(press(Panel::id_summary),
                  OnChannelModal<PanelSettingsEditor2::DlgConfigSummary>([&](PanelSettingsEditor2::DlgConfigSummary&) {
                      // A poll already on its way when the dialog opened may end; the count is
                      // taken only after that, so it can be compared exactly.
                      pump_until([&] { return !deployment()->is_poll_running(); }, std::chrono::seconds(10));
                      const uint4 polls = deployment()->get_polls_completed();
                      EXPECT_NE(device_command("set 73 " + stored_text("Ethernet down")), "");
                      // A check that nothing comes: several refresh intervals pass.
                      pump_for(std::chrono::seconds(12));
                      EXPECT_EQ(deployment()->get_polls_completed(), polls) << "no poll under the dialog";
                      return int(wxID_CANCEL);
                  }));
    // The device has changed, but the page still shows the old state as the dialog closes.
    EXPECT_EQ(status->GetValue(), "Ethernet up");
    // Polling takes up again once the dialog is gone, without any action by the user.
    EXPECT_TRUE(pump_until([&] { return status->GetValue() == "Ethernet down"; }, std::chrono::seconds(30)))
        << status->GetValue();
}

TEST_F(Yv5xxJourney, APollAnswerArrivingAfterTheFirstEditLeavesTheEdit)
{
    open_loaded("YV520 Series");
    // Waits for a finished poll first, so that the delay set next applies to a poll and not to the
    // end of the loading.
    ASSERT_TRUE(polls_within(std::chrono::seconds(15)));
    ASSERT_EQ(device_command("fault late type=15 ms=2500"), "ok fault late type=15 ms=2500");
    // The edit has to fall between the poll's question and its answer. The delay of 2.5 seconds
    // holds that gap open.
    ASSERT_TRUE(pump_until([&] { return deployment()->is_poll_running(); }, std::chrono::seconds(15)));
    // DHCP goes off first, since the address field cannot be edited while it is on.
    DeviceTesting::set_control(deployment(), Page1::id_dhcp, "Disabled");
    DeviceTesting::set_control(deployment(), Page1::id_ip_address, "10.9.8.7");
    ASSERT_EQ(value_of(12), "10.9.8.7");
    ASSERT_TRUE(pump_until([&] { return !deployment()->is_poll_running(); }, std::chrono::seconds(20)));
    // The poll's answer is handled in queued calls: all of them have run.
    ASSERT_TRUE(quiet());
    // The late answer carries the values from before the edit; writing them into the settings
    // would undo the user's input without a word.
    EXPECT_EQ(value_of(12), "10.9.8.7") << "the device's old address did not come back";
    EXPECT_EQ(value_of(10), "Disabled");
    EXPECT_EQ(control_of<wxTextCtrl>(Page1::id_ip_address)->GetValue(), "10.9.8.7");
    EXPECT_TRUE(control_of<wxWindow>(Page1::id_ip_address)->IsEnabled());
    // Polls are counted only after the late one has ended, so the comparison below can ask for
    // equality.
    const uint4 polls = deployment()->get_polls_completed();
    // A check that nothing comes: more than a refresh interval passes.
    pump_for(std::chrono::seconds(7));
    EXPECT_EQ(deployment()->get_polls_completed(), polls) << "no poll after the first edit";
    wxTEST_DIALOG(press(Panel::id_apply), OnChannelModal<Gui::HtmlMessageDialog>([](Gui::HtmlMessageDialog&) {
                      return int(wxID_YES);
                  }));
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"The setting changes were saved"});
    EXPECT_NE(requests().find("set 12 0a090807"), std::string::npos);
}

namespace yv5xx_texts_journey {

// Every label, box title, column and button text on a window and below it.
void gather_texts(wxWindow* window, std::vector<std::string>& texts)
{
    // The columns of a list are not windows of their own, so their titles have to be asked of the
    // list.
    if (auto* list = dynamic_cast<wxListCtrl*>(window)) {
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            wxListItem item;
            // GetColumn() fills in only what the mask names; without it the text would stay empty.
            item.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(column, item);
            texts.push_back(item.GetText().utf8_string());
        }
    } else if (dynamic_cast<wxStaticText*>(window) != nullptr || dynamic_cast<wxStaticBox*>(window) != nullptr ||
               dynamic_cast<wxButton*>(window) != nullptr || dynamic_cast<wxCheckBox*>(window) != nullptr) {
        texts.push_back(window->GetLabel().utf8_string());
    }
    // The window's children are visited to any depth, so texts inside nested boxes are found as
    // well.
    for (wxWindow* child : window->GetChildren())
        gather_texts(child, texts);
}

} // namespace yv5xx_texts_journey

TEST_F(Yv5xxJourney, TheSharedPagesShowThePanelsOwnTextsAndThePasswordIsConfirmed)
{
    open_loaded("YV580");
    if (HasFatalFailure())
        return;
    wxNotebook* book = deployment()->get_notebook();
    // The order of the pages is fixed here, while the loop below finds each by its title.
    EXPECT_EQ(pages(), (std::vector<std::string>{"YV580", "Wi-Fi", "RS-232", "QR I/O", "Network Services"}));
    // The texts of the panel's own section that the pages it shares with the
    // YV581 notebook show in its place.
    const struct {
        const char* page;
        std::vector<DevYv::Yv5xxText> texts;
    } shown[] = {
        {"RS-232",
         {DevYv::yv5xx_rs232_configuration, DevYv::yv5xx_baud_rate, DevYv::yv5xx_rs232_service_port,
          DevYv::yv5xx_rs232_beacon, DevYv::yv5xx_rs232_verify, DevYv::yv5xx_modbus_timeout,
          DevYv::yv5xx_serial_client_address, DevYv::yv5xx_serial_client_port, DevYv::yv5xx_neighbours,
          DevYv::yv5xx_begin, DevYv::yv5xx_end, DevYv::yv5xx_add, DevYv::yv5xx_remove}},
        {"QR I/O",
         {DevYv::yv5xx_qrio_configuration, DevYv::yv5xx_qrio_service_port, DevYv::yv5xx_sdc_address,
          DevYv::yv5xx_qrio_beacon, DevYv::yv5xx_qrio_verify, DevYv::yv5xx_modbus_timeout}},
        {"Network Services",
         {DevYv::yv5xx_pelgram, DevYv::yv5xx_pelgram_address, DevYv::yv5xx_pelgram_port,
          DevYv::yv5xx_pelgram_password, DevYv::yv5xx_pelgram_confirm, DevYv::yv5xx_show, DevYv::yv5xx_clients,
          DevYv::yv5xx_client_address, DevYv::yv5xx_client_port, DevYv::yv5xx_telnet, DevYv::yv5xx_icmp}},
        {"Wi-Fi", {DevYv::yv5xx_show}},
    };
    for (const auto& page : shown) {
        // Adds the page's title to every failure inside the loop, where the text's id alone would
        // not say which page lacked it.
        SCOPED_TRACE(page.page);
        wxWindow* found = nullptr;
        for (std::size_t index = 0; index < book->GetPageCount(); ++index)
            if (book->GetPageText(index).utf8_string() == page.page)
                found = book->GetPage(index);
        // A title that matches no page leaves the pointer null, and gather_texts() needs a window.
        ASSERT_NE(found, nullptr);
        std::vector<std::string> texts;
        yv5xx_texts_journey::gather_texts(found, texts);
        for (DevYv::Yv5xxText id : page.texts) {
            const std::string text = DevYv::yv5xx_strings().get_string(id).c_str();
            // Whole labels are compared, so a text that only occurs inside a longer one does not
            // count.
            EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << id << " \"" << text << "\"";
        }
    }

    // The Pelgram/TCP password is typed twice; while the two differ the red
    // block says so and Apply stays off, and only the first is written.
    auto* network = DeviceTesting::find_page<DevYv::NetworkSubPanel>(book);
    ASSERT_NE(network, nullptr);
    ASSERT_NE(network->get_confirm(), nullptr);
    book->SetSelection(std::size_t(book->FindPage(network)));
    ASSERT_TRUE(pump_until([&] { return network->IsShownOnScreen(); })) << "the network page was not shown";
    const std::string mismatch = "setting is different from its confirmation value";
    // Typing is done with the focus in the field, as a user would have it, and only after the page
    // is shown.
    Testing::focus(network->get_password()->get_text_part());
    network->get_password()->get_text_part()->SetValue("new-secret");
    EXPECT_TRUE(pump_until([&] {
        return std::string(deployment()->get_message_block().c_str()).find(mismatch) != std::string::npos;
    }));
    EXPECT_NE(std::string(deployment()->get_message_block().c_str()).find(mismatch), std::string::npos);
    EXPECT_FALSE(deployment()->get_button(DevYv::PanelYv5xxDeployment::id_apply)->IsEnabled());
    // The setting takes the first field at once. It is Apply being off that keeps an unconfirmed
    // password from being sent.
    EXPECT_EQ(value_of(18), "new-secret");
    save_screenshot(frame, "yv5xx-network-confirm-differs");
    DeviceTesting::set_control(network, DevYv::NetworkSubPanel::id_confirm, "new-secret");
    // The confirmation's text is handled through events, so the message may go a moment after the
    // value is set.
    EXPECT_TRUE(pump_until([&] {
        return std::string(deployment()->get_message_block().c_str()).find(mismatch) == std::string::npos;
    }));
    EXPECT_EQ(std::string(deployment()->get_message_block().c_str()).find(mismatch), std::string::npos);
    EXPECT_TRUE(deployment()->get_button(DevYv::PanelYv5xxDeployment::id_apply)->IsEnabled());
    EXPECT_EQ(value_of(18), "new-secret") << "the confirmation writes nothing";
    save_screenshot(frame, "yv5xx-network-confirmed");
}

namespace yv5xx_shipped_journey {

// The device stand-in's shipped model of a type, as README's tries use it.
std::string shipped_model(const std::string& file)
{
    // The folder is fixed when the test is built. A file that cannot be opened gives an empty
    // text.
    std::ifstream in(TEV_SOURCE_DIR "/standins/tunevo_device/models/" + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ShippedLinkModel : public Yv5xxJourney {
protected:
    void open_shipped(const std::string& model, const std::string& file)
    {
        for (auto& made : DevYv::make_link_types())
            if (made->get_model_name().to_utf8() == StrAsc(model.c_str()))
                bind_type(made);
        ASSERT_TRUE(type);
        start_device(shipped_model(file));
        // As in open(): a device that did not start must not be connected to.
        if (HasFatalFailure())
            return;
        connect();
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_NE(deployment(), nullptr);
        // Waits for the page to be loaded and enabled, so that a control found to be off is off
        // for a reason of its own.
        ASSERT_TRUE(pump_until([&] { return deployment()->is_loaded() && deployment()->IsEnabled(); },
                               std::chrono::seconds(30)));
    }
    // Selects the page with this title and returns it once it is on the screen. The result is null
    // when no page has the title, so the callers check it.
    wxWindow* show_page(const std::string& title)
    {
        wxNotebook* book = deployment()->get_notebook();
        for (std::size_t index = 0; index < book->GetPageCount(); ++index)
            if (book->GetPageText(index).utf8_string() == title) {
                book->SetSelection(index);
                wxWindow* page = book->GetPage(index);
                EXPECT_TRUE(pump_until([&] { return page->IsShownOnScreen(); })) << title << " was not shown";
                return page;
            }
        return nullptr;
    }
};

} // namespace yv5xx_shipped_journey

using yv5xx_shipped_journey::ShippedLinkModel;

// The shipped YV580 model's RS-232 port is disabled: its page says so.
TEST_F(ShippedLinkModel, TheYv580sRs232PageShowsTheConfigurationTheDeviceHolds)
{
    open_shipped("YV580", "yv580.json");
    if (HasFatalFailure())
        return;
    wxWindow* page = show_page("RS-232");
    ASSERT_NE(page, nullptr);
    auto* configuration = dynamic_cast<wxChoice*>(page->FindWindow(DevYv::Rs232SubPanel::id_configuration));
    ASSERT_NE(configuration, nullptr);
    save_screenshot(frame, "yv580-shipped-rs232");
    // The device says it in capitals; the item is the description's.
    EXPECT_EQ(configuration->GetStringSelection().utf8_string(), "Disable");
    for (int id : {DevYv::Rs232SubPanel::id_baud_rate, DevYv::Rs232SubPanel::id_service_port,
                   DevYv::Rs232SubPanel::id_beacon, DevYv::Rs232SubPanel::id_client_address}) {
        // These controls are off because of the configuration alone, as the page itself was waited
        // for above.
        EXPECT_FALSE(page->FindWindow(id)->IsEnabled()) << id << ": a disabled port has nothing more to set";
    }
}

// The shipped YV520 model is a new device: its services, ports and baud
// rate show, nothing is red, and the summary names every value.
TEST_F(ShippedLinkModel, TheYv520sNetworkServicesAndSummaryShowWhatTheDeviceHolds)
{
    open_shipped("YV520 Series", "yv520.json");
    if (HasFatalFailure())
        return;
    // Null both when the page is missing and when it is of another class; the next line covers the
    // two.
    auto* network = dynamic_cast<DevYv::NetworkSubPanel*>(show_page("Network Services"));
    ASSERT_NE(network, nullptr);
    save_screenshot(frame, "yv520-shipped-network");
    EXPECT_TRUE(network->IsEnabled());
    for (int id : {DevYv::NetworkSubPanel::id_telnet, DevYv::NetworkSubPanel::id_icmp}) {
        auto* choice = dynamic_cast<wxChoice*>(network->FindWindow(id));
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->GetStringSelection().utf8_string(), "Enabled") << id;
    }
    for (int id : {int(DevYv::NetworkSubPanel::id_service_port), int(DevYv::NetworkSubPanel::id_client_port_first)}) {
        auto* spin = dynamic_cast<Tev::Gui::MySpinCtrl*>(network->FindWindow(id));
        ASSERT_NE(spin, nullptr);
        // Validity is checked beside the number, because a value outside the field's range can be
        // held without being accepted.
        EXPECT_TRUE(spin->is_valid()) << id;
        EXPECT_EQ(spin->get_value(), 6785) << id;
    }
    EXPECT_EQ(std::string(deployment()->get_message_block().c_str()), "");

    // The summary of what the device holds has no empty row.
    Tev::Tunevo::ConfigSummary summary(*manager(), false);
    Tev::Html::Document document("summary");
    summary.format_html(document);
    std::ostringstream page;
    document.get_body()->format_children(page);
    // The heading and its value are matched as one piece, so an empty cell beside Baud Rate would
    // fail although both words occurred elsewhere.
    EXPECT_NE(page.str().find("<b>\nBaud Rate\n</b>\n</td><td>\n<pre>\nAuto\n</pre>"), std::string::npos) << page.str();
}

// A number the device holds that its field cannot take is red, named in the
// red block, and keeps Apply off until it is changed.
TEST_F(ShippedLinkModel, APortTheFieldCannotTakeIsNamedAndHoldsApply)
{
    std::string model = yv5xx_shipped_journey::shipped_model("yv520.json");
    // Setting 17 is the server port. Its value 1a81 is 6785: 26 times 256, and 129.
    const std::string port = "{\"id\": 17, \"value\": \"1a81\", \"default\": \"1a81\"}";
    // If the model file is ever laid out differently, the test stops here and does not run on a
    // port that is in range.
    ASSERT_NE(model.find(port), std::string::npos);
    model.replace(model.find(port), port.size(), "{\"id\": 17, \"value\": \"0000\", \"default\": \"0000\"}");
    // The steps of open_shipped() are repeated, since that helper reads the model from its file
    // and could not use the edited text.
    for (auto& made : DevYv::make_link_types())
        if (made->get_model_name().to_utf8() == StrAsc("YV520 Series"))
            bind_type(made);
    ASSERT_TRUE(type);
    start_device(model);
    connect();
    ASSERT_NE(deployment(), nullptr);
    ASSERT_TRUE(pump_until([&] { return deployment()->is_loaded() && deployment()->IsEnabled(); },
                           std::chrono::seconds(30)));
    auto* network = dynamic_cast<DevYv::NetworkSubPanel*>(show_page("Network Services"));
    ASSERT_NE(network, nullptr);
    auto* spin = dynamic_cast<Tev::Gui::MySpinCtrl*>(network->FindWindow(DevYv::NetworkSubPanel::id_service_port));
    // 0 is below the field's lowest port, 1, so the field marks it from the load on, before any
    // edit.
    EXPECT_FALSE(spin->is_valid());
    // An edit elsewhere would offer Apply: the port's message holds it.
    DeviceTesting::set_control(network, DevYv::NetworkSubPanel::id_client_address_first, "10.0.0.9");
    EXPECT_TRUE(pump_until([&] { return !deployment()->get_message_block().empty(); }));
    const std::string block = deployment()->get_message_block().c_str();
    // The message gives the setting's name, the value held and the range allowed, so the user can
    // find the field on whichever page it is.
    EXPECT_NE(block.find("\"Pelgram/TCP Server Port\": the device holds 0, which is not from 1 to 65535"),
              std::string::npos)
        << block;
    EXPECT_FALSE(deployment()->get_button(DevYv::PanelYv5xxDeployment::id_apply)->IsEnabled());
    save_screenshot(frame, "yv520-port-outside");
    DeviceTesting::set_control(network, DevYv::NetworkSubPanel::id_service_port, "6785");
    EXPECT_TRUE(pump_until([&] { return deployment()->get_message_block().empty(); }));
    EXPECT_EQ(std::string(deployment()->get_message_block().c_str()), "");
    // With the port back in range, the client address typed earlier is still an unsaved edit, and
    // so Apply comes on.
    EXPECT_TRUE(deployment()->get_button(DevYv::PanelYv5xxDeployment::id_apply)->IsEnabled());
}
