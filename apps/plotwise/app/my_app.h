// MyApp: the planner's application object. Start-up: the command line
// ("write-strings" is handled before the toolkit starts, in main), the
// picture and virtual-file handlers, the HTML printer, tool tips, the
// program services of the GUI base, the configuration, the main frame, and
// last the device library, whose failure is reported once the frame is up.
// When the main frame has gone and the loop still runs a second later, the
// base's exit timer ends the program.
#pragma once

#include "apps/plotwise/core/app_config.h"
#include "foundation/command_line.h"
#include "foundation/shared_ptr.h"
#include "gui/app_base.h"
#include "transport/winsock.h"
#include "tunevo/library/library_manager.h"

#include <memory>
#include <optional>

class MyFrame;
class wxHtmlEasyPrinting;

namespace Tev::Rezevud {
class Model;
}

class MyApp : public Tev::Gui::AppBase {
public:
    MyApp();
    ~MyApp() override;

    AppConfig& get_config();
    MyFrame* get_frame() const { return frame; }
    // The main frame's open plan, for the windows that reach it through the
    // application; empty without a frame.
    Tev::SharedPtr<Tev::Rezevud::Model> get_model() const;
    // The main frame's installing flag (a new plan going into its views);
    // false without a frame.
    bool is_changing_model() const;
    const Tev::SharedPtr<Tev::Tunevo::LibraryManager>& get_library() const { return library; }
    const Tev::CommandLine& get_command_line() const { return command_line; }
    // The socket start-up, held from the start to the exit.
    const Tev::Win32::WinsockInitialisor* get_winsock() const { return winsock.get_rep(); }
    // The server engine library to load (Tunevo's "AppDir" for the debug one).
    static StrAsc get_server_library_name();
    void arm_exit_timer();

    // The exit code of a start-up that ended before the main loop (main reads it).
    static std::optional<int> startup_exit_code;

protected:
    bool before_services() override;
    bool on_init() override;
    void on_exit() override;
    void show_init_error(const wxString& text) override;
    void show_event_error(const StrAsc& text) override;

private:
    void report_library_errors();

    Tev::SharedPtr<AppConfig> config;
    MyFrame* frame = nullptr;
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> library;
    wxHtmlEasyPrinting* printer = nullptr;
    Tev::SharedPtr<Tev::Win32::WinsockInitialisor> winsock;
    Tev::CommandLine command_line;
};

MyApp& wxGetApp();

// The program: the options that end it before the toolkit starts
// ("write-strings"), then the toolkit with the application object that
// create makes; the process's exit code (a start-up that ended early gives
// its own instead of the toolkit's -1).
int run_program(int argc, char** argv, wxAppInitializerFunction create);
