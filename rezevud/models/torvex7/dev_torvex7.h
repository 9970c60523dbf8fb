// The TORVEX 7 and TORVEX 12 dataloggers (type codes 99 and 100), one class:
// a USB port, the QR I/O ME and four SDC addresses, two QR I/O bridges, the
// RS-232A and RS-232B connectors, the COMC1, COMC3, COMC5 and COMC7
// terminals wired either as RS-232 or as RS-485, each connector's layer
// shared by its plain, PPP, GOES and GX8xx ports; one PPP, one GOES and one
// GX800 layer for the whole device; the IP interfaces Ethernet, PPP, Wi-Fi,
// the two bridges and the GX800 modem's, with Pelgram/TCP servers and
// clients made on demand. The variants differ only in the numbers that name
// them to the device (76/94) and to the server (71/73).
#pragma once

#include "rezevud/model/protocol_stack.h"
#include "rezevud/models/common/current_logger_host.h"

#include <vector>

namespace Tev::Rezevud {

class WifiInterface;

namespace Torvex7Type {
inline constexpr uint4 torvex7 = 99, torvex12 = 100;
} // namespace Torvex7Type

// The string section of the model.
inline constexpr const char* section_torvex7 = "TORVEX 7";

// The device-configuration type (USB layer, summaries) and the server's
// device type of a variant.
uint2 torvex7_config_type(uint4 type_code);
uint4 torvex7_map_type(uint4 type_code);

// Port types (each port's id is its type).
namespace Torvex7Port {
inline constexpr int4 usb = 1, sdc7 = 2, sdc8 = 3, sdc10 = 4, sdc11 = 5, me = 6;
inline constexpr int4 comc1 = 7, comc1_rs485 = 8, comc3 = 9, comc3_rs485 = 10, comc5 = 11, comc5_rs485 = 12;
inline constexpr int4 comc7 = 13, comc7_rs485 = 14, bridge1 = 19, bridge2 = 20;
inline constexpr int4 ethernet_client = 21, ethernet_server = 22, ppp_client = 23, ppp_server = 24;
inline constexpr int4 bridge1_client = 25, bridge1_server = 26, bridge2_client = 27, bridge2_server = 28;
inline constexpr int4 ppp_sdc7 = 29, ppp_sdc8 = 30, ppp_sdc10 = 31, ppp_sdc11 = 32, ppp_me = 33;
inline constexpr int4 ppp_comc1 = 34, ppp_comc3 = 35, ppp_comc5 = 36, ppp_comc7 = 38;
inline constexpr int4 wifi_client = 39, wifi_server = 40, rs232a = 41, rs232b = 42;
inline constexpr int4 ppp_rs232a = 43, ppp_rs232b = 44, gx_rs232a = 45, gx_rs232b = 46, gx_sdc8 = 47;
inline constexpr int4 gx_comc1 = 48, gx_comc3 = 49, gx_comc5 = 50, gx_comc7 = 51, gx800_client = 52;
inline constexpr int4 goes_sdc7 = 53, goes_sdc8 = 54, goes_sdc10 = 55, goes_sdc11 = 56, goes_rs232a = 57;
inline constexpr int4 goes_rs232b = 58, goes_comc1 = 59, goes_comc3 = 60, goes_comc5 = 61, goes_comc7 = 62;
} // namespace Torvex7Port

// The model's texts beyond its descriptions, added to its section once.
void add_torvex7_texts();

// The note on a link of the RS-232A or RS-232B connector: the data cable
// the partner's RS-232 role needs (1: the male end, else the female one).
StrAsc torvex7_cable_note(int4 partner_role);

class DevTorvex7 : public CurrentLoggerHost {
public:
    DevTorvex7(uint4 type_code, uint4 id);

    const WifiInterface& wifi() const;

    // The client ports of types 21, 23, 25, 27, 39 and 52 (transient); none
    // else.
    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 id) override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    // The ports on the RS-232A and RS-232B connectors (41 to 46) take the
    // cable note, whatever the partner.
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override;
    // The TCP/IP properties apply while the Ethernet or Wi-Fi server, a
    // bridge, the PPP or the GX800 layer is linked.
    bool is_ip_in_use() const override;
    bool ppp_link_in_use() const override;

    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;
    SharedPtr<Tunevo::ConfigSummary> make_gx800_config_summary() override;
};

} // namespace Tev::Rezevud
