#include "apps/setwell/core/session.h"
#include "apps/setwell/core/setwell_strings.h"

#include "foundation/command_line.h"
#include "foundation/tests/support/test_secret_key.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Setwell {
namespace {

struct ParseRow {
    const char* name;
    const char* command_line;
    const char* address;
    uint2 port;
    const char16_t* station;
    const char16_t* user;
    const char16_t* password;
    const char* key;
    const char* strings_folder;   // null: not asked for
};

TEST(SetwellSession, ReadsTheCommandLine)
{
    const ParseRow rows[] = {
        {"defaults", "setwell", "localhost", 6789, u"", u"", u"", "localhost_", nullptr},
        {"every option", "setwell --server-address=srv1 --server-port=7000 --user-name=ann --password=pw --station=Ridge",
         "srv1", 7000, u"Ridge", u"ann", u"pw", "srv1_Ridge", nullptr},
        {"names in any case", "setwell --STATION=Creek --Server-Port=1", "localhost", 1, u"Creek", u"", u"",
         "localhost_Creek", nullptr},
        {"blanks between braces", "setwell --station={North Ridge 2} --user-name={a b}", "localhost", 6789,
         u"North Ridge 2", u"a b", u"", "localhost_North Ridge 2", nullptr},
        {"non-ASCII", "setwell --station={Brücke Öst} --user-name=Ålesund", "localhost", 6789, u"Brücke Öst",
         u"Ålesund", u"", "localhost_Brücke Öst", nullptr},
        {"highest port", "setwell --server-port=65535", "localhost", 65535, u"", u"", u"", "localhost_", nullptr},
        {"write strings", "setwell --write-strings=/tmp/out", "localhost", 6789, u"", u"", u"", "localhost_",
         "/tmp/out"},
    };
    for (const ParseRow& row : rows) {
        SCOPED_TRACE(row.name);
        Session session{StrAsc(row.command_line)};
        EXPECT_STREQ(session.server_address.c_str(), row.address);
        EXPECT_EQ(session.server_port, row.port);
        EXPECT_EQ(session.station, StrUni(row.station));
        EXPECT_EQ(session.user_name, StrUni(row.user));
        EXPECT_EQ(session.password, StrUni(row.password));
        EXPECT_STREQ(session.key.c_str(), row.key);
        EXPECT_EQ(session.write_strings, row.strings_folder != nullptr);
        if (row.strings_folder != nullptr) {
            EXPECT_STREQ(session.strings_folder.c_str(), row.strings_folder);
        }
    }
}

TEST(SetwellSession, RefusesWhatItCannotUse)
{
    const struct {
        const char* command_line;
        const char* error;   // what the exception says, or how it begins
    } rows[] = {
        // A refused port is named with the range taken.
        {"setwell --server-port=0", "invalid server port \"0\": give a number from 1 to 65535"},
        {"setwell --server-port=abc", "invalid server port \"abc\": give a number from 1 to 65535"},
        {"setwell --server-port=", "invalid server port \"\": give a number from 1 to 65535"},
        {"setwell --server-port=65536", "invalid server port \"65536\": give a number from 1 to 65535"},
        // Kept to 16 bits this would reach port 1: refused instead.
        {"setwell --server-port=65537", "invalid server port \"65537\": give a number from 1 to 65535"},
        {"setwell --server-port=-5", "invalid server port \"-5\": give a number from 1 to 65535"},
        // An unknown option is named, with the ones there are.
        {"setwell --port=5",
         "unrecognised command line option \"--port\"; the options are --server-address, --server-port, "
         "--user-name, --password, --station and --write-strings"},
        {"setwell --station={Ridge", "Unmatched braces in input"},
        {"setwell --station=\"Ridge", "Unmatched quotation marks in input"},
        // Values a hand-off line cannot carry between its braces.
        {"setwell --station=\"a}b\"", "the station holds"},
        {"setwell --station=\"a{b\"", "the station holds"},
        {"setwell --user-name={say \"hi\"}", "the user name holds"},
        {"setwell --server-address=\"x} --station={y\"", "the server address holds"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command_line);
        try {
            Session session{StrAsc(row.command_line)};
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind(row.error, 0), 0u) << e.what();
        }
    }
}

// What a shell makes of the README's `--station={North Ridge}`, and of it
// quoted, comes back as the one value it was meant to be.
TEST(SetwellSession, BracedValuesSplitByTheShellAreJoined)
{
    const struct {
        std::vector<const char*> arguments;
        std::vector<const char*> joined;
    } rows[] = {
        {{"setwell", "--station={North", "Ridge}"}, {"setwell", "--station=North Ridge"}},
        {{"setwell", "--station={North", "Ridge", "Top}", "--server-port=7"},
         {"setwell", "--station=North Ridge Top", "--server-port=7"}},
        {{"setwell", "--station={North Ridge}"}, {"setwell", "--station=North Ridge"}},
        {{"setwell", "--station={Summit}"}, {"setwell", "--station=Summit"}},
        {{"setwell", "--user-name:{a", "b}"}, {"setwell", "--user-name:a b"}},
        {{"setwell", "--station={North", "Ridge"}, {"setwell", "--station={North", "Ridge"}},
        {{"setwell", "--station={a}b"}, {"setwell", "--station={a}b"}},
        {{"setwell", "--station=Ridge}"}, {"setwell", "--station=Ridge}"}},
        {{"setwell", "{North", "Ridge}"}, {"setwell", "{North", "Ridge}"}},
    };
    for (const auto& row : rows) {
        std::vector<StrAsc> arguments(row.arguments.begin(), row.arguments.end());
        std::vector<std::string> joined;
        for (const StrAsc& argument : join_braced_arguments(arguments))
            joined.emplace_back(argument.c_str());
        EXPECT_EQ(joined, std::vector<std::string>(row.joined.begin(), row.joined.end())) << row.arguments[1];
    }
    // Joined, the request reads the station with its blank.
    std::vector<StrAsc> split{"setwell", "--station={North", "Ridge}"};
    Session request(Tev::CommandLine::command_line_text(join_braced_arguments(split)));
    EXPECT_STREQ(request.station.to_utf8_joined().c_str(), "North Ridge");
}

TEST(SetwellSession, HandOffLinesComeBackAsTheyWent)
{
    Tev::Testing::TestSecretKey key;
    const char* const command_lines[] = {
        "setwell --station=Ridge",
        "setwell --server-address=10.1.2.3 --server-port=7001 --station={North Ridge} --user-name={Ann Lee} "
        "--password={p w x}",
        "setwell --station={Brücke Öst} --user-name=Ålesund --password=Zürich€",
        "setwell --station=\"tab\there\" --password=\"a b\"",
    };
    for (const char* command_line : command_lines) {
        SCOPED_TRACE(command_line);
        Session sent{StrAsc(command_line)};
        std::ostringstream line;
        sent.write(line);
        const std::string text = line.str();
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(text.find('\n'), text.size() - 1);
        if (sent.password.length() != 0) {
            EXPECT_EQ(text.find(sent.password.to_utf8_joined().c_str()), std::string::npos) << "password in clear";
        }
        const auto read = read_requests({text.substr(0, text.size() - 1)});
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0]->server_address, sent.server_address);
        EXPECT_EQ(read[0]->server_port, sent.server_port);
        EXPECT_EQ(read[0]->station, sent.station);
        EXPECT_EQ(read[0]->user_name, sent.user_name);
        EXPECT_EQ(read[0]->password, sent.password);
        EXPECT_EQ(read[0]->key, sent.key);
    }
}

TEST(SetwellSession, TheLineHasTheFixedOrderAndLeavesOutEmptyValues)
{
    Session session{StrAsc("setwell --station=S --server-port=99")};
    std::ostringstream line;
    session.write(line);
    EXPECT_EQ(line.str(), "--server-address={localhost} --server-port=99 --station={S}\n");
}

TEST(SetwellSession, BadLinesAreDroppedAndTheNextRead)
{
    Tev::Testing::TestSecretKey key;
    const auto read = read_requests({"--station={A}", "--bogus=1", "--station={B", "--server-port=0 --station=C",
                                     std::string("\xff\xfe--station=\x01\x02", 12), "--server-port=5", "   ", "--station={D}"});
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->station, StrUni(u"A"));
    EXPECT_EQ(read[1]->station, StrUni(u"D"));
}

TEST(SetwellSession, KeysCompareByUpperCasedBytes)
{
    const struct {
        const char* a;
        const char* b;
        bool less;
    } rows[] = {
        {"localhost_ridge", "LOCALHOST_RIDGE", false},
        {"LOCALHOST_RIDGE", "localhost_ridge", false},
        {"localhost_a", "localhost_B", true},
        {"localhost_B", "localhost_a", false},
        {"localhost_R", "localhost_Ridge", true},   // the shorter first on a common prefix
        {"localhost_Ridge", "localhost_R", false},
        {"a_\xc3\xbc", "a_\xc3\x9c", false},          // only ASCII letters fold
        {"a_\xc3\x9c", "a_\xc3\xbc", true},
        {"a_[", "a_a", false},                        // '[' sorts after 'A'
    };
    KeyLess less;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " < " + row.b);
        EXPECT_EQ(less(StrAsc(row.a), StrAsc(row.b)), row.less);
    }
}

TEST(SetwellSessionTable, OneEntryPerServerAndStationUntilTheLastGoes)
{
    SessionTable table;
    SessionHandle first(new Session(StrAsc("setwell --station=Ridge")));
    SessionHandle other(new Session(StrAsc("setwell --station=Creek")));
    EXPECT_EQ(table.take(first).get_rep(), first.get_rep());
    EXPECT_EQ(table.take(other).get_rep(), other.get_rep());

    SessionHandle again(new Session(StrAsc("setwell --server-address=LOCALHOST --station=RIDGE")));
    EXPECT_EQ(table.take(again).get_rep(), first.get_rep()) << "another letter case raises the open one";
    SessionHandle elsewhere(new Session(StrAsc("setwell --server-address=srv2 --station=Ridge")));
    EXPECT_EQ(table.take(elsewhere).get_rep(), elsewhere.get_rep()) << "another server is another session";
    EXPECT_EQ(table.size(), 3u);

    EXPECT_TRUE(table.remove(*elsewhere));
    EXPECT_TRUE(table.remove(*again)) << "found by its key in any case";
    EXPECT_TRUE(table.remove(*again)) << "not there any more: the loop goes on";
    EXPECT_FALSE(table.remove(*other)) << "the last one ends the loop";
    EXPECT_TRUE(table.empty());
}

} // namespace
} // namespace Setwell

namespace {

TEST(SessionTexts, TheTitleNamesTheStationAndTheServersPort)
{
    const struct {
        const char* station;
        const char* address;
        uint2 port;
        const char* title;
    } cases[] = {
        {"Summit", "localhost", 6789, "Settings for Summit (localhost:6789)"},
        {"North Ridge", "10.0.0.2", 7000, "Settings for North Ridge (10.0.0.2:7000)"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Setwell::session_title_text(c.station, c.address, c.port).c_str(), c.title) << c.station;
}

} // namespace
