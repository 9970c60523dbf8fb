#include "foundation/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Tev::CommandLine;

enum class Fails { no, message, unknown_option };

struct CommandLineCase {
    const char* what;
    const char16_t* text;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> options; // as given, in any letter case
    Fails fails = Fails::no;
    std::string failure = {}; // the message, or the name of the unknown option
};

CommandLine make_parser()
{
    CommandLine line;
    line.add_expected_option("force");
    line.add_expected_option("max-files");
    line.add_expected_option("record-if-skipped");
    line.add_expected_option("FORCE"); // declared twice in another case: still one option
    return line;
}

std::vector<std::string> arguments_of(const CommandLine& line)
{
    std::vector<std::string> result;
    StrAsc arg;
    for (unsigned i = 0; line.get_argument(arg, i); ++i)
        result.push_back(arg.to_string());
    return result;
}

const std::vector<std::string> declared = {"force", "max-files", "record-if-skipped"};

TEST(CommandLineParse, Cases)
{
    const std::vector<CommandLineCase> cases = {
        {"braced paths and both value forms", u"{C:\\data\\*.dat} {D:\\backup} --force=true --max-files:10",
         {"C:\\data\\*.dat", "D:\\backup"}, {{"force", "true"}, {"max-files", "10"}}},
        {"quoted argument with a space", u"\"a b\" c", {"a b", "c"}, {}},
        {"quotes in the middle of a token", u"ab\"c d\"e", {"abc de"}, {}},
        {"nested braces keep the inner ones", u"{a {b c}}", {"a {b c}"}, {}},
        {"brace inside quotes", u"\"{\"", {"{"}, {}},
        {"quote inside braces", u"{\"}", {"\""}, {}},
        {"option name in another case", u"--FORCE", {}, {{"force", ""}}},
        {"later value replaces earlier", u"--force=1 --force=2", {}, {{"force", "2"}}},
        {"option without value then argument", u"--force x", {"x"}, {{"force", ""}}},
        {"empty value then argument", u"--force= x", {"x"}, {{"force", ""}}},
        {"quoted value with spaces", u"--max-files=\"1 2\" y", {"y"}, {{"max-files", "1 2"}}},
        {"braced value", u"--record-if-skipped={a b}", {}, {{"record-if-skipped", "a b"}}},
        {"option at the end with value", u"x --max-files=7", {"x"}, {{"max-files", "7"}}},
        {"one dash is an argument", u"-x", {"-x"}, {}},
        {"lone dash before a space", u"- a", {"-", "a"}, {}},
        {"only a dash", u"-", {}, {}},
        {"comment then argument", u"# note\nx", {"x"}, {}},
        {"comment to the end", u"a # b c", {"a"}, {}},
        {"hash inside an argument", u"a#b", {"a#b"}, {}},
        {"two dashes at the end", u"a --", {"a"}, {}},
        {"empty quoted argument", u"\"\" x", {"", "x"}, {}},
        {"empty quoted argument at the end", u"x \"\"", {"x", ""}, {}},
        {"tabs and newlines separate", u"a\tb\r\nc", {"a", "b", "c"}, {}},
        {"empty text", u"", {}, {}},
        {"only white space", u"  \t ", {}, {}},
        {"unicode space separates", u"a\u3000b", {"a", "b"}, {}},
        {"no-break space does not separate", u"a\u00A0b", {"a\xC2\xA0" "b"}, {}},
        {"stored as UTF-8", u"caf\u00e9 --force=\u20ac", {"caf\xC3\xA9"}, {{"force", "\xE2\x82\xAC"}}},
        {"undeclared option", u"--other=1", {}, {}, Fails::unknown_option, "other"},
        {"undeclared option after values", u"a --force=1 --other x", {"a"}, {{"force", "1"}},
         Fails::unknown_option, "other"},
        {"undeclared option at the end", u"--other", {}, {}, Fails::unknown_option, "other"},
        {"two dashes then a space", u"-- x", {}, {}, Fails::unknown_option, ""},
        {"two dashes then equals", u"--=x", {}, {}, Fails::unknown_option, ""},
        {"unopened brace", u"a}", {}, {}, Fails::message, "Unmatched braces in input"},
        {"unclosed brace", u"{a", {}, {}, Fails::message, "Unmatched braces in input"},
        {"unclosed brace in a value", u"--force={a", {}, {}, Fails::message, "Unmatched braces in input"},
        {"unclosed quote", u"\"a", {}, {}, Fails::message, "Unmatched quotation marks in input"},
        {"unclosed quote inside braces is data", u"{\"a}", {"\"a"}, {}},
        {"failure keeps earlier arguments", u"a b} c", {"a"}, {}, Fails::message, "Unmatched braces in input"},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.what);
        CommandLine line = make_parser();
        switch (c.fails) {
        case Fails::no:
            EXPECT_NO_THROW(line.parse(c.text));
            break;
        case Fails::message:
            try {
                line.parse(c.text);
                ADD_FAILURE() << "no exception";
            } catch (const Tev::MsgExcept& e) {
                EXPECT_STREQ(e.what(), c.failure.c_str());
            }
            break;
        case Fails::unknown_option:
            try {
                line.parse(c.text);
                ADD_FAILURE() << "no exception";
            } catch (const CommandLine::ExcUnknownOption& e) {
                EXPECT_STREQ(e.what(), "Unrecognised command line option");
                EXPECT_EQ(e.option_name().to_string(), c.failure);
            }
            break;
        }
        EXPECT_EQ(arguments_of(line), c.arguments);
        for (const std::string& name : declared) {
            StrAsc value;
            bool given = line.get_option_value(name.c_str(), value);
            const std::pair<std::string, std::string>* expected = nullptr;
            for (const auto& option : c.options)
                if (option.first == name)
                    expected = &option;
            EXPECT_EQ(given, expected != nullptr) << name;
            if (given && expected) {
                EXPECT_EQ(value.to_string(), expected->second) << name;
            }
        }
    }
}

TEST(CommandLineParse, OptionLookupIgnoresCaseAndKeepsDeclarations)
{
    CommandLine line = make_parser();
    line.parse(u"--Max-Files=3 a");
    StrAsc value;
    EXPECT_TRUE(line.get_option_value("MAX-FILES", value));
    EXPECT_EQ(value.to_string(), "3");
    EXPECT_FALSE(line.get_option_value("max", value)) << "a prefix is another name";

    // A second parse forgets the first one's results but not the declarations.
    line.parse(u"b --force");
    EXPECT_FALSE(line.get_option_value("max-files", value));
    EXPECT_TRUE(line.get_option_value("force", value));
    EXPECT_EQ(arguments_of(line), std::vector<std::string>{"b"});
}

TEST(CommandLineParse, ArgumentIndexBounds)
{
    CommandLine line;
    line.parse(u"a b");
    StrAsc arg("unchanged");
    EXPECT_EQ(line.argument_count(), 2u);
    EXPECT_FALSE(line.get_argument(arg, 2));
    EXPECT_EQ(arg.to_string(), "unchanged");
    EXPECT_TRUE(line.get_argument(arg, 1));
    EXPECT_EQ(arg.to_string(), "b");
    line.parse(nullptr);
    EXPECT_EQ(line.argument_count(), 0u);
}

TEST(CommandLineParse, NothingDeclaredRefusesEveryOption)
{
    CommandLine line;
    EXPECT_THROW(line.parse(u"x --force"), CommandLine::ExcUnknownOption);
    EXPECT_EQ(arguments_of(line), std::vector<std::string>{"x"});
}

} // namespace
