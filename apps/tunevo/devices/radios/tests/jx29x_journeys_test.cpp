// Journeys of the JX293's and JX294's deployment pages on real windows,
// against the device stand-in over a pty: the operation mode in its two
// settings, the call book and subnet checks in red and blue, Summary and
// printing while changes are pending, Apply with nothing changed and with
// the description's question answered No, values beyond the controls'
// ranges, a major version the page does not know, and a new session after
// a disconnect.
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/common/print_html.h"
#include "apps/tunevo/devices/common/tests/support/standin_journey.h"
#include "apps/tunevo/devices/radios/core/jx29x_rules.h"
#include "apps/tunevo/devices/radios/jx29x_panel.h"
#include "apps/tunevo/devices/radios/jx29x_radios.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/page_events.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/spin_ctrl.h"
#include "tunevo/summary/config_summary.h"

#include <wx/html/htmprint.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

using namespace Tev;
using namespace Tev::Testing;
using namespace Radios;

namespace jx29x_journeys {

// Stands in for the user at the Apply question. The value OnInvoked returns becomes the result of
// ShowModal, so the code behind the button goes on as if wxID_YES or wxID_NO had been clicked. It
// must be passed to wxTEST_DIALOG around the line that opens the dialog.
class Answer : public wxExpectModalBase<Gui::HtmlMessageDialog, Answer> {
public:
    explicit Answer(int answer) : answer(answer) {}

protected:
    int OnInvoked(Gui::HtmlMessageDialog*) const override { return answer; }

private:
    int answer;
};

// Answers a message box OK and keeps its caption and text.
class KeepMessage : public wxExpectModalBase<wxMessageDialog, KeepMessage> {
public:
    // The text goes out through a pointer because OnInvoked is const and the expectation is a
    // temporary of the wxTEST_DIALOG line. The string must outlive that line.
    explicit KeepMessage(std::string* said) : said(said) {}

protected:
    // Caption and text are joined with a bar, so a test can pin the caption with rfind("Validation
    // Error|", 0) == 0, which holds just when the string starts with it.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *said = (dialog->GetTitle() + "|" + dialog->GetMessage()).utf8_string();
        return wxID_OK;
    }

private:
    std::string* said;
};

// Picks the summary the browser lists and answers OK.
class OnBrowser : public wxExpectModalBase<PanelSettingsEditor2::DlgConfigBrowser, OnBrowser> {
protected:
    int OnInvoked(PanelSettingsEditor2::DlgConfigBrowser* browser) const override
    {
        const int row = browser->get_list()->FindString("summary.xml");
        EXPECT_NE(row, wxNOT_FOUND);
        browser->show_summary(row, true);
        return wxID_OK;
    }
};

class Jx29xJourney : public DeviceTesting::StandinJourney {
protected:
    // Google Test builds a new fixture for each test, so the registration runs ahead of each test
    // body and is in place before open() connects.
    Jx29xJourney() { register_jx29x_sections(); }

    void open(const std::string& model, uint1 major, const std::map<uint2, std::string>& values)
    {
        if (model == "JX293")
            bind_type(SharedPtr<Device>(new DevJx293));
        else
            bind_type(SharedPtr<Device>(new DevJx294));
        Tev::Tunevo::Testing::NodeModelChoices choices;
        choices.values = values;
        start_device(model_json(model, major, choices));
        // A failed ASSERT inside start_device returns from that function alone, so the failure has
        // to be asked for here before connecting to a device that did not start.
        if (HasFatalFailure())
            return;
        connect();
        // The streamed part is evaluated only when the assertion fails, that is when there is a
        // report, so front() is not called on an empty list.
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_NE(panel(), nullptr);
        // Called to discard the traffic of connecting and loading, so the next requests() in a
        // test starts with what the test itself caused.
        requests();
    }
    // A library folder holding the model's description with a part of its
    // text replaced.
    void use_changed(const std::string& file, const std::regex& part, const std::string& replacement)
    {
        // The new folder receives this one description and nothing else from the fixture library.
        // The tests call this ahead of open(), so the session begins with the changed text.
        const std::filesystem::path library = work.path() / "changed";
        std::filesystem::create_directories(library);
        std::ifstream in(DeviceTesting::fixture_library + "/" + file);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // Only the first match is replaced. The replacement is a regex format string, so a dollar
        // sign in it would have a special meaning.
        const std::string changed = std::regex_replace(text, part, replacement, std::regex_constants::format_first_only);
        // Catches a pattern that no longer matches the fixture, which would otherwise leave the
        // test running on the unchanged description. A file that could not be read also ends here,
        // since both texts are then empty.
        ASSERT_NE(changed, text);
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before the library is switched over.
        std::ofstream(library / file) << changed;
        use_library(library.string());
    }
    // The same with its one catalogue renumbered to that major version.
    void use_renumbered(const std::string& file, uint1 from, uint1 to)
    {
        // With from 0 and to 1, major-version="0" becomes major-version="1". The quotes are part
        // of the pattern, so 1 does not match the start of 10.
        use_changed(file, std::regex("major-version=\"" + std::to_string(from) + "\""),
                    "major-version=\"" + std::to_string(to) + "\"");
    }

    Jx29xPanel* jx() const { return dynamic_cast<Jx29xPanel*>(panel()); }
    // Window ids come from the open page's model, which lets one Jx29xControl name serve both
    // radios. It needs an open page: jx() is null when there is none or when it is of another
    // type.
    int id(Jx29xControl which) const { return jx()->get_model().id(which); }
    Gui::MyChoice* choice(Jx29xControl which) const { return control<Gui::MyChoice>(id(which)); }
    Gui::MySpinCtrl* spin(Jx29xControl which) const { return control<Gui::MySpinCtrl>(id(which)); }
    wxWindow* window(Jx29xControl which) const { return panel()->FindWindow(id(which)); }
    // In wxWidgets IsEnabled also takes the parents into account, so this is false for a button on
    // a disabled panel whatever the button's own state.
    bool button_on(Jx29xControl which) const { return panel()->get_button(id(which))->IsEnabled(); }
    void set(Jx29xControl which, const std::string& value) { DeviceTesting::set_control(panel(), id(which), value); }
    // The rendered text without tags, for checking wording. Use block() where the colour matters,
    // since it keeps the HTML with its font tags.
    std::string help_text() const { return panel()->get_help_window()->ToText().utf8_string(); }
    std::string block() const { return jx()->get_message_block().to_string(); }
    // Reads the setting held by the manager, not the control. Comparing the two shows whether an
    // edit reached the setting, or whether a flagged number was left alone.
    std::string value(uint2 setting) const
    {
        return std::string(DeploymentKit::setting_text(*manager()->get_setting(setting)).view());
    }
    std::string text_of(Jx29xControl which) const
    {
        return control<wxTextCtrl>(id(which))->GetValue().utf8_string();
    }
    // The 90 seconds are an upper limit: the wait ends as soon as a report is there. A test reads
    // host.reports.front() only after this has returned true.
    bool await_report() { return pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(90)); }
    // Read File on the model's saved configuration in the fixture library:
    // the browser picks it.
    void read_model_summary(const std::string& folder)
    {
        // The folder has to be set before the button is pressed, because the press opens the
        // browser and OnBrowser answers it before press_button returns.
        host.config->browser_path = StrAsc((DeviceTesting::fixture_library + "/" + folder + "/").c_str());
        wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(id(jx29x_id_read_file))),
                      jx29x_journeys::OnBrowser());
        // Closing the browser does not by itself mean the settings have arrived, so the queued
        // work is run down before a test looks at the controls.
        EXPECT_TRUE(quiet()) << "reading the file did not end";
    }
    // The number of times the text appears in the block.
    static int count(const std::string& text, const std::string& part)
    {
        // Plain substring matching that moves on one character at a time, so overlapping matches
        // count too. "control 3" would also be found inside "control 31".
        int found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    }
};

// The opening tags as the block writes them. The frame of a filled block uses red once itself, so
// one blue warning gives blue 1 and red 1, while one error gives red 2. Searching for red plus the
// start of a message proves that this message is an error.
const std::string red = "<font color=\"red\">";
const std::string blue = "<font color=\"blue\">";

} // namespace jx29x_journeys

using jx29x_journeys::Jx29xJourney;
using jx29x_journeys::blue;
using jx29x_journeys::red;

// Follows one session from load to saved report. The order matters: each error is cleared again
// before the next step, so that at the end Apply is on with the mode, its companion setting and
// the network as the changes to look for.
TEST_F(Jx29xJourney, TheJx293WritesItsModeChecksTheCallBookAndSavesWhatItSent)
{
    open("JX293", 1, {});
    ASSERT_TRUE(panel()->is_loaded());
    EXPECT_EQ(titles().front(), "Deployment");
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(text_of(jx29x_id_serial), "29301");
    EXPECT_EQ(text_of(jx29x_id_versions), "JX293: JX293.Std.02/ Module: 3.21");
    // Mode 2 is a master, which is what the low-power and subnet expectations below rest on.
    EXPECT_EQ(choice(jx29x_id_mode)->get_selected_data(), 2);
    EXPECT_EQ(choice(jx29x_id_interface)->get_selected_data(), 0);
    EXPECT_EQ(choice(jx29x_id_baud)->GetCount(), 7u) << "interface 0 takes the RS-232 rates";
    EXPECT_FALSE(button_on(jx29x_id_apply));
    EXPECT_FALSE(button_on(jx29x_id_cancel));
    EXPECT_TRUE(button_on(jx29x_id_summary));
    EXPECT_FALSE(window(jx29x_id_low_power)->IsEnabled()) << "a master does not sleep";
    EXPECT_EQ(block(), "");

    // A master listening to subnet 5: the blue warning alone.
    set(jx29x_id_receive_subnet, "5");
    EXPECT_EQ(count(block(), blue), 1) << block();
    EXPECT_EQ(count(block(), red), 1) << "the block's own frame alone: " << block();
    EXPECT_NE(help_text().find("should be 0 or 15"), std::string::npos) << help_text();
    // Apply needs a pending change and no red message. A blue warning does not hold it back.
    EXPECT_TRUE(button_on(jx29x_id_apply)) << "a warning with a change to apply";
    EXPECT_FALSE(button_on(jx29x_id_summary)) << "off while changed";
    save_screenshot(frame, "jx293-blue-warning");
    set(jx29x_id_receive_subnet, "0");

    // The two mode settings.
    set(jx29x_id_mode, "7");
    // One choice on the page is spread over settings 10 and 27. Choice 7 writes 7 and 0, choice 8
    // writes 7 and 1, so setting 10 alone cannot tell the two apart.
    EXPECT_EQ(value(10) + "/" + value(27), "7/0");
    set(jx29x_id_mode, "8");
    EXPECT_EQ(value(10) + "/" + value(27), "7/1");
    EXPECT_TRUE(window(jx29x_id_low_power)->IsEnabled());
    EXPECT_TRUE(window(jx29x_id_repeater_key)->IsEnabled());

    // The call book: red, both subnets off, Apply off.
    set(jx29x_id_network, "255");
    EXPECT_NE(help_text().find("call book will be used"), std::string::npos) << help_text();
    // One red tag belongs to the frame and the other to the call book error.
    EXPECT_EQ(count(block(), red), 2) << block();
    EXPECT_FALSE(window(jx29x_id_receive_subnet)->IsEnabled());
    EXPECT_FALSE(window(jx29x_id_transmit_subnet)->IsEnabled());
    EXPECT_FALSE(button_on(jx29x_id_apply));
    save_screenshot(frame, "jx293-call-book-red");

    // Printing while changes are pending: nothing printed, the line says why.
    std::vector<std::string> printed;
    // The recorder keeps a reference to the local vector, so it has to be taken out again before
    // the vector goes out of scope.
    DeploymentKit::set_print_recorder([&](bool, const wxString& html) { printed.push_back(html.utf8_string()); });
    wxHtmlEasyPrinting printer("JX293", frame);
    TevPrintEvent print(EVT_TEV_PRINT, &printer);
    // ProcessEvent runs the handler before it returns, so there is nothing to wait for before
    // looking at what was printed.
    panel()->GetEventHandler()->ProcessEvent(print);
    TevPrintEvent preview(EVT_TEV_PRINT_PREVIEW, &printer);
    panel()->GetEventHandler()->ProcessEvent(preview);
    DeploymentKit::set_print_recorder({});
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(jx()->get_status_line()->GetLabel().utf8_string(),
              "Printing shows the settings as the JX293 holds them: apply or cancel the changes first.");
    save_screenshot(frame, "jx293-print-refused");

    set(jx29x_id_network, "300");
    EXPECT_TRUE(window(jx29x_id_receive_subnet)->IsEnabled());
    EXPECT_EQ(block(), "");
    EXPECT_EQ(jx()->get_status_line()->GetLabel(), "") << "the next check clears the line";
    EXPECT_TRUE(button_on(jx29x_id_apply));
    // The other pages go after the edit has returned, through queued events, hence the wait before
    // the titles are compared.
    EXPECT_TRUE(pump_until([&] { return titles().size() == 1; }));
    EXPECT_EQ(titles(), std::vector<std::string>{"Deployment"}) << "the session is held at the first edit";
    ASSERT_EQ(requests(), "") << "nothing is sent before Apply";

    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(id(jx29x_id_apply))),
                  jx29x_journeys::Answer(wxID_YES));
    // The end report's summary, taken at Apply (the page goes at the end).
    const SharedPtr<Tev::Tunevo::ConfigSummary> reported = panel()->get_summary();
    // The wait lets the page be removed, so panel() is not used after it. The shared pointer taken
    // before keeps the summary alive for the checks below.
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were saved"});
    EXPECT_TRUE(host.reports.front().with_summary);
    const std::string asked = requests();
    for (const char* part : {"set 10 07", "set 27 01", "set 33 012c"})
        EXPECT_NE(asked.find(part), std::string::npos) << part << " in " << asked;
    EXPECT_NE(asked.find("control 1"), std::string::npos) << asked;
    // The report's summary holds what was sent.
    ASSERT_TRUE(reported);
    std::map<uint2, std::string> held;
    for (const auto& setting : reported->get_settings())
        held[setting->get_desc().get_identifier()] = DeploymentKit::setting_text(*setting).to_string();
    // A setting missing from the summary makes operator[] insert an empty text, so the comparison
    // fails with a readable difference.
    EXPECT_EQ(held[10] + "/" + held[27] + "/" + held[33], "7/1/300");
}

// First tries Apply without an edit, then with an edit but a No. The rest stays in the same
// session, so the refused change to the power is still pending while the validation and baud rate
// rules are checked.
TEST_F(Jx29xJourney, TheJx293SendsNothingWithoutChangesOrWhenItsQuestionIsAnsweredNo)
{
    // A master listening to subnet 5, as the radio reports it.
    open("JX293", 1, {{28, "5"}});
    // The subnet came from the radio and was not edited, so the page warns about it while having
    // nothing to apply.
    EXPECT_EQ(count(block(), blue), 1) << block();
    EXPECT_FALSE(button_on(jx29x_id_apply)) << "a warning alone makes no Apply";
    DeviceTesting::press_button(panel()->get_button(id(jx29x_id_apply)));
    // A check that nothing is sent: the radio's stand-in is given time to hear it.
    pump_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(panel()->IsEnabled());
    EXPECT_EQ(requests(), "");

    set(jx29x_id_power, "4");
    EXPECT_TRUE(button_on(jx29x_id_apply));
    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(id(jx29x_id_apply))),
                  jx29x_journeys::Answer(wxID_NO));
    // A check that nothing is sent or reported: the stand-in is given time to hear it.
    pump_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(panel()->IsEnabled());
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(requests(), "");

    // A value the setting refuses (its low-power mode stops at 15): the
    // box, and the control shows the setting again.
    set(jx29x_id_mode, "3");
    std::string said;
    // The mode was set to 3 just before because the low-power control is disabled for a master.
    // The box opens inside set(), so the whole edit has to be wrapped.
    wxTEST_DIALOG(set(jx29x_id_low_power, "20"), jx29x_journeys::KeepMessage(&said));
    EXPECT_EQ(said.rfind("Validation Error|", 0), 0u) << said;
    EXPECT_EQ(spin(jx29x_id_low_power)->get_value(), 0);
    // The refused 20 reached neither side: the control and setting 20 both hold 0.
    EXPECT_EQ(value(20), "0");
    // A slave sending to subnet 3: red, Apply off; 15 clears it.
    set(jx29x_id_transmit_subnet, "3");
    EXPECT_NE(help_text().find("transmit subnet identifier must be set"), std::string::npos) << help_text();
    EXPECT_FALSE(button_on(jx29x_id_apply));
    set(jx29x_id_transmit_subnet, "15");
    EXPECT_EQ(block(), "");
    EXPECT_TRUE(button_on(jx29x_id_apply));

    // Interface 2: no baud rate, its last items kept; 3 refills it once.
    set(jx29x_id_interface, "2");
    EXPECT_FALSE(window(jx29x_id_baud)->IsEnabled());
    EXPECT_EQ(choice(jx29x_id_baud)->GetCount(), 7u);
    set(jx29x_id_interface, "3");
    EXPECT_TRUE(window(jx29x_id_baud)->IsEnabled());
    // Four items rather than 7 + 4 = 11 show that the list kept during interface 2 was emptied
    // first.
    EXPECT_EQ(choice(jx29x_id_baud)->GetCount(), 4u) << "cleared before it was filled";
    EXPECT_EQ(choice(jx29x_id_baud)->get_selected_data(), 1);
    set(jx29x_id_baud, "3");
    // The two interface groups keep their rates in separate settings, 6 and 7. The list showed 1
    // before this edit, so the 3 in setting 7 comes from it.
    EXPECT_EQ(value(7), "3");
    EXPECT_EQ(value(6), "3") << "the other group's rate is left alone";

    // The interface's help page names its body tag in capitals: the block
    // goes behind it.
    set(jx29x_id_transmit_subnet, "4");
    // Focus brings up the control's help page, which arrives later, so its text is waited for. The
    // transmit subnet was set to 4 just before to give the page a message block to place.
    ASSERT_TRUE(focus(choice(jx29x_id_interface)));
    ASSERT_TRUE(pump_until([&] { return help_text().find("The interface the radio talks") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help_text();
    // If the message were missing, find would return npos, the largest value, and this would fail
    // as well.
    EXPECT_LT(help_text().find("transmit subnet identifier"), help_text().find("The interface the radio talks"));
    save_screenshot(frame, "jx293-help-with-block");
}

// Uses values that the JX293 treats differently: radio id 5000 is within the control's range here
// and flagged there, and a master's subnet 5 is an error here and a warning there.
TEST_F(Jx29xJourney, TheJx294ShowsValuesBeyondItsControlsAndTakesItsOwnRules)
{
    open("JX294", 0, {{34, "5000"}, {12, "15"}, {28, "5"}});
    ASSERT_TRUE(panel()->is_loaded());
    EXPECT_EQ(text_of(jx29x_id_versions), "JX294: JX294.Std.02/ Module: 3.21");
    EXPECT_EQ(spin(jx29x_id_radio_id)->get_text()->GetValue(), "5000");
    EXPECT_TRUE(spin(jx29x_id_radio_id)->is_valid());
    EXPECT_EQ(spin(jx29x_id_frequency_key)->get_text()->GetValue(), "15") << "the stored number, flagged";
    // A number outside the control's range is shown and marked but not pulled into range, so
    // loading the page does not change setting 12.
    EXPECT_FALSE(spin(jx29x_id_frequency_key)->is_valid());
    EXPECT_EQ(value(12), "15");
    // Interface 0 is no JX294 interface: red 39, no baud rate; the master's
    // subnet 5 is an error here.
    EXPECT_EQ(choice(jx29x_id_baud)->GetCount(), 0u);
    EXPECT_NE(help_text().find("No valid active interface"), std::string::npos) << help_text();
    EXPECT_NE(block().find(red + "The subnet receive ID"), std::string::npos) << block();
    EXPECT_EQ(count(block(), blue), 0);
    save_screenshot(frame, "jx294-loaded");

    set(jx29x_id_interface, "7");
    EXPECT_FALSE(window(jx29x_id_baud)->IsEnabled());
    EXPECT_FALSE(window(jx29x_id_sdc)->IsEnabled());
    EXPECT_EQ(block().find("No valid active interface"), std::string::npos);
    // Choosing interface 7 removed one of two errors. Any red message that remains is enough to
    // keep Apply off.
    EXPECT_FALSE(button_on(jx29x_id_apply)) << "the master's subnet is an error";
    EXPECT_TRUE(button_on(jx29x_id_summary)) << "the JX294's Summary stays on";
    set(jx29x_id_receive_subnet, "15");
    EXPECT_TRUE(button_on(jx29x_id_apply));
    EXPECT_EQ(value(12), "15") << "kept until the control is edited";
    set(jx29x_id_network, "255");
    EXPECT_NE(help_text().find("not supported by the JX294"), std::string::npos) << help_text();
    set(jx29x_id_network, "12");

    // Interface 1 takes the RS-232 rate; the baud help follows the setting.
    set(jx29x_id_interface, "1");
    EXPECT_EQ(choice(jx29x_id_baud)->GetCount(), 7u);
    ASSERT_TRUE(focus(choice(jx29x_id_baud)));
    ASSERT_TRUE(pump_until([&] { return help_text().find("RS-232 port") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help_text();
    set(jx29x_id_interface, "4");
    // The baud control already has the focus from the step above. Moving away and back makes it
    // gain the focus anew, which asks for its help again, now for interface 4.
    ASSERT_TRUE(focus(choice(jx29x_id_interface)));
    ASSERT_TRUE(focus(choice(jx29x_id_baud)));
    ASSERT_TRUE(pump_until([&] { return help_text().find("USB and RS-485") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help_text();
    save_screenshot(frame, "jx294-edited");

    // Printing while changed prints a fresh summary of what the panel holds.
    std::vector<std::string> printed;
    DeploymentKit::set_print_recorder([&](bool, const wxString& html) { printed.push_back(html.utf8_string()); });
    wxHtmlEasyPrinting printer("JX294", frame);
    TevPrintEvent print(EVT_TEV_PRINT, &printer);
    panel()->GetEventHandler()->ProcessEvent(print);
    DeploymentKit::set_print_recorder({});
    // The JX293 refuses to print in this state, so the two models need separate expectations.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_NE(printed[0].find("Configuration of"), std::string::npos);

    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(id(jx29x_id_apply))),
                  jx29x_journeys::Answer(wxID_YES));
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were saved"});
    const std::string asked = requests();
    // The trailing space keeps longer identifiers beginning with 12 from matching. Setting 12 was
    // shown as out of range but not edited, so it must not be sent.
    EXPECT_EQ(asked.find("set 12 "), std::string::npos) << "the key was never edited: " << asked;
    // The interface went through 7, 1 and 4 before Apply; the last choice is the one looked for.
    EXPECT_NE(asked.find("set 0 04"), std::string::npos) << asked;
}

TEST_F(Jx29xJourney, AJx294ReportingMajor1LoadsNoPageAndTheEditorStillEdits)
{
    use_renumbered("jx294.dd", 0, 1);
    std::string said;
    wxTEST_DIALOG(open("JX294", 1, {}), jx29x_journeys::KeepMessage(&said));
    // The box may come after open() has returned from its own waits, so its text is waited for,
    // and the remaining queued work is run before the pages are inspected.
    ASSERT_TRUE(pump_until([&] { return !said.empty(); }) && quiet()) << "no load failure was shown";
    EXPECT_EQ(said.rfind("Settings Load Failed|", 0), 0u) << said;
    EXPECT_NE(said.find("This JX294 reports\na major settings version of 1.\n\nBecause"), std::string::npos) << said;
    EXPECT_FALSE(panel()->IsEnabled());
    auto* editor = DeviceTesting::find_page<PanelSettingsEditor2::SettingsEditor>(notebook);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->get_editors().empty());
    save_screenshot(frame, "jx294-major1");
}

TEST_F(Jx29xJourney, AJx293ReportingMajor0LoadsNoPageAndTheEditorStillEdits)
{
    use_renumbered("jx293.dd", 1, 0);
    std::string said;
    wxTEST_DIALOG(open("JX293", 0, {}), jx29x_journeys::KeepMessage(&said));
    ASSERT_TRUE(pump_until([&] { return !said.empty(); }) && quiet()) << "no load failure was shown";
    EXPECT_NE(said.find("This JX293 reports\na major settings version of 0."), std::string::npos) << said;
    EXPECT_FALSE(panel()->IsEnabled());
    EXPECT_FALSE(window(jx29x_id_apply)->IsEnabled());
    auto* editor = DeviceTesting::find_page<PanelSettingsEditor2::SettingsEditor>(notebook);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->get_editors().empty());
}

// Sets two unusual stored values side by side: a mode without an entry in the list blocks Apply,
// while a radio id outside the control's range is only flagged.
TEST_F(Jx29xJourney, AStoredModeThePanelDoesNotOfferShowsNoModeAndNoApply)
{
    open("JX293", 1, {{10, "5"}, {34, "5000"}});
    EXPECT_EQ(choice(jx29x_id_mode)->GetSelection(), wxNOT_FOUND);
    EXPECT_NE(block().find(red + "The deployment panel supports configuration only"), std::string::npos) << block();
    EXPECT_EQ(spin(jx29x_id_radio_id)->get_text()->GetValue(), "5000") << "shown, flagged";
    EXPECT_FALSE(spin(jx29x_id_radio_id)->is_valid());
    set(jx29x_id_power, "3");
    // There is now a change to apply, so the button is off because of the mode error.
    EXPECT_FALSE(button_on(jx29x_id_apply));
    set(jx29x_id_mode, "3");
    EXPECT_EQ(value(10) + "/" + value(27), "3/0");
    // Choosing an offered mode is enough to turn Apply on, although the radio id is still flagged.
    // Its 5000 stays in setting 34.
    EXPECT_TRUE(button_on(jx29x_id_apply));
    EXPECT_EQ(value(34), "5000");
    save_screenshot(frame, "jx293-mode-5");
}

// The first session is left on purpose with changes pending and a revert behind it, so anything
// carried over would show in the second one.
TEST_F(Jx29xJourney, AfterADisconnectTheNextSessionStartsCleanAndDefaultsReadOnce)
{
    // The stored 40 differs from the default 127, so reverting gives a visible change.
    open("JX293", 1, {{33, "40"}});
    DeviceTesting::press_button(panel()->get_button(id(jx29x_id_defaults)));
    ASSERT_TRUE(pump_until([&] { return panel()->IsEnabled(); }, std::chrono::seconds(60)));
    EXPECT_EQ(count(requests(), "control 3"), 1);
    EXPECT_EQ(spin(jx29x_id_network)->get_value(), 127) << "the default";
    EXPECT_TRUE(button_on(jx29x_id_apply)) << "defaults are changes to apply";

    // Disconnect, as the frame does: the session goes with its pages.
    type->end_session();
    notebook->DeleteAllPages();
    // What the ended session had queued runs before the next one opens.
    ASSERT_TRUE(quiet());
    host.reports.clear();
    // The waits below look at this counter and at the pages, so what the first session left has to
    // be reset or they would be satisfied at once.
    receiver.created = 0;
    const std::vector<uint4> link = type->get_link_codes(false);
    server->start_path(link, host.path_connection(link), &receiver);
    ASSERT_TRUE(pump_until([&] { return receiver.created > 0; }, std::chrono::seconds(30)));
    type->create_session_panels(notebook, host, server, false, StrAsc());
    // panel() is null until the new pages exist, so it is tested before is_loaded() is called.
    ASSERT_TRUE(pump_until([&] { return panel() != nullptr && panel()->is_loaded(); }, std::chrono::seconds(60)));
    // Drops the second session's loading traffic, leaving the count of reverts below to the button
    // press alone.
    requests();
    EXPECT_TRUE(panel()->IsEnabled());
    EXPECT_FALSE(button_on(jx29x_id_apply)) << "nothing changed in this session";
    EXPECT_FALSE(button_on(jx29x_id_cancel));
    EXPECT_TRUE(button_on(jx29x_id_summary));
    EXPECT_EQ(titles().front(), "Deployment");
    // After an edit just the Deployment page stays, so more than one title also shows that the
    // first session's edits do not hold this one.
    EXPECT_GT(titles().size(), 1u) << "the session's other pages are there";

    DeviceTesting::press_button(panel()->get_button(id(jx29x_id_defaults)));
    ASSERT_TRUE(pump_until([&] { return panel()->IsEnabled(); }, std::chrono::seconds(60)));
    // A check that no second revert follows: the stand-in is given time to hear one.
    pump_for(std::chrono::milliseconds(300));
    // Two here would mean that a single press was handled twice.
    EXPECT_EQ(count(requests(), "control 3"), 1) << "one revert, read once";
    save_screenshot(frame, "jx293-second-session");
}

// The recorder is installed before the page opens, so a print during loading or reading the file
// would be caught as well.
TEST_F(Jx29xJourney, ReadFileFillsThePageFromASavedConfigurationAndPrintingFollowsTheModel)
{
    std::vector<std::string> printed;
    DeploymentKit::set_print_recorder([&](bool, const wxString& html) { printed.push_back(html.utf8_string()); });
    open("JX293", 1, {});
    read_model_summary("jx293");
    EXPECT_EQ(choice(jx29x_id_mode)->get_selected_data(), 3);
    EXPECT_EQ(choice(jx29x_id_interface)->get_selected_data(), 1);
    EXPECT_EQ(choice(jx29x_id_baud)->get_selected_data(), 4);
    EXPECT_EQ(spin(jx29x_id_network)->get_value(), 1234);
    EXPECT_TRUE(control<wxCheckBox>(id(jx29x_id_repeaters))->GetValue());
    EXPECT_TRUE(button_on(jx29x_id_apply)) << "what was read is a change";
    EXPECT_FALSE(button_on(jx29x_id_summary));
    // The copied settings are pending: the JX293 prints nothing.
    wxHtmlEasyPrinting printer("JX29x", frame);
    TevPrintEvent print(EVT_TEV_PRINT, &printer);
    panel()->GetEventHandler()->ProcessEvent(print);
    EXPECT_TRUE(printed.empty());
    save_screenshot(frame, "jx293-read-file");
    DeploymentKit::set_print_recorder({});
}

// The counterpart for the JX294, which prints with changes pending. The network is edited to 77
// after the file gave 1234, so the printed number tells which source the summary was made from.
TEST_F(Jx29xJourney, TheJx294PrintsWhatItHoldsAfterReadFile)
{
    std::vector<std::string> printed;
    DeploymentKit::set_print_recorder([&](bool, const wxString& html) { printed.push_back(html.utf8_string()); });
    open("JX294", 0, {});
    read_model_summary("jx294");
    EXPECT_EQ(spin(jx29x_id_network)->get_value(), 1234);
    EXPECT_EQ(choice(jx29x_id_baud)->get_selected_data(), 4) << "interface 1 takes the RS-232 rate";
    EXPECT_TRUE(button_on(jx29x_id_summary));
    set(jx29x_id_network, "77");
    // A fresh summary of what the page holds, not the file's.
    wxHtmlEasyPrinting printer("JX29x", frame);
    TevPrintEvent print(EVT_TEV_PRINT, &printer);
    panel()->GetEventHandler()->ProcessEvent(print);
    DeploymentKit::set_print_recorder({});
    ASSERT_EQ(printed.size(), 1u);
    const std::string& html = printed[0];
    // The line breaks on both sides make this match the complete value, so a longer number
    // containing 77 does not count.
    EXPECT_NE(html.find("<pre>\n77\n"), std::string::npos) << html;
    EXPECT_EQ(html.find("<pre>\n1234\n"), std::string::npos) << html;
}

// Keeps the major version at 1 and the identifier and name of setting 0, but turns it into a plain
// number from 0 to 7. The failure can then come only from the kind of the setting.
TEST_F(Jx29xJourney, AnInterfaceSettingOfAnotherKindIsALoadFailure)
{
    // The class [^] matches line breaks too, which a dot does not, and the lazy *? stops at the
    // first closing tag, so exactly one setting element is replaced.
    use_changed("jx293.dd", std::regex("<setting id=\"0\"[^]*?</setting>"),
                "<setting id=\"0\" name=\"Active Interface\" default=\"0\"><uint1 name=\"Active Interface\" "
                "max=\"7\"/></setting>");
    std::string said;
    wxTEST_DIALOG(open("JX293", 1, {}), jx29x_journeys::KeepMessage(&said));
    ASSERT_TRUE(pump_until([&] { return !said.empty(); }) && quiet()) << "no load failure was shown";
    EXPECT_EQ(said.rfind("Settings Load Failed|", 0), 0u) << said;
    EXPECT_FALSE(panel()->IsEnabled());
    EXPECT_NE(DeviceTesting::find_page<PanelSettingsEditor2::SettingsEditor>(notebook), nullptr);
}

// The edit of the power makes this a cancel with something to drop, which the report's reason has
// to say.
TEST_F(Jx29xJourney, CancelSaysWhetherChangesWereDropped)
{
    open("JX294", 0, {});
    set(jx29x_id_power, "2");
    // No dialog expectation is set around this press: Cancel is expected to go ahead without
    // asking.
    DeviceTesting::press_button(panel()->get_button(id(jx29x_id_cancel)));
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were cancelled and the session ended"});
    EXPECT_FALSE(host.reports.front().with_summary);
    const std::string asked = requests();
    EXPECT_NE(asked.find("control 5"), std::string::npos) << "a cancel without reboot: " << asked;
    // The dropped edit must not have reached the radio on the way out, so no set request of any
    // kind may appear.
    EXPECT_EQ(asked.find("set "), std::string::npos) << asked;
}
