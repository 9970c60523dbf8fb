// Socket error codes. Socket calls of the platform layer leave their failure
// in the thread's last error (platform/last_error.h) as a Winsock number, so
// that the texts and tests of the socket classes are those of the system's
// own table; the Linux errno and resolver codes are mapped here, once.
//
// The Winsock numbers start at 10000 and the resolver's at 11001, far above
// every errno value, so one last-error value can hold either kind. An errno
// that has no Winsock counterpart becomes system_call_failure.
#pragma once

#include <cstdint>
#include <string>

namespace Tev::Platform::SocketError {

constexpr std::uint32_t interrupted = 10004;             // WSAEINTR
constexpr std::uint32_t access_denied = 10013;           // WSAEACCES
constexpr std::uint32_t bad_address = 10014;             // WSAEFAULT
constexpr std::uint32_t invalid_argument = 10022;        // WSAEINVAL
constexpr std::uint32_t too_many_sockets = 10024;        // WSAEMFILE
constexpr std::uint32_t would_block = 10035;             // WSAEWOULDBLOCK
constexpr std::uint32_t in_progress = 10036;             // WSAEINPROGRESS
constexpr std::uint32_t already = 10037;                 // WSAEALREADY
constexpr std::uint32_t not_socket = 10038;              // WSAENOTSOCK
constexpr std::uint32_t destination_required = 10039;    // WSAEDESTADDRREQ
constexpr std::uint32_t message_size = 10040;            // WSAEMSGSIZE
constexpr std::uint32_t protocol_type = 10041;           // WSAEPROTOTYPE
constexpr std::uint32_t no_protocol_option = 10042;      // WSAENOPROTOOPT
constexpr std::uint32_t protocol_not_supported = 10043;  // WSAEPROTONOSUPPORT
constexpr std::uint32_t socket_type_not_supported = 10044;   // WSAESOCKTNOSUPPORT
constexpr std::uint32_t operation_not_supported = 10045; // WSAEOPNOTSUPP
constexpr std::uint32_t protocol_family_not_supported = 10046;  // WSAEPFNOSUPPORT
constexpr std::uint32_t address_family_not_supported = 10047;   // WSAEAFNOSUPPORT
constexpr std::uint32_t address_in_use = 10048;          // WSAEADDRINUSE
constexpr std::uint32_t address_not_available = 10049;   // WSAEADDRNOTAVAIL
constexpr std::uint32_t network_down = 10050;            // WSAENETDOWN
constexpr std::uint32_t network_unreachable = 10051;     // WSAENETUNREACH
constexpr std::uint32_t network_reset = 10052;           // WSAENETRESET
constexpr std::uint32_t connection_aborted = 10053;      // WSAECONNABORTED
constexpr std::uint32_t connection_reset = 10054;        // WSAECONNRESET
constexpr std::uint32_t no_buffer_space = 10055;         // WSAENOBUFS
constexpr std::uint32_t is_connected = 10056;            // WSAEISCONN
constexpr std::uint32_t not_connected = 10057;           // WSAENOTCONN
constexpr std::uint32_t shut_down = 10058;               // WSAESHUTDOWN
constexpr std::uint32_t too_many_references = 10059;     // WSAETOOMANYREFS
constexpr std::uint32_t timed_out = 10060;               // WSAETIMEDOUT
constexpr std::uint32_t connection_refused = 10061;      // WSAECONNREFUSED
constexpr std::uint32_t loop = 10062;                    // WSAELOOP
constexpr std::uint32_t name_too_long = 10063;           // WSAENAMETOOLONG
constexpr std::uint32_t host_down = 10064;               // WSAEHOSTDOWN
constexpr std::uint32_t host_unreachable = 10065;        // WSAEHOSTUNREACH
constexpr std::uint32_t system_call_failure = 10107;     // WSASYSCALLFAILURE
constexpr std::uint32_t type_not_found = 10109;          // WSATYPE_NOT_FOUND
constexpr std::uint32_t host_not_found = 11001;          // WSAHOST_NOT_FOUND
constexpr std::uint32_t try_again = 11002;               // WSATRY_AGAIN
constexpr std::uint32_t no_recovery = 11003;             // WSANO_RECOVERY
constexpr std::uint32_t no_data = 11004;                 // WSANO_DATA

// The Winsock number of an errno value (0 stays 0).
std::uint32_t from_errno(int error);

// The Winsock number of a resolver (getaddrinfo/getnameinfo) result; a
// system error result is mapped through the errno it leaves. 0 stays 0.
std::uint32_t from_resolver(int result, int error);

// Whether the code is one of the socket codes above.
bool is_socket_code(std::uint32_t code);

// The system's text for a socket code: the text Linux gives for the errno or
// resolver result it stands for (empty when the code is not a socket code).
std::string system_text(std::uint32_t code);

} // namespace Tev::Platform::SocketError
