// The KV5xx panel's setting table, its load guards and radio gate, the RF
// protocol and Ignore rules, and which names are program files.
#include "apps/tunevo/devices/loggers/core/kv5xx_rules.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Loggers;

namespace {

Kv5xxFound everything(const std::string& code, const std::string& identification = "KV560 Series")
{
    Kv5xxFound found;
    found.rows.fill(true);
    found.radio_code_text = code;
    found.identification = identification;
    return found;
}

} // namespace

TEST(Kv5xxRules, MajorZeroHoldsEveryRowAndAnyOtherMajorIsUnsupported)
{
    const auto& ids = kv5xx_setting_ids();
    const uint2 expected[kv5xx_row_count] = {0, 3, 4, 7, 5, 6, 8, 9, 16, 17, 15, 1};
    const StrAsc unsupported = kv5xx_strings().get_string(kv5xx_unsupported_id);
    for (uint4 row = kv5xx_row_pelgram_address; row < kv5xx_row_count; ++row)
        EXPECT_EQ(ids.require(row, 0, unsupported), expected[row]) << "row " << row;
    for (uint1 major : {uint1(1), uint1(2)}) {
        try {
            ids.require(kv5xx_row_pelgram_address, major, unsupported);
            ADD_FAILURE() << "major " << int(major);
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), "Unsupported setting identifier");
        }
    }
    EXPECT_EQ(ids.find(0, 0), DeploymentKit::no_setting_id) << "rows start at 1";
    EXPECT_EQ(ids.find(12, 0), DeploymentKit::no_setting_id);
    const std::string text(kv5xx_load_failure(1).view());
    EXPECT_NE(text.find("This KV560 Series reports\na major settings version of 1.\n\nBecause"), std::string::npos)
        << text;
}

TEST(Kv5xxRules, TheLoadGuardsTurnOffOnlyWhatIsMissing)
{
    struct Case {
        const char* what;
        Kv5xxFound found;
        bool required, radio, rf, max_packet;
    };
    auto without = [](uint4 row, Kv5xxFound found) {
        found.rows[row] = false;
        return found;
    };
    Kv5xxFound no_components = everything("46144");
    no_components.rf_has_components = false;
    const Case cases[] = {
        {"all there", everything("46144"), true, true, true, true},
        {"no radio code", without(kv5xx_row_radio_code, everything("46144")), true, false, false, true},
        {"no hop", without(kv5xx_row_hop, everything("46144")), true, false, false, true},
        {"no power mode", without(kv5xx_row_power_mode, everything("46144")), true, false, false, true},
        {"no RF protocol", without(kv5xx_row_rf_protocol, everything("46144")), true, true, false, true},
        {"an RF protocol of no components", no_components, true, true, false, true},
        {"no maximum packet size", without(kv5xx_row_max_packet, everything("46144")), true, true, true, false},
        {"no radio (code 0)", everything("0"), true, false, false, true},
        {"a code that is no number", everything("radio"), true, false, false, true},
        {"no Pelgram address", without(kv5xx_row_pelgram_address, everything("46144")), false, true, true, true},
        {"no required row", without(kv5xx_row_required, everything("46144")), false, true, true, true},
        {"no identification", without(kv5xx_row_identification, everything("46144")), false, true, true, true},
    };
    for (const Case& c : cases) {
        const Kv5xxLoadPlan plan = kv5xx_load_plan(c.found);
        EXPECT_EQ(kv5xx_has_required(c.found), c.required) << c.what;
        EXPECT_EQ(plan.radio_present, c.radio) << c.what;
        EXPECT_EQ(plan.rf_protocol, c.rf) << c.what;
        EXPECT_EQ(plan.max_packet, c.max_packet) << c.what;
    }
}

TEST(Kv5xxRules, TheRadioGateTakesTheCodeOrKv560xInAnyCase)
{
    struct Case {
        const char* code;
        const char* identification;
        bool rf;
        uint2 radio_code;
    } cases[] = {
        {"46144", "KV560 Series", true, 46144},
        {"46143", "KV560 Series", false, 46143},
        {"46143", "KV560X", true, 46143},
        {"46143", "a kv560x logger", true, 46143},
        {"46143", "Kv560X", true, 46143},
        {"65535", "", true, 65535},
        // The low 16 bits of the number.
        {"65537", "KV560 Series", false, 1},
        {" 46144 ", "", true, 46144},
    };
    for (const auto& c : cases) {
        const Kv5xxLoadPlan plan = kv5xx_load_plan(everything(c.code, c.identification));
        EXPECT_EQ(plan.rf_protocol, c.rf) << c.code << " " << c.identification;
        EXPECT_EQ(plan.radio_code, c.radio_code) << c.code;
        EXPECT_TRUE(plan.radio_present) << c.code;
    }
}

TEST(Kv5xxRules, TheRfProtocolDecidesTheAddressAndTheNetworkRange)
{
    EXPECT_TRUE(kv5xx_rf_rule(1).radio_address);
    EXPECT_EQ(kv5xx_rf_rule(1).network_max, 63);
    for (int other : {0, 2, 3, -1}) {
        EXPECT_FALSE(kv5xx_rf_rule(other).radio_address) << other;
        EXPECT_EQ(kv5xx_rf_rule(other).network_max, 3) << other;
    }
}

TEST(Kv5xxRules, IgnoreWritesOneOrZeroAndHoldsThePowerMode)
{
    EXPECT_STREQ(kv5xx_ignore_text(true), "1");
    EXPECT_FALSE(kv5xx_power_mode_applies(true));
    EXPECT_STREQ(kv5xx_ignore_text(false), "0");
    EXPECT_TRUE(kv5xx_power_mode_applies(false));
    EXPECT_TRUE(kv5xx_ignore_checked("1"));
    EXPECT_FALSE(kv5xx_ignore_checked("0"));
    EXPECT_FALSE(kv5xx_ignore_checked("10"));
    EXPECT_FALSE(kv5xx_ignore_checked(""));
}

TEST(Kv5xxRules, ProgramFilesNameBinOrKv5AnywhereInAnyCase)
{
    struct Case {
        const char* name;
        bool program;
    } cases[] = {
        {"A.BIN", true}, {"b.Kv5", true}, {"x.bin.old", true}, {"CPU:run.kv5", true},
        {"xbin", false}, {"kv5.txt", false}, {"", false},      {"data.dat", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kv5xx_is_program_file(c.name), c.program) << c.name;
}
