// The exceptions that the library and the programs throw: MsgExcept carries a
// text; OsException adds an operating-system error code and appends the code
// and the system's text to the message as
//   message","code","system text
// so that the three fields read as a CSV line once quoted as a whole.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <exception>

namespace Tev {

class MsgExcept : public std::exception {
public:
    explicit MsgExcept(const char* message);
    explicit MsgExcept(const StrAsc& message);
    MsgExcept(const MsgExcept& other) = default;
    ~MsgExcept() override = default;

    const char* what() const noexcept override { return text.c_str(); }
    // The same text as what(); the name the rest of the system reads it by.
    virtual const char* message() const noexcept { return text.c_str(); }

protected:
    StrAsc text;
};

namespace Win32 {

class OsException : public MsgExcept {
public:
    // Takes the code from the thread's last error, then clears the last error.
    explicit OsException(const char* message);
    OsException(uint4 code, const char* message);
    OsException(const OsException& other) = default;

    uint4 os_error() const noexcept { return code; }

    // The text of an exception with this message and code.
    static StrAsc format(const char* message, uint4 code);

private:
    uint4 code;
};

} // namespace Win32
// For the C entry points of a library, across which nothing may be thrown:
// runs the work and gives its result, or a value-initialised one (null, 0)
// when it throws.
template <typename Work>
auto result_or_default(Work work) noexcept -> decltype(work())
{
    try {
        return work();
    } catch (...) {
        return {};
    }
}

// The same for work without a result: a failure is dropped.
template <typename Work>
void ignoring_exceptions(Work work) noexcept
{
    try {
        work();
    } catch (...) {
    }
}

} // namespace Tev
