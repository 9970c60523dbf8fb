#include "foundation/command_line.h"

#include "foundation/exceptions.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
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

namespace {

using Args = std::vector<std::string>;

std::vector<StrAsc> to_str_asc(const Args& args)
{
    std::vector<StrAsc> out;
    for (const std::string& a : args)
        out.emplace_back(a.data(), uint4(a.size()));
    return out;
}

std::string text_for(const Args& args)
{
    StrAsc text = CommandLine::command_line_text(to_str_asc(args));
    return std::string(text.c_str(), text.length());
}

// What a program that declared the options of the list reads from the text.
struct Parsed {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> options;   // names as declared, lower case here
    bool operator==(const Parsed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Parsed& p)
{
    for (const auto& a : p.arguments)
        out << "[" << a << "] ";
    for (const auto& [name, value] : p.options)
        out << "--" << name << "=[" << value << "] ";
    return out;
}

Parsed parse_back(const std::string& utf8, const std::vector<std::string>& declared)
{
    CommandLine line;
    for (const std::string& name : declared)
        line.add_expected_option(name.c_str());
    StrUni units(StrAsc(utf8.data(), uint4(utf8.size())), true);
    line.parse(units.c_str());
    Parsed parsed;
    StrAsc value;
    for (unsigned i = 0; line.get_argument(value, i); ++i)
        parsed.arguments.emplace_back(value.c_str(), value.length());
    for (const std::string& name : declared)
        if (line.get_option_value(name.c_str(), value))
            parsed.options[name] = std::string(value.c_str(), value.length());
    return parsed;
}

TEST(CommandLineText, ArgumentListsRoundTrip)
{
    const std::vector<std::string> declared = {"workdir", "x", "y"};
    struct Row {
        const char* what;
        Args args;
        Parsed expected;
        const char* text = nullptr;   // the exact text, where it matters
    } rows[] = {
        {"plain words stay as they are", {"/usr/bin/plotwise", "plan.xml", "--x=1", "--y"},
         {{"/usr/bin/plotwise", "plan.xml"}, {{"x", "1"}, {"y", ""}}}, "/usr/bin/plotwise plan.xml --x=1 --y"},
        {"a program path and values with blanks",
         {"/opt/my tools/plotwise", "--workdir=/home/me/my plans", "file name.xml"},
         {{"/opt/my tools/plotwise", "file name.xml"}, {{"workdir", "/home/me/my plans"}}},
         "\"/opt/my tools/plotwise\" --workdir=\"/home/me/my plans\" \"file name.xml\""},
        {"a hash is no comment inside an argument", {"p", "#not a comment", "--x=#value", "a#b"},
         {{"p", "#not a comment", "a#b"}, {{"x", "#value"}}}},
        {"double quotes", {"p", "say \"hi\"", "--x=a\"b", "\"", "\"\""},
         {{"p", "say \"hi\"", "\"", "\"\""}, {{"x", "a\"b"}}}},
        {"braces, balanced or not", {"p", "{a}", "}{", "--x={nested {x}}", "{"},
         {{"p", "{a}", "}{", "{"}, {{"x", "{nested {x}}"}}}},
        {"quotes and braces together", {"p", "{\"}", "\"}\"{"}, {{"p", "{\"}", "\"}\"{"}, {}}},
        {"= and : inside values", {"p", "--x=a=b:c", "--y:k=v", "a=b", "c:d"},
         {{"p", "a=b", "c:d"}, {{"x", "a=b:c"}, {"y", "k=v"}}}, "p --x=a=b:c --y:k=v a=b c:d"},
        {"non-ASCII text", {"p", "gr\xc3\xbc\xc3\x9f" "e", "--x=\xe4\xb8\xad\xe6\x96\x87", "\xf0\x9f\x98\x80 face"},
         {{"p", "gr\xc3\xbc\xc3\x9f" "e", "\xf0\x9f\x98\x80 face"}, {{"x", "\xe4\xb8\xad\xe6\x96\x87"}}}},
        {"empty values", {"p", "", "--x=", "--y:"}, {{"p", ""}, {{"x", ""}, {"y", ""}}}},
        {"a single dash stays a plain argument", {"p", "-x", "-", "-x=1"}, {{"p", "-x", "-", "-x=1"}, {}}},
        {"line ends, tabs and other white space",
         {"p", "a\nb", "--x=\t", "c\xe2\x80\x83" "d", "e\xc2\xa0" "f"},
         {{"p", "a\nb", "c\xe2\x80\x83" "d", "e\xc2\xa0" "f"}, {{"x", "\t"}}}},
        {"the last of a repeated option counts, in any letter case", {"p", "--X=1", "--x=2"},
         {{"p"}, {{"x", "2"}}}},
        {"a lone surrogate's bytes pass through", {"p", "\xed\xa0\xbd"}, {{"p", "\xed\xa0\xbd"}, {}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string text = text_for(row.args);
        if (row.text) {
            EXPECT_EQ(text, row.text);
        }
        EXPECT_EQ(parse_back(text, declared), row.expected) << "text: " << text;
    }
}

TEST(CommandLineText, ArgumentsNoGroupingCarriesAreReported)
{
    struct Row {
        const char* what;
        Args args;
        const char* position;
    } rows[] = {
        {"bytes that are not UTF-8", {"p", "ok", "caf\xe9"}, "argument 2 "},
        {"a surrogate pair written unit by unit", {"p", "\xed\xa0\xbd\xed\xb8\x80"}, "argument 1 "},
        {"an overlong form", {"p", "\xc0\xaf"}, "argument 1 "},
        {"an option name with a blank", {"p", "--my option=1"}, "argument 1 "},
        {"an option name with a line end", {"p", "--a\nb"}, "argument 1 "},
        {"an option without a name", {"p", "--"}, "argument 1 "},
        {"an option without a name but a value", {"p", "--=v"}, "argument 1 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        try {
            text_for(row.args);
            ADD_FAILURE() << "no exception";
        } catch (const Tev::MsgExcept& e) {
            EXPECT_NE(std::string(e.what()).find(row.position), std::string::npos) << e.what();
        }
    }
}

TEST(CommandLineText, TheProcessesOwnCommandLine)
{
    std::vector<StrAsc> own;
    for (const std::string& a : Tev::Platform::own_arguments())
        own.emplace_back(a.data(), uint4(a.size()));
    ASSERT_FALSE(own.empty());
    const char* text = CommandLine::get_command_line();
    EXPECT_STREQ(text, CommandLine::command_line_text(own).c_str());
    EXPECT_EQ(CommandLine::get_command_line(), text) << "built once, the same text every call";
    EXPECT_NE(std::string(text).find("tev_foundation_tests"), std::string::npos) << text;
}

} // namespace
