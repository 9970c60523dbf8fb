// Journeys of the JX250's deployment page (and the UW450's session without
// one) on real windows, against the device stand-in over a pty: a version
// the page does not know, the combined settings of power mode and retry
// level, the interface's rules, factory defaults, and the help window's
// pictures and links under a library path with a space.
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/common/tests/support/standin_journey.h"
#include "apps/tunevo/devices/radios/core/jx250_rules.h"
#include "apps/tunevo/devices/radios/jx250_radio.h"
#include "apps/tunevo/devices/radios/uw450.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "apps/tunevo/devices/common/print_html.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/browser.h"
#include "gui/page_events.h"
#include "gui/controls.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/spin_ctrl.h"
#include "testsupport/gui/desktop_print_dialog.h"

#include <wx/html/htmlcell.h>
#include <wx/html/htmprint.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>

using namespace Tev;
using namespace Tev::Testing;
using Radios::DevJx250;

namespace jx250_journeys {

// Each test calls open with its own major version and stored values, or takes the same steps
// itself when the device is not a JX250.
class Jx250Journey : public DeviceTesting::StandinJourney {
protected:
    Jx250Journey() { Radios::register_radio_sections(); }
    // The launcher is global and a test's launcher writes to a local vector, so it is taken out
    // before the next test runs.
    ~Jx250Journey() override { Gui::set_browser_launcher({}); }

    // Values are keyed by setting id and given as text; a setting with two components has a line
    // break between them, as in 1 and 5 for the net and radio address.
    void open(uint1 major, const std::map<uint2, std::string>& values)
    {
        bind_type(SharedPtr<Device>(new DevJx250));
        Tev::Tunevo::Testing::NodeModelChoices choices;
        choices.values = values;
        start_device(model_json("JX250", major, choices));
        // A fatal assertion inside a helper returns only from that helper, so the failure has to
        // be asked for here before connecting.
        if (HasFatalFailure())
            return;
        connect();
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_NE(panel(), nullptr);
        requests();
    }
    Gui::MyChoice* choice(int id) const { return control<Gui::MyChoice>(id); }
    Gui::MySpinCtrl* spin(int id) const { return control<Gui::MySpinCtrl>(id); }
    // Reads the manager's setting and not the control, so a check on it proves that an edit was
    // written.
    std::string value(uint2 id) const
    {
        return std::string(DeploymentKit::setting_text(*manager()->get_setting(id)).view());
    }
    bool apply_enabled() const { return panel()->get_button(DevJx250::id_apply)->IsEnabled(); }
    std::string help_text() const { return panel()->get_help_window()->ToText().utf8_string(); }
};

// The picture cells of the page shown, by their size.
std::vector<wxSize> picture_sizes(wxHtmlWindow* html)
{
    std::vector<wxSize> sizes;
    const wxHtmlContainerCell* root = html->GetInternalRepresentation();
    if (root == nullptr)
        return sizes;
    for (wxHtmlTerminalCellsInterator cell(root->GetFirstTerminal(), root->GetLastTerminal()); cell; ++cell)
        if (cell->GetWidth() == 48 && cell->GetHeight() == 24)
            sizes.emplace_back(cell->GetWidth(), cell->GetHeight());
    return sizes;
}

// Answers a message box OK and keeps its text and caption.
// Keeps the title of the summary window and closes it.
class Jx250Summary : public wxExpectModalBase<PanelSettingsEditor2::DlgConfigSummary, Jx250Summary> {
public:
    // OnInvoked is const, so the title leaves through a pointer; the string must outlive the
    // expectation.
    explicit Jx250Summary(std::string* title) : title(title) {}

protected:
    int OnInvoked(PanelSettingsEditor2::DlgConfigSummary* dialog) const override
    {
        *title = dialog->GetTitle().utf8_string();
        // Answers in place of the user, so the window never waits for input.
        return wxID_OK;
    }

private:
    std::string* title;
};

// Joins message and caption with a bar, so one string can be searched for both; a search text that
// starts with the bar pins the start of the caption.
class KeepMessage : public wxExpectModalBase<wxMessageDialog, KeepMessage> {
public:
    explicit KeepMessage(std::string* said) : said(said) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *said = (dialog->GetMessage() + "|" + dialog->GetTitle()).utf8_string();
        return wxID_OK;
    }

private:
    std::string* said;
};

} // namespace jx250_journeys

using jx250_journeys::Jx250Journey;

TEST_F(Jx250Journey, AtAnUnknownMajorThePageIsOffAndTheEditorStillEdits)
{
    std::string said;
    // The whole of open is wrapped because the message box comes up while the session is being
    // opened, before the test has a panel to work with.
    wxTEST_DIALOG(open(8, {}), jx250_journeys::KeepMessage(&said));
    ASSERT_TRUE(pump_until([&] { return !said.empty(); }) && quiet()) << "no load failure was shown";
    EXPECT_NE(said.find("a major settings version of 8.\n\nBecause"), std::string::npos) << said;
    EXPECT_NE(said.find("|Settings Load Failure"), std::string::npos) << said;
    EXPECT_FALSE(panel()->IsEnabled());
    // The page that could not load keeps its place in front and is only disabled; the generic
    // pages stand behind it.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Deployment", "Setwell", "Terminal"}));
    auto* editor = DeviceTesting::find_page<PanelSettingsEditor2::SettingsEditor>(notebook);
    ASSERT_NE(editor, nullptr);
    // Editors in the settings page show that the device's settings are still offered there
    // although the deployment page is off.
    EXPECT_FALSE(editor->get_editors().empty());
    save_screenshot(frame, "jx250-major8");
}

// One session runs through all the steps, so each block starts from the settings the one before it
// left. Moving a block changes what the later ones expect.
TEST_F(Jx250Journey, PowerRetryAndInterfaceWriteTheirSettingsAndDefaultsReadAgain)
{
    // Power settings that match no row; the QRDC interface.
    open(7, {{0, "4"}, {8, "1"}, {9, "2"}, {18, "3"}, {19, "4"}, {13, "3"}, {14, "2"}, {24, "1000"},
             {17, "1\n5"}, {1, "8"}});
    ASSERT_TRUE(panel()->is_loaded());
    EXPECT_TRUE(panel()->IsEnabled());
    EXPECT_EQ(titles(), (std::vector<std::string>{"Deployment", "Setwell", "Terminal"})) << "the radio keeps its terminal";
    // Settings 8, 9, 18 and 19 were opened as 1, 2, 3 and 4, a combination the power table does
    // not have.
    EXPECT_EQ(choice(DevJx250::id_power)->GetSelection(), wxNOT_FOUND) << "no row matches";
    // The retry level is read from settings 13, 14 and 24 together; 3, 2 and 1000 make row 1.
    EXPECT_EQ(choice(DevJx250::id_retry)->GetSelection(), 1);
    EXPECT_EQ(choice(DevJx250::id_interface)->get_selected_data(), 4);
    EXPECT_TRUE(spin(DevJx250::id_qrdc)->IsEnabled()) << "interface 4 takes a QRDC address";
    EXPECT_FALSE(choice(DevJx250::id_baud)->IsEnabled());
    EXPECT_EQ(spin(DevJx250::id_qrdc)->get_value(), 8);
    EXPECT_EQ(spin(DevJx250::id_serial)->get_value(), 2501);
    auto* combined = control<wxStaticText>(DevJx250::id_combined);
    // The net address sits above the ten bits of the radio address: net 1 and radio 5 give 1 *
    // 1024 + 5 = 1029, which is 0x0405.
    EXPECT_EQ(combined->GetLabel().utf8_string(), "Net + Radio Address: 0x0405");
    EXPECT_FALSE(apply_enabled());
    EXPECT_FALSE(panel()->get_button(DevJx250::id_cancel)->IsEnabled());
    save_screenshot(frame, "jx250-loaded");

    // Summary is titled by the radio's own name (it once was the KV5xx's).
    std::string title;
    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevJx250::id_summary)),
                  jx250_journeys::Jx250Summary(&title));
    EXPECT_EQ(title, "JX250 Current Settings");

    // Print and preview go through the kit's one seam, each from a fresh summary.
    std::vector<std::string> printed;
    // While set, the recorder receives the pages. It refers to a local vector and has to be
    // removed below, before the real print.
    DeploymentKit::set_print_recorder([&](bool preview, const wxString& html) {
        printed.push_back(std::string(preview ? "preview:" : "print:") + html.utf8_string());
    });
    wxHtmlEasyPrinting printer("JX250", frame);
    // An event without a printer only asks whether the page can print. It must be handled yet
    // print nothing, which the count of two below confirms.
    TevPrintEvent asked(EVT_TEV_PRINT, nullptr);
    EXPECT_TRUE(panel()->GetEventHandler()->ProcessEvent(asked)) << "the page prints";
    TevPrintEvent print(EVT_TEV_PRINT, &printer);
    panel()->GetEventHandler()->ProcessEvent(print);
    TevPrintEvent preview(EVT_TEV_PRINT_PREVIEW, &printer);
    panel()->GetEventHandler()->ProcessEvent(preview);
    DeploymentKit::set_print_recorder({});
    ASSERT_EQ(printed.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(printed[0].rfind("print:", 0), 0u);
    EXPECT_EQ(printed[1].rfind("preview:", 0), 0u);
    EXPECT_NE(printed[0].find("Configuration of"), std::string::npos) << printed[0];
    EXPECT_NE(printed[0].find("Serial Number"), std::string::npos);
    // And once for real, through the desktop's print dialog to a PDF file.
    auto pdf = print_to_file(*printer.GetPrintData(), work.path(), frame, [&] {
        TevPrintEvent real(EVT_TEV_PRINT, &printer);
        panel()->GetEventHandler()->ProcessEvent(real);
    });
    EXPECT_TRUE(pdf.dialog_seen);
    // A PDF file starts with these five characters, so an empty or differently formatted file
    // fails here.
    EXPECT_EQ(pdf.content.substr(0, 5), "%PDF-");

    // An edit without a power mode: Cancel yes, Apply not until one is picked.
    DeviceTesting::set_control(panel(), DevJx250::id_net, "63");
    DeviceTesting::set_control(panel(), DevJx250::id_radio, "1023");
    // Both parts at their largest: 63 * 1024 + 1023 = 65535, all sixteen bits set.
    EXPECT_EQ(combined->GetLabel().utf8_string(), "Net + Radio Address: 0xffff");
    EXPECT_EQ(value(17), "63\n 1023");
    EXPECT_TRUE(panel()->get_button(DevJx250::id_cancel)->IsEnabled());
    EXPECT_FALSE(apply_enabled());
    DeviceTesting::set_control(panel(), DevJx250::id_power, "<  2ma  1   second");
    // One picked row writes four settings, and completing the power mode is also what lets Apply
    // come on.
    EXPECT_EQ(value(8) + "/" + value(9) + "/" + value(18) + "/" + value(19), "4/12/20/18");
    EXPECT_TRUE(apply_enabled());
    DeviceTesting::set_control(panel(), DevJx250::id_retry, "High");
    // Settings 13 and 14 move from 3 and 2 to 10 and 5, while 24 has the same 1000 in both rows.
    EXPECT_EQ(value(13) + "/" + value(14) + "/" + value(24), "10/5/1000");

    // The interface decides the command character, the QRDC address and the baud rate.
    DeviceTesting::set_control(panel(), DevJx250::id_interface, "5");
    // The test sets only the interface; setting 11 changes as a consequence of it.
    EXPECT_EQ(value(11), "61");
    EXPECT_FALSE(spin(DevJx250::id_qrdc)->IsEnabled());
    EXPECT_FALSE(choice(DevJx250::id_baud)->IsEnabled());
    DeviceTesting::set_control(panel(), DevJx250::id_interface, "1");
    EXPECT_EQ(value(11), "43");
    EXPECT_TRUE(choice(DevJx250::id_baud)->IsEnabled());
    // Waits for the two generic pages to leave the notebook, as the titles may not have changed
    // yet when the control step returns.
    EXPECT_TRUE(pump_until([&] { return titles().size() == 1; }));
    EXPECT_EQ(titles(), std::vector<std::string>{"Deployment"});
    save_screenshot(frame, "jx250-edited");

    // Factory defaults: the device's defaults read again, every control refilled.
    DeviceTesting::press_button(panel()->get_button(DevJx250::id_defaults));
    // The page is disabled while the defaults are fetched, so its coming back on marks the end.
    // Checking the controls sooner could find the old values.
    ASSERT_TRUE(pump_until([&] { return panel()->IsEnabled(); }, std::chrono::seconds(60)));
    EXPECT_NE(requests().find("control 3"), std::string::npos);
    EXPECT_EQ(choice(DevJx250::id_power)->GetSelection(), 0) << "the defaults are row 0";
    EXPECT_EQ(choice(DevJx250::id_interface)->get_selected_data(), 0);
    EXPECT_EQ(combined->GetLabel().utf8_string(), "Net + Radio Address: 0x0000");
    EXPECT_TRUE(apply_enabled()) << "defaults are changes to apply";
    save_screenshot(frame, "jx250-defaults");
}

TEST_F(Jx250Journey, HelpPicturesLoadFromALibraryPathWithASpaceAndWebLinksGoToTheBrowser)
{
    // A space and a percent sign both have a special form in a URL, so a path put into the help
    // page without proper escaping would not find its picture.
    const std::filesystem::path library = work.path() / "lib with space 100%";
    std::filesystem::create_directories(library);
    std::filesystem::copy_file(DeviceTesting::fixture_library + "/jx250.dd", library / "jx250.dd");
    std::filesystem::copy(DeviceTesting::fixture_library + "/jx250", library / "jx250");
    // Has to precede open, so that the session reads its description from the copied library.
    use_library(library.string());
    std::vector<std::string> opened;
    Gui::set_browser_launcher([&](const wxString& address) {
        opened.push_back(address.utf8_string());
        return true;
    });
    // A stored QRDC address below the control's limits.
    open(7, {{1, "0"}});
    EXPECT_EQ(spin(DevJx250::id_qrdc)->get_text()->GetValue(), "0") << "the stored number, flagged";
    // The value is marked invalid but not corrected: the control shows 0 and the setting still
    // holds 0, so merely opening the page changes nothing.
    EXPECT_FALSE(spin(DevJx250::id_qrdc)->is_valid());
    EXPECT_EQ(value(1), "0");
    auto* help = panel()->get_help_window();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(focus(choice(DevJx250::id_interface)));
    // Taking the focus is what brings up the description; the text is waited for first, and the
    // picture separately below.
    ASSERT_TRUE(pump_until([&] { return help_text().find("The interface the radio talks") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help_text();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_TRUE(pump_until([&] { return jx250_journeys::picture_sizes(help).size() == 1; }) && quiet());
    // Counted again after things have gone quiet, because the wait above ends at the first moment
    // one picture is there.
    EXPECT_EQ(jx250_journeys::picture_sizes(help).size(), 1u) << "the picture beside the page loaded";
    save_screenshot(frame, "jx250-help-picture");

    const wxHtmlContainerCell* root = help->GetInternalRepresentation();
    bool clicked = false;
    for (wxHtmlTerminalCellsInterator cell(root->GetFirstTerminal(), root->GetLastTerminal()); cell; ++cell) {
        if (cell->GetLink() == nullptr)
            continue;
        UserInput input;
        // The cell's position is relative to the whole page, so the centre is converted for the
        // scroll offset before the click; otherwise a scrolled page would be clicked in the wrong
        // place.
        const wxPoint at = cell->GetAbsPos() + wxPoint(cell->GetWidth() / 2, cell->GetHeight() / 2);
        ASSERT_TRUE(input.click(help, help->CalcScrolledPosition(at)));
        clicked = true;
        break;
    }
    // Separates a page without any link from a click that did not reach the launcher.
    ASSERT_TRUE(clicked);
    ASSERT_TRUE(pump_until([&] { return !opened.empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(opened, std::vector<std::string>{"http://radios.example.invalid/jx250"});
}

TEST_F(Jx250Journey, TheUw450SessionHasNoDeploymentPage)
{
    // Takes the steps by hand, since open binds a JX250 and insists on a panel, the very thing
    // this radio must not have.
    bind_type(SharedPtr<Device>(new Radios::DevUw450));
    EXPECT_FALSE(type->get_terminal());
    start_device(model_json("UW450", 1));
    connect();
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(titles(), std::vector<std::string>{}) << "its description offers no editor";
}
