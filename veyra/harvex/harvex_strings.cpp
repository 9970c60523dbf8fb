#include "veyra/harvex/harvex_strings.h"

#include "foundation/veyratools_strings.h"

namespace Veyra::Harvex {

namespace {

const Tev::LocalStringLoader::EnglishRow settings_setter_english[] = {
    {1, "success", nullptr},
    {2, "errors with some settings", nullptr},
    {3, "the network is locked", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const char* const section_settings_setter = "Veyra::Harvex::SettingsSetter";

void supply_texts()
{
    Tev::Veyratools::supply_texts(section_settings_setter, settings_setter_english);
}

const Tev::LocalStringLoader& section(const char* name)
{
    supply_texts();
    return Tev::Veyratools::section(name);
}

} // namespace Veyra::Harvex
