// The KV2700X datalogger (type code 97): a USB port, the QR I/O ME and four
// SDC connectors, two QR I/O bridges, the CPI RS-232 connector and the COMC
// terminals (COMC5 and COMC7 wired either as RS-232 or as RS-485), each
// connector's layer shared by its plain, PPP, GOES and GX8xx ports; one PPP,
// one GOES and one GX800 layer for the whole device; the IP interfaces
// Ethernet, PPP, the two bridges (each with a Pelgram/TCP server) and the
// GX800 modem's; TCP client ports made on demand. A TCP/IP host with the
// family operations of the kit that also drives an attached GX800 modem.
#pragma once

#include "rezevud/model/protocol_stack.h"
#include "rezevud/models/common/current_logger_host.h"

#include <vector>

namespace Tev::Rezevud {

inline constexpr uint4 kv2700x_type_code = 97;
// The description its summaries are made from.
inline constexpr uint2 kv2700x_summary_type = 78;
inline constexpr uint1 kv2700x_summary_version = 5;
// The string section of the model (description, the CPI cable's note).
inline constexpr const char* section_kv2700x = "KV2700X";

// Port types (each port's id is its type). Older plans gave "PPP/SDC11",
// "GOES/SDC8" and "GOES/COMC5" the types of "PPP/SDC10", "GOES/SDC7" and
// "GOES/COMC3"; each now has a type of its own.
namespace Kv2700xPort {
inline constexpr int4 usb = 1, sdc7 = 2, sdc8 = 3, sdc10 = 4, sdc11 = 5, me = 6, comc1 = 7, comc3 = 9;
inline constexpr int4 comc5 = 11, comc5_rs485 = 12, comc7 = 14, comc7_rs485 = 15, bridge1 = 19, bridge2 = 20;
inline constexpr int4 ethernet_client = 21, ethernet_server = 22, ppp_client = 23, ppp_server = 24;
inline constexpr int4 bridge1_client = 25, bridge1_server = 26, bridge2_client = 27, bridge2_server = 28;
inline constexpr int4 ppp_sdc7 = 29, ppp_sdc8 = 30, ppp_sdc10 = 31, ppp_sdc11 = 32, ppp_me = 33, ppp_comc1 = 34;
inline constexpr int4 ppp_comc3 = 35, ppp_comc5 = 36, cpi = 44, ppp_cpi = 45, gx_sdc8 = 46, gx_cpi = 47;
inline constexpr int4 gx_comc1 = 48, gx_comc3 = 49, gx_comc5 = 50, gx_comc7 = 51, gx800_client = 52;
inline constexpr int4 goes_cpi = 53, goes_sdc8 = 54, goes_sdc7 = 55, goes_sdc10 = 56, goes_sdc11 = 57;
inline constexpr int4 goes_comc1 = 58, goes_comc5 = 59, goes_comc3 = 60, goes_comc7 = 61;
} // namespace Kv2700xPort

// The model's texts beyond its description, added to its section once.
void add_kv2700x_texts();

// The note on a link of the CPI connector: the data cable the partner's
// RS-232 role needs (1: the male end, else the female one).
StrAsc kv2700x_cable_note(int4 partner_role);

class DevKv2700x : public CurrentLoggerHost {
public:
    DevKv2700x(uint4 type_code, uint4 id);

    // The client ports of types 21, 23, 25, 27 and 52 (transient); none else.
    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 id) override;
    // A link stored by an older plan on the second of two ports that shared
    // a type is found on that port again by its name.
    SharedPtr<ProtocolStack> find_stored_stack(int4 type_id, int4 id, const StrAsc& name) override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // The CPI connector's ports (44, 45, 47) take the cable note.
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override;
    // The TCP/IP properties apply while the Ethernet server, a bridge, the
    // PPP or the GX800 layer is linked.
    bool is_ip_in_use() const override;
    // Whether the PPP or the GX800 layer is linked.
    bool ppp_link_in_use() const override;
    StrAsc get_tcp_member_name(const TcpStackMember& member) const override;

    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;
    SharedPtr<Tunevo::ConfigSummary> make_gx800_config_summary() override;
};

} // namespace Tev::Rezevud
