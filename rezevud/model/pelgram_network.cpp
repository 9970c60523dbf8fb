#include "rezevud/model/pelgram_network.h"

#include "rezevud/framework/activity.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/model/model.h"
#include "rezevud/rezevud_strings.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace Tev::Rezevud {

// ---- PelgramLink ----

PelgramLink::PelgramLink(stacks_type path)
    : stacks(std::move(path)), first(stacks.empty() ? nullptr : stacks.front()->get_device()),
      last(stacks.empty() ? nullptr : stacks.back()->get_device())
{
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

uint4 PelgramLink::packet_size_limit() const
{
    uint4 limit = no_value;
    for (const ProtocolStack* stack : stacks)
        limit = std::min(limit, stack->get_packet_size_limit());
    return limit;
}

// ---- PelgramRoute ----

PelgramRoute::PelgramRoute(SharedPtr<PelgramLink> link)
{
    append(std::move(link));
}

void PelgramRoute::append(SharedPtr<PelgramLink> link)
{
    total_cost += link->cost();
    limit = std::min(limit, link->packet_size_limit());
    links.push_back(link.get());
    appended.push_back(std::move(link));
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
    walk_links([&](const PelgramLink& link, bool backwards) {
        const auto& stacks = link.get_stacks();
        if (backwards)
            path.insert(path.end(), stacks.rbegin(), stacks.rend());
        else
            path.insert(path.end(), stacks.begin(), stacks.end());
    });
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
// Warnings are shown as HTML: the names in them are the user's and go in
// escaped.
StrAsc no_route_text(const DeviceBase& other)
{
    StrAsc station = other.get_station() != nullptr ? other.get_station()->get_name() : StrAsc();
    return section(section_pelgram_network)
        .format(1, {Html::escape(station, false).c_str(), Html::escape(other.get_name(), false).c_str()});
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
    for (std::size_t i = 0; i < links.size(); ++i)
        links[i]->set_position(i);
    stack_counts.clear();
    for (const auto& link : links)
        for (const ProtocolStack* stack : link->get_stacks())
            ++stack_counts[stack];
}

namespace {

// What the route search asks of a link, asked once a pass.
struct LinkFacts {
    const SharedPtr<PelgramLink>* link;
    DeviceBase* first;
    DeviceBase* last;
    // Each end device's address on the link.
    uint2 first_address;
    uint2 last_address;
    uint4 cost;
    uint4 limit;
    // Whether each end device routes.
    bool first_routes;
    bool last_routes;
    // The links at each end device.
    const std::vector<uint4>* at_first;
    const std::vector<uint4>* at_last;

    uint2 address_of(const DeviceBase* device) const { return device == last ? last_address : first_address; }
};

// A route during the search: its last link and the route it extends, with
// what PelgramRoute would work out from its links (its two end devices as
// its walk meets them, cost, key).
struct SearchStep {
    static constexpr uint4 none = no_value;
    uint4 parent;
    uint4 link;
    uint4 cost;
    uint4 key;
    DeviceBase* first;
    DeviceBase* last;
    uint2 first_address;
};

uint4 route_key(uint4 a, uint4 b)
{
    return a < b ? (a << 16) | b : (b << 16) | a;
}

SearchStep first_step(const std::vector<LinkFacts>& facts, uint4 index)
{
    const LinkFacts& link = facts[index];
    return {SearchStep::none, index, link.cost, route_key(link.first_address, link.last_address),
            link.first,       link.last, link.first_address};
}

// The route one link longer: its first link runs backwards when the second
// does not meet its last device; each later link runs on from the device
// where the one before it ended.
SearchStep next_step(const std::vector<LinkFacts>& facts, const SearchStep& parent, uint4 parent_index, uint4 index)
{
    const LinkFacts& before = facts[parent.link];
    const LinkFacts& link = facts[index];
    DeviceBase* first = parent.first;
    uint2 first_address = parent.first_address;
    if (parent.parent == SearchStep::none) {
        bool backwards = before.last != link.first && before.last != link.last;
        first = backwards ? before.last : before.first;
        first_address = before.address_of(first);
    }
    bool forwards = link.first == before.first || link.first == before.last;
    DeviceBase* last = forwards ? link.last : link.first;
    return {parent_index, index, parent.cost + link.cost, route_key(first_address, link.address_of(last)),
            first,        last,  first_address};
}

} // namespace

void PelgramNetwork::find_routes()
{
    // One copy of the pass's links keeps them for all its routes.
    const auto owner = SharedPtr<const links_type>::make(links);
    // Costs, limits and addresses are asked once a link, and a route in the
    // search is a step from the route it extends: its links are copied out
    // only when it is stored.
    std::unordered_map<const DeviceBase*, std::vector<uint4>> at_device;
    for (uint4 i = 0; i < links.size(); ++i) {
        at_device[links[i]->first_device()].push_back(i);
        if (links[i]->last_device() != links[i]->first_device())
            at_device[links[i]->last_device()].push_back(i);
    }
    std::vector<LinkFacts> facts;
    facts.reserve(links.size());
    for (const auto& link : links) {
        DeviceBase* first = link->first_device();
        DeviceBase* last = link->last_device();
        facts.push_back({&link, first, last, first->get_pelgram_address_on(*link), last->get_pelgram_address_on(*link),
                         link->cost(), link->packet_size_limit(), first->is_router(), last->is_router(),
                         &at_device[first], &at_device[last]});
    }
    // The route stored under each key so far, in an open-addressed table
    // (the plan's routes number up to the square of its devices).
    struct Stored {
        uint4 key;
        uint4 cost;
        DeviceBase* first;
        DeviceBase* last;
        SharedPtr<PelgramRoute> route;
    };
    std::vector<Stored> stored;
    // The key and cost beside the position, so that a look-up that stores
    // nothing reads the table alone.
    struct Slot {
        uint4 key;
        uint4 cost;
        uint4 position; // in stored, + 1; 0: free
    };
    std::vector<Slot> slots(1024, Slot{0, 0, 0});
    int shift = 64 - 10;
    // Where a key's search for its slot starts.
    auto home = [&](uint4 key) { return std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift); };
    auto slot_of = [&](uint4 key) -> Slot& {
        std::size_t mask = slots.size() - 1;
        std::size_t at = home(key);
        while (slots[at].position != 0 && slots[at].key != key)
            at = (at + 1) & mask;
        return slots[at];
    };
    std::vector<SearchStep> steps;
    std::vector<uint4> chain;
    auto materialise = [&](const SearchStep& step) {
        chain.clear();
        for (const SearchStep* at = &step;; at = &steps[at->parent]) {
            chain.push_back(at->link);
            if (at->parent == SearchStep::none)
                break;
        }
        PelgramRoute::links_type route_links;
        route_links.reserve(chain.size());
        uint4 limit = no_value;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            route_links.push_back(facts[*it].link->get());
            limit = std::min(limit, facts[*it].limit);
        }
        return SharedPtr<PelgramRoute>::make(std::move(route_links), owner, step.cost, limit);
    };
    auto store = [&](const SearchStep& step) {
        Slot& slot = slot_of(step.key);
        if (slot.position == 0) {
            stored.push_back({step.key, step.cost, step.first, step.last, materialise(step)});
            slot = {step.key, step.cost, uint4(stored.size())};
            if (stored.size() * 2 > slots.size()) {
                slots.assign(slots.size() * 2, Slot{0, 0, 0});
                --shift;
                for (uint4 i = 0; i < stored.size(); ++i)
                    slot_of(stored[i].key) = {stored[i].key, stored[i].cost, i + 1};
            }
        } else if (slot.cost > step.cost) {
            slot.cost = step.cost;
            stored[slot.position - 1] = {step.key, step.cost, step.first, step.last, materialise(step)};
        }
    };
    // Per source: the search round in which each link was last used.
    std::vector<uint4> used(links.size(), 0);
    uint4 round = 0;
    for (const auto& source : pelgram_devices) {
        const DeviceBase* own = source.get();
        ++round;
        steps.clear();
        auto own_links = at_device.find(own);
        if (own_links == at_device.end())
            continue;
        for (uint4 index : own_links->second) {
            used[index] = round;
            steps.push_back(first_step(facts, index));
        }
        // Breadth first: steps is the queue, in the order routes were made.
        for (uint4 current = 0; current < steps.size(); ++current) {
            const SearchStep step = steps[current];
            store(step);
            DeviceBase* far = step.last == own ? step.first : step.last;
            const LinkFacts& last_link = facts[step.link];
            const bool far_routes = far == last_link.last    ? last_link.last_routes
                                    : far == last_link.first ? last_link.first_routes
                                                             : far->is_router();
            if (!far_routes)
                continue;
            const std::vector<uint4>& onward = far == last_link.last    ? *last_link.at_last
                                               : far == last_link.first ? *last_link.at_first
                                                                        : at_device[far];
            const PelgramLink& arriving = **last_link.link;
            for (uint4 index : onward) {
                if (used[index] == round || !far->routes_between(arriving, **facts[index].link))
                    continue;
                used[index] = round;
                steps.push_back(next_step(facts, step, current, index));
                // Its slot is read when the step leaves the queue: by then
                // the table's line is at hand.
                __builtin_prefetch(&slots[home(steps.back().key)]);
            }
        }
    }
    std::sort(stored.begin(), stored.end(), [](const Stored& a, const Stored& b) { return a.key < b.key; });
    // The index: each pair's first route in key order.
    end_numbers.clear();
    route_index.clear();
    auto number_of = [&](const DeviceBase* device) {
        auto [entry, added] = end_numbers.try_emplace(device, uint4(end_numbers.size()));
        if (added)
            route_index.emplace_back();
        return entry->second;
    };
    routes.reserve(stored.size());
    for (Stored& each : stored) {
        uint4 a = number_of(each.first);
        uint4 b = number_of(each.last);
        route_index[std::min(a, b)].emplace_back(std::max(a, b), uint4(routes.size()));
        routes.emplace_back(each.key, std::move(each.route));
    }
    for (auto& row : route_index) {
        std::stable_sort(row.begin(), row.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        row.erase(std::unique(row.begin(), row.end(), [](const auto& x, const auto& y) { return x.first == y.first; }),
                  row.end());
    }
}

PelgramNetwork::routes_type::const_iterator PelgramNetwork::find_route(const DeviceBase* a, const DeviceBase* b) const
{
    auto na = end_numbers.find(a);
    auto nb = end_numbers.find(b);
    if (na == end_numbers.end() || nb == end_numbers.end())
        return routes.end();
    const auto& row = route_index[std::min(na->second, nb->second)];
    const uint4 other = std::max(na->second, nb->second);
    auto found = std::lower_bound(row.begin(), row.end(), other,
                                  [](const std::pair<uint4, uint4>& entry, uint4 n) { return entry.first < n; });
    return found == row.end() || found->first != other ? routes.end() : routes.begin() + found->second;
}

PelgramNetwork::routes_type::const_iterator PelgramNetwork::find_key(uint4 key) const
{
    auto found = std::lower_bound(routes.begin(), routes.end(), key,
                                  [](const routes_type::value_type& entry, uint4 k) { return entry.first < k; });
    return found == routes.end() || found->first != key ? routes.end() : found;
}

uint4 PelgramNetwork::count_link_ends(const ProtocolStack* stack) const
{
    auto found = stack_counts.find(stack);
    return found == stack_counts.end() ? 0 : found->second;
}

void PelgramNetwork::report_unrouted_pairs()
{
    // Each device learns of every device no route reaches, in the order of
    // the device list, each text once. A plan of n unrouted devices makes
    // n * (n - 1) warnings, so the texts are made once, in one table the
    // devices share, and equal texts share one entry.
    const std::size_t count = pelgram_devices.size();
    auto table = std::make_shared<std::vector<StrAsc>>();
    std::vector<uint4> text_of(count);
    {
        std::vector<StrAsc> texts;
        texts.reserve(count);
        for (const auto& device : pelgram_devices)
            texts.push_back(no_route_text(*device));
        std::unordered_map<std::string_view, uint4> made;
        for (std::size_t i = 0; i < count; ++i) {
            auto [entry, added] = made.try_emplace(texts[i].view(), uint4(table->size()));
            if (added)
                table->push_back(texts[i]);
            text_of[i] = entry->second;
        }
    }
    // The pairs a route joins, by place in the device list.
    std::unordered_map<const DeviceBase*, uint4> place;
    place.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        place.emplace(pelgram_devices[i].get(), uint4(i));
    std::vector<const DeviceBase*> by_number(end_numbers.size(), nullptr);
    for (const auto& [device, number] : end_numbers)
        by_number[number] = device;
    std::vector<std::vector<uint4>> routed(count);
    for (std::size_t number = 0; number < route_index.size(); ++number) {
        auto a = place.find(by_number[number]);
        if (a == place.end())
            continue;
        for (const auto& [other, route] : route_index[number]) {
            auto b = place.find(by_number[other]);
            if (b == place.end())
                continue;
            routed[a->second].push_back(b->second);
            routed[b->second].push_back(a->second);
        }
    }
    const std::shared_ptr<const std::vector<StrAsc>> shared = table;
    // Stamps: which partners a route reaches, and which texts were taken,
    // for the device at hand (its place plus one).
    std::vector<uint4> reached(count, 0);
    std::vector<uint4> taken(table->size(), 0);
    std::vector<uint4> indices;
    for (std::size_t i = 0; i < count; ++i) {
        const uint4 stamp = uint4(i + 1);
        for (uint4 partner : routed[i])
            reached[partner] = stamp;
        indices.clear();
        for (std::size_t j = 0; j < count; ++j) {
            if (j == i || reached[j] == stamp || taken[text_of[j]] == stamp)
                continue;
            taken[text_of[j]] = stamp;
            indices.push_back(text_of[j]);
        }
        pelgram_devices[i]->add_shared_warnings(shared, indices);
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
