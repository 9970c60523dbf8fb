// Journeys of the LF330's deployment page on real windows, against the
// device stand-in over a pty: the RS-232 modes and what Custom writes, the
// QR I/O mode's hold on the ME baud rate, Cancel and Apply with their end
// reports, a major version without the ME baud rate through Factory
// Defaults, and summary files read (a major-2 summary on a major-3 device
// converted; one of another model or an unreachable major refused).
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/common/tests/support/standin_journey.h"
#include "apps/tunevo/devices/radios/core/lf330_rules.h"
#include "apps/tunevo/devices/radios/lf330_interface.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/spin_ctrl.h"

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
using Radios::DevLf330;

namespace lf330_journeys {

// Answers a modal dialog of that class through the test's steps.
template <typename Dialog>
class OnModalLf : public wxExpectModalBase<Dialog, OnModalLf<Dialog>> {
public:
    explicit OnModalLf(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    // The number returned here becomes the result of ShowModal, so a step that returns wxID_YES
    // answers the question as the Yes button would.
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

const std::string summaries = DeviceTesting::fixture_library + "/lf330/";

// A test brings the page up with open, or with open_failing where the load is to fail. set_control
// and press_button then act as the user, and value, enabled and requests tell what changed in the
// settings, the controls and the traffic.
class Lf330Journey : public DeviceTesting::StandinJourney {
protected:
    Lf330Journey() { Radios::register_lf330_section(); }

    // The map holds setting identifiers and the plain text the device is to hold for them, such as
    // 9 with "199". The function returns void because the ASSERT macros can only be used in one
    // that does.
    void open(uint1 major, const std::map<uint2, std::string>& values = {})
    {
        bind_type(SharedPtr<Device>(new DevLf330));
        Tev::Tunevo::Testing::NodeModelChoices choices;
        choices.values = values;
        start_device(model_json("LF330", major, choices));
        // A fatal failure inside start_device leaves only that function, so without this check
        // connect would run with no device behind it.
        if (HasFatalFailure())
            return;
        connect();
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_NE(panel(), nullptr);
        ASSERT_TRUE(panel()->is_loaded());
        // Takes and drops the requests the connection made. requests returns what arrived since
        // its last call, so a test's next call shows only the traffic it caused itself.
        requests();
    }
    Gui::MyChoice* choice(int id) const { return control<Gui::MyChoice>(id); }
    // The identifier must belong to the session's description: 14, the ME baud rate, can be asked
    // for at major 3 but has no setting at major 2.
    std::string value(uint2 id) const
    {
        return std::string(DeploymentKit::setting_text(*manager()->get_setting(id)).view());
    }
    // Looks among the page's buttons first and then among its other windows. wxWidgets reports a
    // window as disabled while its parent is, so during a commit or a revert this gives false for
    // every control of the page, and it gives false for an identifier that is not found.
    bool enabled(int id) const
    {
        wxWindow* found = panel()->get_button(id);
        if (found == nullptr)
            found = panel()->FindWindow(id);
        return found != nullptr && found->IsEnabled();
    }
    // Not the opposite of framing_disabled: with one of the three controls in another state both
    // functions return false, so either one returning true proves that the three moved together.
    bool framing_enabled() const
    {
        return enabled(DevLf330::id_parity) && enabled(DevLf330::id_stop_bits) && enabled(DevLf330::id_data_bits);
    }
    bool framing_disabled() const
    {
        return !enabled(DevLf330::id_parity) && !enabled(DevLf330::id_stop_bits) && !enabled(DevLf330::id_data_bits);
    }
    bool await_report() { return pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(90)); }

    // A copy of the fixture's LF330 description with the edit made to its
    // text, the journey's library in place of the fixture.
    void use_library_copy(const std::function<std::string(const std::string&)>& edit)
    {
        const std::filesystem::path copy = work.path() / "library";
        std::filesystem::create_directories(copy);
        std::ifstream in(DeviceTesting::fixture_library + "/lf330.dd", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before use_library is given the folder.
        std::ofstream(copy / "lf330.dd", std::ios::binary) << edit(text);
        use_library(copy.string());
    }
    // The session of that major version comes up, and the page's load box.
    std::string open_failing(uint1 major)
    {
        std::string said;
        bind_type(SharedPtr<Device>(new DevLf330));
        start_device(model_json("LF330", major));
        if (HasFatalFailure())
            return said;
        // connect runs inside the macro because the box is modal and opens during the connection.
        // The hook answers it, and the test fails if no box comes. Title and text are joined with
        // a bar, so one comparison covers both.
        wxTEST_DIALOG(connect(), OnModalLf<wxMessageDialog>([&](wxMessageDialog& box) {
                          said = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
                          return int(wxID_OK);
                      }));
        EXPECT_TRUE(quiet());
        return said;
    }

    // Read File on that summary file of the library's LF330 folder; the
    // caption and text of the box that followed, if one did.
    std::string read_file(const std::string& name, bool box_expected)
    {
        // The browser opens on the remembered folder, so this must be set before the button is
        // pressed.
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
        // wxTEST_DIALOG takes a fixed list of expected dialogs and fails if one is missing or
        // another appears. The two cases thus need a statement each, and passing false is itself
        // the check that no message box follows.
        if (box_expected) {
            wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevLf330::id_read_file)),
                          OnModalLf<PanelSettingsEditor2::DlgConfigBrowser>(in_browser),
                          OnModalLf<wxMessageDialog>(in_box));
        } else {
            wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevLf330::id_read_file)),
                          OnModalLf<PanelSettingsEditor2::DlgConfigBrowser>(in_browser));
        }
        return said;
    }
};

} // namespace lf330_journeys

using lf330_journeys::Lf330Journey;

// Settings 8, 9 and 10 are the RS-232 mode and the two values that Custom writes. They start as 0,
// 5 and 5, unlike Custom's 2, 200 and 10, so each write can be seen, first in the page and then in
// the requests of Apply.
TEST_F(Lf330Journey, AtMajorThreeCustomWritesItsFramingTheQrioModeHoldsTheMeBaudAndApplySaves)
{
    open(3, {{8, "0"}, {9, "5"}, {10, "5"}});
    EXPECT_EQ(titles().front(), "Deployment");
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(control<Gui::MySpinCtrl>(DevLf330::id_serial)->get_value(), 3301);
    EXPECT_EQ(choice(DevLf330::id_rs232_mode)->GetSelection(), 0) << "Modem (default)";
    EXPECT_TRUE(framing_enabled());
    EXPECT_EQ(choice(DevLf330::id_qrio_mode)->get_selected_data(), 0);
    EXPECT_EQ(choice(DevLf330::id_me_baud)->GetCount(), 3u);
    EXPECT_EQ(choice(DevLf330::id_me_baud)->get_selected_data(), 1);
    EXPECT_TRUE(enabled(DevLf330::id_me_baud));
    EXPECT_EQ(choice(DevLf330::id_baud)->GetCount(), 6u) << "the rate of minor 1 is left out at minor 0";
    EXPECT_FALSE(enabled(DevLf330::id_apply));
    EXPECT_FALSE(enabled(DevLf330::id_cancel));
    save_screenshot(frame, "lf330-major3-loaded");

    // The help follows the focus: a setting's description, a button's text.
    ASSERT_TRUE(focus(choice(DevLf330::id_parity)));
    const auto help = [&] { return panel()->get_help_window()->ToText().utf8_string(); };
    EXPECT_TRUE(pump_until([&] { return help().find("The parity of the RS-232 port.") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help();

    // A QR I/O mode whose value is not 0 leaves no ME baud rate; 0 brings it back.
    DeviceTesting::set_control(panel(), DevLf330::id_qrio_mode, "SDC Address 7");
    EXPECT_EQ(value(2), "1");
    EXPECT_FALSE(enabled(DevLf330::id_me_baud));
    EXPECT_TRUE(enabled(DevLf330::id_apply));
    EXPECT_TRUE(enabled(DevLf330::id_cancel));
    EXPECT_FALSE(host.connect_enabled);
    // The other pages may go in a later event, so the count is awaited before the titles are
    // compared.
    EXPECT_TRUE(pump_until([&] { return titles().size() == 1; }));
    EXPECT_EQ(titles(), std::vector<std::string>{"Deployment"}) << "the other pages went";
    save_screenshot(frame, "lf330-qrio-not-me");
    DeviceTesting::set_control(panel(), DevLf330::id_qrio_mode, "ME");
    EXPECT_TRUE(enabled(DevLf330::id_me_baud));
    DeviceTesting::set_control(panel(), DevLf330::id_me_baud, "2");
    EXPECT_EQ(value(14), "2");

    // PC/PDA takes the framing away; Custom brings it back and sets 200 and 10.
    DeviceTesting::set_control(panel(), DevLf330::id_rs232_mode, "PC/PDA");
    EXPECT_EQ(value(8), "1");
    EXPECT_TRUE(framing_disabled());
    EXPECT_EQ(value(9), "5") << "PC/PDA leaves the Custom values";
    DeviceTesting::set_control(panel(), DevLf330::id_rs232_mode, "Custom");
    EXPECT_EQ(value(8) + "/" + value(9) + "/" + value(10), "2/200/10");
    EXPECT_TRUE(framing_enabled());
    DeviceTesting::set_control(panel(), DevLf330::id_parity, "Even");
    EXPECT_EQ(value(4), "2");
    save_screenshot(frame, "lf330-custom");

    // Summary shows the current settings under the LF330's own title.
    std::string title;
    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevLf330::id_summary)),
                  lf330_journeys::OnModalLf<PanelSettingsEditor2::DlgConfigSummary>(
                      [&](PanelSettingsEditor2::DlgConfigSummary& box) {
                          title = box.GetTitle().utf8_string();
                          return int(wxID_OK);
                      }));
    EXPECT_EQ(title, "LF330 Current Settings");

    ASSERT_EQ(requests(), "") << "nothing is sent before Apply";
    std::string question;
    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevLf330::id_apply)),
                  lf330_journeys::OnModalLf<Gui::HtmlMessageDialog>([&](Gui::HtmlMessageDialog&) {
                      question = "asked";
                      return int(wxID_YES);
                  }));
    EXPECT_EQ(question, "asked") << "the description's apply question";
    // press_button returns while the commit is still going on, so the disabled page can be seen
    // here; the end is told by the report.
    EXPECT_FALSE(panel()->IsEnabled()) << "off while the commit runs";
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were saved"});
    EXPECT_TRUE(host.reports.front().with_summary);
    const std::string asked = requests();
    // The values are sent in hexadecimal at the width of their type: 200 is 0xc8 and goes as the
    // two bytes 00c8, 10 goes as 000a, and the one-byte mode 2 goes as 02. The order among the
    // sets is left open.
    for (const char* part : {"set 8 02", "set 9 00c8", "set 10 000a", "set 4 02", "set 14 02"})
        EXPECT_NE(asked.find(part), std::string::npos) << part << " in " << asked;
    ASSERT_GE(asked.size(), 9u) << asked;
    // "control 1" has nine characters, so this compares the end of the traffic: the commit must
    // come after the sets. The size check before it keeps the unsigned subtraction from wrapping.
    EXPECT_EQ(asked.substr(asked.size() - 9), "control 1") << asked;
}

// A stored mode of 2 counts as Custom only together with 200 and 10. Here setting 9 holds 199, so
// no item of the choice fits, though the framing controls stay usable.
TEST_F(Lf330Journey, AModeTwoWithoutTheCustomFramingShowsNoItemAndCancelSaysTheChangesWent)
{
    open(3, {{8, "2"}, {9, "199"}, {10, "10"}});
    EXPECT_EQ(choice(DevLf330::id_rs232_mode)->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(framing_enabled());
    save_screenshot(frame, "lf330-mode2-not-custom");

    DeviceTesting::set_control(panel(), DevLf330::id_rs232_mode, "Custom");
    EXPECT_EQ(value(9), "200");
    DeviceTesting::press_button(panel()->get_button(DevLf330::id_cancel));
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were cancelled and the session ended"});
    EXPECT_FALSE(host.reports.front().with_summary);
    EXPECT_NE(requests().find("control 5"), std::string::npos) << "a cancel without reboot";
}

// At major 2 there is no ME baud rate setting, so the control must stay empty and off in each
// state: as loaded, with mode 0 chosen, and after the page has read the factory values.
TEST_F(Lf330Journey, AtMajorTwoTheMeBaudRateStaysOffThroughFactoryDefaults)
{
    open(2, {{2, "5"}, {8, "1"}});
    EXPECT_FALSE(enabled(DevLf330::id_me_baud));
    EXPECT_EQ(choice(DevLf330::id_me_baud)->GetCount(), 0u) << "never filled at major 2";
    EXPECT_EQ(choice(DevLf330::id_qrio_mode)->get_selected_data(), 5);
    EXPECT_EQ(choice(DevLf330::id_rs232_mode)->GetSelection(), 1);
    EXPECT_TRUE(framing_disabled());
    save_screenshot(frame, "lf330-major2-loaded");

    DeviceTesting::set_control(panel(), DevLf330::id_qrio_mode, "ME");
    // At major 3 the same step turns the ME baud rate on. The rule needs both mode 0 and the
    // setting, and here only the first holds.
    EXPECT_FALSE(enabled(DevLf330::id_me_baud)) << "mode 0, but no setting";

    DeviceTesting::press_button(panel()->get_button(DevLf330::id_defaults));
    EXPECT_FALSE(panel()->IsEnabled());
    // The page comes back once the defaults have been read again. The mode then shows 0 instead of
    // the 1 it was opened with, so the controls were filled anew.
    ASSERT_TRUE(pump_until([&] { return panel()->IsEnabled(); }, std::chrono::seconds(60)));
    EXPECT_NE(requests().find("control 3"), std::string::npos);
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(choice(DevLf330::id_rs232_mode)->GetSelection(), 0) << "the default mode";
    EXPECT_TRUE(framing_enabled());
    EXPECT_FALSE(enabled(DevLf330::id_me_baud));
    EXPECT_EQ(choice(DevLf330::id_me_baud)->GetCount(), 0u);
    EXPECT_TRUE(enabled(DevLf330::id_apply)) << "defaults are changes to apply";
    EXPECT_TRUE(enabled(DevLf330::id_cancel));
    save_screenshot(frame, "lf330-major2-defaults");

    // A summary of major 3 cannot go back to 2: the converter's text, the controls as they were.
    const std::string said = read_file("summary-major3.xml", true);
    EXPECT_EQ(said, "Settings Application Error|There is no conversion defined between major version 3 and major version 2 for "
                    "this device.") << said;
    // The refused summary holds Custom, which is mode 2, so a copy that had stopped halfway would
    // show here instead of the 0 left by the defaults.
    EXPECT_EQ(choice(DevLf330::id_rs232_mode)->GetSelection(), 0);
    EXPECT_EQ(value(8), "0");
}

TEST_F(Lf330Journey, ReadFileConvertsAMajorTwoSummaryAndRefusesAnotherModels)
{
    open(3);
    // Another model's summary: refused, nothing changed.
    host.config->browser_path = StrAsc((DeviceTesting::fixture_library + "/galecrest/").c_str());
    std::string said;
    // Written out instead of calling read_file, which would point the browser back at the LF330's
    // own folder.
    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevLf330::id_read_file)),
                  lf330_journeys::OnModalLf<PanelSettingsEditor2::DlgConfigBrowser>(
                      [&](PanelSettingsEditor2::DlgConfigBrowser& browser) {
                          browser.show_summary(browser.get_list()->FindString("summary.xml"), true);
                          return int(wxID_OK);
                      }),
                  lf330_journeys::OnModalLf<wxMessageDialog>([&](wxMessageDialog& box) {
                      said = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
                      return int(wxID_OK);
                  }));
    EXPECT_EQ(said, "Settings Application Error|Invalid model number");
    EXPECT_FALSE(enabled(DevLf330::id_apply)) << "no change";
    EXPECT_EQ(choice(DevLf330::id_qrio_mode)->get_selected_data(), 0);

    // A major-2 summary: its QR I/O mode 4 is 6 at major 3.
    EXPECT_EQ(read_file("summary-major2.xml", false), "");
    EXPECT_EQ(value(2), "6");
    EXPECT_EQ(choice(DevLf330::id_qrio_mode)->GetStringSelection().utf8_string(), "SDC Address 11");
    EXPECT_FALSE(enabled(DevLf330::id_me_baud)) << "the mode read is not 0";
    EXPECT_EQ(choice(DevLf330::id_rs232_mode)->GetSelection(), 1);
    EXPECT_TRUE(framing_disabled());
    EXPECT_EQ(choice(DevLf330::id_baud)->get_selected_data(), 5);
    EXPECT_TRUE(enabled(DevLf330::id_apply)) << "a summary read is an edit";
    EXPECT_FALSE(host.kept.empty());
    save_screenshot(frame, "lf330-major2-summary-read");

    // The major-3 summary: Custom again.
    EXPECT_EQ(read_file("summary-major3.xml", false), "");
    // A second read in the same session, with no Apply between, replaces what the first one set:
    // the mode goes from 1 to 2.
    EXPECT_EQ(choice(DevLf330::id_rs232_mode)->GetSelection(), 2);
    EXPECT_EQ(choice(DevLf330::id_me_baud)->get_selected_data(), 2);
}

TEST_F(Lf330Journey, ADeviceWithoutABoundSettingGetsTheLoadTextAndADisabledPage)
{
    use_library_copy([](const std::string& text) {
        // The pattern stops at line ends and so removes just the one line that holds setting 11.
        // If it matched nothing, the text would be unchanged, the page would load, and the
        // expected box would be reported as missing.
        return std::regex_replace(text, std::regex("<setting id=\"11\"[^\n]*</setting>\n"), "");
    });
    const std::string said = open_failing(3);
    // rfind with position 0 looks at the start of the text only, so a result of 0 means that the
    // text begins with these words.
    EXPECT_EQ(said.rfind("Settings Load Failure|This version of tunevo is apparently out of step", 0), 0u) << said;
    EXPECT_NE(said.find("a major settings version of 3."), std::string::npos) << said;
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->IsEnabled());
    EXPECT_FALSE(panel()->is_loaded());
    auto* editor = DeviceTesting::find_page<PanelSettingsEditor2::SettingsEditor>(notebook);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->get_editors().empty()) << "the editor page still edits";
    save_screenshot(frame, "lf330-without-setting-11");
}

TEST_F(Lf330Journey, ASettingOfAnotherKindGetsTheLoadTextNotACrash)
{
    // Parity as a plain number where the page wants an enumeration.
    use_library_copy([](const std::string& text) {
        // The opening line of the enumeration and the line that closes it are replaced by one
        // element of the same name, so only the kind changes.
        return std::regex_replace(
            text, std::regex("<enum name=\"Parity\">[^\n]*\n[^\n]*</enum>"), "<uint1 name=\"Parity\" max=\"2\"/>");
    });
    const std::string said = open_failing(2);
    EXPECT_EQ(said.rfind("Settings Load Failure|", 0), 0u) << said;
    EXPECT_NE(said.find("a major settings version of 2."), std::string::npos) << said;
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->IsEnabled());
}
