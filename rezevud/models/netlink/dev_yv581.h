// The YV581 enterprise Wi-Fi network link (type 98): the serial side of the
// family (RS-232, SDC7, SDC8, SDC10, SDC11, Pelgram/TCP server, both serial
// servers, Pelgram/TCP clients made on demand) or, on one of its two QR I/O
// IP ports, a logger's IP interface taking no other link. Keeps the Wi-Fi
// settings with enterprise security ("wifi" element; both passwords
// protected in the plan file).
#pragma once

#include "foundation/protected_text.h"
#include "rezevud/models/netlink/netlink_device.h"

namespace Tev::Rezevud {

inline constexpr uint4 yv581_type_code = 98;

namespace Yv581Stack {
inline constexpr int4 sdc10 = 4;
inline constexpr int4 sdc11 = 5;
// Both QR I/O IP ports carry type 10; #2 takes id 11 so that a link on it
// reloads onto it.
inline constexpr int4 ip = 10;
inline constexpr int4 ip1_id = 10;
inline constexpr int4 ip2_id = 11;
} // namespace Yv581Stack

// The device's own codes (not those of other Wi-Fi layers).
namespace Yv581Wifi {
inline constexpr int4 join = 0;
inline constexpr int4 create = 1;
inline constexpr int4 peap = 4;
inline constexpr int4 ttls = 2;
} // namespace Yv581Wifi

struct Yv581WifiValues {
    int4 config = Yv581Wifi::create;
    StrAsc ssid;
    StoredSecret password;
    StrAsc eap_user;
    StoredSecret eap_password;
    int4 eap_method = Yv581Wifi::peap;
};

class DevYv581 : public NetlinkDevice {
public:
    explicit DevYv581(uint4 id);
    ~DevYv581() override;

    bool has_properties() const override { return true; }
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    SharedPtr<ProtocolStack> make_model_stack(int4 type_id, int4 id) override;
    SharedPtr<ProtocolStack> find_stored_stack(int4 type_id, int4 id, const StrAsc& name) override;
    void list_free_stacks(std::vector<SharedPtr<ProtocolStack>>& out) override;
    bool relays_between(const ProtocolStack& arriving, const ProtocolStack& leaving) const override;
    // Not while a QR I/O IP port is linked.
    bool is_pelgram_node() const override;
    bool supports_dhcp() const override { return true; }
    // Its client addresses are IP address settings: it is given an address.
    bool can_resolve_host_names() const override { return false; }

    SharedPtr<Tunevo::ConfigSummary> make_config_summary() override;

    const Yv581WifiValues& get_wifi() const { return wifi; }
    const SharedPtr<ProtocolStack>& get_ip1() const { return ip1; }
    const SharedPtr<ProtocolStack>& get_ip2() const { return ip2; }

private:
    Yv581WifiValues wifi;
    SharedPtr<ProtocolStack> ip1;
    SharedPtr<ProtocolStack> ip2;
};

} // namespace Tev::Rezevud
