// The values of a node's ping and neighbour-search dialogs without the
// toolkit: what the ping dialog hands the node (count, delay in ms), the
// ranges of its controls and the remembered values they refuse, the
// "Coming From" list of echo originators, the trimming of the dialogs'
// message grids and the neighbour search's messages.
#pragma once

#include "foundation/int_types.h"

#include <optional>
#include <string>
#include <vector>

namespace Strandview {

struct IntRange {
    int4 low;
    int4 high;
    bool contains(int4 value) const { return value >= low && value <= high; }
};

inline constexpr IntRange packet_size_range{12, 1000};
inline constexpr IntRange ping_count_range{1, 65535};
inline constexpr IntRange ping_delay_range{0, 65535};

// The delay units: milli-seconds, seconds, minutes (ms per unit).
inline constexpr uint4 delay_unit_ms[] = {1, 1000, 60000};

// The count the node is asked for: every ping until stopped, or the count.
uint4 ping_count_for(bool manual_stop, int4 count);
// Delay × the unit's milliseconds, worked out in 64 bits: 65535 minutes is
// more than a signed 32-bit count of milliseconds holds, so the delay is
// capped at the largest one. An unknown unit counts as milliseconds.
int4 ping_delay_ms(int4 value, int4 unit_index);
// The value a control of the range takes: the new one when inside, else the
// one it had.
int4 accept_in_range(IntRange range, int4 current, int4 value);

// The remembered ping values of a node, with their defaults.
struct PingSettings {
    int4 x = 100;
    int4 y = 100;
    int4 width = 265;
    int4 height = 350;
    int4 packet_size = 10;
    int4 count = 10;
    bool manual_stop = false;
    int4 delay = 100;
    int4 delay_unit = 0;
    bool maintain_connection = true;
};

// The "Coming From" list: one entry per address (0 the server), each with
// the newest label the node had.
class OriginatorList {
public:
    struct Entry {
        std::string label;
        uint2 address;
    };
    // What an update did to the list, for a control kept in step.
    struct Change {
        std::optional<std::size_t> removed;   // the index removed first
        bool appended = false;                // then an entry added at the end
    };

    explicit OriginatorList(const std::string& server_label) { entries.push_back({server_label, 0}); }
    Change update(const std::string& label, uint2 address, bool arriving);
    const std::vector<Entry>& get_entries() const { return entries; }

private:
    std::vector<Entry> entries;
};

// The message grids keep at most 1000 rows: a grid holding more drops its
// first 100 before the next row is added.
inline constexpr int max_grid_rows = 1000;
inline constexpr int grid_rows_dropped = 100;
int grid_rows_to_drop(int rows);

// The neighbour search's messages ("NodeFinderDialog" texts).
std::string search_started_text(const std::string& port);
std::string search_stopped_text(const std::string& port);
// Text 6, the port, ": " and the failure's reason (nothing for codes
// without one).
std::string search_failed_text(const std::string& port, uint4 failure);
std::string search_start_failed_text(const std::string& port, const std::string& reason);
// "... continuing search for neighbors ", and "on PORT ... " naming the
// first port searched when there is one.
std::string search_continuing_text(const std::string* first_port);
// The port devices among a network map's device types.
bool is_port_device(uint4 device_type);

} // namespace Strandview
