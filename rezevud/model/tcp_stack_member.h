// The TCP layer of a host's port. It runs on one IP interface of its host
// as a server (listens on a port, takes several links) or as a client (one
// link to a server of another host). Joined, the client takes the server's
// port, the two share one Pelgram/TCP password, and the server keeps for
// each client whether it holds its connection open. A server has a page
// (port, password, its clients); a client has none. The layer also forms the
// address text ("192.168.0.5:6785") that the models give connecting devices.
//
// Also here, as plain functions the server page calls: its messages and its
// client rows.
#pragma once

#include "foundation/protected_text.h"
#include "foundation/shared_ptr.h"
#include "rezevud/framework/ip_interface.h"
#include "rezevud/framework/property_snapshot.h"
#include "rezevud/model/protocol_stack.h"

#include <vector>

namespace Tev::Rezevud {

class TcpIpHost;

class TcpStackMember : public ProtocolStackMember {
public:
    static constexpr int4 client_role = 0;
    static constexpr int4 server_role = 1;
    // Milliseconds a message takes across a TCP link.
    static constexpr uint4 link_delay = 5000;

    // An empty interface throws SharedPtrException; the host is the
    // interface's.
    TcpStackMember(SharedPtr<IpInterface> iface, int4 role, int4 max_links, uint2 port, bool supports_password);
    ~TcpStackMember() override;

    bool is_server() const { return role == server_role; }
    int4 get_role() const { return role; }
    int4 get_max_links() const { return max_links; }
    uint2 get_port() const { return port; }
    void set_port(uint2 value) { port = value; }
    bool get_should_keep_link() const { return should_keep_link; }
    void set_should_keep_link(bool value) { should_keep_link = value; }
    const SharedPtr<IpInterface>& get_interface() const { return iface; }
    TcpIpHost* get_host() const { return host; }
    bool get_supports_password() const { return supports_password; }
    // The password's value (empty while unreadable, stored_secret.h).
    const StrAsc& get_password() const { return password.value; }
    const StoredSecret& get_stored_password() const { return password; }
    void set_password(const StrAsc& value) { password.set(value); }
    bool has_unreadable_secret() const override { return password.is_unreadable(); }
    // The layers of other hosts joined to this one, in the order of the joins.
    const std::vector<TcpStackMember*>& get_links() const { return links; }

    // The address connecting devices are given (a client's first server's,
    // a server's own) by the one rule of IpInterface::get_connect_address,
    // with ":" and the port when asked; empty (no colon) without one or,
    // for a client, without a link.
    StrAsc format_address(bool with_port) const;
    // Whether there is such an address to connect to.
    bool has_connect_address() const;

    // A server is edited.
    bool has_properties() const override { return is_server(); }
    bool edit_on_create() const override { return is_server(); }
    // "server-port", a "client" child a link ("station", "device",
    // "should-keep-link") and, with the password setting, "tcp-password" in
    // clear (snapshots stay in memory). Reading gives every listed client
    // (station and device matched letter case aside) the port, its keep flag
    // and the password, telling each client's host, then this host.
    void write_properties(Xml::Element& element) override;
    void read_properties(Xml::Element& element) override;
    // A server's page, once however often it is asked in one opening (a
    // server is listed once a link); a client has none.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;

    // The "member" element: the base's attributes, then "tcp-stack-member"
    // with "server-port" (a server) or "should-keep-link" (a client) and,
    // with the password setting, "tcp-password" protected. Reading needs the
    // child and the role's attribute, and takes every value before storing.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    // A TCP layer of the other role.
    bool is_compatible(const ProtocolStackMember& other) const override;
    // A server's max_links, a client's 1.
    uint4 get_max_joins() const override;
    uint4 get_join_count() const override { return uint4(links.size()); }
    // Refused, changing neither side, unless the partner is compatible: a
    // stored link of a damaged plan can face any layer. Otherwise the client
    // takes the server's port, a missing password is taken from the side
    // that has one, the partner takes this keep flag, the partner is listed
    // and the interface counts the link.
    void on_join(ProtocolStackMember* partner) override;
    // Drops a listed partner and the interface's count of it; an unlisted
    // one changes nothing.
    void on_unjoin(ProtocolStackMember* partner) override;
    uint4 get_response_time() const override { return link_delay; }

private:
    std::vector<TcpStackMember*> links;
    int4 role;
    int4 max_links;
    uint2 port;
    bool should_keep_link = true;
    SharedPtr<IpInterface> iface;
    TcpIpHost* host;
    bool supports_password;
    StoredSecret password;
};

// ---- the server page's rules ----

// One row of the server page's client list: the client's station and
// device, kept apart (either may hold ":"), and its keep flag.
struct TcpClientRow {
    StrAsc station;
    StrAsc device;
    bool should_keep_link;
};
using TcpClientRows = std::vector<TcpClientRow>;

// The rows of a snapshot's "client" children, in order; a child without a
// readable "should-keep-link" keeps its connection.
TcpClientRows tcp_client_rows(const Xml::Element& snapshot);
// Appends one "client" child a row.
void write_tcp_client_rows(Xml::Element& snapshot, const TcpClientRows& rows);
// The text a row shows: "station:device".
StrAsc tcp_client_row_text(const TcpClientRow& row);

// The server page's title: the host's name of the layer's port and
// "TCP Server" ("EtherNet TCP Server").
StrAsc tcp_server_page_title(const TcpStackMember& server);

// The server page's messages ("TCP Stack Member" ids): 6 when the port
// entered differs from the layer's and the host says another server uses
// it; 9 when a password is entered and a linked client has no password
// setting.
PageMessages tcp_server_messages(const TcpStackMember& server, uint2 port, const StrAsc& password);

// ---- a server's address in the settings of a device that calls it ----

// Why the devices that connect to the server layer are given no address
// (its format_address is empty), said of caller, a device that connects to
// it: "TCP Stack Member" text 10, or 11 when the server's host has a host
// name that a device connecting to it cannot look up. Plain text; empty
// while there is an address.
StrAsc missing_server_address_text(const DeviceBase& caller, const TcpStackMember& server);
// The server layer's format_address for the settings of caller, which never
// hold an empty address: std::invalid_argument (text 12 before the reason)
// when there is none.
StrAsc required_server_address(const DeviceBase& caller, const TcpStackMember& server, bool with_port);

} // namespace Tev::Rezevud
