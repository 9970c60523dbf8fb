// The voice file's fragments and size limit, and the modem sections' texts.
#include "apps/tunevo/devices/modems/core/modem_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Modems;

TEST(ModemRules, FragmentsEndWithTheLastFlagOnTheRest)
{
    const struct {
        uint4 size, offset, max;
        uint4 length;
        bool last;
    } rows[] = {
        {100, 0, 990, 100, true},     // less than max: all of it, last
        {990, 0, 990, 990, false},    // exactly max: full, not last ...
        {990, 990, 990, 0, true},     // ... then an empty last one
        {2000, 990, 990, 990, false},
        {2000, 1980, 990, 20, true},
        {0, 0, 990, 0, true},
        {10, 50, 990, 0, true},       // past the end
        {0xFFFFFFFFu, 0xFFFFFFFFu - 5, 990, 5, true},
    };
    for (const auto& row : rows) {
        const Fragment fragment = next_fragment(row.size, row.offset, row.max);
        EXPECT_EQ(fragment.length, row.length) << row.size << " " << row.offset;
        EXPECT_EQ(fragment.last, row.last) << row.size << " " << row.offset;
    }
}

TEST(ModemRules, AWholeFileIsCutIntoFragmentsThatAddUpToIt)
{
    for (uint4 size : {1u, 989u, 990u, 991u, 1980u, 5000u}) {
        uint4 offset = 0;
        std::vector<uint4> offsets;
        for (;;) {
            offsets.push_back(offset);
            const Fragment fragment = next_fragment(size, offset, 990);
            offset += fragment.length;
            if (fragment.last)
                break;
            ASSERT_LT(offsets.size(), 100u);
        }
        EXPECT_EQ(offset, size) << size;
    }
}

TEST(ModemRules, EmptyAndHugeVoiceFilesAreRefused)
{
    const struct {
        uint8 size;
        uint4 refusal;
    } rows[] = {
        {0, ym580_empty_file},
        {1, 0},
        {0xFFFFFFFFull, 0},
        {0x100000000ull, ym580_too_large},
        {0x7FFFFFFFFFFFull, ym580_too_large},
    };
    for (const auto& row : rows)
        EXPECT_EQ(voice_file_refusal(row.size), row.refusal) << row.size;
}

TEST(ModemRules, TheSectionsHoldThePagesTexts)
{
    register_modem_sections();
    EXPECT_EQ(ym580_strings().get_section(), "YM580");
    EXPECT_EQ(cell_strings().get_section(), "Cell Modem");
    EXPECT_EQ(std::string(ym580_strings().format(ym580_progress, {"0", "1234"}).c_str()), "Sent 0 bytes out of 1234");
    EXPECT_EQ(std::string(cell_strings().format(cell_trying, {"4800"}).c_str()), "Trying attention at 4800 baud");
    EXPECT_EQ(std::string(cell_strings().get_string(cell_find_button).c_str()), "Find Ba&ud Rate");
}
