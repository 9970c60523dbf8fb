// The set-up task of every device whose settings the planner generates:
// store those settings in the real device. Its entry in the to-do list says
// where the settings go and links to the live setup, which builds the
// device's configuration summary through the item and marks the item done
// once the device took it. The item is headless: following its link hands
// it to the live-setup opener the program registers at start.
#pragma once

#include "foundation/strings.h"
#include "rezevud/framework/todo_item.h"

#include <functional>

namespace Tev::Rezevud {

class TunevoDevice;
class TunevoTodoItem;

// What the program opens for a followed link: its live-setup dialog over
// the item, shown modally.
using LiveSetupOpener = std::function<void(TunevoTodoItem& item)>;
// Registered by the program at start; an empty opener takes it back.
void set_live_setup_opener(LiveSetupOpener opener);

class TunevoTodoItem : public TodoItemBase {
public:
    // Id 0 and the model's priority (1 for most models); tunevo_device is
    // the owner's TunevoDevice part, which the owner outlives.
    TunevoTodoItem(DeviceBase* device, TunevoDevice* tunevo_device, int4 priority = 1);

    TunevoDevice* get_tunevo_device() const { return tunevo_device; }
    void set_tunevo_device(TunevoDevice* value) { tunevo_device = value; }

    // "Program settings for station:device".
    StrAsc get_title() const override;
    // Where the settings must go and the link (with the type's picture when
    // with_picture); once done, the date they were stored and the link to
    // reconfigure. The names go in escaped.
    void describe(Html::Tag& container, bool with_picture) override;
    // "/?cmd=configure&method=tunevo&device=...&station=...", percent-encoded.
    StrAsc get_action_uri() const override;
    // The item's own link ("cmd" "configure", "method" "tunevo", compared
    // exactly, naming its device): hands the item to the live-setup opener
    // and answers true, whatever the setup's outcome. Any other link: false.
    // Its own link on a device no longer in the plan fails with
    // std::invalid_argument naming the device; without a registered opener
    // it fails with std::logic_error.
    bool execute(const Uri& link) override;

private:
    TunevoDevice* tunevo_device;
};

} // namespace Tev::Rezevud
