#include "tunevo/library/tests/support/node_model.h"

#include "foundation/hex_text.h"
#include "foundation/json.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settings/setting.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace Tev::Tunevo::Testing {

namespace {

std::string node_model_setting_name(const SettingDesc& desc)
{
    return "setting " + std::to_string(desc.get_identifier()) + " (" + desc.get_name().c_str() + ")";
}

// The bytes a logger sends for the setting holding that plain text (the
// components' own defaults for an empty text). They are read back as a
// settings manager reads a record, so a form that the components write but
// cannot read is refused here rather than failing a test's session later.
std::string node_model_bytes(const SharedPtr<SettingDesc>& desc, uint1 major, uint1 minor, const StrAsc& text,
                             const char* what)
{
    const std::string named = node_model_setting_name(*desc);
    const std::string value = text.length() > 0 ? std::string("the ") + what + " \"" + text.c_str() + "\""
                                                : std::string("the components' own default");
    SharedPtr<Setting> setting(new Setting(desc));
    setting->set_version(major, minor);
    if (text.length() > 0) {
        try {
            setting->read_formatted_str(text, false);
        } catch (const std::exception& error) {
            throw std::invalid_argument(value + " of " + named + " cannot be read: " + error.what());
        }
    }
    SharedPtr<Message> message(new Message);
    setting->write_message(message);
    const std::string all(reinterpret_cast<const char*>(message->get_storage()), message->length());
    try {
        SharedPtr<Setting> check(new Setting(desc));
        check->set_version(major, minor);
        message->set_read_index(Message::header_size);
        check->read_message(message);
    } catch (const std::exception& error) {
        throw std::invalid_argument(value + " of " + named + " is sent as bytes that do not read back: " +
                                    error.what());
    }
    return all.substr(Message::header_size);
}

Json::ValueHandle node_model_number(double value) { return Json::ValueHandle(new Json::Number(value)); }
Json::ValueHandle node_model_hex(const std::string& bytes)
{
    return Json::ValueHandle(new Json::String(StrAsc(hex_text(bytes.data(), bytes.size()).c_str())));
}

} // namespace

std::string node_model_json(DeviceDesc& description, uint1 major, const NodeModelChoices& choices)
{
    auto found = description.find_catalog(major);
    if (found == description.catalogs_end()) {
        std::string majors;
        for (const auto& catalog : description.get_catalogs())
            majors += (majors.empty() ? "" : ", ") + std::to_string(catalog->get_major_version());
        throw std::invalid_argument(std::string(description.get_model_no().c_str()) +
                                    " has no settings catalogue of major version " + std::to_string(major) +
                                    (majors.empty() ? " (it has none)" : " (it has " + majors + ")"));
    }
    SettingCatalog& catalog = **found;
    for (const auto& [identifier, text] : choices.values)
        if (catalog.find_setting(identifier) == catalog.end())
            throw std::invalid_argument("a value is chosen for setting " + std::to_string(identifier) + ", which " +
                                        description.get_model_no().c_str() + " has not at major version " +
                                        std::to_string(major));

    Json::Object model;
    model.set_property("device-type",
                       node_model_number(choices.device_type.value_or(description.get_device_type())));
    model.set_property("major", node_model_number(major));
    model.set_property("minor", node_model_number(choices.minor));
    model.set_property("security-code", node_model_number(choices.security_code));
    if (choices.record_space)
        model.set_property("record-space", node_model_number(*choices.record_space));
    if (choices.fragment_size)
        model.set_property("fragment-size", node_model_number(*choices.fragment_size));
    SharedPtr<Json::Array> settings(new Json::Array);
    for (const SharedPtr<SettingDesc>& desc : catalog) {
        const std::string default_bytes =
            node_model_bytes(desc, major, choices.minor, desc->get_default_value(), "catalogue's default");
        auto chosen = choices.values.find(desc->get_identifier());
        SharedPtr<Json::Object> entry(new Json::Object);
        entry->set_property("id", node_model_number(desc->get_identifier()));
        entry->set_property("value", node_model_hex(chosen == choices.values.end()
                                                        ? default_bytes
                                                        : node_model_bytes(desc, major, choices.minor,
                                                                           StrAsc(chosen->second.c_str()),
                                                                           "chosen value")));
        entry->set_property("default", node_model_hex(default_bytes));
        if (desc->get_read_only())
            entry->set_property("read-only", Json::ValueHandle(new Json::Boolean(true)));
        settings->push_back(Json::ValueHandle(entry));
    }
    model.set_property("settings", Json::ValueHandle(settings));
    std::ostringstream out;
    model.format(out, true);
    return out.str();
}

std::string node_model_json(const std::string& description_file, uint1 major, const NodeModelChoices& choices)
{
    const std::filesystem::path path(description_file);
    DeviceDesc description(StrAsc(path.string().c_str()), StrAsc(path.parent_path().string().c_str()));
    return node_model_json(description, major, choices);
}

} // namespace Tev::Tunevo::Testing
