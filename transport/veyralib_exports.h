// The C interface of the server engine library ("ruzarovo3.dll"): the
// functions it exports, by name, with their calling contract. The loader and
// the in-process connection look them up at run time and call them through
// the pointer types below; an engine (our stand-in) defines them, with
// VEYRA_ENGINE_EXPORT set to make them visible.
//
// Results called "bool" are int: any non-zero value counts as true.
#pragma once

#include <cstdint>

#ifndef VEYRA_ENGINE_EXPORT
#define VEYRA_ENGINE_EXPORT
#endif

extern "C" {

// Receives the messages of one in-process connection on the engine's own
// thread. kind 1: bytes hold one whole message (8-byte header and body); on
// a connection the program opened, the program frees them with
// veyra_messaging_buffer_delete. kind 2: the engine has cancelled the
// connection. Returns 1 handled, 2 unknown connection id, 3 unknown kind.
typedef std::uint32_t (*veyra_connection_callback)(std::uint32_t connection_id, std::uint32_t kind,
                                                    std::uint32_t length, void* bytes);
// Called on any thread when the engine stops.
typedef void (*veyra_stop_hook)();

VEYRA_ENGINE_EXPORT int veyra_set_working_directory(const char* path);
VEYRA_ENGINE_EXPORT int veyra_set_app_directory(const char* path);
VEYRA_ENGINE_EXPORT int veyra_use_default_creation_map();
VEYRA_ENGINE_EXPORT int veyra_set_should_support_ip(int support);
VEYRA_ENGINE_EXPORT int veyra_set_ip_port(std::uint32_t port);
VEYRA_ENGINE_EXPORT void veyra_register_stop_hook(veyra_stop_hook hook);
VEYRA_ENGINE_EXPORT int veyra_start_server();
// Writes the last start failure as NUL-terminated text of at most size bytes.
VEYRA_ENGINE_EXPORT void veyra_get_start_server_error(char* buffer, std::uint32_t size);
// Returns once the engine has stopped.
VEYRA_ENGINE_EXPORT void veyra_stop_server();
VEYRA_ENGINE_EXPORT void veyra_on_device_change();
// A new connection into the engine whose messages go to the callback; 0 when
// none can be opened.
VEYRA_ENGINE_EXPORT std::uint32_t veyra_start_connection(veyra_connection_callback callback);
// command 1: one whole message (the engine reads the bytes only during the
// call, except on connections the engine opened); command 2: the program
// closes the connection (length 0, no bytes). Returns 1 when taken.
VEYRA_ENGINE_EXPORT std::uint32_t veyra_messaging_call_forward(std::uint32_t connection_id, std::uint32_t command,
                                                               std::uint32_t length, const void* bytes);
// Frees a buffer that the engine passed to a callback.
VEYRA_ENGINE_EXPORT void veyra_messaging_buffer_delete(void* bytes);

} // extern "C"

namespace Veyra::Engine {

constexpr std::uint32_t forward_message = 1;
constexpr std::uint32_t forward_close = 2;
constexpr std::uint32_t forward_taken = 1;

constexpr std::uint32_t callback_message = 1;
constexpr std::uint32_t callback_cancelled = 2;

constexpr std::uint32_t callback_handled = 1;
constexpr std::uint32_t callback_unknown_connection = 2;
constexpr std::uint32_t callback_unknown_kind = 3;

// The room the program gives veyra_get_start_server_error.
constexpr std::uint32_t error_buffer_size = 256;

using set_working_directory_function = decltype(&veyra_set_working_directory);
using set_app_directory_function = decltype(&veyra_set_app_directory);
using use_default_creation_map_function = decltype(&veyra_use_default_creation_map);
using set_should_support_ip_function = decltype(&veyra_set_should_support_ip);
using set_ip_port_function = decltype(&veyra_set_ip_port);
using register_stop_hook_function = decltype(&veyra_register_stop_hook);
using start_server_function = decltype(&veyra_start_server);
using get_start_server_error_function = decltype(&veyra_get_start_server_error);
using stop_server_function = decltype(&veyra_stop_server);
using on_device_change_function = decltype(&veyra_on_device_change);
using start_connection_function = decltype(&veyra_start_connection);
using call_forward_function = decltype(&veyra_messaging_call_forward);
using buffer_delete_function = decltype(&veyra_messaging_buffer_delete);

} // namespace Veyra::Engine
