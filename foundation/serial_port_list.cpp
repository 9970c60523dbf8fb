#include "foundation/serial_port_list.h"

#include "platform/serial_ports.h"

#include <algorithm>
#include <vector>

namespace Tev::Win32 {

namespace {

std::vector<Platform::SerialPortInfo> sorted_ports()
{
    std::vector<Platform::SerialPortInfo> ports = Platform::list_serial_ports();
    std::stable_sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) {
        return LessNoCase()(StrAsc(a.name.c_str()), StrAsc(b.name.c_str()));
    });
    return ports;
}

} // namespace

void list_comm_ports(std::deque<StrAsc>& ports)
{
    for (const auto& port : sorted_ports())
        ports.emplace_back(port.name.c_str());
}

void list_comm_ports(std::deque<std::pair<StrAsc, StrAsc>>& ports)
{
    ports.clear();
    for (const auto& port : sorted_ports()) {
        StrAsc name(port.name.c_str());
        StrAsc friendly;
        if (port.description.empty()) {
            friendly = name;
        } else {
            friendly = port.description.c_str();
            friendly.append(" (");
            friendly.append(name);
            friendly.append(")");
        }
        ports.emplace_back(name, friendly);
    }
}

} // namespace Tev::Win32
