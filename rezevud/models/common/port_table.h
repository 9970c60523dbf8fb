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
