// The current dataloggers (KV9, KV2700X, TORVEX 7 and 12) as one kind of
// host: an IP host with the family's operations that also keeps settings
// for the device-configuration program and drives an attached GX800 modem.
// Each has one PPP, one GOES and one GX800 layer for the whole device, and
// the Ethernet, PPP, GX800, two QR I/O bridge and (on some) Wi-Fi
// interfaces, each but the modem's with a Pelgram/TCP server, and makes
// its client ports on demand. A model adds its ports, in its own order,
// and answers what differs.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "rezevud/framework/gx800_config_maker.h"
#include "rezevud/framework/tunevo_device.h"
#include "rezevud/model/protocol_stack.h"
#include "rezevud/models/common/datalogger_device.h"
#include "rezevud/models/common/family_lookups.h"
#include "rezevud/models/common/port_table.h"

#include <initializer_list>
#include <ostream>
#include <span>

namespace Tev::Rezevud {

class IpInterface;
class TcpStackMember;

// A model's link notes and the connector names its settings give its ports.
struct CurrentLoggerLinks {
    // The model's string section, its texts added on first use.
    const LocalStringLoader& (*section)();
    const CableLinkCheck& link_check;
    std::span<const SettingPortName> setting_port_names;
};

// The port types of a model's Pelgram/TCP clients (0: none of that kind)
// and the name of its client over the GX800 modem.
struct CurrentLoggerClients {
    int4 ethernet;
    int4 ppp;
    int4 wifi;
    int4 bridge1;
    int4 bridge2;
    int4 gx800;
    const char* gx800_name;
};

class CurrentLoggerHost : public DataloggerHost, public TunevoDevice, public Gx800ConfigMaker {
public:
    // The port of the type, or null.
    SharedPtr<ProtocolStack> port(int4 type_id) const;
    ProtocolStackMember& ppp() const { return *ppp_member; }
    ProtocolStackMember& goes() const { return *goes_member; }
    ProtocolStackMember& cell() const { return *cell_member; }
    const IpInterface& ethernet() const { return *ethernet_iface; }
    const IpInterface& ppp_interface() const { return *ppp_iface; }
    const IpInterface& cell_interface() const { return *cell_iface; }

    // The cable note on the model's cable ports, nothing on its quiet ones,
    // the family's check on the others.
    void check_link(Html::Tag& warnings, const ProtocolStack& own, const ProtocolStack& partner) const override;
    void get_setting_port_name(std::ostream& out, const ProtocolStack& stack) const override;

protected:
    // With the device-configuration item in the device's to-do list.
    CurrentLoggerHost(uint4 type_code, uint4 id, const DataloggerRow& row, const CurrentLoggerLinks& links);

    // A new Pelgram layer of the model's.
    SharedPtr<ProtocolStackMember> pelgram();
    SharedPtr<ProtocolStack> add_port(int4 type_id, StrAsc name, int4 code_a, int4 code_b,
                                      std::initializer_list<SharedPtr<ProtocolStackMember>> layers);
    const ProtocolStackMember& bottom(int4 type_id) const;

    // The Ethernet and PPP interfaces, each with its Pelgram/TCP server port.
    void add_ethernet_and_ppp_servers(int4 ethernet_server, int4 ppp_server);
    // The interfaces of the two QR I/O bridges, each with its Pelgram/TCP
    // server port.
    void add_bridge_servers(int4 bridge1_server, int4 bridge2_server);
    // The GX800 layer and the modem's interface of that name, then the
    // GX8xx ports of the front's SDC8 and CPI connectors.
    void add_gx800_front(const char* interface_name, const CurrentLoggerFront& front,
                         const CurrentLoggerLayers& layers);
    // A new client port of the type on its interface (transient); null for
    // a type not among the clients or a model without the interface.
    SharedPtr<ProtocolStack> make_client(int4 type_id, int4 id, const CurrentLoggerClients& clients);
    // The name of the port the TCP layer is in, else its interface's.
    StrAsc port_or_interface_name(const TcpStackMember& member) const;

    SharedPtr<ProtocolStackMember> ppp_member, goes_member, cell_member;
    SharedPtr<ProtocolStackMember> ethernet_server_member, ppp_server_member, bridge1_server_member,
        bridge2_server_member, wifi_server_member;
    // Wi-Fi's stay null on a model or variant without it.
    SharedPtr<IpInterface> ethernet_iface, ppp_iface, bridge1_iface, bridge2_iface, cell_iface, wifi_iface;

private:
    const CurrentLoggerLinks& links;
};

} // namespace Tev::Rezevud
