#include "tunevo/settings/settings_manager_strings.h"

#include "foundation/veyratools_strings.h"

namespace Tev::Tunevo::SettingsManagerStrings {

namespace {

const LocalStringLoader::EnglishRow english[] = {
    {device_type_not_recognised,
     "The device type was not recognized.\nYou may need to obtain a newer version of the Tunevo from\nQuorrel.",
     nullptr},
    {major_version_not_found,
     "The major version reported by the device cannot be found in the device description.\n"
     "You may need to obtain a newer version of the Tunevo from\nQuorrel.",
     nullptr},
    {load_comm_failed, "Communication failed while loading settings", nullptr},
    {load_invalid_security_code, "Invalid security code to load settings", nullptr},
    {load_device_locked, "The device is locked by another settings client", nullptr},
    {unrecognised_error, "An unrecognized error occurred", nullptr},
    {commit_invalid_security_code, "Invalid security code to commit settings", nullptr},
    {commit_comm_failed, "Communications error occurred while committing settings", nullptr},
    {commit_device_locked, "The device is locked by another settings client", nullptr},
    {setting_not_recognised, "Setting ID %1%, %2%, was not recognised by the device.",
     "%1% is the setting's identifier, %2% its name"},
    {setting_out_of_range, "Setting ID %1%, %2%, was reported as malformed or out of range.",
     "%1% is the setting's identifier, %2% its name"},
    {device_out_of_memory, "The device does not have enough memory to store a setting", nullptr},
    {device_internal_error, "The device is unable to commit setting changes because of an internal system error",
     nullptr},
    {setting_read_only, "Setting ID %1%, %2%, has been reported as read only.",
     "%1% is the setting's identifier, %2% its name"},
    {confirm_apply_page,
     "<html>\n<head>\n<title>Confirm Settings Apply</title>\n</head>\n<body>\n"
     "<p>We are about to apply setting changes to the device.  This will force the device to reset\n"
     "and can result in changes in the way that the device behaves.</p>\n"
     "<p>Are you sure that you want to apply these changes?</p>\n</body>\n</html>\n",
     "an HTML page"},
    {description_unreadable, "Cannot read settings from the device description file", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const char* const section_name = "Tev::Tunevo::SettingsManager";

void supply_texts() { Veyratools::supply_texts(section_name, english); }

LocalStringLoader& section()
{
    supply_texts();
    return Veyratools::section(section_name);
}

} // namespace Tev::Tunevo::SettingsManagerStrings
