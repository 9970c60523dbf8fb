// The JX293 and JX294 panel's checks over the two models, the operation mode
// in its two settings, the versions text, the message block and the slot
// tables.
#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/radios/core/jx29x_rules.h"
#include "foundation/xml.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"
#include "tunevo/protocol/message.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settings/setting.h"
#include "tunevo/settings/setting_desc.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <typeinfo>

using namespace Radios;
using Tev::SharedPtr;
using Tev::Tunevo::Setting;

namespace {

using M = std::vector<Jx29xMessage>;
const Jx29xMessage e39{Severity::error, 39}, e40{Severity::error, 40}, e47{Severity::error, 47},
    e48{Severity::error, 48}, w49{Severity::warning, 49}, e49{Severity::error, 49};

SharedPtr<Setting> setting_of(const std::string& xml, const std::string& hex)
{
    Tev::Xml::Element element{Tev::StrUni()};
    Tev::IBuffStream in(xml.data(), uint4(xml.size()));
    element.input(in);
    SharedPtr<Tev::Tunevo::SettingDesc> desc(new Tev::Tunevo::SettingDesc);
    desc->read(element, "lib");
    SharedPtr<Setting> setting(new Setting(desc));
    setting->set_version(1, 0);
    const std::string bytes = Tev::Testing::bytes_from_hex(hex);
    SharedPtr<Tev::Tunevo::Message> message(new Tev::Tunevo::Message);
    message->add_bytes(bytes.data(), uint4(bytes.size()));
    setting->read_message(message);
    return setting;
}

// The mode enumeration of the fixture radios (no item 4, 6 or 8) and the flag.
const std::string mode_xml = "<setting id='10' name='Operation Mode'><enum name='Operation Mode'>"
                             "<item name='a' value='0'/><item name='b' value='1'/><item name='c' value='2'/>"
                             "<item name='d' value='3'/><item name='e' value='5'/><item name='f' value='7'/>"
                             "</enum></setting>";
const std::string flag_xml = "<setting id='27' name='Slave/Repeater'><enum name='Slave/Repeater'>"
                             "<item name='Off' value='0'/><item name='On' value='1'/></enum></setting>";
const std::string flag_off_only_xml =
    "<setting id='27' name='Slave/Repeater'><enum name='Slave/Repeater'><item name='Off' value='0'/></enum></setting>";

std::string hex_of(int value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02x", value & 0xFF);
    return text;
}

int4 value_of(const Setting& setting) { return setting.get_component(0)->get_int4(); }

} // namespace

TEST(Jx29xRules, ChecksOverBothModels)
{
    struct Case {
        const char* what;
        const Jx29xModel& model;
        Jx29xInputs in;
        M messages;
        std::optional<bool> baud, sdc;
        bool subnets;
        std::optional<bool> repeater_key, low_power;
        bool apply, cancel;
        std::optional<bool> summary;
    };
    const Jx29xModel& a = jx293_model();
    const Jx29xModel& b = jx294_model();
    const Case cases[] = {
        {"master, all clear, unchanged", a, {0, 127, 2, 0, 0, false}, {}, true, true, true, false, false, false, false, true},
        {"master, all clear, changed", a, {0, 127, 2, 15, 0, true}, {}, true, true, true, false, false, true, true, false},
        {"stored mode 0: no selection", a, {1, 127, std::nullopt, 0, 0, true}, {e40}, true, false, true,
         std::nullopt, std::nullopt, false, true, false},
        {"mode 5 passed through", a, {1, 127, 5, 0, 0, true}, {e40}, true, false, true, std::nullopt, std::nullopt,
         false, true, false},
        {"call book: both subnets off, master keeps low power, no 49", a, {0, 255, 2, 5, 0, true}, {e47}, true, true,
         false, false, std::nullopt, false, true, false},
        {"call book in slave mode: low power left as it is", a, {0, 255, 3, 0, 0, false}, {e47}, true, true, false,
         false, std::nullopt, false, false, true},
        {"JX293 master with receive subnet 5 warns, Apply once changed", a, {0, 127, 2, 5, 0, true}, {w49}, true,
         true, true, false, false, true, true, false},
        {"the warning alone makes no Apply", a, {0, 127, 2, 5, 0, false}, {w49}, true, true, true, false, false,
         false, false, true},
        {"JX294 master with receive subnet 5 is an error", b, {1, 127, 2, 5, 0, true}, {e49}, true, false, true,
         false, false, false, true, std::nullopt},
        {"slave with transmit subnet 3", a, {0, 127, 3, 0, 3, true}, {e48}, true, true, true, false, true, false,
         true, false},
        {"slave with transmit subnet 15", a, {0, 127, 3, 0, 15, true}, {}, true, true, true, false, true, true, true,
         false},
        {"repeater and slave/repeater take the repeater key", a, {2, 127, 7, 3, 3, true}, {}, false, true, true,
         true, true, true, true, false},
        {"slave/repeater", a, {3, 127, 8, 3, 3, true}, {}, true, false, true, true, true, true, true, false},
        {"JX293 interface 4", a, {4, 127, 8, 0, 0, true}, {}, true, false, true, true, true, true, true, false},
        {"JX293 interface 7 is unknown", a, {7, 127, 8, 0, 0, true}, {e39}, std::nullopt, std::nullopt, true, true,
         true, false, true, false},
        {"no interface selected", a, {std::nullopt, 127, 8, 0, 0, true}, {e39}, std::nullopt, std::nullopt, true,
         true, true, false, true, false},
        {"JX294 interface 0", b, {0, 127, 3, 0, 0, true}, {e39}, std::nullopt, std::nullopt, true, false, true,
         false, true, std::nullopt},
        {"JX294 interface 3", b, {3, 127, 3, 0, 0, true}, {e39}, std::nullopt, std::nullopt, true, false, true,
         false, true, std::nullopt},
        {"JX294 interface 7: both off, no message", b, {7, 127, 3, 0, 0, true}, {}, false, false, true, false, true,
         true, true, std::nullopt},
        {"every message in the order of the checks", a, {6, 255, std::nullopt, 3, 3, true}, {e39, e47, e40},
         std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, false, true, false},
        {"39, 49, 48 is impossible: 48 follows 40", b, {0, 127, 3, 9, 4, false}, {e39, e48}, std::nullopt,
         std::nullopt, true, false, true, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const Jx29xState state = jx29x_validate(c.in, c.model);
        EXPECT_EQ(state.messages, c.messages) << c.what;
        EXPECT_EQ(state.baud, c.baud) << c.what;
        EXPECT_EQ(state.sdc, c.sdc) << c.what;
        EXPECT_EQ(state.subnets, c.subnets) << c.what;
        EXPECT_EQ(state.repeater_key, c.repeater_key) << c.what;
        EXPECT_EQ(state.low_power, c.low_power) << c.what;
        EXPECT_EQ(state.apply, c.apply) << c.what;
        EXPECT_EQ(state.cancel, c.cancel) << c.what;
        EXPECT_EQ(state.summary, c.summary) << c.what;
    }
}

TEST(Jx29xRules, TheInterfaceGroupsNameTheBaudSetting)
{
    const Jx29xModel& a = jx293_model();
    const Jx29xModel& b = jx294_model();
    EXPECT_EQ(a.group(0).baud_slot, jx29x_slot_baud_low);
    EXPECT_EQ(a.group(1).baud_slot, jx29x_slot_baud_low);
    EXPECT_EQ(a.group(2).baud_slot, std::nullopt);
    EXPECT_EQ(a.group(3).baud_slot, jx29x_slot_baud_high);
    EXPECT_EQ(a.group(4).baud_slot, jx29x_slot_baud_high);
    EXPECT_FALSE(a.group(5).known);
    EXPECT_EQ(b.group(0).baud_slot, std::nullopt);
    EXPECT_EQ(b.group(1).baud_slot, jx29x_slot_baud_low);
    EXPECT_EQ(b.group(3).baud_slot, std::nullopt);
    EXPECT_EQ(b.group(4).baud_slot, jx29x_slot_baud_high);
    EXPECT_TRUE(b.group(7).known);
    EXPECT_EQ(b.group(7).baud_slot, std::nullopt);
}

TEST(Jx29xRules, TheMessageBlockColoursEachMessageBySeverity)
{
    const Jx29xModel& a = jx293_model();
    EXPECT_EQ(jx29x_message_block(Jx29xState{}, a).to_string(), "");
    Jx29xState state;
    state.messages = {e48, w49};
    const std::string block = jx29x_message_block(state, a).to_string();
    EXPECT_EQ(block, "<font color=\"red\"><hr><font color=\"red\">In multi-point slave mode, the transmit subnet "
                     "identifier must be set to 0 or 15</font><br><font color=\"blue\">The subnet receive ID for "
                     "master radios should be 0 or 15</font><br><hr></font><br>");
    // The kit puts it behind the page's body tag in either case, or in front.
    const StrAsc inserted = DeploymentKit::insert_messages("<HTML><BODY><P>x</P></BODY></HTML>", block.c_str());
    EXPECT_EQ(inserted.to_string(), "<HTML><BODY>" + block + "<P>x</P></BODY></HTML>");
    EXPECT_EQ(DeploymentKit::insert_messages("<html><body>x", block.c_str()).to_string(), "<html><body>" + block + "x");
    EXPECT_EQ(DeploymentKit::insert_messages("plain", block.c_str()).to_string(), block + "plain");
}

TEST(Jx29xRules, TheOperationModeLivesInTwoSettings)
{
    struct Read {
        int mode, flag, code;
    } reads[] = {{2, 0, 2}, {3, 1, 3}, {7, 0, 7}, {7, 1, 8}, {0, 0, 0}, {5, 1, 5}, {9, 0, 9}};
    for (const Read& r : reads) {
        auto mode = setting_of(mode_xml, hex_of(r.mode));
        auto flag = setting_of(flag_xml, hex_of(r.flag));
        EXPECT_EQ(jx29x_read_operation_mode(*mode, *flag), r.code) << r.mode << "/" << r.flag;
    }

    struct Write {
        int code, mode, flag;
    } writes[] = {{2, 2, 0}, {3, 3, 0}, {7, 7, 0}, {8, 7, 1}};
    for (const Write& w : writes) {
        // From a stored value of no item (9) and the flag set.
        auto mode = setting_of(mode_xml, "09");
        auto flag = setting_of(flag_xml, "01");
        jx29x_write_operation_mode(w.code, *mode, *flag);
        EXPECT_EQ(value_of(*mode), w.mode) << w.code;
        EXPECT_EQ(value_of(*flag), w.flag) << w.code;
        EXPECT_TRUE(mode->get_has_changed()) << w.code;
        EXPECT_TRUE(flag->get_has_changed()) << w.code;
    }

    // Through the settings' checks: a code of no item is refused, and a flag
    // the enumeration refuses leaves the mode as it was.
    auto mode = setting_of(mode_xml, "03");
    auto flag = setting_of(flag_xml, "00");
    EXPECT_THROW(jx29x_write_operation_mode(4, *mode, *flag), std::out_of_range);
    EXPECT_EQ(value_of(*mode), 3);
    auto off_only = setting_of(flag_off_only_xml, "00");
    EXPECT_THROW(jx29x_write_operation_mode(8, *mode, *off_only), std::out_of_range);
    EXPECT_EQ(value_of(*mode), 3);
    EXPECT_FALSE(mode->get_has_changed());

    // Either setting of another kind is a bad cast, read or written.
    auto number = setting_of("<setting id='10' name='Operation Mode'><uint1 name='Operation Mode'/></setting>", "07");
    EXPECT_THROW(jx29x_read_operation_mode(*number, *flag), std::bad_cast);
    EXPECT_THROW(jx29x_read_operation_mode(*mode, *number), std::bad_cast);
    EXPECT_THROW(jx29x_write_operation_mode(2, *number, *flag), std::bad_cast);
    EXPECT_EQ(value_of(*number), 7);
}

TEST(Jx29xRules, VersionsTextsSectionsAndSlotTables)
{
    EXPECT_EQ(jx29x_versions_text(jx293_model(), "JX293.Std.02", "3.21").to_string(), "JX293: JX293.Std.02/ Module: 3.21");
    EXPECT_EQ(jx29x_versions_text(jx294_model(), "2.0", "1").to_string(), "JX294: 2.0/ Module: 1");

    EXPECT_EQ(jx293_model().text(46).to_string(), "JX293 Current Settings");
    EXPECT_EQ(jx294_model().text(46).to_string(), "JX294 Current Settings");
    EXPECT_EQ(jx294_model().text(47).to_string(),
              "A network ID value of 255 can only be used in call-book mode which is not supported by the JX294.");
    EXPECT_NE(jx293_model().text(47).to_string().find("call book will be used"), std::string::npos);
    EXPECT_NE(jx294_model().text(31).to_string().find("from the JX294."), std::string::npos);
    EXPECT_EQ(jx293_model().text(27).to_string(), jx294_model().text(27).to_string());
    EXPECT_THROW(jx293_model().text(1), std::invalid_argument);
    EXPECT_EQ(jx29x_load_failure(jx294_model(), 1).to_string().find("This JX294 reports\na major settings version of 1.\n\n"),
              std::string("This version of tunevo is apparently out of step\nwith this JX294 operating system.  ").size());

    const StrAsc unsupported = jx293_model().text(jx29x_unsupported_id);
    const uint2 ids[] = {9, 11, 8, 0, 1, 6, 7, 10, 22, 27, 12, 0, 25, 33, 18, 20, 28, 29, 34};
    for (const auto& [model, major, other] : {std::tuple{&jx293_model(), uint1(1), uint1(0)},
                                              std::tuple{&jx294_model(), uint1(0), uint1(1)}}) {
        for (uint4 slot = 0; slot < jx29x_slot_count; ++slot) {
            if (slot == 11) {
                EXPECT_THROW(model->ids->require(slot, major, unsupported), std::invalid_argument);
                continue;
            }
            EXPECT_EQ(model->ids->require(slot, major, unsupported), ids[slot]) << model->name << " " << slot;
            EXPECT_EQ(model->ids->find(slot, other), DeploymentKit::no_setting_id) << model->name << " " << slot;
        }
        try {
            model->ids->require(0, other, unsupported);
            ADD_FAILURE() << model->name;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Unsupported setting identifier used");
        }
    }
    EXPECT_EQ(jx293_model().id(jx29x_id_apply), 8299);
    EXPECT_EQ(jx293_model().id(jx29x_id_radio_id), 8319);
    EXPECT_EQ(jx294_model().id(jx29x_id_radio_id), 8419);
}

// The checks against an independent reading of what the panel must do
// (peers/jx29x_reading.py), over every combination of the inputs it lists.
TEST(Jx29xRules, TheChecksAgreeWithAnIndependentReading)
{
    const auto theirs = Tev::Testing::run_process(
        {Tev::Testing::python_program(), TEV_SOURCE_DIR "/apps/tunevo/devices/radios/core/tests/peers/jx29x_reading.py"});
    ASSERT_EQ(theirs.exit_code, 0) << theirs.err;
    const auto show = [](const std::optional<bool>& value) { return value ? std::string(*value ? "1" : "0") : "-"; };
    const auto number = [](const std::string& text) { return text == "-" ? std::optional<int4>() : std::stoi(text); };
    std::istringstream lines(theirs.out);
    std::string line;
    int compared = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line.substr(0, line.find(':')));
        std::string name, iface, net, mode, rx, tx, changes;
        fields >> name >> iface >> net >> mode >> rx >> tx >> changes;
        Jx29xInputs in;
        in.interface_value = number(iface);
        in.network = std::stoi(net);
        in.mode = number(mode);
        in.receive_subnet = std::stoi(rx);
        in.transmit_subnet = std::stoi(tx);
        in.has_changes = changes == "1";
        const Jx29xState state = jx29x_validate(in, name == "JX293" ? jx293_model() : jx294_model());
        std::string ours = line.substr(0, line.find(':')) + ": ";
        for (std::size_t i = 0; i < state.messages.size(); ++i)
            ours += (i ? "," : "") + std::string(state.messages[i].severity == Severity::error ? "E" : "W") +
                    std::to_string(state.messages[i].text);
        ours += " | " + show(state.baud) + " " + show(state.sdc) + " " + show(state.subnets) + " " +
                show(state.repeater_key) + " " + show(state.low_power) + " " + show(state.apply) + " " +
                show(state.cancel) + " " + show(state.summary);
        EXPECT_EQ(ours, line);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}
