// The KV690 datalogger (type codes 110 KV690, 111 to 114 with a JX271,
// JX272, JX273 or JX278 radio, 115 with the built-in cell modem, 116 with
// Wi-Fi): a USB port, the RS-232 connector and COM1 to COM3, each with its
// plain, PPP, GX800 and GOES ports (one PPP, one GX800 and one GOES layer
// for the device), COM2 and COM3 wired as RS-485 too, the "CELL" and "PPP"
// interfaces with the PPP server, the variant's radio and Wi-Fi server, and
// TCP client ports made on demand. Every variant decision reads the type
// code.
#pragma once

#include "rezevud/framework/gx800_config_maker.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/models/common/datalogger_device.h"

#include <vector>

namespace Tev::Rezevud {

class PacketLimit;
class SummaryWriter;

namespace Kv690Type {
inline constexpr uint4 kv690 = 110, jx271 = 111, jx272 = 112, jx273 = 113, jx278 = 114, cell = 115, wifi = 116;
} // namespace Kv690Type

// The string section of the model.
inline constexpr const char* section_kv690 = "KV690";

// Port types (each port's id is its type).
namespace Kv690Port {
inline constexpr int4 usb = 1, rs232 = 2, com1 = 3, com2 = 4, com3 = 5;
inline constexpr int4 ppp_rs232 = 6, ppp_com1 = 7, ppp_com2 = 8, ppp_com3 = 9, com2_rs485 = 10, com3_rs485 = 11;
inline constexpr int4 ppp_server = 12, ppp_client = 13, radio = 14, wifi_client = 15, wifi_server = 16;
inline constexpr int4 gx_rs232 = 17, gx_com1 = 18, gx_com2 = 19, gx_com3 = 20, cell_client = 21;
inline constexpr int4 builtin_cell_client = 22;
inline constexpr int4 goes_rs232 = 23, goes_com1 = 24, goes_com2 = 25, goes_com3 = 26;
} // namespace Kv690Port

// The variant rules.
bool is_radio_variant(uint4 type_code);
// The radio the integrated one equals: 78, 79, 80, 109; 0 without one.
int4 radio_model_code(uint4 type_code);
bool is_cell_variant(uint4 type_code);
bool is_wifi_variant(uint4 type_code);

class DevKv690 : public DataloggerHost, public TunevoDevice, public Gx800ConfigMaker {
public:
    DevKv690(uint4 type_code, uint4 id);

    // The port of the type, or null.
    SharedPtr<ProtocolStack> port(int4 type_id) const;
    ProtocolStackMember& ppp() const { return *ppp_member; }
    ProtocolStackMember& cell() const { return *cell_member; }
    const SharedPtr<IpInterface>& cell_interface() const { return cell_iface; }

    // The client ports of types 13, 21, 22 and, with Wi-Fi, 15
    // (transient); none else.
    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 id) override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // "RS232", "COM1", "COM2" (RS-232 or RS-485), "COM3"; nothing else.
    void get_setting_port_name(std::ostream& out, const ProtocolStack& stack) const override;
    // While PPP or the Wi-Fi server is linked; the cell interface and the
    // Wi-Fi clients do not count.
    bool is_ip_in_use() const override;
    bool ppp_link_in_use() const override;

    // The device's settings in description 96, catalogue 1, and the
    // attached modem's from the same one.
    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;
    SharedPtr<Tunevo::ConfigSummary> make_gx800_config_summary() override;

private:
    SharedPtr<ProtocolStack> add_port(int4 type_id, const StrAsc& name, int4 code_a, int4 code_b,
                                      std::initializer_list<SharedPtr<ProtocolStackMember>> layers);
    SharedPtr<ProtocolStackMember> pelgram();
    // COM2 or COM3: the rate into baud, the Pelgram group from beacon on.
    void write_com_row(SummaryWriter& writer, int4 rs232, int4 rs485, uint2 baud, uint2 beacon,
                       PacketLimit& packet_min);

    SharedPtr<ProtocolStackMember> usb_member, rs232_member, com1_member, com2_member, com3_member;
    SharedPtr<ProtocolStackMember> com2_rs485_member, com3_rs485_member, ppp_member, goes_member, cell_member;
    SharedPtr<ProtocolStackMember> ppp_server_member, radio_member, wifi_server_member;
    SharedPtr<IpInterface> cell_iface, ppp_iface, wifi_iface;
};

} // namespace Tev::Rezevud
