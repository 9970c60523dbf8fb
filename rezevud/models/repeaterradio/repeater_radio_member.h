// The repeater radio layer: a radio port of a device that joins a repeater
// radio network as its master or as a slave. Linked layers are peers; all
// layers reachable through peers form one network with one master, whose
// network id and master frequency key the network shares. Slaves with more
// than one peer relay (repeaters); the master numbers them breadth first in
// the order of the peers (1 to 14, wrapping) and gives a repeater whose upstream radio
// feeds more than one repeater a frequency key of its own, counting on from
// the master's (14 wraps to 0).
//
// A link is reported once from each end; the master stores the first
// report and reassigns the whole network on the second, so a link between
// two parts of a network is seen once the link stands on both ends. The
// derived values are not stored in the plan: they come back from the
// reassignments while the links are restored.
//
// Peers are kept in the order of their devices' identifiers (then roles),
// which the plan keeps: links come back from a plan file in another order
// than they were made in, and the numbers must not change on a reload.
//
// Walks are breadth first with a visited set, never recursive.
#pragma once

#include "foundation/strings.h"
#include "rezevud/model/protocol_stack.h"

#include <utility>
#include <vector>

namespace Tev::Rezevud {

inline constexpr int4 repeater_radio_master = 0;
inline constexpr int4 repeater_radio_slave = 1;

// The ranges of the stored values.
inline constexpr int4 repeater_radio_max_key = 14;
inline constexpr int4 repeater_radio_max_network_id = 4095;
inline constexpr int4 repeater_radio_max_power = 10;

class RepeaterRadioMember : public ProtocolStackMember {
public:
    // role: 0 master, 1 slave (any other value is taken as a slave).
    RepeaterRadioMember(DeviceBase* device, int4 role);

    int4 get_role() const { return role; }
    bool is_master() const { return role == repeater_radio_master; }
    const std::vector<RepeaterRadioMember*>& get_peers() const { return peers; }
    std::pair<uint4, uint4> get_pending_link() const { return pending_link; }
    int4 get_repeater_number() const { return repeater_number; }
    int4 get_upstream_repeater_number() const { return upstream_repeater_number; }
    int4 get_frequency_key() const { return frequency_key; }
    bool get_repeaters_used() const { return repeaters_used; }
    bool get_use_repeater_frequency() const { return use_repeater_frequency; }
    int4 get_network_id() const { return network_id; }
    int4 get_transmit_power() const { return transmit_power; }
    // Stored as given; the device models' legacy value and the tests.
    void set_transmit_power(int4 value) { transmit_power = value; }
    // The master's own values (a slave keeps what reassignments give it).
    void set_frequency_key(int4 value) { frequency_key = value; }
    void set_network_id(int4 value) { network_id = value; }

    // The layer itself for a master; else the first master breadth first
    // over the peers; null when there is none.
    RepeaterRadioMember* find_master() const;
    // A slave with more than one peer.
    bool is_repeater() const;
    // The first peer whose breadth-first search (started at its peers, with
    // this layer already visited) finds a master; null for a master or when
    // none does. A master that is a direct peer is found only through
    // another of its peers, as the radios number themselves.
    RepeaterRadioMember* get_upstream() const;
    // The peers other than the upstream one that are repeaters.
    uint4 count_downstream_repeaters() const;
    // Records a reported link at the master; the second report of the same
    // link (either order) reassigns the network.
    void update_network(uint4 first_id, uint4 second_id);

    // Every layer of the network, this one first, breadth first.
    std::vector<RepeaterRadioMember*> network() const;
    // The masters of the network, in breadth-first order.
    std::vector<RepeaterRadioMember*> network_masters() const;

    // What the last plan read of the layer stopped at (empty: all read).
    const StrAsc& get_read_problem() const { return read_problem; }

    bool has_properties() const override { return true; }
    // "frequency-key" and "network-id" of the master (when there is one),
    // "transmit-power" of this layer.
    void write_properties(Xml::Element& element) override;
    // The master takes the network values (when the element has
    // "network-id"), this layer its power; values out of range are left
    // out. The device is marked changed and the network reassigned.
    void read_properties(Xml::Element& element) override;
    // One network page while the layer has a master; only the first
    // repeater radio page of the dialog shows the network fields.
    void make_property_sheets(std::vector<PageHost*>& pages, wxWindow* parent, PageDialog* dialog) override;

    // The member element: the base's attributes, then the child
    // "repeater-radio" with "frequency-key" and "network-id" (master only)
    // and "transmit-power". Reading stops quietly at the first missing,
    // unreadable or out-of-range value: what was read stays, the rest keeps
    // its value, and the problem (naming the element and attribute) is kept
    // for the device to warn of.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    // Another repeater radio layer, not both masters, and not both already
    // in networks with a master.
    bool is_compatible(const ProtocolStackMember& other) const override;
    bool is_multipoint() const override { return true; }
    bool is_foreign_to(const ProtocolStackMember& other) const override;
    // A master and a slave hear each other directly.
    bool can_reach(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return 4095; }
    uint4 get_join_count() const override { return uint4(peers.size()); }
    void on_join(ProtocolStackMember* partner) override;
    // The partner leaves the peers and this end's master (if any)
    // reassigns its network at once.
    void on_unjoin(ProtocolStackMember* partner) override;
    uint4 get_response_time() const override { return 450; }

private:
    void reassign();

    int4 role;
    std::vector<RepeaterRadioMember*> peers;
    std::pair<uint4, uint4> pending_link{0, 0};
    int4 repeater_number = 0;
    int4 upstream_repeater_number = 0;
    int4 frequency_key = 0;
    bool repeaters_used = false;
    bool use_repeater_frequency = false;
    int4 network_id = 0;
    int4 transmit_power = 10;
    StrAsc read_problem;
};

} // namespace Tev::Rezevud
