// What the network links' summaries share: a writer whose refused values
// name the setting, and the Pelgram parameters of a port.
#pragma once

#include "foundation/shared_ptr.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/models/common/summary_kit.h"

#include <string>

namespace Tev::Rezevud {

// The settings the YV5xx links' summaries share (descriptions 44, 51 and
// 80), named as their descriptions name them.
namespace NetlinkSetting {
// The YV520's bridge rate.
inline constexpr uint2 baud_rate = 5;
inline constexpr uint2 bridge_mode = 8, dhcp = 10, ip_address = 12, network_mask = 13, gateway = 14;
inline constexpr uint2 pelgram_address = 16, tcp_server_port = 17;
// The Pelgram/TCP clients: the first one's server address and port, then
// the second's to the fourth's.
inline constexpr uint2 client1_address = 19, client1_port = 20, client2_address = 21, client2_port = 22,
                       client3_address = 23, client3_port = 24, client4_address = 25, client4_port = 26;
inline constexpr uint2 rs232_mode = 27, rs232_server_port = 28, rs232_baud_rate = 29, rs232_beacon = 32,
                       rs232_verify = 33, rs232_neighbours = 34;
inline constexpr uint2 qrio_mode = 35, qrio_server_port = 36, sdc_address = 37, qrio_beacon = 39, qrio_verify = 40;
inline constexpr uint2 bridge_port = 59;
inline constexpr uint2 wifi_configuration = 80, wifi_network_name = 81, wifi_password = 82, eap_user = 83,
                       eap_password = 84, eap_method = 85;
} // namespace NetlinkSetting

// The kit's writer over the values the links write (its refusals, a
// mistyped address say, name the device and the setting).
class NetlinkValues {
public:
    NetlinkValues(const DeviceBase& device, uint2 device_type, uint1 major_version)
        : writer(device, device_type, major_version)
    {
    }
    void add(std::initializer_list<uint2> ids) { writer.add(ids); }
    void text(uint2 id, const StrAsc& value);
    void u16(uint2 id, uint4 value);
    void u32(uint2 id, uint4 value);
    // From the setting's own text form (numbers of any width, lists).
    void formatted(uint2 id, const StrAsc& value, bool readable = false);
    SummaryWriter& get_writer() { return writer; }
    const SharedPtr<Tunevo::ConfigSummary>& get_summary() const { return writer.get_summary(); }

private:
    SummaryWriter writer;
};

// The port's Pelgram layer (its second), checked.
const ProtocolStackMember& netlink_pelgram_of(const ProtocolStack& stack);
// A Pelgram interval of the port's layer in whole seconds, 0 while unset.
uint4 netlink_beacon_seconds(const ProtocolStack& stack);
uint4 netlink_verify_seconds(const ProtocolStack& stack);
// The TCP address ("address:port") of the server a client layer reaches;
// empty without one; std::invalid_argument (required_server_address)
// when that server has no address to give.
StrAsc netlink_client_target(const ProtocolStack& client);

// The port's bottom layer, of the kind the port's row gives it; a port or
// layer missing fails as a missing pointer of its kind.
template <typename Layer>
const Layer& netlink_bottom(const ProtocolStack* stack)
{
    if (stack == nullptr || stack->get_members().empty())
        throw SharedPtrException<ProtocolStack>();
    const auto* layer = dynamic_cast<const Layer*>(stack->get_members().front().get_rep());
    if (layer == nullptr)
        throw SharedPtrException<Layer>();
    return *layer;
}

} // namespace Tev::Rezevud
