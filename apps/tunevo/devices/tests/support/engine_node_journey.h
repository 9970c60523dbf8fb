// The fixture of the journeys that connect a Pelgram logger type as Connect
// does it, through the find page: the in-process server on the stand-in
// engine holds a Pelgram node that answers configuration requests itself
// from a model file (node_json, made from the model's catalogue), and keeps
// a log of what it is asked to change ("pelgram tunevo-log"). A family's
// fixture derives from this one with what its types need beside.
#pragma once

#include "apps/tunevo/devices/device.h"
#include "apps/tunevo/devices/finder_panel.h"
#include "apps/tunevo/devices/tests/support/frame_host.h"
#include "apps/tunevo/devices/tests/support/journey_steps.h"
#include "apps/tunevo/server/server.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "foundation/hex_text.h"
#include "foundation/timer_clock.h"
#include "gui/app_base.h"
#include "gui/common_strings.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/library/tests/support/node_model.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace DeviceTesting {

inline const std::string node_library = TEV_SOURCE_DIR "/standins/device_library/en/v2";

inline std::string hex_of(const std::string& text, bool terminated = true)
{
    return Tev::hex_text(text.data(), text.size()) + (terminated ? "00" : "");
}

// The node's model file, made from the catalogue of that major version of
// that library's description of that device type (the one the session will
// read the settings by), with the values a journey chooses (plain text
// forms by setting identifier). A small record space makes a read take more
// answers.
inline std::string library_node_json(const std::string& library_folder, uint2 device_type, uint1 major,
                                     const std::map<uint2, std::string>& values,
                                     std::optional<uint4> record_space = {})
{
    Tev::Tunevo::LibraryManager library(library_folder.c_str());
    auto found = library.find_device_type(device_type);
    if (found == library.end())
        throw std::invalid_argument("no description of device type " + std::to_string(device_type) + " in " +
                                    library_folder);
    Tev::Tunevo::Testing::NodeModelChoices choices;
    choices.record_space = record_space;
    choices.values = values;
    return Tev::Tunevo::Testing::node_model_json(**found, major, choices);
}

class EngineNodeJourney : public ::testing::Test {
protected:
    explicit EngineNodeJourney(const std::string& library = node_library)
    {
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"EngineNodeJourneyTests::MessageWindow", false},
            Tev::Gui::ProgramServices::Hooks{});
        Tev::Gui::register_string_sections();
        host.bind_services(work.str(), library, clock);
        frame = host.open_frame("Tunevo", wxSize(1024, 720));
        notebook = host.notebook;
    }
    ~EngineNodeJourney() override { close_all(); }

    // The frame, the session, the server and the program's services, gone;
    // a derived fixture calls it first when what it holds beside must
    // outlive them. A second call does nothing.
    void close_all()
    {
        if (!services)
            return;
        host.close_frame();
        if (type)
            type->end_session();
        type.clear();
        server.clear();
        host.timer.clear();
        services.reset();
    }

    std::string router() const { return std::to_string(host.config->own_pelgram_address); }
    // The node as the engine's script names it.
    std::string node() const { return router() + " 5"; }

    // The server and the node of that type, before the find page reaches
    // it (a journey may script the node's faults in between): the node at
    // address 5 names the type's model and lists the Tunevo control code,
    // and answers from the model file.
    void prepare_node(const Tev::SharedPtr<Device>& made, const std::string& json)
    {
        type = made;
        ASSERT_TRUE(type);
        auto found = host.library->find_model(type->get_model_name().to_utf8());
        ASSERT_NE(found, host.library->end());
        type->set_description(*found);

        ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
        server.bind(new Server(host.config, StrAsc(::Tunevo::Testing::engine_library().c_str())));
        ASSERT_EQ(engine.command("log on"), "ok");
        ASSERT_TRUE(::Tunevo::Testing::await_mapper(*server));
        const std::vector<uint4> link = type->get_link_codes(false);
        server->start_path(link, host.path_connection(link), &receiver);
        ASSERT_TRUE(Tev::Testing::pump_until([&] { return receiver.created > 0; }, std::chrono::seconds(30)));
        const std::string at = node();
        ASSERT_EQ(engine.command("pelgram node " + at + " 5 100 node5"), "ok");
        // The model name holds a space: given as bytes.
        ASSERT_EQ(engine.command("pelgram setting-hex " + at + " Model " +
                                 hex_of(type->get_model_name().to_utf8().to_string(), false)),
                  "ok");
        ASSERT_EQ(engine.command("pelgram setting " + at + " PelgramAddress 5"), "ok");
        const std::string codes = "1 15 16";
        ASSERT_EQ(engine.command("pelgram setting-hex " + at + " PelCtrlCodes " + hex_of(codes, false)), "ok");
        ASSERT_EQ(engine.command("pelgram tunevo " + at + " " + work.write("node.json", json).string()), "ok");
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
        ASSERT_TRUE(Tev::Testing::quiet()) << "the pages' set-up did not end";
    }

    // Moves the virtual clock on in steps, letting what fires run, until done.
    bool advance_until(const std::function<bool()>& done, uint4 step_ms = 250)
    {
        return DeviceTesting::advance_until(*clock, done, step_ms, 1500);
    }

    // What the node was asked to change, as "ok set 2, control 1".
    std::string node_log() { return engine.command("pelgram tunevo-log " + node()); }

    FinderPanel* find_page() const { return DeviceTesting::find_page<FinderPanel>(notebook); }
    std::vector<std::string> page_titles() const { return DeviceTesting::page_titles(notebook); }
    std::string selected_title() const
    {
        const int at = notebook->GetSelection();
        return at == wxNOT_FOUND ? std::string() : notebook->GetPageText(std::size_t(at)).utf8_string();
    }

    Tev::Testing::TempDir work;
    std::unique_ptr<Tev::Gui::ProgramServices> services;
    Tev::SharedPtr<Tev::VirtualTimerClock> clock{new Tev::VirtualTimerClock(1000)};
    FrameHost host;
    ::Tunevo::Testing::EngineControls engine;
    ::Tunevo::Testing::PathReceiver receiver;
    Tev::SharedPtr<Server> server;
    Tev::SharedPtr<Device> type;
    wxFrame* frame = nullptr;
    wxNotebook* notebook = nullptr;
};

} // namespace DeviceTesting
