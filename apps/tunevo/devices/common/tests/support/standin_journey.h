// The fixture of the deployment panels' journeys: the type's pages in a
// frame's notebook as the main frame holds them (DeviceTesting::FrameHost),
// the in-process server on the stand-in engine, and the device stand-in
// (tunevo_device.py) on a pty with a model made from the fixture library's
// description of the model (node_model_json). The session runs on the
// program's real timers; screenshots go to <build>/screenshots.
#pragma once

#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/device.h"
#include "apps/tunevo/devices/tests/support/frame_host.h"
#include "apps/tunevo/devices/tests/support/journey_steps.h"
#include "apps/tunevo/server/server.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "gui/app_base.h"
#include "gui/common_strings.h"
#include "gui/dialogs/dialog_strings.h"
#include "standins/tunevo_device/tests/support/device_standin.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/peer_process.h"
#include "testsupport/process.h"
#include "testsupport/pty.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/library/tests/support/node_model.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace DeviceTesting {

inline const std::string fixture_library = TEV_SOURCE_DIR "/standins/device_library/en/v2";

class StandinJourney : public ::testing::Test {
protected:
    StandinJourney()
    {
        std::filesystem::create_directories(work.path() / "registry");
        setenv("TEV_REGISTRY_DIR", (work.str() + "/registry").c_str(), 1);
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"DeploymentJourneyTests::MessageWindow", false},
            Tev::Gui::ProgramServices::Hooks{});
        Tev::Gui::register_string_sections();
        Tev::Gui::register_dialog_string_sections();
        use_library(fixture_library);
        frame = host.open_frame("Tunevo", wxSize(900, 680));
        notebook = host.notebook;
        host.deletes_pages = true;
    }
    ~StandinJourney() override
    {
        host.close_frame();
        if (type)
            type->end_session();
        type.clear();
        server.clear();
        host.timer.clear();
        device.reset();
        services.reset();
        unsetenv("TEV_REGISTRY_DIR");
    }

    // The services on the library at that folder, the program's timers.
    void use_library(const std::string& folder)
    {
        host.bind_services(work.str(), folder, clock);
        host.timer = services->get_timer_ptr();
        library_folder = folder;
    }

    // The stand-in's model of the library's description of that model at
    // that major version, with those values (plain text by identifier).
    std::string model_json(const std::string& model, uint1 major, Tev::Tunevo::Testing::NodeModelChoices choices = {})
    {
        auto found = host.library->find_model(model.c_str());
        if (found == host.library->end())
            throw std::invalid_argument("no description of " + model);
        return Tev::Tunevo::Testing::node_model_json(**found, major, choices);
    }

    void start_device(const std::string& json)
    {
        const std::string path = work.write("device.json", json).string();
        device = std::make_unique<Tev::Testing::PeerProcess>(std::vector<std::string>{
            Tev::Testing::python_program(), "-u", Tev::Testing::device_standin_script(), "--model", path, "--pty"});
        ASSERT_TRUE(device->running());
        std::string where = device->wait_for("pty ", 0, 20000);
        ASSERT_NE(where, "") << "the device stand-in did not start";
        pty_path = where.substr(4);
        ASSERT_TRUE(holds.hold(pty_path));
        ASSERT_NE(device->wait_for("ready", 0, 20000), "");
    }

    // The type bound to its description, as the catalogue binds it.
    void bind_type(const Tev::SharedPtr<Device>& made)
    {
        type = made;
        auto found = host.library->find_model(type->get_model_name().to_utf8());
        ASSERT_NE(found, host.library->end());
        type->set_description(*found);
    }

    // Connects the type over the stand-in's pty as Connect does, until the
    // manager has read the settings (or the session ended).
    void connect()
    {
        const StrAsc model = type->get_model_name().to_utf8();
        host.config->last_model = model;
        host.config->set_com_port(StrAsc(pty_path.c_str()), model);
        host.config->set_baud_rate(115200, model);
        ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
        server.bind(new Server(host.config, StrAsc(::Tunevo::Testing::engine_library().c_str())));
        ASSERT_TRUE(::Tunevo::Testing::await_mapper(*server));
        const std::vector<uint4> link = type->get_link_codes(false);
        server->start_path(link, host.path_connection(link), &receiver);
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return receiver.created > 0; }, std::chrono::seconds(30)));
        type->create_session_panels(notebook, host, server, false, StrAsc());
        ASSERT_TRUE(Tev::Testing::pump_until([&] {
            const auto& session = type->get_connect_session();
            return !host.reports.empty() ||
                   (session && session->get_manager() && session->get_manager()->is_loaded());
        }, std::chrono::seconds(60)));
        ASSERT_TRUE(Tev::Testing::quiet()) << "the pages' set-up did not end";
    }

    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager() const
    {
        const auto& session = type->get_connect_session();
        return session ? session->get_manager() : Tev::SharedPtr<Tev::Tunevo::SettingsManager>();
    }

    DeploymentKit::DeploymentFlow* panel() const { return find_page<DeploymentKit::DeploymentFlow>(notebook); }
    template <typename Control>
    Control* control(int id) const
    {
        return panel() == nullptr ? nullptr : dynamic_cast<Control*>(panel()->FindWindow(id));
    }
    std::vector<std::string> titles() const { return page_titles(notebook); }

    // The stand-in's answer line to a command ("ok ..." or "error ...").
    std::string device_command(const std::string& line, const std::string& answer = "ok")
    {
        std::size_t skip = device->line_count();
        device->send(line);
        std::string found;
        Tev::Testing::pump_until([&] {
            found = device->find(answer, skip);
            if (found.empty())
                found = device->find("error", skip);
            return !found.empty();
        }, std::chrono::seconds(20));
        return found;
    }
    // What set-settings and control requests asked since the last call.
    std::string requests()
    {
        const std::string line = device_command("requests", "requests");
        return line.size() > 9 ? line.substr(9) : std::string();
    }

    Tev::Testing::TempDir work;
    std::unique_ptr<Tev::Gui::ProgramServices> services;
    Tev::SharedPtr<Tev::VirtualTimerClock> clock{new Tev::VirtualTimerClock(1000)};
    FrameHost host;
    ::Tunevo::Testing::EngineControls engine;
    ::Tunevo::Testing::PathReceiver receiver;
    Tev::SharedPtr<Server> server;
    Tev::SharedPtr<Device> type;
    std::unique_ptr<Tev::Testing::PeerProcess> device;
    Tev::Testing::PtyHolds holds;
    std::string pty_path;
    std::string library_folder;
    wxFrame* frame = nullptr;
    wxNotebook* notebook = nullptr;
};

} // namespace DeviceTesting
