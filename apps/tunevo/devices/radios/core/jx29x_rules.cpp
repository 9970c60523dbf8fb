/*
 * Holds the decisions of a settings panel for two radio models, apart from any window code. Two
 * model records, each built on first use, carry the texts, the setting numbers by slot, the limits
 * and a function that says what an interface value switches. Validation takes the control values
 * and such a record and answers messages and on/off states, which the message block turns into
 * markup. Two more functions map one operation-mode code onto two settings and back.
 */
#include "apps/tunevo/devices/radios/core/jx29x_rules.h"

#include "tunevo/settingcomp/comp_enum.h"
#include "tunevo/settings/setting.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

namespace Radios {

using DeploymentKit::SettingIdRow;
using DeploymentKit::SettingIdTable;
using Tev::LocalStringLoader;

namespace {

// The texts of both sections; "@" stands for the model's name.
struct TextRow {
    uint4 id;
    // Null in row 47 alone, where section_table puts in the model's call-book text.
    const char* english;
    const char* key;
};
// The numbers have to agree with Jx29xText, since code asks for a text by number and nothing here
// checks one list against the other. Texts 35 to 38 stand in the order of jx29x_modes.
const TextRow jx29x_texts[] = {
    {2, "Deployment", "deployment"},
    {3, "Send OS", "send_os"},
    {4, "Setwell", "setwell"},
    {5, "Unsupported setting identifier used", "unsupported_setting_id"},
    {6, "Serial No:", "serial_no"},
    {7, "Versions:", "versions"},
    {8, "Active Interface:", "active_interface"},
    {9, "SDC Address:", "sdc_address"},
    {10, "Baud Rate:", "baud_rate"},
    {11, "Radio Operation Mode:", "operation_mode"},
    {12, "Repeaters Used", "repeaters_used"},
    {13, "Network ID:", "network_id"},
    {14, "Frequency Key:", "frequency_key"},
    {15, "Use Repeater Frequency Key", "use_repeater_key"},
    {16, "Transmit Power:", "transmit_power"},
    {17, "Low Power Mode:", "low_power"},
    {18, "Receive SubNet ID:", "receive_subnet"},
    {19, "Transmit SubNet ID:", "transmit_subnet"},
    {20, "Radio ID:", "radio_id"},
    {21, "&Apply", "apply"},
    {22, "&Cancel", "cancel"},
    {23, "Fac&tory Defaults", "factory_defaults"},
    {24, "&Read File", "read_file"},
    {25, "&Summary", "summary"},
    {26, "Press the <b>Apply</b> button to save the changes to the @ and end this session", "apply_help"},
    {27, "Press <b>Cancel</b> button to abandon your changes and end this session", "cancel_help"},
    {28,
     "Click the <b>Factory Defaults</b> button to load the factory default setting\nvalues for <i>all</i> settings "
     "in the @.  These setting values will not\nbecome active until the <b>Apply</b> button is clicked.",
     "factory_defaults_help"},
    {29, "Press the <b>Read File</b> button to read the settings values save from a previous session.",
     "read_file_help"},
    {30, "Press the <b>Summary</b> button to view a summary of the settings for the @ and to print and/or save its "
         "settings.",
     "summary_help"},
    {31, "Please wait while settings are read from the @.", "waiting"},
    {32,
     "This version of tunevo is apparently out of step\nwith this @ operating system.  This @ reports\na major "
     "settings version of ",
     "mismatch1"},
    {33,
     ".\n\nBecause of this the deployment panel will be disabled.  Settings\ncan still be edited using the Setwell.  "
     "Please contact\nQuorrel to get an updated version of tunevo.",
     "mismatch2"},
    {34, "Settings Load Failed", "settings_load_failed"},
    {35, "Multi-Point Master", "multi_point_master"},
    {36, "Multi-Point Slave", "multi_point_slave"},
    {37, "Multi-Point Repeater", "multi_point_repeater"},
    {38, "Multi-Point Slave/Repeater", "multi_point_slave_repeater"},
    {39, "No valid active interface option is currently selected", "no_interface"},
    {40,
     "The deployment panel supports configuration only for multi-point networks.\nAn invalid operation mode is "
     "currently selected.  You can edit these\nsettings using the settings editor combined with the terminal "
     "emulator.",
     "invalid_mode"},
    {41, "Unable to read settings from the specified file", "read_failed"},
    {42, "Choose Configuration File", "choose_file"},
    {43, "Settings save failed and the device session has ended", "save_failed"},
    {44, "Setting changes were cancelled and the session ended", "cancelled"},
    {45, "Setting changes were saved", "saved"},
    {46, "@ Current Settings", "summary_title"},
    {47, nullptr, "call_book"},
    {48, "In multi-point slave mode, the transmit subnet identifier must be set to 0 or 15", "slave_subnet"},
    {49, "The subnet receive ID for master radios should be 0 or 15", "master_subnet"},
    {50, "Validation Error", "validation_error"},
    {51, "Printing shows the settings as the @ holds them: apply or cancel the changes first.", "print_pending"},
    {52, "/ Module: ", "module_version"},
};

const char* const jx293_call_book =
    "The network ID is set so that the call book will be used by the radio.\nThe call book must be edited in the "
    "terminal mode and is not supported through\nsettings.";
const char* const jx294_call_book =
    "A network ID value of 255 can only be used in call-book mode which is not supported by the JX294.";

// A section's table, the model's name put in; its texts live for the run.
const LocalStringLoader::EnglishRow* section_table(const char* model, const char* call_book)
{
    // Deques, because growing one at its end leaves the elements already in it where they are. The
    // rows hold c_str() pointers into texts, and a short string may keep its characters inside the
    // object, so a container that moved its strings could leave those pointers dangling.
    static std::deque<std::string> texts;
    static std::deque<std::vector<LocalStringLoader::EnglishRow>> tables;
    auto& rows = tables.emplace_back();
    for (const TextRow& row : jx29x_texts) {
        std::string text = row.english != nullptr ? row.english : call_book;
        // Each search starts again at the place just filled, which ends because a model name holds
        // no "@" itself. Text 46 becomes "JX293 Current Settings".
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
            text.replace(at, 1, model);
        rows.push_back({row.id, texts.emplace_back(std::move(text)).c_str(), row.key});
    }
    // Just a pointer is returned, without a length, so this empty row marks the end.
    rows.push_back({0, nullptr, nullptr});
    return rows.data();
}

// The same slots at major version 1 (JX293) or 0 (JX294).
constexpr uint2 slot_ids[jx29x_slot_count] = {9, 11, 8, 0, 1, 6, 7, 10, 22, 27, 12, 0xFFFF, 25, 33, 18, 20, 28, 29, 34};
// Slot 11 holds 0xFFFF and gets no row. Slot 7 becomes {7, 1, 10} for the JX293 and {7, 0, 10} for
// the JX294. The place in slot_ids is the slot number, so an entry put in or taken out shifts the
// ones after it.
std::vector<SettingIdRow> make_rows(uint1 major)
{
    std::vector<SettingIdRow> rows;
    for (uint4 slot = 0; slot < jx29x_slot_count; ++slot)
        if (slot_ids[slot] != 0xFFFF)
            rows.push_back({slot, major, slot_ids[slot]});
    rows.push_back({DeploymentKit::table_end, 0, 0});
    return rows;
}

// Interface 2 has no baud slot, as its Baud Rate choice is off. No selection and an unlisted value
// both give the default group, whose known is false, and jx29x_validate answers that with text 39.
InterfaceGroup jx293_group(std::optional<int4> value)
{
    if (!value)
        return {};
    switch (*value) {
    case 0: return {true, true, true, jx29x_slot_baud_low};
    case 1: return {true, true, false, jx29x_slot_baud_low};
    case 2: return {true, false, true, std::nullopt};
    case 3:
    case 4: return {true, true, false, jx29x_slot_baud_high};
    default: return {};
    }
}

// Unlike on the JX293, 0 and 3 are unknown here and 7 is known. For 7 both choices go off without
// a message; known has to be true for that, as an unknown group would leave them as they were and
// raise text 39.
InterfaceGroup jx294_group(std::optional<int4> value)
{
    if (!value)
        return {};
    switch (*value) {
    case 1: return {true, true, false, jx29x_slot_baud_low};
    case 2: return {true, false, true, std::nullopt};
    case 4: return {true, true, false, jx29x_slot_baud_high};
    case 7: return {true, false, false, std::nullopt};
    default: return {};
    }
}

// Guards the mode functions: an absent first component, or one that is no CompEnum, throws
// std::bad_cast before its value is used.
const Tev::Tunevo::SettingComp::CompBase& enum_component(const Tev::Tunevo::Setting& setting)
{
    const auto component = setting.get_component(0);
    if (!component || dynamic_cast<const Tev::Tunevo::SettingComp::CompEnum*>(component.get_rep()) == nullptr)
        throw std::bad_cast();
    return *component;
}

} // namespace

// The statics are built once and in this order, since model takes the addresses of earlier ones.
// Statics are destroyed in reverse order, so rows also outlasts the table made from it.
const Jx29xModel& jx293_model()
{
    static const LocalStringLoader* strings =
        new LocalStringLoader("tunevo", "2.25", "JX293", section_table("JX293", jx293_call_book));
    static const std::vector<SettingIdRow> rows = make_rows(1);
    static const SettingIdTable ids(rows.data());
    static const Jx29xModel model{"JX293", "jx293", strings, &ids, 8299, 15, 4095, false, false, false, jx293_group};
    return model;
}

// Built like the JX293's, but with major version 0 in the rows, and with the three flags true: a
// bad master subnet is an error here, and jx29x_validate leaves the Summary state empty.
const Jx29xModel& jx294_model()
{
    static const LocalStringLoader* strings =
        new LocalStringLoader("tunevo", "2.25", "JX294", section_table("JX294", jx294_call_book));
    static const std::vector<SettingIdRow> rows = make_rows(0);
    static const SettingIdTable ids(rows.data());
    static const Jx29xModel model{"JX294", "jx294", strings, &ids, 8399, 14, 9999, true, true, true, jx294_group};
    return model;
}

// Calling each accessor is enough, because its text section is made on the first call; a repeat
// makes nothing new.
void register_jx29x_sections()
{
    jx293_model();
    jx294_model();
}

// Take a JX293 with interface 0, network 255, mode 2, receive subnet 5 and changes pending: text
// 47 is the one message, the subnets go off, the receive subnet is not checked, low_power stays
// empty, Apply is off and Cancel is on.
Jx29xState jx29x_validate(const Jx29xInputs& in, const Jx29xModel& model)
{
    Jx29xState state;
    auto error = [&](uint4 text) { state.messages.push_back({Severity::error, text}); };

    const InterfaceGroup group = model.group(in.interface_value);
    if (group.known) {
        state.baud = group.baud;
        state.sdc = group.sdc;
    } else {
        error(jx29x_no_interface);
    }

    const bool call_book = in.network == 255;
    if (call_book)
        error(jx29x_call_book);
    state.subnets = !call_book;

    const auto subnet_ok = [](int4 subnet) { return subnet == 0 || subnet == 15; };
    // -1 is none of the four mode codes, so a choice without a selection ends in the last branch
    // with text 40.
    const int4 mode = in.mode.value_or(-1);
    if (mode == jx29x_master) {
        state.repeater_key = false;
        if (!call_book) {
            state.low_power = false;
            // Receive subnet 5 gives text 49: a warning on the JX293, which still allows Apply, an
            // error on the JX294, which blocks it.
            if (!subnet_ok(in.receive_subnet))
                state.messages.push_back(
                    {model.master_subnet_is_error ? Severity::error : Severity::warning, jx29x_master_subnet});
        }
    } else if (mode == jx29x_slave || mode == jx29x_repeater || mode == jx29x_slave_repeater) {
        state.repeater_key = mode != jx29x_slave;
        if (!call_book)
            state.low_power = true;
    } else {
        error(jx29x_bad_mode);
    }
    if (mode == jx29x_slave && !subnet_ok(in.transmit_subnet))
        error(jx29x_slave_subnet);

    // Worked out after the last check, so that an error from any of them blocks Apply.
    bool errors = false;
    for (const auto& message : state.messages)
        errors = errors || message.severity == Severity::error;
    state.cancel = in.has_changes;
    state.apply = in.has_changes && !errors;
    if (!model.summary_always_on)
        state.summary = !in.has_changes;
    return state;
}

StrAsc jx29x_message_block(const Jx29xState& state, const Jx29xModel& model)
{
    if (state.messages.empty())
        return StrAsc();
    std::string block = "<font color=\"red\"><hr>";
    for (const auto& message : state.messages) {
        block += message.severity == Severity::error ? "<font color=\"red\">" : "<font color=\"blue\">";
        block += std::string(model.text(message.text).view());
        block += "</font><br>";
    }
    block += "<hr></font><br>";
    return StrAsc(block.c_str(), uint4(block.size()));
}

int4 jx29x_read_operation_mode(const Tev::Tunevo::Setting& mode, const Tev::Tunevo::Setting& slave_repeater)
{
    // The flag counts just beside mode 7: 7 with 1 reads as 8, while 3 with 1 still reads as 3.
    const int4 value = enum_component(mode).get_int4();
    const int4 flag = enum_component(slave_repeater).get_int4();
    return value == jx29x_repeater && flag == 1 ? int4(jx29x_slave_repeater) : value;
}

void jx29x_write_operation_mode(int4 code, Tev::Tunevo::Setting& mode, Tev::Tunevo::Setting& slave_repeater)
{
    // Called for their checks alone: a setting that is no enumeration throws here, before a value
    // is stored.
    enum_component(mode);
    enum_component(slave_repeater);
    // Code 8 becomes 7 and 1; code 3 becomes 3 and 0, which also clears a flag left by an earlier
    // 8.
    const int4 value = code == jx29x_slave_repeater ? int4(jx29x_repeater) : code;
    const int4 flag = code == jx29x_slave_repeater ? 1 : 0;
    // Tried on probes of the same descriptions and versions first: a refusal
    // of the second leaves the first alone.
    for (auto [setting, candidate] : {std::pair{&mode, value}, std::pair{&slave_repeater, flag}}) {
        Tev::Tunevo::Setting probe(setting->get_desc_ptr());
        probe.set_version(setting->get_major_version(), setting->get_minor_version());
        probe.get_component(0)->set_int4(candidate);
    }
    mode.get_component(0)->set_int4(value);
    slave_repeater.get_component(0)->set_int4(flag);
}

StrAsc jx29x_versions_text(const Jx29xModel& model, const StrAsc& version, const StrAsc& module_version)
{
    std::string text = std::string(model.name) + ": ";
    text += std::string(version.view());
    text += std::string(model.text(jx29x_module_version).view());
    text += std::string(module_version.view());
    return StrAsc(text.c_str(), uint4(text.size()));
}

StrAsc jx29x_load_failure(const Jx29xModel& model, uint1 major)
{
    // Text 32 ends in "version of " and text 33 opens with a full stop, so the number completes
    // the sentence between them.
    return DeploymentKit::load_failure_text(model.text(jx29x_mismatch1), major, model.text(jx29x_mismatch2));
}

} // namespace Radios
