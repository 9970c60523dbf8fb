// The fixture of the journeys that connect a current-series logger as
// Connect does it, through the find page: the devices' engine-node fixture
// (tests/support/engine_node_journey.h) with the family's types, their
// model files (node_json, made from the model's catalogue), and the
// update-service stand-in, which answers a Manage OS page's Check through
// the real tev-update.
#pragma once

#include "apps/tunevo/devices/finder_panel.h"
#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "apps/tunevo/devices/kvu/tests/page_driver.h"
#include "apps/tunevo/devices/tests/support/engine_node_journey.h"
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
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace KvuTesting {

using namespace Tev;
using namespace Tev::Testing;
namespace Platform = Tev::Platform;

using DeviceTesting::hex_of;
using DeviceTesting::node_library;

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

class EngineNodeJourney : public DeviceTesting::EngineNodeJourney {
protected:
    EngineNodeJourney()
    {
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
    }
    ~EngineNodeJourney() override
    {
        close_all();
        Platform::Testing::set_registry_folder("");
    }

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
        SharedPtr<Device> made;
        for (auto& candidate : DevKvu::make_kvu_types())
            if (auto* kvu = dynamic_cast<DevKvu::KvuBase*>(candidate.get_rep()); kvu && kvu->get_model() == model)
                made = candidate;
        DeviceTesting::EngineNodeJourney::prepare_node(made, json);
    }

    // A library of the test's own: the fixture library's description of the
    // model with each text of the edits replaced, and the files it names.
    void use_edited_library(const std::string& file, const std::vector<std::pair<std::string, std::string>>& edits)
    {
        std::ifstream in(node_library + "/" + file);
        std::string dd(std::istreambuf_iterator<char>(in), {});
        for (const auto& [from, to] : edits) {
            const auto at = dd.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            dd.replace(at, from.size(), to);
        }
        std::filesystem::create_directories(work.path() / "library");
        std::filesystem::copy(node_library + "/" + file.substr(0, file.size() - 3), work.path() / "library" /
                              file.substr(0, file.size() - 3), std::filesystem::copy_options::recursive);
        work.write("library/" + file, dd);
        host.library.bind(new Tev::Tunevo::LibraryManager((work.str() + "/library").c_str()));
    }

    DevKvu::Deployment* deployment() const { return DeviceTesting::find_page<DevKvu::Deployment>(notebook); }
    DevKvu::PanelManageOs* manage_os_page() const { return DeviceTesting::find_page<DevKvu::PanelManageOs>(notebook); }

    TempDir registry;
    TempDir service_settings;
    EnvGuard env;
    UpdateServiceStandin service{nullptr, TEV_SOURCE_DIR "/apps/tunevo/manage_os/operations/tests/fixtures/products.json"};
};

inline bool has_title(const std::vector<std::string>& titles, const std::string& title)
{
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

} // namespace KvuTesting
