// The JX263 and JX281 panels' checks, slots, rows and texts.
#include "apps/tunevo/devices/radios/core/jx2xx_rules.h"

#include "apps/tunevo/devices/common/core/tests/support/help_terms.h"

#include <gtest/gtest.h>


#include <stdexcept>
#include <string>
#include <vector>

using namespace Radios;

namespace {

using Warnings = std::vector<uint4>;

// A sound starting point: power and retry chosen, no Pelgram, changes made.
Jx2xxInputs plain(int4 interface_value, int4 protocol, uint1 major = 8)
{
    // The two selections are rows that raise no warning of their own: a row of -1 gives the power
    // or the retry warning, and retry row 0 is refused on interface 6. Fields not set here, such
    // as sdc and net, keep the defaults of Jx2xxInputs, so a case states just what it changes.
    Jx2xxInputs in;
    in.interface_value = interface_value;
    in.protocol = protocol;
    in.major = major;
    in.power_selection = 3;
    in.retry_selection = 2;
    in.has_changes = true;
    return in;
}

} // namespace

// Feeds jx263_validate one input at a time and compares the whole state it returns: the warnings,
// the enabled controls, the net limit and both buttons.
TEST(Jx2xxRules, Jx263ChecksByInterfaceProtocolAndMajor)
{
    // The cases fill this struct by position, and the five bools sit side by side. Swapping two of
    // them, or adding one in the middle, still compiles, so the order here and in each row must
    // change together.
    struct Case {
        const char* what;
        Jx2xxInputs in;
        Warnings warnings;
        bool sdc, baud, pelgram_controls, pelgram_address, radio_address;
        int8 net_max;
    };
    // Takes the inputs by value, edits that copy and returns it, so a case can alter one field
    // inside the initializer list.
    auto with = [](Jx2xxInputs in, auto change) {
        change(in);
        return in;
    };
    // Protocol 0 away from interface 6 keeps the radio address and a net limit of 63; the other
    // rows drop to 3. The networks warning doesn't start at that limit: with protocol 1 a stored
    // net of 15 passes and 20 warns, although net_max is 3 in both. The major matters too:
    // interface 3, protocol 2 and SDC 9 give one warning at 8 and two at 7.
    const Case cases[] = {
        {"interface 0 protocol 0", plain(0, 0), {}, true, true, false, false, true, 63},
        {"interface 6 protocol 2", plain(6, 2), {}, false, false, true, true, false, 3},
        {"interface 6 protocol 0", plain(6, 0), {jx2xx_protocol_warning}, false, false, true, false, false, 3},
        {"interface 6 with retry None", with(plain(6, 0), [](auto& in) { in.retry_selection = 0; }),
         {jx2xx_protocol_warning, jx2xx_retries_warning}, false, false, true, false, false, 3},
        {"protocol 1 with a stored net 20", with(plain(0, 1), [](auto& in) { in.net = 20; }),
         {jx2xx_networks_warning}, true, true, false, false, false, 3},
        {"net 15 is still allowed", with(plain(0, 1), [](auto& in) { in.net = 15; }), {}, true, true, false, false,
         false, 3},
        {"net 20 without Pelgram", with(plain(0, 0), [](auto& in) { in.net = 20; }), {}, true, true, false, false,
         true, 63},
        {"interface 3 protocol 2 SDC 9 at 8", with(plain(3, 2), [](auto& in) { in.sdc = 9; }), {jx263_sdc9_warning},
         true, false, false, true, false, 3},
        {"interface 3 protocol 2 SDC 9 at 7", with(plain(3, 2, 7), [](auto& in) { in.sdc = 9; }),
         {jx2xx_pelgram_interface_warning, jx263_sdc9_warning}, false, false, false, true, false, 3},
        {"interface 3 protocol 1 SDC 7 at 7", with(plain(3, 1, 7), [](auto& in) { in.sdc = 7; }),
         {jx2xx_pelgram_interface_warning}, false, false, false, false, false, 3},
        {"interface 3 protocol 0 SDC 9", with(plain(3, 0), [](auto& in) { in.sdc = 9; }), {}, true, false, false,
         false, true, 63},
        {"interface 4 at 7 takes an SDC address", plain(4, 0, 7), {}, true, false, false, false, true, 63},
        {"interface 4 at 8 does not", plain(4, 0, 8), {}, false, false, false, false, true, 63},
        {"no power row", with(plain(1, 0), [](auto& in) { in.power_selection = -1; }), {jx2xx_power_warning}, false,
         true, false, false, true, 63},
        {"no retry row", with(plain(1, 0), [](auto& in) { in.retry_selection = -1; }), {jx2xx_retry_warning}, false,
         true, false, false, true, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Jx2xxState state = jx263_validate(c.in);
        // The lists are compared as vectors, so the order of the warnings counts as well as their
        // presence. Interface 6 with protocol 0 and retry row 0 must give the protocol warning
        // before the retries one.
        EXPECT_EQ(state.warnings, c.warnings);
        EXPECT_EQ(state.sdc, c.sdc);
        EXPECT_EQ(state.baud, c.baud);
        EXPECT_EQ(state.pelgram_controls, c.pelgram_controls);
        EXPECT_EQ(state.pelgram_address, c.pelgram_address);
        EXPECT_EQ(state.radio_address, c.radio_address);
        EXPECT_EQ(state.net_max, c.net_max);
        // Cancel depends on there being changes, which plain() sets for all these cases, and not
        // on the warnings. Apply also needs the warnings list to be empty.
        EXPECT_TRUE(state.cancel);
        EXPECT_EQ(state.apply, c.warnings.empty());
    }
}

// Both conditions are needed: the device must have the setting, and the interface must be 2 or 5.
// The loop runs the interfaces 0 to 7 with the setting present and then absent.
TEST(Jx2xxRules, Jx263MeBaudNeedsTheSettingAndInterfaceTwoOrFive)
{
    for (int4 i = 0; i < 8; ++i) {
        Jx2xxInputs in = plain(i, 0);
        in.has_me_baud = true;
        EXPECT_EQ(jx263_validate(in).me_baud, i == 2 || i == 5) << i;
        in.has_me_baud = false;   // major 7
        EXPECT_FALSE(jx263_validate(in).me_baud) << i;
    }
}

// Does for jx281_validate what the JX263 test does for its own function, then checks the buttons
// without changes and the version comparison that feeds newer_version.
TEST(Jx2xxRules, Jx281ChecksAndTheBaudRateByVersion)
{
    // Has no sdc column, unlike the JX263 struct, so rows can't be copied from one table to the
    // other without dropping a value.
    struct Case {
        const char* what;
        Jx2xxInputs in;
        Warnings warnings;
        bool baud, pelgram_controls, pelgram_address, radio_address;
        int8 net_max;
    };
    auto with = [](Jx2xxInputs in, auto change) {
        change(in);
        return in;
    };
    // Used as the change passed to with(). It turns the baud rate on for interface 4, but
    // interface 6 keeps it off even when newer.
    auto newer = [](Jx2xxInputs& in) { in.newer_version = true; };
    // The same inputs can give other results than on the JX263. Interface 3, protocol 2 and SDC 9
    // raise no warning here, while jx263_validate returns at least the SDC 9 one.
    const Case cases[] = {
        {"interface 6 protocol 0", plain(6, 0), {jx2xx_protocol_warning}, false, true, false, false, 3},
        {"interface 6 protocol 0 retry None", with(plain(6, 0), [](auto& in) { in.retry_selection = 0; }),
         {jx2xx_protocol_warning, jx2xx_retries_warning}, false, true, false, false, 3},
        {"interface 1 protocol 0", plain(1, 0), {}, true, false, false, true, 63},
        {"protocol 2 interface 0 stored net 20", with(plain(0, 2), [](auto& in) { in.net = 20; }),
         {jx2xx_networks_warning}, true, false, true, false, 3},
        {"interface 4 older", plain(4, 0), {}, false, false, false, true, 63},
        {"interface 4 newer", with(plain(4, 0), newer), {}, true, false, false, true, 63},
        {"interface 6 newer", with(plain(6, 2), newer), {}, false, true, true, false, 3},
        {"interface 3 at 1 never warns of the SDC", with(plain(3, 2, 1), [](auto& in) { in.sdc = 9; }), {}, false,
         false, true, false, 3},
        {"no power row", with(plain(1, 0), [](auto& in) { in.power_selection = -1; }), {jx2xx_power_warning}, true,
         false, false, true, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Jx2xxState state = jx281_validate(c.in);
        EXPECT_EQ(state.warnings, c.warnings);
        EXPECT_EQ(state.baud, c.baud);
        EXPECT_EQ(state.pelgram_controls, c.pelgram_controls);
        EXPECT_EQ(state.pelgram_address, c.pelgram_address);
        EXPECT_EQ(state.radio_address, c.radio_address);
        EXPECT_EQ(state.net_max, c.net_max);
        EXPECT_EQ(state.apply, c.warnings.empty());
    }
    // No changes: neither button, warnings or not.
    Jx2xxInputs untouched = plain(1, 0);
    // Interface 1 with protocol 0 passes without warnings in the table above, so has_changes alone
    // is what turns Apply off here.
    untouched.has_changes = false;
    EXPECT_FALSE(jx281_validate(untouched).apply);
    EXPECT_FALSE(jx281_validate(untouched).cancel);
    // The first number decides before the second: (2, 0) counts as newer, while with a first
    // number of 1 the second must be above 1, so (1, 1) doesn't.
    EXPECT_TRUE(jx281_newer_version(1, 2));
    EXPECT_FALSE(jx281_newer_version(1, 1));
    EXPECT_FALSE(jx281_newer_version(1, 0));
    EXPECT_TRUE(jx281_newer_version(2, 0));
}

// Covers both directions: from stored values to the row to select, and from a row to the text that
// is written.
TEST(Jx2xxRules, PowerAndRetryRowsMatchAndWriteTheirValues)
{
    EXPECT_EQ(jx2xx_power_row({3, 7, 50, 48}), 3u);
    EXPECT_EQ(jx2xx_power_row({7, 82, 80, 78}), 5u);
    // A row matches on all four values. This differs from row 3 in the last one alone, 49 for 48,
    // and so gives no row rather than the nearest.
    EXPECT_EQ(jx2xx_power_row({3, 7, 50, 49}), std::nullopt);
    EXPECT_EQ(jx2xx_retry_row({0, 0, 65535}), 0u);
    EXPECT_EQ(jx2xx_retry_row({3, 1, 400}), 1u);
    EXPECT_EQ(jx2xx_retry_row({3, 2, 1000}), std::nullopt) << "the JX250's Low is no row here";
    // Looking up each table entry must give back its own index. That also rules out two identical
    // rows, since one lookup couldn't return both indexes.
    for (std::size_t row = 0; row < jx2xx_power_rows; ++row)
        EXPECT_EQ(jx2xx_power_row(jx2xx_power_table()[row]), row);
    for (std::size_t row = 0; row < jx2xx_retry_rows; ++row)
        EXPECT_EQ(jx2xx_retry_row(jx2xx_retry_table()[row]), row);
    // The power text ends with a space after its last value and the retry text doesn't; the
    // comparison is exact, so both forms must be kept.
    EXPECT_EQ(jx2xx_power_text(jx2xx_power_table()[5]), "7 82 80 78 ");
    EXPECT_EQ(jx2xx_retry_text(jx2xx_retry_table()[jx2xx_retry_low]), "3 1 400");
    // Both no selection (-1) and row 0, whose text is "None", count as needing a forced retry; row
    // 2 is left alone.
    EXPECT_TRUE(jx2xx_retry_forced(-1));
    EXPECT_TRUE(jx2xx_retry_forced(0));
    EXPECT_FALSE(jx2xx_retry_forced(2));
    // The row texts are found by adding the row to a first identifier, so the strings must stay in
    // the order of the table rows.
    EXPECT_EQ(std::string(jx263_strings().get_string(jx2xx_power_first + 3).view()), "<  4ma 1/2 second");
    EXPECT_EQ(std::string(jx281_strings().get_string(jx2xx_retry_first).view()), "None");
}

TEST(Jx2xxRules, TheNetworkEditAndTheCommandCharacter)
{
    // The result is the value to put in place of the edit, or nullopt when it can stay. With
    // protocol 1 or 2 the limit is 3, so 7 and 4 both become 3 and 3 itself stands; protocol 0
    // leaves 40 untouched.
    EXPECT_EQ(jx2xx_net_correction(1, 7), 3);
    EXPECT_EQ(jx2xx_net_correction(2, 4), 3);
    EXPECT_EQ(jx2xx_net_correction(2, 3), std::nullopt);
    EXPECT_EQ(jx2xx_net_correction(0, 40), std::nullopt);
    EXPECT_EQ(jx263_command_char(5), uint1('-'));
    EXPECT_EQ(jx263_command_char(6), uint1('+'));
}

TEST(Jx2xxRules, SlotsByMajorVersion)
{
    const auto& jx263 = jx263_setting_ids();
    // Indexed by slot, so the order must follow the slot enumeration. If jx263_slot_count grows
    // and this list doesn't, the language fills the rest with 0, which is itself the identifier of
    // slot 1.
    const uint2 expected[jx263_slot_count] = {28, 0, 1, 10, 17, 8, 9, 18, 19, 13, 14,
                                              24, 11, 7, 6, 25, 30, 31, 32, 33, 34, 29};
    for (uint1 major : {uint1(7), uint1(8)})
        for (uint4 slot = 0; slot < jx263_slot_count; ++slot) {
            // This slot has no identifier at major 7, so require throws. The continue skips the
            // plain comparison below, where the same exception would end the test.
            if (slot == jx263_slot_me_baud && major == 7) {
                EXPECT_THROW(jx263.require(slot, major, "x"), std::invalid_argument);
                continue;
            }
            EXPECT_EQ(jx263.require(slot, major, "x"), expected[slot]) << int(major) << " " << slot;
        }
    EXPECT_THROW(jx263.require(0, 9, "x"), std::invalid_argument);
    EXPECT_EQ(jx263_slots_for(7).size(), 21u);
    EXPECT_EQ(jx263_slots_for(8).back(), jx263_slot_me_baud);

    const auto& jx281 = jx281_setting_ids();
    // The JX263 list without identifiers 1 and 34. From slot 2 on the positions differ: identifier
    // 10 is slot 2 here and slot 3 there, so slot numbers can't be shared between the two radios.
    const uint2 expected281[jx281_slot_count] = {28, 0,  10, 17, 8,  9,  18, 19, 13, 14,
                                                 24, 11, 7,  6,  25, 30, 31, 32, 33, 29};
    for (uint4 slot = 0; slot < jx281_slot_count; ++slot)
        EXPECT_EQ(jx281.require(slot, 1, "x"), expected281[slot]) << slot;
    // Major 1 is the one accepted above; its neighbours on both sides must throw.
    for (uint1 major : {uint1(0), uint1(2)})
        EXPECT_THROW(jx281.require(0, major, "x"), std::invalid_argument);
    EXPECT_EQ(jx281_slots().size(), std::size_t(jx281_slot_count));
}

TEST(Jx2xxRules, TextsOfEachSectionAndTheirBlocks)
{
    struct Case {
        // A reference, so each row reads the radio's own strings. The section matters because an
        // identifier isn't shared: 16 is "SDC Address:" for the JX263 and "RS-232 Baud Rate:" for
        // the JX281.
        const Tev::LocalStringLoader& section;
        uint4 id;
        const char* text;
    } cases[] = {
        {jx263_strings(), 15, "Active Interface: "},
        {jx263_strings(), 16, "SDC Address:"},
        {jx263_strings(), 43, "JX263/JX264/JX266"},
        {jx263_strings(), 65, "SDC9 is incompatible with Pelgram dataloggers"},
        {jx281_strings(), 16, "RS-232 Baud Rate:"},
        {jx281_strings(), 17, "USB / RS-232 Baud Rate"},
        {jx281_strings(), 42, "JX281 Current Settings"},
        {jx281_strings(), 63, "OS Version:"},
        {jx281_strings(), 57, "Retries must be enabled for Pelgram protocol."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.section.get_string(c.id).view()), c.text) << c.id;

    const std::string block(jx2xx_warning_block(jx281_strings(), {jx2xx_protocol_warning, jx2xx_power_warning}).view());
    // Searching backwards from position 0 can match at position 0 only, so this tests that the
    // block starts with the markup.
    EXPECT_EQ(block.rfind("<font color=\"red\"><hr>", 0), 0u) << block;
    // The texts follow the order of the identifiers passed in, protocol before power.
    EXPECT_LT(block.find("incompatible with the active interface.<br>"), block.find("A valid power mode"));
    EXPECT_NE(block.find("<hr></font><br>"), std::string::npos);
    // Without warnings the block is empty, with no rules or font markup left over.
    EXPECT_EQ(std::string(jx2xx_warning_block(jx263_strings(), {}).view()), "");

    const std::string failure(jx2xx_load_failure(jx281_strings(), 2).view());
    EXPECT_NE(failure.find("a major settings version of 2.\n\nBecause"), std::string::npos) << failure;
    // What failed is quoted, not taken as markup.
    const std::string incomplete(jx2xx_incomplete_help(jx281_strings(), "Invalid <component> name").view());
    EXPECT_NE(incomplete.find("incomplete (Invalid &lt;component&gt; name)"), std::string::npos) << incomplete;
}

// The neighbours' help of both radios names the range buttons as they read
// ("Remove Range", never another word for it).
TEST(Jx2xxTexts, TheNeighboursHelpNamesTheRangeButtonsAsTheyRead)
{
    // Holds pointers because an initializer list can't hold references.
    for (const Tev::LocalStringLoader* section : {&jx263_strings(), &jx281_strings()}) {
        const std::vector<std::string> buttons = {
            DeploymentTesting::shown_caption(section->get_string(jx2xx_add_range).to_string()),
            DeploymentTesting::shown_caption(section->get_string(jx2xx_remove_range).to_string())};
        const std::vector<std::string> named =
            DeploymentTesting::bold_range_terms(section->get_string(jx2xx_neighbours_help).to_string());
        // Without this check, a help text in which no term was found would pass the comparison
        // below with nothing compared.
        EXPECT_FALSE(named.empty());
        EXPECT_EQ(DeploymentTesting::not_among(named, buttons), std::vector<std::string>{}) << "the help names them";
    }
}
