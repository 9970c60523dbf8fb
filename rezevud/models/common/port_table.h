// A model's ports as a table: each row a stack (type id, which is also its
// id; name; the two stack codes; its layers, bottom first, by their place
// in the model's layer list; whether the device's variant has it). The
// constructor builds the layers once (shared layers once for all their
// ports, interfaces before their first port) and hands both lists here.
// Client stacks for Pelgram over TCP come from one table too: a new client
// TCP layer (port 6785) on the row's interface and a fresh Pelgram layer
// of the model, transient until linked.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "rezevud/model/protocol_stack.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

namespace Tev::Rezevud {

class IpInterface;
class TcpIpHost;

// Pelgram over TCP: the port of both ends, and the partners a server takes.
inline constexpr uint2 pelgram_tcp_port = 6785;
inline constexpr int4 tcp_server_partners = 20;
// The intervals every port of these models starts with.
inline constexpr uint4 port_interval = 60000;

struct PortRow {
    int4 type_id;
    const char* name;
    int4 link_preference;
    int4 connector;
    std::initializer_list<std::size_t> layers;
    // Whether a device of the type code has the port; null: every one.
    bool (*present)(uint4 type_code) = nullptr;
};

// The stacks of the rows in row order (an empty pointer for a row the
// variant lacks), each added to the device. A layer place outside the list
// throws std::out_of_range and adds no further port.
std::vector<SharedPtr<ProtocolStack>> add_port_rows(DeviceBase& device, std::span<const PortRow> rows,
                                                    const std::vector<SharedPtr<ProtocolStackMember>>& layers);

// The stack of the type among stacks (row order), or null.
ProtocolStack* port_of(const std::vector<SharedPtr<ProtocolStack>>& stacks, int4 type_id);

// ---- ports added one connector at a time ----
// For the models that build their layers as they add their ports (the
// port table's rows name layers by place instead).

// One connector's ports: the plain port over the connector's layer and a
// Pelgram layer, then the PPP and GOES ports over the connector's layer and
// the device's carrier. The plain and GOES ports take the connector code.
struct ConnectorPorts {
    int4 connector;
    int4 plain;
    const char* name;
    int4 link_preference;
    int4 ppp;
    const char* ppp_name;
    int4 ppp_link_preference;
    int4 ppp_connector;
    int4 goes;
    const char* goes_name;
    int4 goes_link_preference;
};

void add_connector_ports(DeviceBase& device, const ConnectorPorts& row, const SharedPtr<ProtocolStackMember>& layer,
                         const SharedPtr<ProtocolStackMember>& pelgram, const SharedPtr<ProtocolStackMember>& ppp,
                         const SharedPtr<ProtocolStackMember>& goes);

// The ports of each row in order, row i over a new layer make_layer(i) and
// a new Pelgram layer; the connectors' layers in row order.
std::vector<SharedPtr<ProtocolStackMember>> add_connector_rows(
    DeviceBase& device, std::span<const ConnectorPorts> rows,
    const std::function<SharedPtr<ProtocolStackMember>(std::size_t)>& make_layer,
    const std::function<SharedPtr<ProtocolStackMember>()>& make_pelgram, const SharedPtr<ProtocolStackMember>& ppp,
    const SharedPtr<ProtocolStackMember>& goes);

// The two QR I/O bridges' ports (modes 19 and 21), each over its layer alone.
void add_bridge_ports(DeviceBase& device, int4 bridge1, int4 bridge2,
                      const std::function<SharedPtr<ProtocolStackMember>(int4)>& make_qrio);

// A Pelgram server port on the interface: a server TCP layer (port 6785,
// tcp_server_partners) and the Pelgram layer. Returns the TCP layer.
SharedPtr<ProtocolStackMember> add_server_port(DeviceBase& device, const SharedPtr<IpInterface>& iface, int4 type_id,
                                               const char* name, int4 link_preference, int4 connector,
                                               const SharedPtr<ProtocolStackMember>& pelgram);

// A Pelgram/TCP client port and the interface it runs on (null: the
// device's variant has none).
struct TcpClientPort {
    int4 type_id;
    const char* name;
    int4 link_preference;
    int4 connector;
    const SharedPtr<IpInterface>* iface;
};

// A new client stack of the row whose type it is (null for none, or for a
// row without its interface): a client TCP layer (port 6785) on the
// interface and a Pelgram layer from make_pelgram; transient.
SharedPtr<ProtocolStack> make_client_port(DeviceBase& device, std::span<const TcpClientPort> rows, int4 type_id, int4 id,
                                          const std::function<SharedPtr<ProtocolStackMember>()>& make_pelgram);

// ---- ports offered for a new link ----

// The layers that carry IP or satellite traffic from the serial ports, one
// each for the whole device; null where the model has none.
struct SerialCarriers {
    const ProtocolStackMember* goes = nullptr;
    const ProtocolStackMember* ppp = nullptr;
    const ProtocolStackMember* cell = nullptr;
};

// The ports of one serial connector; null where the connector has none.
struct SerialPorts {
    SharedPtr<ProtocolStack> main;
    SharedPtr<ProtocolStack> goes;
    SharedPtr<ProtocolStack> ppp;
    SharedPtr<ProtocolStack> gx;
};

// Whether a layer can take another join (compared unsigned: no limit never fills).
inline bool is_free(const ProtocolStackMember& layer)
{
    return layer.get_join_count() < layer.get_max_joins();
}

// Whether a layer has a partner; a missing one has none.
inline bool has_partner(const ProtocolStackMember& layer)
{
    return layer.get_join_count() > 0;
}
inline bool has_partner(const SharedPtr<ProtocolStackMember>& layer)
{
    return layer && has_partner(*layer);
}

// While the connector's layer is free: its main port, the GOES port while
// the GOES layer is free, the PPP port while the GX8xx layer has no partner
// and the PPP layer is free, the GX8xx port while the PPP layer has no
// partner and the GX8xx layer is free (the two carriers exclude each other
// on the whole device).
void offer_serial(std::vector<SharedPtr<ProtocolStack>>& out, const ProtocolStackMember& connector,
                  const SerialCarriers& carriers, const SerialPorts& ports);

// A terminal wired either as RS-232 or as RS-485, only while both layers
// are free: the RS-232 side (offer_serial) while the RS-485 layer has no
// partner, then the RS-485 port while the RS-232 layer has none.
void offer_pair(std::vector<SharedPtr<ProtocolStack>>& out, const ProtocolStackMember& rs232,
                const ProtocolStackMember& rs485, const SerialCarriers& carriers, const SerialPorts& rs232_ports,
                const SharedPtr<ProtocolStack>& rs485_port);

// The serial connectors' rows of a device's ports: main, GOES, PPP and
// GX8xx port types (0: none), offered with offer_serial over the main
// port's bottom layer, in row order.
void offer_serial_rows(std::vector<SharedPtr<ProtocolStack>>& out, const DeviceBase& device,
                       const SerialCarriers& carriers, std::span<const std::array<int4, 4>> rows);

// A Pelgram/TCP server and client: the server port while its TCP layer is
// free, then a new client port.
void offer_tcp_ports(std::vector<SharedPtr<ProtocolStack>>& out, DeviceBase& device,
                     const ProtocolStackMember& server, int4 server_type, int4 client_type);

// ---- the ports the current dataloggers open with ----
// KV9 and KV2700X begin their ports alike: USB, the QR I/O ME and its PPP
// port, the SDC connectors, the two QR I/O bridges and the CPI connector,
// the device's PPP and GOES layers made on the way; a new link is offered
// the CPI connector's ports, USB, the SDC connectors', the ME's (never
// GOES) and the free bridges, in that order, each connector with its
// GX8xx port where it has one (CPI and SDC8, the second SDC row).
struct CurrentLoggerFront {
    int4 usb;
    // The USB layer's device-configuration type.
    uint2 usb_device_type;
    int4 me;
    int4 ppp_me;
    std::span<const ConnectorPorts> sdcs;
    // The QR I/O mode of each SDC row.
    std::span<const int4> sdc_modes;
    int4 bridge1;
    int4 bridge2;
    const ConnectorPorts& cpi;
    int4 gx_sdc8;
    int4 gx_cpi;
};

// The connectors' layers of the front ports, which later ports share.
struct CurrentLoggerLayers {
    std::vector<SharedPtr<ProtocolStackMember>> sdcs;
    SharedPtr<ProtocolStackMember> cpi;
};

// Adds the front ports in order, binding ppp and goes to the device's new
// PPP and GOES layers; each port's Pelgram layer comes from make_pelgram.
CurrentLoggerLayers add_current_logger_front(DeviceBase& device, const CurrentLoggerFront& front,
                                             const std::function<SharedPtr<ProtocolStackMember>()>& make_pelgram,
                                             SharedPtr<ProtocolStackMember>& ppp, SharedPtr<ProtocolStackMember>& goes);

// Offers the front's free ports for a new link, in order.
void offer_current_logger_front(std::vector<SharedPtr<ProtocolStack>>& out, const DeviceBase& device,
                                const CurrentLoggerFront& front, const SerialCarriers& carriers);

struct ClientRow {
    int4 type_id;
    const char* name;
    // The interface's place in the host's list.
    std::size_t interface;
};

// A new client stack of the row whose type it is (null for none): the
// client TCP layer on the interface, then a Pelgram layer from
// make_pelgram; transient.
SharedPtr<ProtocolStack> make_client_stack(TcpIpHost& host, std::span<const ClientRow> rows, int4 type_id,
                                           int4 id, const std::function<SharedPtr<ProtocolStackMember>()>& make_pelgram);

} // namespace Tev::Rezevud
