// The LF330 panel's setting table, its RS-232 mode mapping both ways and
// the ME baud rate's rule.
#include "apps/tunevo/devices/radios/core/lf330_rules.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Radios;

// Checks the identifiers at the accepted majors 2 and 3, then the refusal of 1 and 4 on either
// side of them.
TEST(Lf330Rules, MajorsTwoAndThreeShareTheIdentifiersAndOnlyThreeHasTheMeBaudRate)
{
    const auto& ids = lf330_setting_ids();
    const uint2 expected[lf330_slot_count] = {13, 2, 8, 9, 10, 11, 7, 4, 5, 6, 14};
    const StrAsc unsupported = lf330_strings().get_string(lf330_unsupported_id);
    for (uint1 major : {uint1(2), uint1(3)}) {
        // Stops before the ME baud rate slot, the one on which the two majors differ; the lines
        // after the loop check it for each.
        for (uint4 slot = 0; slot < lf330_slot_me_baud; ++slot)
            EXPECT_EQ(ids.require(slot, major, unsupported), expected[slot]) << "major " << int(major) << " slot " << slot;
    }
    EXPECT_EQ(ids.require(lf330_slot_me_baud, 3, unsupported), 14);
    // find reports a missing identifier by its return value, where require throws, so a caller can
    // ask whether the slot exists.
    EXPECT_EQ(ids.find(lf330_slot_me_baud, 2), DeploymentKit::no_setting_id);
    for (uint1 major : {uint1(1), uint1(4)}) {
        // Caught by hand because the message matters too: it must be the text handed to require.
        // ADD_FAILURE is reached only if nothing was thrown.
        try {
            ids.require(lf330_slot_serial, major, unsupported);
            ADD_FAILURE() << "major " << int(major) << " has a serial number";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), "Unsupported setting identifier");
        }
    }
    EXPECT_EQ(lf330_slots_for(2).size(), 10u);
    EXPECT_EQ(lf330_slots_for(3).back(), uint4(lf330_slot_me_baud));
    const std::string text(lf330_load_failure(4).view());
    EXPECT_NE(text.find("This LF330 reports\na major settings version of 4.\n\nBecause"), std::string::npos) << text;
}

TEST(Lf330Rules, TheStoredRs232ModeShowsItsItemOrNone)
{
    // The item and the framing flag are separate results. Mode 2 with 199 and 10 selects no item
    // yet still has framing true, while an unknown mode such as 3 or -1 leaves both empty.
    struct Case {
        int4 mode, a, b;
        std::optional<int> item;
        std::optional<bool> framing;
    } cases[] = {
        {0, 0, 0, rs232_modem, true},
        {1, 200, 10, rs232_pc, false},
        {2, 200, 10, rs232_custom, true},
        // Not the Custom framing: no item, so the choice holds no stale one.
        {2, 199, 10, std::nullopt, true},
        {2, 200, 11, std::nullopt, true},
        {3, 200, 10, std::nullopt, std::nullopt},
        {-1, 0, 0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const Lf330Rs232Shown shown = lf330_rs232_shown(c.mode, c.a, c.b);
        EXPECT_EQ(shown.item, c.item) << c.mode << " " << c.a << " " << c.b;
        EXPECT_EQ(shown.framing, c.framing) << c.mode << " " << c.a << " " << c.b;
    }
}

// Checks the mode and the custom values each item writes, and that an index without an item writes
// nothing.
TEST(Lf330Rules, PickingAnRs232ItemWritesItsModeAndCustomItsFraming)
{
    const auto modem = lf330_rs232_write(rs232_modem);
    // ASSERT leaves the test when there is no value, so the dereferences below work on a filled
    // optional.
    ASSERT_TRUE(modem);
    EXPECT_EQ(modem->mode, 0);
    // An empty custom value means nothing to write for it; Custom alone fills them, with 200 and
    // 10.
    EXPECT_FALSE(modem->custom_a);
    EXPECT_TRUE(modem->framing);
    const auto pc = lf330_rs232_write(rs232_pc);
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->mode, 1);
    EXPECT_FALSE(pc->custom_b);
    EXPECT_FALSE(pc->framing);
    const auto custom = lf330_rs232_write(rs232_custom);
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->mode, 2);
    EXPECT_EQ(custom->custom_a, 200);
    EXPECT_EQ(custom->custom_b, 10);
    EXPECT_TRUE(custom->framing);
    EXPECT_FALSE(lf330_rs232_write(-1)) << "no selection writes nothing";
    EXPECT_FALSE(lf330_rs232_write(3));
    // What Custom writes shows as Custom again.
    EXPECT_EQ(lf330_rs232_shown(custom->mode, *custom->custom_a, *custom->custom_b).item, rs232_custom);
}

// Both conditions must hold: the device has the setting, and the mode is exactly 0. A mode of -1
// doesn't count as 0.
TEST(Lf330Rules, TheMeBaudRateAppliesToModeZeroOfADeviceThatHasIt)
{
    EXPECT_TRUE(lf330_me_baud_applies(true, 0));
    EXPECT_FALSE(lf330_me_baud_applies(true, 1));
    EXPECT_FALSE(lf330_me_baud_applies(true, -1));
    EXPECT_FALSE(lf330_me_baud_applies(false, 0)) << "major 2 has no ME baud rate";
}
