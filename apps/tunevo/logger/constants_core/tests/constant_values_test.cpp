// The constants' descriptions and the values each kind of editor shows and
// writes, the float cases in the classic and in a German locale.
#include "apps/tunevo/logger/constants_core/constant_values.h"

#include "expression/program_constants.h"
#include "testsupport/locale_guard.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

using namespace PanelProgramConstantsHelpers;

namespace {

Tev::SharedPtr<Tev::Xml::Element> element_of(const std::string& xml)
{
    Tev::SharedPtr<Tev::Xml::Element> element(new Tev::Xml::Element(u""));
    std::istringstream in(xml);
    element->input(in);
    return element;
}

ConstantDescription described(const std::string& xml) { return read_description(*element_of(xml)); }

std::string outcome_of(const Entry& entry)
{
    switch (entry.outcome) {
    case Entry::accepted: return "writes " + entry.value.to_string();
    case Entry::refused: return "refused: " + entry.message.to_string();
    case Entry::ignored: return "ignored";
    }
    return "?";
}

} // namespace

TEST(ConstantValues, KindsComeFromTheTypeInAnyLetterCase)
{
    const struct {
        const char* type;
        ConstantKind kind;
    } rows[] = {
        {"long", ConstantKind::long_value}, {"BOOL", ConstantKind::bool_value}, {"Float", ConstantKind::float_value},
        {"ipaddr", ConstantKind::ip_address}, {"Choice", ConstantKind::choice}, {"string", ConstantKind::string},
        {"", ConstantKind::string},          {"text", ConstantKind::string},
    };
    for (const auto& row : rows)
        EXPECT_EQ(constant_kind(row.type), row.kind) << row.type;
}

TEST(ConstantValues, DescriptionsReadWhatTheyCanAndKeepDefaultsForTheRest)
{
    ConstantDescription d = described(
        "<Constant ID='Rate' Tab-Name='Timing' Name='Scan rate' type='float' min='0.5' max='60' precision='3'>"
        "<Description-URL href='memory:rate.html'/><description>later help</description></Constant>");
    EXPECT_EQ(d.id.to_string(), "Rate");
    EXPECT_EQ(d.tab_name.to_string(), "Timing");
    EXPECT_EQ(d.label.to_string(), "Scan rate");
    EXPECT_EQ(d.kind, ConstantKind::float_value);
    EXPECT_EQ(d.float_min, 0.5);
    EXPECT_EQ(d.float_max, 60.0);
    EXPECT_EQ(d.precision, 3);
    EXPECT_TRUE(d.description_is_url) << "the first help child wins";
    EXPECT_EQ(d.description.to_string(), "memory:rate.html");

    // Faulty attributes keep their defaults; the element is still read.
    d = described("<constant id='n' type='long' min='low' max='99'><description><![CDATA[<b>Count</b>]]>"
                  "</description></constant>");
    EXPECT_EQ(d.long_min, -2147483648LL);
    EXPECT_EQ(d.long_max, 99);
    EXPECT_EQ(d.description.to_string(), "<b>Count</b>");
    EXPECT_FALSE(d.description_is_url);
    d = described("<constant id='f' type='float' min='nan' max='x' precision='many'/>");
    EXPECT_EQ(d.float_min, -3.4028234663852886e38);
    EXPECT_EQ(d.float_max, 3.4028234663852886e38);
    EXPECT_EQ(d.precision, 7);
    for (const char* length : {"", " length='wide'", " length=''"}) {
        d = described(std::string("<constant id='s' type='string'") + length + "/>");
        EXPECT_EQ(d.length, 0u) << "no limit of its own: " << length;
    }
    EXPECT_EQ(described("<constant id='s' length='12'/>").length, 12u);

    d = described("<constant id='c' type='choice' as-string='TRUE'><item value='1' name='One'/>"
                  "<other value='x'/><ITEM value='2' name='Two'/></constant>");
    EXPECT_TRUE(d.as_string);
    ASSERT_EQ(d.items.size(), 2u);
    EXPECT_EQ(d.items[1].value.to_string(), "2");
    EXPECT_EQ(d.items[1].name.to_string(), "Two");
    EXPECT_FALSE(described("<constant id='c' type='choice' as-string='perhaps'/>").as_string);
}

TEST(ConstantValues, LongAndBoolShowAndWriteTheirValues)
{
    const struct {
        const char* value;
        int8 long_shown;
        bool bool_shown;
    } rows[] = {
        {"10", 10, true},    {"-1", -1, true},  {"1", 1, true},       {"0", 0, false},
        {"abc", 0, false},   {"12abc", 12, true}, {"True", 0, true},   {"FALSE", 0, false},
        {"", 0, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(long_shown(row.value), row.long_shown) << row.value;
        EXPECT_EQ(bool_shown(row.value), row.bool_shown) << row.value;
    }
    EXPECT_EQ(outcome_of(long_entry(-42)), "writes -42");
    EXPECT_EQ(outcome_of(long_text_refused()),
              "refused: Failed to convert the value: not a whole number within the limits.");
    EXPECT_EQ(outcome_of(bool_entry(true)), "writes -1");
    EXPECT_EQ(outcome_of(bool_entry(false)), "writes 0");
}

namespace {

void expect_float_cases(const std::locale& user, const char* decimal_point)
{
    const std::string point(decimal_point);
    ConstantDescription d = described("<constant id='f' type='float' min='-5' max='100' precision='3'/>");
    EXPECT_EQ(float_shown(float_value("12.345"), 3, user).to_string(), "12" + point + "3");
    EXPECT_EQ(float_shown(float_value("not a number"), 3, user).to_string(), "0") << "unreadable reads as 0";
    EXPECT_EQ(float_shown(float_value("1.5e2"), 7, user).to_string(), "150");
    const struct {
        std::string typed;
        std::string outcome;
    } rows[] = {
        {"12" + point + "345", "writes 12.3"},
        {"-5", "writes -5"},
        {"100", "writes 100"},
        {"0" + point + "0001234", "writes 0.000123"},
        {"-5" + point + "1", "refused: The value is smaller than the allowed minimum."},
        {"100" + point + "5", "refused: The value is larger than the allowed maximum."},
        {"abc", "refused: Failed to convert the value: invalid floating point conversion."},
        {"inf", "refused: Failed to convert the value: non-numeric string."},
        {"nan", "refused: Failed to convert the value: non-numeric string."},
        // Emptied or not a number as a whole: refused, never 0 or the
        // number it starts with.
        {"", "refused: Failed to convert the value: invalid floating point conversion."},
        {" ", "refused: Failed to convert the value: invalid floating point conversion."},
        {"12abc", "refused: Failed to convert the value: invalid floating point conversion."},
        {"1e", "refused: Failed to convert the value: invalid floating point conversion."},
        {"-", "refused: Failed to convert the value: invalid floating point conversion."},
        {" 7 ", "writes 7"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(outcome_of(float_entry(row.typed.c_str(), d, user)), row.outcome) << row.typed;
}

} // namespace

TEST(ConstantValues, FloatsShowInTheUsersLocaleAndWriteInTheClassicOne)
{
    expect_float_cases(std::locale::classic(), ".");
    auto german = Tev::Testing::installed_locale("de_DE.UTF-8");
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // The process locale German too, as a toolkit may leave it.
    Tev::Testing::LocaleGuard process("de_DE.UTF-8");
    expect_float_cases(*german, ",");
}

TEST(ConstantValues, AddressesChoicesAndStringsKeepTheProgramsSyntax)
{
    const struct {
        const char* typed;
        const char* outcome;
    } addresses[] = {
        {"192.168.1.20", "writes \"192.168.1.20\""},
        {"192.168.1", "ignored"},
        {"300.1.1.1", "ignored"},
        {"", "ignored"},
    };
    for (const auto& row : addresses)
        EXPECT_EQ(outcome_of(ip_entry(row.typed)), row.outcome) << row.typed;
    EXPECT_EQ(unquoted("\"10.0.0.1\"").to_string(), "10.0.0.1");

    const std::vector<ChoiceItem> items = {{"Fast", "Fast scan"}, {"2", "Two"}};
    const struct {
        const char* value;
        int4 shown;
    } choices[] = {{"\"FAST\"", 0}, {"fast", 0}, {"2", 1}, {"\"2\"", 1}, {"3", -1}, {"", -1}};
    for (const auto& row : choices)
        EXPECT_EQ(choice_shown(row.value, items, false), row.shown) << row.value;
    EXPECT_EQ(outcome_of(choice_entry(items[0], false)), "writes Fast");
    EXPECT_EQ(outcome_of(choice_entry(items[0], true)), "writes \"Fast\"");
    EXPECT_EQ(outcome_of(choice_entry({"a\nb", "broken"}, false)),
              "refused: The value cannot be written into the program.");

    const struct {
        const char* typed;
        const char* outcome;
    } strings[] = {
        {"North site", "writes \"North site\""},
        {"", "writes \"\""},
        {"Gr\xC3\xBC\xC3\x9F" "e", "writes \"Gr\xC3\xBC\xC3\x9F" "e\""},
        {"say \"hi\"", "refused: The value may not hold a double quote."},
        {"two\nlines", "refused: The value may not hold a line break."},
        {"cr\r", "refused: The value may not hold a line break."},
    };
    for (const auto& row : strings)
        EXPECT_EQ(outcome_of(string_entry(row.typed)), row.outcome) << row.typed;
    EXPECT_EQ(unquoted("\"a\"b\"").to_string(), "a\"b") << "inner quotes stay";
    EXPECT_EQ(unquoted("\"").to_string(), "");
}

// Every choice item is written so that the program's declaration reads it
// back whole and the editor finds the same item in it again.
TEST(ConstantValues, EveryChoiceReadsBackAsItsItem)
{
    const struct {
        const char* value;
        bool as_string;
        const char* written;   // nullptr: refused
    } rows[] = {
        {"Fast", false, "Fast"},
        {"Fast", true, "\"Fast\""},
        {"a b", false, "\"a b\""},            // bare, the blank would end the value
        {"a\tb", false, "\"a\tb\""},
        {"a b", true, "\"a b\""},
        {"say \"hi\"", true, "\"say \"\"hi\"\"\""},
        {"it\"s", true, "\"it\"\"s\""},
        {"it\"s", false, "\"it\"\"s\""},    // bare, the open quote would run on
        {"\"x y\"", false, "\"x y\""},        // its own quotes keep the blank
        {"f(\"a\")", false, "f(\"a\")"},
        {"a \"b c\" d", false, "\"a \"\"b c\"\" d\""},
        {"a \"b c\" d", true, "\"a \"\"b c\"\" d\""},
        {"\" \"", true, "\"\"\" \"\"\""},
        {"", false, "\"\""},
        {"", true, "\"\""},
        {"a\nb", false, nullptr},
        {"a\rb", true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.value) + (row.as_string ? " as a string" : " bare"));
        const std::vector<ChoiceItem> items = {{"other", "Other"}, {row.value, "Chosen"}};
        const Entry entry = choice_entry(items[1], row.as_string);
        if (row.written == nullptr) {
            EXPECT_EQ(outcome_of(entry), "refused: The value cannot be written into the program.");
            continue;
        }
        ASSERT_EQ(outcome_of(entry), std::string("writes ") + row.written);

        // Into a program and found there again, the rest of its line kept.
        const std::string program = "Const Mode = other ' the mode\nBeginProg\n";
        Tev::Tavscript::Constants found;
        std::istringstream first(program);
        Tev::Tavscript::find_constants(first, found);
        ASSERT_EQ(found.size(), 1u);
        found.front().value = entry.value;
        std::ostringstream rewritten;
        std::istringstream again(program);
        Tev::Tavscript::replace_constants(rewritten, again, found);
        EXPECT_EQ(rewritten.str(), "Const Mode = " + std::string(row.written) + " ' the mode\nBeginProg\n");
        Tev::Tavscript::Constants read_back;
        std::istringstream reread(rewritten.str());
        Tev::Tavscript::find_constants(reread, read_back);
        ASSERT_EQ(read_back.size(), 1u);
        EXPECT_EQ(read_back.front().value.to_string(), row.written) << "read back whole";
        EXPECT_EQ(choice_shown(read_back.front().value, items, row.as_string), 1);
        if (row.as_string) {
            EXPECT_EQ(choice_text(read_back.front().value).to_string(), row.value);
        }
    }
    // Values written by hand keep the rule of one quote off each end.
    EXPECT_EQ(choice_text("\"a\"b\"").to_string(), "a\"b");
    EXPECT_EQ(choice_text("\"Fast").to_string(), "Fast");
}

TEST(ConstantValues, TheStatusShowsTheMessageOrAStarForAChange)
{
    EXPECT_EQ(status_text("", false).to_string(), "");
    EXPECT_EQ(status_text("", true).to_string(), "*");
    EXPECT_EQ(status_text("too big", true).to_string(), "too big");
    EXPECT_EQ(status_text("too big", false).to_string(), "too big");
}
