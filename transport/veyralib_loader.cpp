#include "transport/veyralib_loader.h"

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "platform/last_error.h"
#include "platform/message_queue.h"
#include "transport/veyralib_exports.h"

#include <atomic>
#include <cerrno>

namespace Veyra::Win32 {

namespace Api = Veyra::Engine;
using Tev::MsgExcept;
using Tev::Win32::OsException;

namespace {

// The live loader and its window, for the stop hook on the engine's thread.
struct Instance {
    std::atomic<VeyralibLoader*> loader{nullptr};
    std::atomic<Tev::Platform::WindowHandle> window{0};
};

Instance& instance()
{
    static auto* state = new Instance;
    return *state;
}

template <typename Function>
Function as(void* address)
{
    return reinterpret_cast<Function>(address);
}

} // namespace

uint4 VeyralibLoader::event_server_stopped()
{
    static const uint4 id = Tev::Platform::register_window_message("Veyra::VeyralibLoader::event_server_stopped");
    return id;
}

StrAsc VeyralibLoader::choose_library_file(const StrAsc& program_folder)
{
    StrAsc debug = program_folder;
    Tev::add_path_separator(debug);
    debug.append(debug_library_name);
    Tev::Win32::FileSystemObject file(StrAsc(Tev::Platform::library_file_name(debug.view()).c_str()));
    if (file.get_exists() && !file.is_directory())
        return debug;
    return library_name;
}

StrAsc VeyralibLoader::default_library_file()
{
    StrAsc program;
    Tev::get_program_path(program);
    StrAsc folder;
    Tev::split_file_path(&folder, nullptr, program);
    return choose_library_file(folder);
}

VeyralibLoader::VeyralibLoader(const StrAsc& library_file) : MessageWindow(""), module(nullptr), started(false)
{
    VeyralibLoader* live = instance().loader.load();
    if (live != nullptr && is_valid_instance<VeyralibLoader>(live))
        throw MsgExcept("VeyralibLoader should be a singleton");
    module = Tev::Platform::load_library(library_file.view());
    if (module == nullptr) {
        StrAsc message("VeyralibLoader: LoadLibrary failed to load DLL ");
        message.append(library_file);
        throw OsException(message.c_str());
    }
    event_server_stopped();   // registered here rather than first on the engine's thread
    instance().window = get_window_handle();
    instance().loader = this;
}

VeyralibLoader::~VeyralibLoader()
{
    if (module != nullptr) {
        stop_server();
        Tev::Platform::free_library(module);
        module = nullptr;
    }
    VeyralibLoader* self = this;
    if (instance().loader.compare_exchange_strong(self, nullptr))
        instance().window = 0;
}

VeyralibLoader* VeyralibLoader::get_instance()
{
    VeyralibLoader* live = instance().loader.load();
    return is_valid_instance<VeyralibLoader>(live) ? live : nullptr;
}

void* VeyralibLoader::lookup(const char* name) const
{
    return Tev::Platform::library_symbol(module, name);
}

void VeyralibLoader::set_working_directory(const StrAsc& path)
{
    auto set = as<Api::set_working_directory_function>(lookup("veyra_set_working_directory"));
    if (set == nullptr)
        throw OsException("set_working_directory");
    if (!set(path.c_str()))
        throw MsgExcept("Invalid server state");
}

void VeyralibLoader::set_app_directory(const StrAsc& path)
{
    auto set = as<Api::set_app_directory_function>(lookup("veyra_set_app_directory"));
    if (set == nullptr)
        throw OsException("set_app_directory failure");
    if (!set(path.c_str()))
        throw MsgExcept("set_app_directory failure");
}

void VeyralibLoader::set_should_support_ip(bool support)
{
    auto set = as<Api::set_should_support_ip_function>(lookup("veyra_set_should_support_ip"));
    if (set == nullptr)
        throw OsException("set_should_support_tcp failure");
    if (!set(support ? 1 : 0))
        throw MsgExcept("set_should_support_tcp failure");
}

void VeyralibLoader::set_ip_port(uint4 port)
{
    auto set = as<Api::set_ip_port_function>(lookup("veyra_set_ip_port"));
    if (set == nullptr)
        throw OsException("set_tcp_port failure");
    if (!set(port))
        throw MsgExcept("set_tcp_port failure");
}

void VeyralibLoader::use_default_creation_map()
{
    auto use = as<Api::use_default_creation_map_function>(lookup("veyra_use_default_creation_map"));
    if (use == nullptr)
        throw OsException("use_default_creation_map failure");
    if (!use())
        throw MsgExcept("use_default_creation_map failure");
}

StrAsc VeyralibLoader::read_engine_error(void* getter) const
{
    char buffer[Api::error_buffer_size] = {};
    as<Api::get_start_server_error_function>(getter)(buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    return StrAsc(buffer);
}

void VeyralibLoader::start_server()
{
    if (started)
        throw MsgExcept("server already started");
    auto start = as<Api::start_server_function>(lookup("veyra_start_server"));
    auto register_hook = as<Api::register_stop_hook_function>(lookup("veyra_register_stop_hook"));
    void* get_error = lookup("veyra_get_start_server_error");
    if (start == nullptr || register_hook == nullptr || get_error == nullptr) {
        if (Tev::Platform::get_last_error() == 0)
            Tev::Platform::set_last_error(ENOSYS);
        throw OsException("start_server");
    }
    register_hook(&VeyralibLoader::stop_hook);
    if (!start())
        throw MsgExcept(read_engine_error(get_error));
    started = true;
}

void VeyralibLoader::stop_server()
{
    if (!started)
        return;
    if (auto stop = as<Api::stop_server_function>(lookup("veyra_stop_server")))
        stop();
    started = false;
}

void VeyralibLoader::stop_hook()
{
    // On the engine's thread: nothing may be thrown back into it. Posting to a
    // window that has gone since fails quietly (handles are never reused).
    VeyralibLoader* live = instance().loader.load();
    if (live == nullptr || !is_valid_instance<VeyralibLoader>(live))
        return;
    Tev::Platform::post_message(instance().window.load(), event_server_stopped(), 0, 0);
}

Tev::MessageWindow::LResult VeyralibLoader::on_message(uint4 message, WParam wparam, LParam lparam)
{
    if (message == event_server_stopped() && started) {
        // Cleared first, so that the report may start the engine again.
        started = false;
        if (void* get_error = lookup("veyra_get_start_server_error"))
            on_server_stopped(read_engine_error(get_error));
        return 0;
    }
    if (message == device_change_message) {
        if (auto changed = as<Api::on_device_change_function>(lookup("veyra_on_device_change")))
            changed();
        return 1;
    }
    return MessageWindow::on_message(message, wparam, lparam);
}

void VeyralibLoader::on_server_stopped(const StrAsc&) {}

} // namespace Veyra::Win32
