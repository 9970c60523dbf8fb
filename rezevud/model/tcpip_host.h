// The base of every device model with IP ports (dataloggers, network links,
// the cellular modem, the server computer): a device with a list of IP
// interfaces, written as its element's first child "tcpip-host", the host's
// own page (Pelgram address, encryption key, security codes) and the
// questions that the interfaces, their pages and the TCP layers ask of it.
// The models add the interfaces in their constructors and build their TCP
// layers on them.
//
// Also here, as plain functions the host page calls: its messages and the
// enabling of its security codes.
#pragma once

#include "foundation/shared_ptr.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/ip_interface.h"
#include "rezevud/framework/property_snapshot.h"

#include <deque>

namespace Tev::Rezevud {

class TcpStackMember;

class TcpIpHost : public DeviceBase {
public:
    using interfaces_type = std::deque<SharedPtr<IpInterface>>;

    TcpIpHost(uint4 type_code, uint4 id);
    ~TcpIpHost() override;

    // In the order the model added them; never null, removed or reordered.
    const interfaces_type& get_interfaces() const { return interfaces; }
    // A plain interface of this host with the name, appended.
    SharedPtr<IpInterface> add_interface(const StrAsc& name);
    // A ready interface (Wi-Fi, PPP, cellular) made with this host as owner;
    // an empty pointer throws SharedPtrException and adds nothing.
    SharedPtr<IpInterface> add_interface(SharedPtr<IpInterface> made);

    // ---- what the models answer ----

    // Whether the IP side is in use (models: an IP port has a link).
    virtual bool is_ip_in_use() const { return true; }
    // Whether a PPP carrier (a PPP or GX8xx link) is in use (models with one
    // answer).
    virtual bool ppp_link_in_use() const { return false; }
    // Whether the host page shows the Pelgram rows and snapshots are taken.
    virtual bool has_pelgram_settings() const { return is_pelgram_node(); }
    // Whether the host has network settings of its own: the host page, and
    // the interfaces' mask and gateway rows.
    virtual bool has_network_settings() const { return true; }
    virtual bool supports_dhcp() const { return true; }
    // Whether the device, as a TCP client, can look up a host name.
    virtual bool can_resolve_host_names() const { return true; }
    // Whether another TCP server layer of the host uses the port.
    virtual bool is_tcp_port_used(uint2 port) const
    {
        (void)port;
        return false;
    }
    // The name of the port the layer belongs to (the TCP server page's title).
    virtual StrAsc get_tcp_member_name(const TcpStackMember& member) const = 0;
    // Told by a TCP layer whose properties were taken back.
    virtual void on_tcp_member_changed(TcpStackMember& member);

    // ---- queries ----

    // The first non-empty value among the interfaces in use, in list order;
    // empty when none.
    StrAsc get_address() const;
    StrAsc get_net_mask() const;
    StrAsc get_gateway() const;
    // Whether an interface in use other than besides has the non-zero
    // address (0 never clashes).
    bool is_address_used(uint4 address, const IpInterface* besides) const;
    // Whether an interface in use other than besides has the host name,
    // without regard to letter case; empty names never match.
    bool is_host_name_used(const StrAsc& host_name, const IpInterface* besides) const;
    // The same, byte for byte (the PPP page's own rule).
    bool uses_host_name(const StrAsc& host_name, const IpInterface* besides) const;
    // Whether a link of the device starts at a stack whose bottom layer is a
    // TCP server.
    bool has_tcp_server_link() const;
    // Whether every device at the far end of those links can look up host
    // names (true without such links; a far end that is no host cannot).
    bool clients_resolve_host_names() const;

    // Which page the properties dialog offers for the host itself.
    enum class Page { host, pelgram, none };
    Page offered_page() const;

    // ---- the framework's operations ----

    bool has_properties() const override;
    bool edit_on_create() const override { return is_ip_in_use(); }
    // Only for a host of a station with Pelgram settings: the base's values,
    // then the key as "pelgram-encryption-key" (in clear: snapshots stay in
    // memory).
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    // "tcpip-host" with "interfaces" and one "interface" a interface, then
    // the base's element. Reading gives each child of "interfaces" to the
    // interface it names (letter case aside); plans of the older layout kept
    // the first interface's values, and the PPP values, on "tcpip-host".
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;
    // The interfaces with properties first, then the base's owners.
    void get_property_owners(std::vector<PropertyOwnerBase*>& out) override;
    // The page offered_page() names: the host page, the base's Pelgram page
    // or none.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;
    uint4 count_property_owners() const override;
    // The base's, or one of an interface.
    bool has_unreadable_secret() const override;
    // For each link a TCP client layer of the device makes to a server
    // layer that has no address to give it, the sentence saying so
    // (missing_server_address_text): its summary could not name the server.
    void list_port_warnings(std::vector<StrAsc>& out) const override;

private:
    // The first non-empty value of the field among the interfaces in use.
    template <typename Field>
    StrAsc first_value(Field field) const;
    bool host_name_matches(const StrAsc& host_name, const IpInterface* besides, bool exact) const;
    void read_older_layout(Xml::Element& host_element);

    interfaces_type interfaces;
};

// ---- the host page's rules ----

// "TCP/IP Host Station1:Logger".
StrAsc host_page_title(const TcpIpHost& host);

// The rows the host page shows: the Pelgram address with Pelgram settings,
// the key with a key as well, the three codes with security codes.
struct HostPageRows {
    bool address;
    bool key;
    bool codes;
};
HostPageRows host_page_rows(const TcpIpHost& host);

// The host page's messages for the Pelgram address entered ("TCP/IP Host"
// ids): 15 when the address differs from the device's own and another device
// of the plan uses it (naming its station and device), 16 when another page
// of the dialog holds it. Nothing when the host has no Pelgram settings.
PageMessages host_page_messages(const TcpIpHost& host, uint2 address, bool another_page_uses);

// Which security-code controls are enabled.
struct CodeEnabling {
    bool code2;
    bool code3;
};
// The host page: code 2 while code 1 is set, code 3 while code 2 is set.
CodeEnabling host_code_enabling(uint2 code1, uint2 code2);
// The Pelgram page is stricter: code 3 only while both are set. The two
// pages differ and each keeps its rule.
CodeEnabling pelgram_code_enabling(uint2 code1, uint2 code2);

} // namespace Tev::Rezevud
