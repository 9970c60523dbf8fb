#include "apps/tunevo/devices/loggers/core/kv5xx_rules.h"

#include <algorithm>
#include <cctype>

namespace Loggers {

using DeploymentKit::SettingIdRow;
using DeploymentKit::SettingIdTable;
using Tev::LocalStringLoader;

namespace {

const LocalStringLoader::EnglishRow kv5xx_table[] = {
    {1, "Deployment", "deployment"},
    {2, "Send OS", "send_os"},
    {3, "Program Files (*.kv5)|*.kv5|Precompiled Program Files (*.bin)|*.bin", "program_filter"},
    {7, "Pelgram Address:", "pelgram_address"},
    {8, "Hop Sequence:", "hop_sequence"},
    {9, "Network:", "network"},
    {10, "Address:", "address"},
    {11, "Net + Radio Address: ", "combined"},
    {12, "Power Mode:", "power_mode"},
    {13, "Ignore", "ignore"},
    {14, "&Apply", "apply"},
    {15, "&Cancel", "cancel"},
    {16, "&Read File", "read_file"},
    {17, "&Summary", "summary"},
    {18,
     "This version of tunevo is apparently out of step\nwith this KV560 Series operating system.  This KV560 Series "
     "reports\na major settings version of ",
     "mismatch1"},
    {19,
     ".\n\nBecause of this the deployment panel will be disabled.  Settings\ncan still be edited using the Setwell.  "
     "Please contact\nQuorrel to get an updated version of tunevo.",
     "mismatch2"},
    {20, "Settings Load Failure", "load_failed"},
    {21, "The settings could not be saved", "save_failed"},
    {22, "Setting changes were cancelled and the session ended", "cancelled"},
    {23, "The settings have been saved", "saved"},
    {24, "Validation Error", "validation_error"},
    {25, "Choose a summary file", "choose_summary"},
    {26, "Settings Application Error", "application_error"},
    {27, "KV560 Series Current Settings", "summary_title"},
    {28, "Click the <b>Read File</b> button to load settings that have been saved from a previous session.",
     "read_file_help"},
    {29, "Click the <b>Apply</b> button to commit the changes you have made to the KV560 Series and end this session.",
     "apply_help"},
    // Two blanks before "and", as the text has always had them.
    {30, "Click the <b>Cancel</b> button to cancel the changes you have made  and to end this session.", "cancel_help"},
    {31,
     "Click the <b>Summary</b> button to view a summary of all of the KV560 Series settings and save and/or print "
     "them.",
     "summary_help"},
    {32, "Unsupported setting identifier", "unsupported_setting_id"},
    {33, "RF Protocol:", "rf_protocol"},
    {34, "Maximum Packet Size:", "max_packet"},
    {35, "Fac&tory Defaults", "factory_defaults"},
    {36,
     "<p>Click the <tt>Factory Defaults</tt> button to load the factory default setting\nsetting values.  These "
     "changes will not become active until the <tt>Apply</tt>\nbutton is clicked.</p>",
     "factory_defaults_help"},
    {0, nullptr, nullptr},
};

const SettingIdRow kv5xx_rows[] = {
    {1, 0, 3},  {2, 0, 4},  {3, 0, 7},   {4, 0, 5},   {5, 0, 6}, {6, 0, 8},
    {7, 0, 9},  {8, 0, 16}, {9, 0, 17}, {10, 0, 15}, {11, 0, 1},
    {DeploymentKit::table_end, 0, 0},
};

std::string kv5xx_lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A decimal number as the whole text (blanks around it allowed).
std::optional<long long> kv5xx_whole_number(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    std::size_t end = text.size();
    while (end > at && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    if (at == end)
        return std::nullopt;
    bool negative = false;
    if (text[at] == '-' || text[at] == '+')
        negative = text[at++] == '-';
    if (at == end)
        return std::nullopt;
    long long value = 0;
    for (; at < end; ++at) {
        if (!std::isdigit(static_cast<unsigned char>(text[at])))
            return std::nullopt;
        value = value * 10 + (text[at] - '0');
        if (value > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

const LocalStringLoader& kv5xx_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "DevKV5xx", kv5xx_table);
    return *section;
}

const SettingIdTable& kv5xx_setting_ids()
{
    static const SettingIdTable table(kv5xx_rows);
    return table;
}

uint2 get_kv5xx_setting_id(uint1 major, uint4 row)
{
    return kv5xx_setting_ids().require(row, major, kv5xx_strings().get_string(kv5xx_unsupported_id));
}

bool kv5xx_has_required(const Kv5xxFound& found)
{
    return found.rows[kv5xx_row_pelgram_address] && found.rows[kv5xx_row_required] &&
           found.rows[kv5xx_row_identification];
}

Kv5xxLoadPlan kv5xx_load_plan(const Kv5xxFound& found)
{
    Kv5xxLoadPlan plan;
    plan.max_packet = found.rows[kv5xx_row_max_packet];
    for (uint4 row = kv5xx_row_radio_code; row <= kv5xx_row_power_mode; ++row)
        if (!found.rows[row])
            return plan;
    // A code that is no number is no radio.
    const auto code = kv5xx_whole_number(found.radio_code_text);
    if (!code)
        return plan;
    plan.radio_code = uint2(uint4(*code) & 0xFFFF);
    plan.radio_present = plan.radio_code != 0;
    if (!plan.radio_present || !found.rows[kv5xx_row_rf_protocol] || !found.rf_has_components)
        return plan;
    plan.rf_protocol = plan.radio_code >= kv5xx_rf_radio_code ||
                       kv5xx_lower(found.identification).find("kv560x") != std::string::npos;
    return plan;
}

Kv5xxRfRule kv5xx_rf_rule(int rf_value)
{
    if (rf_value == 1)
        return {true, 63};
    return {false, 3};
}

bool kv5xx_ignore_checked(const std::string& stored) { return kv5xx_lower(stored) == "1"; }

bool kv5xx_is_program_file(const std::string& name)
{
    const std::string folded = kv5xx_lower(name);
    return folded.find(".bin") != std::string::npos || folded.find(".kv5") != std::string::npos;
}

StrAsc kv5xx_load_failure(uint1 major)
{
    return DeploymentKit::load_failure_text(kv5xx_strings().get_string(kv5xx_mismatch1), major,
                                            kv5xx_strings().get_string(kv5xx_mismatch2));
}

} // namespace Loggers
