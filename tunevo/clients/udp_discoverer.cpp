/*
 * Finds devices by sending a request from each listener at intervals and reporting the hosts that
 * answer. A timer tick is one sweep: it makes listeners if there are none, lets them send and arms
 * the next tick. An answer passes from Listener::on_datagram, which checks signature and type,
 * through Device::read to on_device_found, which filters it, remembers its address and tells the
 * client. Client callbacks may stop, restart or destroy the discoverer, so they come last or are
 * followed by a check that the same run goes on. Settings can change only while it is stopped.
 */
#include "tunevo/clients/udp_discoverer.h"

#include "foundation/checksums.h"
#include "foundation/exceptions.h"
#include "transport/winsock.h"

#include <algorithm>
#include <stdexcept>

namespace Tev::Tunevo {

namespace UdpDiscovererHelpers {

namespace {

// An item is a tag byte, a length byte and a value. Items may come in any order; a repeated tag
// leaves the later value.
enum ItemTag : uint1 {
    tag_mac_address = 1,
    tag_station_name = 2,
    tag_serial_no = 3,
    tag_os_version = 4,
    tag_encrypted = 5,
    tag_item6 = 6,
    tag_item7 = 7,
};

constexpr uint1 answer_version = 1;
// The shortest answer: a header and the two nullifier bytes, and more.
constexpr uint4 shortest_answer = 7;

// The family's broadcast host for a local address: an IPv6 one names the
// interface of a link-local local address, which the link-scoped group
// needs here.
StrAsc default_broadcast_host(const SocketAddress& local_address)
{
    if (local_address.get_family() == Platform::family_ipv4)
        return "255.255.255.255";
    StrAsc host = "ff02::1";
    // fe80::1%eth0 gives ff02::1%eth0, while ::1 has no zone and gives plain ff02::1.
    StrAsc text = local_address.format_address();
    uint4 zone = text.find("%");
    if (zone < text.length())
        host.append(text.c_str() + zone);
    return host;
}

} // namespace

// Expects the nullifier to be cut off already. On false the fields read so far stay changed, so
// the caller must drop the device.
bool Device::read(Packet& message, const SharedPtr<LibraryManager>& library)
{
    try {
        if (message.read_byte() != answer_version)
            return false;
        model_no = message.read_uint2();
        info1 = message.read_byte();
        info2 = message.read_byte();
        port = message.read_uint2();
        // The source port gives way to the port field: an answer from port 4000 with the field
        // 0x1A81 leaves the address at 6785.
        address.set_port(port);
        if (library) {
            auto description = library->find_device_type(model_no);
            if (description == library->end())
                return false;
            model_name = (*description)->get_model_no();
        } else {
            model_name = "";
        }
        has_mac_address = has_os_version = has_station_name = has_encrypted = has_serial_no = has_item6 =
            has_item7 = false;
        // Tag and length take two bytes; a single byte left over ends the list without refusing
        // the answer.
        while (message.whats_left() >= 2) {
            uint1 tag = message.read_byte();
            uint1 length = message.read_byte();
            // Known items are read by their type; the length byte is not
            // used for them, as the devices expect.
            switch (tag) {
            case tag_mac_address:
                message.read_asciiz(mac_address);
                has_mac_address = true;
                break;
            case tag_station_name:
                message.read_asciiz(station_name);
                has_station_name = true;
                break;
            case tag_serial_no:
                message.read_asciiz(serial_no);
                has_serial_no = true;
                break;
            case tag_os_version:
                message.read_asciiz(os_version);
                has_os_version = true;
                break;
            case tag_encrypted:
                encrypted = message.read_bool();
                has_encrypted = true;
                break;
            case tag_item6:
                item6 = message.read_uint2();
                has_item6 = true;
                break;
            case tag_item7:
                item7 = message.read_uint2();
                has_item7 = true;
                break;
            default:
                // A length of 4 with 3 bytes left refuses the whole answer; a length of 0 moves
                // nothing and the loop goes on.
                if (length > message.whats_left())
                    return false;
                message.set_read_index(message.get_read_index() + length);
                break;
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;   // cut short inside a field or an item
    }
}

Message make_request(uint1 tran_no)
{
    Message request(Message::type_discovery, tran_no);
    request.append_nullifier();
    return request;
}

// The broadcast address takes the local address's port, so requests go to the same port number the
// listener is given. A host of length zero selects the family's default.
Listener::Listener(UdpDiscoverer* discoverer, const SocketAddress& local_address,
                   const SharedPtr<LibraryManager>& library, const StrAsc& broadcast_host)
    : SocketUdpServer(local_address, read_buffer_size),
      discoverer(discoverer),
      local_address(local_address),
      broadcast_address(broadcast_host.length() ? broadcast_host : default_broadcast_host(local_address),
                        local_address.get_port()),
      library(library)
{
}

Listener::~Listener() = default;

void Listener::send_request()
{
    try {
        // Counted up before use, so a listener's first request has number 1.
        Message request = make_request(++request_count);
        send_datagram(request, broadcast_address);
    } catch (const std::exception&) {
        // The next sweep sends again.
    }
}

void Listener::on_datagram(Packet& message, const SocketAddress& sender)
{
    uint4 length = message.length();
    if (length < shortest_answer || calc_sig_for(message.get_storage(), length) != 0)
        return;
    // The two nullifier bytes are left off, or Device::read would take them for another item.
    Message answer(message.get_storage(), length - 2, false);
    if (answer.get_message_type() != Message::response_to(Message::type_discovery))
        return;
    SharedPtr<Device> device(new Device);
    device->address = sender;
    if (device->read(answer, library))
        discoverer->on_device_found(device);   // may delete this listener
}

void Listener::on_socket_error(uint4 error) { discoverer->on_listener_failed(this, error); }

} // namespace UdpDiscovererHelpers

void UdpDiscovererClient::on_failure(UdpDiscoverer*, const SocketAddress&, const StrAsc&) {}

UdpDiscoverer::UdpDiscoverer() = default;

UdpDiscoverer::~UdpDiscoverer()
{
    // Tells a report_failure still on the stack that the object is gone, so that it returns
    // without reading a member.
    life.end();
    stop();
}

void UdpDiscoverer::check_stopped(const char* message) const
{
    if (started)
        throw MsgExcept(message);
}

void UdpDiscoverer::set_device_type(int2 type)
{
    check_stopped("cannot set device type when started");
    device_type = type;
}

void UdpDiscoverer::set_discovery_port(uint4 discovery_port)
{
    check_stopped("cannot set the discovery port when started");
    port = discovery_port;
}

void UdpDiscoverer::set_library(const SharedPtr<LibraryManager>& new_library)
{
    check_stopped("cannot set the library when started");
    library = new_library;
}

void UdpDiscoverer::set_interval(uint4 milliseconds)
{
    check_stopped("cannot change the discoverer when started");
    interval = milliseconds;
}

void UdpDiscoverer::set_timer_service(const SharedPtr<OneShot>& service)
{
    check_stopped("cannot change the discoverer when started");
    timer = service;
}

void UdpDiscoverer::set_local_addresses(const std::vector<StrAsc>& addresses)
{
    check_stopped("cannot change the discoverer when started");
    local_addresses = addresses;
}

void UdpDiscoverer::set_broadcast_host(const StrAsc& host)
{
    check_stopped("cannot change the discoverer when started");
    broadcast_host = host;
}

void UdpDiscoverer::start(UdpDiscovererClient* new_client)
{
    if (started)
        throw MsgExcept("discoverer already started");
    if (!InstanceValidator::is_valid_instance<UdpDiscovererClient>(new_client))
        throw std::invalid_argument("invalid client pointer");
    // make_listeners later narrows the port to 16 bits, where 70000 would turn into 4464.
    if (port == 0 || port > 0xFFFF)
        throw std::invalid_argument("invalid discoverer port");
    if (!timer)
        timer = SharedPtr<OneShot>(new OneShot);
    client = new_client;
    started = true;
    // Tells this run from one that a callback stopped and started again, since started is true in
    // both.
    ++run;
    timer_id = timer->arm(this, first_sweep_delay);
}

// Forgets the devices too, so the next start reports them again. Client callbacks may call this in
// the middle of a sweep.
void UdpDiscoverer::stop()
{
    started = false;
    client = nullptr;
    listeners.clear();
    devices.clear();
    if (timer)
        timer->disarm(timer_id);
}

// True only if the same run goes on after the callback. On false the caller must return without
// touching a member, as the client may have destroyed the discoverer.
bool UdpDiscoverer::report_failure(const SocketAddress& local_address, const StrAsc& message)
{
    if (!InstanceValidator::is_valid_instance<UdpDiscovererClient>(client)) {
        stop();
        return false;
    }
    auto alive = life.watch();
    uint4 this_run = run;
    client->on_failure(this, local_address, message);
    // alive has to be tested first: the other two are members and may no longer exist.
    return alive && started && run == this_run;
}

bool UdpDiscoverer::make_listeners()
{
    // A local copy, since a callback in the loop may change or destroy the member.
    std::vector<StrAsc> addresses = local_addresses;
    if (addresses.empty()) {
        try {
            Win32::list_interface_addresses(addresses, false);
        } catch (const std::exception& e) {
            return report_failure(SocketAddress(), e.what());
        }
    }
    for (const auto& text : addresses) {
        Win32::address_list resolved;
        try {
            Win32::resolve_address(resolved, text, uint2(port), true, true);
        } catch (const std::exception& e) {
            if (!report_failure(SocketAddress(), e.what()))
                return false;
            continue;
        }
        for (const auto& address : resolved) {
            try {
                listeners.push_back(SharedPtr<Listener>(new Listener(this, address, library, broadcast_host)));
            } catch (const std::exception& e) {
                if (!report_failure(address, e.what()))
                    return false;
            }
        }
    }
    return true;
}

void UdpDiscoverer::on_one_shot_fired(uint4 id)
{
    // Ignores a tick other than the one armed last, such as one left from an earlier run.
    if (id != timer_id)
        return;
    timer_id = 0;
    if (!started)
        return;
    // Listeners are kept from sweep to sweep. On false the discoverer may be gone, so the timer is
    // not armed either.
    if (listeners.empty() && !make_listeners())
        return;
    for (const auto& listener : listeners)
        listener->send_request();
    timer_id = timer->arm(this, std::max(min_interval, interval));
}

void UdpDiscoverer::on_device_found(SharedPtr<Device> device)
{
    if (!started || devices.count(device->address) != 0)
        return;
    // Filtered before it is remembered, so the host can still be reported if it later answers with
    // the wanted type. The cast lets a filter stored as -25536 match type 40000.
    if (device_type != -1 && device->model_no != uint2(device_type))
        return;
    devices[device->address] = device;
    if (!InstanceValidator::is_valid_instance<UdpDiscovererClient>(client)) {
        stop();
        return;
    }
    // Nothing may follow this call, because the client may destroy the discoverer in it.
    client->on_device(this, device);
}

void UdpDiscoverer::on_listener_failed(Listener* listener, uint4 error)
{
    Win32::WinsockException failure("listener failed", error);
    // Copied because the report comes after the listener has left the list.
    SocketAddress local_address = listener->get_local_address();
    listener->close();
    // Kept until the report is made: the listener is the caller.
    SharedPtr<Listener> failed;
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
        if (it->get() == listener) {
            failed = *it;
            listeners.erase(it);
            break;
        }
    report_failure(local_address, failure.what());
}

} // namespace Tev::Tunevo
