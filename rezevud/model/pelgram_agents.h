// The agents that derive Pelgram facts from the network analysis: router
// roles (before the analysis, which routes only through routers), the
// neighbour-discovery values of the links' end stacks, and the largest
// packet size each layer on a route may send.
#pragma once

#include "rezevud/model/pelgram_agent.h"

namespace Tev::Rezevud {

// Makes a Pelgram device a router when it must be one, or when it may be
// one and has two or more Pelgram links of which one can carry routes.
class PelgramRoleAgent : public PelgramAgentBase {
public:
    static constexpr uint4 priority = 0;

    explicit PelgramRoleAgent(Model& model) : PelgramAgentBase(model, priority) {}

    void on_model_changed(Model& model) override;
    void on_load_end(Model& model) override;
    // Roles read no activity: a notice the network takes as local
    // (PelgramNetwork::activity_notice_is_local) changes none.
    void on_activity_added(Model& model, const SharedPtr<ActivityBase>& activity) override;
    void on_activity_removed(Model& model, const SharedPtr<ActivityBase>& activity) override;
    void on_activity_changed(Model& model, const SharedPtr<ActivityBase>& activity) override;
    virtual void assign_roles();
};

// The beacon and verify intervals and the constrained flag of the two end
// stacks of every Pelgram link: proposed across the whole plan, then
// committed, so a device is marked changed only for a real change. It waits
// for the first change after a plan is read.
class DiscoveryAgent : public PelgramAgentBase {
public:
    static constexpr uint4 priority = 2;

    explicit DiscoveryAgent(Model& model) : PelgramAgentBase(model, priority) {}

    void on_model_changed(Model& model) override;
    void on_load_end(Model& model) override;
    // The values read the links and their activity intervals: an activity's
    // notice after which the network changed neither (its notice outcome)
    // changes none, once they were worked out since the plan was read.
    void on_activity_added(Model& model, const SharedPtr<ActivityBase>& activity) override;
    void on_activity_removed(Model& model, const SharedPtr<ActivityBase>& activity) override;
    void on_activity_changed(Model& model, const SharedPtr<ActivityBase>& activity) override;
    // A pass that fails half-way withdraws what it proposed and commits
    // nothing.
    virtual void assign_discovery();

private:
    void activity_notice();
    bool worked_out = false;
};

// Gives every layer on a Pelgram route the largest packet size the route
// carries (the smallest limit of its stacks); a layer on several routes
// takes the smallest of their sizes. It runs on every change, also while a
// plan is read.
class PacketSizeAgent : public ModelClient {
public:
    static constexpr uint4 priority = 2;

    explicit PacketSizeAgent(Model& model);
    ~PacketSizeAgent() override;
    PacketSizeAgent(const PacketSizeAgent&) = delete;
    PacketSizeAgent& operator=(const PacketSizeAgent&) = delete;

    void on_model_changed(Model& model) override;
    // Sizes read the routes alone: an activity's notice runs them only when
    // the network made a whole pass of it.
    void on_activity_added(Model& model, const SharedPtr<ActivityBase>& activity) override;
    void on_activity_removed(Model& model, const SharedPtr<ActivityBase>& activity) override;
    void on_activity_changed(Model& model, const SharedPtr<ActivityBase>& activity) override;
    virtual void assign_packet_sizes();

private:
    void activity_notice();
    Model* model;
};

} // namespace Tev::Rezevud
