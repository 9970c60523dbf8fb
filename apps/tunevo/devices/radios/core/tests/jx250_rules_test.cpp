// The JX250 panel's tables, address text and interface rules.
#include "apps/tunevo/devices/radios/core/jx250_rules.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Radios;

TEST(Jx250Rules, EveryPowerAndRetryRowRoundTripsAndStrangersMatchNone)
{
    for (std::size_t row = 0; row < jx250_power_rows; ++row)
        EXPECT_EQ(jx250_power_row(jx250_power_table()[row]), row);
    for (std::size_t row = 0; row < jx250_retry_rows; ++row)
        EXPECT_EQ(jx250_retry_row(jx250_retry_table()[row]), row);
    EXPECT_EQ(jx250_power_row({0, 1, 50, 65534}), std::nullopt);
    EXPECT_EQ(jx250_power_row({7, 82, 80, 78}), 5u);
    EXPECT_EQ(jx250_retry_row({10, 5, 999}), std::nullopt);
    EXPECT_EQ(jx250_row_text({0, 1, 50, 65535}), "0 1 50 65535 ");
}

TEST(Jx250Rules, TheInterfaceDecidesCommandCharacterQrdcAndBaud)
{
    struct Case {
        int4 value;
        char command;
        bool qrdc;
        bool baud;
    } cases[] = {
        {0, '+', false, true}, {1, '+', false, true}, {2, '+', false, false},
        {4, '+', true, false}, {5, '=', false, false}, {6, '+', false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jx250_command_char(c.value), uint1(c.command)) << c.value;
        EXPECT_EQ(jx250_qrdc_applies(c.value), c.qrdc) << c.value;
        EXPECT_EQ(jx250_baud_applies(c.value), c.baud) << c.value;
    }
}

TEST(Jx250Rules, TheCombinedAddressIsLowerCaseHexOfAtLeastFourDigits)
{
    EXPECT_EQ(std::string(jx250_combined_address(63, 1023).view()), "Net + Radio Address: 0xffff");
    EXPECT_EQ(std::string(jx250_combined_address(1, 5).view()), "Net + Radio Address: 0x0405");
    EXPECT_EQ(std::string(jx250_combined_address(0, 0).view()), "Net + Radio Address: 0x0000");
}

TEST(Jx250Rules, NumbersAreReadFromTheirLeadingDigits)
{
    struct Case {
        const char* text;
        int4 value;
    } cases[] = {{"5", 5}, {"12 RS-232", 12}, {"-3", -3}, {"RS-232", 0}, {"", 0}, {"99999999999", 2147483647}};
    for (const Case& c : cases)
        EXPECT_EQ(jx250_leading_number(c.text), c.value) << c.text;
}

TEST(Jx250Rules, OnlyMajorSevenHasTheSlotsAndEighthFailsWithTheDigit)
{
    const auto& ids = jx250_setting_ids();
    const uint2 expected[jx250_slot_count] = {28, 0, 1, 10, 17, 8, 9, 18, 19, 13, 14, 24, 11, 6};
    for (uint4 slot = 0; slot < jx250_slot_count; ++slot)
        EXPECT_EQ(ids.require(slot, 7, "x"), expected[slot]) << slot;
    EXPECT_THROW(ids.require(0, 8, jx250_strings().get_string(jx250_unsupported_id)), std::invalid_argument);
    const std::string text(jx250_load_failure(8).view());
    EXPECT_NE(text.find("a major settings version of 8.\n\nBecause"), std::string::npos) << text;
}
