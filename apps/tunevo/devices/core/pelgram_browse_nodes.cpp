/*
 * Keeps discovered nodes in a map by address and hands them out for reading one at a time. A node
 * goes from unread to reading in start_next, then to read or failed, and only those last two
 * states are displayed. The reading and selected handles share records with the map, so whatever
 * replaces or removes a record must also clear the handles that point to it.
 */
#include "apps/tunevo/devices/core/pelgram_browse_nodes.h"

#include <algorithm>

namespace Tev::Tunevo {

void BrowseNodes::add(uint2 address)
{
    node_handle node(new DiscoveredNode);
    node->address = address;
    auto found = nodes.find(address);
    if (found != nodes.end()) {
        // Compared before the slot is overwritten; afterwards the old record could no longer be
        // recognised.
        if (reading_node == found->second)
            reading_node.clear();
        if (selected_node == found->second)
            selected_node.clear();
        found->second = node;
    } else {
        nodes.emplace(address, node);
    }
}

bool BrowseNodes::remove(uint2 address)
{
    auto found = nodes.find(address);
    if (found == nodes.end())
        return false;
    // Noted before the handle is cleared, since the caller needs the answer.
    const bool was_reading = reading_node == found->second;
    if (was_reading)
        reading_node.clear();
    if (selected_node == found->second)
        selected_node.clear();
    nodes.erase(found);
    return was_reading;
}

BrowseNodes::node_handle BrowseNodes::start_next()
{
    if (reading_node)
        return node_handle();
    // The map runs in ascending address order, so a low address added again comes before higher
    // unread ones. Failed nodes are not retried unless added again.
    for (auto& [address, node] : nodes) {
        if (node->state == DiscoveredNode::unread) {
            node->state = DiscoveredNode::reading;
            reading_node = node;
            return node;
        }
    }
    return node_handle();
}

void BrowseNodes::read_done(uint2 device_type, const StrAsc& model, const StrAsc& serial_no,
                            const StrAsc& station_name, const StrAsc& os_version)
{
    if (!reading_node)
        return;
    DiscoveredNode& node = *reading_node;
    node.device_type = device_type;
    node.state = DiscoveredNode::read;
    node.model = model;
    node.serial_no = serial_no;
    node.station_name = station_name;
    node.os_version = os_version;
}

void BrowseNodes::read_failed()
{
    if (reading_node)
        reading_node->state = DiscoveredNode::failed;
    reading_node.clear();
}

std::vector<BrowseNodes::node_handle> BrowseNodes::displayed(uint2 device_type) const
{
    std::vector<node_handle> rows;
    for (const auto& [address, node] : nodes) {
        if ((node->state == DiscoveredNode::read || node->state == DiscoveredNode::failed) &&
            node->device_type == device_type)
            rows.push_back(node);
    }
    auto text_of = [this](const DiscoveredNode& node) -> const StrAsc& {
        switch (sorting) {
        case 1:
            return node.model;
        case 2:
            return node.serial_no;
        case 3:
            return node.station_name;
        default:
            return node.os_version;
        }
    };
    if (sorting >= 1 && sorting < column_count) {
        // Stable, so rows with equal text stay in address order; column 0 needs no sort because
        // the map already gives that order.
        std::stable_sort(rows.begin(), rows.end(), [&](const node_handle& a, const node_handle& b) {
            return StrAsc::less_no_case(text_of(*a), text_of(*b));
        });
    }
    return rows;
}

void BrowseNodes::set_sort_column(int column)
{
    if (column >= 0 && column < column_count)
        sorting = column;
}

std::vector<StrUni> BrowseNodes::column_labels(const std::vector<StrUni>& names) const
{
    std::vector<StrUni> labels = names;
    // If fewer names are given than there are columns, a sort column past their end goes unmarked.
    if (sorting >= 0 && std::size_t(sorting) < labels.size())
        labels[std::size_t(sorting)] += StrUni(u" \u25BC");
    return labels;
}

} // namespace Tev::Tunevo
