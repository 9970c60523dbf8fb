// The planner's real main frame for journeys under Xvfb: a private registry,
// data and work folder, no launcher toolbar, the program's texts, device
// types, pages and picture handlers registered, and the frame closed
// unchanged at the end. Fixtures derive from it and add their own plans.
#pragma once

#include "apps/plotwise/canvas/my_canvas.h"
#include "apps/plotwise/frame/my_frame.h"
#include "apps/plotwise/registrations/registrations.h"
#include "foundation/tests/support/test_secret_key.h"
#include "gui/app_base.h"
#include "pictures/toolkit_images.h"
#include "platform/registry.h"
#include "testsupport/env_guard.h"
#include "testsupport/gui/gui_harness.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Plotwise::Testing {

class FrameJourney : public ::testing::Test {
protected:
    // The window class names the fixture's message window.
    explicit FrameJourney(std::string window_class) : window_class(std::move(window_class)) {}

    void SetUp() override
    {
        Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
        env.set("XDG_DATA_HOME", (dir / "data").string());
        env.unset("ToolbarPort");
        services = std::make_unique<Tev::Gui::ProgramServices>(
            Tev::Gui::ProgramServices::Settings{window_class.c_str(), false}, Tev::Gui::ProgramServices::Hooks{});
        Plotwise::register_program_texts();
        Plotwise::register_device_types();
        Plotwise::register_pages();
        // As the program does at its start.
        Tev::Pictures::install_picture_handlers(Tev::Pictures::megapixels(Plotwise::default_max_background_megapixels));
    }
    void TearDown() override
    {
        close_frame();
        config.reset();
        services.reset();
        Tev::Platform::Testing::set_registry_folder("");
    }

    StrAsc work() const { return StrAsc(((dir / "work").string() + "/").c_str()); }

    // Runs the loop until what the steps so far set going is done (queued
    // calls, posted reports, the drawing they asked for): before a check of
    // their result, or of the absence of one, and before a screenshot.
    static void settle() { EXPECT_TRUE(Tev::Testing::quiet()) << "the event loop stayed busy"; }
    // The same, and the canvas drawn as the plan now stands.
    void settle_drawn()
    {
        settle();
        EXPECT_TRUE(Tev::Testing::redrawn(frame->get_canvas())) << "the canvas was not drawn";
    }

    // The frame at the configuration's place and size (a configuration of
    // the work folder is made when there is none), or at `size`; shown.
    // The services' configuration and on_destroyed are the fixture's.
    MyFrame* open_frame(FrameServices frame_services = {}, wxSize size = wxDefaultSize)
    {
        fill_services(frame_services);
        frame = new MyFrame(frame_services, "Plotwise 2.15", wxPoint(config->frame_x, config->frame_y),
                            size.IsFullySpecified() ? size : wxSize(config->frame_width, config->frame_height));
        frame->Show();
        return shown_frame();
    }
    // The frame as the program opens it (the configuration's place kept on
    // the displays, maximized when it was closed so), shown.
    MyFrame* open_program_frame(FrameServices frame_services = {})
    {
        fill_services(frame_services);
        frame = show_main_frame(frame_services);
        return shown_frame();
    }
    // The frame at the top left corner, with room for the canvas beside the
    // side panes, all on the screen.
    MyFrame* open_roomy_frame(FrameServices frame_services = {})
    {
        if (!config)
            config = std::make_unique<AppConfig>(work());
        config->frame_x = 0;
        config->frame_y = 0;
        config->frame_width = 1200;
        config->frame_height = 860;
        return open_frame(std::move(frame_services));
    }
    // Exit through the menu command; true when the frame went.
    bool exit_frame()
    {
        wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
        frame->ProcessWindowEvent(exit);
        Tev::Testing::pump_until([&] { return frame == nullptr; }, std::chrono::seconds(3));
        return frame == nullptr;
    }
    // Closes the frame, if open, without asking to save its plan.
    void close_frame()
    {
        if (frame == nullptr)
            return;
        frame->get_model()->set_changed(false);
        exit_frame();
    }

    Tev::Testing::TestSecretKey key;
    Tev::Testing::TempDir dir;
    Tev::Testing::EnvGuard env;
    std::unique_ptr<Tev::Gui::ProgramServices> services;
    std::unique_ptr<AppConfig> config;
    MyFrame* frame = nullptr;
    // The frame asks for plan files with the toolkit's own file dialog,
    // which the journey drives, instead of answering Cancel.
    bool real_file_dialog = false;

private:
    void fill_services(FrameServices& frame_services)
    {
        if (!config)
            config = std::make_unique<AppConfig>(work());
        frame_services.config = config.get();
        frame_services.on_destroyed = [this] { frame = nullptr; };
        if (!frame_services.choose_plan_file && !real_file_dialog)
            frame_services.choose_plan_file = [](bool, const wxString&, wxString&) { return false; };
    }
    MyFrame* shown_frame()
    {
        EXPECT_TRUE(Tev::Testing::pump_until([&] { return frame->IsShownOnScreen(); }));
        // Laid out and drawn at its size.
        settle();
        return frame;
    }

    std::string window_class;
};

// Writes the plan files of the plan tests' peer (apps/plotwise/files/tests/
// peers/make_plan_files.py) into the folder, with the JPEG it takes.
inline void make_plan_fixtures(const std::filesystem::path& folder)
{
    wxImage green(40, 30);
    green.SetRGB(wxRect(0, 0, 40, 30), 30, 200, 30);
    ASSERT_TRUE(green.SaveFile((folder / "green.jpg").string(), wxBITMAP_TYPE_JPEG));
    const std::filesystem::path script = std::filesystem::path(TEV_SOURCE_DIR) / "apps" / "plotwise" / "files" /
                                         "tests" / "peers" / "make_plan_files.py";
    auto made = Tev::Testing::run_process({Tev::Testing::python_program(), script.string(), folder.string()});
    ASSERT_EQ(made.exit_code, 0) << made.err;
}

// Answers a message box and keeps "caption|text" of each one shown.
class PlanBoxAnswer : public wxExpectModalBase<wxMessageDialog, PlanBoxAnswer> {
public:
    PlanBoxAnswer(int answer, std::vector<std::string>* seen) : answer(answer), seen(seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        seen->push_back((dialog->GetTitle() + "|" + dialog->GetMessage()).utf8_string());
        return answer;
    }

private:
    int answer;
    std::vector<std::string>* seen;
};

// Answers a dialog of the kind and keeps its title.
template <typename Dialog>
class ExpectTitled : public wxExpectModalBase<Dialog, ExpectTitled<Dialog>> {
public:
    ExpectTitled(int answer, wxString* title) : answer(answer), title(title) {}

protected:
    int OnInvoked(Dialog* dialog) const override
    {
        *title = dialog->GetTitle();
        return answer;
    }

private:
    int answer;
    wxString* title;
};

} // namespace Plotwise::Testing
