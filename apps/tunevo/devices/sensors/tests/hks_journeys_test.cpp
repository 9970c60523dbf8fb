// Journeys of the HKS sensors' deployment page on real windows, against the
// device stand-in over a pty: the page in front and alone without a
// terminal, the keys and checks of name and address, the HKS970's
// measurement rows and field list, Apply with the description's question
// and the end report, and the ends a failing link brings.
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/common/tests/support/standin_journey.h"
#include "apps/tunevo/devices/sensors/core/hks_rules.h"
#include "apps/tunevo/devices/sensors/hks_sensor.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "gui/controls.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "tunevo/summary/config_summary.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "gui/spin_ctrl.h"

#include <wx/html/htmlwin.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <fstream>
#include <functional>
#include <iterator>

using namespace Tev;
using namespace Tev::Testing;
using Sensors::DevHks;

namespace hks_journeys {

// Stands in for the user's answer to the question Apply asks. Inside wxTEST_DIALOG the dialog is
// matched by its class and its ShowModal returns this value at once, so no test waits for a click.
class AnswerApplyYes : public wxExpectModalBase<Gui::HtmlMessageDialog, AnswerApplyYes> {
protected:
    int OnInvoked(Gui::HtmlMessageDialog*) const override { return wxID_YES; }
};

// Answers a modal dialog of that class through the test's steps.
template <typename Dialog>
class OnModal : public wxExpectModalBase<Dialog, OnModal<Dialog>> {
public:
    // The steps usually capture locals by reference, which is how a test keeps what a dialog
    // showed after the dialog has gone.
    explicit OnModal(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    // The returned number becomes the result of the dialog's ShowModal, so the page goes on as if
    // that button had been pressed.
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

// Fixture for the journeys below. A test calls open, or start when the page is not going to load,
// then works the controls by window id and reads the outcome from three places: the page's own
// windows, what the host was told (kept, reports), and the device's log of requests.
class HksJourney : public DeviceTesting::StandinJourney {
protected:
    // GoogleTest makes a new fixture object for each test, so the sections are registered before
    // open or start makes a page.
    HksJourney() { Sensors::register_hks_sections(); }

    // Brings up a session and waits until the page has loaded. The values are keyed by setting
    // number; in these tests 5 is the name, 6 the address, 8 the measurement, 9 the voltage and 10
    // the delay.
    void open(const std::string& model, const std::map<uint2, std::string>& values)
    {
        // A failed ASSERT in start returns from start only, so the failure has to be looked for
        // here before panel() is used.
        start(model, 0, values);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(pump_until([&] { return panel()->is_loaded(); }));
        // What the session's start asked is not the panel's.
        requests();
    }
    // The session up with the page made, before it has loaded.
    void start(const std::string& model, uint1 major, const std::map<uint2, std::string>& values)
    {
        // Picks the device type by its model name. A name that matches none of them binds nothing
        // and is caught by the assertion after the loop.
        for (auto& made : Sensors::make_hks_types())
            if (made->get_model_name().to_utf8() == StrAsc(model.c_str()))
                bind_type(made);
        ASSERT_TRUE(type);
        Tev::Tunevo::Testing::NodeModelChoices choices;
        choices.values = values;
        start_device(model_json(model, major, choices));
        if (HasFatalFailure())
            return;
        connect();
        // The streamed text is evaluated only when the assertion fails, so front() is never called
        // on an empty list.
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_NE(panel(), nullptr);
    }
    std::string text(int id) { return control<wxTextCtrl>(id)->GetValue().utf8_string(); }
    // The help window's HTML flattened to plain text, so tests can look for wording without its
    // markup.
    std::string help_text() { return panel()->get_help_window()->ToText().utf8_string(); }
    std::string fields_text() { return control<wxHtmlWindow>(DevHks::id_fields)->ToText().utf8_string(); }
    bool apply_enabled() { return panel()->get_button(DevHks::id_apply)->IsEnabled(); }
    // Looks up the page's own wording by string id, so an expectation follows the string table
    // instead of holding a copy of the text.
    std::string hks(uint4 id) { return Sensors::hks_strings().get_string(id).c_str(); }
    // The press does not return until the question is answered, so both have to sit in the same
    // wxTEST_DIALOG.
    void apply_yes() { wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevHks::id_apply)), AnswerApplyYes()); }
    // The long limit leaves room for a commit that goes through its tries against a device that
    // does not answer. False means that no report came in time.
    bool await_report() { return pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(90)); }

    // Read File as the user does it: a click on the file's row in the
    // browser, then OK when the browser lets it be pressed (Cancel when
    // not); `before_ok` runs between. What the browser showed, and the
    // caption and text of the box that followed, if one did.
    struct Browsed {
        std::string page;
        bool ok_enabled = false;
        // Title and message joined by "|", or empty when no box followed.
        std::string said;
    };
    // box_expected has to be right: wxTEST_DIALOG fails the test both when an expected dialog does
    // not come and when an unexpected one does. The shot name is optional, and an empty one takes
    // no picture.
    Browsed browse(const std::string& name, bool box_expected, const std::string& shot = std::string(),
                   const std::function<void()>& before_ok = {})
    {
        Browsed seen;
        // Runs in place of the browser's modal loop, and its result is what the page gets from the
        // dialog. It uses EXPECT and not ASSERT, because ASSERT needs a function that returns
        // void.
        auto in_browser = [&](PanelSettingsEditor2::DlgConfigBrowser& browser) {
            wxListBox* list = browser.get_list();
            const int row = list->FindString(wxString::FromUTF8(name));
            EXPECT_NE(row, wxNOT_FOUND) << name;
            // SetSelection sends no event in wxWidgets, so the click is built and processed by
            // hand; without it the browser would not learn of the new row.
            list->SetSelection(row);
            wxCommandEvent clicked(wxEVT_LISTBOX, list->GetId());
            clicked.SetEventObject(list);
            clicked.SetInt(row);
            list->GetEventHandler()->ProcessEvent(clicked);
            // What the browser's page window shows, as the user reads it.
            auto* page = dynamic_cast<wxHtmlWindow*>(
                browser.FindWindow(PanelSettingsEditor2::DlgConfigBrowser::id_html));
            EXPECT_NE(page, nullptr);
            if (page != nullptr)
                seen.page = page->ToText().utf8_string();
            // Taken before before_ok runs, so it tells what the browser thought of the file as it
            // was when clicked.
            seen.ok_enabled = browser.get_button(wxID_OK)->IsEnabled();
            // A dialog answered by the test hook is never put on the screen, so it is shown
            // without a modal loop for the picture and hidden again before the answer is returned.
            if (!shot.empty()) {
                browser.Show();
                EXPECT_TRUE(pump_until([&] { return browser.IsShownOnScreen(); }) && quiet())
                    << "the browser was not shown";
                save_screenshot(&browser, shot);
                browser.Hide();
            }
            // A user could not press a disabled OK, so the steps leave by Cancel and before_ok is
            // not run.
            if (!seen.ok_enabled)
                return int(wxID_CANCEL);
            if (before_ok)
                before_ok();
            return int(wxID_OK);
        };
        auto in_box = [&](wxMessageDialog& box) {
            seen.said = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
            return int(wxID_OK);
        };
        // Expectations are met in the order given: first the browser, then the box that the page
        // shows after OK.
        if (box_expected) {
            wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevHks::id_read_file)),
                          OnModal<PanelSettingsEditor2::DlgConfigBrowser>(in_browser),
                          OnModal<wxMessageDialog>(in_box));
        } else {
            wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevHks::id_read_file)),
                          OnModal<PanelSettingsEditor2::DlgConfigBrowser>(in_browser));
        }
        return seen;
    }
    // The reader's own text for the file.
    std::string reader_text(const std::filesystem::path& file)
    {
        // Calls the same reader directly with the session's library and returns what it throws, or
        // an empty string when the file reads. Tests compare the page's wording with this, so they
        // hold no copy of the parser's messages.
        try {
            PanelSettingsEditor2::read_summary_file(StrAsc(file.string().c_str()), manager()->get_library());
        } catch (const std::exception& error) {
            return error.what();
        }
        return std::string();
    }
    // Reads a file that should be accepted and returns the name then shown on the page. Only the
    // browser is expected, so a message box after it fails the test.
    std::string read_file_without_box(const std::string& name)
    {
        wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevHks::id_read_file)),
                      OnModal<PanelSettingsEditor2::DlgConfigBrowser>(
                          [&](PanelSettingsEditor2::DlgConfigBrowser& browser) {
                              // Selects the file through the browser's own method, without the
                              // list event that browse sends.
                              browser.show_summary(browser.get_list()->FindString(wxString::FromUTF8(name)), true);
                              return wxID_OK;
                          }));
        return text(DevHks::id_name);
    }

    // Sends real key presses, for the checks that filter characters as they are typed; set_control
    // is used where only the resulting value matters.
    UserInput input;
};

// Opened in binary so that the bytes come back unchanged on every platform. A file that cannot be
// opened gives an empty string.
std::string read_whole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace hks_journeys

using hks_journeys::HksJourney;
using hks_journeys::read_whole;

// One session from load to save. The steps build on each other: the first edit takes the editor
// page away, the address is made valid before the name is broken, and Apply at the end sends what
// all the earlier steps left in the controls.
TEST_F(HksJourney, TheHks970EditsChecksAndSavesItsSettings)
{
    // Each value given here is looked for in its control below: 1 in the measurement, 2 in the
    // voltage, 250 in the delay.
    open("HKS970", {{5, "Probe_7"}, {8, "1"}, {9, "2"}, {10, "250"}});
    EXPECT_EQ(titles(), (std::vector<std::string>{"Deployment", "Setwell"})) << "no terminal page";
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(text(DevHks::id_os_version), "HKS.Std.01");
    EXPECT_EQ(text(DevHks::id_radio_address), "0A1B2C3D4E5F");
    EXPECT_EQ(text(DevHks::id_name), "Probe_7");
    auto* measurement = control<Gui::MyChoice>(DevHks::id_measurement);
    ASSERT_NE(measurement, nullptr);
    EXPECT_EQ(measurement->get_selected_data(), 1);
    EXPECT_EQ(measurement->GetCount(), 5u) << "the item of minor 2 is left out at minor 0";
    EXPECT_EQ(control<Gui::MyChoice>(DevHks::id_voltage)->get_selected_data(), 2);
    EXPECT_EQ(control<Gui::MyChoice>(DevHks::id_voltage)->GetCount(), 4u) << "voltages are not filtered by minor";
    EXPECT_EQ(control<Gui::MySpinCtrl>(DevHks::id_delay)->get_value(), 250);
    EXPECT_TRUE(control<Gui::MyChoice>(DevHks::id_voltage)->IsEnabled());
    EXPECT_NE(fields_text().find("Differential fields"), std::string::npos) << fields_text();
    EXPECT_FALSE(apply_enabled()) << "nothing to apply yet";
    // Filling the controls from the device must not count as an edit, or the session would be held
    // from the start.
    EXPECT_TRUE(host.kept.empty());
    save_screenshot(frame, "hks970-loaded");

    // Summary is titled by the sensor's name, as every type's summary is.
    std::string title;
    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevHks::id_summary)),
                  hks_journeys::OnModal<PanelSettingsEditor2::DlgConfigSummary>([&](PanelSettingsEditor2::DlgConfigSummary& box) {
                      title = box.GetTitle().utf8_string();
                      return int(wxID_OK);
                  }));
    EXPECT_EQ(title, "HKS970 Current Settings");

    // Typed as a user types: the address upper-cases its hex letters and
    // refuses others; two digits are too few.
    auto* address = control<wxTextCtrl>(DevHks::id_address);
    ASSERT_TRUE(input.type(address, "abg-"));
    // Of the four keys "a" and "b" arrive as "AB", while "g" and "-" are dropped. The wait for
    // quiet after the match gives a wrongly accepted late key time to show up before the text is
    // compared again.
    EXPECT_TRUE(pump_until([&] { return text(DevHks::id_address) == "AB"; }) && quiet());
    EXPECT_EQ(text(DevHks::id_address), "AB");
    // The edit reaches the settings manager although it is too short to be applied; the length
    // check holds back Apply, not the value.
    EXPECT_EQ(std::string(manager()->get_setting(6)->get_component(0)->get_formatted().view()), "AB");
    EXPECT_NE(help_text().find(hks(Sensors::hks_address_length)), std::string::npos) << help_text();
    EXPECT_NE(help_text().find("the twelve hex digits of the base station"), std::string::npos)
        << "the address's help file, under the red block: " << help_text();
    EXPECT_FALSE(apply_enabled());
    // An ASSERT, because back() on an empty list in the next check would be undefined.
    ASSERT_FALSE(host.kept.empty()) << "the first edit holds the session";
    EXPECT_EQ(host.kept.back(), panel());
    EXPECT_FALSE(host.connect_enabled);
    // The editor page does not have to be gone when the edit returns, so events are pumped until
    // one title is left.
    EXPECT_TRUE(pump_until([&] { return titles().size() == 1; }));
    EXPECT_EQ(titles(), std::vector<std::string>{"Deployment"}) << "the editor went";

    // Twelve hex digits make the address valid, so from here only the name can keep Apply off.
    DeviceTesting::set_control(panel(), DevHks::id_address, "0123456789AB");
    DeviceTesting::set_control(panel(), DevHks::id_name, "9probe");
    // "9probe" is refused for its leading digit; "Probe_8", with a digit and an underscore further
    // in, is accepted below.
    EXPECT_NE(help_text().find("The station name can contain only"), std::string::npos) << help_text();
    EXPECT_FALSE(apply_enabled());
    save_screenshot(frame, "hks970-name-error");
    DeviceTesting::set_control(panel(), DevHks::id_name, "Probe_8");
    EXPECT_EQ(help_text().find("The station name"), std::string::npos);
    EXPECT_TRUE(apply_enabled());

    // Pulse counting needs no excitation and gives other fields.
    DeviceTesting::set_control(panel(), DevHks::id_measurement, "4");
    EXPECT_FALSE(control<Gui::MyChoice>(DevHks::id_voltage)->IsEnabled());
    EXPECT_FALSE(control<Gui::MySpinCtrl>(DevHks::id_delay)->IsEnabled());
    EXPECT_NE(fields_text().find("Pulse fields"), std::string::npos) << fields_text();
    save_screenshot(frame, "hks970-pulse-count");

    // Reading the log also empties it, so the next call returns only what Apply sent.
    ASSERT_EQ(requests(), "") << "nothing is sent before Apply";
    apply_yes();
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were saved"});
    EXPECT_TRUE(host.reports.front().with_summary);
    const std::string asked = requests();
    // The space after the number keeps "set 5 " from matching a setting such as 50. "set 8 04"
    // carries the measurement chosen above.
    for (const char* part : {"set 5 ", "set 6 ", "set 8 04"})
        EXPECT_NE(asked.find(part), std::string::npos) << part << " in " << asked;
    // "control 1" is nine characters long, so this compares the very end of the log: nothing may
    // be sent after it.
    EXPECT_EQ(asked.substr(asked.size() - 9), "control 1") << asked;
    // The settings have to reach the device before the control that closes the commit.
    EXPECT_LT(asked.find("set 8 04"), asked.find("control 1"));
}

// This model's page has neither a measurement row nor a delay, so the journey covers the limits of
// the name and the way out by Cancel.
TEST_F(HksJourney, TheHks410HasFourRowsAndItsOwnFields)
{
    open("HKS410", {{5, "Radiometer"}});
    EXPECT_EQ(titles(), (std::vector<std::string>{"Deployment", "Setwell"}));
    // FindWindow gives null when no such window was made, which is a stronger check than a hidden
    // or disabled control.
    EXPECT_EQ(panel()->FindWindow(DevHks::id_measurement), nullptr);
    EXPECT_EQ(panel()->FindWindow(DevHks::id_delay), nullptr);
    EXPECT_EQ(text(DevHks::id_name), "Radiometer");
    EXPECT_NE(fields_text().find("Radiometer fields"), std::string::npos) << fields_text();
    save_screenshot(frame, "hks410-loaded");
    // The longest field name (10) leaves room for a full name of 20.
    DeviceTesting::set_control(panel(), DevHks::id_name, std::string(20, 'R'));
    // Twenty characters are still accepted, and the next step goes to the other end, an empty
    // name.
    EXPECT_TRUE(apply_enabled());
    DeviceTesting::set_control(panel(), DevHks::id_name, "");
    EXPECT_NE(help_text().find(hks(Sensors::hks_name_empty)), std::string::npos) << help_text();
    EXPECT_FALSE(apply_enabled());
    save_screenshot(frame, "hks410-name-empty");

    // Cancel with changes at the press says they were cancelled.
    DeviceTesting::press_button(panel()->get_button(DevHks::id_cancel));
    // Cancel was pressed outside wxTEST_DIALOG, so no question is expected; the session ends with
    // the report alone.
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{hks(Sensors::hks_cancelled)});
    EXPECT_NE(requests().find("control 5"), std::string::npos) << "a cancel without reboot";
}

// The link is cut during the commit. The report must still come, give the reason and offer the
// summary, as the edits exist nowhere else by then.
TEST_F(HksJourney, AHangUpAfterTheFirstEditEndsTheSessionWithAReport)
{
    open("HKS835", {});
    DeviceTesting::set_control(panel(), DevHks::id_name, "Field_2");
    // The device hangs up as the commit reaches it: a hang-up before would be
    // the lost link's, said at once.
    ASSERT_EQ(device_command("fault hangup"), "ok fault hangup");
    apply_yes();
    ASSERT_TRUE(await_report());
    // Why, and the edits, which reached no device, as their summary to save.
    EXPECT_EQ(host.reasons(), std::vector<std::string>{hks(Sensors::hks_save_failed) +
                                                       "\nCommit failed: Communications error occurred while "
                                                       "committing settings\n"});
    EXPECT_TRUE(host.reports.front().with_summary);
}

// Unlike a hang-up, silence gives no signal that the link is gone, so the report comes only once
// the commit gives up. The wording is the same in both cases.
TEST_F(HksJourney, ASilentDeviceEndsTheSessionWithAReport)
{
    open("HKS835", {});
    DeviceTesting::set_control(panel(), DevHks::id_name, "Field_3");
    // Set only after the page has loaded, since loading needs the device's answers.
    ASSERT_EQ(device_command("fault silent count=all"), "ok fault silent count=all");
    apply_yes();
    ASSERT_TRUE(await_report());
    // Within the commit's tries.
    EXPECT_EQ(host.reasons(), std::vector<std::string>{hks(Sensors::hks_save_failed) +
                                                       "\nCommit failed: Communications error occurred while "
                                                       "committing settings\n"});
    EXPECT_TRUE(host.reports.front().with_summary);
}

// Goes through the places where a file can be refused: by the manager after OK, by the reader
// while browsing, and by the reader again at OK when the file has changed since. The name stays
// "Probe_7" through all of them, and only the last, good file changes it.
TEST_F(HksJourney, ReadFileTakesASummaryOfTheModelAndRefusesOthersWithTheReadersText)
{
    open("HKS970", {{5, "Probe_7"}});
    // The folder of summaries: this sensor's own with another name, and
    // ones of another model, of another major version, cut short, not XML.
    const std::filesystem::path folder = work.path() / "summaries";
    std::filesystem::create_directories(folder);
    // Written from the live session, so the file fits this model and version exactly; the variants
    // below each spoil one thing in it.
    Tev::Tunevo::ConfigSummary(*manager(), false).save_file((folder / "own.xml").string().c_str());
    std::string own = read_whole(folder / "own.xml");
    const auto at = own.find("Probe_7");
    ASSERT_NE(at, std::string::npos);
    // The name is changed so that a successful read can be told from the value already on the
    // page.
    own.replace(at, 7, "Stored_1");
    work.write("summaries/own.xml", own);
    std::string other_model = own;
    // The count of 16 is the length of device-type="36". If the attribute were not there, find
    // would give npos and replace would throw, so an unaltered copy cannot pass as another
    // model's.
    other_model.replace(other_model.find("device-type=\"36\""), 16, "device-type=\"34\"");
    work.write("summaries/other-model.xml", other_model);
    std::string other_major = own;
    other_major.replace(other_major.find("major-version=\"0\""), 17, "major-version=\"7\"");
    work.write("summaries/other-major.xml", other_major);
    // Half the text ends before the closing tags, so it cannot be well-formed XML.
    work.write("summaries/cut.xml", own.substr(0, own.size() / 2));
    work.write("summaries/text.xml", "no summary at all");
    host.config->browser_path = StrAsc((folder.string() + "/").c_str());

    // Another model's summary reads, and the manager refuses it.
    const Browsed other = browse("other-model.xml", true);
    // OK is enabled because the reader accepts the file; the refusal comes only when the page
    // hands the summary to the manager.
    EXPECT_TRUE(other.ok_enabled);
    EXPECT_EQ(other.said, "Settings Application Error|Invalid model number");
    EXPECT_EQ(text(DevHks::id_name), "Probe_7");
    // A file the reader refuses: the browser shows why, in the reader's
    // words, and OK stays off, so nothing is read and nothing changes.
    const std::string failure_title =
        PanelSettingsEditor2::browser_strings().get_string(PanelSettingsEditor2::browser_read_failure).c_str();
    const struct {
        const char* file;
        const char* reason; // part of the reader's text, where it is this system's own
    } refused[] = {
        {"other-major.xml", "the device library has no settings of its version for the device"},
        {"cut.xml", ""},
        {"text.xml", ""},
    };
    for (const auto& c : refused) {
        const std::string reason = reader_text(folder / c.file);
        ASSERT_FALSE(reason.empty()) << c.file << " reads";
        // Makes sure the file was opened and refused for its contents; a wrong path would also
        // give an error text.
        EXPECT_EQ(reason.find("Failed to open"), std::string::npos) << c.file << ": " << reason;
        // An empty reason is found at position 0 of any text, so for those two files this check
        // always passes and the comparison with the reader's text below does the work.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.file << ": " << reason;
        const Browsed seen = browse(c.file, false, std::string("browser-") + c.file);
        EXPECT_FALSE(seen.ok_enabled) << c.file;
        EXPECT_NE(seen.page.find(failure_title), std::string::npos) << c.file << ": " << seen.page;
        EXPECT_NE(seen.page.find(reason), std::string::npos) << c.file << ": " << seen.page;
        EXPECT_EQ(text(DevHks::id_name), "Probe_7") << c.file << ": the controls stay";
    }
    // A file that read in the browser and is cut short before OK: the box
    // gives the reader's text, the controls stay.
    const Browsed changed = browse("own.xml", true, std::string(), [&] {
        work.write("summaries/own.xml", own.substr(0, own.size() / 2));
    });
    EXPECT_TRUE(changed.ok_enabled);
    // The reader is run on the file as it is now, cut short, so it gives the same text the box
    // should have shown.
    EXPECT_EQ(changed.said, "Settings Application Error|" + reader_text(folder / "own.xml"));
    EXPECT_EQ(changed.said.find("Failed to open"), std::string::npos) << changed.said;
    EXPECT_EQ(text(DevHks::id_name), "Probe_7");
    EXPECT_TRUE(host.kept.empty()) << "nothing read, nothing held";
    work.write("summaries/own.xml", own);

    EXPECT_EQ(read_file_without_box("own.xml"), "Stored_1");
    EXPECT_TRUE(apply_enabled());
    EXPECT_FALSE(host.kept.empty()) << "a summary read is an edit";
    // rfind with position 0 can match only at the start, so this checks that the remembered path
    // still begins with the folder.
    EXPECT_EQ(std::string(host.config->browser_path.view()).rfind(folder.string(), 0), 0u);
    EXPECT_TRUE(host.config->changed);
    save_screenshot(frame, "hks970-read-file");
}

// Calls start and not open, because this page never reports itself loaded and open would wait in
// vain.
TEST_F(HksJourney, AtAnUnknownMajorThePageIsOffAndTheEditorStillEdits)
{
    std::string said;
    wxTEST_DIALOG(start("HKS835", 1, {{5, "Probe_7"}}), hks_journeys::OnModal<wxMessageDialog>([&](wxMessageDialog& box) {
                      said = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
                      return int(wxID_OK);
                  }));
    ASSERT_TRUE(pump_until([&] { return !said.empty(); }) && quiet()) << "no load failure was shown";
    // A prefix check: the box's title comes before the "|", and the message after it is checked
    // separately.
    EXPECT_EQ(said.rfind("Cannot Read Settings|", 0), 0u) << said;
    EXPECT_NE(said.find("major version is 1.\n"), std::string::npos) << said;
    EXPECT_FALSE(panel()->IsEnabled());
    EXPECT_EQ(text(DevHks::id_name), "") << "nothing shown from a catalogue the page does not know";
    EXPECT_EQ(titles(), (std::vector<std::string>{"Deployment", "Setwell"}));
    // The editor page shows and edits the sensor's settings.
    auto* editor = DeviceTesting::find_page<PanelSettingsEditor2::SettingsEditor>(notebook);
    ASSERT_NE(editor, nullptr);
    ASSERT_FALSE(editor->get_editors().empty());
    bool listed = false;
    // Looks through all the editors by name, so the test does not depend on their order.
    for (auto& each : editor->get_editors())
        listed = listed || std::string(each->get_name().c_str()) == "Sensor Name";
    EXPECT_TRUE(listed);
    EXPECT_TRUE(editor->IsEnabled());
    // The pages are brought to the front in turn for the pictures, with the deployment page last.
    ASSERT_TRUE(DeviceTesting::show_page(notebook, 1)) << "the editor was not shown";
    save_screenshot(frame, "hks835-major1-editor");
    ASSERT_TRUE(DeviceTesting::show_page(notebook, 0)) << "the deployment page was not shown";
    save_screenshot(frame, "hks835-major1");
}
