/*
 * Builds to-do items for test devices. get_action_uri writes the parameters that execute later
 * compares, so the two must change together.
 */
#include "apps/plotwise/core/tests/support/todo_tasks.h"

#include "transport/uri.h"

namespace Plotwise::Testing {

RecordingTask::RecordingTask(Tev::Rezevud::DeviceBase* device, int4 priority, const StrAsc& title)
    : TodoItemBase(device, 0, priority), title(title)
{
}

void RecordingTask::describe(Tev::Html::Tag& container, bool with_picture)
{
    container.add_tag(Tev::SharedPtr<Tev::Html::Tag>(new Tev::Html::Text(title, "p")));
    container.add_tag(Tev::SharedPtr<Tev::Html::Tag>(new Tev::Html::Link(get_action_uri(), "Configure")));
    TodoItemBase::describe(container, with_picture);
}

StrAsc RecordingTask::get_action_uri() const
{
    Tev::Uri link;
    link.add_param("cmd", "configure");
    link.add_param("method", "tunevo");
    add_device_params(link);
    return link.format();
}

bool RecordingTask::execute(const Tev::Uri& link)
{
    // Recorded before the checks, so a refused link is in this list too while the count of taken
    // ones stays as it was.
    offered.push_back(link.format().c_str());
    if (link.find_param("cmd").compare("configure", true) != 0 || link.find_param("method").compare("tunevo", true) != 0 ||
        !names_own_device(link))
        return false;
    ++taken;
    return true;
}

RecordingTask& add_task(Tev::Rezevud::DeviceBase& device, int4 priority, const StrAsc& title, bool hidden)
{
    // The local pointer ends with this function: the reference handed back is good only while the
    // device's list, or another owner, keeps the task.
    auto task = Tev::SharedPtr<RecordingTask>::make(&device, priority, title);
    task->set_hidden(hidden);
    device.add_todo_item(task);
    return *task;
}

} // namespace Plotwise::Testing
