#include "veyra/settings/setting.h"

#include "foundation/veyratools_strings.h"

#include <sstream>
#include <utility>

namespace Veyra {

using namespace Tev;

StrAsc Setting::format_text() const
{
    std::ostringstream out;
    format(out);
    return StrAsc(out.str());
}

namespace {

// Entry n + 1 is the text of outcome n.
const LocalStringLoader::EnglishRow outcome_english[] = {
    {1, "no attempt made", nullptr},
    {2, "set", nullptr},
    {3, "setting is read-only", nullptr},
    {4, "setting is locked", nullptr},
    {5, "invalid setting value", nullptr},
    {6, "setting is not supported", nullptr},
    {7, "network is locked", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const char* const setting_section = "Veyra::Setting";

void supply_setting_texts()
{
    Veyratools::supply_texts(setting_section, outcome_english);
}

StrAsc setting_outcome_text(uint4 outcome)
{
    if (outcome > Setting::outcome_network_locked)
        return {};
    supply_setting_texts();
    return Veyratools::section(setting_section).get_string(outcome + 1);
}

uint4 outcome_of_server_code(uint4 code)
{
    switch (code) {
    case 0:
        return Setting::outcome_set;
    case 1:
        return Setting::outcome_unsupported;
    case 2:
        return Setting::outcome_invalid_value;
    case 3:
        return Setting::outcome_read_only;
    case 4:
        return Setting::outcome_network_locked;
    default:
        return Setting::outcome_no_attempt;
    }
}

set_acknowledgement_type read_set_acknowledgement(Messaging::Message& message, const std::vector<SettingHandle>& settings)
{
    uint4 transaction = 0;
    uint4 count = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(count) || count != settings.size())
        return ack_mismatch;
    set_acknowledgement_type result = ack_all_set;
    for (const SettingHandle& setting : settings) {
        uint4 identifier = 0;
        uint4 code = 0;
        if (!message.read_uint4(identifier) || !message.read_uint4(code) || identifier != setting->get_identifier())
            return ack_mismatch;
        setting->set_set_outcome(outcome_of_server_code(code));
        if (code != 0)
            result = code == 4 ? ack_network_locked : ack_some_failed;
    }
    return result;
}

bool read_single_set_acknowledgement(Messaging::Message& message, Setting& setting, uint4& code)
{
    uint4 transaction = 0;
    uint4 count = 0;
    uint4 identifier = 0;
    if (!message.read_uint4(transaction) || !message.read_uint4(count) || !message.read_uint4(identifier) ||
        !message.read_uint4(code))
        return false;
    setting.set_set_outcome(outcome_of_server_code(code));
    return true;
}

void add_or_replace_setting(std::vector<SettingHandle>& settings, const SettingHandle& setting)
{
    if (setting == nullptr)
        throw SharedPtrException<Setting>();
    for (SettingHandle& held : settings) {
        if (held->get_identifier() == setting->get_identifier()) {
            held = setting;
            return;
        }
    }
    settings.push_back(setting);
}

void write_settings_list(Messaging::Message& message, const std::vector<SettingHandle>& settings)
{
    message.add_uint4(uint4(settings.size()));
    for (const SettingHandle& setting : settings) {
        if (setting == nullptr)
            throw SharedPtrException<Setting>();
        write_setting_block(message, *setting);
    }
}

bool SettingHandler::read_settings(Messaging::Message& message, SettingFactory& factory, uint4 message_type)
{
    return read_settings_list(message, factory, [&](const SettingHandle& setting) { on_setting(setting, message_type); });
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
    // The block is read in place, the identifier and length before it standing
    // as its header: a list of thousands of settings copies none of them.
    SettingHandle candidate = factory.make_setting(identifier);
    if (candidate != nullptr) {
        static_assert(Messaging::Message::header_size == 8, "the identifier and length stand as the header");
        Messaging::Message block(message.get_storage() + start - Messaging::Message::header_size,
                                 length + Messaging::Message::header_size, false);
        if (candidate->read(block))
            setting = std::move(candidate);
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
