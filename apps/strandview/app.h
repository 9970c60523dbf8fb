// MyApp: Strandview's application object. On the program base it reads the
// command line (a login to store, or string files to write and end), builds
// the per-server configuration and the main frame, shows the frame and
// reads the device library, reporting a library it cannot read and going on
// without it. A frame that closes while another window keeps the loop alive
// ends the process after a second, shut-down run once.
#pragma once

#include "apps/strandview/core/app_config.h"
#include "apps/strandview/core/canvas_connection.h"
#include "apps/strandview/limits.h"
#include "foundation/login_manager.h"
#include "foundation/shared_ptr.h"
#include "gui/app_base.h"
#include "transport/winsock.h"
#include "tunevo/library/library_manager.h"

namespace Strandview {

class MyFrame;

class MyApp : public Tev::Gui::AppBase {
public:
    // With run_at_init false, OnInit only starts the services: tests start
    // the program themselves (start_program) under folders of their own.
    explicit MyApp(bool run_at_init = true);
    ~MyApp() override;

    // The program's start-up after the services: false when it must end
    // (a message box has said why, or the string files were written).
    bool start_program(const char* command_line);

    MyFrame* get_frame() const { return frame; }
    const Tev::SharedPtr<AppConfig>& get_config() const { return config; }
    const Tev::SharedPtr<Tev::LoginManager>& get_logins() const { return logins; }
    const Tev::SharedPtr<Tev::Tunevo::LibraryManager>& get_library() const { return library; }
    // The socket start-up, held from the start to the exit.
    const Tev::Win32::WinsockInitialisor* get_winsock() const { return winsock.get_rep(); }
    // How often the shut-down has run.
    int exits_run() const { return exit_count; }
    // The string files were written, or the options said ("--help"): the
    // program ends without a window, successfully.
    static inline bool ended_as_asked = false;
    // Releases what start_program built (the configuration saves its file).
    void release_program();
    // How long the program waits for the server and a layout pass, and how
    // many nodes it watches: its frames read them, tests shorten them.
    Limits limits;
    // Makes the canvas connection of each frame (empty: the canvas's own,
    // which logs on and tracks). Tests give one that never connects and
    // feed the frame themselves.
    MakeConnection canvas_connection;

protected:
    bool on_init() override;
    void on_exit() override;
    void show_event_error(const StrAsc& text) override;

private:
    bool run_at_init;
    Tev::SharedPtr<Tev::Win32::WinsockInitialisor> winsock;
    Tev::SharedPtr<Tev::LoginManager> logins;
    Tev::SharedPtr<AppConfig> config;
    MyFrame* frame = nullptr;
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> library;
    int exit_count = 0;
};

} // namespace Strandview
