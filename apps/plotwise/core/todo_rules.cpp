#include "apps/plotwise/core/todo_rules.h"

#include "rezevud/model/model.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace Plotwise {

namespace {

unsigned char upper_byte(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

const StrAsc& station_name_of(const Tev::Rezevud::TodoItemBase& task)
{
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
    const auto* x = reinterpret_cast<const unsigned char*>(a.c_str());
    const auto* y = reinterpret_cast<const unsigned char*>(b.c_str());
    const std::size_t length_a = a.length();
    const std::size_t length_b = b.length();
    const std::size_t common = std::min(length_a, length_b);
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char p = upper_byte(x[i]);
        unsigned char q = upper_byte(y[i]);
        if (p != q)
            return p < q ? -1 : 1;
    }
    if (length_a != length_b)
        return length_a < length_b ? -1 : 1;
    if (common == 0)
        return 0;
    int bytes = std::memcmp(x, y, common);
    return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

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
        std::size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i)
        keyed.push_back({tasks[i].get(), tasks[i]->get_title(), i});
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
    for (const Keyed& entry : keyed)
        sorted.push_back(tasks[entry.index]);
    tasks.swap(sorted);
}

bool collect_task(TaskList& tasks, const Tev::SharedPtr<Tev::Rezevud::TodoItemBase>& task, bool show_completed)
{
    if (!task || task->is_hidden() || (!show_completed && task->is_done()))
        return false;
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
                if (!task || task->is_hidden() || (!show_completed && task->is_done()))
                    continue;
                if (listed.insert(task.get()).second)
                    tasks.push_back(task);
            }
    return tasks;
}

int reselect_index(int old_index, std::size_t count)
{
    if (count == 0 || old_index < 0 || std::size_t(old_index) > count)
        return -1;
    if (std::size_t(old_index) == count)
        return old_index - 1;
    return old_index;
}

int station_task_index(const TaskList& tasks, const Tev::Rezevud::Station& station)
{
    const Tev::Rezevud::DeviceBase* first = station.get_main_device();
    if (first == nullptr)
        return -1;
    int best = -1;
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

} // namespace Plotwise
