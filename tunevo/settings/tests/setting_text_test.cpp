#include "tunevo/settings/setting.h"

#include "foundation/exceptions.h"
#include "tunevo/settings/tests/support/setting_fixture.h"
#include "testsupport/locale_guard.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Tev::Tunevo;
using namespace Tev::Tunevo::Testing;
using Tev::SharedPtr;

// A setting of the description holding the levels, each a list of the
// components' plain texts.
SharedPtr<Setting> holding(const std::string& xml, const std::vector<std::vector<std::string>>& levels)
{
    SharedPtr<Setting> setting = setting_of(xml);
    if (setting->get_desc().get_repeat_count() > 1)
        for (std::size_t i = 0; i < levels.size(); ++i)
            setting->add_repeat();
    for (std::size_t level = 0; level < levels.size(); ++level)
        for (std::size_t position = 0; position < levels[level].size(); ++position) {
            const std::string& text = levels[level][position];
            Tev::IBuffStream in(text.data(), uint4(text.size()));
            setting->read_level_component_formatted(in, uint4(position), false, uint4(level));
        }
    return setting;
}

struct FormCase {
    const char* what;
    const char* xml;
    std::vector<std::vector<std::string>> levels;
    const char* plain;
    const char* readable;
};

// Writing, and reading what was written into a new setting of the same
// description, in both forms: the same components in the same levels, and
// the same text again.
void check_forms(const FormCase& c)
{
    SharedPtr<Setting> setting = holding(c.xml, c.levels);
    EXPECT_EQ(text_of(*setting, false), c.plain) << c.what;
    EXPECT_EQ(text_of(*setting, true), c.readable) << c.what;
    for (bool readable : {false, true}) {
        SharedPtr<Setting> back(new Setting(setting->get_desc_ptr()));
        try {
            back->read_formatted_str(text_of(*setting, readable).c_str(), readable);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.what << (readable ? " readable: " : " plain: ") << e.what();
            continue;
        }
        EXPECT_EQ(values_of(*back), values_of(*setting)) << c.what << (readable ? " (readable)" : " (plain)");
        EXPECT_EQ(text_of(*back, readable), text_of(*setting, readable)) << c.what;
    }
}

const char* const one_number = "<setting id='1' name='S' repeat-count='3'><uint2 name='n'/></setting>";
const char* const two_numbers = "<setting id='1' name='S' repeat-count='3'><uint2 name='a'/><int2 name='b'/></setting>";
const char* const three_kinds =
    "<setting id='1' name='S' repeat-count='3'><int2 name='a'/>"
    "<enum name='mode'><item name='Off' value='0'/><item name='On' value='1'/></enum><float name='f'/></setting>";
const char* const prefixed =
    "<setting id='1' name='S' repeat-count='3'><uint2 name='a' format-prefix='a=' format-postfix=';'/>"
    "<uint2 name='b' format-prefix='b='/></setting>";
const char* const lines = "<setting id='1' name='S' repeat-count='3'><line name='t'/></setting>";
const char* const line_then_number =
    "<setting id='1' name='S' repeat-count='3'><line name='t'/><uint2 name='n'/></setting>";

TEST(SettingText, FormsReadBackToTheSameValue)
{
    const FormCase cases[] = {
        {"one number, no repeats", "<setting id='1' name='S'><uint2 name='n'/></setting>", {{"5"}}, "5", "5"},
        {"one number, no levels", one_number, {}, "", ""},
        {"one number, one level", one_number, {{"7"}}, "7", "7"},
        {"one number, three levels", one_number, {{"1"}, {"2"}, {"3"}}, "1 2 3", "1\n2\n3"},
        {"two numbers, no levels", two_numbers, {}, "", ""},
        {"two numbers, one level", two_numbers, {{"1", "-2"}}, "1\n -2\n", "1\n -2\n"},
        {"two numbers, two levels", two_numbers, {{"1", "2"}, {"3", "4"}}, "1\n 2\n 3\n 4\n", "1\n 2\n\n3\n 4\n"},
        {"three kinds, two levels", three_kinds, {{"-1", "1", "0.5"}, {"2", "0", "-1e+20"}},
         "-1\n 1\n 0.5\n 2\n 0\n -1e+20\n", "-1\n On\n 0.5\n\n2\n Off\n -1e+20\n"},
        {"three kinds, three levels", three_kinds, {{"1", "0", "1"}, {"2", "1", "2"}, {"3", "0", "3"}},
         "1\n 0\n 1\n 2\n 1\n 2\n 3\n 0\n 3\n", "1\n Off\n 1\n\n2\n On\n 2\n\n3\n Off\n 3\n"},
        {"prefixes and postfixes", prefixed, {{"1", "2"}, {"3", "4"}}, "a=1;b=2\n a=3;b=4\n", "a=1;b=2\n\na=3;b=4\n"},
        {"prefixes, one level", prefixed, {{"10", "20"}}, "a=10;b=20\n", "a=10;b=20\n"},
        {"postfix on a single component",
         "<setting id='1' name='S' repeat-count='2'><uint2 name='n' format-postfix=' Hz'/></setting>",
         {{"50"}, {"60"}}, "50 Hz 60 Hz", "50 Hz\n60 Hz"},
        // Texts read a whole line: they must not gain the separators.
        {"lines", lines, {{"a"}, {"b c"}, {""}}, "a\n b c\n \n", "a\nb c\n"},
        {"lines starting with spaces", lines, {{" a"}, {"  b"}}, " a\n   b\n", " a\n  b"},
        {"empty lines", lines, {{""}, {""}}, "\n \n", "\n"},
        {"a line, no repeats", "<setting id='1' name='S'><line name='t'/></setting>", {{"x y"}}, "x y\n", "x y"},
        {"a line before a number", line_then_number, {{"a", "1"}, {"", "2"}}, "a\n\n 1\n \n\n 2\n",
         "a\n 1\n\n\n 2\n"},
        {"a number before a line",
         "<setting id='1' name='S' repeat-count='2'><uint2 name='n'/><line name='t'/></setting>",
         {{"1", "a b"}, {"2", ""}}, "1\n a b\n\n 2\n \n\n", "1\n a b\n\n2\n \n"},
    };
    for (const auto& c : cases)
        check_forms(c);
}

TEST(SettingText, FormsIgnoreTheProcessLocale)
{
    Tev::Testing::LocaleGuard german(Tev::Testing::german_locale);
    if (!german.available())
        GTEST_SKIP() << Tev::Testing::german_locale << " is not installed";
    check_forms({"three kinds under German settings", three_kinds, {{"-12345", "1", "1234.5"}, {"2", "0", "-0.25"}},
                 "-12345\n 1\n 1234.5\n 2\n 0\n -0.25\n", "-12345\n On\n 1234.5\n\n2\n Off\n -0.25\n"});
    // A stream the caller made under the German locale gets the classic one
    // while the setting writes, and its own back afterwards.
    SharedPtr<Setting> setting = holding(three_kinds, {{"1", "1", "0.5"}});
    std::ostringstream out;
    std::locale before = out.getloc();
    setting->format(out, true);
    EXPECT_EQ(out.str(), "1\n On\n 0.5\n");
    EXPECT_EQ(out.getloc().name(), before.name());
}

// What reading the text does to a setting that held one level of the
// description's first values: the values read, or the error's text; an error
// must leave the old components (the same objects) in place.
std::string read_outcome(const std::string& xml, const std::string& text, bool readable = false)
{
    SharedPtr<Setting> setting = setting_of(xml);
    if (setting->size() == 0)
        setting->add_repeat();
    std::vector<const void*> before;
    for (const auto& component : *setting)
        before.push_back(component.get());
    setting->clear_has_changed();
    try {
        setting->read_formatted_str(text.c_str(), readable);
    } catch (const std::exception& e) {
        std::vector<const void*> after;
        for (const auto& component : *setting)
            after.push_back(component.get());
        EXPECT_EQ(after, before) << "the components were not put back after: " << e.what();
        return std::string("error: ") + e.what();
    }
    return values_of(*setting);
}

TEST(SettingText, ReadingAcceptsWhatTheWriterMayLeaveAndRefusesTheRest)
{
    const char* const two_of_two =
        "<setting id='1' name='Pair' repeat-count='2'><uint2 name='a'/><uint2 name='b'/></setting>";
    const char* const one_of_two = "<setting id='1' name='Count' repeat-count='2'><uint2 name='n'/></setting>";
    const char* const plain_one = "<setting id='1' name='Count'><uint2 name='n'/></setting>";
    struct Case {
        const char* xml;
        const char* text;
        const char* outcome;
    } cases[] = {
        // More levels than the description allows.
        {one_of_two, "1 2 3", "error: Too many values specified for the Count setting."},
        {one_of_two, "1 2 ", "error: Too many values specified for the Count setting."},
        // A trailing space starts a level that finds nothing to read.
        {one_number, "1 2 ", "error: n"},
        {one_of_two, "1 2", "0:1|1:2"},
        // Without repeats, what follows the level is left unread.
        {plain_one, "5 6", "0:5"},
        // An empty first value that its component refuses is an empty setting.
        {plain_one, "", ""},
        {plain_one, "  ", ""},
        {one_number, "", ""},
        {two_of_two, "", ""},
        {"<setting id='1' name='S'><line name='t'/></setting>", "", "0:"},
        {"<setting id='1' name='S'><line name='t' required='1'/></setting>", "", ""},
        // Values out of range, unreadable text.
        {"<setting id='1' name='S'><uint2 name='n' max='10'/></setting>", "11", "error: n"},
        {two_of_two, "1\n x\n", "error: b"},
        {two_of_two, "1\n 70000\n", "error: b"},
        // Prefixes: white space before them, nothing else.
        {prefixed, "  a=1; \tb=2\n", "0:1|0:2"},
        {prefixed, "x a=1;b=2\n", "error: An invalid character, 'x', was found while searching for the prefix for a."},
        {prefixed, "a=1;b:2\n", "error: An invalid character, ':', was found while searching for the prefix for b."},
        {prefixed, "a=1;", "error: Expected the prefix, \"b=\", before b"},
        {prefixed, "a=1;b", "error: Expected the prefix, \"b=\", before b"},
        {prefixed, "", ""},
        {prefixed, "a=1;b=2\n a=", "0:1|0:2"},
        // Postfixes: compared without regard to case, the value cut at the first.
        {"<setting id='1' name='S'><uint2 name='a' format-postfix='Hz'/><uint2 name='b'/></setting>", "50hZ 2\n",
         "0:50|0:2"},
        // Input that ends in white space ends the value quietly; a value cut
        // short before its postfix is an error, not an empty setting.
        {"<setting id='1' name='S'><uint2 name='a' format-postfix=';'/><uint2 name='b'/><uint2 name='c'/></setting>",
         " \n", ""},
        {"<setting id='1' name='S'><uint2 name='a' format-postfix=';'/><uint2 name='b'/><uint2 name='c'/></setting>",
         "1", "error: Expected the postfix, \";\", following the \"a\" component."},
        {prefixed, "a=1;b=2\n a=3", "error: Expected the postfix, \";\", following the \"a\" component."},
        // Any byte after a level starts another, which must then be there.
        {two_of_two, "1\n 2\n \n", "error: a"},
        {"<setting id='1' name='S'><uint2 name='a'/><uint2 name='b' format-postfix=';'/><uint2 name='c'/></setting>",
         "1\n 2", "error: Expected the postfix, \";\", following the \"b\" component."},
        // The last component of a level takes what is left as its value.
        {two_of_two, "1\n 2", "0:1|0:2"},
        // Input that ends where a value would start ends the reading, whether
        // the value before it took its postfix or not: a level cut short
        // reads back from the text written of it.
        {"<setting id='1' name='S'><line name='t'/><uint2 name='n'/><uint2 name='m'/></setting>", "x\n", "0:x"},
        {"<setting id='1' name='S'><line name='t'/><uint2 name='n'/><uint2 name='m'/></setting>", "x\n\n", "0:x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_outcome(c.xml, c.text), c.outcome) << c.xml << " given '" << c.text << "'";
}

TEST(SettingText, ReadingMarksTheSettingChanged)
{
    SharedPtr<Setting> setting = setting_of(one_number);
    EXPECT_FALSE(setting->get_has_changed());
    setting->read_formatted_str("", false);
    EXPECT_TRUE(setting->get_has_changed());
    setting->clear_has_changed();
    setting->read_formatted_str("1 2", false);
    EXPECT_TRUE(setting->get_has_changed());
    for (const auto& component : *setting)
        EXPECT_TRUE(component->get_has_changed());
    // A read-only setting never counts as changed.
    setting->set_read_only(true);
    setting->read_formatted_str("3", false);
    EXPECT_FALSE(setting->get_has_changed());

    // A stream that is not good reads nothing and marks nothing.
    SharedPtr<Setting> other = setting_of(one_number);
    std::istringstream done("1");
    done.setstate(std::ios_base::eofbit);
    other->read_formatted(done, false);
    EXPECT_FALSE(other->get_has_changed());
    EXPECT_EQ(other->size(), 0u);
}

TEST(SettingText, SingleComponents)
{
    SharedPtr<Setting> setting = holding(three_kinds, {{"-1", "1", "0.5"}, {"2", "0", "3"}});
    struct Case {
        uint4 position, level;
        bool readable;
        const char* text;
    } cases[] = {{1, 0, true, "On"}, {1, 1, false, "0"}, {2, 1, true, "3"}, {0, 0, false, "-1"}};
    for (const auto& c : cases) {
        Tev::OStrAscStream out;
        setting->format_level_component(out, c.position, c.readable, c.level);
        EXPECT_EQ(out.str().to_string(), c.text) << c.position << "," << c.level;
    }
    Tev::OStrAscStream by_index;
    setting->format_component(by_index, 4, true);
    EXPECT_EQ(by_index.str().to_string(), "Off");
    EXPECT_THROW(setting->format_component(by_index, 6, true), std::out_of_range);
    try {
        setting->format_level_component(by_index, 0, true, 2);
        ADD_FAILURE() << "a missing level was written";
    } catch (const Tev::MsgExcept& e) {
        EXPECT_STREQ(e.what(), "Invalid component name");
    }
    EXPECT_THROW(setting->format_level_component(by_index, 3, true, 0), Tev::MsgExcept);

    setting->read_component_formatted_str("Off", 1, true);
    setting->read_component_formatted_str("7", 3, false);
    EXPECT_EQ(values_of(*setting), "0:-1|0:0|0:0.5|1:7|1:0|1:3");
    EXPECT_THROW(setting->read_component_formatted_str("1", 6, false), std::out_of_range);
    // Reading into a missing level adds it, numbered as asked.
    Tev::IBuffStream in("On", 2);
    setting->read_level_component_formatted(in, 1, true, 2);
    EXPECT_EQ(values_of(*setting), "0:-1|0:0|0:0.5|1:7|1:0|1:3|2:-32768|2:1|2:1.175494e-38");
    Tev::IBuffStream again("1", 1);
    EXPECT_THROW(setting->read_level_component_formatted(again, 3, false, 0), Tev::MsgExcept);
}

} // namespace
