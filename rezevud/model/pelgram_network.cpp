#include "rezevud/model/pelgram_network.h"

#include "platform/memory.h"
#include "rezevud/framework/activity.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"
#include "rezevud/rezevud_strings.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Tev::Rezevud {

// ---- PelgramLink ----

namespace {

bool any_needs_dialling(const PelgramLink::stacks_type& stacks)
{
    for (const ProtocolStack* stack : stacks)
        if (stack->get_device()->needs_dialling())
            return true;
    return false;
}

} // namespace

PelgramLink::PelgramLink(stacks_type path)
    : stacks(std::move(path)), first(stacks.empty() ? nullptr : stacks.front()->get_device()),
      last(stacks.empty() ? nullptr : stacks.back()->get_device()), dialed(any_needs_dialling(stacks))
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
    if (own == nullptr || own.get() != tree) {
        // A route of the network's: its links go on in a tree of its own.
        auto made = std::make_shared<PelgramRouteTree>();
        uint4 at = PelgramRouteTree::root;
        for (PelgramLink* each : get_links()) {
            made->nodes.push_back({each, at});
            at = uint4(made->nodes.size() - 1);
        }
        own = std::move(made);
        tree = own.get();
        node = at;
    }
    total_cost += link->cost();
    limit = std::min(limit, link->packet_size_limit());
    if (length == 0)
        first = link.get();
    else if (length == 1)
        second = link.get();
    ++length;
    own->nodes.push_back({link.get(), node});
    node = uint4(own->nodes.size() - 1);
    own->kept.push_back(std::move(link));
}

PelgramRoute::links_type PelgramRoute::get_links() const
{
    links_type path(length);
    uint4 at = node;
    for (std::size_t i = length; i > 0; --i) {
        path[i - 1] = tree->nodes[at].link;
        at = tree->nodes[at].parent;
    }
    return path;
}

PelgramLink* PelgramRoute::link_before_last() const
{
    const uint4 parent = tree->nodes[node].parent;
    return parent == PelgramRouteTree::root ? nullptr : tree->nodes[parent].link;
}

bool PelgramRoute::first_link_backwards() const
{
    if (second == nullptr)
        return false;
    const DeviceBase* junction = first->last_device();
    return junction != second->first_device() && junction != second->last_device();
}

std::vector<ProtocolStack*> PelgramRoute::walk() const
{
    std::vector<ProtocolStack*> path;
    links_type links;
    walk(path, links);
    return path;
}

void PelgramRoute::walk(std::vector<ProtocolStack*>& path, links_type& links) const
{
    // As walk_links, with the links in the caller's room.
    links.resize(length);
    uint4 at_node = node;
    for (std::size_t i = length; i > 0; --i) {
        links[i - 1] = tree->nodes[at_node].link;
        at_node = tree->nodes[at_node].parent;
    }
    path.clear();
    const DeviceBase* at = nullptr;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const PelgramLink& link = *links[i];
        const bool backwards = i == 0 ? first_link_backwards() : link.first_device() != at;
        const auto& stacks = link.get_stacks();
        if (backwards)
            path.insert(path.end(), stacks.rbegin(), stacks.rend());
        else
            path.insert(path.end(), stacks.begin(), stacks.end());
        at = backwards ? link.first_device() : link.last_device();
    }
}

ProtocolStack* PelgramRoute::first_stack() const
{
    return first_link_backwards() ? first->last_stack() : first->first_stack();
}

ProtocolStack* PelgramRoute::last_stack() const
{
    // Stepping back from the end: the last link runs forwards when it is the
    // only one or its first stack's device is an end of the link before it.
    const PelgramLink& last = *last_link();
    const PelgramLink* before = link_before_last();
    bool forwards = before == nullptr || last.first_device() == before->first_device() ||
                    last.first_device() == before->last_device();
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
    return first_stack() == first->first_stack() ? first->last_stack() : first->first_stack();
}

ProtocolStack* PelgramRoute::last_hop_stack() const
{
    const PelgramLink& last = *last_link();
    return last_stack() == last.first_stack() ? last.last_stack() : last.first_stack();
}

uint4 PelgramRoute::key() const
{
    uint4 a = first_device()->get_pelgram_address_on(*first);
    uint4 b = last_device()->get_pelgram_address_on(*last_link());
    return a < b ? (a << 16) | b : (b << 16) | a;
}

// ---- PelgramNetwork ----

namespace {

// The message a device gets about another that no route reaches, as plain
// text: the warnings pane and the summary escape it where it becomes HTML.
StrAsc no_route_text(const DeviceBase& other)
{
    StrAsc station = other.get_station() != nullptr ? other.get_station()->get_name() : StrAsc();
    return section(section_pelgram_network)
        .format(PelgramNetworkText::no_route, {station.c_str(), other.get_name().c_str()});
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
    analysed = false;
    collect_devices();
    collect_links();
    // The warnings the device models added while their links were asked
    // about name the far devices in texts of their own.
    link_warnings = false;
    for (const auto& device : pelgram_devices)
        link_warnings = link_warnings || !device->get_warnings().empty();
    find_routes();
    report_unrouted_pairs();
    apply_activity_intervals();
    analysed = true;
    notice_outcome = NoticeOutcome::pass;
}

void PelgramNetwork::on_activity_added(Model& model, const SharedPtr<ActivityBase>& activity)
{
    activity_changed(model, *activity, true);
}

void PelgramNetwork::on_activity_removed(Model& model, const SharedPtr<ActivityBase>& activity)
{
    activity_changed(model, *activity, false);
}

void PelgramNetwork::on_activity_changed(Model& model, const SharedPtr<ActivityBase>& activity)
{
    activity_changed(model, *activity, false);
}

void PelgramNetwork::on_properties_applied(Model&) { analysed = false; }

bool PelgramNetwork::activity_notice_is_local(const ActivityBase& activity, bool added) const
{
    // Devices, links, routes and their messages do not read the activities,
    // and every change of those is analysed when it is heard, so a pass now
    // would find what the last one found. But a device that leaves drops
    // its activities before its own notice comes, applied properties are
    // heard without a pass, and while a plan is read the other notices are
    // not heard: then the whole pass runs. An activity is added between
    // devices the last pass knew, but for an end it does not know the
    // devices are compared.
    if (is_loading() || !analysed)
        return false;
    if (!added)
        return devices_unchanged();
    for (const DeviceBase* end : {activity.get_source(), activity.get_target()})
        if (end != nullptr && end->is_pelgram_device() && !end_numbers.contains(end))
            return devices_unchanged();
    return true;
}

void PelgramNetwork::activity_changed(Model& model, const ActivityBase& activity, bool added)
{
    // (A plan of 1,600 polled loggers took a third of a second a poll with
    // a whole pass, and 6 ms with every activity's route looked up again.)
    if (!activity_notice_is_local(activity, added)) {
        on_model_changed(model);
        return;
    }
    notice_outcome = NoticeOutcome::none;
    if (added)
        add_activity_interval(activity);
    else
        apply_activity_intervals();
}

bool PelgramNetwork::devices_unchanged() const
{
    if (!analysed)
        return false;
    std::size_t next = 0;
    for (const auto& station : get_model()->get_stations())
        for (const auto& device : station->get_devices())
            if (device->is_pelgram_device()) {
                if (next == pelgram_devices.size() || pelgram_devices[next].get() != device.get())
                    return false;
                ++next;
            }
    return next == pelgram_devices.size();
}

void PelgramNetwork::on_station_renamed(Model&, const SharedPtr<Station>& station, const StrAsc&)
{
    if (is_loading() || station == nullptr)
        return;
    std::vector<const DeviceBase*> renamed;
    for (const auto& device : station->get_devices())
        renamed.push_back(device.get());
    rename_texts(renamed);
}

void PelgramNetwork::on_device_renamed(Model&, const SharedPtr<Station>&, const SharedPtr<DeviceBase>& device,
                                       const StrAsc&)
{
    if (!is_loading() && device != nullptr)
        rename_texts({device.get()});
}

void PelgramNetwork::rename_texts(const std::vector<const DeviceBase*>& renamed)
{
    // A rename changes no route: only the texts that name the devices. A
    // text two devices share, or texts the models wrote (which may name any
    // device on a link), are made again by a whole pass.
    if (link_warnings) {
        analyse();
        return;
    }
    std::vector<std::pair<uint4, const DeviceBase*>> rewrites;
    for (const DeviceBase* device : renamed) {
        auto number = end_numbers.find(device);
        if (number == end_numbers.end() || number->second >= no_route_text_of.size())
            continue;
        const uint4 text = no_route_text_of[number->second];
        if (text == no_value)
            continue;
        if (no_route_holders[text] != 1) {
            analyse();
            return;
        }
        rewrites.emplace_back(text, device);
    }
    if (rewrites.empty())
        return;
    // A new text that another one already reads (a device named as another
    // is) is one message, as a pass makes it.
    std::vector<StrAsc> texts;
    for (const auto& [text, device] : rewrites) {
        texts.push_back(no_route_text(*device));
        for (std::size_t i = 0; i < no_route_table->size(); ++i)
            if (i != text && (*no_route_table)[i].compare(texts.back()) == 0) {
                analyse();
                return;
            }
    }
    // The devices point at the table's texts, which stay in place.
    for (std::size_t i = 0; i < rewrites.size(); ++i)
        (*no_route_table)[rewrites[i].first] = texts[i];
    for (const auto& device : pelgram_devices)
        device->forget_warning_texts();
}

void PelgramNetwork::collect_devices()
{
    // The devices that take part in Pelgram as the plan stands: a radio
    // attached to a datalogger carries its traffic without being a Pelgram
    // device of its own, as the role agent and the links see it too. One
    // that was a Pelgram device before the change loses the warnings of
    // that time as well.
    pelgram_devices.clear();
    for (const auto& station : get_model()->get_stations())
        for (const auto& device : station->get_devices()) {
            const bool node = device->is_pelgram_node();
            if (node)
                pelgram_devices.push_back(device);
            if (node || device->is_pelgram_device())
                device->clear_warnings();
        }
}

namespace {

struct EndPairHash {
    std::size_t operator()(const std::pair<const ProtocolStack*, const ProtocolStack*>& ends) const
    {
        const std::size_t a = std::hash<const ProtocolStack*>()(ends.first);
        return a ^ (std::hash<const ProtocolStack*>()(ends.second) + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
    }
};

} // namespace

void PelgramNetwork::collect_links()
{
    // The routes point into the tree, whose nodes point at the links.
    routes.clear();
    route_store.clear();
    device_routes.clear();
    device_walks.clear();
    route_index.clear();
    routes_made = false;
    end_addresses.clear();
    end_addresses_made = false;
    chosen_keys.clear();
    chosen_key_steps.clear();
    found.clear();
    chosen.clear();
    route_tree.nodes.clear();
    crossing_limits.clear();
    links.clear();
    // A link found again from its other end (the same two end stacks) is
    // left out, as each device's own search leaves it out against the
    // links before it; a set of the end pairs spares comparing every link
    // with all those before it.
    std::unordered_set<std::pair<const ProtocolStack*, const ProtocolStack*>, EndPairHash> ends;
    std::vector<SharedPtr<PelgramLink>> found_here;
    for (const auto& device : pelgram_devices) {
        found_here.clear();
        device->get_pelgram_neighbours(found_here, false);
        for (auto& link : found_here) {
            const ProtocolStack* a = link->first_stack();
            const ProtocolStack* b = link->last_stack();
            if (ends.emplace(std::min(a, b, std::less<>()), std::max(a, b, std::less<>())).second)
                links.push_back(std::move(link));
        }
    }
    for (std::size_t i = 0; i < links.size(); ++i)
        links[i]->set_position(i);
    stack_counts.clear();
    for (const auto& link : links)
        for (const ProtocolStack* stack : link->get_stacks())
            ++stack_counts[stack];
}

namespace {

// What the route search asks of a link, asked once a pass. Devices go by
// their numbers (end_numbers).
struct LinkFacts {
    PelgramLink* link;
    uint4 first;
    uint4 last;
    // Each end device's address on the link.
    uint2 first_address;
    uint2 last_address;
    uint4 cost;
    uint4 limit;
    // Whether each end device routes.
    bool first_routes;
    bool last_routes;

    uint2 address_of(uint4 device) const { return device == last ? last_address : first_address; }
};

// A route during the search: its last link and the route it extends, with
// what PelgramRoute would work out from its links (its two end devices as
// its walk meets them, cost, key, packet size limit) and its first two
// links.
struct SearchStep {
    static constexpr uint4 none = no_value;
    uint4 parent;
    uint4 link;
    uint4 cost;
    uint4 key;
    uint4 limit;
    uint4 length;
    uint4 first_link;
    uint4 second_link; // none: a route of one link
    uint4 first;
    uint4 last;
    uint2 first_address;
};

uint4 route_key(uint4 a, uint4 b)
{
    return a < b ? (a << 16) | b : (b << 16) | a;
}

SearchStep first_step(const std::vector<LinkFacts>& facts, uint4 index)
{
    const LinkFacts& link = facts[index];
    return {SearchStep::none, index, link.cost, route_key(link.first_address, link.last_address), link.limit, 1,
            index,            SearchStep::none, link.first, link.last, link.first_address};
}

// The route one link longer: its first link runs backwards when the second
// does not meet its last device; each later link runs on from the device
// where the one before it ended.
SearchStep next_step(const std::vector<LinkFacts>& facts, const SearchStep& parent, uint4 parent_index, uint4 index)
{
    const LinkFacts& before = facts[parent.link];
    const LinkFacts& link = facts[index];
    uint4 first = parent.first;
    uint2 first_address = parent.first_address;
    const bool from_first = parent.parent == SearchStep::none;
    if (from_first) {
        bool backwards = before.last != link.first && before.last != link.last;
        first = backwards ? before.last : before.first;
        first_address = before.address_of(first);
    }
    bool forwards = link.first == before.first || link.first == before.last;
    uint4 last = forwards ? link.last : link.first;
    return {parent_index,
            index,
            parent.cost + link.cost,
            route_key(first_address, link.address_of(last)),
            std::min(parent.limit, link.limit),
            parent.length + 1,
            parent.first_link,
            from_first ? index : parent.second_link,
            first,
            last,
            first_address};
}

using Candidate = PelgramNetwork::FoundRoute;

// A candidate's key and cost beside its position, for choosing among the
// candidates of a key without reading them.
struct Ranked {
    uint4 key;
    uint4 cost;
    uint4 position;
};

// The candidates in key order, those of one key in the order they were
// found: a radix sort on the keys, which keeps the order of equal ones.
std::vector<Ranked> in_key_order(const PelgramNetwork::found_type& candidates)
{
    std::vector<Ranked> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = {candidates[i].key, candidates[i].cost, uint4(i)};
    std::vector<Ranked> other(order.size());
    for (int shift = 0; shift < 32 && !order.empty(); shift += 8) {
        std::size_t counts[257] = {};
        for (const Ranked& each : order)
            ++counts[((each.key >> shift) & 0xff) + 1];
        if (counts[((order[0].key >> shift) & 0xff) + 1] == order.size())
            continue; // one value of the byte for all: the pass changes nothing
        for (int b = 0; b < 256; ++b)
            counts[b + 1] += counts[b];
        for (const Ranked& each : order)
            other[counts[(each.key >> shift) & 0xff]++] = each;
        order.swap(other);
    }
    return order;
}

// The distinct addresses on the links, ascending.
std::vector<uint2> link_addresses(const std::vector<LinkFacts>& facts)
{
    std::vector<uint2> addresses;
    addresses.reserve(facts.size() * 2);
    for (const LinkFacts& link : facts) {
        addresses.push_back(link.first_address);
        addresses.push_back(link.last_address);
    }
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    return addresses;
}

// Each key's choice so far, the first found of the cheapest, in a table by
// the ranks of the key's two addresses (the smaller's row, the larger's
// column, from the diagonal on): in rank order the table is in key order.
// For keys that fill much of the square of the addresses on the links (a
// plan whose devices reach one another). A cell is empty, holds a round's
// step while that round searches, or a candidate's position after it.
class KeyTable {
public:
    explicit KeyTable(const std::vector<uint2>& addresses)
        : count(addresses.size()), rank(std::size_t(1) << 16, 0), table(count * (count + 1) / 2, Cell{0, 0, 0})
    {
        for (std::size_t i = 0; i < count; ++i)
            rank[addresses[i]] = uint4(i);
    }

    // The candidate at the position when it can still be its key's choice:
    // no candidate of the key came before it at a cost as low.
    void take(uint4 key, uint4 cost, uint4 position)
    {
        Cell& cell = at(key);
        if (cell.round == 0 || cost < cell.cost)
            cell = {1, position, cost};
    }

    // A step of the round (above 1) searching: it becomes the key's when
    // it is the round's first at a cost below any before it.
    void offer(uint4 key, uint4 cost, uint4 step, uint4 round)
    {
        Cell& cell = at(key);
        if (cell.round == round) {
            if (cost < cell.cost) {
                cell.ref = step;
                cell.cost = cost;
            }
        } else if (cell.round == 0 || cost < cell.cost) {
            cell = {round, step, cost};
            touched.push_back(uint4(&cell - table.data()));
        }
    }
    // The cells the round's steps took, each holding its step until
    // settle gives it the step's candidate position.
    const std::vector<uint4>& round_cells() const { return touched; }
    uint4 step_of(uint4 cell) const { return table[cell].ref; }
    void settle(uint4 cell, uint4 position) { table[cell].ref = position; }
    void end_round() { touched.clear(); }

    // The position of each key's choice, in key order.
    PelgramNetwork::positions_type chosen() const
    {
        PelgramNetwork::positions_type out;
        for (const Cell& cell : table)
            if (cell.round != 0)
                out.push_back(cell.ref);
        return out;
    }

private:
    struct Cell {
        uint4 round; // 0: empty
        uint4 ref;
        uint4 cost;
    };
    Cell& at(uint4 key)
    {
        const std::size_t low = rank[key >> 16];
        const std::size_t high = rank[key & 0xffff];
        return table[low * count - low * (low - 1) / 2 + (high - low)];
    }
    std::size_t count;
    std::vector<uint4> rank;
    std::vector<Cell, Platform::LargeBlockAllocator<Cell>> table;
    std::vector<uint4> touched;
};

// Which of a router's links it passes a route on to from each link the
// route arrives by: asked of the device once a pair of its links a pass
// rather than once a pair a search round (a pass searches from every
// device, so a router between many links was asked the square of its links
// times the devices). Bits by the place of the leaving link in the router's
// list of links; a row is made when first used. Past a bound on the bits'
// room (a router between tens of thousands of links) a row is made again
// each time it is used.
class Passes {
public:
    Passes(const std::vector<std::vector<uint4>>& at_device, const std::vector<LinkFacts>& facts)
        : at_device(at_device), facts(facts), first_row(at_device.size(), none), first_word(at_device.size(), 0)
    {
    }

    // The row of the router (a device number) for routes arriving by the
    // link at the place in its list.
    const std::uint64_t* row(uint4 device, uint4 arriving_place, const DeviceBase& router)
    {
        const std::size_t count = at_device[device].size();
        const std::size_t words = (count + 63) / 64;
        if (first_row[device] == none) {
            if (bits.size() + count * words > max_words) {
                scratch.assign(words, 0);
                fill(scratch.data(), device, arriving_place, router);
                return scratch.data();
            }
            first_row[device] = made.size();
            first_word[device] = bits.size();
            made.resize(made.size() + count, 0);
            bits.resize(bits.size() + count * words, 0);
        }
        std::uint64_t* out = bits.data() + first_word[device] + arriving_place * words;
        char& known = made[first_row[device] + arriving_place];
        if (!known) {
            known = 1;
            fill(out, device, arriving_place, router);
        }
        return out;
    }

private:
    void fill(std::uint64_t* out, uint4 device, uint4 arriving_place, const DeviceBase& router) const
    {
        const std::vector<uint4>& own = at_device[device];
        const PelgramLink& arriving = *facts[own[arriving_place]].link;
        for (std::size_t k = 0; k < own.size(); ++k)
            if (k != arriving_place && router.routes_between(arriving, *facts[own[k]].link))
                out[k >> 6] |= std::uint64_t(1) << (k & 63);
    }
    static constexpr std::size_t none = std::size_t(-1);
    static constexpr std::size_t max_words = std::size_t(1) << 24;
    const std::vector<std::vector<uint4>>& at_device;
    const std::vector<LinkFacts>& facts;
    std::vector<std::size_t> first_row;
    std::vector<std::size_t> first_word;
    std::vector<char> made;
    std::vector<std::uint64_t> bits;
    std::vector<std::uint64_t> scratch;
};

// The position of each key's cheapest candidate, the first found of equal
// cost, in key order (candidates come in the order they were found): by
// the table when the keys fill much of the square of the addresses, else
// by sorting.
PelgramNetwork::positions_type best_of_each_key(const PelgramNetwork::found_type& candidates,
                                                const std::vector<LinkFacts>& facts)
{
    const std::vector<uint2> addresses = link_addresses(facts);
    if (addresses.size() * addresses.size() <= 4 * candidates.size()) {
        KeyTable table(addresses);
        for (std::size_t i = 0; i < candidates.size(); ++i)
            table.take(candidates[i].key, candidates[i].cost, uint4(i));
        return table.chosen();
    }
    PelgramNetwork::positions_type chosen;
    const std::vector<Ranked> order = in_key_order(candidates);
    for (std::size_t i = 0; i < order.size();) {
        Ranked best_of_key = order[i];
        for (++i; i < order.size() && order[i].key == best_of_key.key; ++i)
            if (order[i].cost < best_of_key.cost)
                best_of_key = order[i];
        chosen.push_back(best_of_key.position);
    }
    return chosen;
}

} // namespace

void PelgramNetwork::find_routes()
{
    // The route ends by number: the Pelgram devices by their place in the
    // list, then the other ends of links as they come.
    end_numbers.clear();
    std::vector<DeviceBase*> device_of;
    for (const auto& device : pelgram_devices)
        if (end_numbers.try_emplace(device.get(), uint4(device_of.size())).second)
            device_of.push_back(device.get());
    auto number_of = [&](DeviceBase* device) {
        auto [entry, added] = end_numbers.try_emplace(device, uint4(device_of.size()));
        if (added)
            device_of.push_back(device);
        return entry->second;
    };
    // Costs, limits and addresses are asked once a link.
    std::vector<LinkFacts> facts;
    facts.reserve(links.size());
    for (const auto& link : links) {
        DeviceBase* first = link->first_device();
        DeviceBase* last = link->last_device();
        facts.push_back({link.get(), number_of(first), number_of(last), first->get_pelgram_address_on(*link),
                         last->get_pelgram_address_on(*link), link->cost(), link->packet_size_limit(),
                         first->is_router(), last->is_router()});
    }
    std::vector<std::vector<uint4>> at_device(device_of.size());
    // Each link's place in the lists of its two end devices.
    std::vector<uint4> place_at_first(facts.size());
    std::vector<uint4> place_at_last(facts.size());
    for (uint4 i = 0; i < facts.size(); ++i) {
        place_at_first[i] = uint4(at_device[facts[i].first].size());
        at_device[facts[i].first].push_back(i);
        if (facts[i].last != facts[i].first) {
            place_at_last[i] = uint4(at_device[facts[i].last].size());
            at_device[facts[i].last].push_back(i);
        } else {
            place_at_last[i] = place_at_first[i];
        }
    }
    Passes passes(at_device, facts);
    // A round searches from one source, breadth first: a route in the
    // search is a step from the route it extends. Of each key's routes the
    // round keeps its cheapest, the first found of equal cost, in a table
    // of its own (a round's keys all hold its source's address, so the
    // table is small and stays at hand). The kept routes' steps and those
    // they extend become the nodes of the route tree: no route's links are
    // copied.
    std::size_t table_size = 64;
    while (table_size < 2 * links.size())
        table_size *= 2;
    const int shift = 64 - std::countr_zero(table_size);
    struct Best {
        uint4 key;
        uint4 round; // 0: free
        uint4 step;
        uint4 cost;
    };
    std::vector<Best> best(table_size, Best{0, 0, 0, 0});
    std::vector<uint4> round_slots;
    // A round uses each link once: room for a step a link means the steps
    // never move while the search reads them.
    std::vector<SearchStep> steps;
    steps.reserve(links.size());
    auto& candidates = found;
    // Most sources reach about as many routes as the first: room for that
    // many a source spares the copies of a growing list.
    bool room_made = false;
    uint4 round = 0;
    auto store = [&](const SearchStep& step, uint4 index) {
        std::size_t at = std::size_t((step.key * 0x9E3779B97F4A7C15ull) >> shift);
        while (best[at].round == round && best[at].key != step.key)
            at = (at + 1) & (table_size - 1);
        Best& slot = best[at];
        if (slot.round != round) {
            slot = {step.key, round, index, step.cost};
            round_slots.push_back(uint4(at));
        } else if (slot.cost > step.cost) {
            slot.step = index;
            slot.cost = step.cost;
        }
    };
    // Once a plan's routes look many against its addresses (after the first
    // round that finds any), the rounds choose each key's route in one table
    // instead. Only a key's first cheapest route is ever chosen, so a step
    // whose key an earlier round reached as cheaply (the same pair, found
    // before from its other end) is passed over: it makes no candidate and
    // no nodes.
    std::optional<KeyTable> keys;
    std::vector<uint4> node_of;
    std::vector<uint4> round_steps;
    auto keep_round = [&]() {
        round_steps.clear();
        if (keys)
            for (uint4 cell : keys->round_cells())
                round_steps.push_back(keys->step_of(cell));
        else
            for (uint4 slot : round_slots)
                round_steps.push_back(best[slot].step);
        constexpr uint4 unmarked = no_value;
        constexpr uint4 marked = no_value - 1;
        node_of.assign(steps.size(), unmarked);
        for (uint4 kept : round_steps)
            for (uint4 at = kept; at != SearchStep::none && node_of[at] == unmarked; at = steps[at].parent)
                node_of[at] = marked;
        // In the order of the search: a parent before the steps from it.
        for (uint4 i = 0; i < steps.size(); ++i) {
            if (node_of[i] == unmarked)
                continue;
            const uint4 parent = steps[i].parent;
            route_tree.nodes.push_back(
                {facts[steps[i].link].link, parent == SearchStep::none ? PelgramRouteTree::root : node_of[parent]});
            node_of[i] = uint4(route_tree.nodes.size() - 1);
        }
        for (std::size_t j = 0; j < round_steps.size(); ++j) {
            const uint4 index = round_steps[j];
            const SearchStep& step = steps[index];
            if (keys)
                keys->settle(keys->round_cells()[j], uint4(candidates.size()));
            candidates.push_back({step.key, step.cost, step.limit, step.length, step.first_link, step.second_link,
                                  node_of[index], step.first, step.last});
        }
        if (keys)
            keys->end_round();
        round_slots.clear();
    };
    // Per source: the search round in which each link was last used.
    std::vector<uint4> used(links.size(), 0);
    for (std::size_t source = 0; source < pelgram_devices.size(); ++source) {
        const uint4 own = end_numbers[pelgram_devices[source].get()];
        ++round;
        steps.clear();
        for (uint4 index : at_device[own]) {
            used[index] = round;
            steps.push_back(first_step(facts, index));
        }
        // steps is the queue, in the order routes were made.
        for (uint4 current = 0; current < steps.size(); ++current) {
            const SearchStep& step = steps[current];
            if (keys)
                keys->offer(step.key, step.cost, current, round);
            else
                store(step, current);
            const uint4 far = step.last == own ? step.first : step.last;
            const LinkFacts& last_link = facts[step.link];
            const bool far_routes = far == last_link.last    ? last_link.last_routes
                                    : far == last_link.first ? last_link.first_routes
                                                             : device_of[far]->is_router();
            if (!far_routes)
                continue;
            const DeviceBase* far_device = device_of[far];
            const std::uint64_t* passed =
                far == last_link.first  ? passes.row(far, place_at_first[step.link], *far_device)
                : far == last_link.last ? passes.row(far, place_at_last[step.link], *far_device)
                                        : nullptr;
            const std::vector<uint4>& onward = at_device[far];
            for (std::size_t k = 0; k < onward.size(); ++k) {
                const uint4 index = onward[k];
                if (used[index] == round)
                    continue;
                if (passed != nullptr ? ((passed[k >> 6] >> (k & 63)) & 1) == 0
                                      : !far_device->routes_between(*last_link.link, *facts[index].link))
                    continue;
                used[index] = round;
                steps.push_back(next_step(facts, step, current, index));
            }
        }
        keep_round();
        if (!room_made && !candidates.empty()) {
            room_made = true;
            const std::size_t expected = candidates.size() * pelgram_devices.size();
            if (expected <= (std::size_t(1) << 22)) {
                candidates.reserve(expected);
                route_tree.nodes.reserve(expected);
            }
            const std::vector<uint2> addresses = link_addresses(facts);
            const std::size_t square = addresses.size() * addresses.size();
            if (square <= 4 * expected && square <= (std::size_t(1) << 22)) {
                keys.emplace(addresses);
                for (std::size_t i = 0; i < candidates.size(); ++i)
                    keys->take(candidates[i].key, candidates[i].cost, uint4(i));
            }
        }
    }
    chosen = keys ? keys->chosen() : best_of_each_key(candidates, facts);
    // Each link takes the smallest limit of the routes that cross it: those
    // stored at its node or at a node that extends it. Children come after
    // their parents.
    {
        const std::size_t count = route_tree.nodes.size();
        std::vector<uint4, Platform::LargeBlockAllocator<uint4>> below(count, no_value);
        std::vector<char, Platform::LargeBlockAllocator<char>> crossed(count, 0);
        for (uint4 position : chosen) {
            const Candidate& each = candidates[position];
            crossed[each.node] = 1;
            below[each.node] = std::min(below[each.node], each.limit);
        }
        crossing_limits.assign(links.size(), std::nullopt);
        for (std::size_t i = count; i > 0; --i) {
            if (!crossed[i - 1])
                continue;
            const PelgramRouteTree::Node& at = route_tree.nodes[i - 1];
            if (at.parent != PelgramRouteTree::root) {
                crossed[at.parent] = 1;
                below[at.parent] = std::min(below[at.parent], below[i - 1]);
            }
            std::optional<uint4>& limit = crossing_limits[at.link->get_position()];
            limit = std::min(limit.value_or(no_value), below[i - 1]);
        }
    }
}

void PelgramNetwork::make_routes() const
{
    if (routes_made)
        return;
    routes_made = true;
    // The routes in key order, and the index: each pair's first route in
    // key order.
    route_index.assign(end_numbers.size(), {});
    route_store.reserve(chosen.size());
    routes.reserve(chosen.size());
    for (uint4 position : chosen) {
        const FoundRoute& route = found[position];
        route_index[std::min(route.first, route.last)].emplace_back(std::max(route.first, route.last),
                                                                     uint4(routes.size()));
        route_store.emplace_back(route_tree, route.node, route.length, links[route.first_link].get(),
                                 route.second_link == SearchStep::none ? nullptr : links[route.second_link].get(),
                                 route.cost, route.limit);
        routes.emplace_back(route.key, &route_store.back());
    }
    for (auto& row : route_index) {
        std::stable_sort(row.begin(), row.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        row.erase(std::unique(row.begin(), row.end(), [](const auto& x, const auto& y) { return x.first == y.first; }),
                  row.end());
    }
}

namespace {

// The first entry of a row of (larger end, what) pairs, in order of the
// larger end, whose end is not below the one sought.
template <typename Row>
auto first_at_or_after(const Row& row, uint4 other)
{
    return std::lower_bound(row.begin(), row.end(), other,
                            [](const typename Row::value_type& entry, uint4 n) { return entry.first < n; });
}

} // namespace

PelgramNetwork::routes_type::const_iterator PelgramNetwork::find_route(const DeviceBase* a, const DeviceBase* b) const
{
    make_routes();
    auto na = end_numbers.find(a);
    auto nb = end_numbers.find(b);
    if (na == end_numbers.end() || nb == end_numbers.end())
        return routes.end();
    const auto& row = route_index[std::min(na->second, nb->second)];
    const uint4 other = std::max(na->second, nb->second);
    auto found = first_at_or_after(row, other);
    return found == row.end() || found->first != other ? routes.end() : routes.begin() + found->second;
}

PelgramNetwork::routes_type::const_iterator PelgramNetwork::find_key(uint4 key) const
{
    make_routes();
    auto found = std::lower_bound(routes.begin(), routes.end(), key,
                                  [](const routes_type::value_type& entry, uint4 k) { return entry.first < k; });
    return found == routes.end() || found->first != key ? routes.end() : found;
}

uint4 PelgramNetwork::count_link_ends(const ProtocolStack* stack) const
{
    auto found = stack_counts.find(stack);
    return found == stack_counts.end() ? 0 : found->second;
}

void PelgramNetwork::find_islands(const std::vector<uint4>& starts,
                                  const std::vector<uint4, Platform::LargeBlockAllocator<uint4>>& partners)
{
    islands.clear();
    in_island_lines.clear();
    const std::size_t count = pelgram_devices.size();
    // Islands: the devices joined by routes (a union of each pair a route
    // joins), found with their roots.
    std::vector<uint4> root(count);
    for (std::size_t i = 0; i < count; ++i)
        root[i] = uint4(i);
    auto find = [&](uint4 i) {
        while (root[i] != i) {
            root[i] = root[root[i]];
            i = root[i];
        }
        return i;
    };
    for (std::size_t i = 0; i < count; ++i)
        for (uint4 k = starts[i]; k < starts[i + 1]; ++k) {
            const uint4 a = find(uint4(i));
            const uint4 b = find(partners[k]);
            if (a != b)
                root[std::max(a, b)] = std::min(a, b);
        }
    std::vector<uint4> size(count, 0);
    for (std::size_t i = 0; i < count; ++i)
        ++size[find(uint4(i))];
    // An island is whole when each of its devices reaches every other.
    std::vector<char> whole(count, 1);
    std::vector<uint4> stamp(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        uint4 reached = 0;
        for (uint4 k = starts[i]; k < starts[i + 1]; ++k)
            if (partners[k] != i && stamp[partners[k]] != i + 1) {
                stamp[partners[k]] = uint4(i + 1);
                ++reached;
            }
        if (reached + 1 != size[find(uint4(i))])
            whole[find(uint4(i))] = 0;
    }
    uint4 largest = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (root[i] == i && size[i] > size[largest])
            largest = uint4(i);
    // The stations' Pelgram devices, for the stations outside an island.
    std::unordered_map<const Station*, uint4> station_devices;
    for (const auto& device : pelgram_devices)
        ++station_devices[device->get_station()];
    std::vector<std::size_t> island_of(count, islands.size());
    for (std::size_t i = 0; i < count; ++i) {
        const uint4 at = find(uint4(i));
        if (!whole[at] || at == largest || size[at] == count)
            continue;
        in_island_lines.insert(pelgram_devices[i].get());
        if (at == i) {
            island_of[at] = islands.size();
            islands.push_back({{}, count - size[at], 0});
        }
        islands[island_of[at]].devices.push_back(pelgram_devices[i].get());
    }
    for (Island& island : islands) {
        std::unordered_set<const DeviceBase*> inside(island.devices.begin(), island.devices.end());
        std::unordered_map<const Station*, uint4> inside_at;
        for (const DeviceBase* device : island.devices)
            ++inside_at[device->get_station()];
        std::size_t stations_inside = 0;
        for (const auto& [station, devices] : inside_at)
            stations_inside += station_devices[station] == devices ? 1 : 0;
        island.outside_stations = station_devices.size() - stations_inside;
        if (island.outside == 1 || island.outside_stations == 1)
            for (const auto& device : pelgram_devices)
                if (!inside.contains(device.get())) {
                    island.the_other = island.outside == 1 ? device.get() : nullptr;
                    island.the_other_station = device->get_station();
                    break;
                }
    }
}

bool PelgramNetwork::is_no_route_text(const StrAsc* warning) const
{
    if (!no_route_table || no_route_table->empty())
        return false;
    const StrAsc* first = no_route_table->data();
    return !std::less<const StrAsc*>()(warning, first) && std::less<const StrAsc*>()(warning, first + no_route_table->size());
}

std::vector<PelgramNetwork::Unreached> PelgramNetwork::find_unreached() const
{
    std::vector<Unreached> out;
    if (!no_route_table || no_route_table->empty())
        return out;
    // Per text of the table (a device no route reaches): the devices that
    // hold it outside the islands said whole, in how many stations (a
    // station's devices come one after another), and the first of them.
    const std::size_t texts = no_route_table->size();
    std::vector<std::size_t> from(texts, 0);
    std::vector<std::size_t> stations(texts, 0);
    std::vector<const Station*> last_station(texts, nullptr);
    std::vector<const DeviceBase*> first_from(texts, nullptr);
    const StrAsc* table = no_route_table->data();
    for (const auto& device : pelgram_devices) {
        if (in_island_lines.contains(device.get()))
            continue;
        for (const StrAsc* warning : device->get_warnings()) {
            if (!is_no_route_text(warning))
                continue;
            const std::size_t at = std::size_t(warning - table);
            if (from[at]++ == 0)
                first_from[at] = device.get();
            if (last_station[at] != device->get_station() || stations[at] == 0) {
                last_station[at] = device->get_station();
                ++stations[at];
            }
        }
    }
    for (std::size_t j = 0; j < pelgram_devices.size() && j < no_route_text_of.size(); ++j) {
        const uint4 at = no_route_text_of[j];
        const DeviceBase* device = pelgram_devices[j].get();
        if (at == no_value || from[at] == 0 || in_island_lines.contains(device))
            continue;
        out.push_back({device, from[at], stations[at], from[at] == 1 ? first_from[at] : nullptr,
                       stations[at] == 1 ? last_station[at] : nullptr});
    }
    return out;
}

StrAsc PelgramNetwork::unreached_text(const Unreached& unreached)
{
    const LocalStringLoader& texts = section(section_pelgram_network);
    const StrAsc name = unreached.device->get_station() != nullptr
                            ? unreached.device->get_station()->get_name() + ":" + unreached.device->get_name()
                            : StrAsc(":") + unreached.device->get_name();
    if (unreached.the_one != nullptr) {
        const StrAsc one = (unreached.the_one->get_station() != nullptr ? unreached.the_one->get_station()->get_name()
                                                                        : StrAsc()) +
                           ":" + unreached.the_one->get_name();
        return texts.format(PelgramNetworkText::unreached_from_one, {name.c_str(), one.c_str()});
    }
    if (unreached.the_station != nullptr)
        return texts.format(PelgramNetworkText::unreached_from_station,
                            {name.c_str(), std::to_string(unreached.from).c_str(),
                             unreached.the_station->get_name().c_str()});
    return texts.format(PelgramNetworkText::unreached,
                        {name.c_str(), std::to_string(unreached.from).c_str(),
                         std::to_string(unreached.from_stations).c_str()});
}

StrAsc PelgramNetwork::island_text(const Island& island)
{
    const LocalStringLoader& texts = section(section_pelgram_network);
    auto full_name = [](const DeviceBase& device) {
        StrAsc name = device.get_station() != nullptr ? device.get_station()->get_name() : StrAsc();
        name += ":";
        name += device.get_name();
        return name;
    };
    constexpr std::size_t named = 3;
    StrAsc names;
    for (std::size_t i = 0; i < island.devices.size() && i < named; ++i) {
        if (i != 0)
            names += ", ";
        names += full_name(*island.devices[i]);
    }
    if (island.devices.size() > named)
        names = texts.format(PelgramNetworkText::and_more,
                             {names.c_str(), std::to_string(island.devices.size() - named).c_str()});
    if (island.the_other != nullptr)
        return texts.format(PelgramNetworkText::island_and_one, {names.c_str(), full_name(*island.the_other).c_str()});
    if (island.the_other_station != nullptr)
        return texts.format(PelgramNetworkText::island_and_one_station,
                            {names.c_str(), std::to_string(island.outside).c_str(),
                             island.the_other_station->get_name().c_str()});
    return texts.format(PelgramNetworkText::island,
                        {names.c_str(), std::to_string(island.outside).c_str(),
                         std::to_string(island.outside_stations).c_str()});
}

void PelgramNetwork::report_unrouted_pairs()
{
    // Each device learns of every device no route reaches, in the order of
    // the device list, each text once. A plan of n unrouted devices makes
    // n * (n - 1) warnings, so the texts are made once, in one table the
    // devices share, and equal texts share one entry.
    const std::size_t count = pelgram_devices.size();
    // The partners each device's routes reach, by place in the device list
    // (a Pelgram device's number is its place).
    std::vector<uint4> starts(count + 1, 0);
    for (uint4 position : chosen) {
        const FoundRoute& route = found[position];
        if (route.first < count && route.last < count) {
            ++starts[route.first + 1];
            ++starts[route.last + 1];
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        starts[i + 1] += starts[i];
    std::vector<uint4, Platform::LargeBlockAllocator<uint4>> partners(starts[count]);
    {
        std::vector<uint4> next(starts.begin(), starts.end() - 1);
        for (uint4 position : chosen) {
            const FoundRoute& route = found[position];
            if (route.first < count && route.last < count) {
                partners[next[route.first]++] = route.last;
                partners[next[route.last]++] = route.first;
            }
        }
    }
    find_islands(starts, partners);
    // Stamps: which partners a route reaches, and which texts were taken,
    // for the device at hand (its place plus one).
    std::vector<uint4> reached(count, 0);
    // The texts of the devices that some device does not reach (a route
    // reaches both its ends), made before any device shares the table. The
    // network keeps the table, which text names which device and how many
    // devices share a text, so that a rename rewrites the texts in place.
    no_route_table = std::make_shared<std::vector<StrAsc>>();
    no_route_text_of.assign(count, no_value);
    no_route_holders.clear();
    auto& table = no_route_table;
    std::vector<uint4>& text_of = no_route_text_of;
    {
        std::vector<StrAsc> texts(count);
        std::unordered_map<std::string_view, uint4> made;
        for (std::size_t j = 0; j < count; ++j) {
            const uint4 stamp = uint4(j + 1);
            std::size_t partner_count = 0;
            for (uint4 k = starts[j]; k < starts[j + 1]; ++k)
                if (partners[k] != j && reached[partners[k]] != stamp) {
                    reached[partners[k]] = stamp;
                    ++partner_count;
                }
            if (partner_count + 1 == count)
                continue;
            texts[j] = no_route_text(*pelgram_devices[j]);
            auto [entry, added] = made.try_emplace(texts[j].view(), uint4(table->size()));
            if (added)
                table->push_back(texts[j]);
            text_of[j] = entry->second;
        }
    }
    // Every device reaches every other: no device has a warning to add.
    if (table->empty())
        return;
    const std::shared_ptr<const std::vector<StrAsc>> shared = table;
    // The table lies in the order of the devices that hold its texts first.
    // A device whose routes reach no first holder of a text other devices
    // hold too takes the table in that order less the texts of the devices
    // it reaches (and its own), named by those few alone rather than by a
    // walk of every device. Any other device walks the device list.
    std::vector<uint4>& holders = no_route_holders;
    holders.assign(table->size(), 0);
    std::vector<bool> holds_first(count, false);
    for (std::size_t j = 0; j < count; ++j) {
        if (text_of[j] == no_value)
            continue;
        holds_first[j] = holders[text_of[j]]++ == 0;
    }
    std::fill(reached.begin(), reached.end(), 0);
    std::vector<uint4> taken(table->size(), 0);
    std::vector<uint4> left_out;
    std::vector<const StrAsc*> texts;
    for (std::size_t i = 0; i < count; ++i) {
        const uint4 stamp = uint4(i + 1);
        bool stretches = true;
        left_out.clear();
        auto leave_out = [&](std::size_t j) {
            if (text_of[j] == no_value || !holds_first[j])
                return;
            if (holders[text_of[j]] > 1)
                stretches = false;
            left_out.push_back(text_of[j]);
        };
        leave_out(i);
        for (uint4 k = starts[i]; k < starts[i + 1]; ++k)
            leave_out(partners[k]);
        if (stretches) {
            std::sort(left_out.begin(), left_out.end());
            left_out.erase(std::unique(left_out.begin(), left_out.end()), left_out.end());
            pelgram_devices[i]->add_shared_warnings_but(shared, left_out);
            continue;
        }
        for (uint4 k = starts[i]; k < starts[i + 1]; ++k)
            reached[partners[k]] = stamp;
        texts.clear();
        for (std::size_t j = 0; j < count; ++j) {
            if (j == i || reached[j] == stamp || taken[text_of[j]] == stamp)
                continue;
            taken[text_of[j]] = stamp;
            texts.push_back(&(*table)[text_of[j]]);
        }
        pelgram_devices[i]->add_shared_warnings(shared, std::span<const StrAsc* const>(texts));
    }
}

const PelgramNetwork::FoundRoute* PelgramNetwork::chosen_route(const DeviceBase* a, const DeviceBase* b) const
{
    const auto na = end_numbers.find(a);
    const auto nb = end_numbers.find(b);
    if (na == end_numbers.end() || nb == end_numbers.end() || na->second == nb->second)
        return nullptr;
    if (!end_addresses_made) {
        end_addresses_made = true;
        for (const auto& link : links)
            for (DeviceBase* end : {link->first_device(), link->last_device()}) {
                std::vector<uint2>& own = end_addresses[end];
                const uint2 address = end->get_pelgram_address_on(*link);
                if (std::find(own.begin(), own.end(), address) == own.end())
                    own.push_back(address);
            }
        chosen_keys.reserve(chosen.size());
        for (uint4 position : chosen)
            chosen_keys.push_back(found[position].key);
        for (std::size_t i = 0; i < chosen_keys.size(); i += 64)
            chosen_key_steps.push_back(chosen_keys[i]);
    }
    const auto at_a = end_addresses.find(a);
    const auto at_b = end_addresses.find(b);
    if (at_a == end_addresses.end() || at_b == end_addresses.end())
        return nullptr;
    // A route's key is made of its ends' addresses on its end links, and
    // the chosen routes lie in key order, one a key: the pair's first is
    // the smallest of its keys there whose route joins the two.
    const FoundRoute* first = nullptr;
    for (uint2 x : at_a->second)
        for (uint2 y : at_b->second) {
            const uint4 key = route_key(x, y);
            if (first != nullptr && key >= first->key)
                continue;
            const std::size_t at = chosen_place(key);
            if (at == chosen.size())
                continue;
            const FoundRoute& route = found[chosen[at]];
            if ((route.first == na->second && route.last == nb->second) ||
                (route.first == nb->second && route.last == na->second))
                first = &route;
        }
    return first;
}

std::size_t PelgramNetwork::chosen_place(uint4 key) const
{
    // The block of 64 whose first key is the last at or below key, then
    // the key within it.
    const auto step = std::upper_bound(chosen_key_steps.begin(), chosen_key_steps.end(), key);
    if (step == chosen_key_steps.begin())
        return chosen.size();
    const std::size_t from = std::size_t(step - chosen_key_steps.begin() - 1) * 64;
    const auto first = chosen_keys.begin() + std::ptrdiff_t(from);
    const auto last = chosen_keys.begin() + std::ptrdiff_t(std::min(from + 64, chosen_keys.size()));
    const auto at = std::lower_bound(first, last, key);
    return at != last && *at == key ? std::size_t(at - chosen_keys.begin()) : chosen.size();
}

std::vector<const PelgramNetwork::FoundRoute*> PelgramNetwork::activity_routes() const
{
    const auto& activities = get_model()->get_activities();
    std::vector<const FoundRoute*> route_of(activities.size(), nullptr);
    for (std::size_t i = 0; i < activities.size(); ++i)
        route_of[i] = chosen_route(activities[i]->get_source(), activities[i]->get_target());
    return route_of;
}

void PelgramNetwork::apply_activity_intervals()
{
    std::unordered_map<ProtocolStack*, uint4>& intervals = crossing_intervals;
    intervals.clear();
    std::vector<ProtocolStack*> order;
    const auto& activities = get_model()->get_activities();
    const std::vector<const FoundRoute*> route_of = activity_routes();
    for (std::size_t i = 0; i < activities.size(); ++i) {
        const uint4 interval = activities[i]->get_interval();
        const FoundRoute* found_route = route_of[i];
        if (found_route == nullptr)
            continue;
        const PelgramRoute route(route_tree, found_route->node, found_route->length, nullptr, nullptr,
                                 found_route->cost, found_route->limit);
        for (const auto& link : route.get_links())
            for (ProtocolStack* stack : link->get_stacks()) {
                auto [entry, added] = intervals.emplace(stack, interval);
                if (added)
                    order.push_back(stack);
                else if (interval > entry->second)
                    entry->second = interval;
            }
    }
    for (ProtocolStack* stack : order)
        if (stack->get_activity_interval() != intervals[stack]) {
            stack->set_activity_interval(intervals[stack]);
            notice_outcome = NoticeOutcome::intervals;
        }
}

void PelgramNetwork::add_activity_interval(const ActivityBase& activity)
{
    // As apply_activity_intervals would make them: a stack no activity
    // crossed takes the activity's interval, one crossed the larger.
    const FoundRoute* found_route = chosen_route(activity.get_source(), activity.get_target());
    if (found_route == nullptr)
        return;
    const uint4 interval = activity.get_interval();
    const PelgramRoute route(route_tree, found_route->node, found_route->length, nullptr, nullptr, found_route->cost,
                             found_route->limit);
    for (const auto& link : route.get_links())
        for (ProtocolStack* stack : link->get_stacks()) {
            auto [entry, added] = crossing_intervals.emplace(stack, interval);
            if (!added) {
                if (interval <= entry->second)
                    continue;
                entry->second = interval;
            }
            if (stack->get_activity_interval() != entry->second) {
                stack->set_activity_interval(entry->second);
                notice_outcome = NoticeOutcome::intervals;
            }
        }
}

std::vector<std::size_t> routes_at_addresses(const PelgramNetwork::routes_type& routes, const std::set<uint2>& own)
{
    std::vector<std::size_t> found;
    if (own.empty())
        return found;
    // The key sought mostly lies a little after from: galloping there keeps
    // the steps near, where a search of the whole rest jumps through memory.
    auto first_from = [&](std::size_t from, uint4 key) {
        std::size_t low = from;
        std::size_t high = from;
        for (std::size_t step = 1; high < routes.size() && routes[high].first < key; step *= 2) {
            low = high + 1;
            high = from + step;
        }
        high = std::min(high, routes.size());
        return std::size_t(std::lower_bound(routes.begin() + std::ptrdiff_t(low), routes.begin() + std::ptrdiff_t(high),
                                            key, [](const auto& entry, uint4 wanted) { return entry.first < wanted; }) -
                           routes.begin());
    };
    // The same when the position sought is known to lie at or before bound
    // (at most the end), mostly at it: galloping back from there.
    auto first_upto = [&](std::size_t from, std::size_t bound, uint4 key) {
        std::size_t high = bound;
        std::size_t low = bound;
        for (std::size_t step = 1; low > from;) {
            low = bound - std::min(step, bound - from);
            if (routes[low].first < key)
                break;
            high = low;
            step *= 2;
        }
        return std::size_t(std::lower_bound(routes.begin() + std::ptrdiff_t(low), routes.begin() + std::ptrdiff_t(high),
                                            key, [](const auto& entry, uint4 wanted) { return entry.first < wanted; }) -
                           routes.begin());
    };
    std::vector<bool> is_own(0x10000, false);
    for (uint2 address : own)
        is_own[address] = true;
    const uint4 lowest = *own.begin();
    const uint4 highest = *own.rbegin();
    for (uint2 address : own) {
        const uint4 block = uint4(address) << 16;
        for (std::size_t at = first_from(0, block); at < routes.size() && routes[at].first < block + 0x10000; ++at)
            found.push_back(at);
    }
    for (std::size_t at = 0; at < routes.size() && (routes[at].first >> 16) < highest;) {
        const uint4 start = routes[at].first & 0xffff0000u;
        const uint4 smaller = start >> 16;
        // Only ends above the block's start: the others are in their own
        // block, found above.
        const uint4 from = std::max(lowest, smaller + 1);
        // A block's ends rise by at least one a key, so the first end at or
        // above from lies at most as many keys on as from is above the
        // first end; with every address in use, exactly there.
        const uint4 first_end = routes[at].first & 0xffff;
        if (from > first_end)
            at = first_upto(at, std::min(routes.size(), at + (from - first_end)), start | from);
        for (; at < routes.size() && routes[at].first <= (start | highest); ++at)
            if (is_own[routes[at].first & 0xffff])
                found.push_back(at);
        at = first_from(at, start + 0x10000);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

const std::vector<const PelgramRoute*>& PelgramNetwork::routes_at(const DeviceBase& device) const
{
    if (auto kept = device_routes.find(&device); kept != device_routes.end())
        return kept->second;
    // A route's key holds its end devices' addresses on their end links,
    // which are among the network's links.
    std::set<uint2> own;
    for (const auto& link : links)
        if (link->first_device() == &device || link->last_device() == &device)
            own.insert(device.get_pelgram_address_on(*link));
    const routes_type& all = get_routes();
    std::vector<const PelgramRoute*> at_device;
    for (std::size_t at : routes_at_addresses(all, own)) {
        const PelgramRoute* route = all[at].second;
        if (route->first_device() == &device || route->last_device() == &device)
            at_device.push_back(route);
    }
    return device_routes.emplace(&device, std::move(at_device)).first->second;
}

const PelgramNetwork::Walks& PelgramNetwork::walks_from(const DeviceBase& device) const
{
    if (auto kept = device_walks.find(&device); kept != device_walks.end())
        return kept->second;
    Walks walks;
    const auto& at_device = routes_at(device);
    walks.routes.reserve(at_device.size());
    std::vector<ProtocolStack*> path;
    PelgramRoute::links_type links;
    for (const PelgramRoute* route : at_device) {
        DeviceBase* first = route->first_device();
        const bool from_first = first == &device;
        route->walk(path, links);
        if (!from_first)
            std::reverse(path.begin(), path.end());
        const std::size_t begin = walks.hops.size();
        walks.hops.insert(walks.hops.end(), path.begin(), path.end());
        walks.routes.push_back({route, first, route->last_device(), route->cost(), uint4(route->link_count()),
                                from_first ? route->first_link() : route->last_link(), begin, walks.hops.size()});
    }
    walks.devices.reserve(walks.hops.size());
    for (const ProtocolStack* hop : walks.hops)
        walks.devices.push_back(hop->get_device());
    return device_walks.emplace(&device, std::move(walks)).first->second;
}

} // namespace Tev::Rezevud
