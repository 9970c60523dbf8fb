// The "Manage OS" page and the new-port dialog driven for real under Xvfb:
// checks against the update-service stand-in (with the real tev-update
// beside it), the report, the marked tab, a failed check, the automatic
// check, and the port dialog over a fake sysfs. Each state is saved as a
// screenshot.
#include "apps/tunevo/manage_os/panel/choose_port_dialog.h"
#include "apps/tunevo/manage_os/panel/panel_manage_os.h"
#include "apps/tunevo/devices/tests/support/frame_host.h"
#include "apps/tunevo/manage_os/tests/support.h"

#include "foundation/hex_text.h"
#include "gui/app_base.h"
#include "gui/controls.h"
#include "gui/dialogs/timed_message_dialog.h"
#include "gui/html_window.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "testsupport/gui/modal_driver.h"
#include "tunevo/sessions/emulated_session.h"
#include "tunevo/sessions/pelgram_session.h"
#include "tunevo/summary/config_summary.h"
#include "platform/registry.h"
#include "platform/serial_ports.h"
#include "standins/update_service/update_service_standin.h"
#include "testsupport/env_guard.h"
#include "testsupport/fake_sysfs.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_run.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace DevKvu;
using namespace DevKvu::ManageOsHelpers;
using Tev::SharedPtr;
using Tev::StrAsc;
using Tev::Testing::pump_until;
namespace Platform = Tev::Platform;

namespace {

// Stands in for the logger side of the page. What the report can offer depends on the records a
// test stores here before it starts a check, and parsing a text yields no records at all.
class TestDevice : public ManageOsDevice {
public:
    // Assigning replaces whatever the caller's vector held and leaves the stored records as they
    // are, so repeated checks get the same answer.
    void get_os_records(std::vector<OsRecord>& out) override { out = records; }
    void parse_os_records(std::vector<OsRecord>& out, const StrAsc&) override { out.clear(); }
    bool must_stop_program_for_os(const Tev::VersionNumber&) const override { return true; }
    // The same name as in the engine commands of UpdateJourney::SetUp ("device logger", "file
    // logger ..."). Rename both together, or the update's steps would ask the server for a device
    // it does not have.
    StrUni get_server_device_name() const override { return u"logger"; }
    std::vector<OsRecord> records;
};

// Shared ground for the page's tests: SetUp prepares the services, the registry folder, the update
// service and a settings manager, but no window. A test fills device.records first and then calls
// open(), which builds the frame and the page. The page keeps references to device and host, so
// TearDown waits until the window is really gone before the members go.
class ManageOsPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Made before anything else and reset after the frame has gone, so that the windows live
        // wholly within the services' lifetime.
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"ManageOsPageTests::MessageWindow", false},
            Tev::Gui::ProgramServices::Hooks{});
        ASSERT_TRUE(service.running()) << service.failure();
        // Must come before the key is created: it turns the HKEY_LOCAL_MACHINE write below towards
        // the test's own temporary folder.
        Platform::Testing::set_registry_folder(registry.str());
        Platform::HKEY key = nullptr;
        ASSERT_EQ(Platform::registry_create_key(Platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", Platform::KEY_WRITE,
                                                &key),
                  0);
        std::string common = TEV_UPDATE_LIBRARY_FOLDER;
        // The length of a REG_SZ value counts the terminating null, hence size() + 1.
        Platform::registry_set_value(key, "CommonDir", Platform::REG_SZ, common.c_str(),
                                     std::uint32_t(common.size() + 1));
        Platform::registry_close_key(key);
        service.set_environment(env, settings);
        // The page's constructor throws on an empty settings manager, so one has to be bound
        // before open(). It is never started here, and a test that needs on_started calls it
        // itself.
        manager.bind(new Tev::Tunevo::SettingsManager(
            SharedPtr<Tev::Tunevo::LibraryManager>(new Tev::Tunevo::LibraryManager(StrAsc(library.str().c_str()))),
            false));
    }
    void TearDown() override
    {
        // Destroy() on a top-level window only queues the deletion, which happens once events are
        // pumped. The wait below therefore watches the list of top-level windows. With no frame
        // the lookup finds nothing and the wait ends at once.
        if (frame)
            frame->Destroy();
        EXPECT_TRUE(pump_until([&] { return wxTopLevelWindows.Find(frame) == nullptr; }, std::chrono::seconds(10)))
            << "the frame was not destroyed";
        // Comes after the frame's end because the page is a client of this manager.
        manager.clear();
        services.reset();
        Platform::Testing::set_registry_folder("");
    }

    static bool click(wxWindow* control)
    {
        // The point is relative to the control and marks its middle: a button of 80 by 30 is
        // clicked at (40, 15).
        return Tev::Testing::UserInput().click(control, wxPoint(control->GetSize().x / 2, control->GetSize().y / 2));
    }

    // The page in a notebook beside another page, which is selected.
    void open(bool auto_updates = false)
    {
        // Set before the page is made, since the automatic-check test expects the page's box to be
        // ticked as soon as open() returns.
        host.config->auto_os_updates = auto_updates;
        frame = new wxFrame(nullptr, wxID_ANY, "Tunevo", wxDefaultPosition, wxSize(900, 650));
        host.window = frame;
        notebook = new wxNotebook(frame, wxID_ANY);
        // Takes index 0 and the selection, which leaves index 1 for the page under test. The tests
        // use these numbers in SetSelection and GetPageText.
        notebook->AddPage(new wxPanel(notebook), "Settings", true);
        // The notebook owns the page as its child window, so nothing here deletes it. The context
        // receives server and manager as they are now; a test that wants others must bind them
        // before open().
        page = new PanelManageOs(notebook, ManageOsContext{device, notebook, host, server, manager});
        notebook->AddPage(page, "Manage OS", false);
        frame->Show();
        ASSERT_TRUE(pump_until([&] { return frame->IsShownOnScreen(); }, std::chrono::seconds(10)) &&
                    Tev::Testing::quiet())
            << "the frame was not shown";
    }
    // This is the HTML source, not the text as drawn, so expectations on it contain tags and
    // escaped characters.
    std::string page_text() const { return page->get_page_source().to_string(); }
    bool page_has(const std::string& text)
    {
        // Pumps events while it waits, because the answers reach the page through the event loop.
        // The result is false if the text has not come within 30 seconds.
        return pump_until([&] { return page_text().find(text) != std::string::npos; }, std::chrono::seconds(30));
    }
    // Also true when nothing was started, so the call has a meaning only after a check has begun.
    bool idle() { return pump_until([&] { return !page->get_model().is_busy(); }, std::chrono::seconds(30)); }

    std::unique_ptr<Tev::Gui::ProgramServices> services;
    Tev::Testing::UpdateServiceStandin service{nullptr, TEV_TEST_DIR "/../../operations/tests/fixtures/products.json"};
    Tev::Testing::TempDir registry;
    Tev::Testing::TempDir settings;
    Tev::Testing::TempDir work;
    Tev::Testing::TempDir library;
    Tev::Testing::EnvGuard env;
    SharedPtr<Tev::Tunevo::SettingsManager> manager;
    TestDevice device;
    ::DeviceTesting::FrameHost host{StrAsc((work.str() + "/").c_str())};
    // Plain pointers into wx's window tree: the frame's destruction takes the notebook and the
    // page with it, after which none of the three may be used.
    wxFrame* frame = nullptr;
    wxNotebook* notebook = nullptr;
    PanelManageOs* page = nullptr;
    // Stays empty in the tests of this class, which run no update. UpdateJourney binds it in its
    // SetUp, before open() copies it into the page's context.
    SharedPtr<Server> server;   // the update journeys' in-process server
};

} // namespace

TEST_F(ManageOsPage, ACheckShowsTheReportAndBringsTheMarkedTabForwardOnce)
{
    // Two records cover two kinds of entry: a version the service can compare, and one that
    // carries a note instead. The note's words must turn up in the report, which is checked below
    // through "+12V DC power".
    device.records = {ManageOsTest::os_record("KV9", "3.0"),
                      ManageOsTest::os_record("KV6XX-WIFI", "0", "The datalogger requires +12V DC power in order to read the Wi-Fi version.")};
    open();
    // The option is off and no check has been asked for, so the page still shows its invitation.
    EXPECT_NE(page_text().find("Click <tt>Check</tt>"), std::string::npos);
    EXPECT_TRUE(page->get_check()->IsEnabled());
    EXPECT_FALSE(page->progress_shown());

    // The user opens the page, presses Check and goes back to the settings
    // while the answers come.
    notebook->SetSelection(1);
    ASSERT_TRUE(pump_until([&] { return page->IsShownOnScreen(); }, std::chrono::seconds(10)) &&
                Tev::Testing::quiet())
        << "the page was not shown";
    Tev::Testing::save_screenshot(frame, "manage-os-first");
    ASSERT_TRUE(click(page->get_check()));
    // Leaving the page before the check has finished is what makes the later selection test mean
    // something: only the finished report can have brought index 1 back.
    notebook->SetSelection(0);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(page_has("Critical!")) << page_text();
    EXPECT_NE(page_text().find("<h1>\nKV9\n</h1>"), std::string::npos) << page_text();
    // The brackets around "the" must arrive as entities; unescaped, the HTML window would take
    // them for a tag and the word would be lost.
    EXPECT_NE(page_text().find("<li>Back up &lt;the&gt; program first.</li>"), std::string::npos);
    EXPECT_NE(page_text().find("+12V DC power"), std::string::npos);
    // The mark is a single character of three UTF-8 bytes, so the expected title has to go through
    // FromUTF8.
    EXPECT_EQ(notebook->GetPageText(1), wxString::FromUTF8("Manage OS \xe2\x98\x85"));
    EXPECT_EQ(notebook->GetSelection(), 1) << "brought forward";
    EXPECT_TRUE(page->get_check()->IsEnabled());
    EXPECT_TRUE(page->get_update()->IsEnabled());
    EXPECT_FALSE(page->progress_shown()) << "a check's log stays out of sight";
    Tev::Testing::save_screenshot(frame, "manage-os-report");

    // Show All Changes lists the minor change too; a later render does not
    // bring the tab forward again.
    ASSERT_TRUE(click(page->get_show_all()));
    // The click is handled in the event loop, so the longer list is awaited rather than read at
    // once.
    ASSERT_TRUE(pump_until([&] { return page_text().find("Typing fixes") != std::string::npos; },
                           std::chrono::seconds(5)));
    Tev::Testing::save_screenshot(frame, "manage-os-report-all-changes");
    notebook->SetSelection(0);
    // Draws the same report again with the update still on offer. The selection must stay at 0, or
    // each redraw would pull the user away from another page.
    page->get_model().render_report();
    EXPECT_EQ(notebook->GetSelection(), 0);
}

TEST_F(ManageOsPage, AFailedCheckSaysWhyAndOffersCheckAgain)
{
    device.records = {ManageOsTest::os_record("KV9", "3.0")};
    open();
    notebook->SetSelection(1);
    // Set before the check starts, so that its request is the one that meets the error.
    ASSERT_TRUE(service.fail("check", "status 500 broken"));
    page->start_check();
    ASSERT_TRUE(page_has("The attempt to get the updates list has failed")) << page_text();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(page->get_check()->IsEnabled());
    // Without a list of versions there is nothing to install: Update stays off and the tab keeps
    // its plain title, while Check is on again for another try.
    EXPECT_FALSE(page->get_update()->IsEnabled());
    EXPECT_EQ(notebook->GetPageText(1), "Manage OS");
    Tev::Testing::save_screenshot(frame, "manage-os-check-failed");
}

TEST_F(ManageOsPage, WithAutomaticUpdatesTheCheckStartsOnceTheSettingsAreRead)
{
    device.records = {ManageOsTest::os_record("KV9", "3.0")};
    open(true);
    EXPECT_TRUE(page->get_auto_check()->GetValue());
    // What the settings manager tells its clients once it has read the
    // device's settings.
    page->on_started(manager.get());
    ASSERT_TRUE(page_has("Update Available")) << page_text();

    // Unticking the box is stored in the program's options.
    host.config->changed = false;
    ASSERT_TRUE(click(page->get_auto_check()));
    // The flag "changed" was lowered just before the click, so finding it raised afterwards shows
    // that the click marked the options for saving.
    ASSERT_TRUE(pump_until([&] { return !host.config->auto_os_updates; }, std::chrono::seconds(5)));
    EXPECT_TRUE(host.config->changed);
}

// Uses the fixture's host and frame but never calls open(), as the dialog needs no page.
TEST_F(ManageOsPage, ThePortDialogListsThePortsAndKeepsTheUsersChoice)
{
    Tev::Testing::FakeSysfs sysfs;
    sysfs.add_usb_device("1-2", "Logger", "Maker");
    sysfs.add_usb_acm("1-2", "ttyACM0");
    sysfs.add_uart("serial8250/tty/ttyS0", "ttyS0", "4");
    // The roots must point at the fake tree before the dialog is constructed, because the dialog
    // lists the ports it finds there.
    Platform::Testing::set_serial_roots(sysfs.sysfs_root(), sysfs.dev_root());

    host.serial_port = "ttyACM0";
    frame = new wxFrame(nullptr, wxID_ANY, "Tunevo");
    // A local object, so it is gone before TearDown destroys the frame that is its parent.
    DlgChooseSerialPort dialog(frame, host.serial_port);
    std::vector<std::string> listed;
    for (unsigned i = 0; i < dialog.get_list()->GetCount(); ++i)
        listed.push_back(dialog.get_list()->GetString(i).utf8_string());
    // The order of the two entries is left open. The expressions below pick whichever is not
    // ttyACM0: both {ttyACM0, ttyS0} and {ttyS0, ttyACM0} give ttyS0.
    ASSERT_EQ(listed.size(), 2u) << (listed.empty() ? "" : listed[0]);
    ASSERT_NE(dialog.get_list()->GetSelection(), wxNOT_FOUND) << "the selector's port is preselected: " << listed[0] << " " << listed[1];
    EXPECT_EQ(dialog.get_port().to_string(), "ttyACM0");
    EXPECT_TRUE(dialog.get_ok()->IsEnabled());
    EXPECT_EQ(DlgChooseSerialPort::refresh_ms, 5000);

    // A modal dialog holds up its caller, so the user's steps are handed over as a function that
    // runs while the dialog is open. Its last step, the Return key, closes the dialog with
    // wxID_OK.
    int result = Tev::Testing::run_modal(&dialog, [&] {
        Tev::Testing::save_screenshot(&dialog, "manage-os-port-dialog");
        // The user picks the other port; a port plugged in meanwhile shows
        // at the next refresh, and the choice stays.
        int other = dialog.get_list()->FindString(listed[0] == "ttyACM0" ? listed[1] : listed[0]);
        dialog.get_list()->SetSelection(other);
        sysfs.add_usb_device("1-3", "Logger", "Maker");
        sysfs.add_usb_acm("1-3", "ttyACM1");
        click(dialog.get_refresh());
        pump_until([&] { return dialog.get_list()->GetCount() == 3; }, std::chrono::seconds(5));
        EXPECT_EQ(dialog.get_list()->GetCount(), 3u);
        // The row is looked up again by its text, because a new port can shift it. If ttyACM1 is
        // listed between the other two, ttyS0 moves from row 1 to row 2 and the selection must
        // move with it.
        EXPECT_EQ(dialog.get_list()->GetSelection(), dialog.get_list()->FindString(listed[0] == "ttyACM0" ? listed[1] : listed[0]));
        Tev::Testing::save_screenshot(&dialog, "manage-os-port-dialog-refreshed");
        Tev::Testing::focus(dialog.get_list());
        Tev::Testing::UserInput().key(dialog.get_list(), WXK_RETURN);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.get_port().to_string(), listed[0] == "ttyACM0" ? listed[1] : listed[0]);
    // The roots outlive this test's objects while the fake tree does not, so the override is taken
    // back here.
    Platform::Testing::set_serial_roots(std::nullopt, std::nullopt);
}

namespace {

// An update run in the window: the in-process server on the stand-in engine
// holds the logger, the settings session is an emulated one over a summary,
// and the image comes from the update-service stand-in through tev-update.
class UpdateJourney : public ManageOsPage {
protected:
    void SetUp() override
    {
        // Gives the basic services and a first settings manager, which is replaced further down by
        // one with a live session.
        ManageOsPage::SetUp();
        ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
        server.bind(new Server(host.config, StrAsc(::Tunevo::Testing::engine_library().c_str())));
        ASSERT_TRUE(::Tunevo::Testing::await_mapper(*server));
        // The order matters: the device has to exist before it can be given a program and files.
        // The two program names come back in the log, where the run restores them after the new
        // system has started.
        for (const char* line : {"device logger", "program logger 1 CPU:run.CR9 CPU:power.CR9 compiled",
                                 "file logger CPU:run.CR9 00", "file logger CPU:power.CR9 00"})
            ASSERT_EQ(engine.command(line), "ok") << line;
        // A settings session that has read its settings.
        std::filesystem::create_directories(emulated.path() / "lib");
        // The stream is a temporary, so the file is written out and closed at the end of the
        // statement, before the library manager reads the folder.
        std::ofstream(emulated.path() / "lib" / "kv.dd")
            << "<device-description model-no='KVX' device-type='4500' offline-defaults='true'>"
               "<setting-catalog major-version='1'><setting id='1' name='Interval'><uint2 name='Interval'/>"
               "</setting></setting-catalog></device-description>";
        // Model, device type, major version and setting id must agree with kv.dd above: KVX, 4500,
        // 1 and 1. Change them in both places.
        std::ofstream(emulated.path() / "summary.xml")
            << "<?xml version='1.0'?><device-config device-type='4500' major-version='1' minor-version='0' "
               "model-no='KVX' serial-no='7' timestamp='2026-01-01T00:00:00'><setting id='1'>"
               "<component repeat-count='0'>30</component></setting></device-config>";
        SharedPtr<Tev::Tunevo::LibraryManager> kv_library(
            new Tev::Tunevo::LibraryManager(StrAsc((emulated.str() + "/lib").c_str())));
        SharedPtr<Tev::Tunevo::ConfigSummary> summary(
            new Tev::Tunevo::ConfigSummary(StrAsc((emulated.str() + "/summary.xml").c_str()), kv_library));
        session.bind(new Tev::Tunevo::EmulatedSession(summary));
        // Has to happen before open(), which passes the manager on to the page. The update's first
        // step cancels this manager's session.
        manager.bind(new Tev::Tunevo::SettingsManager(kv_library, false));
        manager->start(session, 0);
        // Loading goes on in the event loop. The wait ensures that a run begins with a session
        // that has finished reading.
        ASSERT_TRUE(pump_until([&] { return manager->get_state() == Tev::Tunevo::SettingsManager::state_ready; },
                               std::chrono::seconds(10)));
        host.timer.bind(new OneShot);
        // Version "1.0" lies below the 1.01 that the service offers for KVX, so the check finds an
        // update. The summary writes the pair as 1.00 and 1.01.
        device.records = {ManageOsTest::os_record("KVX", "1.0")};
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        // Kept only to be compared with the list of windows. Clearing frame makes the base
        // TearDown skip its own Destroy(), which would otherwise act on a window already deleted.
        wxWindow* destroyed = frame;
        frame = nullptr;
        EXPECT_TRUE(pump_until([&] { return wxTopLevelWindows.Find(destroyed) == nullptr; }, std::chrono::seconds(10)))
            << "the frame was not destroyed";
        // The page holds its own reference to the server through its context, so the window goes
        // first and the fixture's reference after it.
        server.clear();
        ManageOsPage::TearDown();
    }

    // Checks, presses Update and answers the summary; its text.
    std::string run_update()
    {
        // Builds a new frame on every call. A test that runs twice must destroy the earlier frame
        // and empty host.reports before the second call.
        open();
        notebook->SetSelection(1);
        page->start_check();
        // Expectations that carry on are used in this method because gtest's fatal ASSERT macros
        // need a function returning void, and this one returns the summary.
        EXPECT_TRUE(page_has("Update Available")) << page_text();
        EXPECT_TRUE(idle());
        EXPECT_TRUE(page->get_update()->IsEnabled());
        std::string summary;
        // Must exist before Update is clicked, since the summary dialog opens while the waits
        // below pump events. Its text is read before EndModal, while the dialog is still there.
        Tev::Testing::ModalDriver<Tev::Gui::DlgHtmlMessage> answer([&](Tev::Gui::DlgHtmlMessage* dialog) {
            summary = dialog->get_html()->ToText().utf8_string();
            Tev::Testing::save_screenshot(dialog, "manage-os-summary");
            dialog->EndModal(wxID_OK);
        });
        click(page->get_update());
        // The second condition serves runs that fail early and never reach that log line.
        // "Restoring power up program" does not match, as other words stand between the two that
        // are looked for.
        EXPECT_TRUE(pump_until([&] { return page->get_log()->GetValue().Contains("Restoring program") ||
                                            !host.reports.empty(); },
                               std::chrono::seconds(60)));
        Tev::Testing::save_screenshot(frame, "manage-os-running");
        // A report at the host marks the end of the run. A report left from an earlier run would
        // end both waits immediately.
        EXPECT_TRUE(pump_until([&] { return !host.reports.empty(); }, std::chrono::seconds(60)));
        EXPECT_TRUE(answer.saw_dialog());
        return summary;
    }

    ::Tunevo::Testing::EngineControls engine;
    // Holds the description library, the summary and, in the cancel test, the node's file. It is
    // separate from the work folder that receives the downloaded image.
    Tev::Testing::TempDir emulated;
    SharedPtr<Tev::Tunevo::EmulatedSession> session;
};

} // namespace

TEST_F(UpdateJourney, TheImageIsDownloadedSentAndStartedAndTheSummaryEndsTheConnection)
{
    std::string summary = run_update();
    // The whole log is compared, which fixes the order of the steps as well as their results: the
    // program information is read before the program is stopped, and the programs are restored
    // only after the new system has started.
    EXPECT_EQ(page->get_log()->GetValue().utf8_string(),
              "Cancelling the settings session ... done\n"
              "Getting current program information ... done\n"
              "Stopping the current program ... done\n"
              "Checking for KVX.1.01.obj ...No file cached\n"
              "Retrieving file KVX.1.01.obj ... done\n"
              "Sending file KVX.1.01.obj ... done\n"
              "Starting the operating system CPU:KVX.1.01.obj ... done\n"
              "Restoring power up program CPU:power.CR9 ... done\n"
              "Restoring program CPU:run.CR9 ... done\n"
              "Getting current program information ... done\n");
    EXPECT_NE(summary.find("Update is Complete"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Updated from version 1.00 to 1.01"), std::string::npos) << summary;
    EXPECT_NE(summary.find("CPU:run.CR9"), std::string::npos) << summary;
    EXPECT_TRUE(std::filesystem::exists(work.path() / "OperatingSystems" / "KVX.1.01.obj"));
    // rfind with position 0 succeeds only at the start of the string, so this tests the beginning
    // of the reply and leaves the rest of it open.
    EXPECT_EQ(engine.command("digest logger CPU:KVX.1.01.obj").rfind("ok 20000 ", 0), 0u);
    EXPECT_TRUE(page->progress_shown());
    EXPECT_FALSE(page->get_check()->IsEnabled());
    EXPECT_FALSE(page->get_update()->IsEnabled());
    EXPECT_EQ(host.kept.size(), 1u);
}

TEST_F(UpdateJourney, ABadDigestEndsInUpdateFailedWithTheLogsLines)
{
    // Affects the "update" request alone, so the check inside run_update still succeeds and the
    // fault shows up at the download.
    ASSERT_TRUE(service.fail("update", "corrupt"));
    std::string summary = run_update();
    EXPECT_NE(summary.find("Update Failed"), std::string::npos) << summary;
    EXPECT_NE(summary.find("downloaded checksum does not match the reported checksum"), std::string::npos) << summary;
    // The failed comparison must stop the run before anything is sent, which the engine confirms
    // below by having no such file.
    EXPECT_EQ(summary.find("Sending file"), std::string::npos) << summary;
    EXPECT_EQ(engine.command("digest logger CPU:KVX.1.01.obj"), "error no such file");
}

// A settings session that fails the cancel, the run's first step: the run
// ends there with the manager's text instead of waiting for ever, and no
// later step reaches the logger. The session is the real one to a Pelgram
// node behind the in-process server that answers configuration requests
// itself.
TEST_F(UpdateJourney, ACancelTheSettingsSessionFailsEndsTheRunWithItsText)
{
    // One row per way the cancel can fail. Each has its own node number, so what is done to node 9
    // cannot disturb the session with node 10.
    struct Case {
        const char* context;
        const char* node;
        // Engine commands that are issued only once the settings have been read; given earlier,
        // they could spoil the loading instead of the cancel.
        std::vector<std::string> fault;
        const char* reason;
    } cases[] = {
        {"the logger answers the cancel with an invalid security code", "9",
         {"pelgram reply 4094 9 147 0 02"}, "Invalid security code to commit settings"},
        {"the node is gone when the cancel comes", "10", {"pelgram drop-node 4094 10"},
         "Communication failed while loading settings"},
    };
    const std::string codes = "1 15 16";
    SharedPtr<Tev::Tunevo::LibraryManager> kv_library(
        new Tev::Tunevo::LibraryManager(StrAsc((emulated.str() + "/lib").c_str())));
    // Describes the same device as kv.dd: type 4500, major version 1, setting 1. The value is
    // hexadecimal, so 001e is 30, the interval that summary.xml also gives.
    std::ofstream(emulated.path() / "node.json")
        << R"({"device-type": 4500, "major": 1, "minor": 0, "security-code": 0, "settings": [)"
           R"({"id": 1, "value": "001e", "default": "0001"}]})";
    // Needed once, ahead of the loop, because the nodes of both rows are added under this router.
    ASSERT_EQ(engine.command("pelgram router 4094"), "ok");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.context);
        // Router and node together, as the commands expect them: "4094 9" in the first row, which
        // makes the first command "pelgram node 4094 9 9 100 talker".
        const std::string at = std::string("4094 ") + row.node;
        for (const std::string& line :
             {"pelgram node " + at + " " + row.node + " 100 talker", "pelgram setting " + at + " Model KVX",
              "pelgram setting-hex " + at + " PelCtrlCodes " + Tev::hex_text(codes.data(), codes.size()),
              "pelgram tunevo " + at + " " + (emulated.path() / "node.json").string()})
            ASSERT_EQ(engine.command(line), "ok") << line;
        SharedPtr<Tev::Tunevo::VeyraPelgramSession> node_session(new Tev::Tunevo::VeyraPelgramSession(
            kv_library, server->new_router(), u"4094", uint2(std::stoi(row.node))));
        node_session->get_comm_manager()->set_application_name(StrUni(Server::application_name, true));
        // Takes the place of the manager from SetUp, or of the previous row's, before run_update
        // builds a page around it.
        manager.bind(new Tev::Tunevo::SettingsManager(kv_library, false));
        manager->start(node_session, 0);
        ASSERT_TRUE(pump_until([&] { return manager->get_state() == Tev::Tunevo::SettingsManager::state_ready; },
                               std::chrono::seconds(20)));
        for (const std::string& line : row.fault)
            ASSERT_EQ(engine.command(line), "ok") << line;
        // No window exists in the first pass. In the second this closes the one from the first,
        // and the deletion completes while later waits pump events.
        if (frame)
            frame->Destroy();
        frame = nullptr;
        // Without this the second row would find the first row's report and stop waiting before
        // its own run had ended.
        host.reports.clear();

        std::string summary = run_update();
        // Equality with this single line also shows that no later step wrote to the log.
        EXPECT_EQ(page->get_log()->GetValue().utf8_string(),
                  std::string("Cancelling the settings session ...the settings session could not be cancelled: ") +
                      row.reason + "\n");
        EXPECT_NE(summary.find("Update Failed"), std::string::npos) << summary;
        EXPECT_NE(summary.find(row.reason), std::string::npos) << summary;
        EXPECT_FALSE(std::filesystem::exists(work.path() / "OperatingSystems" / "KVX.1.01.obj"));
        EXPECT_EQ(engine.command("digest logger CPU:KVX.1.01.obj"), "error no such file");
        EXPECT_FALSE(page->get_update()->IsEnabled());
    }
}
