#include "apps/tunevo/devices/radios/core/lf330_rules.h"

namespace Radios {

using DeploymentKit::SettingIdRow;
using DeploymentKit::SettingIdTable;
using Tev::LocalStringLoader;

namespace {

const LocalStringLoader::EnglishRow lf330_table[] = {
    {1, "Deployment", "deployment"},
    {2, "Send OS", "send_os"},
    {3, "Unsupported setting identifier", "unsupported_setting_id"},
    {4, "LF330 Settings", "lf330_settings"},
    {5, "Serial Number:", "serial_no"},
    {6, "QR I/O Mode:", "qrio_mode"},
    {7, "RS-232 Mode:", "rs232_mode"},
    {8, "Baud Rate:", "baud_rate"},
    {9, "Parity:", "parity"},
    {10, "Stop Bits:", "stop_bits"},
    {11, "Data Bits:", "data_bits"},
    {12, "&Apply", "apply"},
    {13, "&Cancel", "cancel"},
    {14, "Fac&tory Defaults", "factory_defaults"},
    {15, "&Read File", "read_file"},
    {16, "&Summary", "summary"},
    {17,
     "This version of tunevo is apparently out of step\nwith this LF330 operating system.  This LF330 reports\na "
     "major settings version of ",
     "mismatch1"},
    {18,
     ".\n\nBecause of this the deployment panel will be disabled.  Settings\ncan still be edited using the Setwell.  "
     "Please contact\nQuorrel to get an updated version of tunevo.",
     "mismatch2"},
    {19, "Settings Load Failure", "load_failed"},
    {20, "Settings save failed and the device session has ended", "save_failed"},
    {21, "Setting changes were cancelled and the session ended", "cancelled"},
    {22, "Setting changes were saved", "saved"},
    {23, "Validation Error", "validation_error"},
    {24, "Choose a summary file", "choose_summary"},
    {25, "Settings Application Error", "application_error"},
    {26, "LF330 Current Settings", "summary_title"},
    {27, "Press the <b>Apply</b> button to save the changes to the LF330 and end this session", "apply_help"},
    {28, "Press <b>Cancel</b> button to abandon your changes and end this session", "cancel_help"},
    {29, "Press the <b>Read File</b> button to read the settings values saved from a previous session.",
     "read_file_help"},
    {30,
     "Press the <b>Summary</b> button to view a summary of the settings for the LF330 and to print and/or save its "
     "settings.",
     "summary_help"},
    {31,
     "Click the <b>Factory Defaults</b> button to load the factory default setting\nvalues for <i>all</i> settings "
     "in the LF330.  These setting values will not\nbecome active until the <b>Apply</b> button is clicked.",
     "factory_defaults_help"},
    {32, "Modem (default)", "rs232_modem"},
    {33, "PC/PDA", "rs232_pc"},
    {34, "Custom", "rs232_repeater"},
    {35, "QR I/O ME Baud Rate:", "qrio_me_baud_rate"},
    {0, nullptr, nullptr},
};

// The same identifiers at majors 2 and 3; the ME baud rate at 3 only.
const SettingIdRow lf330_rows[] = {
    {0, 2, 13},  {1, 2, 2},  {2, 2, 8}, {3, 2, 9}, {4, 2, 10}, {5, 2, 11}, {6, 2, 7},
    {7, 2, 4},   {8, 2, 5},  {9, 2, 6}, {0, 3, 13}, {1, 3, 2}, {2, 3, 8},  {3, 3, 9},
    {4, 3, 10},  {5, 3, 11}, {6, 3, 7}, {7, 3, 4},  {8, 3, 5}, {9, 3, 6},  {10, 3, 14},
    {DeploymentKit::table_end, 0, 0},
};

} // namespace

const LocalStringLoader& lf330_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "LF330", lf330_table);
    return *section;
}

const SettingIdTable& lf330_setting_ids()
{
    static const SettingIdTable table(lf330_rows);
    return table;
}

uint2 get_lf330_setting_id(uint1 major, uint4 row)
{
    return lf330_setting_ids().require(row, major, lf330_strings().get_string(lf330_unsupported_id));
}

std::vector<uint4> lf330_slots_for(uint1 major)
{
    std::vector<uint4> slots;
    for (uint4 slot = lf330_slot_serial; slot <= lf330_slot_data_bits; ++slot)
        slots.push_back(slot);
    if (major >= 3)
        slots.push_back(lf330_slot_me_baud);
    return slots;
}

Lf330Rs232Shown lf330_rs232_shown(int4 mode, int4 custom_a, int4 custom_b)
{
    switch (mode) {
    case 0: return {rs232_modem, true};
    case 1: return {rs232_pc, false};
    case 2:
        if (custom_a == lf330_custom_a_value && custom_b == lf330_custom_b_value)
            return {rs232_custom, true};
        return {std::nullopt, true};
    default: return {std::nullopt, std::nullopt};
    }
}

std::optional<Lf330Rs232Write> lf330_rs232_write(int item)
{
    switch (item) {
    case rs232_modem: return Lf330Rs232Write{0, std::nullopt, std::nullopt, true};
    case rs232_pc: return Lf330Rs232Write{1, std::nullopt, std::nullopt, false};
    case rs232_custom: return Lf330Rs232Write{2, lf330_custom_a_value, lf330_custom_b_value, true};
    default: return std::nullopt;
    }
}

StrAsc lf330_load_failure(uint1 major)
{
    return DeploymentKit::load_failure_text(lf330_strings().get_string(lf330_mismatch1), major,
                                            lf330_strings().get_string(lf330_mismatch2));
}

} // namespace Radios
