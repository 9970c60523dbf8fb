// The YV580 Wi-Fi network link (type 62): the YV520's serial side (RS-232,
// SDC7, SDC8, SDC10, SDC11, Pelgram/TCP server and client, both serial
// servers) plus a QR I/O IP bridge mode: a logger's QR I/O IP port joins
// one of four QR I/O IP stacks and reaches the network through the bridge
// TCP server or on-demand bridge TCP clients. The IP stacks and the serial
// ports exclude each other. Keeps the Wi-Fi configuration, SSID and
// password ("wifi" element; the password protected in the plan file).
#pragma once

#include "foundation/protected_text.h"
#include "rezevud/models/netlink/netlink_device.h"

namespace Tev::Rezevud {

inline constexpr uint4 yv580_type_code = 62;

namespace Yv580Stack {
inline constexpr int4 sdc10 = 4;
inline constexpr int4 sdc11 = 5;
inline constexpr int4 ip1 = 10;
inline constexpr int4 bridge_server = 11;
inline constexpr int4 bridge_client = 12;
inline constexpr int4 ip2 = 13;
// Both second stacks of the IP ports carry type 14.
inline constexpr int4 ip_second = 14;
// Their ids: #1's takes 15 so that a link on it reloads onto it.
inline constexpr int4 ip2_second_id = 14;
inline constexpr int4 ip1_second_id = 15;
} // namespace Yv580Stack

// Wi-Fi configuration codes.
namespace Yv580Wifi {
inline constexpr int4 join = 0;
inline constexpr int4 open_adhoc = 1;
inline constexpr int4 wep_adhoc = 2;
} // namespace Yv580Wifi

class DevYv580 : public NetlinkDevice {
public:
    explicit DevYv580(uint4 id);
    ~DevYv580() override;

    bool has_properties() const override { return true; }
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 id) override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override;
    // Not while either first IP stack (#1 type 10, #2 type 13) is linked.
    bool is_pelgram_node() const override;
    bool supports_dhcp() const override { return true; }
    // Its client addresses are IP address settings: it is given an address.
    bool can_resolve_host_names() const override { return false; }

    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

    int4 get_wifi_config() const { return wifi_config; }
    const StrAsc& get_ssid() const { return ssid; }
    const StrAsc& get_wifi_password() const { return wifi_password.value; }
    const StoredSecret& get_stored_wifi_password() const { return wifi_password; }

    // The IP ports' stacks, each pair's first then second.
    const SharedPtr<ProtocolStack>& get_ip1() const { return ip1; }
    const SharedPtr<ProtocolStack>& get_ip1_second() const { return ip1_second; }
    const SharedPtr<ProtocolStack>& get_ip2() const { return ip2; }
    const SharedPtr<ProtocolStack>& get_ip2_second() const { return ip2_second; }
    const SharedPtr<ProtocolStack>& get_bridge_server() const { return bridge_server; }

private:
    int4 wifi_config = Yv580Wifi::join;
    StrAsc ssid;
    StoredSecret wifi_password;
    SharedPtr<ProtocolStack> ip1;
    SharedPtr<ProtocolStack> ip1_second;
    SharedPtr<ProtocolStack> ip2;
    SharedPtr<ProtocolStack> ip2_second;
    SharedPtr<ProtocolStack> bridge_server;
};

} // namespace Tev::Rezevud
