// The nodes of the "Search Pelgram Network" dialog without the toolkit: every
// node the router reports, read one at a time in ascending address order,
// and the rows shown for the logger's device type in the chosen sort order.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <map>
#include <vector>

namespace Tev::Tunevo {

struct DiscoveredNode {
    enum State { unread = 0, reading = 1, read = 2, failed = 3 };
    int state = unread;
    uint2 address = 0;
    uint2 device_type = 0;   // as the node reported it; 0 until read
    StrAsc model;
    StrAsc serial_no;
    StrAsc station_name;
    StrAsc os_version;
};

class BrowseNodes {
public:
    using node_handle = SharedPtr<DiscoveredNode>;

    static constexpr int column_count = 5;   // address, model, serial, station, OS

    // A node (again): a fresh unread record in its address's place. A node
    // that was being read is forgotten (its reading is to be dropped).
    void add(uint2 address);
    // The node leaves. True when it was the one being read.
    bool remove(uint2 address);
    // The first unread node, now being read; none while one is read or
    // when every node is read.
    node_handle start_next();
    const node_handle& being_read() const { return reading_node; }
    // The node being read answered; it is read, and none is being read.
    void read_done(uint2 device_type, const StrAsc& model, const StrAsc& serial_no, const StrAsc& station_name,
                   const StrAsc& os_version);
    // The node being read could not be read; none is being read.
    void read_failed();
    // The reading of the node is over (its session is let go).
    void forget_reading() { reading_node.clear(); }

    // The rows: read or failed nodes of the device type, by address, or
    // sorted on the column's text without regard to case.
    std::vector<node_handle> displayed(uint2 device_type) const;
    void set_sort_column(int column);
    int sort_column() const { return sorting; }
    // The column labels, the sort column's marked with " ▼".
    std::vector<StrUni> column_labels(const std::vector<StrUni>& names) const;

    // The selection: a displayed row's node, or none.
    void select(const node_handle& node) { selected_node = node; }
    const node_handle& selected() const { return selected_node; }

    std::size_t size() const { return nodes.size(); }

private:
    std::map<uint2, node_handle> nodes;
    node_handle reading_node;
    node_handle selected_node;
    int sorting = 0;
};

} // namespace Tev::Tunevo
