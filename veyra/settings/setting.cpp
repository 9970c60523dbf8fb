#include "veyra/settings/setting.h"

#include <sstream>

namespace Veyra {

using namespace Tev;

StrAsc Setting::format_text() const
{
    std::ostringstream out;
    format(out);
    return StrAsc(out.str());
}

StrAsc setting_outcome_text(uint4 outcome)
{
    static const char* const texts[] = {
        "no attempt made", "set", "setting is read-only", "setting is locked",
        "invalid setting value", "setting is not supported", "network is locked",
    };
    if (outcome < std::size(texts))
        return texts[outcome];
    return {};
}

void write_setting_block(Messaging::Message& message, const Setting& setting)
{
    message.add_uint4(setting.get_identifier());
    uint4 const length_at = message.length();
    message.add_uint4(0);
    setting.write(message);
    message.replace_uint4(message.length() - length_at - 4, length_at);
}

bool read_setting_block(Messaging::Message& message, SettingFactory& factory, SettingHandle& setting)
{
    setting = SettingHandle();
    uint4 identifier = 0;
    uint4 length = 0;
    if (!message.read_uint4(identifier) || !message.read_uint4(length) || message.whats_left() < length)
        return false;
    uint4 const start = message.get_read_index();
    // The type reads from its own block alone, so a type that reads less or
    // tries to read more than the length can never shift the blocks after it.
    SettingHandle candidate = factory.make_setting(identifier);
    if (candidate != nullptr) {
        Messaging::Message block;
        block.add_bytes(message.get_storage() + start, length);
        if (candidate->read(block))
            setting = candidate;
    }
    message.set_read_index(start + length);
    return true;
}

bool read_settings_list(Messaging::Message& message, SettingFactory& factory,
                        const std::function<void(const SettingHandle&)>& take)
{
    uint4 count = 0;
    if (!message.read_uint4(count))
        return false;
    for (uint4 i = 0; i < count; ++i) {
        SettingHandle setting;
        if (!read_setting_block(message, factory, setting))
            return false;
        if (setting != nullptr)
            take(setting);
    }
    return true;
}

} // namespace Veyra
