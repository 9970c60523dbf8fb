#include "apps/tunevo/devices/sensors/core/hks_rules.h"

#include <sstream>

namespace Sensors {

using Tev::LocalStringLoader;
using DeploymentKit::SettingIdRow;
using DeploymentKit::SettingIdTable;

namespace {

const LocalStringLoader::EnglishRow hks_table[] = {
    {hks_deployment, "Deployment", nullptr},
    {hks_os_version, "OS Version:", nullptr},
    {hks_radio_address, "Radio Address:", nullptr},
    {hks_sensor_name, "Sensor Name:", nullptr},
    {hks_base_address, "Base Station Address:", nullptr},
    {hks_measurement, "Measurement Configuration:", nullptr},
    {hks_factory_defaults, "Fac&tory Defaults", nullptr},
    {hks_read_file, "&Read File", nullptr},
    {hks_summary, "&Summary", nullptr},
    {hks_major_mismatch,
     "The device description for this sensor does not match the settings\nsent by the sensor.  The sensor's "
     "reported major version is %1%.\nThe deployment panel will be disabled but the settings editor should\nstill "
     "function\n\nContact Quorrel for a new version of the\nTunevo.",
     "%1% is the major version"},
    {hks_cannot_read, "Cannot Read Settings", nullptr},
    {hks_apply_help, "<p>Press this button to save the changes to the sensor and end this session.</p>", nullptr},
    {hks_cancel_help, "<p>Press this button to cancel any changes to the sensor and end this session.</p>", nullptr},
    {hks_defaults_help,
     "<p>Press this button to load the factory default settings from the sensor.  The changes\nwon't be saved until "
     "you click on the <tt>Apply</tt> button.</p>",
     nullptr},
    {hks_read_file_help, "<p>Press this button to read settings stored in a configuration summary file.</p>", nullptr},
    {hks_summary_help,
     "<p>Press this button to view a summary of the current settings and, optionally, save\nthem to a file or "
     "compare them against other settings summaries.</p>",
     nullptr},
    {hks_fields_help,
     "<p>This control displays the fields that will be available from the sensor given its current\nmeasurement "
     "configuration.</p>",
     nullptr},
    {hks_name_too_long, "The sensor name is too long based on the current field names.", nullptr},
    {hks_name_characters,
     "The station name can contain only alphabetic characters, digit characters, or underscores.\nIt must begin "
     "with an alphabetic character or an underscore.",
     nullptr},
    {hks_address_characters, "The base station address can contain only hex digits (0-9 or A-F).", nullptr},
    {hks_address_length, "The base station address must contain exactly twelve hex digits.", nullptr},
    {hks_name_empty, "The sensor name is empty.", nullptr},
    {hks_save_failed, "Settings save failed and the device session has ended", nullptr},
    {hks_cancelled, "Setting changes were cancelled and the session ended", nullptr},
    {hks_saved, "Setting changes were saved", nullptr},
    {hks_choose_summary, "Choose a summary file", nullptr},
    {hks_application_error, "Settings Application Error", nullptr},
    {hks_excitation_voltage, "Excitation Voltage:", nullptr},
    {hks_excitation_delay, "Excitation Delay (msec):", nullptr},
    {0, nullptr, nullptr},
};

const SettingIdRow hks_rows[] = {
    {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 0, 4}, {5, 0, 5}, {6, 0, 6}, {7, 0, 8}, {8, 0, 9}, {9, 0, 10},
    {DeploymentKit::table_end, 0, 0},
};

bool hks_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool hks_digit(char c) { return c >= '0' && c <= '9'; }
bool hks_hex(char c) { return hks_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

} // namespace

const LocalStringLoader& hks_strings()
{
    static auto* section = new LocalStringLoader("Tunevo", "2.25", "HKSxxx", hks_table);
    return *section;
}

const SettingIdTable& hks_setting_ids()
{
    static const SettingIdTable table(hks_rows);
    return table;
}

bool hks_has_measurement(const std::string& model) { return model == "HKS970"; }

std::vector<std::string> hks_field_names(const std::string& default_text)
{
    std::vector<std::string> names;
    std::istringstream in(default_text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            names.push_back(line);
    }
    return names;
}

std::vector<uint4> hks_validate(const std::string& name, const std::string& address,
                                const std::vector<std::string>& fields)
{
    std::vector<uint4> problems;
    for (const std::string& field : fields)
        if (name.size() + field.size() + 1 > 39) {
            problems.push_back(hks_name_too_long);
            break;
        }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool allowed = hks_letter(c) || c == '_' || (i > 0 && hks_digit(c));
        if (!allowed) {
            problems.push_back(hks_name_characters);
            break;
        }
    }
    if (name.empty())
        problems.push_back(hks_name_empty);
    for (char c : address)
        if (!hks_hex(c)) {
            problems.push_back(hks_address_characters);
            break;
        }
    if (!address.empty() && address.size() != 12)
        problems.push_back(hks_address_length);
    return problems;
}

std::string hks_field_characters(HksField field)
{
    if (field == HksField::address)
        return "0123456789abcdefABCDEF";
    return "0123456789_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

HksKey hks_key(HksField field, uint4 character, bool ctrl_or_alt)
{
    if (ctrl_or_alt || character == 0 || character < 32 || character == 127)
        return {HksKey::pass};
    if (character > 127)
        return {HksKey::refuse};
    const char c = char(character);
    if (hks_field_characters(field).find(c) == std::string::npos)
        return {HksKey::refuse};
    if (field == HksField::address && c >= 'a' && c <= 'f')
        return {HksKey::write, char(c - 'a' + 'A')};
    return {HksKey::pass};
}

} // namespace Sensors
