/*
 * Builds the message texts of the exceptions, joining an operating-system code and its description
 * to the caller's message.
 */
#include "foundation/exceptions.h"

#include "platform/last_error.h"

#include <string>

namespace Tev {

MsgExcept::MsgExcept(const char* message) : text(message) {}

MsgExcept::MsgExcept(const StrAsc& message) : text(message) {}

namespace Win32 {

StrAsc OsException::format(const char* message, uint4 code)
{
    StrAsc result(message);
    // Code 0 leaves the message bare.
    if (code == 0)
        return result;
    result.append("\",\"");
    result.append(std::to_string(code).c_str());
    std::string system = Platform::system_error_text(code);
    std::size_t crlf = system.find("\r\n");
    // Only the system text's first line is kept.
    if (crlf != std::string::npos)
        system.resize(crlf);
    if (!system.empty()) {
        result.append("\",\"");
        result.append(system.c_str());
    }
    return result;
}

OsException::OsException(const char* message)
    : MsgExcept(""), code(Platform::get_last_error())
{
    // The code was saved in the initialiser, before the system's text is looked up, as that lookup
    // could change the last error.
    text = format(message, code);
    Platform::set_last_error(0);
}

OsException::OsException(uint4 code, const char* message) : MsgExcept(format(message, code)), code(code) {}

} // namespace Win32
} // namespace Tev
