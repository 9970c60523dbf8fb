#include "platform/serial_ports.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace Tev::Platform {

namespace fs = std::filesystem;

namespace {

std::mutex roots_lock;
std::string sysfs_root = "/sys";
std::string dev_root = "/dev";

// The first line of a sysfs attribute; empty when it is missing.
std::string attribute(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

bool starts_with_no_case(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool is_rfcomm(const std::string& name)
{
    if (name.size() <= 6 || name.compare(0, 6, "rfcomm") != 0)
        return false;
    for (std::size_t i = 6; i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// The product and maker of the USB device above a tty's device, joined;
// empty when it is no USB device or names nothing.
std::string usb_description(const fs::path& device, const fs::path& devices_root)
{
    std::error_code error;
    fs::path at = fs::canonical(device, error);
    if (error)
        return {};
    std::string interface_name;
    for (; !at.empty() && at != at.root_path(); at = at.parent_path()) {
        if (at == devices_root || at.string().size() < devices_root.string().size())
            break;
        if (interface_name.empty() && fs::exists(at / "bInterfaceNumber", error))
            interface_name = attribute(at / "interface");
        if (!fs::exists(at / "idVendor", error))
            continue;
        std::string product = attribute(at / "product");
        if (product.empty())
            product = interface_name;
        std::string maker = attribute(at / "manufacturer");
        if (maker.empty() || starts_with_no_case(product, maker))
            return product;
        if (product.empty())
            return maker;
        return maker + " " + product;
    }
    return {};
}

void collect_ports(std::vector<SerialPortInfo>& ports);

} // namespace

std::vector<SerialPortInfo> list_serial_ports()
{
    std::vector<SerialPortInfo> ports;
    try {
        collect_ports(ports);
    } catch (std::exception&) {
        // A tree that changes under the walk (a device unplugged): keep what
        // was found.
    }
    return ports;
}

namespace {

void collect_ports(std::vector<SerialPortInfo>& ports)
{
    std::string sysfs, dev;
    {
        std::lock_guard<std::mutex> guard(roots_lock);
        sysfs = sysfs_root;
        dev = dev_root;
    }
    std::error_code error;
    fs::path devices_root = fs::canonical(fs::path(sysfs) / "devices", error);
    for (const auto& entry : fs::directory_iterator(fs::path(sysfs) / "class" / "tty", error)) {
        SerialPortInfo port;
        port.name = entry.path().filename().string();
        if (is_rfcomm(port.name)) {
            port.bluetooth = true;
            ports.push_back(port);
            continue;
        }
        std::error_code missing;
        fs::path device = entry.path() / "device";
        if (!fs::exists(device, missing))
            continue;   // virtual consoles, ptys, the console
        // Serial-core ports name their UART type; 0 means no UART answered
        // at that address (the kernel keeps spare ttyS entries).
        fs::path type = entry.path() / "type";
        if (fs::exists(type, missing) && attribute(type) == "0")
            continue;
        port.description = usb_description(device, devices_root);
        ports.push_back(port);
    }
    // Stable names: links in /dev/serial/by-id to ../../<name>.
    for (const auto& link : fs::directory_iterator(fs::path(dev) / "serial" / "by-id", error)) {
        std::error_code bad;
        fs::path target = fs::read_symlink(link.path(), bad);
        if (bad)
            continue;
        std::string kernel_name = target.filename().string();
        for (auto& port : ports)
            if (port.name == kernel_name && (port.stable_name.empty() || link.path().string() < port.stable_name))
                port.stable_name = link.path().string();
    }
}

} // namespace

namespace Testing {

void set_serial_roots(std::optional<std::string> sysfs, std::optional<std::string> dev)
{
    std::lock_guard<std::mutex> guard(roots_lock);
    sysfs_root = sysfs.value_or("/sys");
    dev_root = dev.value_or("/dev");
}

} // namespace Testing

} // namespace Tev::Platform
