// UDP discovery of configurable devices on the local networks.
//
// A UdpDiscoverer sweeps every few seconds: it keeps one Listener (a UDP
// socket) per address of the host's network interfaces, bound to that
// address at the discovery port, and each listener broadcasts a discovery
// request, to 255.255.255.255 from an IPv4 address and to ff02::1 from an
// IPv6 one, at the discovery port. Devices answer the listener; each host
// address that answers is reported once a start, whatever port it reports.
//
// Request (5 bytes): a Tunevo message without serial framing
//   0xF2, type 23, transaction byte (the listener's count: 1, 2, ... 255, 0,
//   1, ...), then the two nullifier bytes (high first) that make the
//   signature (seed 0xAAAA) over all five 0.
// Answer: a datagram of at least 7 bytes whose signature over all its bytes
//   is 0; all but its last two bytes are a Tunevo message of type 151. Body,
//   big-endian: version (1 byte, must be 1), device type (2), two info
//   bytes kept as they come (1 each), port (2), then items while at least two bytes
//   remain: tag (1), length (1), value. Tags 1 to 4 hold text ended by a 0
//   byte (MAC address, station name, serial number, operating-system
//   version), 5 one byte (encrypted when not 0), 6 and 7 a 2-byte number;
//   their values are read by their type, not their length. Other tags are
//   skipped by their length. An answer that ends inside an item is dropped.
//
// Everything runs on the thread that starts the discoverer (its timer's
// expiries and its sockets' notices arrive there). Clients are called only
// while they are live, and a client may stop, start again or delete the
// discoverer from its callbacks.
#pragma once

#include "foundation/int_types.h"
#include "foundation/life_token.h"
#include "foundation/one_shot.h"
#include "foundation/packet.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "transport/socket_address.h"
#include "transport/udp_server.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/protocol/message.h"

#include <deque>
#include <map>
#include <vector>

namespace Tev::Tunevo {

class UdpDiscoverer;

namespace UdpDiscovererHelpers {

// One device that answered.
class Device {
public:
    // Reads an answer's body from the message's read position into this
    // device (whose address is the answer's source). With a library, the
    // device type must be one of its descriptions, whose model number names
    // the model; without one the model is empty. False when the answer is
    // refused (version not 1, unknown device type, cut short, an item that
    // runs past the end); the device is then not to be used.
    bool read(Packet& message, const SharedPtr<LibraryManager>& library);

    SocketAddress address;   // the answer's source, with the port of the answer
    StrAsc model_name;
    uint2 model_no = 0;   // the device-type code
    uint1 info1 = 0;
    uint1 info2 = 0;
    uint2 port = 0;
    bool has_mac_address = false;
    StrAsc mac_address;
    bool has_os_version = false;
    StrAsc os_version;
    bool has_station_name = false;
    StrAsc station_name;
    bool has_encrypted = false;
    bool encrypted = false;
    StrAsc serial_no;
    bool has_serial_no = false;
    uint2 item6 = 0;   // items 6 and 7 are kept as they came
    bool has_item6 = false;
    uint2 item7 = 0;
    bool has_item7 = false;
};

// The discovery request with a transaction number, ready to send.
Message make_request(uint1 tran_no);

// One local address's socket: it sends the requests and reads the answers.
class Listener : public Win32::SocketUdpServer {
public:
    static constexpr int read_buffer_size = 1024;

    // Bound to the local address (whose port is the discovery port); throws
    // what SocketUdpServer's constructor throws. Requests go to
    // broadcast_host (255.255.255.255 for an IPv4 local address, ff02::1
    // otherwise, when it is empty) at the local address's port.
    Listener(UdpDiscoverer* discoverer, const SocketAddress& local_address, const SharedPtr<LibraryManager>& library,
             const StrAsc& broadcast_host = "");
    ~Listener() override;

    // Sends the next request; a failure on the way sends nothing (the next
    // sweep tries again).
    void send_request();

    void on_datagram(Packet& message, const SocketAddress& sender) override;
    // Tells the discoverer, which drops this listener.
    void on_socket_error(uint4 error) override;

    const SocketAddress& get_broadcast_address() const { return broadcast_address; }
    uint1 get_request_count() const { return request_count; }

private:
    UdpDiscoverer* discoverer;
    SocketAddress local_address;
    SocketAddress broadcast_address;
    uint1 request_count = 0;
    SharedPtr<LibraryManager> library;
};

} // namespace UdpDiscovererHelpers

class UdpDiscovererClient : public InstanceValidator {
public:
    using Device = UdpDiscovererHelpers::Device;

    // A local address that cannot listen, or whose listener failed: the
    // text says why. The address is empty when the host's addresses could
    // not be listed.
    virtual void on_failure(UdpDiscoverer* discoverer, const SocketAddress& local_address, const StrAsc& message);
    virtual void on_device(UdpDiscoverer* discoverer, SharedPtr<Device> device) = 0;
};

class UdpDiscoverer : public OneShotClient {
public:
    using Device = UdpDiscovererHelpers::Device;
    using Listener = UdpDiscovererHelpers::Listener;
    using devices_type = std::map<SocketAddress, SharedPtr<Device>>;

    static constexpr uint4 default_port = 6785;
    // Sweeps are never closer than this.
    static constexpr uint4 min_interval = 5000;
    static constexpr uint4 first_sweep_delay = 10;

    UdpDiscoverer();
    // Stops; the library and the timer service go with it.
    ~UdpDiscoverer() override;

    // Only while stopped; each throws MsgExcept otherwise ("cannot set device
    // type when started", "cannot set the discovery port when started",
    // "cannot set the library when started", "cannot change the discoverer
    // when started" for the others).
    // -1: devices of every type; else only devices of this type are reported.
    void set_device_type(int2 device_type);
    void set_discovery_port(uint4 port);
    void set_library(const SharedPtr<LibraryManager>& library);
    // Milliseconds between sweeps (less than min_interval counts as it).
    void set_interval(uint4 interval);
    // The timer service to sweep on instead of one of its own, which the
    // first start makes otherwise.
    void set_timer_service(const SharedPtr<OneShot>& service);
    // The local addresses to listen on instead of the interfaces' (numeric
    // texts; empty: the interfaces' again).
    void set_local_addresses(const std::vector<StrAsc>& addresses);
    // Where requests go instead of the family's broadcast address: a
    // directed broadcast, or one device's address (empty: broadcast again).
    void set_broadcast_host(const StrAsc& host);

    // Throws MsgExcept "discoverer already started" when started,
    // std::invalid_argument "invalid client pointer" unless the client is
    // live and "invalid discoverer port" for port 0 or one above 65535. The first sweep follows
    // at once (after 10 ms).
    void start(UdpDiscovererClient* client);
    // Forgets the client, the listeners and the devices found, so a new
    // start reports every device again.
    void stop();

    void on_one_shot_fired(uint4 id) override;

    // From a listener: an answer read into a device.
    void on_device_found(SharedPtr<Device> device);
    // From a listener whose socket reported an error.
    void on_listener_failed(Listener* listener, uint4 error);

    bool is_started() const { return started; }
    int2 get_device_type() const { return device_type; }
    uint4 get_discovery_port() const { return port; }
    const devices_type& get_devices() const { return devices; }
    const std::deque<SharedPtr<Listener>>& get_listeners() const { return listeners; }

private:
    void check_stopped(const char* message) const;
    // A sweep's first step: a listener per local address. False when the
    // sweep must end (the discoverer stopped or went on the way).
    bool make_listeners();
    // Tells the client, or stops when it has gone. False when the
    // discoverer stopped or went on the way.
    bool report_failure(const SocketAddress& local_address, const StrAsc& message);

    std::deque<SharedPtr<Listener>> listeners;
    devices_type devices;
    UdpDiscovererClient* client = nullptr;
    int2 device_type = -1;
    SharedPtr<OneShot> timer;
    uint4 port = default_port;
    SharedPtr<LibraryManager> library;
    uint4 timer_id = 0;
    uint4 interval = min_interval;
    bool started = false;
    uint4 run = 0;   // counts the starts, so a sweep tells a restart from its callbacks
    std::vector<StrAsc> local_addresses;
    StrAsc broadcast_host;
    LifeToken life;
};

} // namespace Tev::Tunevo
