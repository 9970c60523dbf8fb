#include "transport/winsock.h"

#include "foundation/trace.h"
#include "platform/last_error.h"
#include "platform/text.h"

#include <string>

namespace Tev {

namespace Win32 {

namespace {

struct ErrorText {
    uint4 code;
    const char* text;
};

const ErrorText error_texts[] = {
    {6, "specified event object is invalid"},
    {8, "insufficient memory available"},
    {87, "one or more parameters are invalid"},
    {995, "overlapped operation was aborted"},
    {996, "overlapped i/o event object not signaled"},
    {997, "overlapped operations will complete later"},
    {10004, "interrupted function call"},
    {10013, "permission denied"},
    {10014, "bad address"},
    {10022, "invalid argument"},
    {10024, "too many open sockets"},
    {10035, "resource is temporarily unavailable"},
    {10036, "operation now in progress"},
    {10037, "operation already in progress"},
    {10038, "socket operation attempted on non-socket"},
    {10039, "destination address required"},
    {10040, "message too long"},
    {10041, "protocol wrong type for socket"},
    {10042, "bad protocol option"},
    {10043, "protocol not supported"},
    {10045, "operation not supported"},
    {10046, "protocol family not supported"},
    {10047, "TCP/IP support is not configured on this host"},
    {10048, "address already in use"},
    {10049, "cannot assign requested address"},
    {10050, "network is down"},
    {10051, "network is unreachable"},
    {10052, "network dropped connection on reset"},
    {10053, "software caused connection abort"},
    {10054, "connection reset by peer"},
    {10055, "no buffer space available"},
    {10056, "socket is already connected"},
    {10057, "socket is not connected"},
    {10058, "cannot send after socket shut down"},
    {10060, "connection timed out"},
    {10061, "connection refused"},
    {10064, "host is down"},
    {10065, "no route to host"},
    {10067, "too many processes using winsock"},
    {10091, "network subsystem is unavailable"},
    {10092, "winsock.dll version out of range"},
    {10093, "successful WSAStartup() not yet performed"},
    {10101, "graceful shutdown in progress"},
    {10107, "system call failure"},
    {10109, "class type not found"},
    {11001, "no such host is known"},
    {11002, "non-authoritative host not found"},
    {11003, "this is an non-recoverable error"},
    {11004, "valid name, no data record of requested type"},
};

} // namespace

const char* WinsockException::describe(uint4 code)
{
    for (const auto& row : error_texts)
        if (row.code == code)
            return row.text;
    return nullptr;
}

WinsockException::WinsockException(const char* message, uint4 code) : MsgExcept(message), error_code(code)
{
    if (error_code == 0)
        error_code = Platform::get_last_error();
    if (error_code == 0)
        return;
    text.append("\",\"");
    text.append(std::to_string(error_code).c_str());
    text.append("\",\"");
    if (const char* description = describe(error_code))
        text.append(description);
}

uint4 WinSockBase::socket_message()
{
    static const uint4 id = Platform::register_window_message("Tev::Win32::WinSockbase::socket_event");
    return id;
}

WinSockBase::WinSockBase(SocketHandle socket) : MessageWindow(""), socket(socket) {}

WinSockBase::~WinSockBase()
{
    if (socket != invalid_socket) {
        Platform::close_socket(socket);
        socket = invalid_socket;
    }
}

MessageWindow::LResult WinSockBase::on_message(uint4 message, WParam wparam, LParam lparam)
{
    if (message == socket_message() && socket != invalid_socket) {
        if (SocketHandle(wparam) == socket)
            on_socket_event(Platform::select_error(lparam), Platform::select_event(lparam));
        return 0;
    }
    return MessageWindow::on_message(message, wparam, lparam);
}

void WinSockBase::close()
{
    if (socket != invalid_socket) {
        Platform::close_socket(socket);
        socket = invalid_socket;
    }
}

SocketAddress WinSockBase::get_peer_socket_address() { return peer_socket_address(socket); }

bool WinSockBase::get_peer_address(StrAsc& address, uint2& port)
{
    address = "";
    port = 0;
    if (socket != invalid_socket) {
        SocketAddress peer = get_peer_socket_address();
        address = peer.format_address();
        port = peer.get_port();
    }
    return false;
}

void WinSockBase::on_socket_error(uint4) { close(); }

int WinSockBase::select_notices(SocketHandle handle)
{
    return Platform::async_select(handle, window_handle, socket_message(), socket_notice_events);
}

int NoticeRead::receive(SocketHandle socket)
{
    if (!buffer)
        buffer = std::make_unique_for_overwrite<unsigned char[]>(budget);
    return Platform::recv_socket(socket, buffer.get(), int(budget));
}

int NoticeRead::receive_into(SocketHandle socket, ByteQueue& queue, uint4 count)
{
    unsigned char* space = queue.room(count);
    int got = Platform::recv_socket(socket, space, int(count));
    if (got > 0) {
        TEV_TRACE_BYTES(socket, "received", space, std::size_t(got));
        queue.commit(uint4(got));
    }
    return got;
}

void resolve_address(address_list& addresses, const StrAsc& host, uint2 port, bool passive, bool numeric)
{
    Platform::ResolveFlags flags;
    if (passive || host.length() == 0) {
        flags.passive = true;
        flags.numeric = numeric;
    } else if (numeric) {
        flags.numeric = true;
    } else {
        flags.canonical = true;
    }
    std::vector<Platform::RawSocketAddress> results;
    uint4 code = Platform::resolve(host.to_string(), std::to_string(port), flags, results);
    if (code != 0)
        throw OsException(code, "address resolution failed");
    addresses.clear();
    for (const auto& result : results) {
        SocketAddress address = SocketAddress::from_bytes(result.bytes.data(), result.length);
        bool known = false;
        for (const auto& a : addresses)
            if (a == address) {
                known = true;
                break;
            }
        if (!known)
            addresses.push_back(address);
    }
}

SocketAddress peer_socket_address(SocketHandle socket)
{
    if (socket == invalid_socket)
        return SocketAddress();
    SocketAddress address;
    uint4 length = SocketAddress::storage_size;
    if (Platform::get_peer_name(socket, address.get_storage(), &length) != 0)
        return SocketAddress();
    return SocketAddress::from_bytes(address.get_storage(), length);
}

StrAsc get_host_name() { return StrAsc(Platform::host_name().c_str()); }

StrAsc get_official_host_name()
{
    return StrAsc(Platform::canonical_host_name(Platform::host_name()).c_str());
}

void list_local_addresses(std::vector<StrAsc>& addresses, bool ipv4_only)
{
    addresses.clear();
    StrAsc host = get_host_name();
    if (host.length() == 0)
        return;
    address_list resolved;
    resolve_address(resolved, host, 0, true, false);
    for (const auto& address : resolved) {
        if (ipv4_only && address.get_family() != Platform::family_ipv4)
            continue;
        StrAsc text = address.format_address();
        uint4 zone = text.find("%");
        if (zone < text.length())
            text.cut(zone);
        addresses.push_back(text);
    }
}

void list_interface_addresses(std::vector<StrAsc>& addresses, bool ipv4_only)
{
    std::vector<Platform::InterfaceAddress> found;
    if (uint4 code = Platform::interface_addresses(found))
        throw OsException(code, "interface list failed");
    addresses.clear();
    for (const auto& entry : found) {
        if (entry.loopback)
            continue;
        SocketAddress address = SocketAddress::from_bytes(entry.address.bytes.data(), entry.address.length);
        if (ipv4_only && address.get_family() != Platform::family_ipv4)
            continue;
        StrAsc text = address.format_address();
        if (text.length() != 0)
            addresses.push_back(text);
    }
}

StrAsc format_ipv4_address(uint4 address)
{
    std::string text = std::to_string(address >> 24 & 0xFF) + "." + std::to_string(address >> 16 & 0xFF) + "." +
                       std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
    return StrAsc(text.c_str());
}

uint4 inet_address_value(const char* text)
{
    if (text == nullptr || *text == 0)
        return 0;
    return Platform::inet_address(text);
}

} // namespace Win32

int classify_ip_text(const char* text)
{
    enum State { start = 0, leading_digits = 1, ipv4_part = 3, ipv6_group = 5, after_colon = 6, zone = 7, invalid };
    State state = start;
    uint4 parts = 0;         // completed parts
    uint4 double_colons = 0;
    std::string part;
    auto part_above_255 = [&part] {
        uint4 value = 0;
        for (char c : part) {
            value = value * 10 + uint4(c - '0');
            if (value > 255)
                return true;
        }
        return false;
    };
    bool reading = text != nullptr;
    for (const char* p = text; reading && *p && state != invalid;) {
        char c = *p;
        bool space = Platform::is_space(static_cast<unsigned char>(c));
        bool again = false;
        switch (state) {
        case start:
            if (SocketAddress::is_hex_letter(c) || c == ':') {
                state = ipv6_group;
                again = true;
            } else if (SocketAddress::is_digit(c)) {
                state = leading_digits;
                again = true;
            } else if (!space) {
                state = invalid;
            }
            break;
        case leading_digits:
            if (SocketAddress::is_hex_letter(c)) {
                part += c;
                state = ipv6_group;
            } else if (SocketAddress::is_digit(c)) {
                part += c;
            } else if (c == '.') {
                state = ipv4_part;
                again = true;
            } else if (c == ':') {
                state = ipv6_group;
                again = true;
            } else {
                state = invalid;
            }
            break;
        case ipv4_part:
            if (SocketAddress::is_digit(c)) {
                part += c;
            } else if (c == '.') {
                if (part_above_255() || ++parts == 4)
                    state = invalid;
                part.clear();
            } else {
                state = invalid;
            }
            break;
        case ipv6_group:
            if (SocketAddress::is_hex_digit(c)) {
                part += c;
            } else if (c == ':') {
                if (part.size() > 4) {
                    state = invalid;
                } else {
                    state = ++parts == 8 ? invalid : after_colon;
                    part.clear();
                }
            } else if (c == '%') {
                state = zone;
            } else if (!space) {
                state = invalid;
            }
            break;
        case after_colon:
            if (SocketAddress::is_hex_digit(c)) {
                state = ipv6_group;
                again = true;
            } else if (c == ':') {
                if (++double_colons > 1)
                    state = invalid;
            } else if (!space) {
                state = invalid;
            }
            break;
        case zone:
            if (space)
                reading = false;
            break;
        case invalid:
            break;
        }
        if (!again)
            ++p;
    }
    if (state == invalid)
        return 5;
    if (!part.empty()) {
        if (state == ipv4_part) {
            if (part_above_255() || ++parts > 4)
                return 5;
        } else if (state == ipv6_group) {
            if (part.size() > 4 || ++parts > 8)
                return 5;
        } else {
            return 5;
        }
    }
    switch (state) {
    case start:
        return 0;
    case ipv4_part:
        return parts == 4 ? 1 : 2;
    case ipv6_group:
    case after_colon:
        return parts == 8 || (parts < 8 && double_colons == 1) ? 3 : 4;
    default:
        return 5;
    }
}

} // namespace Tev
