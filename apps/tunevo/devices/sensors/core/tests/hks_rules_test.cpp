// The HKS panel's checks, keys, field lists and setting map.
#include "apps/tunevo/devices/sensors/core/hks_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Sensors;

TEST(HksRules, ValidationTellsEachProblemOnceInItsOrder)
{
    const std::string twenty(20, 'N');
    struct Case {
        const char* name;
        std::string sensor;
        std::string address;
        std::vector<std::string> fields;
        std::vector<uint4> problems;
    } cases[] = {
        {"20 + 19 + 1 is too long", twenty, "", {"short", std::string(19, 'f')}, {hks_name_too_long}},
        {"20 + 18 + 1 fits", twenty, "", {std::string(18, 'f')}, {}},
        {"a leading digit", "1abc", "", {}, {hks_name_characters}},
        {"digits and underscore later", "_a1_b2", "", {}, {}},
        {"a space", "ab c", "", {}, {hks_name_characters}},
        {"no name", "", "", {}, {hks_name_empty}},
        {"a non-hex digit", "S", "12AB34CD56EG", {}, {hks_address_characters}},
        {"eleven digits", "S", "12AB34CD56E", {}, {hks_address_length}},
        {"thirteen digits", "S", "12AB34CD56EF0", {}, {hks_address_length}},
        {"twelve digits", "S", "12ab34CD56EF", {}, {}},
        {"empty address", "S", "", {}, {}},
        {"all at once, in the order told", "9" + std::string(19, 'x'), "Z", {std::string(19, 'f')},
         {hks_name_too_long, hks_name_characters, hks_address_characters, hks_address_length}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hks_validate(c.sensor, c.address, c.fields), c.problems) << c.name;
}

TEST(HksRules, KeysAreFilteredPerFieldAndTheAddressUpperCased)
{
    struct Case {
        HksField field;
        uint4 character;
        bool modifier;
        HksKey::Action action;
        char written;
    } cases[] = {
        {HksField::address, 'a', false, HksKey::write, 'A'},
        {HksField::address, 'f', false, HksKey::write, 'F'},
        {HksField::address, 'B', false, HksKey::pass, 0},
        {HksField::address, '7', false, HksKey::pass, 0},
        {HksField::address, 'g', false, HksKey::refuse, 0},
        {HksField::address, '-', false, HksKey::refuse, 0},
        {HksField::name, 'g', false, HksKey::pass, 0},
        {HksField::name, '_', false, HksKey::pass, 0},
        {HksField::name, ' ', false, HksKey::refuse, 0},
        {HksField::name, 0xE9, false, HksKey::refuse, 0},      // a letter beyond ASCII
        {HksField::address, 0x3B1, false, HksKey::refuse, 0},  // Greek alpha
        {HksField::address, 9, false, HksKey::pass, 0},         // Tab
        {HksField::address, 13, false, HksKey::pass, 0},        // Enter
        {HksField::name, 27, false, HksKey::pass, 0},           // Escape
        {HksField::name, 8, false, HksKey::pass, 0},            // Backspace
        {HksField::address, 0, false, HksKey::pass, 0},         // Home, arrows
        {HksField::address, 'v', true, HksKey::pass, 0},        // Ctrl+V
        {HksField::address, 'c', true, HksKey::pass, 0},        // Ctrl+C
    };
    for (const Case& c : cases) {
        const HksKey key = hks_key(c.field, c.character, c.modifier);
        EXPECT_EQ(key.action, c.action) << c.character;
        if (c.action == HksKey::write) {
            EXPECT_EQ(key.written, c.written) << c.character;
        }
    }
}

TEST(HksRules, FieldListsAndTheSettingMap)
{
    EXPECT_EQ(hks_field_names("Temp\n\nBatt\r\nSignal\n"), (std::vector<std::string>{"Temp", "Batt", "Signal"}));
    EXPECT_TRUE(hks_field_names("").empty());
    EXPECT_EQ(hks_field_list_id(std::nullopt), 20);
    EXPECT_EQ(hks_field_list_id(3), 23);
    EXPECT_EQ(hks_field_list_id(-1), 19) << "no configuration selected";
    EXPECT_TRUE(hks_excitation_applies(3));
    EXPECT_FALSE(hks_excitation_applies(4));
    EXPECT_TRUE(hks_has_measurement("HKS970"));
    EXPECT_FALSE(hks_has_measurement("HKS410"));

    const auto& ids = hks_setting_ids();
    EXPECT_EQ(ids.find(hks_slot_name, 0), 5);
    EXPECT_EQ(ids.find(hks_slot_measurement, 0), 8);
    EXPECT_EQ(ids.find(hks_slot_delay, 0), 10);
    EXPECT_EQ(ids.find(hks_slot_name, 1), DeploymentKit::no_setting_id) << "major 1 has no rows";
    const std::string mismatch(hks_strings().format(hks_major_mismatch, {"1"}).view());
    EXPECT_NE(mismatch.find("major version is 1.\n"), std::string::npos) << mismatch;
}
