/*
 * Translates errno values and getaddrinfo results into Winsock codes, and turns such codes back
 * into text. Two constant tables drive both directions by linear search, so row order decides
 * which row wins when a value or code occurs twice. There is no mutable state, so the functions
 * can be called in any order and from any thread.
 */
#include "platform/socket_errors.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>

namespace Tev::Platform::SocketError {

namespace {

struct ErrnoRow {
    int error;
    std::uint32_t code;
};

// Where several errno values share a code, the first row gives its text.
const ErrnoRow errno_rows[] = {
    {EINTR, interrupted},
    {EACCES, access_denied},
    {EPERM, access_denied},
    {EFAULT, bad_address},
    {EINVAL, invalid_argument},
    {EMFILE, too_many_sockets},
    {ENFILE, too_many_sockets},
    {EWOULDBLOCK, would_block},
    {EAGAIN, would_block},
    {EINPROGRESS, in_progress},
    {EALREADY, already},
    {ENOTSOCK, not_socket},
    {EBADF, not_socket},
    {EDESTADDRREQ, destination_required},
    {EMSGSIZE, message_size},
    {EPROTOTYPE, protocol_type},
    {ENOPROTOOPT, no_protocol_option},
    {EPROTONOSUPPORT, protocol_not_supported},
    {ESOCKTNOSUPPORT, socket_type_not_supported},
    {EOPNOTSUPP, operation_not_supported},
    {EPFNOSUPPORT, protocol_family_not_supported},
    {EAFNOSUPPORT, address_family_not_supported},
    {EADDRINUSE, address_in_use},
    {EADDRNOTAVAIL, address_not_available},
    {ENETDOWN, network_down},
    {ENETUNREACH, network_unreachable},
    {ENETRESET, network_reset},
    {ECONNABORTED, connection_aborted},
    {ECONNRESET, connection_reset},
    // Sending on a connection the peer has reset or closed.
    {EPIPE, connection_reset},
    {ENOBUFS, no_buffer_space},
    {ENOMEM, no_buffer_space},
    {EISCONN, is_connected},
    {ENOTCONN, not_connected},
    {ESHUTDOWN, shut_down},
    {ETOOMANYREFS, too_many_references},
    {ETIMEDOUT, timed_out},
    {ECONNREFUSED, connection_refused},
    {ELOOP, loop},
    {ENAMETOOLONG, name_too_long},
    {EHOSTDOWN, host_down},
    {EHOSTUNREACH, host_unreachable},
};

struct ResolverRow {
    int result;
    std::uint32_t code;
};

// Some codes here also occur in errno_rows, such as no_buffer_space; system_text searches that
// table first, so the errno wording wins for them.
const ResolverRow resolver_rows[] = {
    {EAI_NONAME, host_not_found},
    {EAI_AGAIN, try_again},
    {EAI_FAIL, no_recovery},
    {EAI_NODATA, no_data},
    {EAI_ADDRFAMILY, no_data},
    {EAI_FAMILY, address_family_not_supported},
    {EAI_SOCKTYPE, socket_type_not_supported},
    {EAI_SERVICE, type_not_found},
    {EAI_MEMORY, no_buffer_space},
    {EAI_BADFLAGS, invalid_argument},
    {EAI_OVERFLOW, bad_address},
};

} // namespace

// The mapping loses detail: EPERM becomes access_denied, which system_text then words as EACCES,
// the first row with that code. An errno without a row becomes system_call_failure, so a failure
// is not mistaken for the 0 of success.
std::uint32_t from_errno(int error)
{
    if (error == 0)
        return 0;
    for (const auto& row : errno_rows)
        if (row.error == error)
            return row.code;
    return system_call_failure;
}

// error is read only when result is EAI_SYSTEM, where the real cause is in errno; the caller must
// save errno before another call can overwrite it.
std::uint32_t from_resolver(int result, int error)
{
    if (result == 0)
        return 0;
    // An errno of 0 would make from_errno report success for a failed lookup, hence the separate
    // case.
    if (result == EAI_SYSTEM)
        return error == 0 ? system_call_failure : from_errno(error);
    for (const auto& row : resolver_rows)
        if (row.result == result)
            return row.code;
    return no_recovery;
}

// Accepts what the two translators can return for a failure, so a code added to either table is
// recognised without a change here.
bool is_socket_code(std::uint32_t code)
{
    if (code == system_call_failure)
        return true;
    for (const auto& row : resolver_rows)
        if (row.code == code)
            return true;
    for (const auto& row : errno_rows)
        if (row.code == code)
            return true;
    return false;
}

std::string system_text(std::uint32_t code)
{
    for (const auto& row : errno_rows)
        if (row.code == code) {
            char buf[256];
            // The GNU strerror_r returns the text's address, which may not be buf; the returned
            // string copies it before buf goes away.
            return strerror_r(row.error, buf, sizeof buf);
        }
    for (const auto& row : resolver_rows)
        if (row.code == code)
            return gai_strerror(row.result);
    if (code == system_call_failure)
        return "System call failure";
    // An empty string tells the caller that the code is unknown here.
    return {};
}

} // namespace Tev::Platform::SocketError
