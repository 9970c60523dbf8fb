// The serial ports of the computer for the port selectors: their names in the
// order users know from the port lists (names compared without letter case as
// plain text, so ttyUSB10 comes before ttyUSB2), alone or with the friendly
// name shown beside each ("FTDI FT232R USB UART (ttyUSB0)"). The names open
// with Tev::Win32::SerialPortBase. Bluetooth serial links are listed without
// being asked, because asking opens a radio link. The stable names under
// /dev/serial/by-id come with platform/serial_ports.h.
#pragma once

#include "foundation/strings.h"

#include <deque>
#include <utility>

namespace Tev::Win32 {

// Appends the port names; the queue is not emptied first.
void list_comm_ports(std::deque<StrAsc>& ports);

// Replaces the queue's content with {port name, friendly name} pairs, in the
// order of the names. The friendly name is "description (name)", or the name
// alone when the device describes itself with nothing.
void list_comm_ports(std::deque<std::pair<StrAsc, StrAsc>>& ports);

} // namespace Tev::Win32
