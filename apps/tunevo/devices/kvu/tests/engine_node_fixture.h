// The fixture of the journeys that connect a current-series logger as
// Connect does it, through the find page: the in-process server on the
// stand-in engine holds a Pelgram node that answers configuration requests
// itself from a model file (node_json, made from the model's catalogue),
// and keeps a log of what it is asked to change ("pelgram tunevo-log"). The update-service stand-in answers a
// Manage OS page's Check through the real tev-update.
#pragma once

#include "apps/tunevo/devices/finder_panel.h"
#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "apps/tunevo/devices/tests/support/frame_host.h"
#include "apps/tunevo/devices/tests/support/journey_steps.h"
#include "apps/tunevo/manage_os/panel/panel_manage_os.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "foundation/hex_text.h"
#include "foundation/timer_clock.h"
#include "gui/app_base.h"
#include "gui/common_strings.h"
#include "platform/registry.h"
#include "standins/update_service/update_service_standin.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/library/tests/support/node_model.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace KvuTesting {

using namespace Tev;
using namespace Tev::Testing;
namespace Platform = Tev::Platform;

inline const std::string node_library = TEV_SOURCE_DIR "/standins/device_library/en/v2";

inline std::string hex_of(const std::string& text, bool terminated = true)
{
    return hex_text(text.data(), text.size()) + (terminated ? "00" : "");
}

// The node's model file, made from the catalogue of that major version of
// the library's description of that device type (the one the session will
// read the settings by), with what the journeys rely on: the operating
// system as the logger reports it, serial number 1201, station name
// "Ridge" and Pelgram address 5 (setting ids of the main map's models), and
// the values a journey adds (plain text forms by setting identifier).
// A small record space makes a read take more answers.
inline std::string node_json(uint2 device_type, const std::string& os_version, uint1 major = 5,
                             std::optional<uint4> record_space = {},
                             const std::map<uint2, std::string>& values = {})
{
    Tev::Tunevo::LibraryManager library(node_library.c_str());
    auto found = library.find_device_type(device_type);
    if (found == library.end())
        throw std::invalid_argument("no description of device type " + std::to_string(device_type) + " in " +
                                    node_library);
    Tev::Tunevo::Testing::NodeModelChoices choices;
    choices.values = {{0, os_version}, {1, "1201"}, {2, "Ridge"}, {3, "5"}};
    choices.record_space = record_space;
    for (const auto& [identifier, text] : values)
        choices.values[identifier] = text;
    return Tev::Tunevo::Testing::node_model_json(**found, major, choices);
}

// The same for a KV690 or KV640 (major 1), whose map names the operating
// system, serial number, station name and Pelgram address 2, 4, 5 and 6.
inline std::string kv6xx_node_json(uint2 device_type, const std::string& os_version)
{
    Tev::Tunevo::LibraryManager library(node_library.c_str());
    auto found = library.find_device_type(device_type);
    if (found == library.end())
        throw std::invalid_argument("no description of device type " + std::to_string(device_type) + " in " +
                                    node_library);
    Tev::Tunevo::Testing::NodeModelChoices choices;
    choices.values = {{2, os_version}, {4, "1201"}, {5, "Ridge"}, {6, "5"}};
    return Tev::Tunevo::Testing::node_model_json(**found, 1, choices);
}

class EngineNodeJourney : public ::testing::Test {
protected:
    EngineNodeJourney()
    {
        services = std::make_unique<Gui::ProgramServices>(
            Gui::ProgramServices::Settings{"KvuEngineNodeJourneyTests::MessageWindow", false},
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
        host.bind_services(work.str(), node_library, clock);
        frame = host.open_frame("Tunevo", wxSize(1024, 720));
        notebook = host.notebook;
    }
    ~EngineNodeJourney() override
    {
        host.close_frame();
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
        connect_node(model, node_json(device_type, os_version));
    }

    // The same with a model file of the test's own.
    void connect_node(DevKvu::Model model, const std::string& json)
    {
        prepare_node(model, json);
        if (!::testing::Test::HasFatalFailure())
            open_session();
    }

    // The server and the node, before the find page reaches it (a journey
    // may script the node's faults in between).
    void prepare_node(DevKvu::Model model, const std::string& json)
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
                                 work.write("node.json", json).string()),
                  "ok");
    }

    // The find page reaches the node and the settings are read.
    void open_session()
    {
        type->create_session_panels(notebook, host, server, false, StrAsc());
        ASSERT_TRUE(advance_until([&] {
            const auto& session = type->get_connect_session();
            return !host.reports.empty() || (session && session->get_manager() && session->get_manager()->is_loaded() &&
                                              find_page() == nullptr && notebook->GetPageCount() > 0);
        }));
        ASSERT_TRUE(host.reports.empty()) << host.reports.front().reason;
        pump_for(std::chrono::milliseconds(100));
    }

    // Moves the virtual clock on in steps, letting what fires run, until done.
    bool advance_until(const std::function<bool()>& done, uint4 step_ms = 250)
    {
        return DeviceTesting::advance_until(*clock, done, step_ms, 1500);
    }

    FinderPanel* find_page() const { return DeviceTesting::find_page<FinderPanel>(notebook); }
    DevKvu::Deployment* deployment() const { return DeviceTesting::find_page<DevKvu::Deployment>(notebook); }
    DevKvu::PanelManageOs* manage_os_page() const { return DeviceTesting::find_page<DevKvu::PanelManageOs>(notebook); }
    std::vector<std::string> page_titles() const { return DeviceTesting::page_titles(notebook); }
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
    ::DeviceTesting::FrameHost host;
    ::Tunevo::Testing::TestHost server_host;
    ::Tunevo::Testing::EngineControls engine;
    ::Tunevo::Testing::PathReceiver receiver;
    SharedPtr<Server> server;
    SharedPtr<Device> type;
    wxFrame* frame = nullptr;
    wxNotebook* notebook = nullptr;
};

inline bool has_title(const std::vector<std::string>& titles, const std::string& title)
{
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

} // namespace KvuTesting
