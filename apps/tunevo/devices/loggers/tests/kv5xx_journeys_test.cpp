// Journeys of the KV5xx logger's deployment page on real windows. Through
// the find page to the engine stand-in's Tunevo node: the radio's controls
// and the RF protocol's rule, the session held at the first edit, Apply
// with what the node was asked; a major version the page does not know; a
// commit the node withholds and a link it drops, each ending the session.
// Off line over a fixture summary: Read File, Print, Summary and no Send OS.
#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/common/print_html.h"
#include "apps/tunevo/devices/loggers/core/kv5xx_rules.h"
#include "apps/tunevo/devices/loggers/kv5xx_logger.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "apps/tunevo/devices/tests/support/engine_node_journey.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/page_events.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/spin_ctrl.h"

#include <wx/checkbox.h>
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
using Loggers::DevKv5xx;

namespace kv5xx_journeys {

// Answers a modal dialog of that class through the test's steps.
template <typename Dialog>
class OnModalKv : public wxExpectModalBase<Dialog, OnModalKv<Dialog>> {
public:
    // The function gets the open dialog, may read or operate it, and returns the code that the
    // dialog's modal call then gives back to the page.
    explicit OnModalKv(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

const std::string library = DeviceTesting::node_library;

// Opens a session on a simulated node and reaches the page through its notebook. Controls are
// found by window id and settings by their numeric id, so a test can compare what the page shows
// with what the setting holds.
class Kv5xxJourney : public DeviceTesting::EngineNodeJourney {
protected:
    Kv5xxJourney()
    {
        // The page's labels and messages come from these strings, so they are registered before a
        // test opens a window.
        Loggers::register_kv5xx_section();
        host.config->auto_os_updates = false;
        host.deletes_pages = true;
    }

    // The node at that major version with those values, connected.
    void prepare(uint1 major, const std::map<uint2, std::string>& values)
    {
        // The node's own Pelgram address, as the find page reached it.
        std::map<uint2, std::string> chosen{{3, "5"}};
        // Assigned, not inserted, so a test can replace the default address by giving its own
        // value for setting 3.
        for (const auto& [id, text] : values)
            chosen[id] = text;
        prepare_node(SharedPtr<Device>(new DevKv5xx), DeviceTesting::library_node_json(library, 7, major, chosen));
    }
    void open(uint1 major, const std::map<uint2, std::string>& values)
    {
        prepare(major, values);
        // A fatal assertion leaves only the function it is in. Without this test the session would
        // be opened on a node that was not prepared.
        if (HasFatalFailure())
            return;
        open_session();
        ASSERT_NE(panel(), nullptr);
    }
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager() const
    {
        // Gives an empty pointer when there is no session, for instance after one has ended.
        const auto& session = type->get_connect_session();
        return session ? session->get_manager() : Tev::SharedPtr<Tev::Tunevo::SettingsManager>();
    }
    DeploymentKit::DeploymentFlow* panel() const
    {
        // Looked up on each call and not kept, because pages are removed while a test runs and a
        // stored pointer could outlive its page.
        return DeviceTesting::find_page<DeploymentKit::DeploymentFlow>(notebook);
    }
    template <typename Control>
    Control* control(int id) const
    {
        // Null if the page is gone, the id is unknown or the window is of another class.
        return panel() == nullptr ? nullptr : dynamic_cast<Control*>(panel()->FindWindow(id));
    }
    Gui::MySpinCtrl* spin(int id) const { return control<Gui::MySpinCtrl>(id); }
    Gui::MyChoice* choice(int id) const { return control<Gui::MyChoice>(id); }
    bool enabled(int id) const
    {
        // Buttons are asked for first and other controls are found by id. A disabled panel makes
        // its children report disabled too, so a true result means the user could really operate
        // the control.
        wxWindow* found = panel()->get_button(id);
        if (found == nullptr)
            found = panel()->FindWindow(id);
        return found != nullptr && found->IsEnabled();
    }
    std::string value(uint2 id) const
    {
        // Reads the setting and not the control, which shows whether an edit got through. It needs
        // an open session, since the manager is not tested for null.
        return std::string(DeploymentKit::setting_text(*manager()->get_setting(id)).view());
    }
    void apply_yes()
    {
        // Apply asks for confirmation first. The test fails if that dialog does not appear.
        wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevKv5xx::id_apply)),
                      OnModalKv<Gui::HtmlMessageDialog>([](Gui::HtmlMessageDialog&) { return int(wxID_YES); }));
    }
    bool await_report(uint4 step_ms = 100) { return advance_until([&] { return !host.reports.empty(); }, step_ms); }

    // The journey's own library: a copy of the fixture's KV560 Series
    // description with the edit made to its text, in place of the fixture.
    void use_library_copy(const std::function<std::string(const std::string&)>& edit)
    {
        // The counter gives each copy its own folder, "library-1" and then "library-2", so a test
        // that loops does not copy onto files that already exist.
        const std::filesystem::path copy = work.path() / ("library-" + std::to_string(++copies));
        std::filesystem::create_directories(copy);
        std::ifstream in(library + "/kv560.dd", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the services are bound to the folder.
        std::ofstream(copy / "kv560.dd", std::ios::binary) << edit(text);
        std::filesystem::copy(library + "/kv560", copy / "kv560");
        // Kept for open_copy, which must describe the node from the same edited library that the
        // host reads.
        library_folder = copy.string();
        host.bind_services(work.str(), library_folder, clock);
        // Set again because the constructor's setting was made before this bind.
        host.config->auto_os_updates = false;
    }
    void open_copy(const std::map<uint2, std::string>& values)
    {
        // Works as open does, but from the edited copy and always at major version 0.
        std::map<uint2, std::string> chosen{{3, "5"}};
        for (const auto& [id, text] : values)
            chosen[id] = text;
        prepare_node(SharedPtr<Device>(new DevKv5xx), DeviceTesting::library_node_json(library_folder, 7, 0, chosen));
        if (HasFatalFailure())
            return;
        open_session();
        ASSERT_NE(panel(), nullptr);
    }

    std::string library_folder = library;
    int copies = 0;
};

// The description's text without that setting, in every catalogue.
std::string without_setting(const std::string& text, int id)
{
    // The class [\s\S] also matches line ends, and the lazy repeat stops at the first closing tag,
    // so one setting is taken at a time. The quote after the number keeps id 1 from matching id
    // 16.
    const std::regex setting("<setting id=\"" + std::to_string(id) + "\"[\\s\\S]*?</setting>\n?");
    return std::regex_replace(text, setting, "");
}

} // namespace kv5xx_journeys

using kv5xx_journeys::Kv5xxJourney;
using kv5xx_journeys::OnModalKv;
using kv5xx_journeys::library;

// Follows one session from load to saved settings: what the controls show, how a protocol change
// affects the address controls, and what reaches the node at Apply.
TEST_F(Kv5xxJourney, TheRadioAndItsRfProtocolLoadTheFirstEditHoldsTheSessionAndApplySaves)
{
    // Setting 4 is the radio code, 5 the network, 6 the radio address, 7 the hop sequence and 9
    // the power mode. Later checks also use 3 for the Pelgram address, 8 for ignore, 16 for the RF
    // protocol and 17 for the packet size.
    open(0, {{4, "46144"}, {5, "12"}, {6, "300"}, {7, "2"}, {9, "RF1S_LH"}});
    ASSERT_TRUE(panel()->is_loaded());
    const auto titles = page_titles();
    EXPECT_EQ(titles.front(), "Deployment");
    EXPECT_EQ(titles.back(), "Setwell");
    EXPECT_EQ(selected_title(), "Deployment");
    // The 5 is the default that prepare gives to setting 3.
    EXPECT_EQ(spin(DevKv5xx::id_pelgram_address)->get_value(), 5);
    EXPECT_EQ(spin(DevKv5xx::id_hop)->get_value(), 2);
    EXPECT_EQ(spin(DevKv5xx::id_network)->get_value(), 12);
    EXPECT_EQ(spin(DevKv5xx::id_radio_address)->get_value(), 300);
    // The node was given "RF1S_LH", while the list shows the item's display name.
    EXPECT_EQ(choice(DevKv5xx::id_power_mode)->GetStringSelection(), "1 Second");
    EXPECT_TRUE(enabled(DevKv5xx::id_power_mode));
    EXPECT_FALSE(control<wxCheckBox>(DevKv5xx::id_ignore)->GetValue());
    // The RF protocol is there for a radio code of 46144; its value 1 takes an address.
    EXPECT_EQ(choice(DevKv5xx::id_rf_protocol)->GetCount(), 3u);
    EXPECT_EQ(choice(DevKv5xx::id_rf_protocol)->get_selected_data(), 1);
    EXPECT_TRUE(enabled(DevKv5xx::id_rf_protocol));
    EXPECT_TRUE(enabled(DevKv5xx::id_radio_address));
    EXPECT_EQ(spin(DevKv5xx::id_network)->get_max(), 63);
    EXPECT_EQ(spin(DevKv5xx::id_max_packet)->get_value(), 1000);
    EXPECT_FALSE(enabled(DevKv5xx::id_apply)) << "the load's own changes are no edit";
    EXPECT_FALSE(enabled(DevKv5xx::id_cancel));
    EXPECT_TRUE(host.connect_enabled);
    save_screenshot(frame, "kv5xx-loaded");

    // An option whose value is not 1: no address, and the network 0 to 3,
    // its stored 12 still shown and flagged.
    DeviceTesting::set_control(panel(), DevKv5xx::id_rf_protocol, "Point to Point");
    EXPECT_EQ(value(16), "0");
    EXPECT_FALSE(enabled(DevKv5xx::id_radio_address));
    EXPECT_EQ(spin(DevKv5xx::id_network)->get_max(), 3);
    EXPECT_EQ(spin(DevKv5xx::id_network)->get_text()->GetValue(), "12");
    EXPECT_FALSE(spin(DevKv5xx::id_network)->is_valid());
    EXPECT_TRUE(enabled(DevKv5xx::id_apply));
    EXPECT_FALSE(host.connect_enabled) << "the session ends through Apply or Cancel alone";
    // The pages do not go within the edit itself, so events are pumped until one is left.
    EXPECT_TRUE(pump_until([&] { return page_titles().size() == 1; }));
    EXPECT_EQ(page_titles(), std::vector<std::string>{"Deployment"}) << "the other pages went";
    save_screenshot(frame, "kv5xx-point-to-point");

    // Lies within the narrowed range of 0 to 3, so it replaces the flagged 12.
    DeviceTesting::set_control(panel(), DevKv5xx::id_network, "2");
    EXPECT_EQ(value(5), "2");
    // Ignore writes "1" and holds the power mode.
    auto* ignore = control<wxCheckBox>(DevKv5xx::id_ignore);
    ignore->SetValue(true);
    // SetValue changes the box without raising an event, so the event of a real click is built and
    // sent by hand.
    wxCommandEvent checked(wxEVT_CHECKBOX, DevKv5xx::id_ignore);
    checked.SetEventObject(ignore);
    checked.SetInt(1);
    ignore->GetEventHandler()->ProcessEvent(checked);
    EXPECT_EQ(value(8), "1");
    EXPECT_FALSE(enabled(DevKv5xx::id_power_mode));

    // A bare "ok" is a log without requests: the edits so far have changed settings on this side
    // only.
    ASSERT_EQ(node_log(), "ok") << "nothing is sent before Apply";
    apply_yes();
    EXPECT_FALSE(panel()->IsEnabled()) << "off while the commit runs";
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"The settings have been saved"});
    EXPECT_TRUE(host.reports.front().with_summary);
    const std::string asked = node_log();
    // Only the presence of each write is checked, not their order. The three are the settings
    // edited above.
    for (const char* part : {"set 16", "set 5", "set 8"})
        EXPECT_NE(asked.find(part), std::string::npos) << part << " in " << asked;
    // The text "control 1" has 9 characters. A shorter log would make the subtraction below wrap
    // round, so this check has to be fatal.
    ASSERT_GE(asked.size(), 9u);
    EXPECT_EQ(asked.substr(asked.size() - 9), "control 1") << asked;
    // The node itself now holds 0 for the protocol, matching the "0" that the setting took from
    // "Point to Point".
    EXPECT_EQ(engine.command("pelgram tunevo-value " + node() + " 16"), "ok 00");
}

TEST_F(Kv5xxJourney, AMajorVersionThePageDoesNotKnowDisablesItAndTheEditorStillEdits)
{
    std::string said;
    // The message appears while the session opens, so the whole of open runs inside the dialog
    // expectation.
    wxTEST_DIALOG(open(1, {{4, "46144"}}), OnModalKv<wxMessageDialog>([&](wxMessageDialog& box) {
                      said = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
                      return int(wxID_OK);
                  }));
    // The text is filled by the dialog's handler, so a non-empty one proves that the handler ran.
    ASSERT_TRUE(pump_until([&] { return !said.empty(); }) && quiet()) << "no load failure was shown";
    EXPECT_NE(said.find("Settings Load Failure|"), std::string::npos) << said;
    EXPECT_NE(said.find("a major settings version of 1.\n\nBecause"), std::string::npos) << said;
    ASSERT_NE(panel(), nullptr);
    // load_controls failed, so the page stays in the notebook but can neither be used nor count as
    // loaded.
    EXPECT_FALSE(panel()->IsEnabled());
    EXPECT_FALSE(panel()->is_loaded());
    // The general editor is a separate page and does not depend on the rows this page knows.
    auto* editor = DeviceTesting::find_page<PanelSettingsEditor2::SettingsEditor>(notebook);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->get_editors().empty()) << "the editor page is usable";
    save_screenshot(frame, "kv5xx-major1");
}

// The node accepts the session but does not answer the commit. The page must wait, then give up
// with a reason, and not stay disabled for ever.
TEST_F(Kv5xxJourney, ACommitTheNodeWithholdsEndsTheSessionWithinTheServersTries)
{
    open(0, {{4, "46144"}});
    DeviceTesting::set_control(panel(), DevKv5xx::id_hop, "4");
    // Set after the session has opened and the edit is made, so only what follows Apply is
    // affected.
    ASSERT_EQ(engine.command("pelgram tunevo-withhold " + node() + " 19"), "ok");
    const auto asked = std::chrono::steady_clock::now();
    apply_yes();
    // The buttons stay off while the node keeps the commit waiting (a check
    // that nothing changes for a while, so a fixed time).
    pump_for(std::chrono::milliseconds(300));
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->IsEnabled());
    EXPECT_FALSE(panel()->get_button(DevKv5xx::id_apply)->IsEnabled() && panel()->IsEnabled());
    save_screenshot(frame, "kv5xx-commit-withheld-waiting");
    ASSERT_TRUE(await_report()) << "the panel was left waiting";
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
    // Measured on the real clock, as an upper limit on how long the test itself may take to see
    // the session end.
    EXPECT_LT(took.count(), 60000);
    // Why, and the edits, which reached no device, as their summary to save.
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"The settings could not be saved\nCommit failed: "
                                                       "Communications error occurred while committing settings\n"});
    EXPECT_TRUE(host.reports.front().with_summary);
    EXPECT_EQ(notebook->GetPageCount(), 0u) << "the session ended";
}

TEST_F(Kv5xxJourney, ALinkTheNodeDropsAtApplyEndsTheSessionWithAText)
{
    open(0, {{4, "46144"}});
    DeviceTesting::set_control(panel(), DevKv5xx::id_hop, "5");
    // Armed just before Apply, so that loading and editing still have a working link.
    ASSERT_EQ(engine.command("pelgram tunevo-drop " + node() + " 0"), "ok");
    apply_yes();
    ASSERT_TRUE(await_report()) << "the panel was left waiting";
    // One failure must give one report, even though both the commit and the link have ended.
    ASSERT_EQ(host.reports.size(), 1u);
    // Only that a reason is given is checked; its wording is left open.
    EXPECT_FALSE(host.reports.front().reason.empty());
    EXPECT_TRUE(host.reports.front().with_summary) << "the edits, to save";
    EXPECT_EQ(notebook->GetPageCount(), 0u) << "the session ended";
    // The edit to 5 never took effect on the node, which still holds 0.
    EXPECT_EQ(engine.command("pelgram tunevo-value " + node() + " 7"), "ok 00") << "the hop sequence stayed";
    save_screenshot(frame, "kv5xx-link-dropped");
}

// Runs the page without a node. The values come from a saved summary file, and reading a file,
// printing and the summary dialog must all work on them.
TEST_F(Kv5xxJourney, OffLineTheSummaryLoadsReadsAgainPrintsAndHasNoSendOs)
{
    // No node is prepared here, so the device is bound and given its description by hand.
    type.bind(new DevKv5xx);
    auto found = host.library->find_model("KV560 Series");
    ASSERT_NE(found, host.library->end());
    type->set_description(*found);
    EXPECT_TRUE(type->is_program_file(u"A.BIN"));
    EXPECT_FALSE(type->is_program_file(u"kv5.txt"));
    const StrAsc summary((library + "/kv560/summary.xml").c_str());
    type->create_session_panels(notebook, host, server, true, summary);
    // Loading goes on after the call returns, so events are pumped for up to 30 seconds until the
    // page reports itself loaded.
    ASSERT_TRUE(pump_until([&] { return panel() != nullptr && panel()->is_loaded(); }, std::chrono::seconds(30)));
    EXPECT_EQ(page_titles(), (std::vector<std::string>{"Deployment", "Setwell"})) << "no Send OS off line";
    // The address 7 and the packet size 500 are the summary file's values, not the defaults of 5
    // and 1000 seen with a node.
    EXPECT_EQ(spin(DevKv5xx::id_pelgram_address)->get_value(), 7);
    EXPECT_EQ(spin(DevKv5xx::id_max_packet)->get_value(), 500);
    EXPECT_EQ(choice(DevKv5xx::id_rf_protocol)->get_selected_data(), 1);
    save_screenshot(frame, "kv5xx-offline");

    // An edit, then the summary read again: its values back, still an edit.
    DeviceTesting::set_control(panel(), DevKv5xx::id_pelgram_address, "9");
    EXPECT_EQ(value(3), "9");
    host.config->browser_path = StrAsc((library + "/kv560/").c_str());
    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevKv5xx::id_read_file)),
                  OnModalKv<PanelSettingsEditor2::DlgConfigBrowser>([&](PanelSettingsEditor2::DlgConfigBrowser& browser) {
                      // The file is picked by its place in the browser's list, then the dialog is
                      // accepted as a user would.
                      browser.show_summary(browser.get_list()->FindString("summary.xml"), true);
                      return int(wxID_OK);
                  }));
    // The setting and the control are both checked: the file has to replace the 9 in the setting,
    // and the page has to load again to show it.
    EXPECT_EQ(value(3), "7");
    EXPECT_EQ(spin(DevKv5xx::id_pelgram_address)->get_value(), 7);
    EXPECT_TRUE(enabled(DevKv5xx::id_apply)) << "a summary read is an edit";

    // A summary holding an address that is no number: named, and the
    // address keeps what it held.
    {
        std::ifstream in(library + "/kv560/summary.xml", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string address = "repeat-count=\"0\">7</component>";
        // Fatal because the replacement below needs a found position. If the fixture's text
        // changes, the test stops here with a clear cause.
        ASSERT_NE(text.find(address), std::string::npos);
        text.replace(text.find(address), address.size(), "repeat-count=\"0\">seven</component>");
        std::filesystem::create_directories(work.path() / "odd");
        std::ofstream(work.path() / "odd" / "odd.xml", std::ios::binary) << text;
    }
    host.config->browser_path = StrAsc((work.path() / "odd").string().c_str());
    std::string left_out;
    // Two dialogs are expected in this order: the file browser, then the message that names what
    // was left out.
    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevKv5xx::id_read_file)),
                  OnModalKv<PanelSettingsEditor2::DlgConfigBrowser>([&](PanelSettingsEditor2::DlgConfigBrowser& browser) {
                      browser.show_summary(browser.get_list()->FindString("odd.xml"), true);
                      return int(wxID_OK);
                  }),
                  OnModalKv<wxMessageDialog>([&](wxMessageDialog& box) {
                      left_out = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
                      return int(wxID_OK);
                  }));
    EXPECT_NE(left_out.find("Summary Values Left Out|The summary file \"odd.xml\" was read"), std::string::npos)
        << left_out;
    EXPECT_NE(left_out.find("Failed to read a setting: PelgramAddress"), std::string::npos) << left_out;
    // The word "seven" was not taken over and the earlier 7 stands.
    EXPECT_EQ(spin(DevKv5xx::id_pelgram_address)->get_value(), 7);

    // Print hands the current settings to the printer seam.
    std::vector<std::string> printed;
    // The recorder takes the place of a real printer. It refers to the local list above, so it has
    // to be removed before the test ends.
    DeploymentKit::set_print_recorder([&](bool preview, const wxString& html) {
        printed.push_back(std::string(preview ? "preview:" : "print:") + html.utf8_string());
    });
    wxHtmlEasyPrinting printer("KV560", frame);
    TevPrintEvent print(EVT_TEV_PRINT, &printer);
    // Sent straight to the panel, as if the print command had been chosen with this page in front.
    panel()->GetEventHandler()->ProcessEvent(print);
    DeploymentKit::set_print_recorder({});
    ASSERT_EQ(printed.size(), 1u);
    // A search limited to position 0 is a test for a prefix: this was a print and not a preview.
    EXPECT_EQ(printed[0].rfind("print:", 0), 0u);
    EXPECT_NE(printed[0].find("PelgramAddress"), std::string::npos) << printed[0];

    std::string title;
    wxTEST_DIALOG(DeviceTesting::press_button(panel()->get_button(DevKv5xx::id_summary)),
                  OnModalKv<PanelSettingsEditor2::DlgConfigSummary>([&](PanelSettingsEditor2::DlgConfigSummary& box) {
                      title = box.GetTitle().utf8_string();
                      return int(wxID_OK);
                  }));
    EXPECT_EQ(title, "KV560 Series Current Settings");
    save_screenshot(frame, "kv5xx-offline-read");
}

TEST_F(Kv5xxJourney, AMissingSettingTurnsOffOnlyItsControlsWithoutAMessage)
{
    // Each row removes one setting and states what should still work. Without the radio code (4)
    // the radio and its protocol go off, without 16 only the protocol, and without 17 only the
    // packet size.
    struct Row {
        int missing;
        bool radio, rf, max_packet;
        const char* screenshot;
    } rows[] = {
        {4, false, false, true, "kv5xx-without-radio-code"},
        {16, true, false, true, "kv5xx-without-rf-protocol"},
        {17, true, true, false, "kv5xx-without-packet-size"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.missing);
        // Skipped in the first pass, when no device is bound yet. Later passes close the old
        // session and build new services and a new frame, so nothing carries over from the row
        // before.
        if (type) {
            close_all();
            services = std::make_unique<Gui::ProgramServices>(
                Gui::ProgramServices::Settings{"Kv5xxMissingJourney::MessageWindow", false},
                Gui::ProgramServices::Hooks{});
            // Left in place, reports from the row before would be taken for this one's.
            host.reports.clear();
            receiver.created = 0;
            frame = host.open_frame("Tunevo", wxSize(1024, 720));
            notebook = host.notebook;
            host.deletes_pages = true;
        }
        use_library_copy([&](const std::string& text) { return kv5xx_journeys::without_setting(text, row.missing); });
        std::map<uint2, std::string> values{{5, "2"}};
        // The description no longer has setting 4 in that row, so no value is given for it.
        if (row.missing != 4)
            values[4] = "46144";
        open_copy(values);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(panel()->is_loaded()) << "no load failure";
        EXPECT_TRUE(panel()->IsEnabled());
        EXPECT_EQ(spin(DevKv5xx::id_pelgram_address)->get_value(), 5) << "the address loads";
        EXPECT_TRUE(enabled(DevKv5xx::id_pelgram_address));
        // The radio address is not in this list because its state also depends on the protocol's
        // rule.
        for (int id : {DevKv5xx::id_hop, DevKv5xx::id_network, DevKv5xx::id_power_mode, DevKv5xx::id_ignore})
            EXPECT_EQ(enabled(id), row.radio) << id;
        EXPECT_EQ(enabled(DevKv5xx::id_rf_protocol), row.rf);
        // The list is filled only when the protocol is loaded, so an empty one shows that the load
        // passed it by.
        EXPECT_EQ(choice(DevKv5xx::id_rf_protocol)->GetCount() != 0, row.rf);
        EXPECT_EQ(enabled(DevKv5xx::id_max_packet), row.max_packet);
        save_screenshot(frame, row.screenshot);
    }
}

TEST_F(Kv5xxJourney, TheRfProtocolNeedsTheRadioCodeOrAKv560xModel)
{
    struct Row {
        const char* model;
        // Both rows use the radio code 46143, which alone does not bring the protocol. Only the
        // model name differs, so the changed result must come from it.
        bool rf;
    } rows[] = {{"KV560 Series", false}, {"KV560X", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.model);
        if (type) {
            close_all();
            services = std::make_unique<Gui::ProgramServices>(
                Gui::ProgramServices::Settings{"Kv5xxGateJourney::MessageWindow", false}, Gui::ProgramServices::Hooks{});
            host.reports.clear();
            receiver.created = 0;
            host.bind_services(work.str(), library, clock);
            host.config->auto_os_updates = false;
            frame = host.open_frame("Tunevo", wxSize(1024, 720));
            notebook = host.notebook;
        }
        // Setting 1 carries the model name that the page's rules look at.
        open(0, {{4, "46143"}, {1, row.model}});
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(panel()->is_loaded());
        EXPECT_TRUE(enabled(DevKv5xx::id_hop)) << "a radio is fitted";
        EXPECT_EQ(enabled(DevKv5xx::id_rf_protocol), row.rf);
        EXPECT_EQ(choice(DevKv5xx::id_rf_protocol)->GetCount() != 0, row.rf);
    }
}

// The control and the setting disagree here about the highest address, which lets a value pass the
// control and be refused by the setting.
TEST_F(Kv5xxJourney, ARefusedValueIsSaidAndTheControlShowsTheSettingAgain)
{
    // The device's radio addresses end below the control's.
    use_library_copy([](const std::string& text) {
        // Lowers the description's limit from 1023 to 1000, while the spin control still goes up
        // to 1023. The 1010 used below lies between the two.
        return std::regex_replace(text, std::regex("<uint2 name=\"RadioAddress\" max=\"1023\">"),
                                  "<uint2 name=\"RadioAddress\" max=\"1000\">");
    });
    open_copy({{4, "46144"}, {6, "300"}});
    std::string said;
    wxTEST_DIALOG(DeviceTesting::set_control(panel(), DevKv5xx::id_radio_address, "1010"),
                  OnModalKv<wxMessageDialog>([&](wxMessageDialog& box) {
                      said = (box.GetTitle() + "|" + box.GetMessage()).utf8_string();
                      return int(wxID_OK);
                  }));
    EXPECT_EQ(said.rfind("Validation Error|", 0), 0u) << said;
    // The refused 1010 left the setting alone, and restore_control put the 300 back into the
    // control.
    EXPECT_EQ(value(6), "300");
    EXPECT_EQ(spin(DevKv5xx::id_radio_address)->get_value(), 300) << "the control shows the setting again";
    EXPECT_FALSE(enabled(DevKv5xx::id_apply)) << "a refused value is no edit";

    // Cancel after an accepted edit says the changes were cancelled.
    DeviceTesting::set_control(panel(), DevKv5xx::id_radio_address, "999");
    EXPECT_EQ(value(6), "999");
    DeviceTesting::press_button(panel()->get_button(DevKv5xx::id_cancel));
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{"Setting changes were cancelled and the session ended"});
    // The accepted 999 was never sent: the log holds the cancel request and no "set" at all.
    EXPECT_EQ(node_log(), "ok control 5");
}

// Factory defaults keep the session open: the page is disabled while the node works, then loaded
// again with the new values.
TEST_F(Kv5xxJourney, FactoryDefaultsReadsAgainAndLeavesApplyAndCancelOn)
{
    // The hop sequence starts at 4, so that the default of 0 can be told from it later.
    open(0, {{4, "46144"}, {7, "4"}});
    EXPECT_EQ(spin(DevKv5xx::id_hop)->get_value(), 4);
    // The help follows the focus: the setting's description, the button's text.
    const auto help = [&] { return panel()->get_help_window()->ToText().utf8_string(); };
    // The focus goes to the text field inside the spin control, since that is the part which takes
    // it.
    ASSERT_TRUE(focus(spin(DevKv5xx::id_hop)->get_text()));
    EXPECT_TRUE(pump_until([&] { return help().find("The radio's hop sequence.") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help();
    ASSERT_TRUE(focus(panel()->get_button(DevKv5xx::id_read_file)));
    EXPECT_TRUE(pump_until([&] { return help().find("to load settings that have been saved") != std::string::npos; },
                           std::chrono::seconds(10)))
        << help();
    DeviceTesting::press_button(panel()->get_button(DevKv5xx::id_defaults));
    EXPECT_FALSE(panel()->IsEnabled());
    // The panel is looked up again at each step and tested for null, because the page may be away
    // for a while during the reload.
    ASSERT_TRUE(advance_until([&] { return panel() != nullptr && panel()->IsEnabled(); }, 100));
    // No report means that the session did not end, unlike with Apply and Cancel.
    EXPECT_TRUE(host.reports.empty());
    EXPECT_EQ(node_log(), "ok control 3");
    EXPECT_EQ(spin(DevKv5xx::id_hop)->get_value(), 0) << "the catalogue's default";
    // The defaults are pending changes, so the user still has to apply or cancel them.
    EXPECT_TRUE(enabled(DevKv5xx::id_apply));
    EXPECT_TRUE(enabled(DevKv5xx::id_cancel));
    save_screenshot(frame, "kv5xx-defaults");
}
