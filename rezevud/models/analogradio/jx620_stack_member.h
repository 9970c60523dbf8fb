// The JX620 radio layer: the lowest layer of a JX620's two radio ports.
// Linked layers form a radio network with at most one base; every radio hop
// joins a base and a remote. The network is walked breadth first with a
// visited set, so cycles of remotes end.
#pragma once

#include "rezevud/model/protocol_stack.h"

#include <vector>

namespace Tev::Rezevud {

class Jx620StackMember : public ProtocolStackMember {
public:
    static constexpr int4 base_role = 0;
    static constexpr int4 remote_role = 1;

    Jx620StackMember(DeviceBase* device, int4 role) : ProtocolStackMember(device), role(role) {}

    int4 get_role() const { return role; }
    const std::vector<Jx620StackMember*>& get_links() const { return links; }
    // The base of this layer's network (itself for a base), null when none.
    const Jx620StackMember* find_base() const;

    // A base takes a layer whose network has no base; a remote refuses only
    // when both networks have one.
    bool is_compatible(const ProtocolStackMember& other) const override;
    bool is_multipoint() const override { return true; }
    bool is_foreign_to(const ProtocolStackMember& other) const override;
    // A hop joins a base and a remote.
    bool can_reach(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return 250; }
    uint4 get_join_count() const override { return uint4(links.size()); }
    void on_join(ProtocolStackMember* partner) override;
    // Removes one entry only: a layer linked twice stays linked once.
    void on_unjoin(ProtocolStackMember* partner) override;
    uint4 get_response_time() const override { return 300; }
    uint4 get_packet_size_limit() const override { return 240; }

private:
    int4 role;
    std::vector<Jx620StackMember*> links;
};

} // namespace Tev::Rezevud
