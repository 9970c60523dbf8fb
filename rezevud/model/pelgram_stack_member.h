// The Pelgram layer: the top layer of every port by which a device takes
// part in Pelgram. It holds the neighbour-discovery values (beacon and
// verify intervals, the constrained flag) in two stages: the discovery
// agent proposes values across the whole plan and then commits them, so a
// device is marked changed only when a committed value really changes. It
// keeps the Pelgram layers it faces across joined ports, for the search of
// the nearest Pelgram address.
#pragma once

#include "rezevud/model/protocol_stack.h"

#include <vector>

namespace Tev::Rezevud {

class PelgramStackMember : public ProtocolStackMember {
public:
    explicit PelgramStackMember(DeviceBase* device) : ProtocolStackMember(device) {}

    // The member element: the base's attributes, then the child "pelgram"
    // with "beacon-interval", "verify-interval" (4294967295: not set) and
    // "constrained". Reading needs the child and all three attributes and
    // sets the committed values only.
    void read_xml(Xml::Element& element) override;
    void write_xml(Xml::Element& element) override;

    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return no_value; }
    // Every neighbour entry, the empty ones (non-Pelgram partners) too.
    uint4 get_join_count() const override { return uint4(neighbours.size()); }
    // A partner that is not a Pelgram layer (or none) is an empty entry; its
    // undoing removes one empty entry again, so the count follows the joins.
    void on_join(ProtocolStackMember* partner) override;
    void on_unjoin(ProtocolStackMember* partner) override;

    // The proposal while one stands, else the committed value; "not set"
    // reads as 0 when zero_when_unset.
    uint4 get_beacon_interval(bool zero_when_unset) const override;
    uint4 get_verify_interval(bool zero_when_unset) const override;
    bool is_constrained() const override;
    // commit false: the value becomes the proposal. commit true: a different
    // value becomes the committed one and marks the device changed (a
    // proposal still wins in the getters until commit_pending). Accepts.
    bool set_beacon_interval(uint4 ms, bool commit) override;
    bool set_verify_interval(uint4 ms, bool commit) override;
    bool set_constrained(bool value, bool commit) override;
    // Turns the proposals into committed values; the device is marked
    // changed once when any committed value changed.
    bool commit_pending() override;
    void drop_pending() override;

    // The Pelgram address of the nearest Pelgram device, searched breadth
    // first from this layer's own device through the neighbours; 0 when no
    // reachable Pelgram device has an address.
    virtual uint2 nearest_pelgram_address() const;

    const std::vector<PelgramStackMember*>& get_neighbours() const { return neighbours; }

private:
    template <typename T>
    struct Staged {
        T committed;
        T proposal{};
        bool proposed = false;

        T get() const { return proposed ? proposal : committed; }
        void drop() { proposed = false; }
        // Commits a proposal; whether the committed value changed.
        bool commit()
        {
            if (!proposed)
                return false;
            proposed = false;
            if (proposal == committed)
                return false;
            committed = proposal;
            return true;
        }
    };

    // Stages or commits a value (commit: marks the device when it changed).
    template <typename T>
    bool set_staged(Staged<T>& staged, T value, bool commit);

    std::vector<PelgramStackMember*> neighbours;
    Staged<uint4> beacon{no_value};
    Staged<uint4> verify{no_value};
    Staged<bool> constrained{false};
};

} // namespace Tev::Rezevud
