// Veyra::Win32::VeyralibLoader: loads the maker's server engine library
// ("ruzarovo3.dll"), sets it up and starts it, so that a program can run the
// data-collection server inside its own process and reach it through the
// in-process connection (transport/dll_net_conn.h).
//
// Order of use: construct with the library file; set_working_directory,
// set_app_directory, use_default_creation_map; when the program allows TCP
// access, set_should_support_ip(true) and set_ip_port(6789); start_server.
// Every export is looked up by name at each use (transport/veyralib_exports.h
// states their contract). One loader lives at a time.
//
// The engine may stop by itself: its stop hook, called on any thread, posts
// the registered message "Veyra::VeyralibLoader::event_server_stopped" to
// the loader's window, and on_server_stopped then reports it on the loader's
// thread with the engine's text. A device-change message posted to the window
// is passed on to the engine.
#pragma once

#include "foundation/int_types.h"
#include "foundation/message_window.h"
#include "foundation/strings.h"
#include "platform/shared_library.h"

namespace Veyra::Win32 {

class VeyralibLoader : public Tev::MessageWindow {
public:
    // The registered message of the stop hook.
    static uint4 event_server_stopped();
    // The system's device-change message (WM_DEVICECHANGE): whatever watches
    // the devices posts it to the loader's window.
    static constexpr uint4 device_change_message = 0x0219;
    static constexpr char library_name[] = "ruzarovo3.dll";
    static constexpr char debug_library_name[] = "ruzarovo3d.dll";

    // The engine file a program in that folder loads: the debug variant in
    // the folder when it is there, else the plain library name (found by
    // the system's library search, the program's folder first).
    static StrAsc choose_library_file(const StrAsc& program_folder);
    // The same for the running program.
    static StrAsc default_library_file();

    // Throws Tev::MsgExcept "VeyralibLoader should be a singleton" while
    // another loader lives, and Tev::Win32::OsException "VeyralibLoader:
    // LoadLibrary failed to load DLL " with the name when the library cannot
    // be loaded.
    explicit VeyralibLoader(const StrAsc& library_file);
    // Stops the engine and frees the library.
    ~VeyralibLoader() override;

    // Each throws Tev::Win32::OsException when the library lacks the export
    // and Tev::MsgExcept when the engine refuses: "set_working_directory" and
    // "Invalid server state"; "set_app_directory failure";
    // "set_should_support_tcp failure"; "set_tcp_port failure";
    // "use_default_creation_map failure".
    void set_working_directory(const StrAsc& path);
    void set_app_directory(const StrAsc& path);
    void set_should_support_ip(bool support);
    void set_ip_port(uint4 port);
    void use_default_creation_map();

    // Throws Tev::MsgExcept "server already started" when started,
    // Tev::Win32::OsException "start_server" when an export is missing, and
    // Tev::MsgExcept with the engine's text when it does not start.
    void start_server();
    // Stops a started engine; returns once it has stopped.
    void stop_server();
    bool is_started() const { return started; }

    LResult on_message(uint4 message, WParam wparam, LParam lparam) override;
    // The engine stopped by itself, with its text; nothing here.
    virtual void on_server_stopped(const StrAsc& text);

    Tev::Platform::LibraryHandle get_module() const { return module; }
    // The live loader, or null.
    static VeyralibLoader* get_instance();

private:
    // The export; null when missing.
    void* lookup(const char* name) const;
    StrAsc read_engine_error(void* getter) const;
    static void stop_hook();

    Tev::Platform::LibraryHandle module;
    bool started;
};

} // namespace Veyra::Win32
