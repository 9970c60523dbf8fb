// Fuzzing entry point of the discovery answer reader, which reads whatever
// any host on the network sends to a listener.
//
// Input: an answer's body (after the 3-byte header). The reader must never
// throw. An accepted body leaves at most one byte unread, and the device's
// port is the one written into its address. Written again from the fields
// read (known items only, in a fixed order), the body reads back as the same
// device.
#include "foundation/packet.h"
#include "tunevo/clients/udp_discoverer.h"
#include "tunevo/protocol/message.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace Tev;
using namespace Tev::Tunevo;
using Device = UdpDiscovererHelpers::Device;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool read_body(const std::string& body, Device& device, Message& answer)
{
    std::string bytes = std::string("\xf2\x97\x01", 3) + body;
    answer = Message(bytes.data(), uint4(bytes.size()), true);
    device.address = SocketAddress("10.1.2.3", 1);
    return device.read(answer, SharedPtr<LibraryManager>());
}

std::string text_item(uint1 tag, const StrAsc& text)
{
    std::string item{char(tag), char(text.length() + 1)};
    item.append(text.c_str(), text.length());
    item.push_back('\0');
    return item;
}

std::string number_item(uint1 tag, uint2 value) { return {char(tag), 2, char(value >> 8), char(value & 0xFF)}; }

std::string written(const Device& d)
{
    std::string body{1, char(d.model_no >> 8), char(d.model_no & 0xFF), char(d.info1),
                     char(d.info2), char(d.port >> 8), char(d.port & 0xFF)};
    if (d.has_mac_address)
        body += text_item(1, d.mac_address);
    if (d.has_station_name)
        body += text_item(2, d.station_name);
    if (d.has_serial_no)
        body += text_item(3, d.serial_no);
    if (d.has_os_version)
        body += text_item(4, d.os_version);
    if (d.has_encrypted)
        body += std::string{5, 1, char(d.encrypted ? 1 : 0)};
    if (d.has_item6)
        body += number_item(6, d.item6);
    if (d.has_item7)
        body += number_item(7, d.item7);
    return body;
}

bool same(const Device& a, const Device& b)
{
    return a.model_no == b.model_no && a.info1 == b.info1 &&
           a.info2 == b.info2 && a.port == b.port && a.has_mac_address == b.has_mac_address &&
           a.mac_address == b.mac_address && a.has_station_name == b.has_station_name &&
           a.station_name == b.station_name && a.has_serial_no == b.has_serial_no && a.serial_no == b.serial_no &&
           a.has_os_version == b.has_os_version && a.os_version == b.os_version &&
           a.has_encrypted == b.has_encrypted && a.encrypted == b.encrypted && a.has_item6 == b.has_item6 &&
           a.item6 == b.item6 && a.has_item7 == b.has_item7 && a.item7 == b.item7;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 2048)
        return 0;
    std::string body(reinterpret_cast<const char*>(data), size);
    Device device;
    Message answer;
    bool accepted = false;
    try {
        accepted = read_body(body, device, answer);
    } catch (...) {
        check(false);
    }
    if (!accepted)
        return 0;
    check(answer.whats_left() <= 1);
    check(device.address.get_port() == device.port);
    check(device.model_name.length() == 0);

    Device again;
    Message second;
    check(read_body(written(device), again, second));
    check(same(device, again));
    return 0;
}
