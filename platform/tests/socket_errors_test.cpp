#include "platform/socket_errors.h"

#include "platform/last_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <netdb.h>

namespace {

using namespace Tev::Platform;

TEST(SocketErrors, ErrnoMapsToTheWinsockNumber)
{
    struct Case {
        int error;
        std::uint32_t code;
    } cases[] = {
        {0, 0},
        {EINTR, 10004},
        {EACCES, 10013},
        {EINVAL, 10022},
        {EMFILE, 10024},
        {EAGAIN, 10035},
        {EWOULDBLOCK, 10035},
        {EINPROGRESS, 10036},
        {EBADF, 10038},
        {EAFNOSUPPORT, 10047},
        {EADDRINUSE, 10048},
        {EADDRNOTAVAIL, 10049},
        {ENETUNREACH, 10051},
        {ECONNABORTED, 10053},
        {ECONNRESET, 10054},
        {EPIPE, 10054},
        {ENOMEM, 10055},
        {ENOTCONN, 10057},
        {ETIMEDOUT, 10060},
        {ECONNREFUSED, 10061},
        {EHOSTUNREACH, 10065},
        {ENOENT, 10107},   // no socket counterpart
        {EIO, 10107},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SocketError::from_errno(c.error), c.code) << "errno " << c.error << " (" << strerrorname_np(c.error) << ")";
}

TEST(SocketErrors, ResolverResultsMapToTheWinsockNumber)
{
    struct Case {
        const char* name;
        int result;
        int error;
        std::uint32_t code;
    } cases[] = {
        {"success", 0, 0, 0},
        {"EAI_NONAME", EAI_NONAME, 0, 11001},
        {"EAI_AGAIN", EAI_AGAIN, 0, 11002},
        {"EAI_FAIL", EAI_FAIL, 0, 11003},
        {"EAI_NODATA", EAI_NODATA, 0, 11004},
        {"EAI_FAMILY", EAI_FAMILY, 0, 10047},
        {"EAI_SERVICE", EAI_SERVICE, 0, 10109},
        {"EAI_BADFLAGS", EAI_BADFLAGS, 0, 10022},
        {"EAI_SYSTEM with ECONNREFUSED", EAI_SYSTEM, ECONNREFUSED, 10061},
        {"EAI_SYSTEM without errno", EAI_SYSTEM, 0, 10107},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SocketError::from_resolver(c.result, c.error), c.code) << c.name;
}

TEST(SocketErrors, SystemTextIsTheTextOfWhatTheCodeStandsFor)
{
    struct Case {
        std::uint32_t code;
        std::string text;
    } cases[] = {
        {10054, std::strerror(ECONNRESET)},
        {10061, std::strerror(ECONNREFUSED)},
        {10035, std::strerror(EAGAIN)},
        {11001, gai_strerror(EAI_NONAME)},
        {11002, gai_strerror(EAI_AGAIN)},
        {10109, gai_strerror(EAI_SERVICE)},
        {10107, "System call failure"},
        {10999, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SocketError::system_text(c.code), c.text) << "code " << c.code;
        EXPECT_EQ(system_error_text(c.code), c.text) << "the last-error text of code " << c.code;
    }
    EXPECT_TRUE(SocketError::is_socket_code(11004));
    EXPECT_FALSE(SocketError::is_socket_code(ENOENT)) << "errno values keep their own texts";
    EXPECT_EQ(system_error_text(ENOENT), std::strerror(ENOENT));
}

} // namespace
