#include "transport/socket_address.h"

#include "foundation/exceptions.h"
#include "foundation/veyratools_strings.h"
#include "platform/socket.h"
#include "platform/socket_errors.h"
#include "platform/text.h"
#include "transport/winsock.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Tev {

namespace {

static_assert(SocketAddress::storage_size >= Platform::socket_address_capacity);

enum : uint4 {
    not_set = 1,
    set_ipv4 = 2,
    set_ipv6 = 3,
    incomplete_ipv4 = 4,
    incomplete_ipv6 = 5,
    invalid_syntax = 6,
    name_not_resolved = 7,
    connection_refused = 8,
    connection_not_made = 9,
};

const LocalStringLoader::EnglishRow english[] = {
    {not_set, "address is not set", nullptr},
    {set_ipv4, "address is set to IPv4", nullptr},
    {set_ipv6, "address is set to IPv6", nullptr},
    {incomplete_ipv4, "address incomplete for IPv4", nullptr},
    {incomplete_ipv6, "address incomplete for IPv6", nullptr},
    {invalid_syntax, "invalid address syntax", nullptr},
    {name_not_resolved, "The name \"%1%\" does not resolve to an address: %2%",
     "%1% is the name looked up, %2% the resolver's reason"},
    {connection_refused, "The connection was refused: no server listens on port %1% of %2%",
     "%1% is a port number, %2% a host"},
    {connection_not_made, "No connection could be made to port %1% of %2% (%3%)",
     "%1% is a port number, %2% a host, %3% the system's reason"},
    {0, nullptr, nullptr},
};

const char* const section_name = "Tev::SocketAddress";

// Where the host part of a non-IPv4 address begins, and how many bytes it
// takes.
constexpr uint4 host_bytes_offset = 8;

uint4 host_bytes_count(uint4 length)
{
    if (length <= 4)
        return 0;
    return std::min(length - 4, SocketAddress::storage_size - host_bytes_offset);
}

} // namespace

SocketAddress::SocketAddress() : length(0) { std::memset(storage, 0, sizeof storage); }

SocketAddress SocketAddress::from_bytes(const void* address, uint4 count)
{
    SocketAddress result;
    result.length = std::min(count, storage_size);
    if (address && result.length)
        std::memcpy(result.storage, address, result.length);
    return result;
}

SocketAddress::SocketAddress(const StrAsc& host, uint2 port) : SocketAddress()
{
    Win32::address_list addresses;
    Win32::resolve_address(addresses, host, port, false, false);
    if (!addresses.empty())
        *this = addresses.front();
}

int SocketAddress::get_family() const { return Platform::address_family(storage); }

uint2 SocketAddress::get_port() const { return Platform::address_port(storage); }

void SocketAddress::set_port(uint2 port) { Platform::set_address_port(storage, port); }

StrAsc SocketAddress::format_address() const
{
    if (length == 0)
        return StrAsc();
    std::string host;
    if (!Platform::format_numeric_host(storage, length, host))
        return StrAsc();
    return StrAsc(host.c_str());
}

bool SocketAddress::operator==(const SocketAddress& other) const
{
    int family = get_family();
    if (family != other.get_family())
        return false;
    if (family == Platform::family_ipv4)
        return Platform::ipv4_address(storage) == Platform::ipv4_address(other.storage);
    return std::memcmp(storage + host_bytes_offset, other.storage + host_bytes_offset, host_bytes_count(length)) == 0;
}

bool SocketAddress::operator<(const SocketAddress& other) const
{
    int family = get_family();
    int other_family = other.get_family();
    if (family != other_family)
        return family == Platform::family_ipv6;
    if (family == Platform::family_ipv4)
        return Platform::ipv4_address(storage) < Platform::ipv4_address(other.storage);
    // memcmp compares as unsigned bytes.
    return std::memcmp(storage + host_bytes_offset, other.storage + host_bytes_offset, host_bytes_count(length)) < 0;
}

void SocketAddress::clear() { std::memset(storage, 0, sizeof storage); }

void SocketAddress::format_classification(std::ostream& out, int classification)
{
    uint4 id = invalid_syntax;
    switch (classification) {
    case 0: id = not_set; break;
    case 1: id = set_ipv4; break;
    case 2: id = incomplete_ipv4; break;
    case 3: id = set_ipv6; break;
    case 4: id = incomplete_ipv6; break;
    default: break;
    }
    supply_texts();
    out << Veyratools::section(section_name).get_string(id);
}

void SocketAddress::supply_texts() { Veyratools::supply_texts(section_name, english); }

StrAsc connection_failure_text(const std::exception& failure, const StrAsc& host)
{
    namespace Codes = Platform::SocketError;
    if (const auto* os = dynamic_cast<const Win32::OsException*>(&failure)) {
        const uint4 code = os->os_error();
        if (code == Codes::host_not_found || code == Codes::try_again || code == Codes::no_recovery ||
            code == Codes::no_data) {
            SocketAddress::supply_texts();
            const std::string reason = Codes::system_text(code);
            return Veyratools::section(section_name).format(name_not_resolved, {host.c_str(), reason.c_str()});
        }
    }
    return StrAsc(failure.what());
}

StrAsc connect_failure_text(uint4 socket_error, const StrAsc& host, uint2 port)
{
    SocketAddress::supply_texts();
    const std::string number = std::to_string(port);
    const auto& section = Veyratools::section(section_name);
    if (socket_error == Platform::SocketError::connection_refused)
        return section.format(connection_refused, {number.c_str(), host.c_str()});
    const std::string reason = Platform::SocketError::system_text(socket_error);
    return section.format(connection_not_made, {number.c_str(), host.c_str(), reason.c_str()});
}

bool SocketAddress::is_digit(char c) { return Platform::is_digit(static_cast<unsigned char>(c)); }

bool SocketAddress::is_hex_letter(char c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool SocketAddress::is_hex_digit(char c) { return is_digit(c) || is_hex_letter(c); }

std::ostream& operator<<(std::ostream& out, const SocketAddress& address)
{
    bool ipv6 = address.get_family() == Platform::family_ipv6;
    if (ipv6)
        out << '[';
    out << address.format_address();
    if (ipv6)
        out << ']';
    out << ':' << address.get_port();
    return out;
}

} // namespace Tev
