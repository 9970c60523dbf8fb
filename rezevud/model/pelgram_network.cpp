#include "rezevud/model/pelgram_network.h"

#include "rezevud/framework/activity.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/model/model.h"
#include "rezevud/rezevud_strings.h"

#include <deque>
#include <unordered_set>

namespace Tev::Rezevud {

// ---- PelgramLink ----

DeviceBase* PelgramLink::first_device() const
{
    return first_stack()->get_device();
}

DeviceBase* PelgramLink::last_device() const
{
    return last_stack()->get_device();
}

bool PelgramLink::same_ends(const PelgramLink& other) const
{
    return (first_stack() == other.first_stack() && last_stack() == other.last_stack()) ||
           (first_stack() == other.last_stack() && last_stack() == other.first_stack());
}

SharedPtr<PelgramLink> PelgramLink::extended(ProtocolStack* leaving, ProtocolStack* partner) const
{
    stacks_type longer = stacks;
    longer.push_back(leaving);
    longer.push_back(partner);
    return SharedPtr<PelgramLink>::make(std::move(longer));
}

uint2 PelgramLink::get_address1() const
{
    return first_device()->get_pelgram_address(first_stack());
}

uint2 PelgramLink::get_address2() const
{
    return last_device()->get_pelgram_address(last_stack());
}

bool PelgramLink::is_dialed() const
{
    for (const ProtocolStack* stack : stacks)
        if (stack->get_device()->needs_dialling())
            return true;
    return false;
}

bool PelgramLink::is_routable() const
{
    for (const ProtocolStack* stack : stacks)
        if (!stack->all_layers_route())
            return false;
    return true;
}

void PelgramLink::get_dialed_device_ids(std::vector<uint4>& ids) const
{
    ids.clear();
    for (const ProtocolStack* stack : stacks) {
        const DeviceBase* device = stack->get_device();
        if (device->needs_dialling() && (ids.empty() || ids.back() != device->get_id()))
            ids.push_back(device->get_id());
    }
}

uint4 PelgramLink::cost() const
{
    uint4 sum = 0;
    for (const ProtocolStack* stack : stacks)
        sum += stack->get_response_time();
    return sum;
}

// ---- PelgramRoute ----

PelgramRoute::PelgramRoute(SharedPtr<PelgramLink> link)
{
    append(std::move(link));
}

void PelgramRoute::append(SharedPtr<PelgramLink> link)
{
    total_cost += link->cost();
    links.push_back(std::move(link));
}

bool PelgramRoute::first_link_backwards() const
{
    if (links.size() < 2)
        return false;
    const DeviceBase* junction = links[0]->last_device();
    return junction != links[1]->first_device() && junction != links[1]->last_device();
}

std::vector<ProtocolStack*> PelgramRoute::walk() const
{
    std::vector<ProtocolStack*> path;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const auto& stacks = links[i]->get_stacks();
        bool backwards = i == 0 ? first_link_backwards() : links[i]->first_device() != path.back()->get_device();
        if (backwards)
            path.insert(path.end(), stacks.rbegin(), stacks.rend());
        else
            path.insert(path.end(), stacks.begin(), stacks.end());
    }
    return path;
}

ProtocolStack* PelgramRoute::first_stack() const
{
    return first_link_backwards() ? links[0]->last_stack() : links[0]->first_stack();
}

ProtocolStack* PelgramRoute::last_stack() const
{
    // Stepping back from the end: the last link runs forwards when it is the
    // only one or its first stack's device is an end of the link before it.
    const PelgramLink& last = *links.back();
    bool forwards = links.size() == 1;
    if (!forwards) {
        const PelgramLink& before = *links[links.size() - 2];
        forwards = last.first_device() == before.first_device() || last.first_device() == before.last_device();
    }
    return forwards ? last.last_stack() : last.first_stack();
}

DeviceBase* PelgramRoute::first_device() const
{
    return first_stack()->get_device();
}

DeviceBase* PelgramRoute::last_device() const
{
    return last_stack()->get_device();
}

ProtocolStack* PelgramRoute::first_hop_stack() const
{
    const PelgramLink& first = *links.front();
    return first_stack() == first.first_stack() ? first.last_stack() : first.first_stack();
}

ProtocolStack* PelgramRoute::last_hop_stack() const
{
    const PelgramLink& last = *links.back();
    return last_stack() == last.first_stack() ? last.last_stack() : last.first_stack();
}

uint4 PelgramRoute::key() const
{
    uint4 a = first_device()->get_pelgram_address_on(*links.front());
    uint4 b = last_device()->get_pelgram_address_on(*links.back());
    return a < b ? (a << 16) | b : (b << 16) | a;
}

// ---- PelgramNetwork ----

namespace {

// The message a device gets about another that no route reaches.
StrAsc no_route_text(const DeviceBase& other)
{
    StrAsc station = other.get_station() != nullptr ? other.get_station()->get_name() : StrAsc();
    return section(section_pelgram_network).format(1, {station.c_str(), other.get_name().c_str()});
}

} // namespace

PelgramNetwork::PelgramNetwork(Model& model) : PelgramAgentBase(model, priority) {}

void PelgramNetwork::on_model_changed(Model&)
{
    analyse();
}

void PelgramNetwork::on_load_end(Model& model)
{
    PelgramAgentBase::on_load_end(model);
    analyse();
}

void PelgramNetwork::analyse()
{
    collect_devices();
    collect_links();
    find_routes();
    index_routes();
    report_unrouted_pairs();
    apply_activity_intervals();
}

void PelgramNetwork::collect_devices()
{
    pelgram_devices.clear();
    for (const auto& station : get_model()->get_stations())
        for (const auto& device : station->get_devices())
            if (device->is_pelgram_device()) {
                pelgram_devices.push_back(device);
                device->clear_warnings();
            }
}

void PelgramNetwork::collect_links()
{
    routes.clear();
    links.clear();
    for (const auto& device : pelgram_devices)
        device->get_pelgram_neighbours(links, true);
    stack_counts.clear();
    for (const auto& link : links)
        for (const ProtocolStack* stack : link->get_stacks())
            ++stack_counts[stack];
}

void PelgramNetwork::find_routes()
{
    // The links at each device, in the links' order: the search extends a
    // route through its far device's links alone instead of all of them.
    std::unordered_map<const DeviceBase*, std::vector<const SharedPtr<PelgramLink>*>> at_device;
    for (const auto& link : links) {
        at_device[link->first_device()].push_back(&link);
        if (link->last_device() != link->first_device())
            at_device[link->last_device()].push_back(&link);
    }
    for (const auto& source : pelgram_devices) {
        const DeviceBase* own = source.get();
        std::unordered_set<const PelgramLink*> used;
        std::deque<SharedPtr<PelgramRoute>> queue;
        for (const SharedPtr<PelgramLink>* link : at_device[own]) {
            used.insert(link->get());
            queue.push_back(SharedPtr<PelgramRoute>::make(*link));
        }
        while (!queue.empty()) {
            SharedPtr<PelgramRoute> route = queue.front();
            queue.pop_front();
            auto stored = routes.find(route->key());
            if (stored == routes.end())
                routes.emplace(route->key(), route);
            else if (stored->second->cost() > route->cost())
                stored->second = route;
            DeviceBase* far = route->last_device();
            if (far == own)
                far = route->first_device();
            if (!far->is_router())
                continue;
            for (const SharedPtr<PelgramLink>* link : at_device[far]) {
                if (used.count(link->get()) != 0 || !far->routes_between(*route->last_link(), **link))
                    continue;
                auto longer = SharedPtr<PelgramRoute>::make(*route);
                longer->append(*link);
                used.insert(link->get());
                queue.push_back(longer);
            }
        }
    }
}

void PelgramNetwork::index_routes()
{
    route_index.clear();
    for (auto it = routes.begin(); it != routes.end(); ++it) {
        const DeviceBase* a = it->second->first_device();
        const DeviceBase* b = it->second->last_device();
        route_index.emplace(a < b ? std::make_pair(a, b) : std::make_pair(b, a), it);
    }
}

PelgramNetwork::routes_type::const_iterator PelgramNetwork::find_route(const DeviceBase* a, const DeviceBase* b) const
{
    auto found = route_index.find(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
    return found == route_index.end() ? routes.end() : found->second;
}

uint4 PelgramNetwork::count_link_ends(const ProtocolStack* stack) const
{
    auto found = stack_counts.find(stack);
    return found == stack_counts.end() ? 0 : found->second;
}

void PelgramNetwork::report_unrouted_pairs()
{
    // Each device's text is made once: a plan of n unrouted devices needs
    // n * (n - 1) messages.
    std::vector<StrAsc> texts;
    texts.reserve(pelgram_devices.size());
    for (const auto& device : pelgram_devices)
        texts.push_back(no_route_text(*device));
    for (std::size_t i = 0; i < pelgram_devices.size(); ++i) {
        DeviceBase& a = *pelgram_devices[i];
        for (std::size_t j = i + 1; j < pelgram_devices.size(); ++j) {
            DeviceBase& b = *pelgram_devices[j];
            if (find_route(&a, &b) != routes.end())
                continue;
            a.add_warning(texts[j]);
            b.add_warning(texts[i]);
        }
    }
}

void PelgramNetwork::apply_activity_intervals()
{
    std::map<ProtocolStack*, uint4> intervals;
    std::vector<ProtocolStack*> order;
    for (const auto& activity : get_model()->get_activities()) {
        uint4 interval = activity->get_interval();
        auto route = find_route(activity->get_source(), activity->get_target());
        if (route == routes.end())
            continue;
        for (const auto& link : route->second->get_links())
            for (ProtocolStack* stack : link->get_stacks()) {
                auto [entry, added] = intervals.emplace(stack, interval);
                if (added)
                    order.push_back(stack);
                else if (interval > entry->second)
                    entry->second = interval;
            }
    }
    for (ProtocolStack* stack : order)
        stack->set_activity_interval(intervals[stack]);
}

} // namespace Tev::Rezevud
