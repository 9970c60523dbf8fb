// The set-up dialog's rules: the process text, the drives and the warning.
#include "apps/tunevo/devices/vibrating_wire/core/diagnostic_setup.h"

#include <gtest/gtest.h>

using namespace Tev::VibratingWire;

TEST(DiagnosticSetup, TheProcessTextIsFoundAnywhereInEitherCase)
{
    // The count is the number at the start of the third field after VW: " 12abc" gives 12, and
    // twenty nines stop at the largest long long. A missing or empty count gives 0, and the
    // variable is then not program_free even with a 1 in the first field.
    const struct {
        const char* text;
        bool found, program_free;
        long long records;
    } cases[] = {
        {"xyzVW,1,0,3", true, true, 3},   {"VW,1,0,3", true, true, 3},      {"VW,1", true, false, 0},
        {"VW,1,0", true, false, 0},       {"VW,1,0,", true, false, 0},      {"vw,1,0, 12abc", true, true, 12},
        {"VW,0,0,1", true, false, 1},     {"Avg", false, false, 0},         {"", false, false, 0},
        {"V W,1,0,3", false, false, 0},   {"VW,x,0,3", true, false, 3},     {"VW,1,0,99999999999999999999", true, true, 9223372036854775807LL},
    };
    for (const auto& c : cases) {
        const VwProcess parsed = parse_vw_process(c.text);
        EXPECT_EQ(parsed.found, c.found) << c.text;
        EXPECT_EQ(is_vw_process(c.text), c.found) << c.text;
        EXPECT_EQ(parsed.program_free, c.program_free) << c.text;
        EXPECT_EQ(parsed.records, c.records) << c.text;
    }
}

TEST(DiagnosticSetup, DrivesComeLargerFirstWithTheCpuLastAndTheRestLeftOut)
{
    auto names = [](const std::vector<DriveEntry>& drives) {
        std::vector<std::string> shown;
        for (const DriveEntry& drive : drives)
            shown.push_back(drive.name);
        return shown;
    };
    // CPU: comes last although it has more space than USB:.
    EXPECT_EQ(names(order_drives({{"CPU:", 500000}, {"CRD:", 2000000}, {"USB:", 100000}})),
              (std::vector<std::string>{"CRD:", "USB:", "CPU:"}));
    // Entries with text after the first colon are left out, however large, while a name without a
    // colon stays. "cpu:" in lower case still goes last.
    EXPECT_EQ(names(order_drives({{"CPU:Program.kv9", 9000000}, {"CRD:", 10}, {"cpu:", 1}, {"X", 5}, {"A:b:", 7}})),
              (std::vector<std::string>{"CRD:", "X", "cpu:"}));
    EXPECT_EQ(names(order_drives({{"USR:", 700}, {"CRD:", 700}, {"USB:", 700}})),
              (std::vector<std::string>{"USR:", "CRD:", "USB:"}))
        << "equal space keeps the listing's order";
    EXPECT_TRUE(order_drives({}).empty());
}

TEST(DiagnosticSetup, TheWarningSaysTooLittleSpaceFirstThenAProgramControlledVariable)
{
    // Three records need 73884 bytes, 3 * 24628, and exactly that much is enough; one byte less is
    // not. A process without a count needs no space, so "VW,1" passes on to the second warning.
    // The last row has a count whose size in bytes does not fit a long long, and it must still
    // come out as too little space.
    const struct {
        long long free_bytes;
        const char* process;
        SetupWarning warning;
    } cases[] = {
        {80000, "VW,1,0,3", SetupWarning::none},
        {73884, "VW,1,0,3", SetupWarning::none},
        {73883, "VW,1,0,3", SetupWarning::not_enough_space},
        {70000, "VW,1,0,3", SetupWarning::not_enough_space},
        {70000, "VW,0,0,1", SetupWarning::program_controlled},
        {70000, "VW,1", SetupWarning::program_controlled},
        {0, "VW,1,0,9223372036854775807", SetupWarning::not_enough_space},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setup_warning({"CRD:", c.free_bytes}, c.process), c.warning) << c.free_bytes << " " << c.process;
}
