// One network interface of a TCP/IP host (model/tcpip_host.h): its name, the
// host's DNS name, and the IPv4 address, network mask and gateway as dotted
// text (empty and "0.0.0.0" both mean no static address). TCP layers run on
// an interface and count their links in and out of it; while a link uses it
// the properties dialog offers its page. The Wi-Fi, PPP and cellular
// interfaces derive from it.
//
// Also here, as plain functions the pages call: the page's checks and the
// enabling of its mask and gateway rows.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "rezevud/framework/property_owner.h"
#include "rezevud/framework/property_pages.h"
#include "rezevud/framework/property_snapshot.h"

namespace Tev::Rezevud {

class DeviceBase;
class Model;
class TcpIpHost;

class IpInterface : public PropertyOwnerBase {
public:
    IpInterface(TcpIpHost* host, const StrAsc& name);

    TcpIpHost* get_host() const { return host; }
    const StrAsc& get_name() const { return name; }
    const StrAsc& get_host_name() const { return host_name; }
    const StrAsc& get_address() const { return address; }
    const StrAsc& get_net_mask() const { return net_mask; }
    const StrAsc& get_gateway() const { return gateway; }
    void set_host_name(const StrAsc& value) { host_name = value; }
    void set_address(const StrAsc& value) { address = value; }
    void set_net_mask(const StrAsc& value) { net_mask = value; }
    void set_gateway(const StrAsc& value) { gateway = value; }
    // The address as a number (0: none, or text that is no address).
    uint4 get_address_value() const;

    // How many TCP layers are joined to a link through the interface; a
    // leave at 0 stays at 0.
    uint4 get_link_count() const { return link_count; }
    void add_link() { ++link_count; }
    void remove_link()
    {
        if (link_count > 0)
            --link_count;
    }

    // The address devices that connect to the host through the interface
    // are given, by the rule its IP page states (gives_host_name): the host
    // name, else the IP address; empty when the one the rule gives is
    // missing ("0.0.0.0", a page's empty entry, is none).
    StrAsc get_connect_address() const;

    // Editable while a link uses it.
    bool has_properties() const override { return edit_on_create(); }
    bool edit_on_create() const override { return link_count > 0; }
    // "name", "address", "host-name", "net-mask", "gateway", then whatever
    // write_xml adds (a subclass's own child). Reading takes the four values
    // back (absent: empty) and marks the host changed, with notices.
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    // The page writes an empty address as "0.0.0.0" and the owner keeps "":
    // addresses compare by their value, so opening and applying the page
    // unchanged is no edit.
    bool snapshot_changes(const Xml::Element& current, const Xml::Element& edited) const override;
    // The IP page, titled get_page_title(); it asks nothing itself (the host
    // lists an interface only while a link uses it). The Wi-Fi, PPP and
    // cellular interfaces offer their own page, and only while in use.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;

    // The "interface" element that the host writes: the same five
    // attributes. Reading leaves the name (the host's) and takes absent
    // values as empty; an address that is no IPv4 text is kept as it stands
    // and counts as none.
    virtual void read_xml(Xml::Element& element);
    virtual void write_xml(Xml::Element& element);

    // The title of the interface's page: "Ethernet Station1:Logger" (the
    // interface's name, its host's station and device); the Wi-Fi, PPP and
    // cellular pages have titles of their own.
    virtual StrAsc get_page_title() const;

    // The messages of the IP, Wi-Fi and PPP pages, placeholders unfilled:
    // 17 when the host's clients can use a host name instead of the address,
    // else 16; 14, 15 and 18.
    const StrAsc& get_address_required_text() const;
    const StrAsc& get_same_address_text() const;
    const StrAsc& get_same_host_name_text() const;
    const StrAsc& get_gateway_unreachable_text() const;

    // Help texts of the page's rows, with or without the DHCP wording as the
    // host can use DHCP.
    const StrAsc& get_host_name_help() const;
    const StrAsc& get_address_help() const;
    const StrAsc& get_net_mask_help() const;
    const StrAsc& get_gateway_help() const;

protected:
    // Writes the five attributes (shared by the plan form and the snapshot).
    void write_ip_attributes(Xml::Element& element) const;
    // Reads the four values, all before storing any.
    void read_ip_attributes(const Xml::Element& element);
    // Marks the host changed with notices (after a snapshot was taken back).
    void mark_host_changed();
    // Appends the page of the kind for this interface, titled get_page_title().
    void make_page_of(PageKind kind, std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog);

private:
    TcpIpHost* host;
    StrAsc name;
    StrAsc host_name;
    StrAsc address;
    StrAsc net_mask;
    StrAsc gateway;
    uint4 link_count = 0;
};

// The name of the device's station; empty without one.
StrAsc device_station_name(const DeviceBase* device);

// ---- the page's rules ----

// Which page checks the entries: the IP page, the Wi-Fi page (gateway
// checked whatever the host's network settings, never a mask message) or
// the PPP page (no mask or gateway, host names compared byte for byte).
enum class IpPageKind { ip, wifi, ppp };

// What a page holds.
struct IpEntries {
    uint4 address = 0;
    uint4 net_mask = 0;
    uint4 gateway = 0;
    StrAsc host_name;
};

// What the host answers to the page.
struct IpHostAnswers {
    // Other devices connect to the host (a link on a TCP server layer).
    bool has_tcp_server_link = false;
    // Every device at the far end of those links can look up host names.
    bool clients_resolve_host_names = true;
    // The host has mask and gateway settings (the IP page's rows).
    bool has_network_settings = true;
    bool supports_dhcp = true;
};
IpHostAnswers host_answers(const TcpIpHost& host);

// What a page loads from a snapshot: the addresses by value (empty or no
// address: 0) and the host name.
IpEntries ip_entries_from(const Xml::Element& snapshot);
// What a page saves: "host-name" as typed, "address" and, with the mask
// rows, "net-mask" and "gateway" as dotted text, an empty entry as
// "0.0.0.0" (the owner keeps "", snapshot_changes takes both as one).
void write_ip_entries(Xml::Element& snapshot, const IpEntries& entries, bool mask_rows);

// The checks that need no plan, in page order: 16 or 17 (address
// required), then 19, 20 or 18 (no mask, no gateway, a gateway out of
// reach). Ids of the "IP Interface" section.
PageMessages check_ip_settings(const IpEntries& entries, const IpHostAnswers& answers, IpPageKind kind);

// The clashes with the plan: for every host of every station in plan order
// (the page's own host included), 14 when another interface in use there
// has the non-zero address, 15 when one has the non-empty host name; each
// names that station and device.
PageMessages find_ip_clashes(const Model& model, const IpInterface& self, const IpEntries& entries, IpPageKind kind);

// Every message of the page for the interface, in page order: required,
// clashes (when the host is in a plan), mask and gateway.
PageMessages ip_page_messages(const IpInterface& self, const IpEntries& entries, IpPageKind kind);

// The one rule by which every device that connects to a host is given its
// address: the host name when the host has one and every device at the far
// end of its TCP server links looks names up, else the IP address.
bool gives_host_name(bool has_host_name, bool clients_resolve_host_names);

// What a device that connects to the host is given of the page's entries,
// said on the page: while the host takes a TCP server link, its host name
// ("%1%", text 21 with the address it is preferred to, 22 alone) when one is
// entered and the connecting devices look names up, else its address (23;
// 24 when a host name is entered that one of them cannot look up). Empty
// without a server link or with neither entered.
StrAsc ip_connect_note(const IpEntries& entries, const IpHostAnswers& answers);

// Whether the mask and gateway rows are enabled: unless DHCP is in use (the
// host can use it and no address is entered).
bool ip_enabling(uint4 address, bool supports_dhcp);

} // namespace Tev::Rezevud
