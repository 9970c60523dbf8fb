// Whether a serial port's device can be opened at all, for a message that
// names the port when a conversation through it failed.
#pragma once

#include <string>

namespace Tev::Platform {

// Opens the port's device ("/dev/" before a name without a leading "/") for
// reading and writing and closes it at once, without taking it (not
// exclusively, no controlling terminal, not waiting for a carrier): 0, or
// the system's error code (a missing device, no permission, another holder).
int probe_serial_port(const std::string& name);

} // namespace Tev::Platform
