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

// Ids 1 to 4 are the adder's outcomes 6 to 9; 5 its success.
const Tev::LocalStringLoader::EnglishRow device_adder_english[] = {
    {1, "an invalid device name was specified", nullptr},
    {2, "the new device could not be added at the specified location", nullptr},
    {3, "the specified device type is not supported by the server", nullptr},
    {4, "the network map is locked by another client", nullptr},
    {5, "success", nullptr},
    {0, nullptr, nullptr},
};

const Tev::LocalStringLoader::EnglishRow map_maker_english[] = {
    {1, "Setting ID", nullptr},
    {2, "Value", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const char* const section_map_maker = "Veyra::Harvex::XmlNetworkMapMaker";
const char* const section_settings_setter = "Veyra::Harvex::SettingsSetter";
const char* const section_device_adder = "Veyra::Harvex::DeviceAdder";

void supply_texts()
{
    Tev::Veyratools::supply_texts(section_settings_setter, settings_setter_english);
    Tev::Veyratools::supply_texts(section_device_adder, device_adder_english);
    Tev::Veyratools::supply_texts(section_map_maker, map_maker_english);
}

const Tev::LocalStringLoader& section(const char* name)
{
    supply_texts();
    return Tev::Veyratools::section(name);
}

} // namespace Veyra::Harvex
