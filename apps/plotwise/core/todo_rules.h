// The to-do list's rules without windows: which set-up tasks it lists, in
// which order, and which entry it selects when the selected one went or a
// station was chosen elsewhere.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace Tev::Rezevud {
class DeviceBase;
class Model;
class Station;
class TodoItemBase;
} // namespace Tev::Rezevud

namespace Plotwise {

using TaskList = std::vector<Tev::SharedPtr<Tev::Rezevud::TodoItemBase>>;

// Texts compared in natural order: a run of digits as the number it
// writes ("KV380_21" before "KV380_201"), every other byte without letter
// case (in its ASCII upper-case form), a prefix first; then, when equal
// so, by their bytes: "SITE" before "site" and "a07" before "a7", so that
// names differing only so keep an order.
int compare_names(const StrAsc& a, const StrAsc& b);

// Whether task a is listed before task b: the larger priority first, then
// by station name, device name and title (compare_names). A strict weak
// order (equal only when all four are the same bytes).
bool compare_tasks(const Tev::Rezevud::TodoItemBase& a, const Tev::Rezevud::TodoItemBase& b);
void sort_tasks(TaskList& tasks);

// Appends the task unless it is hidden, done while completed tasks are not
// shown, or listed already; true when appended.
bool collect_task(TaskList& tasks, const Tev::SharedPtr<Tev::Rezevud::TodoItemBase>& task, bool show_completed);
// The same for each task of the device, in the device's order.
void collect_device_tasks(TaskList& tasks, const Tev::Rezevud::DeviceBase& device, bool show_completed);
// The tasks of every device of the plan (stations in the plan's order,
// devices in the station's), each once, unsorted.
TaskList collect_plan_tasks(const Tev::Rezevud::Model& model, bool show_completed);

// The entry to select once the selected task is gone from a list of count
// entries: the old index, or the last entry when the old index was the
// end; -1 (nothing, the description cleared) for an empty list or when
// nothing was selected.
int reselect_index(int old_index, std::size_t count);
// Whether the task is gone from the list because its station left the
// plan: then the selection went with it, and nothing is selected instead.
bool left_with_its_station(const Tev::Rezevud::TodoItemBase& task, const Tev::Rezevud::Model& model);

// The entry a station chosen elsewhere selects: the task of the station's
// first device with the largest priority, the earliest among equals; -1
// when that device has none listed (or the station has no device).
int station_task_index(const TaskList& tasks, const Tev::Rezevud::Station& station);

// The entry of the task (the same object); -1 when it is not listed.
int find_task(const TaskList& tasks, const Tev::Rezevud::TodoItemBase* task);

// The entries that differ between a list as shown and the list it becomes:
// the old entries [first, old_end) give way to the new [first, new_end),
// and the rest stand as they are (the same leading and trailing entries,
// which same(old index, new index) tells). An edit's few tasks so change
// only their own rows of a list of thousands.
struct ChangedRows {
    std::size_t first = 0;
    std::size_t old_end = 0;
    std::size_t new_end = 0;
    bool operator==(const ChangedRows&) const = default;
};
ChangedRows changed_rows(std::size_t old_count, std::size_t new_count,
                         const std::function<bool(std::size_t old_index, std::size_t new_index)>& same);

} // namespace Plotwise
