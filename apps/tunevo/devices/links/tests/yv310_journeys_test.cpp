// Journeys of the YV310's deployment page on real windows, against the
// device stand-in over a pty: the catalogue versions it binds and the one
// it refuses, a device without the Telnet Password, the port clash and
// Apply with what it sends, the Wendrel bridge and the neighbour ranges,
// Factory Defaults, the help of the focused control under the red block,
// and a device that hangs up after the first edit.
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/common/print_html.h"
#include "apps/tunevo/devices/common/tests/support/standin_journey.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/yv310_texts.h"
#include "apps/tunevo/devices/links/yv310_panel.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/page_events.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/spin_ctrl.h"
#include "tunevo/summary/config_summary.h"

#include <wx/html/htmprint.h>
#include <wx/listctrl.h>
#include <wx/testing.h>

#include <fstream>
#include <functional>
#include <iterator>

using namespace Tev;
using namespace Tev::Testing;
using DevYv::Yv310::DeploymentPanel;
namespace ids = DevYv::Yv310;

namespace yv310_journeys {

// Answers the message dialog that Apply opens with Yes. wxWidgets' testing hook calls OnInvoked in
// place of the modal loop, and its result becomes ShowModal's, so the dialog itself never waits
// for a user.
class Yv310ApplyYes : public wxExpectModalBase<Gui::HtmlMessageDialog, Yv310ApplyYes> {
protected:
    int OnInvoked(Gui::HtmlMessageDialog*) const override { return wxID_YES; }
};

// A modal expectation whose answer comes from a callable, so that a journey can read or drive the
// live dialog first. What the callable returns is handed back as ShowModal's result. The dialog's
// class is part of the expectation: another kind of dialog does not satisfy it.
template <typename Dialog>
class Yv310OnModal : public wxExpectModalBase<Dialog, Yv310OnModal<Dialog>> {
public:
    explicit Yv310OnModal(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

std::string yv310_read_whole(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are stored, which matters where the text is edited and
    // written out again. A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Expectations that go through this quote the string table by id, so rewording such a text needs
// no change in the journeys.
std::string yv310_said(uint4 id) { return DevYv::yv310_strings().get_string(id).c_str(); }

class Yv310Journey : public DeviceTesting::StandinJourney {
protected:
    // The fixture is constructed before the test body runs, so the sections are registered before
    // open() connects and pages are made.
    Yv310Journey() { DevYv::register_link_sections(); }

    void open(const std::map<uint2, std::string>& values, uint1 major = 2, bool expect_load = true)
    {
        // The type is picked by model name, so the order of make_link_types() does not matter;
        // when no name matches, type stays unset and the assertion after the loop stops here.
        for (auto& made : DevYv::make_link_types())
            if (made->get_model_name().to_utf8() == StrAsc("YV310"))
                bind_type(made);
        ASSERT_TRUE(type);
        Tev::Tunevo::Testing::NodeModelChoices choices;
        choices.values = values;
        start_device(model_json("YV310", major, choices));
        // A failed ASSERT inside a helper returns from that helper only. Without this check open()
        // would go on to connect to a device that did not start.
        if (HasFatalFailure())
            return;
        connect();
        // The streamed reason is evaluated only when the assertion fails, that is when there is a
        // report, so front() is not called on an empty list.
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_NE(yv310(), nullptr);
        if (expect_load) {
            ASSERT_TRUE(pump_until([&] { return yv310()->is_loaded(); }));
        }
        ASSERT_TRUE(quiet()) << "the pages' set-up did not end";
        // Reading the requests also empties the record, so a later requests() returns only what
        // the journey's own steps sent.
        requests();
    }
    // A copy of the fixture library with the YV310's description edited.
    void use_edited_library(const std::vector<std::pair<std::string, std::string>>& edits)
    {
        // The copy lives in the test's work folder, so the shared fixture library stays as it is
        // for the other tests. Call this before open(), which connects with whatever library is
        // set by then.
        const std::filesystem::path library = work.path() / "library";
        std::filesystem::create_directories(library);
        std::filesystem::copy(DeviceTesting::fixture_library + "/yv310", library / "yv310");
        std::string text = yv310_read_whole(DeviceTesting::fixture_library + "/yv310.dd");
        for (const auto& [from, to] : edits) {
            const auto at = text.find(from);
            // An edit whose text is not in the description stops the helper; otherwise the journey
            // would run on an unedited file and could pass for the wrong reason. Only the first
            // occurrence is replaced, and later pairs work on the result of the earlier ones.
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before use_library() is given the folder.
        std::ofstream(library / "yv310.dd", std::ios::binary) << text;
        use_library(library.string());
    }

    // The page is looked up on each call, so no pointer outlives it. The helpers below use the
    // result unchecked: call them only after open() has passed.
    DeploymentPanel* yv310() const { return DeviceTesting::find_page<DeploymentPanel>(notebook); }
    wxWindow* find(int id) const { return yv310()->FindWindow(id); }
    bool enabled(int id) const { return find(id)->IsEnabled(); }
    // The id must belong to a wxTextCtrl, as the cast's result is used without a check; spin()
    // asks the same of a MySpinCtrl.
    std::string text(int id) const { return dynamic_cast<wxTextCtrl*>(find(id))->GetValue().utf8_string(); }
    int64_t spin(int id) const { return dynamic_cast<Gui::MySpinCtrl*>(find(id))->get_value(); }
    std::string help() const { return yv310()->get_help_window()->ToText().utf8_string(); }
    bool apply_enabled() const { return yv310()->get_button(ids::id_apply)->IsEnabled(); }
    bool cancel_enabled() const { return yv310()->get_button(ids::id_cancel)->IsEnabled(); }
    void pick(int id, int position) { DeviceTesting::pick_item(dynamic_cast<wxChoice*>(find(id)), position); }
    void set(int id, const std::string& value) { DeviceTesting::set_control(yv310(), id, value); }
    // Hands the panel the focus event itself and does not move the keyboard focus. This also works
    // for a control that is disabled, and for one on a page that is not selected. quiet() then
    // lets the queued handling finish before the help is read.
    void focus_on(int id)
    {
        wxCommandEvent focused(wxEVT_COMMAND_SET_FOCUS, id);
        yv310()->GetEventHandler()->ProcessEvent(focused);
        EXPECT_TRUE(quiet());
    }
    void show_page(int page)
    {
        ASSERT_TRUE(DeviceTesting::show_page(yv310()->get_notebook(), size_t(page)))
            << "page " << page << " was not shown";
    }
    // The rows as pairs of Begin and End, in the order shown. A single address fills both columns,
    // so 9 reads as {"9", "9"} and 1-5 as {"1", "5"}.
    std::vector<std::pair<std::string, std::string>> list_rows(int id) const
    {
        auto* list = dynamic_cast<wxListCtrl*>(find(id));
        std::vector<std::pair<std::string, std::string>> out;
        for (long i = 0; i < list->GetItemCount(); ++i)
            out.emplace_back(list->GetItemText(i, 0).utf8_string(), list->GetItemText(i, 1).utf8_string());
        return out;
    }
    // Keeps the order of the given ids, so that one comparison names the control that is wrong. An
    // empty result means that all of the listed controls are off.
    std::vector<int> enabled_of(std::initializer_list<int> list) const
    {
        std::vector<int> out;
        for (int id : list)
            if (enabled(id))
                out.push_back(id);
        return out;
    }
    // Fails when pressing Apply opens no dialog, so the confirmation is itself checked by each
    // caller.
    void apply_yes() { wxTEST_DIALOG(DeviceTesting::press_button(yv310()->get_button(ids::id_apply)), Yv310ApplyYes()); }
    // The long limit only bounds a failing run; the wait ends as soon as the first report is
    // there.
    bool await_report() { return pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(90)); }
};

const char* const yv310_clash_text =
    "RS-485 Serial Server Port TCP Port assignment conflicts with Pelgram Server Port";

} // namespace yv310_journeys

using namespace yv310_journeys;

TEST_F(Yv310Journey, AnUnknownMajorVersionLeavesThePanelDisabledAndTheEditorWorking)
{
    // The second catalogue becomes number 3, so a device of major version 3 still finds a
    // description and only the panel has to refuse it.
    use_edited_library({{"<setting-catalog major-version=\"2\">", "<setting-catalog major-version=\"3\">"}});
    open({}, 3, false);
    // The start of the prefix is enough to know that the text has arrived. The whole wording is
    // compared below, with the blanks taken out on both sides.
    ASSERT_TRUE(pump_until([&] { return help().find(yv310_said(ids::text_out_of_step_prefix).substr(0, 40)) !=
                                        std::string::npos; }));
    const std::string shown = help();
    const std::string expected = yv310_said(ids::text_out_of_step_prefix) + "3" + yv310_said(ids::text_out_of_step_suffix);
    // The window's text folds the double blanks of the texts.
    auto squeeze = [](std::string s) {
        // Drops blanks and line ends altogether, so "a  b" and "a\nb" both become "ab" and the
        // window's own wrapping cannot break the match.
        std::string out;
        for (char c : s)
            if (c != ' ' && c != '\n')
                out += c;
        return out;
    };
    EXPECT_NE(squeeze(shown).find(squeeze(expected)), std::string::npos) << shown;
    EXPECT_FALSE(yv310()->IsEnabled());
    EXPECT_FALSE(yv310()->is_loaded());
    // The refusal is the panel's alone: the generic settings editor stands in the same notebook
    // and stays usable for this device.
    auto* editor = DeviceTesting::find_page<PanelSettingsEditor2::SettingsEditor>(notebook);
    ASSERT_NE(editor, nullptr) << ::testing::PrintToString(titles());
    EXPECT_TRUE(editor->IsEnabled());
    save_screenshot(frame, "yv310-major-3");
}

TEST_F(Yv310Journey, EachMajorBindsItsTelnetPasswordAndCode)
{
    // At major version 2 the Telnet Password is setting 49 and the security code setting 50. At
    // major version 1 they are 48 and 49.
    open({{49, "tpw2"}, {50, "2222"}}, 2);
    EXPECT_EQ(text(ids::id_telnet_password), "tpw2");
    EXPECT_EQ(spin(ids::id_security_code), 2222);
    EXPECT_TRUE(enabled(ids::id_telnet_password));
    EXPECT_EQ(titles().front(), "Deployment");
    EXPECT_EQ(yv310()->get_notebook()->GetSelection(), 0);
    EXPECT_FALSE(apply_enabled()) << "the first load marks nothing changed";
    EXPECT_FALSE(cancel_enabled());
    EXPECT_FALSE(manager()->has_changes());
    EXPECT_EQ(text(ids::id_os_version), "YV310.Std.03");
    // A summary shows the Telnet Password's placeholder, never the password.
    const std::filesystem::path summary = work.path() / "summary.xml";
    Tev::Tunevo::ConfigSummary(*manager(), false).save_file(summary.string().c_str());
    const std::string saved = yv310_read_whole(summary);
    // Both checks are needed: a summary that left the setting out altogether would also lack the
    // password, and only the placeholder shows that the setting was written.
    EXPECT_EQ(saved.find("tpw2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("********"), std::string::npos) << saved;
    EXPECT_EQ(text(ids::id_net_mask), "255.255.255.0");
    EXPECT_NE(help().find("Ethernet port, and with it the IP stack"), std::string::npos)
        << "the focused EtherNet Port's help after the load: " << help();
    // Page indexes start at 0 while the screenshots are numbered from 1, so index 5 gives
    // yv310-page-6.
    for (int page = 0; page < 6; ++page) {
        show_page(page);
        save_screenshot(frame, "yv310-page-" + std::to_string(page + 1));
    }
}

TEST_F(Yv310Journey, MajorOneBindsTheEarlierIdentifiers)
{
    // Id 49 is the code here but the password at major version 2. A panel that used the later ids
    // would show "1111" as the password.
    open({{48, "tpw1"}, {49, "1111"}}, 1);
    EXPECT_EQ(text(ids::id_telnet_password), "tpw1");
    EXPECT_EQ(spin(ids::id_security_code), 1111);
}

TEST_F(Yv310Journey, ADeviceWithoutTheTelnetPasswordLoadsWithThatControlEmptyAndOff)
{
    // This must match the fixture's line to the byte, indentation and line end included, or
    // use_edited_library() stops the test.
    const std::string line = "    <setting id=\"49\" name=\"Telnet Password\" default=\"\"><string name=\"Telnet "
                             "Password\" length=\"8\" password=\"true\" summary-value=\"********\"><description>The password a Telnet session "
                             "asks for.</description></string></setting>\n";
    // The second catalogue's line: the first holds id 48.
    use_edited_library({{line, ""}});
    open({});
    EXPECT_TRUE(yv310()->is_loaded());
    EXPECT_EQ(text(ids::id_telnet_password), "");
    EXPECT_FALSE(enabled(ids::id_telnet_password));
    // The help present before the focus event is the reference: a control with no setting behind
    // it must leave it untouched.
    const std::string before = help();
    focus_on(ids::id_telnet_password);
    EXPECT_EQ(help(), before) << "no setting, no help";
    // The IP stack off and on again keeps it off.
    pick(ids::id_ethernet_port, 1);
    // Turning the stack back on switches its dependent controls on again. This one must not
    // follow, because there is no setting to write to.
    pick(ids::id_ethernet_port, 0);
    EXPECT_FALSE(enabled(ids::id_telnet_password));
}

TEST_F(Yv310Journey, APortClashKeepsApplyOffUntilOnePortMovesThenApplySendsAndCommits)
{
    // Setting 20 is the RS-485 server port and setting 43 the Pelgram server's. Both are 6785 and
    // both services are on, so the clash is there from the load, before any edit.
    open({{15, "TcpSer"}, {20, "6785"}, {42, "enabled"}, {43, "6785"}});
    EXPECT_NE(help().find(yv310_clash_text), std::string::npos) << help();
    EXPECT_EQ(yv310()->get_warnings().size(), 1u);
    EXPECT_FALSE(apply_enabled());
    // The server port's help file under the red block.
    focus_on(ids::id_tcp_server_port);
    const std::string shown = help();
    EXPECT_NE(shown.find(yv310_clash_text), std::string::npos) << shown;
    EXPECT_NE(shown.find("on which the link's Pelgram server listens"), std::string::npos) << shown;
    // The order matters as well as the presence: the red block stands above the control's own
    // help.
    EXPECT_LT(shown.find(yv310_clash_text), shown.find("on which the link's"));
    show_page(2);
    save_screenshot(frame, "yv310-port-clash");

    // An address the field cannot complete is named.
    set(ids::id_net_mask, "255.255.300.0");
    // The third part, 300, is past 255, so the field holds no complete address and the block names
    // the field by its label.
    EXPECT_NE(help().find("Net Mask: invalid address"), std::string::npos) << text(ids::id_net_mask) << help();
    EXPECT_FALSE(apply_enabled());
    set(ids::id_net_mask, "255.255.255.0");

    set(ids::id_rs485_server_port, "6790");
    // 6790 against 6785 ends the clash. With no warning left, the edit can turn Apply on.
    EXPECT_EQ(yv310()->get_warnings().size(), 0u);
    EXPECT_EQ(help().find(yv310_clash_text), std::string::npos);
    EXPECT_TRUE(apply_enabled());
    EXPECT_TRUE(cancel_enabled());
    // With edits pending, connecting is held off in the host.
    EXPECT_FALSE(host.connect_enabled);

    // The focused AppId of RS-232 shows setting 34's description.
    focus_on(ids::id_rs232_app_id);
    EXPECT_NE(help().find("application identifier the RS-232 Pelgram serial server"), std::string::npos) << help();

    apply_yes();
    ASSERT_TRUE(await_report());
    EXPECT_EQ(host.reasons(), std::vector<std::string>{yv310_said(ids::text_saved)});
    EXPECT_TRUE(host.reports.front().with_summary);
    const std::string asked = requests();
    // The moved port goes out as a set request for its own setting id.
    EXPECT_NE(asked.find("set 20 "), std::string::npos) << asked;
    // "control 1" is nine characters long, so this compares the end of the record: the commit is
    // the last request, after the values it commits.
    EXPECT_EQ(asked.substr(asked.size() - 9), "control 1") << asked;
}

TEST_F(Yv310Journey, OptionPositionsDecideTheRowsAndTheBridgeTurnsTheRs232PageOff)
{
    // The range text of setting 32 is 17 characters long. The limit of 20 met below is counted on
    // this text, so changing it changes which additions fit.
    open({{28, "pelgram"}, {32, "1-5 7 9 11 13 150"}, {19, "0-5"}});
    show_page(2);
    EXPECT_EQ(list_rows(ids::id_rs485_list), (std::vector<std::pair<std::string, std::string>>{{"1", "5"}}))
        << "0 is no address";
    // RS-485 as a Pelgram serial server: only the baud rate and the AppId.
    pick(ids::id_rs485_configuration, 2);
    // The list leaves out 301 and 307, so their state is not checked here.
    EXPECT_EQ(enabled_of({302, 303, 304, 305, 306, 308, 309, 310, 311, 312}), (std::vector<int>{302, 306}));

    show_page(3);
    // One row for each part of "1-5 7 9 11 13 150".
    EXPECT_EQ(list_rows(ids::id_rs232_list).size(), 6u);
    set(ids::id_rs232_begin, "100");
    set(ids::id_rs232_end, "100");
    EXPECT_FALSE(enabled(ids::id_rs232_add)) << "the text would pass 20 characters";
    set(ids::id_rs232_begin, "17");
    set(ids::id_rs232_end, "17");
    // A blank and "17" bring the 17 characters to exactly 20, which still fits; a blank and "100"
    // would have made 21.
    EXPECT_TRUE(enabled(ids::id_rs232_add));
    DeviceTesting::press_button(find(ids::id_rs232_add));
    EXPECT_EQ(list_rows(ids::id_rs232_list).size(), 7u);
    EXPECT_EQ(manager()->get_setting(32)->get_has_changed(), true);
    save_screenshot(frame, "yv310-rs232-ranges");
    // A row picked: Begin and End take it, and Remove takes it out.
    auto* list = dynamic_cast<wxListCtrl*>(find(ids::id_rs232_list));
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The selection reaches the fields through an event, so the test waits for Begin, and then for
    // the rest of the handling, before it looks at End and the buttons.
    EXPECT_TRUE(pump_until([&] { return spin(ids::id_rs232_begin) == 7; }) && quiet());
    EXPECT_EQ(spin(ids::id_rs232_begin), 7);
    EXPECT_EQ(spin(ids::id_rs232_end), 7);
    // While the fields hold the picked row's own range, there is nothing to add and Remove is the
    // button on offer.
    EXPECT_FALSE(enabled(ids::id_rs232_add));
    EXPECT_TRUE(enabled(ids::id_rs232_remove));
    DeviceTesting::press_button(find(ids::id_rs232_remove));
    EXPECT_EQ(list_rows(ids::id_rs232_list).size(), 6u);
    // Row 1 was 7. After its removal the next range moves up, which shows that the picked row went
    // and not another.
    EXPECT_EQ(list_rows(ids::id_rs232_list)[1], (std::pair<std::string, std::string>{"9", "9"}));

    // The IP stack off: RS-232's serial server keeps its port and baud rate off.
    show_page(0);
    pick(ids::id_ethernet_port, 1);
    show_page(3);
    pick(ids::id_rs232_configuration, 1);
    EXPECT_FALSE(enabled(ids::id_rs232_server_port));
    EXPECT_FALSE(enabled(ids::id_rs232_baud_rate));
    EXPECT_NE(help().find(yv310_said(ids::text_rs232_needs_ip)), std::string::npos) << help();
    // A serial server without the IP stack is an error that holds Apply, although there are edits
    // to send.
    EXPECT_FALSE(apply_enabled());

    show_page(5);
    pick(ids::id_wendrel_configuration, 1);
    // Bridging takes the whole listed set, 401 included, while the bridge's own baud rate on the
    // Wendrel page comes on.
    EXPECT_EQ(enabled_of({401, 402, 403, 404, 405, 406, 408, 409, 410, 411, 412}), std::vector<int>{});
    EXPECT_TRUE(enabled(ids::id_wendrel_bridge_baud_rate));
    show_page(3);
    save_screenshot(frame, "yv310-wendrel-bridge");
}

TEST_F(Yv310Journey, LoadingWithTheBridgeKeepsTheRs232ConfigurationOn)
{
    open({{12, "bridge"}});
    EXPECT_TRUE(enabled(ids::id_rs232_configuration));
    // The bridge state reached by loading and not by picking. 401 is left out of this list,
    // although picking the bridge by hand turned it off in the journey before.
    EXPECT_EQ(enabled_of({402, 403, 404, 405, 406, 408, 409, 410, 411, 412}), std::vector<int>{});
}

TEST_F(Yv310Journey, FactoryDefaultsDisableThePanelUntilTheDefaultsArrive)
{
    // Both values differ from the defaults expected below, 1 and 6785, so the reload shows in the
    // fields.
    open({{39, "77"}, {43, "7000"}});
    EXPECT_EQ(spin(ids::id_pelgram_address), 77);
    EXPECT_FALSE(apply_enabled());
    EXPECT_FALSE(cancel_enabled());
    DeviceTesting::press_button(yv310()->get_button(ids::id_factory_defaults));
    // The panel goes off within the button's handler, before any answer, so that nothing can be
    // edited while the values are being replaced.
    EXPECT_FALSE(yv310()->IsEnabled());
    ASSERT_TRUE(pump_until([&] { return yv310()->IsEnabled(); }, std::chrono::seconds(60)));
    EXPECT_EQ(spin(ids::id_pelgram_address), 1);
    EXPECT_EQ(spin(ids::id_tcp_server_port), 6785);
    EXPECT_TRUE(cancel_enabled());
    // Defaults may themselves raise warnings, so Apply is compared with the list of warnings and
    // not with a fixed answer.
    EXPECT_EQ(apply_enabled(), yv310()->get_warnings().empty());
    save_screenshot(frame, "yv310-defaults");
}

TEST_F(Yv310Journey, AHangUpAfterTheFirstEditIsReportedThroughTheFrame)
{
    open({});
    set(ids::id_pelgram_address, "12");
    EXPECT_TRUE(apply_enabled());
    // The device hangs up as the commit reaches it: a hang-up before would be
    // the lost link's, said at once.
    ASSERT_EQ(device_command("fault hangup"), "ok fault hangup");
    apply_yes();
    ASSERT_TRUE(await_report());
    // Why, and the edits, which reached no device, as their summary to save.
    EXPECT_EQ(host.reasons(), std::vector<std::string>{yv310_said(ids::text_save_failed) +
                                                       "\nCommit failed: Communications error occurred while "
                                                       "committing settings\n"});
    // The report carries a summary after a failed save too, so the user can keep edits that were
    // not stored.
    EXPECT_TRUE(host.reports.front().with_summary);
}

TEST_F(Yv310Journey, ASummaryFileReadsBackAndPrintAndSummaryShowTheSettings)
{
    open({{39, "9"}});
    const std::filesystem::path folder = work.path() / "summaries";
    std::filesystem::create_directories(folder);
    // Saved before the edit, so the file holds 9 while the field goes on to 12.
    Tev::Tunevo::ConfigSummary(*manager(), false).save_file((folder / "summary.xml").string().c_str());
    set(ids::id_pelgram_address, "12");
    EXPECT_EQ(spin(ids::id_pelgram_address), 12);

    host.config->browser_path = StrAsc((folder.string() + "/").c_str());
    wxTEST_DIALOG(DeviceTesting::press_button(yv310()->get_button(ids::id_read_file)),
                  Yv310OnModal<PanelSettingsEditor2::DlgConfigBrowser>([&](PanelSettingsEditor2::DlgConfigBrowser& browser) {
                      browser.show_summary(browser.get_list()->FindString("summary.xml"), true);
                      return int(wxID_OK);
                  }));
    EXPECT_EQ(spin(ids::id_pelgram_address), 9);
    // 9 is also what the device holds, yet Apply comes on: reading a file counts as an edit even
    // when it brings back the loaded value.
    EXPECT_TRUE(apply_enabled()) << "a summary read is an edit";
    EXPECT_TRUE(cancel_enabled());

    std::vector<std::string> printed;
    // The recorder receives the page that would be printed, so no printer is needed. It is shared
    // by all panels and holds a reference to a local vector, which is why it must be cleared
    // before this test ends.
    DeploymentKit::set_print_recorder([&](bool preview, const wxString& html) {
        printed.push_back(std::string(preview ? "preview:" : "print:") + html.utf8_string());
    });
    wxHtmlEasyPrinting printer("YV310", frame);
    TevPrintEvent print(EVT_TEV_PRINT, &printer);
    yv310()->GetEventHandler()->ProcessEvent(print);
    DeploymentKit::set_print_recorder({});
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_NE(printed[0].find("Pelgram Address"), std::string::npos) << printed[0];

    std::string title;
    wxTEST_DIALOG(DeviceTesting::press_button(yv310()->get_button(ids::id_summary)),
                  Yv310OnModal<PanelSettingsEditor2::DlgConfigSummary>([&](PanelSettingsEditor2::DlgConfigSummary& box) {
                      title = box.GetTitle().utf8_string();
                      return int(wxID_OK);
                  }));
    EXPECT_EQ(title, "YV310/YV315 Current Settings");
}

// The shipped YV310 model as README's try opens it: the Telnet password is
// masked, and every page's labels stand off its left edge.
TEST_F(Yv310Journey, TheShippedModelsPasswordIsMaskedAndTheLabelsStandOffTheEdge)
{
    for (auto& made : DevYv::make_link_types())
        if (made->get_model_name().to_utf8() == StrAsc("YV310"))
            bind_type(made);
    ASSERT_TRUE(type);
    // The model comes from the source tree and not from model_json(), which is why this journey
    // repeats the steps of open().
    std::ifstream in(TEV_SOURCE_DIR "/standins/tunevo_device/models/yv310.json", std::ios::binary);
    start_device(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    connect();
    ASSERT_NE(yv310(), nullptr);
    ASSERT_TRUE(pump_until([&] { return yv310()->is_loaded(); }));
    auto* telnet = dynamic_cast<wxTextCtrl*>(find(ids::id_telnet_password));
    ASSERT_NE(telnet, nullptr);
    EXPECT_TRUE(telnet->HasFlag(wxTE_PASSWORD));
    // The model's Pelgram address and client port, 0 each, are numbers their
    // fields cannot take: red, and the block says why, so an edit elsewhere
    // does not turn Apply on until each has a value.
    const std::string address_outside = "\"Pelgram Address\": the device holds 0, which is not from 1 to 4094";
    const std::string port_outside = "\"Pelgram/TCP Client Port\": the device holds 0, which is not from 1 to 65000";
    EXPECT_NE(help().find(address_outside), std::string::npos) << help();
    EXPECT_NE(help().find(port_outside), std::string::npos) << help();
    set(ids::id_rs485_server_port, "6791");
    // The edit is valid in itself, but the two values outside their ranges still hold Apply.
    EXPECT_FALSE(apply_enabled());
    set(ids::id_pelgram_address, "7");
    set(ids::id_tcp_client_port, "6786");
    EXPECT_EQ(help().find(address_outside), std::string::npos) << help();
    EXPECT_EQ(help().find(port_outside), std::string::npos) << help();
    // Apply comes on only now that both fields hold a number in range; the edits made on the way
    // are what it offers to save.
    EXPECT_TRUE(apply_enabled());
    wxNotebook* book = yv310()->get_notebook();
    for (std::size_t at = 0; at < book->GetPageCount(); ++at) {
        show_page(int(at));
        save_screenshot(frame, "yv310-shipped-page-" + std::to_string(at));
        // Only the labels placed directly on the page are measured, each against the page's left
        // edge; one inside a nested panel is not visited.
        for (wxWindow* child : book->GetPage(at)->GetChildren())
            if (dynamic_cast<wxStaticText*>(child) != nullptr) {
                EXPECT_GE(child->GetPosition().x, 10) << book->GetPageText(at).utf8_string() << ": "
                                                      << child->GetLabel().utf8_string();
            }
    }
}
