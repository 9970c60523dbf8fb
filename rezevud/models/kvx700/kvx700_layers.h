// The layers of the KVx700 family's own connectors: the expansion
// connector (role 0 on the datalogger, 1 on a module; a datalogger joins
// only a module) and a control port (its number told apart from its
// partner's). Each takes one join.
#pragma once

#include "rezevud/model/protocol_stack.h"

namespace Tev::Rezevud {

class ExpansionMember : public ProtocolStackMember {
public:
    static constexpr int4 datalogger_role = 0;
    static constexpr int4 module_role = 1;

    ExpansionMember(DeviceBase* device, int4 role) : ProtocolStackMember(device), role(role) {}

    int4 get_role() const { return role; }
    ExpansionMember* get_partner() const { return partner; }

    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return 1; }
    uint4 get_join_count() const override { return joined ? 1 : 0; }
    void on_join(ProtocolStackMember* other) override;
    // Leaves the connector free whichever layer is passed: it has one partner.
    void on_unjoin(ProtocolStackMember* other) override;

private:
    int4 role;
    bool joined = false;
    ExpansionMember* partner = nullptr;
};

class WsnBaseMember : public ProtocolStackMember {
public:
    WsnBaseMember(DeviceBase* device, int4 kind) : ProtocolStackMember(device), kind(kind) {}

    int4 get_kind() const { return kind; }
    WsnBaseMember* get_partner() const { return partner; }

    bool is_compatible(const ProtocolStackMember& other) const override;
    uint4 get_max_joins() const override { return 1; }
    uint4 get_join_count() const override { return partner != nullptr ? 1 : 0; }
    void on_join(ProtocolStackMember* other) override;
    // Only the current partner frees the port.
    void on_unjoin(ProtocolStackMember* other) override;

private:
    int4 kind;
    WsnBaseMember* partner = nullptr;
};

} // namespace Tev::Rezevud
