// The node list beside the graph, without the toolkit: each node's text,
// its picture and the order of the items.
#pragma once

#include "apps/strandview/core/graph_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Strandview {

// The device type codes that have a picture of their own, in the order the
// list's image list holds them; -1 is the server's own node and 0 the
// generic picture (a node without a device, or a code not listed).
const std::vector<int4>& node_picture_codes();

// Sorted by name: "Tower3  [4094] " (a name only when not empty); else
// " [4094] Tower3 ".
std::string node_list_text(const NodeRecord& record, bool sort_by_name);

// The code whose picture the node shows.
int4 node_picture_code(const NodeRecord& record);

// The model's nodes (their indexes) in list order: the model's order, or,
// sorted by name, by their texts (byte order, so nodes without a name,
// whose text begins with a space, come first; equal texts keep the model's
// order).
std::vector<std::size_t> node_list_order(const GraphModel& model, bool sort_by_name);

// Finding a node by typing (in the node list or on the graph): what was
// typed within a second of the key before, which a longer pause starts
// afresh.
class TypeAhead {
public:
    static constexpr std::int64_t pause_ms = 1000;
    // The text typed so far with the character, typed at the time given
    // (milliseconds on any steady clock).
    const std::string& add(char32_t typed, std::int64_t now_ms);
    const std::string& text() const { return typed; }
    void clear() { typed.clear(); }

private:
    std::string typed;
    std::int64_t last_ms = 0;
};

// Whether the node is one the typed text names: its address begins with
// it, or its device's name does, letter case aside (ASCII).
bool node_matches_typed(const NodeRecord& record, const std::string& typed);

// The first of the nodes (in the list's order) from `from` on, the first
// after the last, that the typed text names; none when none does. A first
// character starts after `from` (the same letter again goes to the next
// node of that letter), more characters at it (typing on narrows to it).
std::optional<std::size_t> type_ahead_match(const std::vector<const NodeRecord*>& in_order,
                                            std::optional<std::size_t> from, const std::string& typed);

} // namespace Strandview
