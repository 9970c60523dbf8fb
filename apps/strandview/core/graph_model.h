// The graph the canvas draws, without the toolkit: the nodes and links of
// the followed Pelgram network in the order they were made, the selected
// and previous node, and the rules that turn the network tracker's reports
// into nodes and links made, changed or removed, with the log lines they
// write. The canvas keeps one shape per node and link of this model and
// brings its shapes in step after each report (apps/strandview/canvas.h).
//
// Rules worth knowing:
// - only the server's own node is made by a node report; every other node
//   appears with its first link and departs with its last;
// - links are added without looking for one between the same two nodes
//   (the tracker reports each link once);
// - a node that departs while one of its dialogs is shown ("held") stays
//   until a sweep finds it free; the sweep removes at most one node a run;
// - reports about nodes or links the model never had change nothing but
//   what the rules say (a change of an unknown link adds it).
#pragma once

#include "foundation/int_types.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Strandview {

// A node as the tracker reports it; the device's name is UTF-8 text.
struct NodeRecord {
    uint2 address = 0;
    bool is_router = false;
    bool is_server = false;
    bool has_device = false;
    std::string device_name;
    int4 device_type = 0;
};

struct GraphNode {
    NodeRecord record;
    std::string label;
    bool locked = false;
    double x = 0.0;
    double y = 0.0;
    // One of the node's dialogs is shown: it may not leave the canvas.
    bool held = false;
    // A layout pass placed it and nothing that moves it in dot's layout (a
    // link made or gone at it, a new label, its unlocking) came since: the
    // next pass leaves it where it is (apply_layout, layout_files.h).
    bool settled = false;
};

struct GraphLink {
    uint4 id = 0;   // tells links apart: two may join the same nodes
    uint2 first = 0;
    uint2 second = 0;
    uint4 response_time = 0;
    bool is_static = false;
    // The text a layout pass gave it (the response time dot echoed).
    std::string text;

    // The address at the other end from the given one; 0 when the link has
    // no end there.
    uint2 other_end(uint2 address) const;
};

// " [12] Tower3 " (without a device: " [12] ").
std::string make_label(const NodeRecord& record);
// The server's own node as first made when the server has no named device
// there: " [4094]  " (with one it is make_label's).
std::string server_node_label(uint2 address);

// What a report changed, for the canvas to act on.
struct GraphChanges {
    std::vector<std::string> log_lines;
    bool layout = false;          // schedule a layout pass
    bool route_hidden = false;    // the shown route is gone
    bool route_recompute = false; // recompute the route now (a changed link)
    bool arm_sweep = false;       // a removal was deferred
    bool link_colours_reset = false;
    // Ping-dialog announcements: (label, address, arriving).
    struct Announcement {
        std::string label;
        uint2 address;
        bool arriving;
    };
    std::vector<Announcement> announcements;
    // What the canvas brings in step with the model, in the order it
    // happened: nodes and links made or changed, and those that went.
    std::vector<uint2> nodes_touched;
    std::vector<uint2> nodes_removed;
    std::vector<uint4> links_touched;
    std::vector<uint4> links_removed;
};

class GraphModel {
public:
    void clear();

    // The tracker's reports.
    void node_added(const NodeRecord& record, GraphChanges& changes);
    void node_deleted(const NodeRecord& record, GraphChanges& changes);
    void node_changed(const NodeRecord& record, GraphChanges& changes);
    void link_added(const NodeRecord& first, const NodeRecord& second, uint4 response_time, bool is_static,
                    GraphChanges& changes);
    void link_deleted(const NodeRecord& first, const NodeRecord& second, GraphChanges& changes);
    void link_changed(const NodeRecord& first, const NodeRecord& second, uint4 response_time, bool is_static,
                      GraphChanges& changes);

    // Whether the node may leave the canvas now: not held and no link ends
    // at it.
    bool can_remove(uint2 address) const;
    // The sweep: removes the first node (in order) that may go now and
    // that is not the server's own node; returns its address.
    std::optional<uint2> sweep(GraphChanges& changes);

    // Selection: the newly selected node, the one before it becomes the
    // previous node (selecting the selected node changes nothing).
    void select(std::optional<uint2> address);
    // Another node in the selected node's place, the previous one kept (a
    // node found by typing on: the nodes its first letters found on the
    // way are not the user's choice).
    void reselect(uint2 address);
    // Neither a selected nor a previous node.
    void clear_selection();
    std::optional<uint2> selected() const { return selected_node; }
    std::optional<uint2> previous() const { return previous_node; }

    // By address, without a search.
    GraphNode* find_node(uint2 address);
    const GraphNode* find_node(uint2 address) const;
    // By id: links keep the order they were made in, so their ids ascend.
    const GraphLink* find_link_by_id(uint4 id) const;
    // The first link joining the two addresses in either order.
    GraphLink* find_link(uint2 a, uint2 b);
    // Callers may change the nodes, never add or remove one.
    const std::vector<GraphNode>& nodes() const { return node_list; }
    std::vector<GraphNode>& nodes() { return node_list; }
    const std::vector<GraphLink>& links() const { return link_list; }
    std::vector<GraphLink>& links() { return link_list; }

private:
    GraphNode& add_node(const NodeRecord& record, const std::string& label, GraphChanges& changes);
    bool has_link(uint2 address) const;
    // Its links or its label changed: the next layout pass places it anew.
    void unsettle(uint2 address);
    // The node leaves (or waits for the sweep when it may not go now).
    void depart(uint2 address, GraphChanges& changes);
    void erase_node(uint2 address, GraphChanges& changes);
    std::string link_line_start(const char* start, const NodeRecord& first, const NodeRecord& second) const;

    std::vector<GraphNode> node_list;
    // Each address's place in node_list.
    std::unordered_map<uint2, std::size_t> node_index;
    std::vector<GraphLink> link_list;
    std::optional<uint2> selected_node;
    std::optional<uint2> previous_node;
    uint4 next_link_id = 1;
};

} // namespace Strandview
