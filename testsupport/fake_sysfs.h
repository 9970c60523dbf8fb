// A small fake of the kernel's sysfs tty class and /dev/serial/by-id for the
// serial port list: the folders, attribute files and symbolic links laid out
// as the kernel and udev lay them out.
#pragma once

#include "testsupport/temp_dir.h"

#include <string>

namespace Tev::Testing {

class FakeSysfs {
public:
    FakeSysfs();

    std::string sysfs_root() const { return (dir / "sys").string(); }
    std::string dev_root() const { return (dir / "dev").string(); }

    // A USB device (bus path such as "1-2") with its product and maker
    // strings (an empty text leaves the file out) and one interface.
    void add_usb_device(const std::string& bus_path, const std::string& product, const std::string& maker,
                        const std::string& interface_text = {});
    // A usb-serial tty (ttyUSBn) below the device's first interface.
    void add_usb_serial(const std::string& bus_path, const std::string& name);
    // A CDC ACM tty (ttyACMn) on the device's first interface.
    void add_usb_acm(const std::string& bus_path, const std::string& name);
    // A serial-core UART tty with its type attribute ("0": no UART there).
    void add_uart(const std::string& device_path, const std::string& name, const std::string& type);
    // A tty without a device (virtual consoles, ptys, rfcomm links).
    void add_virtual(const std::string& name);
    // /dev/serial/by-id/<link> -> ../../<name>.
    void add_by_id(const std::string& link, const std::string& name);

private:
    // Makes devices/<device_dir>/tty/<name> with its device link and the
    // class entry pointing at it.
    void add_tty(const std::string& device_dir, const std::string& name);

    TempDir dir;
};

} // namespace Tev::Testing
