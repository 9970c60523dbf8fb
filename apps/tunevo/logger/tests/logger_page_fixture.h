// What the journeys of the logger pages share: the in-process server over
// the stand-in engine, a Pelgram logger type of the fixture library, a frame
// with the device notebook, and a host that records what the pages ask of
// the main window (disconnects with their reason, the Connect button).
#pragma once

#include "apps/tunevo/devices/pelgram_logger.h"
#include "apps/tunevo/devices/tests/support/frame_host.h"
#include "apps/tunevo/server/tests/support/server_fixture.h"
#include "tunevo/summary/config_summary.h"
#include "gui/app_base.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace LoggerPageTesting {

class LoggerPageJourney : public ::testing::Test {
protected:
    explicit LoggerPageJourney(const char* title)
    {
        std::filesystem::create_directories(work.path() / "registry");
        setenv("TEV_REGISTRY_DIR", (work.str() + "/registry").c_str(), 1);
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{"TunevoLoggerPageTests::MessageWindow", false},
            Tev::Gui::ProgramServices::Hooks{});
        host.config.bind(new AppConfig(StrAsc((work.str() + "/").c_str())));
        host.timer.bind(new OneShot);
        library.bind(new Tev::Tunevo::LibraryManager((TEV_BINARY_DIR "/apps/tunevo/library/en/v2")));
        logger.bind(new DevPelgramLogger(true, true, true));
        auto found = library->find_model("Galecrest");
        if (found != library->end())
            logger->set_description(*found);
        frame = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(900, 640));
        notebook = new wxNotebook(frame, wxID_ANY);
        host.window = frame;
        frame->Show();
    }
    ~LoggerPageJourney() override
    {
        notebook->DeleteAllPages();
        frame->Destroy();
        // The pages' destruction runs before the logger and server they use go.
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return wxTopLevelWindows.Find(frame) == nullptr; }))
            << "the frame was not destroyed";
        Tev::Testing::quiet();
        logger.clear();
        server.clear();
        services.reset();
        unsetenv("TEV_REGISTRY_DIR");
    }

    void start_server(const std::vector<std::string>& script)
    {
        ASSERT_TRUE(engine.set_option("tcp_listen", "0"));
        server.bind(new Server(host.config, StrAsc(::Tunevo::Testing::engine_library().c_str())));
        ASSERT_TRUE(::Tunevo::Testing::await_mapper(*server));
        for (const std::string& line : script)
            ASSERT_EQ(engine.command(line), "ok") << line;
    }

    DevPelgramLoggerHelpers::PageContext context() { return {*logger, notebook, host, server, {}, 0}; }

    // Adds the page, selected, and lays the frame out.
    template <typename Page>
    Page* add_page(Page* page, const char* title)
    {
        notebook->AddPage(page, title, true);
        frame->Layout();
        return page;
    }

    bool click_button(wxButton* button)
    {
        return input.click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    }

    Tev::Testing::TempDir work;
    std::unique_ptr<Tev::Gui::ProgramServices> services;
    ::DeviceTesting::FrameHost host;
    ::Tunevo::Testing::EngineControls engine;
    Tev::SharedPtr<Server> server;
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> library;
    Tev::SharedPtr<DevPelgramLogger> logger;
    wxFrame* frame = nullptr;
    wxNotebook* notebook = nullptr;
    Tev::Testing::UserInput input;
};

} // namespace LoggerPageTesting
