// The "Manage OS" page and the new-port dialog driven for real under Xvfb:
// checks against the update-service stand-in (with the real tev-update
// beside it), the report, the marked tab, a failed check, the automatic
// check, and the port dialog over a fake sysfs. Each state is saved as a
// screenshot.
#include "apps/tunevo/manage_os/panel/choose_port_dialog.h"
#include "apps/tunevo/manage_os/panel/panel_manage_os.h"

#include "gui/app_base.h"
#include "gui/controls.h"
#include "gui/html_window.h"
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

class TestDevice : public ManageOsDevice {
public:
    void get_os_records(std::vector<OsRecord>& out) override { out = records; }
    void parse_os_records(std::vector<OsRecord>& out, const StrAsc&) override { out.clear(); }
    bool must_stop_program_for_os(const Tev::VersionNumber&) override { return true; }
    StrUni get_server_device_name() const override { return u"logger"; }
    std::vector<OsRecord> records;
};

class TestHost : public DeviceHost {
public:
    explicit TestHost(const StrAsc& work) : config(new AppConfig(work)) {}
    SharedPtr<AppConfig> get_config() override { return config; }
    void select_baud_rate(uint4, bool) override {}
    bool uses_ip_connection() override { return false; }
    wxWindow* get_window() override { return window; }
    StrAsc get_serial_port() override { return port; }
    void set_serial_port(const StrAsc& value) override { port = value; }
    void post_delete_pages(wxWindow*) override { ++pages_removed; }

    SharedPtr<AppConfig> config;
    wxWindow* window = nullptr;
    StrAsc port;
    int pages_removed = 0;
};

OsRecord record(const char* name, const char* version, const char* note = "")
{
    OsRecord made;
    made.name = name;
    made.version = version;
    made.note = note;
    return made;
}

class ManageOsPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"ManageOsPageTests::MessageWindow", false},
            Tev::Gui::ProgramServices::Hooks{});
        ASSERT_TRUE(service.running()) << service.failure();
        Platform::Testing::set_registry_folder(registry.str());
        Platform::HKEY key = nullptr;
        ASSERT_EQ(Platform::registry_create_key(Platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", Platform::KEY_WRITE,
                                                &key),
                  0);
        std::string common = TEV_UPDATE_LIBRARY_FOLDER;
        Platform::registry_set_value(key, "CommonDir", Platform::REG_SZ, common.c_str(),
                                     std::uint32_t(common.size() + 1));
        Platform::registry_close_key(key);
        service.set_environment(env, settings);
        manager.bind(new Tev::Tunevo::SettingsManager(
            SharedPtr<Tev::Tunevo::LibraryManager>(new Tev::Tunevo::LibraryManager(StrAsc(library.str().c_str()))),
            false));
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        Tev::Testing::pump_for(std::chrono::milliseconds(50));
        manager.clear();
        services.reset();
        Platform::Testing::set_registry_folder("");
    }

    static bool click(wxWindow* control)
    {
        return Tev::Testing::UserInput().click(control, wxPoint(control->GetSize().x / 2, control->GetSize().y / 2));
    }

    // The page in a notebook beside another page, which is selected.
    void open(bool auto_updates = false)
    {
        host.config->auto_os_updates = auto_updates;
        frame = new wxFrame(nullptr, wxID_ANY, "Tunevo", wxDefaultPosition, wxSize(900, 650));
        host.window = frame;
        notebook = new wxNotebook(frame, wxID_ANY);
        notebook->AddPage(new wxPanel(notebook), "Settings", true);
        page = new PanelManageOs(notebook, ManageOsContext{device, notebook, host, SharedPtr<Server>(), manager});
        notebook->AddPage(page, "Manage OS", false);
        frame->Show();
        Tev::Testing::pump_for(std::chrono::milliseconds(100));
    }
    std::string page_text() const { return page->get_page_source().to_string(); }
    bool page_has(const std::string& text)
    {
        return pump_until([&] { return page_text().find(text) != std::string::npos; }, std::chrono::seconds(30));
    }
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
    TestHost host{StrAsc((work.str() + "/").c_str())};
    wxFrame* frame = nullptr;
    wxNotebook* notebook = nullptr;
    PanelManageOs* page = nullptr;
};

} // namespace

TEST_F(ManageOsPage, ACheckShowsTheReportAndBringsTheMarkedTabForwardOnce)
{
    device.records = {record("KV9", "3.0"),
                      record("KV6XX-WIFI", "0", "The datalogger requires +12V DC power in order to read the Wi-Fi version.")};
    open();
    EXPECT_NE(page_text().find("Click <tt>Check</tt>"), std::string::npos);
    EXPECT_TRUE(page->get_check()->IsEnabled());
    EXPECT_FALSE(page->progress_shown());

    // The user opens the page, presses Check and goes back to the settings
    // while the answers come.
    notebook->SetSelection(1);
    Tev::Testing::pump_for(std::chrono::milliseconds(100));
    Tev::Testing::save_screenshot(frame, "manage-os-first");
    ASSERT_TRUE(click(page->get_check()));
    notebook->SetSelection(0);
    ASSERT_TRUE(idle());
    ASSERT_TRUE(page_has("Critical!")) << page_text();
    EXPECT_NE(page_text().find("<h1>\nKV9\n</h1>"), std::string::npos) << page_text();
    EXPECT_NE(page_text().find("<li>Back up &lt;the&gt; program first.</li>"), std::string::npos);
    EXPECT_NE(page_text().find("+12V DC power"), std::string::npos);
    EXPECT_EQ(notebook->GetPageText(1), wxString::FromUTF8("Manage OS \xe2\x98\x85"));
    EXPECT_EQ(notebook->GetSelection(), 1) << "brought forward";
    EXPECT_TRUE(page->get_check()->IsEnabled());
    EXPECT_TRUE(page->get_update()->IsEnabled());
    EXPECT_FALSE(page->progress_shown()) << "a check's log stays out of sight";
    Tev::Testing::save_screenshot(frame, "manage-os-report");

    // Show All Changes lists the minor change too; a later render does not
    // bring the tab forward again.
    ASSERT_TRUE(click(page->get_show_all()));
    ASSERT_TRUE(pump_until([&] { return page_text().find("Typing fixes") != std::string::npos; },
                           std::chrono::seconds(5)));
    Tev::Testing::save_screenshot(frame, "manage-os-report-all-changes");
    notebook->SetSelection(0);
    page->get_model().render_report();
    EXPECT_EQ(notebook->GetSelection(), 0);
}

TEST_F(ManageOsPage, AFailedCheckSaysWhyAndOffersCheckAgain)
{
    device.records = {record("KV9", "3.0")};
    open();
    notebook->SetSelection(1);
    ASSERT_TRUE(service.fail("check", "status 500 broken"));
    page->start_check();
    ASSERT_TRUE(page_has("The attempt to get the updates list has failed")) << page_text();
    ASSERT_TRUE(idle());
    EXPECT_TRUE(page->get_check()->IsEnabled());
    EXPECT_FALSE(page->get_update()->IsEnabled());
    EXPECT_EQ(notebook->GetPageText(1), "Manage OS");
    Tev::Testing::save_screenshot(frame, "manage-os-check-failed");
}

TEST_F(ManageOsPage, WithAutomaticUpdatesTheCheckStartsOnceTheSettingsAreRead)
{
    device.records = {record("KV9", "3.0")};
    open(true);
    EXPECT_TRUE(page->get_auto_check()->GetValue());
    // What the settings manager tells its clients once it has read the
    // device's settings.
    page->on_started(manager.get());
    ASSERT_TRUE(page_has("Update Available")) << page_text();

    // Unticking the box is stored in the program's options.
    host.config->changed = false;
    ASSERT_TRUE(click(page->get_auto_check()));
    ASSERT_TRUE(pump_until([&] { return !host.config->auto_os_updates; }, std::chrono::seconds(5)));
    EXPECT_TRUE(host.config->changed);
}

TEST_F(ManageOsPage, ThePortDialogListsThePortsAndKeepsTheUsersChoice)
{
    Tev::Testing::FakeSysfs sysfs;
    sysfs.add_usb_device("1-2", "Logger", "Maker");
    sysfs.add_usb_acm("1-2", "ttyACM0");
    sysfs.add_uart("serial8250/tty/ttyS0", "ttyS0", "4");
    Platform::Testing::set_serial_roots(sysfs.sysfs_root(), sysfs.dev_root());

    host.port = "ttyACM0";
    frame = new wxFrame(nullptr, wxID_ANY, "Tunevo");
    DlgChooseSerialPort dialog(frame, host.port);
    std::vector<std::string> listed;
    for (unsigned i = 0; i < dialog.get_list()->GetCount(); ++i)
        listed.push_back(dialog.get_list()->GetString(i).utf8_string());
    ASSERT_EQ(listed.size(), 2u) << (listed.empty() ? "" : listed[0]);
    ASSERT_NE(dialog.get_list()->GetSelection(), wxNOT_FOUND) << "the selector's port is preselected: " << listed[0] << " " << listed[1];
    EXPECT_EQ(dialog.get_port().to_string(), "ttyACM0");
    EXPECT_TRUE(dialog.get_ok()->IsEnabled());
    EXPECT_EQ(DlgChooseSerialPort::refresh_ms, 5000);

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
        EXPECT_EQ(dialog.get_list()->GetSelection(), dialog.get_list()->FindString(listed[0] == "ttyACM0" ? listed[1] : listed[0]));
        Tev::Testing::save_screenshot(&dialog, "manage-os-port-dialog-refreshed");
        Tev::Testing::focus(dialog.get_list());
        Tev::Testing::UserInput().key(dialog.get_list(), WXK_RETURN);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.get_port().to_string(), listed[0] == "ttyACM0" ? listed[1] : listed[0]);
    Platform::Testing::set_serial_roots(std::nullopt, std::nullopt);
}
