#include "apps/strandview/core/node_dialog_rules.h"

#include "apps/strandview/core/ping_series.h"
#include "apps/strandview/core/strandview_strings.h"

#include <algorithm>
#include <limits>

namespace Strandview {

namespace {

std::string finder_text(uint4 id) { return section_text(node_finder_strings(), id); }

} // namespace

uint4 ping_count_for(bool manual_stop, int4 count)
{
    if (manual_stop)
        return PingSeries::until_stopped;
    return uint4(std::max<int4>(count, 0));
}

int4 ping_delay_ms(int4 value, int4 unit_index)
{
    int8 unit = unit_index >= 0 && unit_index < int4(std::size(delay_unit_ms)) ? delay_unit_ms[unit_index] : 1;
    int8 delay = int8(std::max<int4>(value, 0)) * unit;
    return int4(std::min<int8>(delay, std::numeric_limits<int4>::max()));
}

int4 accept_in_range(IntRange range, int4 current, int4 value) { return range.contains(value) ? value : current; }

OriginatorList::Change OriginatorList::update(const std::string& label, uint2 address, bool arriving)
{
    Change change;
    auto found = std::find_if(entries.begin(), entries.end(),
                              [address](const Entry& entry) { return entry.address == address; });
    if (!arriving) {
        if (found != entries.end()) {
            change.removed = std::size_t(found - entries.begin());
            entries.erase(found);
        }
        return change;
    }
    if (found != entries.end() && found->label != label) {
        change.removed = std::size_t(found - entries.begin());
        entries.erase(found);
        found = entries.end();
    }
    if (found == entries.end()) {
        entries.push_back({label, address});
        change.appended = true;
    }
    return change;
}

int grid_rows_to_drop(int rows) { return rows > max_grid_rows ? grid_rows_dropped : 0; }

std::string search_started_text(const std::string& port) { return finder_text(finder_search_started) + port; }

std::string search_stopped_text(const std::string& port) { return finder_text(finder_search_stopped) + port; }

std::string search_failed_text(const std::string& port, uint4 failure)
{
    static const uint4 reasons[] = {0,
                                    finder_error_conn_failed,
                                    finder_error_invalid_login,
                                    finder_error_invalid_device_name,
                                    finder_error_invalid_device_name,
                                    finder_error_comms_disabled,
                                    finder_error_link_failed,
                                    finder_error_other_pending};
    std::string text = finder_text(finder_search_failed) + port + ": ";
    if (failure < std::size(reasons) && reasons[failure] != 0)
        text += finder_text(reasons[failure]);
    return text;
}

std::string search_start_failed_text(const std::string& port, const std::string& reason)
{
    return finder_text(finder_search_failed) + port + ": " + reason;
}

std::string search_continuing_text(const std::string* first_port)
{
    std::string text = finder_text(finder_continuing);
    if (first_port)
        text += finder_text(finder_on) + *first_port + " ... ";
    return text;
}

bool is_port_device(uint4 device_type)
{
    return device_type == 36 || device_type == 49 || device_type == 50 || device_type == 59;
}

} // namespace Strandview
