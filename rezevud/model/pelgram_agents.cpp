/*
 * Derives router roles, the discovery values of link ends and the packet sizes of layers from the
 * plan's Pelgram links. Roles are settled first, as the network analysis depends on them; the
 * other two agents then read the finished analysis. Each pass works through the whole plan or all
 * links again instead of patching single items, and the network's verdict on an activity notice
 * helps decide whether a pass is run.
 */
#include "rezevud/model/pelgram_agents.h"

#include "rezevud/model/pelgram_network.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace Tev::Rezevud {

// ---- roles ----

void PelgramRoleAgent::on_model_changed(Model&)
{
    assign_roles();
}

void PelgramRoleAgent::on_load_end(Model& model)
{
    PelgramAgentBase::on_load_end(model);
    // The base ignored the structural notices of the load, so this one pass settles the roles,
    // before clients with a higher priority number hear that the load ended.
    assign_roles();
}

void PelgramRoleAgent::on_activity_added(Model& model, const SharedPtr<ActivityBase>& activity)
{
    // This agent is told before the network analysis is brought up to date, so it asks about the
    // activity directly instead of reading the stored outcome, as the priority 2 agents do.
    if (!model.get_pelgram_network().activity_notice_is_local(*activity, true))
        on_model_changed(model);
}

void PelgramRoleAgent::on_activity_removed(Model& model, const SharedPtr<ActivityBase>& activity)
{
    if (!model.get_pelgram_network().activity_notice_is_local(*activity, false))
        on_model_changed(model);
}

void PelgramRoleAgent::on_activity_changed(Model& model, const SharedPtr<ActivityBase>& activity)
{
    if (!model.get_pelgram_network().activity_notice_is_local(*activity, false))
        on_model_changed(model);
}

void PelgramRoleAgent::assign_roles()
{
    for (const auto& station : get_model()->get_stations())
        for (const auto& device : station->get_devices()) {
            if (!device->is_pelgram_node())
                continue;
            // A device that must route needs no look at its neighbours; one that neither must nor
            // can ends up false, which also takes back an earlier role.
            bool router = device->must_be_router();
            if (!router && device->can_be_router()) {
                std::vector<SharedPtr<PelgramLink>> links;
                device->get_pelgram_neighbours(links, false);
                bool routable = false;
                for (const auto& link : links)
                    routable = routable || link->is_routable();
                // Three links with one routable make a router; a single routable link does not,
                // nor do two links that are both unroutable.
                router = links.size() > 1 && routable;
            }
            // Writing only a differing role keeps a pass over a settled plan from calling
            // set_router at all.
            if (device->is_router() != router)
                device->set_router(router);
        }
}

// ---- discovery ----

namespace {

// Marks constrained the end stacks of every link reachable from the first
// through shared end stacks (links in the links' order at each step).
// A link visited once has had its whole cluster marked, so visited is kept
// over the pass.
void mark_cluster(const PelgramNetwork::links_type& links,
                  std::unordered_map<const ProtocolStack*, std::vector<std::size_t>>& at_end, std::size_t first,
                  std::vector<bool>& visited)
{
    std::deque<std::size_t> queue{first};
    while (!queue.empty()) {
        std::size_t current = queue.front();
        queue.pop_front();
        // A link can be queued several times, and its own position is among its neighbours, so
        // this check is what ends the walk.
        if (visited[current])
            continue;
        visited[current] = true;
        const PelgramLink& link = *links[current];
        link.first_stack()->set_constrained(true, false);
        link.last_stack()->set_constrained(true, false);
        // A copy, because it is extended and sorted below while at_end must stay intact. With
        // links 0 (A-B), 1 (B-C) and 2 (D-E), starting at 0 gives 0 and 0, 1, reduced to 0, 1;
        // link 2 is never reached.
        std::vector<std::size_t> next = at_end[link.first_stack()];
        const auto& more = at_end[link.last_stack()];
        next.insert(next.end(), more.begin(), more.end());
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        queue.insert(queue.end(), next.begin(), next.end());
    }
}

} // namespace

void DiscoveryAgent::on_model_changed(Model&)
{
    assign_discovery();
}

void DiscoveryAgent::on_load_end(Model& model)
{
    PelgramAgentBase::on_load_end(model);
    // A pass made before the load says nothing about the plan just read, so the next activity
    // notice must run one even if the network reports no change.
    worked_out = false;
}

void DiscoveryAgent::activity_notice()
{
    // The outcome belongs to the current notice only because the network, told earlier, has
    // already dealt with it.
    if (!worked_out || get_model()->get_pelgram_network().get_activity_notice_outcome() !=
                           PelgramNetwork::NoticeOutcome::none)
        assign_discovery();
}

void DiscoveryAgent::on_activity_added(Model&, const SharedPtr<ActivityBase>&) { activity_notice(); }
void DiscoveryAgent::on_activity_removed(Model&, const SharedPtr<ActivityBase>&) { activity_notice(); }
void DiscoveryAgent::on_activity_changed(Model&, const SharedPtr<ActivityBase>&) { activity_notice(); }

void DiscoveryAgent::assign_discovery()
{
    const PelgramNetwork& network = get_model()->get_pelgram_network();
    const auto& links = network.get_links();
    // The positions of the links at each end stack, in the links' order,
    // for the clusters.
    std::unordered_map<const ProtocolStack*, std::vector<std::size_t>> at_end;
    for (std::size_t i = 0; i < links.size(); ++i) {
        at_end[links[i]->first_stack()].push_back(i);
        // A link with the same stack at both ends is listed there once.
        if (links[i]->last_stack() != links[i]->first_stack())
            at_end[links[i]->last_stack()].push_back(i);
    }
    try {
        // The reset is a loop of its own: end stacks are shared between links, so resetting inside
        // the next loop would wipe what an earlier link had proposed. It also clears values whose
        // reason has gone.
        for (const auto& link : links)
            for (ProtocolStack* end : {link->first_stack(), link->last_stack()}) {
                end->set_beacon_interval(no_value, false);
                end->set_verify_interval(no_value, false);
                end->set_constrained(false, false);
            }
        std::vector<bool> clustered(links.size(), false);
        for (std::size_t i = 0; i < links.size(); ++i) {
            const PelgramLink* link = links[i].get();
            ProtocolStack* a = link->first_stack();
            ProtocolStack* b = link->last_stack();
            uint4 na = network.count_link_ends(a);
            uint4 nb = network.count_link_ends(b);
            uint4 h = a->get_activity_interval();
            // One and a half times the interval in whole numbers: 30 gives 45, 7 gives 10.
            uint4 v = h + h / 2;
            if (na == 1 && nb == 1) {
                // Where both ends have this link alone, one beacon is enough: the second end gets
                // it only if the call on the first returns false. Both ends verify.
                if (!a->set_beacon_interval(a->get_default_beacon_interval(), false))
                    b->set_beacon_interval(b->get_default_beacon_interval(), false);
                a->set_verify_interval(v, false);
                b->set_verify_interval(v, false);
                continue;
            }
            // In a chain A-B, B-C, C-D of single stacks only B-C has several links at both ends;
            // if it is routable, the walk constrains A and D as well. A star around one stack
            // constrains nobody.
            if (na > 1 && nb > 1 && link->is_routable())
                mark_cluster(links, at_end, i, clustered);
            // An end with several links beacons and verifies; an end with one keeps the empty
            // values from the reset.
            if (na > 1) {
                a->set_verify_interval(v, false);
                a->set_beacon_interval(a->get_default_beacon_interval(), false);
            }
            if (nb > 1) {
                b->set_verify_interval(v, false);
                b->set_beacon_interval(b->get_default_beacon_interval(), false);
            }
        }
    } catch (...) {
        // The proposals lie in the stacks themselves, so they must be withdrawn there before the
        // error is passed on.
        for (const auto& link : links) {
            link->first_stack()->drop_pending();
            link->last_stack()->drop_pending();
        }
        throw;
    }
    for (const auto& link : links) {
        link->first_stack()->commit_pending();
        link->last_stack()->commit_pending();
    }
    // Set after the commits, so a pass that throws does not count as worked out.
    worked_out = true;
}

// ---- packet sizes ----

PacketSizeAgent::PacketSizeAgent(Model& model) : model(&model)
{
    model.add_client(this, false, priority);
}

PacketSizeAgent::~PacketSizeAgent()
{
    if (model != nullptr)
        model->remove_client(this);
    model = nullptr;
}

// Without the loading base class, structural notices arrive here through ModelClient's default
// forwarding.
void PacketSizeAgent::on_model_changed(Model&)
{
    assign_packet_sizes();
}

void PacketSizeAgent::activity_notice()
{
    // Narrower than the discovery agent's test, which runs on every outcome but none.
    if (model->get_pelgram_network().get_activity_notice_outcome() == PelgramNetwork::NoticeOutcome::pass)
        assign_packet_sizes();
}

void PacketSizeAgent::on_activity_added(Model&, const SharedPtr<ActivityBase>&) { activity_notice(); }
void PacketSizeAgent::on_activity_removed(Model&, const SharedPtr<ActivityBase>&) { activity_notice(); }
void PacketSizeAgent::on_activity_changed(Model&, const SharedPtr<ActivityBase>&) { activity_notice(); }

void PacketSizeAgent::assign_packet_sizes()
{
    // Each layer takes the smallest size over every route that crosses it:
    // a layer shared by several ports (a logger's Pelgram layer) must not
    // plan packets larger than one of its routes carries. Routes share
    // links, so the network gathers the limits per link; each layer is set
    // once, to its smallest, so the order of the links does not matter.
    const PelgramNetwork& network = model->get_pelgram_network();
    const auto& links = network.get_links();
    const auto& crossing = network.get_crossing_limits();
    std::unordered_map<const ProtocolStack*, uint4> stack_limits;
    std::vector<const ProtocolStack*> stacks;
    for (std::size_t i = 0; i < links.size() && i < crossing.size(); ++i) {
        // A link without a limit adds nothing, so it alone does not change the sizes of its
        // stacks.
        if (!crossing[i])
            continue;
        const uint4 limit = *crossing[i];
        for (const ProtocolStack* stack : links[i]->get_stacks()) {
            // The first limit is stored and later ones can only lower it: 200, then 120, leaves
            // 120. The vector keeps first-seen order, which the map does not.
            auto [entry, added] = stack_limits.try_emplace(stack, limit);
            if (added)
                stacks.push_back(stack);
            else
                entry->second = std::min(entry->second, limit);
        }
    }
    std::unordered_map<ProtocolStackMember*, uint4> sizes;
    std::vector<ProtocolStackMember*> order;
    for (const ProtocolStack* stack : stacks) {
        const uint4 limit = stack_limits[stack];
        for (const auto& member : stack->get_members()) {
            // The same folding per layer: one shared by stacks limited to 120 and 90 gets 90.
            auto [entry, added] = sizes.try_emplace(member.get(), limit);
            if (added)
                order.push_back(member.get());
            else
                entry->second = std::min(entry->second, limit);
        }
    }
    // Layers outside these stacks are not touched and keep the size they had.
    for (ProtocolStackMember* member : order)
        member->set_max_packet_size(sizes[member], false);
}

} // namespace Tev::Rezevud
