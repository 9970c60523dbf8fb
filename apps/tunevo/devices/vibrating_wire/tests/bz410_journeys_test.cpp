// The BZ410 Series on real windows, connected through the find page to the
// stand-in engine's Pelgram node: the session's pages in order, the
// deployment page filled from the interface's settings, the radio setting
// and the protocol deciding the radio controls, the first edit holding the
// session, Ctrl+Tab over the inner pages, and a catalogue version without
// setting numbers leaving the page unbound. Screenshots go to
// <build>/screenshots.
#include "apps/tunevo/devices/vibrating_wire/bz410_interface.h"
#include "apps/tunevo/devices/tests/support/control_steps.h"
#include "apps/tunevo/devices/tests/support/engine_journey.h"
#include "apps/tunevo/logger/logger_pages.h"

#include "apps/tunevo/devices/common/deployment_flow.h"
#include "gui/controls.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/spin_ctrl.h"
#include "tunevo/summary/config_summary.h"

#include <wx/html/htmlwin.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

using namespace Tev;
using namespace Tev::Testing;
using Bz4xx::DevBz4xx;
namespace Rules = Tev::VibratingWire;
namespace fs = std::filesystem;

namespace {

// An expectation for wxTEST_DIALOG that runs a callable on the dialog instead of giving a fixed
// answer. The base matches a dialog by its class, so Dialog must be the class that the code under
// test shows modally.
template <class Dialog>
class OnModalBz : public wxExpectModalBase<Dialog, OnModalBz<Dialog>> {
public:
    explicit OnModalBz(std::function<int(Dialog&)> act) : act(std::move(act)) {}

protected:
    // The result is what the caller gets from ShowModal. The override must be const, and
    // std::function can be called from a const method, so the callable may still change what it
    // captured by reference.
    int OnInvoked(Dialog* dialog) const override { return act(*dialog); }

private:
    std::function<int(Dialog&)> act;
};

// The state shared by the cases is the notebook, host, server and type of the base, plus panel,
// which open() points at the first page. One test may run several sessions as long as it calls
// close() or does the same steps between them.
class Bz410Journey : public DeviceTesting::EngineJourney {
protected:
    Bz410Journey()
    {
        Bz4xx::register_bz410_section();
        register_logger_pages();
    }

    // Maps setting numbers to their text. The cases read several back through the controls: 2 is
    // the station name, 6 the net address, 7 the radio address, 18 and 19 the first channel's
    // begin and end. With the defaults for settings 4 and 5 the radio controls are all enabled;
    // "0" for setting 4 disables them.
    std::map<uint2, std::string> values(const std::string& radio = "1", const std::string& protocol = "1") const
    {
        return {{0, "1.07"}, {2, "Dam West"}, {3, "9"}, {4, radio}, {5, protocol}, {6, "5"}, {7, "300"},
                {8, "2"}, {13, "19200"}, {18, "500"}, {19, "4000"}, {20, "1"}, {24, "1"}};
    }

    // Starts a session on a node with these values and returns once its first page is on the
    // screen and the queue is quiet. The host must hold no reports beforehand, because a report
    // found after connecting counts as a failure.
    void open(const std::map<uint2, std::string>& node_values, uint1 major = 1)
    {
        bind_type(SharedPtr<Device>(new DevBz4xx));
        ASSERT_TRUE(connect_pelgram(node_json(node_values, major)));
        // The streamed text is evaluated only when the assertion fails, so front() is not called
        // on an empty list.
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        ASSERT_GT(notebook->GetPageCount(), 0u);
        panel = notebook->GetPage(0);
        frame->Layout();
        ASSERT_TRUE(pump_until([&] { return panel->IsShownOnScreen(); })) << "the first page was not shown";
        ASSERT_TRUE(quiet());
    }

    // FindWindow searches all descendants, so a control on an inner page that is not selected is
    // found too. It gives null for an unknown id, and the typed helpers below cast without a
    // check, so the id must belong to a control of that kind.
    wxWindow* control(int id) const { return panel->FindWindow(id); }
    Gui::MyChoice* choice(int id) const { return static_cast<Gui::MyChoice*>(control(id)); }
    Gui::MySpinCtrl* spin(int id) const { return static_cast<Gui::MySpinCtrl*>(control(id)); }
    std::string text(int id) const { return static_cast<wxTextCtrl*>(control(id))->GetValue().utf8_string(); }
    wxNotebook* inner() const { return static_cast<wxNotebook*>(control(DevBz4xx::id_pages)); }
    DeploymentKit::DeploymentFlow* flow() const { return dynamic_cast<DeploymentKit::DeploymentFlow*>(panel); }
    // Any report satisfies this wait, even one left by an earlier session, so the list has to be
    // empty before the step whose report is awaited.
    bool await_report() { return advance_until([&] { return !host.reports.empty(); }, 100); }

    // The library with an apply message in the interface's description.
    void use_apply_message()
    {
        // The replacement repeats the tag it searched for, which puts the message in front of the
        // catalogue and keeps the rest of the description. The markup is escaped so that the XML
        // reader sees text and not elements. It has to run before open(), which connects with the
        // library in place.
        use_library(library_variant(
            "bz410.dd", {{"  <setting-catalog major-version=\"0\">",
                          "  <apply-message>&lt;p&gt;The interface restarts. Apply now?&lt;/p&gt;</apply-message>\n"
                          "  <setting-catalog major-version=\"0\">"}}));
    }

    // Ends this session and its server, for a case that opens another.
    void close()
    {
        // The session ends while its pages still exist; only then are they deleted.
        type->end_session();
        // This destroys the window panel points to, so panel and the control helpers must not be
        // used until the next open() sets it again.
        notebook->DeleteAllPages();
        host.reports.clear();
        server.clear();
        // What the ended session had queued runs before the next one opens.
        quiet();
    }

    wxWindow* panel = nullptr;
};

} // namespace

TEST_F(Bz410Journey, TheTypeIsAPelgramLoggerThatStopsAt38400)
{
    // These answers come from the type object alone, without a session.
    DevBz4xx type;
    EXPECT_EQ(type.get_model_name().to_utf8().to_string(), "BZ410 Series");
    EXPECT_EQ(type.get_max_baud_rate(), 38400u);
    EXPECT_FALSE(type.get_has_file_control());
}

TEST_F(Bz410Journey, ASessionShowsDeploymentFirstAndSendOsLastWithTheControlsFilled)
{
    open(values());
    // The session's editor and terminal follow the type's pages.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Deployment", "Data Monitor", "Data Collection", "Send OS", "Troubleshoot",
                                                  "Setwell", "Terminal"}));
    // From here each control is compared with the value given for its setting, for example setting
    // 3, "9", in the Pelgram address and setting 7, "300", in the radio address.
    EXPECT_EQ(text(Rules::id_os_version), "1.07");
    EXPECT_EQ(text(Rules::id_station_name), "Dam West");
    EXPECT_EQ(spin(Rules::id_pelgram_address)->get_value(), 9);
    EXPECT_EQ(spin(Rules::id_net_address)->get_value(), 5);
    EXPECT_EQ(spin(Rules::id_radio_address)->get_value(), 300);
    EXPECT_EQ(spin(Rules::id_ch1_begin)->get_value(), 500);
    EXPECT_EQ(spin(Rules::id_ch1_end)->get_value(), 4000);
    // Compares the data attached to the selected item, not its label or position, so the order of
    // the rates in the list does not matter.
    EXPECT_EQ(choice(Rules::id_baud_rate)->get_selected_data(), 19200);
    EXPECT_EQ(choice(Rules::id_protocol)->get_selected_data(), 1);
    EXPECT_EQ(choice(Rules::id_ch1_excitation)->GetStringSelection(), "12 Volts");
    EXPECT_EQ(choice(Rules::id_mux_type)->GetStringSelection(), "16 Channel");
    EXPECT_EQ(choice(Rules::id_sdi12_address)->GetCount(), 3u);
    for (int id : {Rules::id_hop_sequence, Rules::id_net_address, Rules::id_radio_address, Rules::id_protocol,
                   Rules::id_retry_level, Rules::id_power_mode})
        EXPECT_TRUE(control(id)->IsEnabled()) << id;
    // Filling the controls from the settings must not count as an edit, or Apply would be on as
    // soon as the page loads.
    EXPECT_FALSE(control(DevBz4xx::id_apply)->IsEnabled()) << "nothing changed yet";
    save_screenshot(frame, "bz410-deployment");
    // The second inner page has to be selected and really shown before the capture, otherwise the
    // picture would show the first page again.
    inner()->SetSelection(1);
    ASSERT_TRUE(pump_until([&] { return inner()->GetPage(1)->IsShownOnScreen(); }) && quiet())
        << "the measurements page was not shown";
    save_screenshot(frame, "bz410-measurements");
}

TEST_F(Bz410Journey, NoRadioDisablesTheSixRadioControls)
{
    // Only setting 4 differs from the default values, so the disabled controls follow from the
    // radio setting.
    open(values("0"));
    for (int id : {Rules::id_hop_sequence, Rules::id_net_address, Rules::id_radio_address, Rules::id_protocol,
                   Rules::id_retry_level, Rules::id_power_mode})
        EXPECT_FALSE(control(id)->IsEnabled()) << id;
    // Two controls outside the radio group stay enabled, which tells this rule apart from a page
    // that is off as a whole.
    EXPECT_TRUE(control(Rules::id_station_name)->IsEnabled());
    EXPECT_TRUE(control(Rules::id_baud_rate)->IsEnabled());
    save_screenshot(frame, "bz410-no-radio");
}

TEST_F(Bz410Journey, ProtocolTwoLimitsNetAddressAndTheFirstEditHoldsTheSession)
{
    open(values());
    // Without more than one page at the start, the wait for a single title further down would pass
    // without any page being dropped.
    ASSERT_GT(titles().size(), 1u);
    const unsigned items = choice(Rules::id_protocol)->GetCount();
    // The item is looked up by its data, so its position is not assumed; -1 remains if no item
    // carries 2, and the assertion below stops the test before an invalid pick.
    int protocol_two = -1;
    for (unsigned i = 0; i < items; ++i)
        if (choice(Rules::id_protocol)->get_data(i) == 2)
            protocol_two = int(i);
    ASSERT_GE(protocol_two, 0);
    DeviceTesting::pick_item(choice(Rules::id_protocol), protocol_two);
    EXPECT_TRUE(pump_until([&] { return titles().size() == 1; })) << "the first edit drops the other pages";
    EXPECT_FALSE(control(Rules::id_radio_address)->IsEnabled());
    EXPECT_TRUE(control(Rules::id_net_address)->IsEnabled());
    // The upper limit of the net address follows the protocol: 3 under protocol 2, and 63 again
    // after another one is picked at the end of this test.
    EXPECT_EQ(spin(Rules::id_net_address)->get_max(), 3);
    EXPECT_EQ(titles(), std::vector<std::string>{"Deployment"}) << "the first edit drops the other pages";
    EXPECT_TRUE(control(DevBz4xx::id_apply)->IsEnabled());
    EXPECT_TRUE(control(DevBz4xx::id_cancel)->IsEnabled());
    EXPECT_EQ(choice(Rules::id_protocol)->GetCount(), items) << "one set of items";
    save_screenshot(frame, "bz410-protocol-2");

    // Picks an item that is certainly not protocol 2: index 1 if protocol 2 is at index 0,
    // otherwise index 0.
    DeviceTesting::pick_item(choice(Rules::id_protocol), protocol_two == 0 ? 1 : 0);
    EXPECT_TRUE(pump_until([&] { return control(Rules::id_radio_address)->IsEnabled(); }));
    EXPECT_TRUE(control(Rules::id_radio_address)->IsEnabled());
    EXPECT_EQ(spin(Rules::id_net_address)->get_max(), 63);
}

TEST_F(Bz410Journey, CtrlTabWrapsTheInnerPagesAndMovesTheFrameOn)
{
    open(values());
    int reached_frame = 0;
    // Counts the commands of both ids that get past the page. Menu events travel up the parent
    // windows until a handler takes them, so the count rises only when the page lets one through.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++reached_frame; }, 10399, 10400);
    // Sends the command to the page itself and returns the inner selection once the events have
    // settled. 10400 steps forward and 10399 back.
    auto step = [&](int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        panel->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(quiet());
        return inner()->GetSelection();
    };
    EXPECT_EQ(inner()->GetSelection(), 0);
    EXPECT_EQ(step(10400), 1);
    EXPECT_EQ(reached_frame, 0);
    EXPECT_EQ(step(10400), 0) << "the last page wraps to the first";
    EXPECT_EQ(reached_frame, 1) << "and the frame steps its own notebook";
    // Stepping back from the first of two pages wraps to index 1, and this wrap reaches the frame
    // as well, so the count goes from 1 to 2.
    EXPECT_EQ(step(10399), 1);
    EXPECT_EQ(reached_frame, 2);
}

TEST_F(Bz410Journey, ACatalogueWithoutSettingNumbersOrAnotherDeviceTypeLeavesThePageUnbound)
{
    const struct {
        const char* name;
        bool other_type;
        uint1 major;
    } cases[] = {{"major-2", false, 2}, {"type-23", true, 1}};
    // One case changes the catalogue's major version, the other the device type. The page must
    // still appear in both, but with empty controls and the waiting text in its help window.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The changed library is not put back, so this case has to come after the one that uses
        // the usual library.
        if (c.other_type)
            use_library(library_variant("bz410.dd", {{"device-type=\"22\"", "device-type=\"23\""}}));
        std::map<uint2, std::string> node_values = values();
        // With major version 2 the node gets a value for setting 3 alone.
        if (c.major == 2)
            node_values = {{3, "9"}};
        open(node_values, c.major);
        EXPECT_EQ(titles().front(), "Deployment");
        EXPECT_EQ(text(Rules::id_station_name), "") << "nothing bound";
        EXPECT_EQ(choice(Rules::id_protocol)->GetCount(), 0u);
        const std::string help = static_cast<wxHtmlWindow*>(control(DevBz4xx::id_help))->ToText().utf8_string();
        EXPECT_NE(help.find("Please wait while settings are loaded"), std::string::npos) << help;
        save_screenshot(frame, std::string("bz410-unbound-") + c.name);
        type->end_session();
        notebook->DeleteAllPages();
        host.reports.clear();
        server.clear();
    }
}

TEST_F(Bz410Journey, AnOfflineSessionHasNeitherSendOsNorTroubleshoot)
{
    open(values());
    // The summary is written from the live session's manager, so this must happen before the
    // session ends.
    const std::string summary_file = (work.path() / "bz410.xml").string();
    Tev::Tunevo::ConfigSummary(*type->get_connect_session()->get_manager(), false).save_file(summary_file.c_str());
    type->end_session();
    notebook->DeleteAllPages();
    type->create_session_panels(notebook, host, server, true, StrAsc(summary_file.c_str()));
    // The first page may not exist yet while events are pumped, so the count is checked before
    // GetPage, and a page of another class gives null. The wait ends when the page reports its
    // settings loaded.
    ASSERT_TRUE(pump_until([&] {
        auto* first = notebook->GetPageCount() > 0 ? dynamic_cast<DeploymentKit::DeploymentFlow*>(notebook->GetPage(0))
                                                   : nullptr;
        return first != nullptr && first->is_loaded();
    }) && quiet())
        << "the off-line pages did not load";
    const auto shown = titles();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Deployment");
    for (const std::string& title : shown) {
        EXPECT_NE(title, "Send OS");
        EXPECT_NE(title, "Troubleshoot");
    }
    // The old pointer went with the deleted pages, and text() looks in panel, so it must be set to
    // the new page first.
    panel = notebook->GetPage(0);
    EXPECT_EQ(text(Rules::id_station_name), "Dam West");
    frame->Layout();
    save_screenshot(frame, "bz410-offline");
}

TEST_F(Bz410Journey, ApplyAsksTheDescriptionsQuestionAndYesSavesWithTheSummary)
{
    // The message goes into the library before the first open(), so both sessions below ask the
    // question.
    use_apply_message();
    const struct {
        const char* name;
        int answer;
        bool saves;
    } cases[] = {{"no", wxID_NO, false}, {"yes", wxID_YES, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(values());
        DeviceTesting::set_control(panel, Rules::id_station_name, "Dam East");
        ASSERT_TRUE(control(DevBz4xx::id_apply)->IsEnabled());
        ASSERT_EQ(node_log(), "ok") << "nothing is sent before Apply";
        int asked = 0;
        // The macro fails the test if the press shows no matching dialog; the counter shows that
        // the question came once.
        wxTEST_DIALOG(DeviceTesting::press_button(control(DevBz4xx::id_apply)),
                      DeviceTesting::AnswerApply(c.answer, &asked));
        EXPECT_EQ(asked, 1);
        if (!c.saves) {
            // A check that nothing is sent: the stand-in is given time to hear a commit.
            pump_for(std::chrono::milliseconds(300));
            EXPECT_TRUE(host.reports.empty());
            EXPECT_TRUE(panel->IsEnabled()) << "declined: the page stays as it was";
            EXPECT_EQ(node_log(), "ok");
            close();
            continue;
        }
        // This has to be checked before waiting for the report, since the page is off only while
        // the commit is running.
        EXPECT_FALSE(panel->IsEnabled()) << "off while the commit runs";
        ASSERT_TRUE(await_report());
        EXPECT_EQ(host.reasons(), std::vector<std::string>{"The settings have been saved in the BZ410 series device"});
        EXPECT_TRUE(host.reports.front().with_summary);
        EXPECT_EQ(node_log(), "ok set 2, control 1");
        save_screenshot(frame, "bz410-applied");
    }
}

TEST_F(Bz410Journey, CancelWithChangesAsksYesNoOrCancel)
{
    // The log tells the three answers apart: Cancel sends nothing and keeps the session, No sends
    // control 5, and Yes sends a set and then control 1, the same as Apply.
    const struct {
        const char* name;
        int answer;
        std::vector<std::string> reasons;
        const char* log;
    } cases[] = {
        {"cancel", wxID_CANCEL, {}, "ok"},
        {"no", wxID_NO, {"Setting changes were cancelled and the session ended."}, "ok control 5"},
        {"yes", wxID_YES, {"The settings have been saved in the BZ410 series device"}, "ok set 2, control 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(values());
        DeviceTesting::set_control(panel, Rules::id_station_name, "Dam North");
        wxTEST_DIALOG(DeviceTesting::press_button(control(DevBz4xx::id_cancel)),
                      wxExpectModal<wxMessageDialog>(c.answer).Describe("the cancel question"));
        if (c.reasons.empty()) {
            // A check that nothing is sent or reported: the stand-in is given time to hear it.
            pump_for(std::chrono::milliseconds(300));
            EXPECT_TRUE(host.reports.empty());
            EXPECT_TRUE(panel->IsEnabled());
        } else {
            ASSERT_TRUE(await_report());
            EXPECT_EQ(host.reasons(), c.reasons);
        }
        EXPECT_EQ(node_log(), c.log);
        close();
    }
    // Without changes Cancel asks nothing and ends the session at once.
    open(values());
    DeviceTesting::press_button(control(DevBz4xx::id_cancel));
    ASSERT_TRUE(await_report());
    // One report with an empty reason is expected here, which is not the same as no report at all.
    EXPECT_EQ(host.reasons(), std::vector<std::string>{""});
    EXPECT_EQ(node_log(), "ok control 5");
}

TEST_F(Bz410Journey, FactoryDefaultsRevertsAndRefillsTheControls)
{
    open(values());
    const unsigned items = choice(Rules::id_protocol)->GetCount();
    DeviceTesting::set_control(panel, Rules::id_station_name, "Dam South");
    DeviceTesting::press_button(control(DevBz4xx::id_defaults));
    // Waiting for a report as well ends the wait early if the session fails, and the next
    // assertion then prints the reason.
    ASSERT_TRUE(advance_until([&] { return panel->IsEnabled() || !host.reports.empty(); }, 100));
    ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
    EXPECT_EQ(text(Rules::id_station_name), "BZ410") << "the description's default";
    // The choice is filled a second time here, so items that were not cleared first would show up
    // as a larger count.
    EXPECT_EQ(choice(Rules::id_protocol)->GetCount(), items) << "refilled, not duplicated";
    EXPECT_TRUE(flow()->is_loaded());
    save_screenshot(frame, "bz410-defaults");
}

TEST_F(Bz410Journey, ReadFilePicksASummaryAndAppliesItsValues)
{
    // A summary of an interface with other values.
    open(values());
    const fs::path folder = work.path() / "summaries";
    fs::create_directories(folder);
    {
        auto& manager = *type->get_connect_session()->get_manager();
        // The values are changed in the manager directly and never committed; they serve only to
        // make the saved file differ from the node's own values.
        manager.get_setting(2)->get_component(0)->set_formatted(StrAsc("Dam Upstream"));
        manager.get_setting(18)->get_component(0)->set_uint2(1200);
        Tev::Tunevo::ConfigSummary(manager, false).save_file((folder / "bz410.xml").string().c_str());
    }
    close();
    open(values());
    // The second session starts from the node's values, so "Dam Upstream" and 1200 further down
    // can only come from the file.
    ASSERT_EQ(text(Rules::id_station_name), "Dam West");
    host.config->browser_path = StrAsc((folder.string() + "/").c_str());
    // The callable stands in for the user: it selects the file by its name in the browser's list
    // and returns wxID_OK as if the dialog had been accepted.
    wxTEST_DIALOG(DeviceTesting::press_button(control(DevBz4xx::id_read_file)),
                  OnModalBz<PanelSettingsEditor2::DlgConfigBrowser>(
                      [](PanelSettingsEditor2::DlgConfigBrowser& browser) {
                          browser.show_summary(browser.get_list()->FindString("bz410.xml"), true);
                          return int(wxID_OK);
                      }));
    EXPECT_EQ(text(Rules::id_station_name), "Dam Upstream");
    EXPECT_EQ(spin(Rules::id_ch1_begin)->get_value(), 1200);
    EXPECT_TRUE(control(DevBz4xx::id_apply)->IsEnabled()) << "a summary read is an edit";
    save_screenshot(frame, "bz410-read-file");
}
