// What the network links share: a TCP/IP host whose serial ports carry
// Pelgram or are handed byte for byte to a serial server on the Ethernet
// side, always a Pelgram router. The four operations every network link
// answers alike live here, once:
//   accepts_pelgram_link  (refuses serial-server stacks and dialled paths
//                          through a serial port, warning once per text)
//   needs_link_check      (the links of every TCP stack have notes)
//   check_link            (server, client and serial-server notes)
//   make_network_map      (the "device" element of type 45)
// The framework's names stand for the family's: list_free_stacks (available
// stacks), relays_between (passes through), is_pelgram_node (Pelgram device
// now), must_be_router (always a router), needs_dialling (must be dialled),
// on_stack_joined (stack added) and make_pelgram_port_element (the server's
// branch).
#pragma once

#include "rezevud/framework/tunevo_device.h"
#include "rezevud/model/tcp_stack_member.h"
#include "rezevud/model/tcpip_host.h"

namespace Tev::Rezevud {

class NetlinkValues;

// Stack type ids every network link shares.
namespace NetlinkStack {
inline constexpr int4 rs232 = 1;
inline constexpr int4 sdc7 = 2;
inline constexpr int4 sdc8 = 3;
inline constexpr int4 qrio3 = 4; // "QR I/O ME" or "QR I/O SDC10"
inline constexpr int4 port5 = 5; // "RS485" or "QR I/O SDC11"
inline constexpr int4 tcp_server = 6;
inline constexpr int4 tcp_client = 7;
inline constexpr int4 rs232_server = 8;
inline constexpr int4 qrio_server = 9;
} // namespace NetlinkStack

// Where a model's section keeps the family's notes.
struct NetlinkTextIds {
    uint4 server_note = 2;
    uint4 client_note = 3;
    uint4 serial_server_note = 4;
    uint4 routing_warning = 5;
    uint4 client_note_no_address = 6;
};

// A model's own numbers: its text section, the RS-232 port's name in the
// notes, whether type 5 belongs to the QR I/O group and its notes' rows.
struct NetlinkRow {
    const char* section;
    const char* rs232_port_name;
    bool qrio_includes_5;
    NetlinkTextIds texts = {};
};

class NetlinkDevice : public TcpIpHost, public TunevoDevice {
public:
    // The network-map element's device type.
    static constexpr int4 map_device_type = 45;

    ~NetlinkDevice() override;

    bool is_pelgram_device() const override { return true; }
    bool can_be_router() const override { return true; }
    bool must_be_router() const override { return true; }
    bool is_router() const override { return true; }
    bool set_router(bool value) override
    {
        (void)value;
        return false;
    }
    // Every TCP layer's page is titled with the device's name.
    StrAsc get_tcp_member_name(const TcpStackMember& member) const override;

    bool accepts_pelgram_link(const PelgramLink& link, const ProtocolStack& own_end) const override;
    bool needs_link_check(const ProtocolStack& own, const ProtocolStack& partner) const override;
    void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const override;
    SharedPtr<Xml::Element> make_network_map(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                             const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                             const PelgramLink& hop) override;

    // Whether a stack type belongs to the model's QR I/O group.
    bool in_qrio_group(int4 type_id) const;
    const NetlinkRow& get_row() const { return row; }

protected:
    NetlinkDevice(uint4 type_code, uint4 id, const NetlinkRow& row);

    // The model's stack of the type (null when it has none).
    ProtocolStack* stack_of(int4 type_id) const;
    // A stack of two layers (the port's, then a Pelgram layer of the
    // device unless pelgram is false), added to the device.
    SharedPtr<ProtocolStack> add_port(int4 type_id, const char* name, int4 weight, int4 kind,
                                      SharedPtr<ProtocolStackMember> layer, bool pelgram = true);
    // A TCP layer on the Ethernet interface.
    SharedPtr<TcpStackMember> tcp_layer(int4 role, int4 max_links, uint2 port) const;
    const SharedPtr<IpInterface>& get_ethernet() const { return ethernet; }
    void make_ethernet();

    // The summary's addressing of the IP interface (10, 12-14): "0.0.0.0"
    // is an address still to be obtained, so DHCP is on.
    void add_addressing_summary(NetlinkValues& values) const;
    // The summary's modes of the RS-232 port (27-34) and of the first linked
    // QR I/O port (35-40), each a TCP serial server while its server layer
    // has a link, else Pelgram; free_rs232_mode is what a free RS-232 port
    // is set to.
    void add_port_modes_summary(NetlinkValues& values, const char* free_rs232_mode) const;

    SharedPtr<TcpStackMember> rs232_server;
    SharedPtr<TcpStackMember> qrio_server;

private:
    // make_network_map's element once the checks passed.
    SharedPtr<Xml::Element> map_element(const SharedPtr<Xml::Element>& root, ProtocolStack& stack,
                                        const SharedPtr<Xml::Element>& parent, DeviceBase& server,
                                        const PelgramLink& hop);
    const NetlinkRow& row;
    SharedPtr<IpInterface> ethernet;
};

// A QR I/O layer of the kind at the family's rates (115200 down to 1200).
SharedPtr<ProtocolStackMember> netlink_qrio(DeviceBase* device, int4 kind);
// Whether the stack's bottom layer carries a link.
bool netlink_linked(const ProtocolStack* stack);
// Whether the stack's bottom layer has room for another link.
bool netlink_has_room(const ProtocolStack* stack);

} // namespace Tev::Rezevud
