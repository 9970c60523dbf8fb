#include "veyra/settings/structured_setting.h"

#include "veyra/settings/setting_text.h"

namespace Veyra {

bool StructuredSetting::parse(const char* text)
{
    std::vector<Tev::StrAsc> arguments;
    if (!SettingText::split_arguments(text, arguments))
        return false;
    return SettingText::guarded([&] {
        parse_arguments(arguments);
        return true;
    });
}

bool StructuredSetting::read_json(const Tev::SharedPtr<Tev::Json::ValueBase>& json)
{
    return SettingText::guarded([&] {
        read_json_value(json);
        return true;
    });
}

} // namespace Veyra
