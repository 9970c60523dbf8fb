/*
 * Decides what the panels of two radio sections, JX263 and JX281, switch on and which warnings
 * stand in the way of Apply. A table of shared texts is merged with each section's own, and each
 * radio has a table from panel slots to setting ids and a list of slots in fetch order. Validation
 * runs the common checks first, then each radio sets its own interface-dependent controls. The
 * warning numbers collected are turned into text through a section the caller passes; it has to be
 * the same radio's, since some numbers stand for different texts in the two.
 */
#include "apps/tunevo/devices/radios/core/jx2xx_rules.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/radios/core/choice_rows.h"

#include <map>
#include <memory>

namespace Radios {

using DeploymentKit::SettingIdRow;
using DeploymentKit::SettingIdTable;
using Tev::LocalStringLoader;

namespace {

const char* const jx2xx_neighbours_help_text =
    "<b>Neighbors Allowed Ranges</b>\n<p>The range list, <b>Begin</b> and <b>End</b>, and <b>Add Range</b>\nand "
    "<b>Remove Range</b> controls are used to edit the ranges of\nPelgram addresses that the datalogger will seek out "
    "and accept as\nneighbours.  You must enter only those addresses in this setting\nfor devices that will, under "
    "normal circumstances, be physically\npresent.  The reason for this is that the datalogger will seek to\ncontact "
    "all of the devices given in this list.</p>\n<p>Ranges of addresses can be either added or removed by "
    "entering\nthe begin and end of the range in the <b>Begin</b> and <b>End</b> text\ncontrols and clicking on the "
    "<b>Add Range</b> or <b>Remove Range</b>\nbuttons.  The begin and end values will also be changed when you "
    "select\nan item in the addresses list box.</p>";

// The texts both sections hold under the same numbers.
const std::map<uint4, const char*>& jx2xx_shared_texts()
{
    // Numbers 16, 17, 42, 43 and 63 are left out because each section fills them with its own
    // text: 63 is a baud rate label in the JX263's and the OS version label in the JX281's. A
    // shared text given one of these numbers would be hidden by both.
    static const std::map<uint4, const char*> texts = {
        {1, "Deployment"},
        {2, "Send OS"},
        {3, "Unsupported setting identifier"},
        {4, "< 24ma Always On - No header"},
        {5, "< 24ma Always On - 1 Sec Header"},
        {6, "< 24ma Always On - 8 Sec Header"},
        {7, "<  4ma 1/2 second"},
        {8, "<  2ma  1   second"},
        {9, "< 0.4ma 8  second"},
        {10, "None"},
        {11, "Low"},
        {12, "Medium"},
        {13, "High"},
        {14, "Serial Number:"},
        {15, "Active Interface: "},
        {18, "Hop Sequence:"},
        {19, "Net Address:"},
        {20, "Radio Address:"},
        {21, "Power Mode:"},
        {22, "Retry Level:"},
        {23, "&Apply"},
        {24, "&Cancel"},
        {25, "Fac&tory Defaults"},
        {26, "&Read File"},
        {27, "&Summary"},
        {28, "This version of tunevo is apparently out of step\nwith this JX2xx operating system.  This JX2xx "
             "reports\na major settings version of "},
        {29, ".\n\nBecause of this the deployment panel will be disabled.  Settings\ncan still be edited using the "
             "Setwell.  Please contact\nQuorrel to get an updated version of tunevo."},
        {30, "Settings Load Failure"},
        {31, "Settings save failed and the device session has ended"},
        {32, "Setting changes were cancelled and the session ended"},
        {33, "Setting changes were saved"},
        {34, "Press the <b>Apply</b> button to save the changes to the JX2xx and end this session"},
        {35, "Press <b>Cancel</b> button to abandon your changes and end this session"},
        {36, "Press the <b>Read File</b> button to read the settings values save from a previous session."},
        {37, "Press the <b>Summary</b> button to view a summary of the settings for the JX2xx and to print and/or "
             "save its settings."},
        {38, "Click the <b>Factory Defaults</b> button to load the factory default setting\nvalues for <i>all</i> "
             "settings in the JX2xx.  These setting values will not\nbecome active until the <b>Apply</b> button is "
             "clicked."},
        {39, "Validation Error"},
        {40, "Choose a summary file"},
        {41, "Settings Application Error"},
        {44, "Pelgram"},
        {45, "Protocol:"},
        {46, "Pelgram Address:"},
        {47, "Beacon Interval:"},
        {48, "Verify Interval:"},
        {49, "Central Router:"},
        {50, "Allowed Neighbors"},
        {51, "Begin"},
        {52, "End"},
        {53, "Add Ran&ge"},
        {54, "&Remove Range"},
        {55, "Please wait while the settings are read"},
        {56, "The current choice for protocol is incompatible with the active interface."},
        {57, "Retries must be enabled for Pelgram protocol."},
        {58, "There are only fifteen networks available when Pelgram is enabled."},
        {59, "A valid power mode must be selected."},
        {60, "A valid retry level must be selected."},
        {61, "The current choice of active interface is incompatible with Pelgram dataloggers."},
        {62, jx2xx_neighbours_help_text},
        {90, "The device description of this setting is incomplete (%1%)."},
    };
    return texts;
}

// A section's rows: the shared texts with the model's own over them, ended
// by the empty row; built once and kept for the section's life.
const LocalStringLoader::EnglishRow* jx2xx_section_rows(const std::map<uint4, const char*>& own)
{
    // Works on a copy, so one section's own texts do not reach the other. The argument may be a
    // temporary map: just its pointers are taken over, and the callers here pass string literals,
    // which live for the whole run. The map also puts the rows in rising order of number.
    std::map<uint4, const char*> all = jx2xx_shared_texts();
    for (const auto& [id, text] : own)
        all[id] = text;
    // Held by a process-wide list so the rows stay reachable (and are not
    // taken for a leak) for as long as the section may read them.
    static auto* kept = new std::vector<std::unique_ptr<std::vector<LocalStringLoader::EnglishRow>>>;
    // Each section gets a vector of its own behind a pointer, so a later section added to the list
    // does not move the rows handed out before.
    auto& rows = *kept->emplace_back(std::make_unique<std::vector<LocalStringLoader::EnglishRow>>());
    for (const auto& [id, text] : all)
        rows.push_back({id, text, nullptr});
    // The caller gets a bare pointer, so the end has to be marked in the rows themselves.
    rows.push_back({0, nullptr, nullptr});
    return rows.data();
}

// Writes the same slots twice, for major version 7 and then 8, with equal ids but for the ME baud
// rate: under 7 that slot has a row saying no_setting_id. The place in ids is the slot number, so
// the list has to keep the order of the slot enumeration. The vector is never freed, which keeps
// the returned pointer good for the run.
const SettingIdRow* jx263_id_rows()
{
    static const auto* rows = [] {
        const uint2 ids[jx263_slot_count] = {28, 0, 1, 10, 17, 8, 9, 18, 19, 13, 14,
                                             24, 11, 7, 6, 25, 30, 31, 32, 33, 34, 29};
        auto* made = new std::vector<SettingIdRow>;
        for (uint1 major : {uint1(7), uint1(8)})
            for (uint4 slot = 0; slot < jx263_slot_count; ++slot)
                made->push_back({slot, major,
                                 slot == jx263_slot_me_baud && major < 8 ? DeploymentKit::no_setting_id : ids[slot]});
        made->push_back({DeploymentKit::table_end, 0, 0});
        return made;
    }();
    return rows->data();
}

// Each row is slot, major version, setting id. Major version 1 is the one version listed, which is
// why jx281_slots takes no version.
const SettingIdRow jx281_id_rows[] = {
    {0, 1, 28},  {1, 1, 0},   {2, 1, 10},  {3, 1, 17},  {4, 1, 8},   {5, 1, 9},   {6, 1, 18},
    {7, 1, 19},  {8, 1, 13},  {9, 1, 14},  {10, 1, 24}, {11, 1, 11}, {12, 1, 7},  {13, 1, 6},
    {14, 1, 25}, {15, 1, 30}, {16, 1, 31}, {17, 1, 32}, {18, 1, 33}, {19, 1, 29},
    {DeploymentKit::table_end, 0, 0},
};

// Rows are found by their four values and known by their place, so a new order changes what a
// stored or selected index means.
const std::array<Jx2xxPowerRow, jx2xx_power_rows> jx2xx_power_values = {{
    {0, 1, 50, 65535},
    {0, 12, 0, 18},
    {0, 82, 0, 78},
    {3, 7, 50, 48},
    {4, 12, 20, 18},
    {7, 82, 80, 78},
}};

const std::array<Jx2xxRetryRow, jx2xx_retry_rows> jx2xx_retry_values = {{
    {0, 0, 65535},
    {3, 1, 400},
    {5, 2, 400},
    {7, 3, 400},
}};

// What both radios decide alike: the Pelgram page, the addresses, the
// protocol, retry, network, power and retry warnings, Apply and Cancel.
Jx2xxState jx2xx_common_checks(const Jx2xxInputs& in, bool for_jx263)
{
    Jx2xxState state;
    state.pelgram_controls = in.interface_value == jx2xx_pelgram_interface;
    state.pelgram_address = in.protocol == jx2xx_pelgram_protocol;
    const bool pelgram = in.protocol != 0 || in.interface_value == jx2xx_pelgram_interface;
    state.radio_address = !pelgram;
    state.net_max = pelgram ? 3 : 63;
    if (in.interface_value == jx2xx_pelgram_interface && in.protocol != jx2xx_pelgram_protocol)
        state.warnings.push_back(jx2xx_protocol_warning);
    if (pelgram) {
        // Selection 0 is a valid choice that Pelgram does not accept, while a negative one means
        // that nothing valid is selected and is caught further down with or without Pelgram. The
        // two retry warnings therefore never appear together.
        if (in.retry_selection == 0)
            state.warnings.push_back(jx2xx_retries_warning);
        if (in.net > 15)
            state.warnings.push_back(jx2xx_networks_warning);
        // On a JX263 of major version 7 with interface 3, protocol 1 and SDC address 9, both
        // warnings are added. From version 8 on the interface itself is accepted and just the SDC9
        // one remains.
        if (for_jx263) {
            if (in.major < 8 && in.interface_value == 3)
                state.warnings.push_back(jx2xx_pelgram_interface_warning);
            if (in.interface_value == 3 && (in.protocol == 1 || in.protocol == 2) && in.sdc == 9)
                state.warnings.push_back(jx263_sdc9_warning);
        }
    }
    if (in.power_selection < 0)
        state.warnings.push_back(jx2xx_power_warning);
    if (in.retry_selection < 0)
        state.warnings.push_back(jx2xx_retry_warning);
    state.cancel = in.has_changes;
    state.apply = in.has_changes && state.warnings.empty();
    return state;
}

} // namespace

// The section is made on the first call and never deleted, so the reference stays good to the end
// of the run. Texts 64 and 65 exist in this section alone.
const LocalStringLoader& jx263_strings()
{
    static auto* section = new LocalStringLoader(
        "tunevo", "2.25", "JX263",
        jx2xx_section_rows({{16, "SDC Address:"},
                      {17, "RS-232 Baud Rate:"},
                      {42, "JX263 Current Settings"},
                      {43, "JX263/JX264/JX266"},
                      {63, "QR I/O ME Baud Rate:"},
                      {64, "OS Version:"},
                      {65, "SDC9 is incompatible with Pelgram dataloggers"}}));
    return *section;
}

const LocalStringLoader& jx281_strings()
{
    static auto* section = new LocalStringLoader("tunevo", "2.25", "JX281",
                                                 jx2xx_section_rows({{16, "RS-232 Baud Rate:"},
                                                               {17, "USB / RS-232 Baud Rate"},
                                                               {42, "JX281 Current Settings"},
                                                               {43, "JX281"},
                                                               {63, "OS Version:"}}));
    return *section;
}

// The accessors build their sections on first call, so calling them here is the whole
// registration; calling this again adds nothing.
void register_jx2xx_sections()
{
    jx263_strings();
    jx281_strings();
}

const SettingIdTable& jx263_setting_ids()
{
    static const SettingIdTable table(jx263_id_rows());
    return table;
}

// The loop relies on the numbering of the slots up to the verify interval and leaves the beacon
// out, so that it is not listed twice when it is added below.
std::vector<uint4> jx263_slots_for(uint1 major)
{
    std::vector<uint4> slots;
    for (uint4 slot = 0; slot <= jx263_slot_verify; ++slot)
        if (slot != jx263_slot_beacon)
            slots.push_back(slot);
    // The beacon after the verify interval, the order the panel fetches them in.
    slots.insert(slots.end(), {jx263_slot_beacon, jx263_slot_router, jx263_slot_neighbours, jx263_slot_os_version});
    // Matches jx263_id_rows, where version 7 has no setting id for this slot: listing it there
    // would ask for a setting that the table says is absent.
    if (major > 7)
        slots.push_back(jx263_slot_me_baud);
    return slots;
}

const SettingIdTable& jx281_setting_ids()
{
    static const SettingIdTable table(jx281_id_rows);
    return table;
}

// The verify interval comes before the beacon here too, so these are named one by one after the
// loop and not taken by number.
std::vector<uint4> jx281_slots()
{
    std::vector<uint4> slots;
    for (uint4 slot = 0; slot <= jx281_slot_pelgram_address; ++slot)
        slots.push_back(slot);
    slots.insert(slots.end(), {jx281_slot_verify, jx281_slot_beacon, jx281_slot_router, jx281_slot_neighbours,
                               jx281_slot_os_version});
    return slots;
}

const std::array<Jx2xxPowerRow, jx2xx_power_rows>& jx2xx_power_table() { return jx2xx_power_values; }
const std::array<Jx2xxRetryRow, jx2xx_retry_rows>& jx2xx_retry_table() { return jx2xx_retry_values; }
std::optional<std::size_t> jx2xx_power_row(const Jx2xxPowerRow& values)
{
    return matching_row(jx2xx_power_values, values);
}

std::optional<std::size_t> jx2xx_retry_row(const Jx2xxRetryRow& values)
{
    return matching_row(jx2xx_retry_values, values);
}

// A blank follows each number, the last one included: {0, 12, 0, 18} gives "0 12 0 18 ".
// jx2xx_retry_text has no such closing blank, so the two texts cannot be built or compared by one
// rule.
std::string jx2xx_power_text(const Jx2xxPowerRow& row)
{
    std::string text;
    for (int4 value : row)
        text += std::to_string(value) + " ";
    return text;
}

std::string jx2xx_retry_text(const Jx2xxRetryRow& row)
{
    std::string text;
    // The blank goes before each number but the first, so {3, 1, 400} gives "3 1 400".
    for (int4 value : row)
        text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

// Gives the value to put in place of net, or nothing when net can stay. With protocol 1, net 40
// gives 3 and net 3 gives nothing; with protocol 0 there is no correction. The limit is the
// net_max of the common checks under Pelgram, so the two 3s have to change together.
std::optional<int8> jx2xx_net_correction(int4 protocol, int8 net)
{
    if (protocol != 0 && net > 3)
        return 3;
    return std::nullopt;
}

Jx2xxState jx263_validate(const Jx2xxInputs& in)
{
    Jx2xxState state = jx2xx_common_checks(in, true);
    const int4 i = in.interface_value;
    // The interfaces with an SDC address depend on the major version: 0 and 3 from version 8 on, 4
    // before it. Interface 0 on version 8 thus has both SDC address and baud rate on, on version 7
    // the baud rate alone.
    state.sdc = in.major >= 8 ? (i == 0 || i == 3) : i == 4;
    state.baud = i == 0 || i == 1;
    // Interfaces 2 and 5 are not enough by themselves; has_me_baud has to be set as well.
    state.me_baud = in.has_me_baud && (i == 2 || i == 5);
    return state;
}

Jx2xxState jx281_validate(const Jx2xxInputs& in)
{
    Jx2xxState state = jx2xx_common_checks(in, false);
    const int4 i = in.interface_value;
    // Interfaces 0 and 1 have the baud rate on whatever the version. With newer_version set, other
    // interfaces have it too, except the Pelgram one. The sdc and me_baud states are not touched
    // here and keep what the common checks left.
    state.baud = i == 0 || i == 1 || (in.newer_version && i != jx2xx_pelgram_interface);
    return state;
}

StrAsc jx2xx_warning_block(const LocalStringLoader& section, const std::vector<uint4>& warnings)
{
    // The texts keep the order of the warnings, which is the order of the checks.
    std::vector<StrAsc> texts;
    for (uint4 id : warnings)
        texts.push_back(section.get_string(id));
    return DeploymentKit::messages_block(texts);
}

StrAsc jx2xx_load_failure(const LocalStringLoader& section, uint1 major)
{
    // The number goes between the two texts: the first stops after "version of " and the second
    // starts with the full stop.
    return DeploymentKit::load_failure_text(section.get_string(jx2xx_mismatch1), major,
                                            section.get_string(jx2xx_mismatch2));
}

StrAsc jx2xx_incomplete_help(const LocalStringLoader& section, const StrAsc& failure)
{
    return DeploymentKit::page_message(section.get_string(jx2xx_incomplete_description), failure);
}

} // namespace Radios
