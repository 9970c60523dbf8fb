/*
 * Builds a small tree with two roots, sys and dev, inside a temporary folder. The constructor
 * makes the parent folders that later links are put in, and each add call then fills in one
 * device, tty or link. The links are relative, so they resolve within the tree wherever it lies.
 */
#include "testsupport/fake_sysfs.h"

#include <filesystem>

namespace Tev::Testing {

namespace fs = std::filesystem;

namespace {
// Relative to sys and ending in a slash, as it goes into folder paths and link targets alike.
const std::string usb_root = "devices/pci0000:00/0000:00:14.0/usb1/";
}

FakeSysfs::FakeSysfs()
{
    fs::create_directories(dir / "sys" / "class" / "tty");
    fs::create_directories(dir / "sys" / "devices");
    fs::create_directories(dir / "dev" / "serial" / "by-id");
}

void FakeSysfs::add_usb_device(const std::string& bus_path, const std::string& product, const std::string& maker,
                               const std::string& interface_text)
{
    std::string device = "sys/" + usb_root + bus_path + "/";
    dir.write(device + "idVendor", "0403\n");
    dir.write(device + "idProduct", "6001\n");
    if (!product.empty())
        dir.write(device + "product", product + "\n");
    if (!maker.empty())
        dir.write(device + "manufacturer", maker + "\n");
    // For bus path 1-2 this is 1-2/1-2:1.0/ below usb_root, the folder the USB ttys are also put
    // under.
    std::string interface = device + bus_path + ":1.0/";
    dir.write(interface + "bInterfaceNumber", "00\n");
    if (!interface_text.empty())
        dir.write(interface + "interface", interface_text + "\n");
}

void FakeSysfs::add_tty(const std::string& device_dir, const std::string& name)
{
    fs::path tty = dir / "sys" / device_dir / "tty" / name;
    fs::create_directories(tty);
    // A target resolves from the folder holding the link: three steps up from device_dir/tty/name
    // is the parent of device_dir, so its last component leads back to it.
    fs::create_symlink("../../../" + fs::path(device_dir).filename().string(), tty / "device");
    fs::create_directory_symlink("../../" + device_dir + "/tty/" + name, dir / "sys" / "class" / "tty" / name);
}

void FakeSysfs::add_usb_serial(const std::string& bus_path, const std::string& name)
{
    // The usb-serial port device sits below the interface; its tty below it.
    std::string port = usb_root + bus_path + "/" + bus_path + ":1.0/" + name;
    fs::path tty = dir / "sys" / port / "tty" / name;
    fs::create_directories(tty);
    // Leads to the port, not the interface: three steps up from ttyUSB0/tty/ttyUSB0 is 1-2:1.0,
    // then down to ttyUSB0.
    fs::create_symlink("../../../" + name, tty / "device");
    fs::create_directory_symlink("../../" + port + "/tty/" + name, dir / "sys" / "class" / "tty" / name);
}

void FakeSysfs::add_usb_acm(const std::string& bus_path, const std::string& name)
{
    add_tty(usb_root + bus_path + "/" + bus_path + ":1.0", name);
}

void FakeSysfs::add_uart(const std::string& device_path, const std::string& name, const std::string& type)
{
    add_tty("devices/" + device_path, name);
    dir.write("sys/devices/" + device_path + "/tty/" + name + "/type", type + "\n");
}

void FakeSysfs::add_virtual(const std::string& name)
{
    // No device link is made here, unlike in add_tty.
    fs::create_directories(dir / "sys" / "devices" / "virtual" / "tty" / name);
    fs::create_directory_symlink("../../devices/virtual/tty/" + name, dir / "sys" / "class" / "tty" / name);
}

void FakeSysfs::add_by_id(const std::string& link, const std::string& name)
{
    // Points at the name directly in dev, which is not created here; a link that already exists
    // throws.
    fs::create_symlink("../../" + name, dir / "dev" / "serial" / "by-id" / link);
}

} // namespace Tev::Testing
