// Set-up tasks for the to-do list's and the summary's tests, added to any
// test device: a title and priority of the test's choosing, optionally
// hidden, a description holding the title (escaped) and the task's link,
// and an action that records every link offered and takes only its own
// ("cmd" "configure", "method" "tunevo", naming its device and, when the
// link has one, its station).
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "rezevud/framework/device_base.h"
#include "rezevud/framework/todo_item.h"

#include <string>
#include <vector>

namespace Plotwise::Testing {

class RecordingTask : public Tev::Rezevud::TodoItemBase {
public:
    RecordingTask(Tev::Rezevud::DeviceBase* device, int4 priority, const StrAsc& title);

    StrAsc get_title() const override { return title; }
    void describe(Tev::Html::Tag& container, bool with_picture) override;
    StrAsc get_action_uri() const override;
    bool execute(const Tev::Uri& link) override;

    StrAsc title;
    // The links offered, formatted.
    std::vector<std::string> offered;
    // How many it took.
    int taken = 0;
};

// Adds a task to the device (hidden when asked) and answers it.
RecordingTask& add_task(Tev::Rezevud::DeviceBase& device, int4 priority, const StrAsc& title, bool hidden = false);

} // namespace Plotwise::Testing
