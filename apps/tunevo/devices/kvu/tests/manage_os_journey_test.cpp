// A current-series logger connected as Connect does it, through the find
// page: the in-process server on the stand-in engine holds a node that
// answers configuration requests itself with the model's settings. A model
// with a Manage OS page shows it, and its Check asks the update-service
// stand-in (through the real tev-update) about the system the logger's own
// version setting names. Apply on the Datalogger page reaches the node: its
// log shows what the session sent. Screenshots of each state go to
// <build>/screenshots.
#include "apps/tunevo/devices/finder_panel.h"
#include "apps/tunevo/devices/kvu/datalogger_sub_panel.h"
#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "apps/tunevo/manage_os/panel/panel_manage_os.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "foundation/hex_text.h"
#include "foundation/timer_clock.h"
#include "gui/app_base.h"
#include "gui/controls.h"
#include "gui/dialogs/html_message_dialog.h"
#include "platform/registry.h"
#include "standins/update_service/update_service_standin.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/testing.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;
namespace Platform = Tev::Platform;

namespace {

const std::string manage_os_library = TEV_SOURCE_DIR "/standins/device_library/en/v2";

// The frame's part: a report ends the connection and removes the pages.
class ConnectedKvuHost : public DeviceHost {
public:
    SharedPtr<AppConfig> get_config() override { return config; }
    void select_baud_rate(uint4, bool) override {}
    bool uses_ip_connection() override { return false; }
    wxWindow* get_window() override { return window; }
    SharedPtr<Tev::Tunevo::LibraryManager> get_library() override { return library; }
    SharedPtr<OneShot> get_timer() override { return timer; }
    void delete_page(wxWindow* page) override
    {
        const int at = notebook->FindPage(page);
        if (at != wxNOT_FOUND)
            notebook->DeletePage(std::size_t(at));
    }
    void show_comm_error(const StrAsc& reason, const SharedPtr<Tev::Tunevo::ConfigSummary>& summary, bool) override
    {
        reports.emplace_back(reason.c_str());
        with_summary = !summary.is_null();
        notebook->DeleteAllPages();
    }

    SharedPtr<AppConfig> config;
    SharedPtr<Tev::Tunevo::LibraryManager> library;
    SharedPtr<OneShot> timer;
    wxWindow* window = nullptr;
    wxNotebook* notebook = nullptr;
    std::vector<std::string> reports;
    bool with_summary = false;
};

// Answers the commit's question Yes.
class AnswerYes : public wxExpectModalBase<Tev::Gui::HtmlMessageDialog, AnswerYes> {
protected:
    int OnInvoked(Tev::Gui::HtmlMessageDialog*) const override { return wxID_YES; }
};

std::string hex_of(const std::string& text, bool terminated = true)
{
    return hex_text(text.data(), text.size()) + (terminated ? "00" : "");
}

// The node's model file: the catalogue's settings of major version 5, the
// operating system as the logger reports it.
std::string node_json(uint2 device_type, const std::string& os_version)
{
    return R"({"device-type": )" + std::to_string(device_type) +
           R"(, "major": 5, "minor": 0, "security-code": 0, "settings": [
  {"id": 0, "value": ")" + hex_of(os_version) + R"(", "default": "00", "read-only": true},
  {"id": 1, "value": "000004b1", "default": "00000000", "read-only": true},
  {"id": 2, "value": ")" + hex_of("Ridge") + R"(", "default": "00"},
  {"id": 3, "value": "0005", "default": "0001"},
  {"id": 4, "value": "000000000000", "default": "000000000000"},
  {"id": 5, "value": "00", "default": "00"}]})";
}

class KvuManageOsJourney : public ::testing::Test {
protected:
    KvuManageOsJourney()
    {
        services = std::make_unique<Gui::ProgramServices>(
            Gui::ProgramServices::Settings{"KvuManageOsJourneyTests::MessageWindow", false},
            Gui::ProgramServices::Hooks{});
        Gui::register_string_sections();
        DevKvu::register_kvu_sections();
        // tev-update is found through the registry's common folder.
        Platform::Testing::set_registry_folder(registry.str());
        Platform::HKEY key = nullptr;
        EXPECT_EQ(Platform::registry_create_key(Platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", Platform::KEY_WRITE,
                                                &key),
                  0);
        const std::string common = TEV_UPDATE_LIBRARY_FOLDER;
        Platform::registry_set_value(key, "CommonDir", Platform::REG_SZ, common.c_str(),
                                     std::uint32_t(common.size() + 1));
        Platform::registry_close_key(key);
        service.set_environment(env, service_settings);
        host.config.bind(new AppConfig(StrAsc((work.str() + "/").c_str())));
        host.library.bind(new Tev::Tunevo::LibraryManager(manage_os_library.c_str()));
        host.timer.bind(new OneShot(clock));
        frame = new wxFrame(nullptr, wxID_ANY, "Tunevo", wxDefaultPosition, wxSize(1024, 720));
        notebook = new wxNotebook(frame, wxID_ANY);
        host.window = frame;
        host.notebook = notebook;
        frame->Show();
    }
    ~KvuManageOsJourney() override
    {
        notebook->DeleteAllPages();
        frame->Destroy();
        pump_for(std::chrono::milliseconds(50));
        if (type)
            type->end_session();
        type.clear();
        server.clear();
        host.timer.clear();
        services.reset();
        Platform::Testing::set_registry_folder("");
    }

    std::string router() const { return std::to_string(host.config->own_pelgram_address); }

    // Connects the model's type to a node of that model through the find page.
    void connect(DevKvu::Model model, uint2 device_type, const std::string& os_version)
    {
        for (auto& made : DevKvu::make_kvu_types())
            if (auto* kvu = dynamic_cast<DevKvu::KvuBase*>(made.get_rep()); kvu && kvu->get_model() == model)
                type = made;
        ASSERT_TRUE(type);
        auto found = host.library->find_model(type->get_model_name().to_utf8());
        ASSERT_NE(found, host.library->end());
        type->set_description(*found);

        ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
        server.bind(new Server(host.config, &server_host, StrAsc(::Tunevo::Testing::engine_library().c_str())));
        ASSERT_EQ(engine.command("log on"), "ok");
        ASSERT_TRUE(::Tunevo::Testing::await_mapper(*server));
        server->start_path(type->get_link_codes(false), &receiver);
        ASSERT_TRUE(pump_until([&] { return receiver.created > 0; }, std::chrono::seconds(30)));
        const std::string at = router() + " 5";
        ASSERT_EQ(engine.command("pelgram node " + at + " 5 100 node5"), "ok");
        // The model name holds a space: given as bytes.
        ASSERT_EQ(engine.command("pelgram setting-hex " + at + " Model " +
                                 hex_of(type->get_model_name().to_utf8().to_string(), false)),
                  "ok");
        ASSERT_EQ(engine.command("pelgram setting " + at + " PelgramAddress 5"), "ok");
        const std::string codes = "1 15 16";
        ASSERT_EQ(engine.command("pelgram setting-hex " + at + " PelCtrlCodes " + hex_of(codes, false)), "ok");
        ASSERT_EQ(engine.command("pelgram tunevo " + at + " " +
                                 work.write("node.json", node_json(device_type, os_version)).string()),
                  "ok");
        type->create_session_panels(notebook, host, server, false, StrAsc());
        ASSERT_TRUE(advance_until([&] {
            const auto& session = type->get_connect_session();
            return !host.reports.empty() || (session && session->get_manager() && session->get_manager()->is_loaded() &&
                                              find_page() == nullptr && notebook->GetPageCount() > 0);
        }));
        ASSERT_TRUE(host.reports.empty()) << host.reports.front();
        pump_for(std::chrono::milliseconds(100));
    }

    // Moves the virtual clock on in steps, letting what fires run, until done.
    bool advance_until(const std::function<bool()>& done, uint4 step_ms = 250)
    {
        for (int i = 0; i < 1500; ++i) {
            if (done())
                return true;
            clock->advance(step_ms);
            pump_for(std::chrono::milliseconds(20));
        }
        return done();
    }

    FinderPanel* find_page() const
    {
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (auto* found = dynamic_cast<FinderPanel*>(notebook->GetPage(i)))
                return found;
        return nullptr;
    }
    DevKvu::Deployment* deployment() const
    {
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (auto* found = dynamic_cast<DevKvu::Deployment*>(notebook->GetPage(i)))
                return found;
        return nullptr;
    }
    DevKvu::PanelManageOs* manage_os_page() const
    {
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (auto* found = dynamic_cast<DevKvu::PanelManageOs*>(notebook->GetPage(i)))
                return found;
        return nullptr;
    }
    std::vector<std::string> page_titles() const
    {
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
            titles.push_back(notebook->GetPageText(i).utf8_string());
        return titles;
    }
    std::string selected_title() const
    {
        const int at = notebook->GetSelection();
        return at == wxNOT_FOUND ? std::string() : notebook->GetPageText(std::size_t(at)).utf8_string();
    }

    TempDir work;
    TempDir registry;
    TempDir service_settings;
    EnvGuard env;
    std::unique_ptr<Gui::ProgramServices> services;
    UpdateServiceStandin service{nullptr, TEV_SOURCE_DIR "/apps/tunevo/manage_os/operations/tests/fixtures/products.json"};
    SharedPtr<VirtualTimerClock> clock{new VirtualTimerClock(1000)};
    ConnectedKvuHost host;
    ::Tunevo::Testing::TestHost server_host;
    ::Tunevo::Testing::EngineControls engine;
    ::Tunevo::Testing::PathReceiver receiver;
    SharedPtr<Server> server;
    SharedPtr<Device> type;
    wxFrame* frame = nullptr;
    wxNotebook* notebook = nullptr;
};

bool has_title(const std::vector<std::string>& titles, const std::string& title)
{
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

} // namespace

TEST_F(KvuManageOsJourney, AModelWithThePageShowsItUnselectedAndChecksTheLoggersSystem)
{
    ASSERT_TRUE(service.running()) << service.failure();
    host.config->auto_os_updates = false;
    connect(DevKvu::Model::kv9, 63, "KV9.Std.3.0");
    const auto titles = page_titles();
    ASSERT_TRUE(has_title(titles, "Manage OS")) << ::testing::PrintToString(titles);
    // The page takes the place of Send OS, which the description offers.
    EXPECT_FALSE(has_title(titles, "Send OS"));
    EXPECT_EQ(selected_title(), "Deployment");
    DevKvu::PanelManageOs* page = manage_os_page();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->get_page_source().to_string().find("Click <tt>Check</tt>"), std::string::npos);
    save_screenshot(frame, "kvu-connected-pages");

    // The user opens the page, presses Check and goes back to the
    // deployment notebook; Check asks about the system the logger's
    // version setting names.
    notebook->SetSelection(std::size_t(notebook->FindPage(page)));
    pump_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(UserInput().click(page->get_check(),
                                  wxPoint(page->get_check()->GetSize().x / 2, page->get_check()->GetSize().y / 2)));
    notebook->SetSelection(0);
    ASSERT_TRUE(advance_until([&] { return !page->get_model().is_busy() &&
                                           page->get_page_source().to_string().find("Update Available") !=
                                               std::string::npos; },
                              100));
    const std::string report = page->get_page_source().to_string();
    EXPECT_NE(report.find("<h1>\nKV9\n</h1>"), std::string::npos) << report;
    EXPECT_NE(report.find("Critical!"), std::string::npos) << report;
    EXPECT_EQ(notebook->GetPageText(std::size_t(notebook->FindPage(page))), wxString::FromUTF8("Manage OS \xe2\x98\x85"));
    EXPECT_EQ(notebook->GetSelection(), notebook->FindPage(page)) << "brought forward";
    EXPECT_TRUE(page->get_update()->IsEnabled());
    save_screenshot(frame, "kvu-manage-os-report");
}

TEST_F(KvuManageOsJourney, WithAutomaticUpdatesTheCheckRunsOnceTheLoggersSettingsAreRead)
{
    ASSERT_TRUE(service.running()) << service.failure();
    host.config->auto_os_updates = true;
    connect(DevKvu::Model::kv9, 63, "KV9.Std.3.0");
    DevKvu::PanelManageOs* page = manage_os_page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(advance_until([&] { return !page->get_model().is_busy() &&
                                           page->get_page_source().to_string().find("Update Available") !=
                                               std::string::npos; },
                              100));
    EXPECT_NE(page->get_page_source().to_string().find("<h1>\nKV9\n</h1>"), std::string::npos);
    EXPECT_EQ(selected_title(), "Manage OS \xe2\x98\x85");
    save_screenshot(frame, "kvu-manage-os-auto-check");
}

TEST_F(KvuManageOsJourney, AModelWithoutThePageDoesNotShowIt)
{
    connect(DevKvu::Model::kv4700, 52, "KV4700.Std.3.0");
    const auto titles = page_titles();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front(), "Deployment");
    EXPECT_FALSE(has_title(titles, "Manage OS")) << ::testing::PrintToString(titles);
    EXPECT_EQ(manage_os_page(), nullptr);
}

// The same connection, for what the deployment notebook sends the node.
using KvuEngineJourney = KvuManageOsJourney;

TEST_F(KvuEngineJourney, ApplySendsOnlyTheChangedSettingThenCommitsAndTheSessionEnds)
{
    host.config->auto_os_updates = false;
    connect(DevKvu::Model::kv9, 63, "KV9.Std.3.0");
    DevKvu::Deployment* book = deployment();
    ASSERT_NE(book, nullptr);
    ASSERT_FALSE(book->get_pages().empty());
    auto* datalogger = dynamic_cast<DevKvu::DataloggerSubPanel*>(book->get_pages().front());
    ASSERT_NE(datalogger, nullptr);
    auto* station = datalogger->get_text(DevKvu::DataloggerSubPanel::id_station);
    EXPECT_EQ(station->GetValue().utf8_string(), "Ridge");
    const std::string at = router() + " 5";
    EXPECT_EQ(engine.command("pelgram tunevo-log " + at), "ok") << "reading asks for no change";

    ASSERT_TRUE(focus(station));
    station->SetValue("Ridge East");
    pump_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(book->get_button(DevKvu::Deployment::id_apply)->IsEnabled());
    save_screenshot(frame, "kvu-engine-station-changed");
    wxCommandEvent click(wxEVT_BUTTON, DevKvu::Deployment::id_apply);
    click.SetEventObject(book->get_button(DevKvu::Deployment::id_apply));
    wxTEST_DIALOG(book->get_button(DevKvu::Deployment::id_apply)->GetEventHandler()->ProcessEvent(click),
                  AnswerYes());
    ASSERT_TRUE(advance_until([&] { return !host.reports.empty(); }, 100));

    // Exactly the station name (setting 2), then the commit (action 1).
    EXPECT_EQ(engine.command("pelgram tunevo-log " + at), "ok set 2, control 1");
    EXPECT_EQ(engine.command("pelgram tunevo-value " + at + " 2"), "ok " + hex_of("Ridge East"));
    ASSERT_EQ(host.reports.size(), 1u) << ::testing::PrintToString(host.reports);
    EXPECT_EQ(host.reports.front(), "Setting changes were saved");
    EXPECT_TRUE(host.with_summary);
    EXPECT_EQ(notebook->GetPageCount(), 0u) << "the session ended";
    save_screenshot(frame, "kvu-engine-after-apply");
}
