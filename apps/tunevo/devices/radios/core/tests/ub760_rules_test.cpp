// The UB760 panel's rules: the QR I/O mode codes, the checks of the active
// ports, protocol and framing (named cases and an independent reading over
// every combination), the mode a protocol forces, the warnings block in the
// help pages, where the help's links go, and the slot table.
#include "apps/tunevo/devices/common/core/help_links.h"
#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/radios/core/ub760_rules.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

using namespace Radios;

namespace ub760_rules_test {

// An empty optional shows as "-", distinct from "0": the check left that control as it was, rather
// than turning it off.
std::string shown(const std::optional<bool>& value) { return value ? std::string(*value ? "1" : "0") : "-"; }

// The state in the reading's words: the enables, the warnings, nothing else.
std::string line_of(const Ub760State& state)
{
    // Nine fields, a bar, then the warnings. The order and spacing must match what
    // peers/ub760_reading.py prints, since the lines are compared as whole strings. "1 0 1 1 0 0 0
    // 0 1 | -" reads as QR I/O mode on, RS-232 off, RS-485 and protocol on, UB5 address off, no
    // "none" protocol, no ME baud rate, not invalid, Apply on and no warnings.
    std::string line = shown(state.qrio_mode) + " " + shown(state.rs232) + " " + shown(state.rs485) + " " +
                       shown(state.protocol) + " " + shown(state.ub5_address) + " " +
                       std::to_string(int(state.protocol_shows_none)) + " " + std::to_string(int(state.me_baud)) +
                       " " + std::to_string(int(state.invalid)) + " " + std::to_string(int(state.apply)) + " | ";
    std::string warnings;
    // Keeps the warnings in the order the check produced them, so a change of order shows as a
    // difference.
    for (uint4 id : state.warnings)
        warnings += (warnings.empty() ? "" : ",") + std::to_string(id);
    return line + (warnings.empty() ? "-" : warnings);
}

Ub760Inputs inputs(int4 ports, int4 protocol, int4 mode, uint1 major)
{
    // Starts with all six framing values at 0, which raises no framing warning, and ties
    // has_me_baud to major 3 and up as the comparison with the reading does.
    Ub760Inputs in;
    in.ports = ports;
    in.protocol = protocol;
    in.mode_value = mode;
    in.major = major;
    in.has_me_baud = major >= 3;
    for (int i = 0; i < 3; ++i)
        in.rs232[i] = in.rs485[i] = 0;
    return in;
}

} // namespace ub760_rules_test

using namespace ub760_rules_test;

// The stored value and the code are different numbers, and the major decides how they pair. Value
// 4 is code 6 at major 2 but code 5 at major 3, and value 5 is 8 and then 3. A value or major
// outside the tables gives -1.
TEST(Ub760Rules, QrioModeCodesByMajorVersion)
{
    struct Case {
        int4 value;
        uint1 major;
        int4 code;
    };
    const Case cases[] = {
        {0, 2, 0},  {1, 2, 1},  {2, 2, 2},  {3, 2, 3},  {4, 2, 6},  {5, 2, 8},  {6, 2, -1}, {8, 2, -1},
        {0, 3, 0},  {3, 3, 4},  {4, 3, 5},  {5, 3, 3},  {6, 3, 6},  {7, 3, 8},  {8, 3, 7},  {9, 3, -1},
        {-1, 3, -1}, {4, 4, -1}, {1, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map_qrio_mode(c.value, c.major), c.code) << c.value << " at " << int(c.major);
}

// Each case runs one set of inputs through ub760_check and compares the result in the text form of
// line_of.
TEST(Ub760Rules, PortsProtocolAndFramingChecks)
{
    struct Case {
        const char* what;
        Ub760Inputs in;
        std::string expected;   // line_of
    };
    auto with = [](Ub760Inputs in, auto change) {
        change(in);
        return in;
    };
    // The first case shows how the checks add up. Value 4 at major 2 is code 6, which ports 2
    // refuses (35); the RS-232 parity of 1 gives 46; and the protocol, though its control is off,
    // is still Pelgram and refuses code 6 (33). Apply needs both no warnings and valid inputs: a
    // mode of -1 turns it off with an empty warnings list. Framing counts only for a port in use,
    // so the -1 in the RS-232 values passes at ports 0.
    const Case cases[] = {
        {"ports 2: RS-485, protocol and UB5 off, the protocol read before still checked",
         with(inputs(2, 1, 4, 2), [](Ub760Inputs& in) { in.rs232[0] = 1; }), "1 1 0 0 0 1 0 0 0 | 35,46,33"},
        {"Pelgram with RS-485 parity odd: 47 alone, Apply off",
         with(inputs(0, 1, 1, 3), [](Ub760Inputs& in) { in.rs485[0] = 1; }), "1 0 1 1 0 0 0 0 0 | 47"},
        {"the parity back to none clears it", inputs(0, 1, 1, 3), "1 0 1 1 0 0 0 0 1 | -"},
        {"RS-232 and RS-485 with UB5: no mode is wrong", inputs(1, 2, 1, 3), "0 1 1 1 1 0 0 0 1 | -"},
        {"version 2, Pelgram, value 4 (code 6)", inputs(0, 1, 4, 2), "1 0 1 1 0 0 0 0 0 | 33"},
        {"version 3, Pelgram, value 4 (code 5)", inputs(0, 1, 4, 3), "1 0 1 1 0 0 0 0 1 | -"},
        {"version 3, Pelgram, value 6 (code 6)", inputs(0, 1, 6, 3), "1 0 1 1 0 0 1 0 1 | -"},
        {"code 6 with ports 2 at version 3: 35, the ME baud rate on", inputs(2, 0, 6, 3), "1 1 0 0 0 1 1 0 0 | 35"},
        {"code 6 with ports 2 at version 2: no ME baud rate", inputs(2, 0, 4, 2), "1 1 0 0 0 1 0 0 0 | 35"},
        {"UB5 with an SDC address", inputs(0, 2, 1, 3), "1 0 1 1 1 0 0 0 0 | 34"},
        {"UB5 with the modem", inputs(0, 2, 5, 3), "1 0 1 1 1 0 0 0 1 | -"},
        {"a mode value the enumeration lacks: invalid", inputs(0, 0, -1, 3), "1 0 1 1 0 0 0 1 0 | -"},
        {"no ports value: controls left, invalid", inputs(-1, 0, 0, 3), "- - - - - 0 0 1 0 | -"},
        {"RS-232 framing not used at ports 0", with(inputs(0, 1, 1, 3), [](Ub760Inputs& in) { in.rs232[1] = -1; }),
         "1 0 1 1 0 0 0 0 1 | -"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line_of(ub760_check(c.in)), c.expected) << c.what;
}

// Gives the mode value a protocol choice sets, or nullopt to leave the mode alone. Protocol 2
// leads to 0 and protocol 1 to 1. Nothing is forced if the mode is already 0 for protocol 2, or if
// it is -1. Forcing goes further than the check: protocol 1 with value 6 at major 3 is forced to
// 1, yet raises no warning above.
TEST(Ub760Rules, TheProtocolChoiceForcesTheMode)
{
    struct Case {
        int4 protocol, mode;
        uint1 major;
        std::optional<int4> forced;
    };
    const Case cases[] = {
        {2, 2, 3, 0}, {2, 1, 2, 0}, {1, 0, 2, 1}, {1, 6, 3, 1}, {1, 3, 2, 1}, {1, 4, 3, std::nullopt},
        {2, 0, 3, std::nullopt}, {0, 2, 3, std::nullopt}, {1, -1, 3, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ub760_forced_mode(c.protocol, c.mode, c.major), c.forced)
            << c.protocol << "/" << c.mode << " at " << int(c.major);
}

// The checks and the forcing against an independent reading of what the
// panel must do (peers/ub760_reading.py), over every combination it lists.
TEST(Ub760Rules, TheChecksAgreeWithAnIndependentReading)
{
    // Runs the Python script and takes its output, one line for each combination, with the inputs
    // before the colon and the expected result after it.
    const auto theirs = Tev::Testing::run_process(
        {Tev::Testing::python_program(), TEV_SOURCE_DIR "/apps/tunevo/devices/radios/core/tests/peers/ub760_reading.py"});
    // Stops here if the script failed, showing its error output, as there would be nothing sound
    // to compare.
    ASSERT_EQ(theirs.exit_code, 0) << theirs.err;
    std::istringstream lines(theirs.out);
    std::string line;
    int compared = 0;
    int differing = 0;
    while (std::getline(lines, line)) {
        // The inputs as text, for example "0 1 1 3 0,0,0 0,0,0": ports, protocol, mode value,
        // major and the two framings. It is reused unchanged at the start of our line, so a
        // difference can come only from the results.
        const std::string key = line.substr(0, line.find(':'));
        std::istringstream fields(key);
        Ub760Inputs in;
        // Read as an int and converted afterwards, because extracting into a character-sized type
        // would take a single character instead of a number.
        int major = 0;
        std::string rs232, rs485;
        fields >> in.ports >> in.protocol >> in.mode_value >> major >> rs232 >> rs485;
        in.major = uint1(major);
        in.has_me_baud = major >= 3;
        // Splits three values separated by commas. Taking the array by reference to its exact size
        // makes the compiler refuse one of another length.
        auto framing = [](const std::string& text, int4 (&into)[3]) {
            std::istringstream parts(text);
            std::string part;
            for (int i = 0; i < 3 && std::getline(parts, part, ','); ++i)
                into[i] = std::stoi(part);
        };
        framing(rs232, in.rs232);
        framing(rs485, in.rs485);
        const auto forced = ub760_forced_mode(in.protocol, in.mode_value, in.major);
        // Adds the forced mode as a last field, with "-" for none, so one string comparison covers
        // both ub760_check and ub760_forced_mode.
        const std::string ours = key + ": " + line_of(ub760_check(in)) + " | " +
                                 (forced ? std::to_string(*forced) : std::string("-"));
        // The counter goes up for each differing line, but only the first 20 are printed, which
        // keeps a broad failure readable while the total below stays right.
        if (ours != line && ++differing <= 20)
            ADD_FAILURE() << "ours:   " << ours << "\ntheirs: " << line;
        ++compared;
    }
    EXPECT_EQ(differing, 0);
    // Guards against a script that exits well but prints too little: with no output at all, the
    // loop would find no difference. The number must change together with the combinations the
    // script lists.
    EXPECT_EQ(compared, 8800);
}

// Checks the exact block for three warnings, the empty block for none, and where a block is placed
// in a page.
TEST(Ub760Rules, TheWarningsBlockGoesAboveTheHelp)
{
    const StrAsc block = ub760_warning_block({ub760_link_rs232_warning, ub760_rs232_framing_warning,
                                              ub760_pelgram_mode_warning});
    EXPECT_EQ(std::string(block.view()),
              "<font color=\"red\"><hr>\n"
              "YM4xx to UB760 links are incompatible with the RS232 port<br>\n"
              "For Pelgram protocol, the RS232 framing settings need to be set to no parity, 8 data bits, and 1 stop "
              "bit.<br>\n"
              "The choice of QR I/O mode is incompatible with the Pelgram protocol<br>\n"
              "<hr></font><br>\n");
    EXPECT_EQ(ub760_warning_block({}).length(), 0u);
    struct Case {
        const char* page;
        const char* shown;
    };
    // The block goes right after the opening BODY tag if there is one, before the line break that
    // follows it; otherwise it goes at the front, so an empty page becomes the block alone.
    const Case cases[] = {
        {"<p>ports</p>", "[B]<p>ports</p>"},
        {"<HTML><BODY>\n<p>protocol</p></BODY>", "<HTML><BODY>[B]\n<p>protocol</p></BODY>"},
        {"", "[B]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(DeploymentKit::insert_messages(c.page, "[B]").view()), c.shown) << c.page;
}

// A relative name is redirected to a file URL below the library and model folder. A URL already
// there, a web address and a mail address are kept as they are. A path that climbs out to another
// model's folder is refused with an empty URL.
TEST(Ub760Rules, HelpLinksResolveInTheModelFolder)
{
    const std::string library = "/lib/en/v2";
    struct Case {
        const char* url;
        DeploymentKit::HelpLink action;
        const char* target;
    };
    const Case cases[] = {
        {"ports.png", DeploymentKit::HelpLink::redirect, "file:/lib/en/v2/ub760/ports.png"},
        {"file:/lib/en/v2/ub760/ports.png", DeploymentKit::HelpLink::keep, "file:/lib/en/v2/ub760/ports.png"},
        {"http://interfaces.example.invalid/ub760", DeploymentKit::HelpLink::keep,
         "http://interfaces.example.invalid/ub760"},
        {"mailto:someone@example.invalid", DeploymentKit::HelpLink::keep, "mailto:someone@example.invalid"},
        {"../lf330/connect.html", DeploymentKit::HelpLink::refuse, ""},
    };
    for (const Case& c : cases) {
        const auto target = DeploymentKit::redirect_help_url(library, "ub760", c.url);
        // Both sides are cast to int so that a failure prints a plain number for the scoped
        // enumeration.
        EXPECT_EQ(int(target.action), int(c.action)) << c.url;
        EXPECT_EQ(target.url, c.target) << c.url;
    }
}

TEST(Ub760Rules, SlotsByMajorVersionAndTheLoadFailure)
{
    const auto& ids = ub760_setting_ids();
    const StrAsc unsupported = ub760_strings().get_string(ub760_unsupported_id);
    // Sized by its own list, and the loop below runs to that size. The ME baud rate slot isn't in
    // it, because it exists at major 3 only and is checked on its own.
    const uint2 expected[] = {1, 15, 2, 3, 8, 5, 7, 6, 4, 12, 9, 11, 10, 13, 14};
    for (uint1 major : {2, 3})
        for (uint4 slot = 0; slot < std::size(expected); ++slot)
            EXPECT_EQ(ids.require(slot, major, unsupported), expected[slot]) << slot << " at " << int(major);
    EXPECT_EQ(ids.require(ub760_slot_me_baud, 3, unsupported), 16);
    // At major 2 find answers with no_setting_id, which fits the 15 slots listed for that major.
    EXPECT_EQ(ids.find(ub760_slot_me_baud, 2), DeploymentKit::no_setting_id);
    EXPECT_EQ(ub760_slots_for(2).size(), 15u);
    EXPECT_EQ(ub760_slots_for(3).back(), uint4(ub760_slot_me_baud));
    for (uint1 major : {1, 4})
        try {
            // The call must throw for majors 1 and 4; the failure after it is reached only when it
            // returns.
            ids.require(ub760_slot_ports, major, unsupported);
            ADD_FAILURE() << "major " << int(major);
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Unsupported setting identifier");
        }
    const std::string failure(ub760_load_failure(4).view());
    EXPECT_NE(failure.find("a major settings version of 4.\n\nBecause of this"), std::string::npos) << failure;
    EXPECT_EQ(std::string(ub760_strings().get_string(ub760_page_rs485).view()), "RS-485");
    EXPECT_EQ(std::string(ub760_strings().get_string(ub760_summary_title).view()), "UB760 Current Settings");
}
