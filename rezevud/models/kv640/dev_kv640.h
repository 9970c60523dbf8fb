// The KV640 datalogger and its eleven variants (type codes 76 KV640, 81
// KV650, 82 to 87 the KV640/KV650 with a JX271, JX272 or JX273 radio, 92
// and 93 the Wi-Fi ones, 118 and 119 the cell ones): a USB port, the RS-232
// and COMC1 connectors each with its plain, PPP, GOES and GX8xx ports (one
// PPP, one GOES and one GX8xx layer for the device), the PPP interface and
// its Pelgram/TCP server, the variant's radio, Ethernet server and Wi-Fi
// server, the "CELL" interface every variant has, and TCP client ports made
// on demand. Every variant decision reads the type code.
#pragma once

#include "rezevud/framework/gx800_config_maker.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/models/common/datalogger_device.h"

#include <vector>

namespace Tev::Rezevud {

namespace Kv640Type {
inline constexpr uint4 kv640 = 76, kv650 = 81, kv640_jx271 = 82, kv650_jx271 = 83, kv640_jx272 = 84,
                       kv650_jx272 = 85, kv640_jx273 = 86, kv650_jx273 = 87, kv640_wifi = 92, kv650_wifi = 93,
                       kv640_cell = 118, kv650_cell = 119;
} // namespace Kv640Type

// The string section of the model.
inline constexpr const char* section_kv640 = "KV640";

// Port types (each port's id is its type).
namespace Kv640Port {
inline constexpr int4 usb = 1, rs232 = 2, ppp_rs232 = 3, comc1 = 4, ppp_comc1 = 5, ppp_server = 6;
inline constexpr int4 ppp_client = 7, radio = 8, ethernet_client = 9, ethernet_server = 10, wifi_client = 11;
inline constexpr int4 wifi_server = 12, gx_rs232 = 13, gx_comc1 = 14, cell_client = 15, builtin_cell_client = 17;
inline constexpr int4 goes_rs232 = 18, goes_comc1 = 19;
} // namespace Kv640Port

// The variant rules.
bool kv640_has_radio(uint4 type_code);
// 79 for the JX272s, 80 for the JX273s, 78 otherwise.
int4 kv640_radio_kind(uint4 type_code);
// 81, 83, 85, 87 and 93: the KV650-CELL has none.
bool kv640_has_ethernet(uint4 type_code);
bool kv640_has_wifi(uint4 type_code);
bool kv640_has_builtin_cell(uint4 type_code);

class DevKv640 : public DataloggerHost, public TunevoDevice, public Gx800ConfigMaker {
public:
    DevKv640(uint4 type_code, uint4 id);

    // The port of the type, or null.
    SharedPtr<ProtocolStack> port(int4 type_id) const;
    ProtocolStackMember& ppp() const { return *ppp_member; }
    ProtocolStackMember& goes() const { return *goes_member; }
    ProtocolStackMember& cell() const { return *cell_member; }
    const SharedPtr<IpInterface>& cell_interface() const { return cell_iface; }

    // The client ports of types 7, 9, 15, 17 and, with Wi-Fi, 11
    // (transient); none else (9 without Ethernet fails on its interface).
    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 id) override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // "RS232" for the RS-232 port, "COM1" for COMC1; nothing for the others.
    void get_setting_port_name(std::ostream& out, const ProtocolStack& stack) const override;
    // The TCP/IP properties apply while PPP, the Ethernet server or the
    // Wi-Fi server is linked; the cell interface does not count.
    bool is_ip_in_use() const override;
    bool ppp_link_in_use() const override;

    // The device's settings in description 69, catalogue 1, and the
    // attached modem's from the same one.
    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;
    SharedPtr<Tunevo::ConfigSummary> make_gx800_config_summary() override;

private:
    SharedPtr<ProtocolStack> add_port(int4 type_id, const StrAsc& name, int4 code_a, int4 code_b,
                                      std::initializer_list<SharedPtr<ProtocolStackMember>> layers);
    SharedPtr<ProtocolStackMember> pelgram();
    const ProtocolStackMember& bottom(int4 type_id) const;

    SharedPtr<ProtocolStackMember> usb_member, rs232_member, comc1_member, ppp_member, goes_member, cell_member;
    SharedPtr<ProtocolStackMember> ppp_server_member, radio_member, ethernet_server_member, wifi_server_member;
    SharedPtr<IpInterface> ppp_iface, ethernet_iface, wifi_iface, cell_iface;
};

} // namespace Tev::Rezevud
