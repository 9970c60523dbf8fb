/*
 * Builds, orders and searches lists of to-do tasks, keeping no list between calls. Tasks enter
 * through collect_task, collect_device_tasks or collect_plan_tasks, which apply one and the same
 * test for what is listed; sort_tasks then gives them the order of compare_tasks, with
 * compare_names deciding between texts. The remaining functions work on positions in such a list:
 * which entry to select, and which rows to replace. Entries of a list handed in must not be null,
 * as sort_tasks and station_task_index dereference them; the collecting functions drop null tasks.
 */
#include "apps/plotwise/core/todo_rules.h"

#include "rezevud/model/model.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace Plotwise {

namespace {

// Bytes from 0x80 up pass unchanged, so the result does not hang on the locale. As letters compare
// as capitals, '_' (95) comes after all of them: "ab" stands before "a_", since 'B' is 66.
unsigned char upper_byte(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c; }
bool is_name_digit(unsigned char c) { return c >= '0' && c <= '9'; }

const StrAsc& station_name_of(const Tev::Rezevud::TodoItemBase& task)
{
    // Static because a reference is returned: it must outlive the call when the task has no device
    // or the device no station.
    static const StrAsc none;
    const Tev::Rezevud::DeviceBase* device = task.get_device();
    if (device == nullptr || device->get_station() == nullptr)
        return none;
    return device->get_station()->get_name();
}

const StrAsc& device_name_of(const Tev::Rezevud::TodoItemBase& task)
{
    static const StrAsc none;
    return task.get_device() != nullptr ? task.get_device()->get_name() : none;
}

} // namespace

int compare_names(const StrAsc& a, const StrAsc& b)
{
    // Unsigned, so that bytes from 0x80 up rank above ASCII even where plain char is signed.
    const auto* x = reinterpret_cast<const unsigned char*>(a.c_str());
    const auto* y = reinterpret_cast<const unsigned char*>(b.c_str());
    const std::size_t length_a = a.length();
    const std::size_t length_b = b.length();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < length_a && j < length_b) {
        if (is_name_digit(x[i]) && is_name_digit(y[j])) {
            // Runs of digits by their value: leading zeros aside, the longer
            // run is the larger number, else the first digit that differs.
            std::size_t end_a = i;
            std::size_t end_b = j;
            while (end_a < length_a && is_name_digit(x[end_a]))
                ++end_a;
            while (end_b < length_b && is_name_digit(y[end_b]))
                ++end_b;
            // The last digit is kept even when it is a zero, so "000" counts as "0". "007" against
            // "12" leaves one digit against two, and 7 comes first; no number is built, so a run
            // of any length cannot overflow.
            std::size_t first_a = i;
            std::size_t first_b = j;
            while (first_a + 1 < end_a && x[first_a] == '0')
                ++first_a;
            while (first_b + 1 < end_b && y[first_b] == '0')
                ++first_b;
            if (end_a - first_a != end_b - first_b)
                return end_a - first_a < end_b - first_b ? -1 : 1;
            for (std::size_t k = 0; k < end_a - first_a; ++k)
                if (x[first_a + k] != y[first_b + k])
                    return x[first_a + k] < y[first_b + k] ? -1 : 1;
            // Equal values can be written at different lengths, so each side steps past its own
            // run: after "a07" and "a7", i is 3 and j is 2.
            i = end_a;
            j = end_b;
            continue;
        }
        unsigned char p = upper_byte(x[i]);
        unsigned char q = upper_byte(y[j]);
        if (p != q)
            return p < q ? -1 : 1;
        ++i;
        ++j;
    }
    if ((i < length_a) != (j < length_b))
        return i < length_a ? 1 : -1;
    // Equal so ("a7" and "a07", "site" and "SITE"): the bytes decide.
    const int bytes = std::memcmp(x, y, std::min(length_a, length_b));
    if (bytes != 0)
        return bytes < 0 ? -1 : 1;
    // Reached with unequal lengths when one name is the other plus zeros: "a0" and "a00" tie as
    // numbers and in their first two bytes, and the shorter comes first.
    return length_a == length_b ? 0 : length_a < length_b ? -1 : 1;
}

// Each key is asked only when those before it tie. The comparison in sort_tasks repeats this chain
// of keys, so a change to one must be made to the other as well.
bool compare_tasks(const Tev::Rezevud::TodoItemBase& a, const Tev::Rezevud::TodoItemBase& b)
{
    if (a.get_priority() != b.get_priority())
        return a.get_priority() > b.get_priority();
    if (int order = compare_names(station_name_of(a), station_name_of(b)); order != 0)
        return order < 0;
    if (int order = compare_names(device_name_of(a), device_name_of(b)); order != 0)
        return order < 0;
    return compare_names(a.get_title(), b.get_title()) < 0;
}

void sort_tasks(TaskList& tasks)
{
    // Titles are made on each call: made once per task instead.
    struct Keyed {
        const Tev::Rezevud::TodoItemBase* task;
        StrAsc title;
        // The position in the unsorted list, by which the shared pointer is fetched after sorting.
        std::size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i)
        keyed.push_back({tasks[i].get(), tasks[i]->get_title(), i});
    // Tasks that tie in all four keys may end up in either order, as std::sort is not stable.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.task->get_priority() != b.task->get_priority())
            return a.task->get_priority() > b.task->get_priority();
        if (int order = compare_names(station_name_of(*a.task), station_name_of(*b.task)); order != 0)
            return order < 0;
        if (int order = compare_names(device_name_of(*a.task), device_name_of(*b.task)); order != 0)
            return order < 0;
        return compare_names(a.title, b.title) < 0;
    });
    TaskList sorted;
    sorted.reserve(tasks.size());
    // The caller's list is only read until the swap, so an exception before that leaves it in its
    // old order.
    for (const Keyed& entry : keyed)
        sorted.push_back(tasks[entry.index]);
    tasks.swap(sorted);
}

bool collect_task(TaskList& tasks, const Tev::SharedPtr<Tev::Rezevud::TodoItemBase>& task, bool show_completed)
{
    if (!task || task->is_hidden() || (!show_completed && task->is_done()))
        return false;
    // The same object counts as listed, not the same text: two tasks with equal titles both get an
    // entry.
    if (find_task(tasks, task.get()) >= 0)
        return false;
    tasks.push_back(task);
    return true;
}

void collect_device_tasks(TaskList& tasks, const Tev::Rezevud::DeviceBase& device, bool show_completed)
{
    for (const auto& task : device.get_todo_items())
        collect_task(tasks, task, show_completed);
}

TaskList collect_plan_tasks(const Tev::Rezevud::Model& model, bool show_completed)
{
    TaskList tasks;
    // A plan holds thousands of tasks: looked up in a set, not the list.
    std::unordered_set<const Tev::Rezevud::TodoItemBase*> listed;
    for (const auto& station : model.get_stations())
        for (const auto& device : station->get_devices())
            for (const auto& task : device->get_todo_items()) {
                // Has to stay the same test as in collect_task, or a task would be listed or not
                // depending on the way it came in.
                if (!task || task->is_hidden() || (!show_completed && task->is_done()))
                    continue;
                if (listed.insert(task.get()).second)
                    tasks.push_back(task);
            }
    return tasks;
}

int reselect_index(int old_index, std::size_t count)
{
    // With a count of 3, index 1 stays 1 (now the entry that followed), 3 becomes 2 and 4 gives
    // -1. The sign is tested before the cast, which would turn -1 into a huge number.
    if (count == 0 || old_index < 0 || std::size_t(old_index) > count)
        return -1;
    if (std::size_t(old_index) == count)
        return old_index - 1;
    return old_index;
}

bool left_with_its_station(const Tev::Rezevud::TodoItemBase& task, const Tev::Rezevud::Model& model)
{
    const Tev::Rezevud::DeviceBase* device = task.get_device();
    const Tev::Rezevud::Station* station = device != nullptr ? device->get_station() : nullptr;
    // Compares objects, not just ids: another station object found under the same id still means
    // that this one left. A task without a device or station gives false.
    return station != nullptr && model.find_station_or_null(station->get_id()) != station;
}

int station_task_index(const TaskList& tasks, const Tev::Rezevud::Station& station)
{
    const Tev::Rezevud::DeviceBase* first = station.get_main_device();
    if (first == nullptr)
        return -1;
    int best = -1;
    // Only a strictly larger priority replaces the best, so priorities 5, 9, 9 give index 1. The
    // test for best < 0 comes first and keeps -1 from being used as an index.
    for (std::size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i]->get_device() == first &&
            (best < 0 || tasks[i]->get_priority() > tasks[std::size_t(best)]->get_priority()))
            best = int(i);
    return best;
}

int find_task(const TaskList& tasks, const Tev::Rezevud::TodoItemBase* task)
{
    for (std::size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i].get() == task)
            return int(i);
    return -1;
}

ChangedRows changed_rows(std::size_t old_count, std::size_t new_count,
                         const std::function<bool(std::size_t, std::size_t)>& same)
{
    std::size_t first = 0;
    while (first < old_count && first < new_count && same(first, first))
        ++first;
    std::size_t old_end = old_count;
    std::size_t new_end = new_count;
    // Both ends stop at first, so no entry counts as leading and trailing at once: A A becoming A
    // gives {1, 2, 1}, one row removed. A B C D becoming A X D gives {1, 3, 2}: B and C give way
    // to X.
    while (old_end > first && new_end > first && same(old_end - 1, new_end - 1)) {
        --old_end;
        --new_end;
    }
    return ChangedRows{first, old_end, new_end};
}

} // namespace Plotwise
