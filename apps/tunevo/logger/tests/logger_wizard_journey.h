// The fixture of the logger wizards' journeys on real windows: the
// in-process server over the stand-in engine, the logger connected as
// Connect connects it (the find page, a Pelgram node that answers
// configuration requests itself, the logger added to the server as the map
// device "logger", whose file store the engine keeps). Screenshots of each
// page go to <build>/screenshots.
#pragma once

#include "apps/tunevo/logger/logger_pages.h"
#include "apps/tunevo/logger/restore_logger_wizard.h"
#include "apps/tunevo/devices/finder_panel.h"
#include "apps/tunevo/logger/restore_core/tests/support/python_zip.h"
#include "apps/tunevo/logger/restore_run/tests/support/restore_models.h"
#include "apps/tunevo/devices/tests/support/frame_host.h"
#include "apps/tunevo/devices/tests/support/journey_steps.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "foundation/hex_text.h"
#include "foundation/timer_clock.h"
#include "gui/app_base.h"
#include "gui/dialogs/html_message_dialog.h"
#include "gui/html_window.h"
#include "gui/tool_palette.h"
#include "gui/wx_string.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/gui/modal_driver.h"
#include "testsupport/temp_dir.h"
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace LoggerWizardTesting {

using Tev::SharedPtr;
using Tev::Testing::UserInput;
using Tev::Testing::pump_until;

class LoggerWizardJourney : public ::testing::Test {
protected:
    LoggerWizardJourney()
    {
        std::filesystem::create_directories(work.path() / "registry");
        setenv("TEV_REGISTRY_DIR", (work.str() + "/registry").c_str(), 1);
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"TunevoLoggerWizardTests::MessageWindow", false},
            Tev::Gui::ProgramServices::Hooks{});
        Tev::Tunevo::Testing::write_restore_models(work, "library");
        host.bind_services(work.str(), work.str() + "/library", clock);
        frame = new wxFrame(nullptr, wxID_ANY, "Restore", wxDefaultPosition, wxSize(900, 640));
        notebook = new wxNotebook(frame, wxID_ANY);
        host.window = frame;
        host.notebook = notebook;
        frame->Show();
        register_logger_pages();
        RestoreLoggerWizard::set_reboot_wait(2000);
    }
    ~LoggerWizardJourney() override
    {
        RestoreLoggerWizard::set_reboot_wait(Tev::Tunevo::RestoreClients::default_reboot_wait);
        DevPelgramLogger::set_logger_parts({});
        notebook->DeleteAllPages();
        frame->Destroy();
        // The pages' destruction runs before the logger and server they use go.
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return wxTopLevelWindows.Find(frame) == nullptr; }))
            << "the frame was not destroyed";
        Tev::Testing::quiet();
        logger.clear();
        server.clear();
        host.timer.clear();
        services.reset();
        unsetenv("TEV_REGISTRY_DIR");
    }

    std::string router() const { return std::to_string(host.config->own_pelgram_address); }

    // Connects the logger as Connect does, through the find page; the type
    // given (owned from then on) instead of the plain Pelgram logger.
    void connect(DevPelgramLogger* type = nullptr)
    {
        logger.bind(type != nullptr ? type : new DevPelgramLogger(false, false, false));
        auto found = host.library->find_model("Ridgeline");
        ASSERT_NE(found, host.library->end());
        logger->set_description(*found);
        ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
        server.bind(new Server(host.config, StrAsc(::Tunevo::Testing::engine_library().c_str())));
        host.server = server.get_rep();
        ASSERT_EQ(engine.command("log on"), "ok");
        ASSERT_TRUE(::Tunevo::Testing::await_mapper(*server));
        const std::vector<uint4> link = logger->get_link_codes(false);
        server->start_path(link, host.path_connection(link), &receiver);
        ASSERT_TRUE(pump_until([&] { return receiver.created > 0; }, std::chrono::seconds(30)));
        const std::string at = router() + " 5";
        ASSERT_EQ(engine.command("pelgram node " + at + " 5 100 node5"), "ok");
        for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
                 {"Model", "Ridgeline"}, {"PelgramAddress", "5"}})
            ASSERT_EQ(engine.command("pelgram setting " + at + " " + name + " " + value), "ok");
        const std::string codes = "1 15 16";
        ASSERT_EQ(engine.command("pelgram setting-hex " + at + " PelCtrlCodes " +
                                 Tev::hex_text(codes.data(), codes.size())),
                  "ok");
        ASSERT_EQ(engine.command("pelgram tunevo " + at + " " + work.write("node.json", Tev::Tunevo::Testing::restore_node_json).string()),
                  "ok");
        logger->create_session_panels(notebook, host, server, false, StrAsc());
        // The find page's search and the tracker's relisting run on the virtual clock.
        ASSERT_TRUE(advance_until([&] {
            const auto& connect = logger->get_connect_session();
            return logger->get_added_to_server() && connect && connect->get_manager() &&
                   connect->get_manager()->is_loaded() && find_page() == nullptr;
        }));
    }

    // Moves the virtual clock on in steps, letting what fires run, until done.
    bool advance_until(const std::function<bool()>& done, uint4 step_ms = 250)
    {
        return DeviceTesting::advance_until(*clock, done, step_ms, 400);
    }

    FinderPanel* find_page() const { return DeviceTesting::find_page<FinderPanel>(notebook); }

    wxButton* forward(wxWizard* wizard) { return dynamic_cast<wxButton*>(wizard->FindWindow(wxID_FORWARD)); }
    wxButton* backward(wxWizard* wizard) { return dynamic_cast<wxButton*>(wizard->FindWindow(wxID_BACKWARD)); }
    wxButton* cancel_button(wxWizard* wizard) { return dynamic_cast<wxButton*>(wizard->FindWindow(wxID_CANCEL)); }
    bool click(wxWindow* button) { return input.click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2)); }
    bool click_rect(wxWindow* window, const wxRect& rect)
    {
        return input.click(window, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
    }
    // Whether the server was sent a message of that type.
    bool heard(uint4 type)
    {
        for (const std::string& line : engine.log())
            if (line.rfind("in ", 0) == 0 && line.find(" " + std::to_string(type) + " ") != std::string::npos)
                return true;
        return false;
    }

    Tev::Testing::TempDir work;
    std::unique_ptr<Tev::Gui::ProgramServices> services;
    SharedPtr<Tev::VirtualTimerClock> clock{new Tev::VirtualTimerClock(1000)};
    ::DeviceTesting::FrameHost host;
    ::Tunevo::Testing::EngineControls engine;
    ::Tunevo::Testing::PathReceiver receiver;
    SharedPtr<Server> server;
    SharedPtr<DevPelgramLogger> logger;
    wxFrame* frame = nullptr;
    wxNotebook* notebook = nullptr;
    UserInput input;
};

} // namespace LoggerWizardTesting
