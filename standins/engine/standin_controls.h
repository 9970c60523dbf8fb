// Controls of our stand-in engine library that tests (and a curious user)
// can look up beside the engine's own exports. The programs never use them.
// Each acts on the library's one engine (standins/engine/engine.h).
#pragma once

#include <cstdint>

#ifndef VEYRA_ENGINE_EXPORT
#define VEYRA_ENGINE_EXPORT
#endif

extern "C" {

// "server_name", "interface_version", "account" ("name:password"),
// "access" ("name:level" of an account given before), "bind_address",
// "tcp_listen" ("0": TCP support asked for opens no port); non-zero when
// taken (refused while the engine runs).
VEYRA_ENGINE_EXPORT int standin_engine_set_option(const char* name, const char* value);
// The port the TCP front listens on; 0 when it does not.
VEYRA_ENGINE_EXPORT std::uint32_t standin_engine_tcp_port();
// How many device-change notices the engine has had.
VEYRA_ENGINE_EXPORT std::uint32_t standin_engine_device_changes();
// Buffers handed to callbacks and not yet freed.
VEYRA_ENGINE_EXPORT std::uint32_t standin_engine_outstanding_buffers();
// Calls the callback of connection via_id on the engine's thread with these
// arguments (the bytes copied into a buffer of the engine) and returns its
// result; 0 when via_id is unknown or the engine does not run.
VEYRA_ENGINE_EXPORT std::uint32_t standin_engine_call_back(std::uint32_t via_id, std::uint32_t connection_id,
                                                           std::uint32_t kind, std::uint32_t length,
                                                           const void* bytes);
// Drops a connection; with notify the program hears of it (kind 2).
VEYRA_ENGINE_EXPORT int standin_engine_cancel_connection(std::uint32_t connection_id, int notify);
// The engine stops by itself; the reason becomes its start-error text.
VEYRA_ENGINE_EXPORT void standin_engine_shut_down(const char* reason);
// Carries out a script line of the running server
// (standins/engine/server_script.h); its reply goes into the buffer, cut to
// fit and terminated. Non-zero when the reply is "ok".
VEYRA_ENGINE_EXPORT int standin_engine_command(const char* line, char* reply, std::uint32_t size);
// Line `index` (from 0) of the running server's message log into the
// buffer, cut to fit and terminated; its whole length + 1, or 0 when there
// is no such line (yet).
VEYRA_ENGINE_EXPORT std::uint32_t standin_engine_log_line(std::uint32_t index, char* buffer, std::uint32_t size);

// Set-up call `index` (from 0) since the last run ended, as "name argument"
// (the export's name without "veyra_"), into the buffer, cut to fit and
// terminated; its whole length + 1, or 0 when there is no such call.
VEYRA_ENGINE_EXPORT std::uint32_t standin_engine_setup_call(std::uint32_t index, char* buffer, std::uint32_t size);

} // extern "C"

namespace Standin::Controls {

using set_option_function = decltype(&standin_engine_set_option);
using tcp_port_function = decltype(&standin_engine_tcp_port);
using device_changes_function = decltype(&standin_engine_device_changes);
using outstanding_buffers_function = decltype(&standin_engine_outstanding_buffers);
using call_back_function = decltype(&standin_engine_call_back);
using cancel_connection_function = decltype(&standin_engine_cancel_connection);
using shut_down_function = decltype(&standin_engine_shut_down);
using command_function = decltype(&standin_engine_command);
using log_line_function = decltype(&standin_engine_log_line);
using setup_call_function = decltype(&standin_engine_setup_call);

} // namespace Standin::Controls
