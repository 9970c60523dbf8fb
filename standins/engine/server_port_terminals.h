// Terminals that reach a device through the port its network-map path
// starts from, as the real engine's do once a program has built the path.
// A device of the map whose own entry or nearest ancestor is a port device
// gets its terminal there, without a script line:
//   - a serial port (map type 11): the terminal opens the serial device its
//     setting 15 (comPortId) names, at the rate of its setting 70
//     (maxBaudRate; the 268's rate, else 9600, without one);
//   - an IP port (type 23): the terminal connects to the host and port its
//     setting 15 names ("host:port"; port 6785 when the text has none).
// On a device session:
//   268 {tran[, baud]}  269 {tran, 1} and the port opens; 269 {tran, 2} while
//                       the device's terminal is open on another session
//   270 {tran, bytes}   written to the port
//   271 {tran, 255, bytes}
//                       a block the port read, as it came
//   271 {tran, 0, 0}    the port failed to open, failed, or was closed (by
//                       the peer, or by a link close 1059 on the device or its
//                       port device); the terminal is closed
// A terminal whose session has closed lets its port go within 200 ms. A
// device the script gave a terminal (ServerTerminal), and one with no port
// device above it, is served as before; so is every 1059, after the ports
// it names are closed.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "standins/engine/server_core.h"
#include "standins/engine/server_network_map.h"
#include "standins/engine/server_settings.h"
#include "standins/engine/server_terminal.h"

#include <memory>
#include <string>
#include <vector>

namespace Standin {

class ServerPortTerminals {
public:
    static constexpr uint4 serial_port_type = 11;
    static constexpr uint4 ip_port_type = 23;
    static constexpr uint4 port_name_setting = 15;
    static constexpr uint4 baud_rate_setting = 70;
    static constexpr uint2 default_ip_port = 6785;

    ServerPortTerminals(ServerNetworkMap& map, ServerSettings& settings, const ServerTerminal& scripted);
    ~ServerPortTerminals();
    ServerPortTerminals(const ServerPortTerminals&) = delete;
    ServerPortTerminals& operator=(const ServerPortTerminals&) = delete;

    // Takes over 268, 270 and 1059; install after the terminal and the links.
    void install(ServerCore& core);

private:
    struct Place {
        std::string port_device;   // name key of the port device
        uint4 type = 0;
        std::string port_name;     // setting 15
        uint4 baud_rate = 0;       // setting 70, 0 without one
    };
    class TcpPort;
    struct Open;

    // The port the device's terminal goes through; false when the device is
    // not in the map or has no port device above it.
    bool find_place(const StrUni& device, Place& place) const;

    void open(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void to_port(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    void close_link(ServerCore& core, Link& link, ServerCore::Session& session, Message& message);
    // Opens the terminal's port; its bytes and end reach the core's thread.
    void start_port(ServerCore& core, const std::shared_ptr<Open>& terminal, const Place& place, uint4 baud_rate);
    void from_port(ServerCore& core, const std::weak_ptr<Open>& watch, const std::string& bytes, bool ended);
    // Sends the closing block (flag 0) when its session is open, closes the
    // port and forgets the terminal.
    void end(ServerCore& core, const std::shared_ptr<Open>& terminal);
    // Lets the ports of closed sessions go; while any terminal is open, looks
    // again in 200 ms.
    void sweep(ServerCore& core);

    ServerNetworkMap& map;
    ServerSettings& settings;
    const ServerTerminal& scripted;
    ServerCore::Command scripted_open;
    ServerCore::Command scripted_send;
    ServerCore::Command link_closer;
    std::vector<std::shared_ptr<Open>> terminals;
    bool sweeping = false;
    // Tells the sweeps and port hand-overs queued on the core that this
    // object has gone.
    std::shared_ptr<bool> alive;
};

} // namespace Standin
