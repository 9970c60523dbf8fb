// The per-thread "last error" that operating-system failures leave behind,
// and the system's text for an error code. Codes are errno values, except the
// socket codes of platform/socket_errors.h, which keep the Winsock numbers.
#pragma once

#include <cstdint>
#include <string>

namespace Tev::Platform {

std::uint32_t get_last_error();
void set_last_error(std::uint32_t code);

// Stores errno as the last error and returns it.
std::uint32_t capture_errno();

// The system's text for a code, or an empty text when the system has none.
std::string system_error_text(std::uint32_t code);

} // namespace Tev::Platform
