#include "apps/strandview/app.h"

#include "apps/strandview/core/startup_options.h"
#include "apps/strandview/core/strandview_strings.h"
#include "apps/strandview/main_frame.h"
#include "foundation/command_line.h"
#include "foundation/string_files.h"
#include "gui/art_provider.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "gui/window_placement.h"
#include "pictures/toolkit_images.h"
#include "platform/process.h"

#include <wx/artprov.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include <cstdio>

namespace Strandview {

namespace {

using Tev::Gui::make_wx_string;

wxString app_text(uint4 id) { return make_wx_string(app_strings().get_string(id)); }

void error_box(const wxString& text, const wxString& caption)
{
    wxMessageDialog box(nullptr, text, caption, wxOK | wxICON_ERROR);
    Tev::Gui::show_modal(box);
}

} // namespace

MyApp::MyApp(bool run)
    : AppBase({"strandview", "Tev::MessageWindow::DefClassName", true, widget_strings_version, true}),
      run_at_init(run)
{
}

MyApp::~MyApp()
{
    library.clear();
    config.clear();
}

bool MyApp::on_init()
{
    // Every picture the toolkit decodes by itself (the pages' pictures)
    // meets the picture reader, under the bound of icons.
    Tev::Pictures::install_picture_handlers(Tev::Pictures::max_icon_pixels);
    wxArtProvider::Push(new Tev::Gui::TevArtProvider);
    register_strings();
    winsock.bind(new Tev::Win32::WinsockInitialisor);
    if (!run_at_init)
        return true;
    const char* command_line = nullptr;
    try {
        command_line = Tev::CommandLine::get_command_line();
    } catch (const std::exception& e) {
        error_box(app_text(app_command_line_error) + ": " + make_wx_string(e.what()), app_text(app_startup_failure));
        return false;
    }
    return start_program(command_line);
}

bool MyApp::start_program(const char* command_line)
{
    // Started again after its frame went (tests): the process stays.
    keep_after_main_window();
    ended_as_asked = false;
    logins.bind(new Tev::LoginManager("Harvex", "4.7"));
    try {
        StartupOptions options = read_startup_options(command_line);
        if (options.help) {
            // To the terminal it was asked from; a box too when there is none
            // (a start from the desktop).
            const StrAsc text = startup_options_help();
            std::fwrite(text.c_str(), 1, text.length(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
            if (!Tev::Platform::is_terminal(stdout)) {
                wxMessageDialog box(nullptr, make_wx_string(text), MyFrame::title_text, wxOK | wxICON_INFORMATION);
                Tev::Gui::show_modal(box);
            }
            ended_as_asked = true;
            return false;
        }
        if (options.strings_folder) {
            Tev::StringLoader::write_string_files(*options.strings_folder);
            ended_as_asked = true;
            return false;
        }
        store_command_line_login(options, *logins);
    } catch (const std::exception& e) {
        error_box(app_text(app_command_line_error) + ": " + make_wx_string(command_line_error(e)),
                  app_text(app_startup_failure));
        return false;
    }

    try {
        config.bind(new AppConfig(AppConfig::registry_work_dir(), logins));
        MyFrame::Services services;
        services.logins = logins;
        services.config = config;
        services.timer = &get_timer();
        services.limits = &limits;
        services.canvas_connection = canvas_connection;
        services.on_destroyed = [this] {
            frame = nullptr;
            end_after_main_window();
        };
        const wxRect placed =
            Tev::Gui::placed_on_displays(wxRect(config->x, config->y, config->width, config->height));
        frame = new MyFrame(services, MyFrame::title_text, placed.GetPosition(), placed.GetSize());
    } catch (const std::exception& e) {
        error_box(make_wx_string(e.what()), app_text(app_error));
        return false;
    }
    frame->show_placed(config->maximised);

    // The library is read once the frame shows, so its failure has a window to follow.
    StrAsc folder = Tev::Tunevo::LibraryManager::get_library_dir();
    try {
        library = Tev::Tunevo::LibraryManager::read_program_library(folder);
    } catch (const std::exception& e) {
        library.clear();
        error_box(app_text(app_library_error) + "\"" + make_wx_string(e.what()) + "\"\n\n" + app_text(app_library_note),
                  app_text(app_library_caption));
    }
    return true;
}

void MyApp::release_program()
{
    library.clear();
    config.clear();
    logins.clear();
}

void MyApp::on_exit()
{
    ++exit_count;
    winsock.clear();
    release_program();
}

// A handler's failure in the program's own error box.
void MyApp::show_event_error(const StrAsc& text) { error_box(make_wx_string(text), app_text(app_error)); }

} // namespace Strandview
