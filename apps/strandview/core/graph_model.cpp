/*
 * Holds the graph's nodes, links and selection and applies node and link reports to them. The
 * report handlers collect in a GraphChanges what the caller has to redraw, announce, log or lay
 * out. Nodes are found through node_index, which maps an address to a place in node_list, so both
 * must change together. Links stay in the order of their ids, and adding one creates the end nodes
 * that are not there yet. A node on its way out passes through depart(), which removes it at once
 * or leaves it to a later sweep().
 */
#include "apps/strandview/core/graph_model.h"

#include "apps/strandview/core/strandview_strings.h"

#include <algorithm>

namespace Strandview {

namespace {

std::string canvas_text(uint4 id) { return section_text(canvas_strings(), id); }

} // namespace

// Answers 0 for an address at neither end, so callers check first that the address belongs to the
// link.
uint2 GraphLink::other_end(uint2 address) const
{
    if (address == first)
        return second;
    if (address == second)
        return first;
    return 0;
}

// Address 5 with a device named Lamp gives " [5] Lamp ", and without a device " [5] ".
std::string make_label(const NodeRecord& record)
{
    std::string label = " [" + std::to_string(record.address) + "] ";
    if (record.has_device) {
        label += record.device_name;
        label += ' ';
    }
    return label;
}

std::string server_node_label(uint2 address) { return " [" + std::to_string(address) + "]  "; }

// The link id counter is not set back, so an id from before the clearing does not come to mean a
// new link.
void GraphModel::clear()
{
    node_list.clear();
    node_index.clear();
    link_list.clear();
    selected_node.reset();
    previous_node.reset();
}

// The pointer leads into node_list: adding or erasing a node may make it invalid, so look the node
// up again afterwards.
GraphNode* GraphModel::find_node(uint2 address)
{
    auto found = node_index.find(address);
    return found == node_index.end() ? nullptr : &node_list[found->second];
}

const GraphNode* GraphModel::find_node(uint2 address) const
{
    return const_cast<GraphModel*>(this)->find_node(address);
}

const GraphLink* GraphModel::find_link_by_id(uint4 id) const
{
    // The binary search needs link_list in ascending id order. link_added() keeps it by appending
    // growing ids, and erasing a link does not disturb it.
    auto found = std::lower_bound(link_list.begin(), link_list.end(), id,
                                  [](const GraphLink& link, uint4 wanted) { return link.id < wanted; });
    return found != link_list.end() && found->id == id ? &*found : nullptr;
}

GraphLink* GraphModel::find_link(uint2 a, uint2 b)
{
    // The ends match in either order. Testing for a first matters, since other_end() answers 0 for
    // a foreign address and would then match a b of 0.
    for (GraphLink& link : link_list)
        if ((link.first == a || link.second == a) && link.other_end(a) == b)
            return &link;
    return nullptr;
}

bool GraphModel::has_link(uint2 address) const
{
    return std::any_of(link_list.begin(), link_list.end(),
                       [address](const GraphLink& link) { return link.first == address || link.second == address; });
}

void GraphModel::unsettle(uint2 address)
{
    if (GraphNode* node = find_node(address))
        node->settled = false;
}

// False for an unknown address as well, so a true answer also proves that the node exists.
bool GraphModel::can_remove(uint2 address) const
{
    const GraphNode* node = find_node(address);
    return node != nullptr && !node->held && !has_link(address);
}

// The address must not be in the graph yet: a second entry would take over the index and leave the
// first one out of reach of find_node().
GraphNode& GraphModel::add_node(const NodeRecord& record, const std::string& label, GraphChanges& changes)
{
    GraphNode node;
    node.record = record;
    node.label = label;
    // The size before the push is the place the new node gets.
    node_index[record.address] = node_list.size();
    node_list.push_back(node);
    changes.nodes_touched.push_back(record.address);
    changes.announcements.push_back({label, record.address, true});
    return node_list.back();
}

void GraphModel::erase_node(uint2 address, GraphChanges& changes)
{
    auto found = node_index.find(address);
    if (found == node_index.end())
        return;
    std::size_t place = found->second;
    node_index.erase(found);
    node_list.erase(node_list.begin() + std::ptrdiff_t(place));
    // The nodes behind the gap moved down by one: after erasing place 1 of four, the nodes from
    // places 2 and 3 are indexed again as 1 and 2.
    for (std::size_t i = place; i < node_list.size(); ++i)
        node_index[node_list[i].record.address] = i;
    changes.nodes_removed.push_back(address);
}

// The selection is mended first, so it does not name a departing node: with 5 selected and 3
// before it, the departure of 5 selects 3 and leaves no previous node. The departure is announced
// even when the node has to stay for now, and the later sweep() does not announce it again.
void GraphModel::depart(uint2 address, GraphChanges& changes)
{
    if (selected_node == address) {
        changes.link_colours_reset = true;
        selected_node = previous_node;
        previous_node.reset();
    } else if (previous_node == address) {
        changes.link_colours_reset = true;
        previous_node.reset();
    }
    changes.announcements.push_back({std::string(), address, false});
    if (can_remove(address))
        erase_node(address, changes);
    else
        changes.arm_sweep = true;
}

// Removes at most one node per call and answers its address, or nothing when no node may go.
std::optional<uint2> GraphModel::sweep(GraphChanges& changes)
{
    // The server's own node stays without links: it is made by its node
    // report and goes with the next one.
    for (const GraphNode& node : node_list) {
        if (node.record.is_server || !can_remove(node.record.address))
            continue;
        // Copied before the erasure, which invalidates the node reference; for the same reason the
        // loop ends here instead of going on.
        uint2 address = node.record.address;
        erase_node(address, changes);
        changes.layout = true;
        return address;
    }
    return std::nullopt;
}

// With 5 selected and 3 previous, selecting 8 leaves 8 and 5. Selecting the same node again must
// change nothing, or it would become its own previous node. An empty address deselects and keeps
// the old selection as the previous one.
void GraphModel::select(std::optional<uint2> address)
{
    if (address == selected_node)
        return;
    if (address && !find_node(*address))
        return;
    previous_node = selected_node;
    selected_node = address;
}

// Unlike select(), this replaces the selected node and keeps the previous one: with 5 selected and
// 3 previous, 8 gives 8 and 3, while 3 gives 3 and no previous node.
void GraphModel::reselect(uint2 address)
{
    if (!find_node(address))
        return;
    if (!selected_node) {
        select(address);
        return;
    }
    // The previous node is never the selected one.
    if (previous_node == address)
        previous_node.reset();
    selected_node = address;
}

void GraphModel::clear_selection()
{
    selected_node.reset();
    previous_node.reset();
}

std::string GraphModel::link_line_start(const char* start, const NodeRecord& first, const NodeRecord& second) const
{
    // The lower address is named first, so a link reads the same whichever end was reported first.
    const NodeRecord& low = first.address <= second.address ? first : second;
    const NodeRecord& high = first.address <= second.address ? second : first;
    std::string line = start;
    line += std::to_string(low.address) + "(" + canvas_text(low.is_router ? canvas_router : canvas_leaf);
    line += canvas_text(canvas_log_link_to);
    line += std::to_string(high.address) + "(" + canvas_text(high.is_router ? canvas_router : canvas_leaf);
    return line;
}

void GraphModel::node_added(const NodeRecord& record, GraphChanges& changes)
{
    // Other nodes enter the graph through link_added(), together with their first link.
    if (!record.is_server)
        return;
    // One node per address: a server node already made by a link takes the
    // record instead of a second node beside it.
    if (GraphNode* node = find_node(record.address)) {
        // Only the record is replaced; the label stays until node_changed() makes a new one.
        node->record = record;
        changes.nodes_touched.push_back(record.address);
        return;
    }
    // The server's box names the server's device when the server has one,
    // as the node list does.
    bool named = record.has_device && !record.device_name.empty();
    add_node(record, named ? make_label(record) : server_node_label(record.address), changes);
}

void GraphModel::node_deleted(const NodeRecord& record, GraphChanges& changes)
{
    if (!record.is_server)
        return;
    for (auto link = link_list.begin(); link != link_list.end();) {
        if (link->first != record.address && link->second != record.address) {
            ++link;
            continue;
        }
        uint2 low = std::min(link->first, link->second);
        uint2 high = std::max(link->first, link->second);
        // The link is still needed to find the neighbour, so this comes before the erasure. A
        // neighbour left without links is not removed here, but sweep() may take it.
        unsettle(link->other_end(record.address));
        changes.log_lines.push_back(canvas_text(canvas_log_link_deleted) + std::to_string(low) +
                                    canvas_text(canvas_log_link_to) + std::to_string(high));
        changes.links_removed.push_back(link->id);
        // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
        link = link_list.erase(link);
    }
    // Its links are gone by now, so only held can keep the node. With is_server cleared, sweep()
    // no longer skips it and can take it later.
    if (find_node(record.address)) {
        // The node's report says it goes: it no longer counts as the server's.
        find_node(record.address)->record.is_server = false;
        // The node may be erased right after this, so one address can stand in both nodes_touched
        // and nodes_removed.
        changes.nodes_touched.push_back(record.address);
        depart(record.address, changes);
    }
    changes.route_hidden = true;
    changes.layout = true;
}

void GraphModel::node_changed(const NodeRecord& record, GraphChanges& changes)
{
    GraphNode* node = find_node(record.address);
    if (node) {
        node->record = record;
        const std::string label = make_label(record);
        // Compared before the new label is stored: only a changed text unsettles the node. An
        // address not in the graph just asks for a layout.
        if (label != node->label)
            node->settled = false;
        node->label = label;
        changes.nodes_touched.push_back(record.address);
        changes.announcements.push_back({node->label, record.address, true});
    }
    changes.layout = true;
}

void GraphModel::link_added(const NodeRecord& first, const NodeRecord& second, uint4 response_time, bool is_static,
                            GraphChanges& changes)
{
    std::string line = canvas_text(is_static ? canvas_link_static : canvas_link_dynamic);
    // The joined text is a temporary that lives to the end of this statement, long enough for
    // link_line_start() to copy it.
    line = link_line_start((line + canvas_text(canvas_log_link_added)).c_str(), first, second);
    line += canvas_text(canvas_with) + std::to_string(response_time) + canvas_text(canvas_units_msec);
    changes.log_lines.push_back(line);
    for (const NodeRecord* record : {&first, &second}) {
        // A node that is already there keeps its record and label; it is only unsettled.
        if (!find_node(record->address))
            add_node(*record, make_label(*record), changes);
        unsettle(record->address);
    }
    GraphLink link;
    // Ids must keep growing, as find_link_by_id() relies on their order.
    link.id = next_link_id++;
    link.first = first.address;
    link.second = second.address;
    link.response_time = response_time;
    link.is_static = is_static;
    link_list.push_back(link);
    changes.links_touched.push_back(link.id);
    changes.route_hidden = true;
    changes.layout = true;
}

void GraphModel::link_deleted(const NodeRecord& first, const NodeRecord& second, GraphChanges& changes)
{
    bool removed = false;
    for (auto link = link_list.begin(); link != link_list.end(); ++link) {
        if ((link->first == first.address || link->second == first.address) &&
            link->other_end(first.address) == second.address) {
            changes.links_removed.push_back(link->id);
            link_list.erase(link);
            removed = true;
            unsettle(first.address);
            unsettle(second.address);
            // The erasure invalidated the iterator, so the loop must end here; one call removes
            // one link.
            break;
        }
    }
    for (const NodeRecord* record : {&first, &second}) {
        // Looked up anew for each end, since depart() may have erased a node in the round before.
        // The server's node stays without links.
        const GraphNode* node = find_node(record->address);
        if (node && !node->record.is_server && !has_link(record->address))
            depart(record->address, changes);
    }
    changes.route_hidden = true;
    changes.layout = true;
    if (removed) {
        changes.log_lines.push_back(canvas_text(canvas_log_link_deleted) +
                                    std::to_string(std::min(first.address, second.address)) +
                                    canvas_text(canvas_log_link_to) +
                                    std::to_string(std::max(first.address, second.address)));
    }
}

void GraphModel::link_changed(const NodeRecord& first, const NodeRecord& second, uint4 response_time,
                              bool is_static, GraphChanges& changes)
{
    std::string line = link_line_start(canvas_text(canvas_log_link_changed).c_str(), first, second);
    line += canvas_text(canvas_from);
    for (const NodeRecord* record : {&first, &second}) {
        // Only the router flag is taken over; the rest of the record and the label wait for
        // node_changed().
        if (GraphNode* node = find_node(record->address)) {
            node->record.is_router = record->is_router;
            changes.nodes_touched.push_back(record->address);
        }
    }
    if (GraphLink* link = find_link(first.address, second.address)) {
        changes.links_touched.push_back(link->id);
        // The old time goes into the line before it is overwritten: a change from 250 to 400 logs
        // both numbers in that order.
        line += std::to_string(link->response_time) + canvas_text(canvas_log_link_to);
        link->response_time = response_time;
        link->is_static = is_static;
    } else {
        // An unknown link is added instead, and link_added() puts its own line into the log ahead
        // of this one.
        link_added(first, second, response_time, is_static, changes);
    }
    line += std::to_string(response_time) + canvas_text(canvas_units_msec);
    changes.log_lines.push_back(line);
    changes.route_recompute = true;
}

} // namespace Strandview
