/*
 * Supplies the JX250 panel's fixed tables and the small conversions built on them, with no use of
 * the toolkit. The tables are private to the unnamed namespace and reached through accessor
 * functions. The text numbers, slot numbers and row positions must agree with the enumerations in
 * the header and with each other. The address label and the load failure message take their
 * wording from the string section.
 */
#include "apps/tunevo/devices/radios/core/jx250_rules.h"

#include "apps/tunevo/devices/radios/core/choice_rows.h"

#include <cstdio>

namespace Radios {

using DeploymentKit::SettingIdRow;
using DeploymentKit::SettingIdTable;
using Tev::LocalStringLoader;

namespace {

// The numbers are those of Jx250Text, so a text and its enumerator change together. Texts 4 to 9
// and 10 to 13 stand in the same order as the power and retry rows: power row 2 has text 4 + 2 =
// 6. The row with null pointers ends the table.
const LocalStringLoader::EnglishRow jx250_table[] = {
    {1, "Deployment", "deployment"},
    {2, "Send OS", "send_os"},
    {3, "Unsupported setting identifier", "unsupported_setting_id"},
    {4, "< 24ma Always On - No header", "power_always_none"},
    {5, "< 24ma Always On - 1 Sec Header", "power_always_one"},
    {6, "< 24ma Always On - 8 Sec Header", "power_always_eight"},
    {7, "<  4ma 1/2 second", "power_half"},
    {8, "<  2ma  1   second", "power_one"},
    {9, "< 0.4ma 8  second", "power_eight"},
    {10, "None", "retry_none"},
    {11, "Low", "retry_low"},
    {12, "Medium", "retry_medium"},
    {13, "High", "retry_high"},
    {14, "Serial Number:", "serial_no"},
    {15, "Active Interface:", "active_interface"},
    {16, "QRDC Address:", "qrdc_address"},
    {17, "RS-232 Baud Rate:", "rs232_baud"},
    {18, "Hop Sequence:", "hop_sequence"},
    {19, "Net Address:", "net_address"},
    {20, "Radio Address:", "radio_address"},
    {21, "Power Mode:", "power_mode"},
    {22, "Retry Level:", "retry_level"},
    {23, "&Apply", "apply"},
    {24, "&Cancel", "cancel"},
    {25, "Fac&tory Defaults", "factory_defaults"},
    {26, "&Read File", "read_file"},
    {27, "&Summary", "summary"},
    {28,
     "This version of tunevo is apparently out of step\nwith this JX2xx operating system.  This JX2xx reports\na "
     "major settings version of ",
     "mismatch1"},
    {29,
     ".\n\nBecause of this the deployment panel will be disabled.  Settings\ncan still be edited using the Setwell.  "
     "Please contact\nQuorrel to get an updated version of tunevo.",
     "mismatch2"},
    {30, "Settings Load Failure", "settings_load_failed"},
    {31, "Settings save failed and the device session has ended", "save_failed"},
    {32, "Setting changes were cancelled and the session ended", "cancelled"},
    {33, "Setting changes were saved", "saved"},
    {34, "Press the <b>Apply</b> button to save the changes to the JX2xx and end this session", "apply_help"},
    {35, "Press <b>Cancel</b> button to abandon your changes and end this session", "cancel_help"},
    {36, "Press the <b>Read File</b> button to read the settings values save from a previous session.",
     "read_file_help"},
    {37,
     "Press the <b>Summary</b> button to view a summary of the settings for the JX2xx and to print and/or save its "
     "settings.",
     "summary_help"},
    {38,
     "Click the <b>Factory Defaults</b> button to load the factory default setting\nvalues for <i>all</i> settings "
     "in the JX2xx.  These setting values will not\nbecome active until the <b>Apply</b> button is clicked.",
     "factory_defaults_help"},
    {39, "Net + Radio Address: 0x", "combined"},
    {40, "Validation Error", "validation_error"},
    {41, "Choose a summary file", "choose_summary"},
    {42, "Settings Application Error", "settings_application_error"},
    {0, nullptr, nullptr},
};

// Each row gives a slot, the major version and the setting's number: slot 5 at version 7 is
// setting 8. Slots 5 to 8 supply the four values of a power row, slots 9 to 11 the three of a
// retry row.
const SettingIdRow jx250_rows[] = {
    {0, 7, 28}, {1, 7, 0},  {2, 7, 1},   {3, 7, 10},  {4, 7, 17},  {5, 7, 8},  {6, 7, 9},
    {7, 7, 18}, {8, 7, 19}, {9, 7, 13}, {10, 7, 14}, {11, 7, 24}, {12, 7, 11}, {13, 7, 6},
    {DeploymentKit::table_end, 0, 0},
};

// A choice matches only if all four values agree: {3, 7, 50, 48} is row 3, while {3, 7, 50, 47} is
// no row. Reordering the rows would pair them with the wrong texts.
const std::array<PowerRow, jx250_power_rows> jx250_power_values = {{
    {0, 1, 50, 65535},
    {0, 12, 0, 18},
    {0, 82, 0, 78},
    {3, 7, 50, 48},
    {4, 12, 20, 18},
    {7, 82, 80, 78},
}};

// Row 2, {6, 3, 1000}, goes with text 10 + 2 = 12, "Medium".
const std::array<RetryRow, jx250_retry_rows> jx250_retry_values = {{
    {0, 0, 65535},
    {3, 2, 1000},
    {6, 3, 1000},
    {10, 5, 1000},
}};

} // namespace

const LocalStringLoader& jx250_strings()
{
    // Built at the first call and not deleted, so the reference stays valid even while other
    // static objects are destroyed at exit.
    static auto* section = new LocalStringLoader("tunevo", "2.25", "JX250", jx250_table);
    return *section;
}

const SettingIdTable& jx250_setting_ids()
{
    static const SettingIdTable table(jx250_rows);
    return table;
}

const std::array<PowerRow, jx250_power_rows>& jx250_power_table() { return jx250_power_values; }
const std::array<RetryRow, jx250_retry_rows>& jx250_retry_table() { return jx250_retry_values; }

// Settings may hold a combination outside the table, so callers must deal with an empty result.
std::optional<std::size_t> jx250_power_row(const PowerRow& values) { return matching_row(jx250_power_values, values); }
std::optional<std::size_t> jx250_retry_row(const RetryRow& values) { return matching_row(jx250_retry_values, values); }

// The last value has its space too: {6, 3, 1000} gives "6 3 1000 ", and an empty list gives an
// empty text.
std::string jx250_row_text(const std::vector<int4>& values)
{
    std::string text;
    for (int4 value : values)
        text += std::to_string(value) + " ";
    return text;
}

// Skips blanks, takes one optional sign, then reads digits up to the first other character: "
// -12ab" gives -12. A blank after the sign ends the number, so "- 5" gives 0.
int4 jx250_leading_number(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    int8 value = 0;
    bool any = false;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at++] - '0');
        any = true;
        // Limiting the value after each digit keeps the wider type from overflowing however long
        // the text is. The negative limit is one larger, so "99999999999" gives 2147483647 and
        // "-99999999999" gives -2147483648.
        if (value > 0x7FFFFFFFLL)
            value = 0x7FFFFFFFLL + (negative ? 1 : 0);
    }
    if (!any)
        return 0;
    return int4(negative ? -value : value);
}

StrAsc jx250_combined_address(int4 network, int4 radio)
{
    char digits[16];
    // The radio address takes the low ten bits while it is below 1024. Network 3 and radio 5 make
    // 3077, shown as "0c05" right after the "0x" that ends text 39.
    std::snprintf(digits, sizeof digits, "%04x", unsigned(network * 1024 + radio));
    StrAsc text = jx250_strings().get_string(jx250_combined);
    text.append(digits);
    return text;
}

StrAsc jx250_load_failure(uint1 major)
{
    // Text 28 stops just before the version number and text 29 opens with the full stop after it,
    // so a rewording must keep that split.
    return DeploymentKit::load_failure_text(jx250_strings().get_string(jx250_mismatch1), major,
                                            jx250_strings().get_string(jx250_mismatch2));
}

} // namespace Radios
