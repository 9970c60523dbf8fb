/*
 * Pins down the rules behind the settings editor's rows: how names match a search, which editor a
 * type gets, how rows fall on pages, what the status texts say and how typed values are read. The
 * rules are called as plain functions, with no window open. Most tests walk a table of inputs and
 * expected results, and name the failing input in the message. Tests that need a real setting
 * build it from XML with setting_of and pass its components to the rules. The tests share no data,
 * so they can run in any order.
 */
#include "gui/settings_editor/core/editor_kind.h"
#include "gui/settings_editor/core/editor_texts.h"
#include "gui/settings_editor/core/pages.h"
#include "gui/settings_editor/core/search_score.h"
#include "gui/settings_editor/core/text_rules.h"
#include "gui/settings_editor/core/value_rules.h"

#include "foundation/exceptions.h"
#include "foundation/local_strings.h"
#include "foundation/xml.h"
#include "testsupport/locale_guard.h"
#include "testsupport/temp_dir.h"
#include "tunevo/settingcomp/comp_enum.h"
#include "tunevo/settingcomp/comp_string.h"
#include "tunevo/settings/setting.h"
#include "tunevo/settings/setting_desc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace PanelSettingsEditor2;
using Tev::SharedPtr;
using Tev::Tunevo::Setting;
using Tev::Tunevo::SettingDesc;

namespace {

// Parses the text into an element, lets a SettingDesc read itself from that element, then builds
// the Setting on the description. Tests can so state attributes such as hidden or min-minor
// exactly as a description writes them. No version is set here; a test that depends on min-minor
// sets it on the components itself.
SharedPtr<Setting> setting_of(const std::string& xml)
{
    // The braces matter: with round brackets, Element element(StrUni()) would declare a function
    // instead of an object.
    Tev::Xml::Element element{StrUni()};
    Tev::IBuffStream in(xml.data(), uint4(xml.size()));
    element.input(in);
    SharedPtr<SettingDesc> desc(new SettingDesc);
    desc->read(element, "lib");
    return SharedPtr<Setting>(new Setting(desc));
}

} // namespace

// The score is the least number of single-character edits that turn the pattern into some part of
// the name, so 0 means contained. "tme" needs one inserted "i" to become "Tim" plus "e", hence 1.
// An empty name gives -1 whatever the pattern is, and an empty pattern gives the name's length.
TEST(SettingsEditorSearch, ScoresApproximateSubstrings)
{
    struct Case {
        const char* name;
        std::string pattern;
        int score;
    };
    // Several literals are split, as in "\xc3\xbc" "ber", because a hex escape takes every hex
    // digit after it: the "be" would otherwise join the byte. "abcdef" against "abc" scores 3, as
    // d, e and f find no partner and must be dropped.
    const Case cases[] = {
        {"Time Zone", "tmie", 2},       // a transposition costs two edits
        {"Time Zone", "tme", 1},
        {"Time Zone", "zone", 0},       // case is ignored
        {"Time Zone", "ZONE", 0},
        {"Time Zone", "z", 0},          // one character: contained
        {"Time Zone", "q", 9},          // one character: else the name's length
        {"Time Zone", "", 9},           // an empty pattern is never contained
        {"X", "", 1},
        {"", "abc", -1},
        {"", "", -1},
        {"Baud Rate", "baudrate", 1},
        {"Gr\xc3\xbc\xc3\x9f" "e", "GR\xc3\xbc", 0},
        {"\xc3\xbc", "", 1},             // a length in characters, not bytes
        {"\xc3\xbc" "ber", "\xc5\x82" "ber", 1},   // one character differs, not one byte of two
        {"abc", "abcdef", 3},
        {"ab\xff" "cd", "\xff" "c", 0},   // a stray byte is a character of its own
    };
    for (const auto& c : cases)
        EXPECT_EQ(match_score(c.name, c.pattern.c_str()), c.score) << c.name << " / " << c.pattern;
    // With the third argument true, letter case counts: "time" against "Time" costs one edit for
    // the T, where the default would give 0.
    EXPECT_EQ(match_score("Time Zone", "time", true), 1);
}

// The limit lies between 1 and 2: "tme" scores 1 and is offered, "tmie" scores 2 and is not. An
// empty pattern follows from the same limit, since it scores the name's length: "X" gives 1 and is
// offered, "Time Zone" gives 9 and is not.
TEST(SettingsEditorSearch, OffersRowsScoringBelowTwo)
{
    struct Case {
        const char* name;
        std::string pattern;
        bool offered;
    };
    // The two patterns of 1,048,576 characters check that a huge pasted text is simply not
    // offered. The second is made of stray bytes, each counted as a character of its own, so it
    // exercises the decoding of malformed text at that length too.
    const Case cases[] = {
        {"Time Zone", "tme", true},
        {"Time Zone", "tmie", false},
        {"Time Zone", "", false},
        {"X", "", true},            // names shorter than two characters
        {"", "anything", true},     // an empty name scores -1
        {"Time Zone", std::string(1 << 20, 'a'), false},
        {"Time Zone", std::string(1 << 20, '\xff'), false},
        {"Time Zone", "Time Zone", true},
    };
    // The message is cut to 20 characters, or a failure of a long case would print a megabyte.
    for (const auto& c : cases)
        EXPECT_EQ(search_matches(c.name, c.pattern.c_str()), c.offered) << c.name << " / " << c.pattern.substr(0, 20);
}

TEST(SettingsEditorKinds, EveryTypeCodeHasItsEditor)
{
    using K = EditorKind;
    struct Case {
        uint4 type;
        K editable;
        K read_only;
    };
    // Read-only turns an editor into plain text, except for codes 17, 18, 20 and 24, which keep
    // their own editor in both columns. Codes 0 and 99 stand for types the table does not know and
    // fall back to a string, so an unknown type still gets a row.
    const Case cases[] = {
        {1, K::integer, K::string},    {2, K::integer, K::string},    {3, K::integer, K::string},
        {4, K::integer, K::string},    {5, K::integer, K::string},    {6, K::integer, K::string},
        {7, K::boolean, K::string},    {8, K::floating, K::string},   {9, K::floating, K::string},
        {10, K::enumeration, K::string}, {11, K::enumeration, K::string}, {12, K::enumeration, K::string},
        {13, K::string, K::string},    {14, K::choice, K::string},    {15, K::integer, K::string},
        {16, K::ipv4, K::string},      {17, K::tls_key, K::tls_key},  {18, K::tls_certificate, K::tls_certificate},
        {19, K::string, K::string},    {20, K::ssid, K::ssid},        {21, K::ipv6, K::string},
        {22, K::string, K::string},    {23, K::string, K::string},    {24, K::time_stamp, K::time_stamp},
        {25, K::ip_any, K::string},    {0, K::string, K::string},     {99, K::string, K::string},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(editor_kind(c.type, false), c.editable) << c.type;
        EXPECT_EQ(editor_kind(c.type, true), c.read_only) << c.type;
    }
    // These rules take a code for the setting as a whole, not a component's type: 2 gives the
    // repeating editor, while 0 and 1 give a string.
    EXPECT_EQ(whole_setting_editor_kind(2), K::repeating);
    EXPECT_EQ(whole_setting_editor_kind(1), K::string);
    EXPECT_EQ(whole_setting_editor_kind(0), K::string);
    EXPECT_TRUE(rows_per_component(1));
    EXPECT_FALSE(rows_per_component(3));
}

// A component's editor depends on more than its type: hidden, a min-minor above the device's minor
// version, and read-only on the component or on the whole setting all change the answer. K::none
// means the component gets no row.
TEST(SettingsEditorKinds, ComponentsOfASetting)
{
    using K = EditorKind;
    auto setting = setting_of(R"(<setting id="7" name="Flags">
        <bitfield name="shown" size="1" mask="1"/>
        <bitfield name="hidden" size="1" mask="2" hidden="true"/>
        <bitfield name="newer" size="1" mask="4" min-minor="3"/>
        <int4 name="count" read-only="true"/>
        <int4 name="limit"/>
      </setting>)");
    // The version has to be set before the kinds are asked for, because min-minor is weighed
    // against it. At 1.2 the bit field with min-minor 3 is too new and yields none; at 1.3 below
    // it yields integer.
    for (const auto& component : *setting)
        component->set_version(1, 2);
    // One entry for each component, in the order of the XML: hidden and too new give none, the
    // read-only count becomes a string, and the other two stay integers.
    const std::vector<K> expected = {K::integer, K::none, K::none, K::string, K::integer};
    // Stops the test on a mismatch, since the loop below indexes expected by the setting's size
    // and would read past its end.
    ASSERT_EQ(setting->size(), expected.size());
    for (uint4 i = 0; i < setting->size(); ++i)
        EXPECT_EQ(editor_kind_for(*setting, *setting->get_component(i)), expected[i]) << i;

    // The newer bit field gets its row once the device is that new.
    for (const auto& component : *setting)
        component->set_version(1, 3);
    EXPECT_EQ(editor_kind_for(*setting, *setting->get_component(2)), K::integer);

    // Read-only on the setting reaches its components without an attribute of their own: the bool
    // turns into a string, but the ssid keeps its editor, as code 20 does in the table of types.
    auto locked = setting_of(R"(<setting id="8" name="Locked" read-only="true"><bool name="b"/><ssid name="s" pick="9" ssid-pos="0" dbm-pos="1" encrypted-pos="2"/></setting>)");
    EXPECT_EQ(editor_kind_for(*locked, *locked->get_component(0)), K::string);
    EXPECT_EQ(editor_kind_for(*locked, *locked->get_component(1)), K::ssid);
}

// Pages come in the order in which their names first appear, and a row without a tab goes to the
// page named by the second argument. With no tab name at all there is a single unnamed page and no
// tabs, even for an empty list of rows.
TEST(SettingsEditorPages, RowsFallOnPagesByTabName)
{
    // page_of_row has one entry for each row, an index into pages.
    struct Case {
        std::vector<StrAsc> tabs;
        bool use_tabs;
        std::vector<StrAsc> pages;
        std::vector<std::size_t> page_of_row;
    };
    // In the third case "Radio" opens page 0, the blank row opens "Main" as page 1 and "Clock"
    // becomes page 2, so the rows map to 0, 1, 0, 2, 1. "Main" thus stands where its first row
    // falls, not at the front. A tab that is itself called "Main" shares the page with the blank
    // rows.
    const Case cases[] = {
        {{"", "", ""}, false, {""}, {0, 0, 0}},
        {{}, false, {""}, {}},
        {{"Radio", "", "Radio", "Clock", ""}, true, {"Radio", "Main", "Clock"}, {0, 1, 0, 2, 1}},
        {{"", "Radio"}, true, {"Main", "Radio"}, {0, 1}},
        {{"Main", "", "main"}, true, {"Main", "main"}, {0, 0, 1}},   // exact names
    };
    for (const auto& c : cases) {
        const PagePlan plan = plan_pages(c.tabs, "Main");
        EXPECT_EQ(plan.use_tabs, c.use_tabs);
        EXPECT_EQ(plan.names, c.pages);
        EXPECT_EQ(plan.page_of_row, c.page_of_row);
    }
}

// A step past either end wraps and also asks for the key to be passed on, so both results must be
// read: from page 2 of 3 forward gives page 0 with pass_on true. A step between two pages keeps
// the key. Page -1 means there is no page to go to, either without tabs or with a count of 0.
TEST(SettingsEditorPages, PageKeysWrapAndPassOn)
{
    struct Case {
        bool use_tabs;
        int current;
        int count;
        bool forward;
        int page;
        bool pass_on;
    };
    const Case cases[] = {
        {false, 0, 1, true, -1, true},
        {false, 0, 1, false, -1, true},
        {true, 0, 3, true, 1, false},
        {true, 2, 3, true, 0, true},
        {true, 0, 3, false, 2, true},
        {true, 1, 3, false, 0, false},
        {true, 0, 1, true, 0, true},
        {true, 0, 0, true, -1, true},
    };
    for (const auto& c : cases) {
        const PageStep step = page_step(c.use_tabs, c.current, c.count, c.forward);
        EXPECT_EQ(step.page, c.page) << c.current << '/' << c.count << (c.forward ? " fwd" : " back");
        EXPECT_EQ(step.pass_on, c.pass_on) << c.current << '/' << c.count;
    }
}

// A focused row is scrolled wholly into view in whole steps, the least
// that shows it; one taller than the view shows its top.
TEST(SettingsEditorPages, AFocusedRowScrollsIntoViewInWholeSteps)
{
    // Top and bottom are pixels relative to the view, and bottom is the row's last pixel. Positive
    // steps move towards later rows, negative ones back.
    const struct {
        const char* where;
        int top, bottom;
        int steps;
    } rows[] = {
        {"in view", 20, 60, 0},
        {"touching the bottom edge", 260, 299, 0},
        {"one pixel below", 261, 300, 1},
        {"well below", 400, 440, 29},          // bottom 440 - 299 = 141 pixels: 29 steps of 5
        {"partly above", -3, 30, -1},
        {"well above", -101, -60, -21},
        {"taller than the view, below", 350, 700, 70},
        {"taller than the view, above", -20, 400, -4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        // In a view 300 pixels high the last visible pixel is 299, so a bottom of 300 is one pixel
        // out and already takes a whole step of 5. Upwards the rounding is away from zero as well:
        // a top of -101 needs 21 steps, since 20 would leave one pixel hidden. The row from 350 to
        // 700 does not fit, so its top decides: 350 / 5 = 70.
        EXPECT_EQ(steps_to_show(row.top, row.bottom, 300, 5), row.steps);
    }
    // A step size of 0 must be caught before the division.
    EXPECT_EQ(steps_to_show(400, 440, 300, 0), 0) << "a page without steps does not scroll";
}

// The texts are compared whole, line breaks included. Code 1 puts in the device type, code 2 the
// type and the major version, and the others use neither number. Codes without a text of their
// own, here 0 and 77, share the last sentence. Of the codes tried, 4 alone counts as a security
// failure.
TEST(SettingsEditorTexts, SessionFailures)
{
    struct Case {
        uint4 code;
        const char* text;
        bool security;
    };
    const Case cases[] = {
        {1, "Load Failed: \nThere is no device description file that describes device type code 1234.\n"
            "You may need to download a newer version or reinstall the Tunevo.", false},
        {2, "Load Failed: \nThe device description for device type code 1234 does not contain a\n"
            "catalog for major version 3.\nYou may need to download a newer version or reinstall the Tunevo.", false},
        {3, "Load Failed: \nCommunication with the device failed or timed out", false},
        {4, "Load Failed: \nAn invalid security code was supplied", true},
        {5, "Load Failed: \nSetting changes cannot be made because another client is changing the settings", false},
        {0, "Load Failed: \nUnrecognised error condition", false},
        {77, "Load Failed: \nUnrecognised error condition", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(session_failure_message(c.code, 1234, 3), c.text) << c.code;
        EXPECT_EQ(is_security_failure(c.code), c.security) << c.code;
    }
}

// The exception's type picks the sentence, and its text supplies the name or the reason. An
// out_of_range is a range error by itself; a range_error is one just when range_errors is true,
// and otherwise its text is shown as a reason after the row's name "Level".
TEST(SettingsEditorTexts, RefusedInputBecomesARowStatus)
{
    // The error travels as an exception_ptr, which keeps its real type. Empty limits mean that
    // none are known, so the sentence falls back to "is out of range".
    struct Case {
        std::exception_ptr error;
        bool range_errors;
        const char* limits;
        const char* text;
    };
    const Case cases[] = {
        {std::make_exception_ptr(std::invalid_argument("Gain")), false, "", "Invalid value: Gain"},
        {std::make_exception_ptr(std::out_of_range("Gain")), false, "", "Gain is out of range"},
        {std::make_exception_ptr(std::range_error("Gain")), true, "", "Gain is out of range"},
        {std::make_exception_ptr(std::range_error("too big")), false, "", "Unable to set the value for Level: too big"},
        {std::make_exception_ptr(Tev::MsgExcept("stream read error")), false, "",
         "Unable to set the value for Level: stream read error"},
        // Known limits say what is allowed.
        {std::make_exception_ptr(std::out_of_range("Level")), false, "1 to 4094", "Level is 1 to 4094"},
        {std::make_exception_ptr(std::range_error("Level")), true, "-10 to 10", "Level is -10 to 10"},
        {std::make_exception_ptr(std::invalid_argument("Level")), false, "1 to 4094", "Invalid value: Level"},
        {std::make_exception_ptr(std::range_error("too big")), false, "1 to 4094",
         "Unable to set the value for Level: too big"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(input_error_text(c.error, "Level", c.range_errors, c.limits), c.text);
    }
    EXPECT_EQ(limits_text("1", "4094"), "1 to 4094");
    // An exception that is not derived from std::exception is not turned into a text: it leaves
    // the function with its own type, so a caller must be ready for it.
    EXPECT_THROW(input_error_text(std::make_exception_ptr(42), "Level"), int);
}

// With limits the page states them in a sentence under the name; with an empty limits text it says
// that nothing more is known. The checks look for fragments, so the wording around them may change
// freely.
TEST(SettingsEditorTexts, AnUndescribedRowHasAHelpPageOfItsOwn)
{
    const std::string limited = undescribed_row_help("Pelgram Address", "1 to 4094").c_str();
    EXPECT_NE(limited.find("<b>Pelgram Address</b>"), std::string::npos) << limited;
    EXPECT_NE(limited.find("Pelgram Address is 1 to 4094."), std::string::npos) << limited;
    const std::string plain = undescribed_row_help("Net Address", "").c_str();
    EXPECT_NE(plain.find("<b>Net Address</b>"), std::string::npos) << plain;
    EXPECT_NE(plain.find("says nothing more about this setting"), std::string::npos) << plain;
    // The device's name is text, not markup.
    const std::string named = undescribed_row_help("Gain <dB>", "").c_str();
    EXPECT_NE(named.find("<b>Gain &lt;dB&gt;</b>"), std::string::npos) << named;
}

// At most five names are written out and the rest are counted: seven changes give A to E "and 2
// more". No changes give an empty note, so there is nothing to show after a reading that found all
// as it was.
TEST(SettingsEditorTexts, WhatChangedElsewhereIsNamed)
{
    auto names = [](std::initializer_list<const char*> list) {
        std::vector<StrAsc> out;
        for (const char* name : list)
            out.push_back(name);
        return out;
    };
    const struct {
        const char* what;
        std::vector<StrAsc> changed;
        const char* named;   // null: nothing said
    } cases[] = {
        {"nothing changed", {}, nullptr},
        {"one", names({"Net Address"}), "Net Address changed elsewhere"},
        {"five", names({"A", "B", "C", "D", "E"}), ": A, B, C, D, E changed"},
        {"more than five", names({"A", "B", "C", "D", "E", "F", "G"}), ": A, B, C, D, E and 2 more changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string note = read_again_note(c.changed).c_str();
        // The null case has to be tested first, because find must not be given a null pointer.
        if (c.named == nullptr)
            EXPECT_EQ(note, "");
        else
            EXPECT_NE(note.find(c.named), std::string::npos) << note;
    }
}

// The mark "*" stands for an unsaved change. It goes before a note with one space between, stands
// alone without a trailing space when there is no note, and gives way entirely to an error,
// whether the row is unsaved or not.
TEST(SettingsEditorTexts, TheChangeMarkStaysBesideANote)
{
    struct StatusCase {
        const char* text;
        bool is_error;
        bool unsaved;
        const char* shown;
    };
    const StatusCase cases[] = {
        {"", false, false, ""},
        {"", false, true, "*"},
        {"holds at most 32 characters", false, false, "holds at most 32 characters"},
        // The note once took the mark's place.
        {"holds at most 32 characters", false, true, "* holds at most 32 characters"},
        {"will send /home/me/key.pem", false, true, "* will send /home/me/key.pem"},
        {"Pelgram Address is 1 to 4094", true, true, "Pelgram Address is 1 to 4094"},
        {"Pelgram Address is 1 to 4094", true, false, "Pelgram Address is 1 to 4094"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.unsaved ? " (unsaved)" : "") + (c.is_error ? " (error)" : ""));
        EXPECT_EQ(row_status_text(c.text, c.is_error, c.unsaved), c.shown);
    }
}

TEST(SettingsEditorValues, FloatTextFollowsTheUserLocale)
{
    Tev::Testing::LocaleGuard german("de_DE.UTF-8");
    // This check must come before the locale below is built: std::locale throws when the named
    // locale is not installed, which would fail the test instead of skipping it.
    if (!german.available())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::locale user("de_DE.UTF-8");
    // The locale passed in decides the decimal sign, while infinity and NaN are fixed words in
    // every locale tried. The second argument is the precision: 2/3 with 3 becomes 0,667, rounded
    // rather than cut.
    EXPECT_EQ(float_text(1.5, 6, user), "1,5");
    EXPECT_EQ(float_text(1.5, 6, std::locale::classic()), "1.5");
    EXPECT_EQ(float_text(INFINITY, 6, user), "INF");
    EXPECT_EQ(float_text(-INFINITY, 6, user), "-INF");
    EXPECT_EQ(float_text(NAN, 6, user), "NAN");
    EXPECT_EQ(float_text(2.0 / 3.0, 3, user), "0,667");

    // Only a whole number reads: a text that is none (emptied, letters, a
    // number with something after it) is refused, never taken as 0.
    struct Case {
        const char* text;
        bool reads;
        double value;   // NaN: expect NaN
    };
    // In this locale the comma is the decimal sign and the point groups thousands, so "1.234,5" is
    // 1234.5 while "1.5" is refused instead of being read as 15. Blanks around a number are
    // accepted, blanks alone are not. "1e999" is too large for a double and is refused, although
    // "INF" written out reads as infinity.
    const Case cases[] = {
        {"1e3", true, 1000.0}, {"1,25", true, 1.25}, {" -1,5 ", true, -1.5}, {"1.234,5", true, 1234.5},
        {"2,", true, 2.0}, {",5", true, 0.5}, {"-inf", true, -INFINITY}, {"INF", true, INFINITY},
        {"NAN", true, NAN}, {"", false, 0}, {"   ", false, 0}, {"abc", false, 0}, {"-", false, 0},
        {"+", false, 0}, {"12abc", false, 0}, {"e", false, 0}, {"1e", false, 0}, {"1,5,", false, 0},
        {"1.5", false, 0}, {"1e999", false, 0}, {"0x10", false, 0}, {"inf1", false, 0},
    };
    for (const auto& c : cases) {
        const std::optional<double> got = read_float_text(c.text, user);
        // Ends the test on a mismatch, since reading an empty optional below would be undefined.
        ASSERT_EQ(got.has_value(), c.reads) << '"' << c.text << '"';
        if (!c.reads)
            continue;
        // NaN is unequal to itself, so EXPECT_EQ would fail even on the right result.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(*got)) << c.text;
        else
            EXPECT_EQ(*got, c.value) << c.text;
    }
    EXPECT_EQ(read_float_text("1.5", std::locale::classic()), 1.5);
    // This filter judges one character without its neighbours or the locale, so it lets both the
    // point and the comma through and leaves the final word to read_float_text. It is also the
    // narrower of the two in one respect: it refuses "i", though the whole text "-inf" reads.
    for (char32_t c : std::u32string(U"0123456789eE-+.,"))
        EXPECT_TRUE(float_char_allowed(c)) << char(c);
    for (char32_t c : std::u32string(U"aDxX /i\u00e9"))
        EXPECT_FALSE(float_char_allowed(c)) << char(c);
}

// The bound is the number at the start of the text, clamped to the signed 64-bit range. 4294967295
// stays itself rather than wrapping to -1, and 9223372036854775808, one past the maximum, becomes
// the maximum. Text after the digits is ignored, so "12kg" gives 12, and a text without digits
// gives 0.
TEST(SettingsEditorValues, SpinBoundsKeepUnsignedMaximaAndStayInsideSigned64Bits)
{
    struct Case {
        const char* text;
        int8 bound;
    };
    const Case cases[] = {
        {"0", 0}, {"-5", -5}, {"+7", 7}, {"4294967295", 4294967295LL}, {"2147483647", INT32_MAX},
        {"2147483648", 2147483648LL}, {"-2147483648", INT32_MIN}, {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
        {"-99999999999999999999", INT64_MIN}, {"99999999999999999999", INT64_MAX},
        {"", 0}, {"abc", 0}, {"12kg", 12}, {"-", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spin_bound(c.text), c.bound) << c.text;
}

TEST(SettingsEditorValues, ListItemsByMinorVersionAndChoiceValues)
{
    auto modes = setting_of(R"(<setting id="3" name="Modes">
        <enum name="speed"><item name="Slow" value="1"/><item name="Fast" value="2" min-minor="3"/></enum>
      </setting>)");
    const auto desc = modes->get_component(0)->get_desc();
    // The cast to a reference throws std::bad_cast if the enum element ever yields another kind of
    // description, so a wrong type shows up here and not as a wrong count.
    const auto& items = dynamic_cast<const Tev::Tunevo::SettingComp::CompEnumDesc&>(*desc).get_items();
    // "Fast" has min-minor 3, so minor version 2 is offered "Slow" alone and minor version 3 both
    // items.
    EXPECT_EQ(items_for_minor(items, 2).size(), 1u);
    EXPECT_EQ(items_for_minor(items, 3).size(), 2u);

    const std::vector<StrAsc> names = {"Off", "On"};
    struct Case {
        const char* value;
        bool accept_other;
        int index;
        bool append;
    };
    // An index of -1 means the value is not among the names. It is then to be appended if other
    // values are accepted; if not, it has no place in the list. A value that is found is not
    // appended, even when others are accepted, which keeps "Off" from appearing twice.
    const Case cases[] = {
        {"On", false, 1, false}, {"Off", true, 0, false}, {"Auto", true, -1, true}, {"Auto", false, -1, false},
        {"on", true, -1, true},   // items compare exactly
    };
    for (const auto& c : cases) {
        const auto placement = place_choice_value(names, c.value, c.accept_other);
        EXPECT_EQ(placement.index, c.index) << c.value;
        EXPECT_EQ(placement.append, c.append) << c.value;
    }
}

TEST(SettingsEditorText, StringRowsFieldsAndTexts)
{
    auto setting = setting_of(R"(<setting id="9" name="Texts" multi-line-height="120">
        <string name="plain" length="20" format-prefix="[" format-postfix=" m]"/>
        <string name="secret" length="64" password="true" password-needs-confirm="false"/>
        <string name="pin" length="64" password="true" password-needs-confirm="true"/>
        <string name="notes" length="64" multi-line="true"/>
        <string name="file" length="64" browse="true"/>
        <url-address name="url" max-length="80"/>
      </setting>)");
    // A height of -1 means none is set. The setting's multi-line-height of 120 reaches the
    // multi-line component alone, though it is written on the setting.
    struct Case {
        uint4 index;
        uint4 max_length;
        bool multi_line, password, confirm, browse;
        int4 height;
    };
    // The last row shows that a url-address takes its limit from max-length, where a string takes
    // it from length. "secret" and "pin" differ just in whether the password must be typed twice.
    const Case cases[] = {
        {0, 20, false, false, false, false, -1}, {1, 64, false, true, false, false, -1},
        {2, 64, false, true, true, false, -1},   {3, 64, true, false, false, false, 120},
        {4, 64, false, false, false, true, -1},  {5, 80, false, false, false, false, -1},
    };
    for (const auto& c : cases) {
        const auto rules = string_field_rules(*setting, setting->get_component(c.index).get());
        EXPECT_EQ(rules.max_length, c.max_length) << c.index;
        EXPECT_EQ(rules.multi_line, c.multi_line) << c.index;
        EXPECT_EQ(rules.password, c.password) << c.index;
        EXPECT_EQ(rules.confirm, c.confirm) << c.index;
        EXPECT_EQ(rules.browse, c.browse) << c.index;
        EXPECT_EQ(rules.height, c.height) << c.index;
        EXPECT_FALSE(rules.read_only);
    }
    // Without a component the rules still answer, with a field of several lines, so a null pointer
    // is a valid argument here.
    EXPECT_TRUE(string_field_rules(*setting, nullptr).multi_line);

    setting->get_component(0)->set_formatted("12");
    EXPECT_EQ(string_row_text(*setting, setting->get_component(0).get()), "12");   // editable: bare value

    // The same prefix and postfix as above, now on a read-only setting: the row shows "[12 m]". An
    // editable row leaves them out, or they would become part of the text being edited.
    auto shown = setting_of(R"(<setting id="10" name="Shown" read-only="true">
        <string name="plain" length="64" format-prefix="[" format-postfix=" m]"/></setting>)");
    shown->get_component(0)->set_formatted("12", false);
    EXPECT_EQ(string_row_text(*shown, shown->get_component(0).get()), "[12 m]");
    EXPECT_TRUE(string_field_rules(*shown, shown->get_component(0).get()).read_only);

    // The two entries must agree exactly; a shorter text, another character and another letter
    // case each count as a mismatch.
    EXPECT_TRUE(password_confirmed("abc", "abc"));
    EXPECT_FALSE(password_confirmed("abc", "ab"));
    EXPECT_FALSE(password_confirmed("abc", "abd"));
    EXPECT_FALSE(password_confirmed("abc", "ABC"));
}

TEST(SettingsEditorText, TlsStatusSsidAndCappedFiles)
{
    // The status gives the size of a key or certificate and not its content, and the number is
    // written without grouping.
    EXPECT_EQ(tls_value_status(""), "not set");
    EXPECT_EQ(tls_value_status(StrAsc(std::string(1234, 'k').c_str())), "specified with 1234 bytes");
    EXPECT_EQ(tls_will_send("/home/me/key.pem"), "will send /home/me/key.pem");

    // The limit is 32 bytes inclusive, counted in the encoded text.
    EXPECT_TRUE(ssid_fits(StrAsc(std::string(32, 's').c_str())));
    EXPECT_FALSE(ssid_fits(StrAsc(std::string(33, 's').c_str())));
    // 11 three-byte characters are 33 bytes: refused, though 11 characters.
    std::string wide;
    for (int i = 0; i < 11; ++i)
        wide += "\xe2\x82\xac";
    EXPECT_FALSE(ssid_fits(wide.c_str()));

    Tev::Testing::TempDir dir;
    const std::string small = dir.str() + "/small.pem";
    const std::string large = dir.str() + "/large.pem";
    // Each stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before the file is read below. The sizes 16 and 17 lie on either side of the limit passed to
    // read_capped_file.
    std::ofstream(small, std::ios::binary) << std::string(16, 'a');
    std::ofstream(large, std::ios::binary) << std::string(17, 'b');
    struct Case {
        std::string path;
        bool ok;
        const char* content_or_reason;
    };
    const Case cases[] = {
        {small, true, "aaaaaaaaaaaaaaaa"},
        {large, false, "is larger than 16 bytes"},
        {dir.str() + "/missing.pem", false, "Unable to open "},
        {dir.str(), false, "Unable to open "},   // a folder is no file
    };
    for (const auto& c : cases) {
        // The starting text "before" makes it visible whether a failed read touched the caller's
        // content.
        StrAsc content = "before", reason;
        const bool ok = read_capped_file(c.path.c_str(), 16, content, reason);
        EXPECT_EQ(ok, c.ok) << c.path;
        if (ok) {
            EXPECT_EQ(content, c.content_or_reason);
        } else {
            EXPECT_EQ(content, "before") << c.path;   // nothing read is kept
            // The reason is searched for a fragment, since it may carry more text, such as what
            // follows "Unable to open ".
            EXPECT_NE(std::string(reason.c_str()).find(c.content_or_reason), std::string::npos) << reason.c_str();
        }
    }
}
