#include "platform/last_error.h"

#include "platform/socket_errors.h"

#include <cerrno>
#include <cstring>

namespace Tev::Platform {

namespace {
thread_local std::uint32_t last_error = 0;
}

std::uint32_t get_last_error() { return last_error; }
void set_last_error(std::uint32_t code) { last_error = code; }

std::uint32_t capture_errno()
{
    last_error = static_cast<std::uint32_t>(errno);
    return last_error;
}

std::string system_error_text(std::uint32_t code)
{
    if (SocketError::is_socket_code(code))
        return SocketError::system_text(code);
    if (code > 0x7fffffffu)
        return {};
    int err = static_cast<int>(code);
    // glibc writes "Unknown error N" for codes it has no name for; such a code
    // has no system text.
    if (strerrorname_np(err) == nullptr)
        return {};
    char buf[256];
    const char* text = strerror_r(err, buf, sizeof buf);
    return text ? std::string(text) : std::string();
}

} // namespace Tev::Platform
