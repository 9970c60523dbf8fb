// The node list beside the graph, without the toolkit: each node's text,
// its picture and the order of the items.
#pragma once

#include "apps/strandview/core/graph_model.h"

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

} // namespace Strandview
