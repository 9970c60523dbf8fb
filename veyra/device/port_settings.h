// The server's device settings that the programs give the port devices of
// the paths they build in an in-process server (a serial port, an IP port,
// a Pelgram port), by identifier.
#pragma once

#include "foundation/int_types.h"

namespace Veyra::Device::PortSetting {

constexpr uint4 com_port_id = 15;              // string: the serial port, or "host:port"
constexpr uint4 max_baud_rate = 70;            // uint4
constexpr uint4 pelgram_beacon_interval = 71;  // uint2, seconds
constexpr uint4 pelgram_is_dialed_link = 72;   // bool
constexpr uint4 pelgram_computer_id = 79;      // uint2: the server's own address on the port
constexpr uint4 tcp_password = 116;            // string
constexpr uint4 tls_client_enabled = 125;      // bool
constexpr uint4 pelgram_encryption_key = 130;  // string

} // namespace Veyra::Device::PortSetting
