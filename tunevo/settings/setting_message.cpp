// Reading a setting's value from its binary form in a device message.
#include "tunevo/settings/setting.h"

#include "foundation/exceptions.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settings/setting_strings.h"

namespace Tev::Tunevo {

void Setting::read_message(const SharedPtr<Message>& message)
{
    Message& bytes = *message;
    const uint4 n = components_per_level();
    const uint4 repeat_count = desc->get_repeat_count();
    if (n == 0 || bytes.whats_left() == 0) {
        components.clear();
        return;
    }
    if (repeat_count == 1 && components.size() == n) {
        // The setting keeps its component objects, so that their holders see
        // the new values. They are filled only after a trial read into new
        // components has shown that the message holds the whole level: a cut
        // message leaves the old values.
        uint4 start = bytes.get_read_index();
        for (auto& trial : make_level(0))
            trial->read_message(message);
        bytes.set_read_index(start);
        for (auto& component : components) {
            component->read_message(message);
            component->set_has_changed(false);
        }
        return;
    }

    components_type kept = components;
    components.clear();
    try {
        for (uint4 level_no = 0; bytes.whats_left() != 0;) {
            uint4 left = bytes.whats_left();
            components_type level = make_level(level_no);
            for (auto& component : level) {
                component->set_read_only(desc->get_read_only());
                component->read_message(message);
                component->set_has_changed(false);
                components.push_back(component);
            }
            // A level that takes no byte cannot use the message up.
            if (repeat_count <= 1 || bytes.whats_left() == 0 || bytes.whats_left() == left)
                break;
            if (++level_no >= repeat_count)
                throw MsgExcept(SettingStrings::section().format(SettingStrings::too_many_values, {desc->get_name().c_str()}));
        }
    } catch (const std::exception&) {
        components = kept;
        throw;
    }
}

} // namespace Tev::Tunevo
