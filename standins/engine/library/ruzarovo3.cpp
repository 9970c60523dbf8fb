// The exports of our stand-in for the server engine library. Only these C
// entry points leave the library; everything behind them (the engine, and
// the library's own copy of the shared code) stays hidden inside it. Nothing
// is thrown across the C boundary: a failure (memory) gives the export's
// failure result.
#define VEYRA_ENGINE_EXPORT __attribute__((visibility("default")))

#include "foundation/exceptions.h"
#include "standins/engine/engine.h"
#include "standins/engine/standin_controls.h"
#include "transport/veyralib_exports.h"

#include <cstring>

using Standin::Engine;

namespace {

// Called inside the guarded lambdas below, so an exception while the instance is being obtained is
// also kept from crossing the C boundary.
Engine& engine()
{
    return Engine::instance();
}

// Copies the text into the caller's buffer, cut to fit and terminated.
void copy_out(const char* text, std::uint32_t length, char* buffer, std::uint32_t size)
{
    // A size of 0 must stop here, since size - 1 would wrap round to the largest 32-bit number.
    if (buffer == nullptr || size == 0)
        return;
    // The comparison is strict to keep one byte for the terminator: with size 4, a text of 3 bytes
    // fits whole, while one of 4 or 10 is cut to 3.
    std::uint32_t count = length < size ? length : size - 1;
    std::memcpy(buffer, text, count);
    buffer[count] = 0;
}

} // namespace

extern "C" {

int veyra_set_working_directory(const char* path)
{
    return Tev::result_or_default([&] { return engine().set_working_directory(path); });
}

int veyra_set_app_directory(const char* path)
{
    return Tev::result_or_default([&] { return engine().set_app_directory(path); });
}

int veyra_use_default_creation_map()
{
    return Tev::result_or_default([&] { return engine().use_default_creation_map(); });
}

int veyra_set_should_support_ip(int support)
{
    // Any non-zero number from the C caller counts as true.
    return Tev::result_or_default([&] { return engine().set_should_support_ip(support != 0); });
}

int veyra_set_ip_port(std::uint32_t port)
{
    return Tev::result_or_default([&] { return engine().set_ip_port(port); });
}

void veyra_register_stop_hook(veyra_stop_hook hook)
{
    // With no result to return, a failure here goes unseen by the caller.
    Tev::ignoring_exceptions([&] { engine().register_stop_hook(hook); });
}

int veyra_start_server()
{
    return Tev::result_or_default([&] { return engine().start(); });
}

void veyra_get_start_server_error(char* buffer, std::uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    // Emptied before the guarded part, so that if fetching the text throws, the caller reads an
    // empty string and not what the buffer held before.
    buffer[0] = 0;
    Tev::ignoring_exceptions([&] {
        StrAsc text = engine().start_error();
        copy_out(text.c_str(), text.length(), buffer, size);
    });
}

void veyra_stop_server()
{
    Tev::ignoring_exceptions([&] { engine().stop(); });
}

void veyra_on_device_change()
{
    Tev::ignoring_exceptions([&] { engine().on_device_change(); });
}

std::uint32_t veyra_start_connection(veyra_connection_callback callback)
{
    return Tev::result_or_default([&] { return engine().start_connection(callback); });
}

std::uint32_t veyra_messaging_call_forward(std::uint32_t connection_id, std::uint32_t command, std::uint32_t length,
                                           const void* bytes)
{
    return Tev::result_or_default([&] { return engine().forward(connection_id, command, length, bytes); });
}

void veyra_messaging_buffer_delete(void* bytes)
{
    Tev::ignoring_exceptions([&] { engine().buffer_delete(bytes); });
}

int standin_engine_set_option(const char* name, const char* value)
{
    return Tev::result_or_default([&] { return engine().set_option(name, value); });
}

std::uint32_t standin_engine_tcp_port()
{
    return Tev::result_or_default([&] { return engine().get_tcp_port(); });
}

std::uint32_t standin_engine_device_changes()
{
    return Tev::result_or_default([&] { return engine().device_change_count(); });
}

std::uint32_t standin_engine_outstanding_buffers()
{
    return Tev::result_or_default([&] { return engine().outstanding_buffers(); });
}

std::uint32_t standin_engine_call_back(std::uint32_t via_id, std::uint32_t connection_id, std::uint32_t kind,
                                       std::uint32_t length, const void* bytes)
{
    return Tev::result_or_default([&] { return engine().call_back(via_id, connection_id, kind, length, bytes); });
}

int standin_engine_cancel_connection(std::uint32_t connection_id, int notify)
{
    return Tev::result_or_default([&] { return engine().cancel_connection(connection_id, notify != 0); });
}

void standin_engine_shut_down(const char* reason)
{
    Tev::ignoring_exceptions([&] { engine().shut_down(reason); });
}

int standin_engine_command(const char* line, char* reply, std::uint32_t size)
{
    // The reply is optional: with a null buffer or size 0 the command still runs and only its
    // result comes back.
    if (reply != nullptr && size != 0)
        reply[0] = 0;
    return Tev::result_or_default([&] {
        // A null line runs as an empty command, because building a std::string from null is
        // undefined.
        std::string answer = engine().command(line != nullptr ? line : "");
        copy_out(answer.data(), std::uint32_t(answer.size()), reply, size);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "ok 12" gives 1, "error ..." gives 0. It looks at the whole answer, so a reply cut
        // to fit does not change the result.
        return answer.rfind("ok", 0) == 0 ? 1 : 0;
    });
}

// Gives the full length of the line plus one for the terminator, even when the copy was cut. A
// 10-byte line with size 4 copies 3 bytes and returns 11, so a result above size tells the caller
// to retry with a larger buffer, and a null buffer just asks for the size.
std::uint32_t standin_engine_log_line(std::uint32_t index, char* buffer, std::uint32_t size)
{
    if (buffer != nullptr && size != 0)
        buffer[0] = 0;
    return Tev::result_or_default([&] {
        std::string line;
        // Zero means there is no such line; an empty line returns 1, so the two stay distinct. The
        // cast matters because both returns of the lambda must have the same type.
        if (!engine().log_line(index, line))
            return std::uint32_t(0);
        copy_out(line.data(), std::uint32_t(line.size()), buffer, size);
        return std::uint32_t(line.size() + 1);
    });
}

// Answers with the same size convention as standin_engine_log_line.
std::uint32_t standin_engine_setup_call(std::uint32_t index, char* buffer, std::uint32_t size)
{
    if (buffer != nullptr && size != 0)
        buffer[0] = 0;
    return Tev::result_or_default([&] {
        // The list is held in a local, so the reference taken from it below stays valid until the
        // copy is done.
        std::vector<std::string> calls = engine().setup_calls();
        // With three calls, indexes 0 to 2 give text and 3 gives 0, which lets a caller count up
        // until the first 0.
        if (index >= calls.size())
            return std::uint32_t(0);
        const std::string& call = calls[index];
        copy_out(call.data(), std::uint32_t(call.size()), buffer, size);
        return std::uint32_t(call.size() + 1);
    });
}

} // extern "C"
