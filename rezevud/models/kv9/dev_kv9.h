// The KV9 datalogger (type codes 65 KV9, 66 KV9-WIFI, 77 KV9-JX294, 89 to 91
// KV9-JX271/272/273, 101 TORVEX 4): a USB port, the QR I/O ME and four SDC
// addresses, two QR I/O bridges, the CPI RS-232 connector, COMC1 and COMC3
// wired either as RS-232 or as RS-485 and six COMU terminals, each
// connector's layer shared by its plain, PPP, GOES and GX8xx ports; one PPP,
// one GOES and one GX800 layer for the whole device; the IP interfaces
// Ethernet, PPP, the GX800 modem's, Wi-Fi (66 and 101) and the two bridges;
// the JX294 master and slave/repeater radios (77) or the JX27x radio (89 to
// 91); TCP client ports made on demand. Every variant decision reads the
// type code.
#pragma once

#include "rezevud/model/protocol_stack.h"
#include "rezevud/models/common/current_logger_host.h"

#include <vector>

namespace Tev::Rezevud {

namespace Kv9Type {
inline constexpr uint4 kv9 = 65, wifi = 66, jx294 = 77, jx271 = 89, jx272 = 90, jx273 = 91, torvex4 = 101;
} // namespace Kv9Type

// The string section of the model.
inline constexpr const char* section_kv9 = "KV9";

// Port types (each port's id is its type).
namespace Kv9Port {
inline constexpr int4 usb = 1, sdc7 = 2, sdc8 = 3, sdc10 = 4, sdc11 = 5, me = 6;
inline constexpr int4 comc1 = 7, comc1_rs485 = 8, comc3 = 9, comc3_rs485 = 10;
inline constexpr int4 comu1 = 11, comu3 = 12, comu5 = 13, comu7 = 14, comu9 = 15, comu11 = 16;
inline constexpr int4 bridge1 = 19, bridge2 = 20, ethernet_client = 21, ethernet_server = 22;
inline constexpr int4 ppp_client = 23, ppp_server = 24, bridge1_client = 25, bridge1_server = 26;
inline constexpr int4 bridge2_client = 27, bridge2_server = 28;
inline constexpr int4 ppp_sdc7 = 29, ppp_sdc8 = 30, ppp_sdc10 = 31, ppp_sdc11 = 32, ppp_me = 33;
inline constexpr int4 ppp_comc1 = 34, ppp_comc3 = 35, ppp_comu1 = 36, ppp_comu3 = 37, ppp_comu5 = 38;
inline constexpr int4 ppp_comu7 = 39, ppp_comu9 = 40, ppp_comu11 = 41, wifi_client = 42, wifi_server = 43;
inline constexpr int4 cpi = 44, ppp_cpi = 45, jx294_master = 46, jx294_slave = 47, jx27x = 48;
inline constexpr int4 gx_sdc8 = 49, gx_cpi = 50, gx_comc1 = 51, gx_comc3 = 52, gx_comu1 = 53, gx_comu3 = 54;
inline constexpr int4 gx_comu5 = 55, gx_comu7 = 56, gx_comu9 = 57, gx_comu11 = 58, gx800_client = 59;
inline constexpr int4 goes_cpi = 60, goes_comc1 = 61, goes_comc3 = 62, goes_comu1 = 63, goes_comu3 = 64;
inline constexpr int4 goes_comu5 = 65, goes_comu7 = 66, goes_comu9 = 67, goes_comu11 = 68;
inline constexpr int4 goes_sdc7 = 69, goes_sdc8 = 70, goes_sdc10 = 71, goes_sdc11 = 72;
} // namespace Kv9Port

bool kv9_has_wifi(uint4 type_code);

// The model's texts beyond its descriptions, added to its section once.
void add_kv9_texts();

// The note on a link of the CPI connector: the data cable the partner's
// RS-232 role needs (1: the male end, else the female one).
StrAsc kv9_cable_note(int4 partner_role);

class DevKv9 : public CurrentLoggerHost {
public:
    DevKv9(uint4 type_code, uint4 id);

    // The client ports of types 21, 23, 25, 27, 59 and, with Wi-Fi, 42
    // (transient); none else.
    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 id) override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // A slave/repeater radio takes Pelgram only from a master's side of a
    // network that has one.
    bool accepts_pelgram_link(const PelgramLink& link, const ProtocolStack& own_end) const override;
    // The CPI connector's ports 44 and 45 take the cable note.
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override;
    // The TCP/IP properties apply while the Ethernet server, a bridge, the
    // PPP layer or the Wi-Fi server is linked.
    bool is_ip_in_use() const override;
    bool ppp_link_in_use() const override;
    StrAsc get_tcp_member_name(const TcpStackMember& member) const override;

    // The device's settings in its description (55, the TORVEX 4's 92,
    // catalogue 5), and the attached modem's (340, 349) from the same one.
    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;
    SharedPtr<Tunevo::ConfigSummary> make_gx800_config_summary() override;

private:
    SharedPtr<ProtocolStackMember> jx294_master_member, jx294_slave_member, jx27x_member;
};

} // namespace Tev::Rezevud
