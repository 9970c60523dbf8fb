// The named enumerations among the device settings (each only fills its
// table of value -> name), and the name set of tables a server leaves out.
#pragma once

#include "veyra/settings/simple_settings.h"

#include <initializer_list>
#include <utility>

namespace Veyra {

// An enumeration whose table is given whole at construction.
class NamedEnumeration : public SettingEnumeration {
protected:
    NamedEnumeration(uint4 identifier, std::initializer_list<std::pair<uint4, const char*>> names);
};

} // namespace Veyra

namespace Veyra::Device {

#define VEYRA_NAMED_ENUMERATION(Name)                                                                                  \
    class Name : public NamedEnumeration {                                                                             \
    public:                                                                                                            \
        explicit Name(uint4 identifier);                                                                               \
    }

VEYRA_NAMED_ENUMERATION(SettingGenericRtsCtsUse);
VEYRA_NAMED_ENUMERATION(SettingTableDefsPolicy);
VEYRA_NAMED_ENUMERATION(FileSynchMode);
VEYRA_NAMED_ENUMERATION(SettingTableFileStationNameSelector);

namespace CollectArea {
VEYRA_NAMED_ENUMERATION(SettingDataFileOutputOption);
// There is no value 8.
VEYRA_NAMED_ENUMERATION(SettingDataFileTimestampResolution);
VEYRA_NAMED_ENUMERATION(SettingDataFileOutputFormat);
VEYRA_NAMED_ENUMERATION(SettingDataFileToaHeaderFormat);
VEYRA_NAMED_ENUMERATION(SettingTableFileFormat);
VEYRA_NAMED_ENUMERATION(SettingFsOutputFormat);
VEYRA_NAMED_ENUMERATION(SettingFsCollectMode);
VEYRA_NAMED_ENUMERATION(SettingTableCollectMode);
// The number type of an ALERT2 sensor's values.
VEYRA_NAMED_ENUMERATION(SettingAlert2ValueDataType);
} // namespace CollectArea

#undef VEYRA_NAMED_ENUMERATION

class TablesToExclude : public SettingNameSet {
public:
    using SettingNameSet::SettingNameSet;
};

} // namespace Veyra::Device
