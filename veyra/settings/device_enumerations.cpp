#include "veyra/settings/device_enumerations.h"

namespace Veyra {

NamedEnumeration::NamedEnumeration(uint4 identifier, std::initializer_list<std::pair<uint4, const char*>> names)
    : SettingEnumeration(identifier)
{
    for (const auto& [value, name] : names)
        add_value(value, name);
}

} // namespace Veyra

namespace Veyra::Device {

SettingGenericRtsCtsUse::SettingGenericRtsCtsUse(uint4 identifier)
    : NamedEnumeration(identifier, {{1, "flow-control"}, {2, "raise-rts"}, {3, "lower-rts"}})
{
}

SettingTableDefsPolicy::SettingTableDefsPolicy(uint4 identifier)
    : NamedEnumeration(identifier, {{1, "manual"}, {2, "automatic"}})
{
}

FileSynchMode::FileSynchMode(uint4 identifier)
    : NamedEnumeration(identifier, {{1, "disabled"}, {2, "bound-to-data"}, {3, "independent"}})
{
}

SettingTableFileStationNameSelector::SettingTableFileStationNameSelector(uint4 identifier)
    : NamedEnumeration(identifier, {{1, "use-network-map"}, {2, "use-datalogger-reported"}})
{
}

namespace CollectArea {

SettingDataFileOutputOption::SettingDataFileOutputOption(uint4 identifier)
    : NamedEnumeration(identifier, {{1, "do-not-create"}, {2, "append"}, {3, "overwrite"}, {4, "unique-name"}})
{
}

SettingDataFileTimestampResolution::SettingDataFileTimestampResolution(uint4 identifier)
    : NamedEnumeration(identifier, {{0, "none"},
                                    {1, "1-10"},
                                    {2, "1-100"},
                                    {3, "1-1000"},
                                    {4, "1-10000"},
                                    {5, "1-100000"},
                                    {6, "1-1000000"},
                                    {7, "1-10000000"},
                                    {9, "1-100000000"},
                                    {10, "available"}})
{
}

SettingDataFileOutputFormat::SettingDataFileOutputFormat(uint4 identifier)
    : NamedEnumeration(identifier, {{1, "table-ascii"}, {2, "ldxp"}, {3, "tob1"}})
{
}

SettingDataFileToaHeaderFormat::SettingDataFileToaHeaderFormat(uint4 identifier)
    : NamedEnumeration(identifier, {{1, "no-header"}, {2, "toa1"}, {3, "toa5"}, {4, "tob1"}})
{
}

SettingTableFileFormat::SettingTableFileFormat(uint4 identifier)
    : NamedEnumeration(identifier, {{1, "ascii-without-header"},
                                    {2, "TOACI1"},
                                    {3, "TOA5"},
                                    {4, "TOB1"},
                                    {5, "LDxP"},
                                    {6, "custom-csv"},
                                    {7, "tevxml"}})
{
}

SettingFsOutputFormat::SettingFsOutputFormat(uint4 identifier)
    : NamedEnumeration(identifier, {{1, "binary"}, {2, "comma-delimited-ascii"}, {3, "printable-ascii"}})
{
}

SettingFsCollectMode::SettingFsCollectMode(uint4 identifier)
    : NamedEnumeration(identifier, {{1, "logged-since-last"}, {2, "most-recently-logged"}, {3, "all-values"}})
{
}

SettingTableCollectMode::SettingTableCollectMode(uint4 identifier)
    : NamedEnumeration(identifier,
                       {{1, "logged-since-last"}, {2, "most-recently-logged"}, {3, "at-most"}, {4, "at-most-interval"}})
{
}

SettingAlert2ValueDataType::SettingAlert2ValueDataType(uint4 identifier)
    : NamedEnumeration(identifier, {{1, "ieee4"}, {2, "ieee8"}, {3, "int"}})
{
}

} // namespace CollectArea

} // namespace Veyra::Device
