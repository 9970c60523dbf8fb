// The serial ports of the computer, from the kernel's tty class in sysfs: the
// ttys backed by a device (USB adapters, on-board and plug-in UARTs that are
// really there) and Bluetooth serial links (rfcomm), which are listed as they
// are because asking one would open a radio link. Each port comes with a
// description from its USB device's product and maker strings, and with the
// stable name under /dev/serial/by-id that survives re-plugging, when there
// is one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Tev::Platform {

struct SerialPortInfo {
    std::string name;          // the kernel name ("ttyUSB0"), opened as /dev/<name>
    std::string description;   // "Maker Product"; empty when the device names none
    std::string stable_name;   // "/dev/serial/by-id/..."; empty when there is none
    bool bluetooth = false;
};

// The ports, in no particular order. Nothing is reported when sysfs cannot
// be read: the list is just shorter.
std::vector<SerialPortInfo> list_serial_ports();

namespace Testing {
// Reads a fake tree instead: <sysfs_root>/class/tty and <dev_root>/serial/by-id
// (tests only); nullopt returns to /sys and /dev.
void set_serial_roots(std::optional<std::string> sysfs_root, std::optional<std::string> dev_root);
} // namespace Testing

} // namespace Tev::Platform
