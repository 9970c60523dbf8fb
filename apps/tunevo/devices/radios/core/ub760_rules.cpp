/*
 * Turns raw UB760 setting values into what the panel shows and allows. The main path is
 * ub760_check: it maps the stored mode value to a version-free code, derives the enables from the
 * ports, gathers warning ids and then decides on Apply. ub760_forced_mode uses the same mapping
 * for a protocol choice, and ub760_warning_block turns the gathered ids into text. Nothing is kept
 * between calls apart from the string section and the setting table, which are built on first use.
 */
#include "apps/tunevo/devices/radios/core/ub760_rules.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"

#include <iterator>

namespace Radios {

using DeploymentKit::SettingIdRow;
using DeploymentKit::SettingIdTable;
using Tev::LocalStringLoader;

namespace {

// The numbers are the values of Ub760Text, so a row and its enumerator change together; 2, 9, 10
// and 12 exist in neither. Texts 18 and 19 are halves of one message with the major version
// between them, hence the space that ends 18.
const LocalStringLoader::EnglishRow ub760_table[] = {
    {1, "Deployment", "deployment"},
    {3, "Unsupported setting identifier", "unsupported_setting_id"},
    {4, "UB760 Settings", "ub760_settings"},
    {5, "Serial Number:", "serial_no"},
    {6, "Active Ports:", "active_ports"},
    {7, "Protocol Configuration:", "protocol_config"},
    {8, "QR I/O Mode:", "qrio_mode"},
    {11, "UB5 Address:", "ub5_address"},
    {13, "&Apply", "apply"},
    {14, "&Cancel", "cancel"},
    {15, "Fac&tory Defaults", "factory_defaults"},
    {16, "&Read File", "read_file"},
    {17, "&Summary", "summary"},
    {18,
     "This version of tunevo is apparently out of step\nwith this UB760 operating system.  This UB760 reports\na "
     "major settings version of ",
     "mismatch1"},
    {19,
     ".\n\nBecause of this the deployment panel will be disabled.  Settings\ncan still be edited using the Setwell.  "
     "Please contact\nQuorrel to get an updated version of tunevo.",
     "mismatch2"},
    {20, "Settings Load Failure", "load_failed"},
    {21, "Settings save failed and the device session has ended", "save_failed"},
    {22, "Setting changes were cancelled and the session ended", "cancelled"},
    {23, "Setting changes were saved", "saved"},
    {24, "Serial Number Conversion Error: ", "serial_no_error"},
    {25, "Formatting Error", "format_error"},
    {26, "Choose a Summary File", nullptr},
    {27, "QR I/O ME Baud Rate:", nullptr},
    {28, "Press the <b>Apply</b> button to save the changes to the UB760 and end this session", nullptr},
    {29, "Press <b>Cancel</b> button to abandon your changes and end this session", nullptr},
    {30, "Press the <b>Read File</b> button to read the settings values save from a previous session.", nullptr},
    {31,
     "Press the <b>Summary</b> button to view a summary of the settings for the UB760 and to print and/or save its "
     "settings.",
     nullptr},
    {32,
     "Click the <b>Factory Defaults</b> button to load the factory default setting\nvalues for <i>all</i> settings "
     "in the UB760.  These setting values will not\nbecome active until the <b>Apply</b> button is clicked.",
     nullptr},
    {33, "The choice of QR I/O mode is incompatible with the Pelgram protocol", nullptr},
    {34, "The choice of QR I/O mode is incompatible with the UB5 protocol", nullptr},
    {35, "YM4xx to UB760 links are incompatible with the RS232 port", nullptr},
    {36, "UB760", nullptr},
    {37, "QR I/O", nullptr},
    {38, "RS-232", nullptr},
    {39, "RS-485", nullptr},
    {40, "OS Version:", nullptr},
    {41, "Baud Rate:", nullptr},
    {42, "Parity:", nullptr},
    {43, "Character Length:", nullptr},
    {44, "Stop Bits:", nullptr},
    {45, "Auto Power Down:", nullptr},
    {46,
     "For Pelgram protocol, the RS232 framing settings need to be set to no parity, 8 data bits, and 1 stop bit.",
     nullptr},
    {47,
     "For Pelgram protocol, the RS485 framing settings need to be set to no parity, 8 data bits, and 1 stop bit.",
     nullptr},
    {48, "UB760 Current Settings", nullptr},
    {0, nullptr, nullptr},
};

// The same identifiers at majors 2 and 3; the ME baud rate at 3 only.
const SettingIdRow ub760_rows[] = {
    {ub760_slot_os_version, 2, 1},     {ub760_slot_serial, 2, 15},      {ub760_slot_ports, 2, 2},
    {ub760_slot_qrio_mode, 2, 3},      {ub760_slot_rs232_baud, 2, 8},   {ub760_slot_rs232_parity, 2, 5},
    {ub760_slot_rs232_length, 2, 7},   {ub760_slot_rs232_stop, 2, 6},   {ub760_slot_power_down, 2, 4},
    {ub760_slot_rs485_baud, 2, 12},    {ub760_slot_rs485_parity, 2, 9}, {ub760_slot_rs485_length, 2, 11},
    {ub760_slot_rs485_stop, 2, 10},    {ub760_slot_protocol, 2, 13},    {ub760_slot_ub5_address, 2, 14},
    {ub760_slot_os_version, 3, 1},     {ub760_slot_serial, 3, 15},      {ub760_slot_ports, 3, 2},
    {ub760_slot_qrio_mode, 3, 3},      {ub760_slot_rs232_baud, 3, 8},   {ub760_slot_rs232_parity, 3, 5},
    {ub760_slot_rs232_length, 3, 7},   {ub760_slot_rs232_stop, 3, 6},   {ub760_slot_power_down, 3, 4},
    {ub760_slot_rs485_baud, 3, 12},    {ub760_slot_rs485_parity, 3, 9}, {ub760_slot_rs485_length, 3, 11},
    {ub760_slot_rs485_stop, 3, 10},    {ub760_slot_protocol, 3, 13},    {ub760_slot_ub5_address, 3, 14},
    {ub760_slot_me_baud, 3, 16},       {DeploymentKit::table_end, 0, 0},
};

// Three zeros stand for the framing the Pelgram warnings ask for: no parity, 8 data bits, 1 stop
// bit. A missing value (-1) fails this test too, so it can raise the warning as well as make the
// state invalid.
bool ub760_all_zero(const int4 (&framing)[3]) { return framing[0] == 0 && framing[1] == 0 && framing[2] == 0; }
bool ub760_any_missing(const int4 (&framing)[3]) { return framing[0] < 0 || framing[1] < 0 || framing[2] < 0; }

} // namespace

const LocalStringLoader& ub760_strings()
{
    // Allocated once and not deleted, so the reference stays valid even for code that runs during
    // static destruction.
    static auto* section = new LocalStringLoader("tunevo", "2.25", "UB760", ub760_table);
    return *section;
}

const SettingIdTable& ub760_setting_ids()
{
    static const SettingIdTable table(ub760_rows);
    return table;
}

std::vector<uint4> ub760_slots_for(uint1 major)
{
    std::vector<uint4> slots;
    // Counts through the enumerators as numbers, 0 to 14, so the slots common to both versions
    // must stay contiguous, with the ME baud rate outside them. Major 2 gives 15 slots, major 3
    // gives 16.
    for (uint4 slot = ub760_slot_os_version; slot <= ub760_slot_ub5_address; ++slot)
        slots.push_back(slot);
    // A new major also needs its own rows in ub760_rows and its own array in map_qrio_mode; both
    // know just 2 and 3.
    if (major >= 3)
        slots.push_back(ub760_slot_me_baud);
    return slots;
}

int4 map_qrio_mode(int4 value, uint1 major)
{
    // The position is the device value and the entry is the code. Value 3 is code 3 at major 2 but
    // code 4 at major 3, where code 3 has moved to value 5. Rules must therefore compare codes,
    // not device values.
    static constexpr int4 version2[] = {0, 1, 2, 3, 6, 8};
    static constexpr int4 version3[] = {0, 1, 2, 4, 5, 3, 6, 8, 7};
    if (value < 0)
        return -1;
    if (major == 2)
        return value < int4(std::size(version2)) ? version2[value] : -1;
    if (major == 3)
        return value < int4(std::size(version3)) ? version3[value] : -1;
    return -1;
}

Ub760State ub760_check(const Ub760Inputs& in)
{
    Ub760State state;
    const int4 code = map_qrio_mode(in.mode_value, in.major);
    // Ports 0 puts QR I/O and RS-485 in use, 1 RS-232 and RS-485, 2 QR I/O and RS-232. Missing
    // values count just for the parts in use: with ports 0, an unset RS-232 framing does not make
    // the state invalid.
    switch (in.ports) {
    case 0:
        state.qrio_mode = true;
        state.rs232 = false;
        state.rs485 = true;
        state.protocol = true;
        state.ub5_address = in.protocol == 2;
        state.invalid = in.mode_value < 0 || in.protocol < 0 || ub760_any_missing(in.rs485);
        break;
    case 1:
        state.qrio_mode = false;
        state.rs232 = true;
        state.rs485 = true;
        state.protocol = true;
        state.ub5_address = in.protocol == 2;
        state.invalid = in.protocol < 0 || ub760_any_missing(in.rs232) || ub760_any_missing(in.rs485);
        break;
    case 2:
        state.qrio_mode = true;
        state.rs232 = true;
        state.rs485 = false;
        state.protocol = false;
        state.ub5_address = false;
        state.protocol_shows_none = true;
        state.invalid = in.mode_value < 0 || ub760_any_missing(in.rs232);
        break;
    // Ports of -1 or an unknown number set no enable, so the controls stay as they were, while
    // invalid holds Apply back.
    default: state.invalid = true; break;
    }

    // The code is worked out even when the ports leave QR I/O unused, so the ports have to be
    // tested again here.
    if (code == 0 || code == 6 || code == 7)
        state.me_baud = in.has_me_baud && (in.ports == 0 || in.ports == 2);
    if ((code == 6 || code == 7) && in.ports == 2)
        state.warnings.push_back(ub760_link_rs232_warning);

    if (in.protocol == 1) {
        if ((in.ports == 1 || in.ports == 2) && !ub760_all_zero(in.rs232))
            state.warnings.push_back(ub760_rs232_framing_warning);
        if ((in.ports == 0 || in.ports == 1) && !ub760_all_zero(in.rs485))
            state.warnings.push_back(ub760_rs485_framing_warning);
        if (in.ports != 1) {
            // Codes 6 and 7 suit Pelgram from major 3 on. Device value 4 at major 2 is code 6 and
            // gets the warning; value 6 at major 3 is also code 6 and passes.
            const bool passes =
                code == 1 || code == 2 || code == 4 || code == 5 || ((code == 6 || code == 7) && in.major >= 3);
            if (!passes)
                state.warnings.push_back(ub760_pelgram_mode_warning);
        }
    } else if (in.protocol == 2) {
        const bool passes = code == 0 || code == 3 || code == 6 || code == 7;
        if (!passes && in.ports != 1)
            state.warnings.push_back(ub760_ub5_mode_warning);
    }
    // Must stay last, since the rules above can still add a warning.
    state.apply = state.warnings.empty() && !state.invalid;
    return state;
}

// The result is a device value, not a code; that works at both majors because values 0 and 1 map
// to codes 0 and 1 in both arrays. With protocol 1 and value 4 at major 2, the code is 6 and the
// result is 1. An unknown mode gives code -1, matches neither test and is left alone.
std::optional<int4> ub760_forced_mode(int4 protocol, int4 mode_value, uint1 major)
{
    const int4 code = map_qrio_mode(mode_value, major);
    if (protocol == 1 && (code == 0 || code == 3 || code == 6 || code == 7 || code == 8))
        return 1;
    if (protocol == 2 && (code == 1 || code == 2))
        return 0;
    return std::nullopt;
}

StrAsc ub760_warning_block(const std::vector<uint4>& warnings)
{
    std::vector<StrAsc> texts;
    for (uint4 id : warnings)
        texts.push_back(ub760_strings().get_string(id));
    return DeploymentKit::messages_block(texts);
}

StrAsc ub760_load_failure(uint1 major)
{
    return DeploymentKit::load_failure_text(ub760_strings().get_string(ub760_mismatch1), major,
                                            ub760_strings().get_string(ub760_mismatch2));
}

} // namespace Radios
