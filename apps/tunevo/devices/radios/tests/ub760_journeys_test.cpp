// Journeys of the UB760's deployment page on real windows, against the
// device stand-in over a pty: the warnings of the ports, protocol and mode
// above the help, the page steps across the inner notebook, Factory
// Defaults and Apply, summary files read (converted, refused, the browser
// cancelled), Cancel, printing the current values, Apply answered No, a
// hang-up after the first edit, and what a device or library the page
// cannot use gives.
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/common/print_html.h"
#include "apps/tunevo/devices/common/tests/support/standin_journey.h"
#include "apps/tunevo/devices/radios/core/ub760_rules.h"
#include "apps/tunevo/devices/radios/ub760_interface.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/page_events.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/spin_ctrl.h"

#include <wx/html/htmprint.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

using namespace Tev;
using namespace Tev::Testing;
using Radios::DevUb760;

namespace ub760_journeys {

// Answers a modal dialog of that class through the test's steps.
template <typename Dialog>
class OnModalUb : public wxExpectModalBase<Dialog, OnModalUb<Dialog>> {
public:
    // The callable is owned by the object, but the lambdas below capture their locals by
    // reference, so an instance must not outlive the test that builds it.
    explicit OnModalUb(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

const std::string summaries = DeviceTesting::fixture_library + "/ub760/";

// How many cells of the page shown have the fixture picture's size (48 x 24):
// the picture was found.
int pictures_shown(wxHtmlWindow* html)
{
    int found = 0;
    const wxHtmlContainerCell* root = html->GetInternalRepresentation();
    if (root == nullptr)
        return found;
    // Terminal cells are the leaves of the page's cell tree, so a picture is met however deep it
    // sits in paragraphs or tables, and a container that happens to have the size is not counted.
    for (wxHtmlTerminalCellsInterator cell(root->GetFirstTerminal(), root->GetLastTerminal()); cell; ++cell)
        if (cell->GetWidth() == 48 && cell->GetHeight() == 24)
            ++found;
    return found;
}

// Gives the program's own text for a string identifier, so the checks follow the string table and
// the wording is not repeated in the tests.
std::string ub(uint4 id) { return std::string(Radios::ub760_strings().get_string(id).view()); }

// Two notebooks are in play: notebook is the frame's, which holds the Deployment page among
// others, and inner() is that page's own, with four pages. Steps on one must not be mistaken for
// steps on the other.
class Ub760Journey : public DeviceTesting::StandinJourney {
protected:
    Ub760Journey() { Radios::register_ub760_section(); }
    // The recorder is set through a free function and outlives the fixture, while the print test's
    // lambda writes into that test's local vector. Without this reset, a print in a later test
    // would call into a vector that is gone.
    ~Ub760Journey() override { DeploymentKit::set_print_recorder({}); }

    // Kept apart from open_json so that a test can make the device's JSON first and change the
    // program's library before the session starts.
    void open(uint1 major, const std::map<uint2, std::string>& values = {})
    {
        Tev::Tunevo::Testing::NodeModelChoices choices;
        choices.values = values;
        open_json(model_json("UB760", major, choices));
    }
    void open_json(const std::string& json)
    {
        bind_type(SharedPtr<Device>(new DevUb760));
        start_device(json);
        if (HasFatalFailure())
            return;
        connect();
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_NE(panel(), nullptr);
        ASSERT_TRUE(panel()->is_loaded());
        // The connection's own requests are discarded here, which is what makes an exact
        // comparison possible later, such as requests() against "control 3".
        requests();
    }
    Gui::MyChoice* choice(int id) const { return control<Gui::MyChoice>(id); }
    wxNotebook* inner() const { return dynamic_cast<wxNotebook*>(panel()->FindWindow("notebook")); }
    std::string value(uint2 id) const
    {
        return std::string(DeploymentKit::setting_text(*manager()->get_setting(id)).view());
    }
    // wxWidgets counts a window as disabled while a parent is, but not while its notebook page is
    // hidden, so controls on all four inner pages can be checked without showing them. A window
    // that is not found counts as off too.
    bool enabled(int id) const
    {
        wxWindow* found = panel()->get_button(id);
        if (found == nullptr)
            found = panel()->FindWindow(id);
        return found != nullptr && found->IsEnabled();
    }
    std::string help() const { return panel()->get_help_window()->ToText().utf8_string(); }
    bool await_report() { return pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(90)); }
    // Shows the inner page of the control, then gives it the focus.
    void focus_control(int id)
    {
        wxWindow* found = panel()->FindWindow(id);
        ASSERT_NE(found, nullptr);
        // A window on a hidden page cannot take the focus, so the page that holds the control is
        // shown first. A control outside the inner notebook matches no page and leaves the
        // selection as it is.
        for (std::size_t page = 0; page < inner()->GetPageCount(); ++page)
            if (inner()->GetPage(page)->FindWindow(id) != nullptr) {
                ASSERT_TRUE(DeviceTesting::show_page(inner(), page)) << "the page of " << id << " was not shown";
            }
        auto* spin = dynamic_cast<Gui::MySpinCtrl*>(found);
        // A spin control is made of parts, and its text field is the one that takes the focus, so
        // the focus goes there and not to the outer window.
        ASSERT_TRUE(focus(spin ? static_cast<wxWindow*>(spin->get_text()) : found)) << id;
        ASSERT_TRUE(quiet());
    }
    void apply_answered(int answer)
    {
        // The macro fails the test when the question does not come, so the callers also prove that
        // Apply asks before it acts.
        wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevUb760::id_apply)),
                      OnModalUb<Gui::HtmlMessageDialog>([answer](Gui::HtmlMessageDialog&) { return answer; }));
    }

    // A copy of the fixture's UB760 description (without its folder) with
    // the edit made to its text, the journey's library in place of the
    // fixture.
    void use_library_copy(const std::function<std::string(const std::string&)>& edit)
    {
        const std::filesystem::path copy = work.path() / "library";
        std::filesystem::create_directories(copy);
        std::ifstream in(DeviceTesting::fixture_library + "/ub760.dd", std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(copy / "ub760.dd", std::ios::binary) << edit(text);
        use_library(copy.string());
    }
    // The session of that major version comes up, and the page's load box.
    std::string open_failing(uint1 major)
    {
        // Stays empty if the device does not start or no box appears, which makes the callers'
        // checks on the text fail.
        std::string said;
        bind_type(SharedPtr<Device>(new DevUb760));
        start_device(model_json("UB760", major));
        if (HasFatalFailure())
            return said;
        wxTEST_DIALOG(connect(), OnModalUb<wxMessageDialog>([&](wxMessageDialog& box) {
                          said = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
                          return int(wxID_OK);
                      }));
        EXPECT_TRUE(quiet());
        return said;
    }

    // Read File on that summary file of the library's UB760 folder; the
    // caption and text of the box that followed, if one did.
    std::string read_file(const std::string& name, bool box_expected)
    {
        host.config->browser_path = StrAsc(summaries.c_str());
        std::string said;
        auto in_browser = [&](PanelSettingsEditor2::DlgConfigBrowser& browser) {
            const int row = browser.get_list()->FindString(wxString::FromUTF8(name));
            EXPECT_NE(row, wxNOT_FOUND) << name;
            browser.show_summary(row, true);
            return int(wxID_OK);
        };
        auto in_box = [&](wxMessageDialog& box) {
            said = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
            return int(wxID_OK);
        };
        // With no box expected, one that opens anyway fails the test, so it is the hook and not
        // the empty string that proves a quiet read.
        if (box_expected) {
            wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevUb760::id_read_file)),
                          OnModalUb<PanelSettingsEditor2::DlgConfigBrowser>(in_browser),
                          OnModalUb<wxMessageDialog>(in_box));
        } else {
            wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevUb760::id_read_file)),
                          OnModalUb<PanelSettingsEditor2::DlgConfigBrowser>(in_browser));
        }
        return said;
    }
    // Every setting's plain text, by identifier.
    std::map<uint2, std::string> values() const
    {
        // Copies plain text and no setting objects, so a map taken before a step stays as it was
        // and can be compared with one taken after it.
        std::map<uint2, std::string> all;
        for (const auto& setting : manager()->get_settings())
            all[setting->get_desc().get_identifier()] =
                std::string(DeploymentKit::setting_text(*setting).view());
        return all;
    }
};

} // namespace ub760_journeys

using ub760_journeys::summaries;
using ub760_journeys::ub;
using ub760_journeys::Ub760Journey;

// The walk changes ports, framing, mode and protocol one at a time, and each change builds on the
// state left by the step before, so the steps cannot be reordered freely.
TEST_F(Ub760Journey, AtMajorTwoPorts2WarnsOfTheLinkTheFramingAndTheModeAboveTheHelp)
{
    // Pelgram, QR I/O mode value 4 (a YM4xx link, code 6 at major 2), RS-232 parity odd.
    open(2, {{13, "1"}, {3, "4"}, {5, "1"}});
    EXPECT_EQ(titles().front(), "Deployment");
    EXPECT_EQ(inner()->GetPageCount(), 4u);
    EXPECT_EQ(inner()->GetPageText(3), "RS-485");
    EXPECT_EQ(control<wxTextCtrl>(DevUb760::id_os_version)->GetValue(), "7");
    EXPECT_EQ(control<Gui::MySpinCtrl>(DevUb760::id_serial)->get_value(), 7601);
    EXPECT_EQ(choice(DevUb760::id_me_baud)->GetCount(), 0u) << "no ME baud rate at major 2";
    EXPECT_FALSE(enabled(DevUb760::id_me_baud));
    // Ports 0: the Pelgram protocol wants mode codes 1, 2, 4 or 5.
    EXPECT_NE(help().find(ub(Radios::ub760_pelgram_mode_warning)), std::string::npos) << help();
    EXPECT_NE(help().find("The UB760 serial number."), std::string::npos) << "the serial number's help after the load";
    EXPECT_FALSE(enabled(DevUb760::id_apply));
    // RS-232 is not among the ports in use at ports 0, so its odd parity brings no warning yet; it
    // does once ports 2 bring the port in.
    EXPECT_FALSE(enabled(DevUb760::id_rs232_parity));
    save_screenshot(frame, "ub760-major2-loaded");

    DeviceTesting::set_control(panel(), DevUb760::id_ports, "QR I/O and RS-232");
    EXPECT_EQ(value(2), "2");
    // One copy of the text is searched for all the warnings, so the positions found belong to the
    // same page and can be compared.
    const std::string shown = help();
    const auto link = shown.find(ub(Radios::ub760_link_rs232_warning));
    const auto framing = shown.find(ub(Radios::ub760_rs232_framing_warning));
    const auto mode = shown.find(ub(Radios::ub760_pelgram_mode_warning));
    // Presence is checked before order: find gives the largest value for a missing text, so link <
    // framing would also hold with no framing warning at all.
    ASSERT_NE(link, std::string::npos) << shown;
    ASSERT_NE(framing, std::string::npos) << shown;
    ASSERT_NE(mode, std::string::npos) << shown;
    EXPECT_LT(link, framing);
    EXPECT_LT(framing, mode);
    EXPECT_EQ(shown.find(ub(Radios::ub760_rs485_framing_warning)), std::string::npos);
    // Ports 2 leave RS-485 out, and with it go its baud rate and framing, the protocol and the UB5
    // address.
    for (int id : {DevUb760::id_rs485_baud, DevUb760::id_rs485_parity, DevUb760::id_rs485_length,
                   DevUb760::id_rs485_stop, DevUb760::id_protocol, DevUb760::id_ub5_address})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(DevUb760::id_rs232_parity));
    EXPECT_TRUE(enabled(DevUb760::id_qrio_mode));
    EXPECT_EQ(choice(DevUb760::id_protocol)->GetStringSelection(), "None") << "shown, not written";
    // Setting 13 keeps Pelgram's value 1 while the choice shows None. That is what lets the choice
    // return to Pelgram when ports 0 are chosen further on.
    EXPECT_EQ(value(13), "1");
    EXPECT_FALSE(enabled(DevUb760::id_apply)) << "warnings keep Apply off";
    EXPECT_TRUE(enabled(DevUb760::id_cancel));
    EXPECT_TRUE(pump_until([&] { return titles().size() == 1; }));
    EXPECT_EQ(titles(), std::vector<std::string>{"Deployment"}) << "the first edit drops the other pages";

    // The ports' help is a file without a body tag: the warnings lead it,
    // its picture comes from the UB760's folder.
    focus_control(DevUb760::id_ports);
    EXPECT_TRUE(pump_until([&] { return help().find("Which two of the UB760's ports") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help();
    EXPECT_LT(help().find(ub(Radios::ub760_link_rs232_warning)), help().find("Which two of the UB760's ports"));
    EXPECT_EQ(ub760_journeys::pictures_shown(panel()->get_help_window()), 1) << "ports.png from the UB760's folder";
    save_screenshot(frame, "ub760-major2-ports2-warnings");

    // The RS-232 framing set right and the mode to an SDC address: no warnings but the link's.
    DeviceTesting::set_control(panel(), DevUb760::id_rs232_parity, "None");
    DeviceTesting::set_control(panel(), DevUb760::id_qrio_mode, "SDC Address 7");
    EXPECT_EQ(help().find(ub(Radios::ub760_rs232_framing_warning)), std::string::npos) << help();
    // The link warning depends on the mode as well as on the ports: ports 2 are still chosen, and
    // leaving the link mode for an SDC address is enough to remove it.
    EXPECT_EQ(help().find(ub(Radios::ub760_link_rs232_warning)), std::string::npos) << help();
    EXPECT_TRUE(enabled(DevUb760::id_apply));

    // Ports back to 0: the protocol choice shows the stored protocol again.
    DeviceTesting::set_control(panel(), DevUb760::id_ports, "QR I/O and RS-485");
    EXPECT_EQ(choice(DevUb760::id_protocol)->GetStringSelection(), "Pelgram");
    EXPECT_TRUE(enabled(DevUb760::id_protocol));
    EXPECT_FALSE(enabled(DevUb760::id_ub5_address)) << "Pelgram takes no UB5 address";

    // The protocol's help file has "<BODY>": the warnings go behind it.
    DeviceTesting::set_control(panel(), DevUb760::id_rs485_parity, "Odd");
    focus_control(DevUb760::id_protocol);
    EXPECT_TRUE(pump_until([&] { return help().find("The multidrop protocol") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help();
    EXPECT_LT(help().find(ub(Radios::ub760_rs485_framing_warning)), help().find("The multidrop protocol")) << help();
    // A single warning is enough to turn Apply off; setting the parity back to None in the next
    // steps turns it on again.
    EXPECT_FALSE(enabled(DevUb760::id_apply));
    save_screenshot(frame, "ub760-major2-rs485-framing");
    DeviceTesting::set_control(panel(), DevUb760::id_rs485_parity, "None");
    EXPECT_TRUE(enabled(DevUb760::id_apply));
    EXPECT_EQ(help().find(ub(Radios::ub760_rs485_framing_warning)), std::string::npos) << help();

    // The UB5 protocol forces an SDC address mode to value 0; the OS
    // version's focus keeps the page.
    DeviceTesting::set_control(panel(), DevUb760::id_protocol, "UB5");
    EXPECT_EQ(value(13), "2");
    // The mode control was not touched. Choosing UB5 wrote setting 3 itself, from the SDC address
    // chosen earlier to 0, and the choice followed with ME.
    EXPECT_EQ(value(3), "0");
    EXPECT_EQ(choice(DevUb760::id_qrio_mode)->GetStringSelection(), "ME");
    EXPECT_TRUE(enabled(DevUb760::id_ub5_address));
    const std::string before = help();
    focus_control(DevUb760::id_os_version);
    EXPECT_EQ(help(), before);
    // The address can take the focus only now, because a disabled control cannot, and it was off
    // until UB5 was chosen.
    focus_control(DevUb760::id_ub5_address);
    EXPECT_TRUE(pump_until([&] { return help().find("The UB5 address") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help();
    DeviceTesting::set_control(panel(), DevUb760::id_ub5_address, "42");
    EXPECT_EQ(value(14), "42");
    focus_control(DevUb760::id_apply);
    EXPECT_TRUE(pump_until([&] { return help().find("Apply button to save") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help();
}

TEST_F(Ub760Journey, CtrlTabStepsTheInnerPagesAndHandsTheLastStepToTheFrame)
{
    open(3);
    // Counts the commands that the page lets through. Command events climb from the page to the
    // frame when they are not consumed, so this shows which steps the page kept to itself.
    int reached_frame = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++reached_frame; }, 10399, 10400);
    auto step = [&](int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        panel()->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(quiet());
        return inner()->GetSelection();
    };
    EXPECT_EQ(inner()->GetSelection(), 0);
    EXPECT_EQ(step(10400), 1);
    EXPECT_EQ(step(10400), 2);
    EXPECT_EQ(step(10400), 3);
    EXPECT_EQ(reached_frame, 0);
    save_screenshot(frame, "ub760-rs485-page");
    // The step past the end does two things at once: the selection goes from 3 to 0 and the
    // command goes on to the frame, so the count becomes 1. Going back with 10399 from page 0
    // mirrors it: 0 to 3, and the count becomes 2.
    EXPECT_EQ(step(10400), 0) << "the last page wraps to the first";
    EXPECT_EQ(reached_frame, 1) << "and the frame steps its own notebook";
    EXPECT_EQ(step(10399), 3) << "back from the first page to the last";
    EXPECT_EQ(reached_frame, 2);
    EXPECT_EQ(step(10399), 2);
    EXPECT_EQ(reached_frame, 2);

    // A smaller frame: the pages keep their height, the help what is left,
    // the buttons stay inside the page.
    ASSERT_TRUE(DeviceTesting::resize_to(frame, wxSize(720, 520)));
    const wxRect page = panel()->GetClientRect();
    for (int id : {DevUb760::id_apply, DevUb760::id_summary}) {
        const wxRect button = panel()->get_button(id)->GetRect();
        EXPECT_TRUE(page.Contains(button)) << id;
    }
    EXPECT_GT(panel()->get_help_window()->GetSize().y, 60);
    save_screenshot(frame, "ub760-small-frame");
}

// The opened values differ from the factory ones: ports 1 against 0, protocol 2 against 0, ME baud
// rate 4 against 2 and serial number 7650 against 7601. The controls checked after the revert can
// thus only be right if they were read again.
TEST_F(Ub760Journey, FactoryDefaultsReadAgainAndApplyCommitsThem)
{
    // A major-3 device whose values are none of the factory set.
    open(3, {{2, "1"}, {8, "5"}, {12, "2"}, {13, "2"}, {14, "9"}, {16, "4"}, {15, "7650"}});
    EXPECT_EQ(choice(DevUb760::id_ports)->get_selected_data(), 1);
    EXPECT_TRUE(enabled(DevUb760::id_ub5_address)) << "UB5 takes an address";
    EXPECT_FALSE(enabled(DevUb760::id_qrio_mode)) << "ports 1 leave the QR I/O port out";
    EXPECT_FALSE(enabled(DevUb760::id_me_baud));
    EXPECT_EQ(choice(DevUb760::id_me_baud)->get_selected_data(), 4);

    DeviceTesting::press_button(panel()->get_button(DevUb760::id_defaults));
    EXPECT_FALSE(panel()->IsEnabled());
    ASSERT_TRUE(pump_until([&] { return panel()->IsEnabled(); }, std::chrono::seconds(60)));
    // An exact comparison: taking the factory defaults is a single action at the device, and the
    // page writes no setting of its own for it.
    EXPECT_EQ(requests(), "control 3");
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(choice(DevUb760::id_ports)->get_selected_data(), 0);
    EXPECT_EQ(choice(DevUb760::id_protocol)->get_selected_data(), 0);
    EXPECT_EQ(choice(DevUb760::id_me_baud)->get_selected_data(), 2);
    EXPECT_EQ(control<Gui::MySpinCtrl>(DevUb760::id_serial)->get_value(), 7601);
    // Three conditions meet here: mode 0, ports 0 and a description with an ME baud rate setting.
    // With ports 1, as opened, the control was off.
    EXPECT_TRUE(enabled(DevUb760::id_me_baud)) << "mode 0 with ports 0 at major 3";
    EXPECT_TRUE(enabled(DevUb760::id_apply)) << "defaults are changes to apply";
    EXPECT_TRUE(enabled(DevUb760::id_cancel));
    save_screenshot(frame, "ub760-defaults");

    std::string question;
    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevUb760::id_apply)),
                  ub760_journeys::OnModalUb<Gui::HtmlMessageDialog>([&](Gui::HtmlMessageDialog&) {
                      question = "asked";
                      return int(wxID_YES);
                  }));
    EXPECT_EQ(question, "asked") << "the description's apply message";
    EXPECT_FALSE(panel()->IsEnabled()) << "off while the commit runs";
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were saved"});
    EXPECT_TRUE(host.reports.front().with_summary) << "the Apply snapshot";
    // The device took its defaults at the revert: the commit confirms them.
    EXPECT_EQ(requests(), "control 1");
    for (const char* shown : {"value 2 00", "value 8 01", "value 12 03", "value 13 00", "value 14 01", "value 16 02"}) {
        // Cuts the identifier out of the expected reply. "value " is six characters, and in "value
        // 12 03" the last space is at position 8, so two characters from position 6 give "12". The
        // device itself is then asked whether it holds the factory value.
        const std::string id = std::string(shown).substr(6, std::string(shown).rfind(' ') - 6);
        EXPECT_EQ(device_command("show " + id, "value " + id), shown);
    }
}

// The cancelled and refused cases come first, on an unedited page, so Apply staying off shows that
// they left no edit; the converted summary comes last, since it changes the values.
TEST_F(Ub760Journey, ReadFileConvertsAMajorTwoSummaryRefusesAnotherModelsAndACancelledBrowserChangesNothing)
{
    open(3);
    const auto before = values();

    // The browser cancelled: nothing read, the remembered folder kept.
    host.config->browser_path = StrAsc(summaries.c_str());
    host.config->browser_x = 17;
    // Marks the configuration so that a write can be noticed: 17 for browser_x and false for the
    // changed flag must both survive a cancelled browser.
    host.config->changed = false;
    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevUb760::id_read_file)),
                  ub760_journeys::OnModalUb<PanelSettingsEditor2::DlgConfigBrowser>(
                      [](PanelSettingsEditor2::DlgConfigBrowser&) { return int(wxID_CANCEL); }));
    EXPECT_EQ(host.config->browser_x, 17);
    EXPECT_FALSE(host.config->changed) << "nothing remembered";
    EXPECT_EQ(std::string(host.config->browser_path.view()), summaries);
    EXPECT_EQ(values(), before);
    EXPECT_FALSE(enabled(DevUb760::id_apply));

    // Another model's summary and a corrupt one: the reader's text, the controls as they were.
    const std::string other = read_file("other-model.xml", true);
    EXPECT_EQ(other, "Settings Application Error|Invalid model number") << other;
    // A corrupt file the browser itself refuses to pick (it says why): nothing to read.
    EXPECT_EQ(read_file("corrupt.xml", false), "");
    EXPECT_EQ(values(), before);
    EXPECT_EQ(choice(DevUb760::id_ports)->get_selected_data(), 0);
    EXPECT_FALSE(enabled(DevUb760::id_apply)) << "no change";

    // A major-2 summary: converted, its QR I/O mode 3 (the modem) is 5 at major 3.
    EXPECT_EQ(read_file("summary-major2.xml", false), "");
    EXPECT_EQ(value(3), "5");
    EXPECT_EQ(value(2), "1");
    EXPECT_EQ(value(14), "42");
    EXPECT_EQ(choice(DevUb760::id_ports)->get_selected_data(), 1);
    EXPECT_EQ(choice(DevUb760::id_protocol)->GetStringSelection(), "UB5");
    EXPECT_EQ(control<Gui::MySpinCtrl>(DevUb760::id_ub5_address)->get_value(), 42);
    EXPECT_EQ(control<wxTextCtrl>(DevUb760::id_os_version)->GetValue(), "7") << "read-only: not copied";
    EXPECT_TRUE(enabled(DevUb760::id_apply)) << "a summary read is an edit";
    EXPECT_FALSE(host.kept.empty());
    save_screenshot(frame, "ub760-major2-summary-read");
}

// Ports start as 1 and not as 0, so a control that had been reset by the refused file would show.
TEST_F(Ub760Journey, AMajorThreeSummaryIsRefusedByAMajorTwoDevice)
{
    open(2, {{2, "1"}});
    const auto before = values();
    const std::string said = read_file("summary-major3.xml", true);
    EXPECT_EQ(said, "Settings Application Error|There is no conversion defined between major version 3 and major "
                    "version 2 for this device.")
        << said;
    EXPECT_EQ(values(), before);
    EXPECT_EQ(choice(DevUb760::id_ports)->get_selected_data(), 1);
    EXPECT_FALSE(enabled(DevUb760::id_apply));
}

TEST_F(Ub760Journey, CancelSendsActionFiveAndSaysTheChangesWereCancelled)
{
    open(3);
    DeviceTesting::set_control(panel(), DevUb760::id_rs232_baud, "115200");
    // The item's text and the stored value differ: "115200" is value 5. The change is in the
    // page's settings only, which is why no set appears in the traffic below.
    EXPECT_EQ(value(8), "5");
    DeviceTesting::press_button(panel()->get_button(DevUb760::id_cancel));
    EXPECT_FALSE(panel()->IsEnabled());
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were cancelled and the session ended"});
    EXPECT_FALSE(host.reports.front().with_summary);
    const std::string asked = requests();
    EXPECT_NE(asked.find("control 5"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("control 2"), std::string::npos) << "never a cancel with reboot: " << asked;
    EXPECT_EQ(asked.find("set "), std::string::npos) << "nothing written: " << asked;
}

TEST_F(Ub760Journey, PrintShowsTheCurrentValuesBeforeAndAfterEdits)
{
    open(3, {{12, "4"}});
    std::vector<std::string> printed;
    DeploymentKit::set_print_recorder([&](bool preview, const wxString& html) {
        printed.push_back(std::string(preview ? "preview:" : "print:") + html.utf8_string());
    });
    wxHtmlEasyPrinting printer("UB760", frame);
    auto print = [&](wxEventType type) {
        TevPrintEvent event(type, &printer);
        panel()->GetEventHandler()->ProcessEvent(event);
    };
    print(EVT_TEV_PRINT);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rfind("print:", 0), 0u);
    EXPECT_NE(printed[0].find("RS-485 Baud Rate"), std::string::npos) << printed[0];
    // Value 4 of setting 12 is the item 57600, so the output must carry the item's text and not
    // the stored number.
    EXPECT_NE(printed[0].find("57600"), std::string::npos) << "the device's value: " << printed[0];

    // The Summary's dialog holds a summary; a later edit still prints.
    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevUb760::id_summary)),
                  ub760_journeys::OnModalUb<PanelSettingsEditor2::DlgConfigSummary>(
                      [](PanelSettingsEditor2::DlgConfigSummary& box) {
                          EXPECT_EQ(box.GetTitle(), "UB760 Current Settings");
                          return int(wxID_OK);
                      }));
    DeviceTesting::set_control(panel(), DevUb760::id_rs485_baud, "19200");
    print(EVT_TEV_PRINT);
    print(EVT_TEV_PRINT_PREVIEW);
    ASSERT_EQ(printed.size(), 3u);
    // Starts at 1 because the first entry was printed before the edit. A page made from the
    // summary that the dialog held would still say 57600, so the old rate must be gone as well as
    // the new one present.
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_NE(printed[i].find("19200"), std::string::npos) << "the edit: " << printed[i];
        EXPECT_EQ(printed[i].find("57600"), std::string::npos) << "not an older summary: " << printed[i];
    }
    EXPECT_EQ(printed[2].rfind("preview:", 0), 0u);
}

TEST_F(Ub760Journey, ApplyAnsweredNoSendsNothingAndTakesNoSnapshot)
{
    open(3);
    DeviceTesting::set_control(panel(), DevUb760::id_rs232_parity, "Even");
    apply_answered(wxID_NO);
    EXPECT_TRUE(panel()->IsEnabled());
    // The edit itself survives the answer: Apply stays on, so it can be pressed again.
    EXPECT_TRUE(enabled(DevUb760::id_apply));
    EXPECT_TRUE(panel()->get_summary().is_null()) << "no snapshot";
    // A check that nothing is sent: the stand-in is given time to hear it.
    pump_for(std::chrono::milliseconds(300));
    EXPECT_EQ(requests(), "") << "nothing sent";
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(Ub760Journey, AHangUpAfterTheFirstEditEndsTheSessionWithAReport)
{
    open(3);
    DeviceTesting::set_control(panel(), DevUb760::id_rs485_parity, "Even");
    // The device hangs up as the commit reaches it: a hang-up before would be
    // the lost link's, said at once.
    ASSERT_EQ(device_command("fault hangup"), "ok fault hangup");
    apply_answered(wxID_YES);
    ASSERT_TRUE(await_report());
    // Why, and the edits, which reached no device, as their summary to save.
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Settings save failed and the device session has ended\n"
                                                       "Commit failed: Communications error occurred while "
                                                       "committing settings\n"});
    // Unlike a failed revert, which reports without one, a failed commit hands over a summary, as
    // the edits would otherwise be lost with the session.
    EXPECT_TRUE(host.reports.front().with_summary);
}

TEST_F(Ub760Journey, AValueOutsideItsEnumerationShowsNoItemAndKeepsApplyOff)
{
    // The device holds RS-485 parity 2, which the program's description lacks;
    // the description's help files are not beside it.
    Tev::Tunevo::Testing::NodeModelChoices choices;
    choices.values = {{9, "2"}};
    // The device's model is made before the library is changed, while value 2 still has its item.
    // After the swap the program's description lacks that item, which gives the mismatch the test
    // needs.
    const std::string json = model_json("UB760", 3, choices);
    use_library_copy([](const std::string& text) {
        // The first group keeps what stands before the item on that line and $1 puts it back, so
        // only Even disappears. The dot does not match a line end, so the enumeration and its item
        // must be on one line.
        return std::regex_replace(text, std::regex("(<enum name=\"RS-485 Parity\">.*)<item name=\"Even\" value=\"2\"/>"),
                                  "$1");
    });
    open_json(json);
    EXPECT_EQ(choice(DevUb760::id_rs485_parity)->GetSelection(), wxNOT_FOUND);
    // An edit to another setting turns Cancel on, but the parity without an item still holds Apply
    // back until an item is chosen for it at the end.
    DeviceTesting::set_control(panel(), DevUb760::id_rs485_baud, "9600");
    EXPECT_TRUE(enabled(DevUb760::id_cancel));
    EXPECT_FALSE(enabled(DevUb760::id_apply)) << "the parity is no item";
    // A help file that cannot be read is named.
    focus_control(DevUb760::id_ports);
    EXPECT_TRUE(pump_until([&] { return help().find("ports.html") != std::string::npos; }, std::chrono::seconds(10)))
        << help();
    save_screenshot(frame, "ub760-parity-outside");
    DeviceTesting::set_control(panel(), DevUb760::id_rs485_parity, "None");
    EXPECT_TRUE(enabled(DevUb760::id_apply));
}

TEST_F(Ub760Journey, AMajorVersionWithoutTableRowsOrADeviceWithoutABoundSettingLeavesThePageOff)
{
    use_library_copy([](const std::string& text) {
        // Renames the major version in the description and leaves the settings as they are, so
        // what stops the page is that the program has no table rows for version 4.
        return std::regex_replace(text, std::regex("major-version=\"3\""), "major-version=\"4\"");
    });
    const std::string said = open_failing(4);
    EXPECT_EQ(said.rfind("Settings Load Failure|This version of tunevo is apparently out of step", 0), 0u) << said;
    // The blank line and the next word belong to the search, so the version is also checked to end
    // its paragraph.
    EXPECT_NE(said.find("a major settings version of 4.\n\nBecause"), std::string::npos) << said;
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->IsEnabled());
    EXPECT_FALSE(panel()->is_loaded());
    auto* editor = DeviceTesting::find_page<PanelSettingsEditor2::SettingsEditor>(notebook);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->get_editors().empty()) << "the editor page still edits";
    save_screenshot(frame, "ub760-major4");
}

TEST_F(Ub760Journey, ADeviceWithoutTheUb5AddressGetsTheLoadText)
{
    use_library_copy([](const std::string& text) {
        // The element must lie on exactly three lines for this to match. With another layout the
        // text would stay whole, the page would load and the expected box would be missing.
        return std::regex_replace(text, std::regex("<setting id=\"14\"[^\n]*\n[^\n]*\n[^\n]*</setting>\n"), "");
    });
    const std::string said = open_failing(2);
    EXPECT_EQ(said.rfind("Settings Load Failure|", 0), 0u) << said;
    EXPECT_NE(said.find("a major settings version of 2."), std::string::npos) << said;
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->IsEnabled());
}

TEST_F(Ub760Journey, ASerialNumberTheSettingRefusesIsAFormattingErrorAndKeepsTheValue)
{
    use_library_copy([](const std::string& text) {
        // The limit is added to the program's description so that 20000 is refused, while 7601 and
        // 7777 stay below 9999.
        return std::regex_replace(text, std::regex("<uint4 name=\"Serial Number\">"),
                                  "<uint4 name=\"Serial Number\" max=\"9999\">");
    });
    open(3);
    std::string said;
    wxTEST_DIALOG(DeviceTesting::set_control(panel(), DevUb760::id_serial, "20000"),
                  ub760_journeys::OnModalUb<wxMessageDialog>([&](wxMessageDialog& box) {
                      said = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
                      return int(wxID_OK);
                  }));
    EXPECT_EQ(said.rfind("Formatting Error|Serial Number Conversion Error: ", 0), 0u) << said;
    // Something must follow the fixed beginning, namely the reason for the refusal, whose wording
    // is left open.
    EXPECT_GT(said.size(), std::string("Formatting Error|Serial Number Conversion Error: ").size()) << said;
    EXPECT_EQ(value(15), "7601");
    // Both sides are checked: the setting keeps 7601, and the control goes back to it from the
    // refused 20000.
    EXPECT_EQ(control<Gui::MySpinCtrl>(DevUb760::id_serial)->get_value(), 7601);
    EXPECT_FALSE(enabled(DevUb760::id_apply)) << "no edit was taken";
    DeviceTesting::set_control(panel(), DevUb760::id_serial, "7777");
    EXPECT_EQ(value(15), "7777");
    EXPECT_TRUE(enabled(DevUb760::id_apply));
}

TEST_F(Ub760Journey, AFailedRevertAfterTheFirstEditIsReportedThroughTheHost)
{
    open(3);
    DeviceTesting::set_control(panel(), DevUb760::id_rs232_baud, "1200");
    EXPECT_TRUE(pump_until([&] { return titles().size() == 1; }));
    EXPECT_EQ(titles(), std::vector<std::string>{"Deployment"}) << "the editor page that would tell is gone";
    // The device hangs up as the revert reaches it: a hang-up before would be
    // the lost link's, said at once with the edits.
    ASSERT_EQ(device_command("fault hangup"), "ok fault hangup");
    DeviceTesting::press_button(panel()->get_button(DevUb760::id_defaults));
    ASSERT_TRUE(await_report());
    // Exactly one report: the failed revert and the hang-up behind it must not be told separately.
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_FALSE(host.reports.front().reason.empty());
    EXPECT_NE(host.reports.front().reason.find("cannot be opened"), std::string::npos) << host.reports.front().reason;
    // An edit was made, yet this report carries no summary, unlike the one of a failed commit.
    EXPECT_FALSE(host.reports.front().with_summary);
}
