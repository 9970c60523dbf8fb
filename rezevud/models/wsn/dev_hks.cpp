/*
 * Each constructor hands HksBase the model's type code, its summary type and version, and the
 * library set at that moment, so the summaries' library must be set before a sensor is made.
 */
#include "rezevud/models/wsn/dev_hks.h"

#include "rezevud/models/common/summary_kit.h"

namespace Tev::Rezevud {

DevHks410::DevHks410(uint4 id) : HksBase(hks410_type_code, id, 34, 0, get_summary_library()) {}

DevHks830::DevHks830(uint4 id) : HksBase(hks830_type_code, id, 35, 0, get_summary_library()) {}

DevHks970::DevHks970(uint4 id) : HksBase(hks970_type_code, id, 36, 0, get_summary_library()) {}

void DevHks970::list_measurement_configs(HksChoices& out) const
{
    // The choices come from the library's enumeration for this setting, so their number and texts
    // follow the device library and not this code.
    list_enum_choices(HksSetting::measurement_configuration, out);
}

void DevHks970::list_excitation_voltages(HksChoices& out) const
{
    list_enum_choices(HksSetting::excitation_voltage, out);
}

} // namespace Tev::Rezevud
