// The stand-in server's objects, faults, access levels, log and script
// commands, on the core with a recording link.
#include "standins/engine/server_script.h"

#include "standins/engine/tests/support/core_probe.h"
#include "standins/engine/tests/support/wide_hex.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Standin::Recorder;
using Standin::ServerCore;
using Standin::ServerObjects;
using Standin::ServerOptions;
using Standin::ServerScript;
using Standin::deliver;
using Standin::make;
namespace MessageType = Standin::MessageType;
using Tev::Messaging::Message;

namespace {

// A core with one account (Guest at level 1), the script, and a link whose
// session 1 is logged on as the given user.
struct ScriptedServer {
    // Declared before the script, which is built on it. Members are destroyed in reverse order, so
    // the core also outlives the script and the recording link.
    ServerCore core;
    std::vector<std::string> log;
    ServerScript script;
    Recorder link;
    std::vector<std::function<void()>> held;   // delayed work, with its delays
    std::vector<uint4> delays;

    // The log callback and the delay hook both capture this, so a ScriptedServer has to stay where
    // it was built; a copy would still write into the first object's vectors.
    explicit ScriptedServer(const char16_t* user = u"Admin")
        : core(options()), script(core, [this](const std::string& line) { log.push_back(line); })
    {
        // Nothing here waits. The delay and its work are stored under the same index in delays and
        // held, and the work runs when a test calls it, so timing cases need no sleep and give the
        // same result on each run.
        core.set_delay([this](uint4 ms, std::function<void()> work) {
            delays.push_back(ms);
            held.push_back(std::move(work));
        });
        // The password has to match the one in options(), which both accounts share, so a test
        // picks its access level by the user name alone.
        Message logon(1, MessageType::logon);
        logon.add_uint4(1);
        logon.add_wstr(user);
        logon.add_wstr(u"pw");
        logon.add_wstr(u"tests");
        core.on_link_message(link, logon);
        // Drops the answers to the log-on, so that a test's first entry in sent belongs to its own
        // message. The recorder's separate messages vector is not cleared and still holds them.
        link.sent.clear();
    }

    static ServerOptions options()
    {
        ServerOptions options;
        // The third value is the account's level. Admin leaves it at the default, which the access
        // test expects to satisfy a needed level of 200.
        options.accounts = {{u"Admin", u"pw"}, {u"Guest", u"pw", 1}};
        return options;
    }

    // Compares just the first two characters, because a successful reply may carry a result, such
    // as "ok 1". The check is an EXPECT, so the remaining lines still run after a refused one, and
    // the failure names the line.
    void run(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            EXPECT_EQ(script.run(line).substr(0, 2), "ok") << line;
    }
};

// Builds the hex body of a type 114 message: the device name, then the session to open for it as
// eight digits. With session 2 the body ends in 00000002. Leaving the number off gives the cut
// command used in the broker and device test.
std::string attach(const char16_t* device, uint4 session)
{
    // Eight hex digits and the terminating null; a four-byte number never needs more.
    char number[9];
    std::snprintf(number, sizeof number, "%08x", session);
    return wide_hex(device) + number;
}

} // namespace

// Each row gets a fresh server with the same two devices and two brokers, and checks both what is
// sent and which sessions stay open, since a refusal must not leave a half-opened session behind.
TEST(ServerObjects, DevicesAndBrokers)
{
    struct Row {
        const char* what;
        Message message;
        // A command that cannot be read comes back whole in a type 4 message: a code, the length,
        // then the command itself. For the cut attach the length is 00000018, or 24 bytes: eight
        // for session 1 and type 0x72 (114), and sixteen for the name.
        std::vector<std::string> sent;
        // Session 1 is the logged-on one and stays open in each row. An unknown device is answered
        // on the session that was asked for, 2, yet that session is not in the list. Attaching to
        // session 1, which is already open, is answered on 1 without closing it.
        std::vector<uint4> sessions;   // open afterwards
    } rows[] = {
        {"a known device, in other letter case", make(1, 114, attach(u"LOGGER", 2)), {"2 392 0000004d"}, {1, 2}},
        {"a known device without value", make(1, 114, attach(u"link_end", 2)), {}, {1, 2}},
        {"an unknown device", make(1, 114, attach(u"nowhere", 2)), {"2 3 00000001"}, {1}},
        {"a device session already open", make(1, 114, attach(u"logger", 1)), {"1 3 00000001"}, {1}},
        {"a device command cut short", make(1, 114, wide_hex(u"logger")),
         {"1 4 00000001" "00000018" "0000000100000072" + wide_hex(u"logger")}, {1}},
        {"a broker by name", make(1, 151, "00000007" + wide_hex(u"Station_A") + "00000003"), {"1 152 0000000700000001"},
         {1, 3}},
        {"an unknown broker name", make(1, 151, "00000007" + wide_hex(u"nowhere") + "00000003"),
         {"1 152 0000000700000002"}, {1}},
        {"a broker by identifier", make(1, 149, "00000008" "00000005" "00000003" "ff"),
         {"1 150 0000000800000001" + wide_hex(u"station_a")}, {1, 3}},
        {"an unknown identifier", make(1, 149, "00000008" "00000006" "00000003" "ff"), {"1 150 0000000800000002"}, {1}},
        {"the broker list", make(1, 146, "00000009"),
         {"1 147 00000009" "00000001" "00000002" "00000001" "00000005" "00000004" + wide_hex(u"station_a") +
          "00000001" "00000009" "00000000" + wide_hex(u"station_b")},
         {1}},
    };
    for (Row& row : rows) {
        ScriptedServer server;
        // The device value 77 comes back as 0000004d when a session attaches; link_end has no
        // value, so its attach opens the session without sending anything. In the broker list
        // station_a carries the 4 given here and station_b, given none, carries 0.
        server.run({"device logger 77", "device link_end", "broker 5 station_a 4", "broker 9 station_b"});
        server.core.on_link_message(server.link, row.message);
        EXPECT_EQ(server.link.lines(), row.sent) << row.what;
        EXPECT_EQ(server.core.sessions_of(server.link), row.sessions) << row.what;
    }
}

// A fault is filed under the type of the incoming command, not of its answer: the last row sets
// one on 152, the answer's type, and the exchange goes on as if there were none.
TEST(ServerFaults, EachActionOnTheAnswer)
{
    // Transaction 7, the broker's name and the session to open, 3. The transaction fault is seen
    // against this 7, as the answer then carries 8.
    const std::string open = "00000007" + wide_hex(u"station_a") + "00000003";
    struct Row {
        const char* fault;
        // For reject 2 the length 00000026 is 38 bytes: eight for session and type 0x97 (151),
        // then four for the transaction, 22 for the name and four for the session. Truncate 5
        // keeps five bytes of the answer's body, the transaction and one byte of the outcome.
        std::vector<std::string> sent;
        // Shows whether the command took effect. Truncate and transaction spoil the answer but
        // session 3 is open all the same; outcome, reject and drop leave it unopened; close ends
        // session 1 as well, so nothing remains.
        std::vector<uint4> sessions;
    } rows[] = {
        {"fault 151 none", {"1 152 0000000700000001"}, {1, 3}},
        {"fault 151 outcome 6", {"1 152 0000000700000006"}, {1}},
        {"fault 151 reject 2", {"1 4 00000002" "00000026" "0000000100000097" + open}, {1}},
        {"fault 151 close 3", {"1 3 00000003"}, {}},
        {"fault 151 drop", {}, {1}},
        {"fault 151 truncate 5", {"1 152 0000000700"}, {1, 3}},
        {"fault 151 transaction", {"1 152 0000000800000001"}, {1, 3}},
        {"fault 152 drop", {"1 152 0000000700000001"}, {1, 3}},
    };
    for (const Row& row : rows) {
        ScriptedServer server;
        // The broker has to exist, or the answer would be outcome 2 with or without a fault.
        server.run({"broker 5 station_a", row.fault});
        deliver(server.core, server.link, make(1, 151, open));
        EXPECT_EQ(server.link.lines(), row.sent) << row.fault;
        EXPECT_EQ(server.core.sessions_of(server.link), row.sessions) << row.fault;
    }
}

TEST(ServerFaults, DelayedAnswersGoLaterAndOnlyToTheirLink)
{
    ScriptedServer server;
    server.run({"fault 5 delay 250"});
    deliver(server.core, server.link, make(1, 5));
    EXPECT_TRUE(server.link.sent.empty());
    // An ASSERT, because the next steps index held[0]; going on with an empty vector would be
    // undefined behaviour.
    ASSERT_EQ(server.held.size(), 1u);
    EXPECT_EQ(server.delays, std::vector<uint4>{250});
    server.held[0]();
    ASSERT_EQ(server.link.sent.size(), 1u);
    EXPECT_EQ(server.link.sent[0].type, 6u);

    // The fault is still in force after its first use, so this second message puts another piece
    // of work in held[1].
    deliver(server.core, server.link, make(1, 5));
    // The link closes while its answer is still held. The Recorder object itself lives on, so an
    // answer sent to it by mistake would show up in its sent list instead of touching freed
    // memory.
    server.core.on_link_closed(server.link);
    Recorder successor;   // may live where the old link did
    deliver(server.core, successor, make(1, 124));
    // Runs the held work after the close. The count must stay at 1, the answer delivered earlier
    // by held[0].
    server.held[1]();
    EXPECT_EQ(server.link.sent.size(), 1u) << "the link has gone";
}

// An account passes when its level is at least the one the command needs: Guest, at level 1, may
// attach when 0 or 1 is needed and is refused at 2.
TEST(ServerAccess, LevelsOfAccountsAndCommands)
{
    struct Row {
        const char16_t* user;
        uint4 needed;
        bool allowed;
    } rows[] = {{u"Guest", 0, true}, {u"Guest", 1, true}, {u"Guest", 2, false}, {u"Admin", 200, true}};
    for (const Row& row : rows) {
        ScriptedServer server(row.user);
        server.run({"device logger", "access 114 " + std::to_string(row.needed)});
        deliver(server.core, server.link, make(1, 114, attach(u"logger", 2)));
        // Opens session 4 from session 1 without a new log-on. The attach that follows is sent on
        // session 4, to show that the level is carried over to it.
        deliver(server.core, server.link, make(1, 127, "00000004"));
        deliver(server.core, server.link, make(4, 114, attach(u"logger", 5)));
        // An allowed attach sends nothing, because this logger was created without a value, so an
        // empty list means success and has to be tested before sent[0] is read.
        bool refused = !server.link.sent.empty() && server.link.sent[0].type == 4;
        EXPECT_EQ(!refused, row.allowed) << row.needed;
        if (refused) {
            EXPECT_EQ(server.link.sent[0].body.substr(0, 8), "00000004");
            // One refusal for the attach on session 1 and one for the attach on session 4. The
            // ASSERT guards the read of sent[1] below.
            ASSERT_EQ(server.link.sent.size(), 2u) << "a shared log-on keeps the account's level";
            EXPECT_EQ(server.link.sent[1].type, 4u);
        }
    }
}

TEST(ServerScript, LogPushesAndClosings)
{
    ScriptedServer server;
    // Sent before logging is switched on, so this exchange must be missing from the log compared
    // at the end.
    deliver(server.core, server.link, make(1, 5));
    EXPECT_TRUE(server.log.empty()) << "no log until asked for";
    server.run({"log on"});
    deliver(server.core, server.link, make(1, 127, "00000002"));
    // The number after ok tells how many links the message went to: one link has session 2 open,
    // and none has session 9, which is a result of 0 and not an error.
    EXPECT_EQ(server.script.run("send 2 189 0000002a"), "ok 1");
    EXPECT_EQ(server.script.run("send 9 189"), "ok 0") << "no link has session 9";
    // Closing session 2 with reason 3 is itself logged, as "out 2 3 00000003", since the log is
    // switched off after it. The message that follows leaves no entry.
    server.run({"close 2 3", "log off"});
    deliver(server.core, server.link, make(1, 5));
    // An entry is the direction, session, type and body in hex. Opening session 2 has an "in"
    // entry and no "out", as it is not answered.
    EXPECT_EQ(server.log, (std::vector<std::string>{"in 1 127 00000002", "out 2 189 0000002a", "out 2 3 00000003"}));
    EXPECT_EQ(server.core.sessions_of(server.link), std::vector<uint4>{1});
}

TEST(ServerQueries, CommandsThatCannotBeReadAreRefused)
{
    struct Row {
        const char* what;
        uint4 session;   // 2: attached to the logger
        // The second body has 16 whole bytes of parameters and then two more, so it stops in the
        // middle of a field. A command that ends early must be refused, not run with a missing
        // value.
        std::string body;
    } rows[] = {
        {"on the client session", 1, "00000001" + wide_hex(u"Public") + "00000005"},
        {"cut in the mode parameters", 2, "00000001" + wide_hex(u"Public") + "00000005" + std::string(32, '0') + "0000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScriptedServer server;
        server.run({"device logger", "logger logger Public 5"});
        deliver(server.core, server.link, make(1, 114, attach(u"logger", 2)));
        // Attaching may send messages of its own; clearing them lets the test demand exactly one
        // message for the query.
        server.link.sent.clear();
        deliver(server.core, server.link, make(row.session, 310, row.body));
        ASSERT_EQ(server.link.sent.size(), 1u);
        EXPECT_EQ(server.link.sent.at(0).type, 4u);
        // Compares the code alone, since the rest of a type 4 body repeats the refused command and
        // differs from row to row.
        EXPECT_EQ(server.link.sent.at(0).body.substr(0, 8), "00000001") << "unsupported";
    }
}

// Session 1 is the client session, 2 is bound to router 4094 and 3 is open but bound to nothing,
// so a row picks its session to be refused either for where the command is sent or for how its
// body ends.
TEST(ServerPelgram, RouterCommandsOffARouterSessionOrCutShortAreRefused)
{
    struct PelgramRow {
        const char* what;
        uint4 session;   // 2: bound to router 4094
        uint4 type;
        // Cuts fall inside a field or before one. The setting name claims 00000005 bytes and
        // brings the two bytes 4d6f; the payload claims 00000004 and brings 0102. Such lengths
        // must be checked against what is left of the message.
        std::string body;
    } rows[] = {
        {"nodes on the client session", 1, 501, "00000001"},
        {"links on an unbound session", 3, 507, "00000001"},
        {"settings cut in the node", 2, 503, "00000001" "00"},
        {"a setting name cut short", 2, 503, "00000001" "0007" "00000000" "00000005" "4d6f"},
        {"a PelCtrl payload shorter than its length", 2, 522, "00000001" "0f02ff" "0007" "000003e8" "00000003"
                                                              "00000004" "0102"},
        {"a neighbour search off a device session", 1, 1012, "00000001"},
        {"an echo off a router session", 1, 514, "00000001" "0007" "03e8"},
        {"an echo cut in its size", 2, 514, "00000001" "0007" "03"},
        {"a reset cut before its flag", 2, 512, "00000001" "0007"},
        {"a reset off a router session", 1, 512, "00000001" "0007" "ff"},
        {"a routers list without its transaction", 1, 177, "0000"},
        {"a named routers list without its transaction", 1, 192, ""},
        {"a clock read without its transaction", 1, 144, "01"},
    };
    for (const PelgramRow& row : rows) {
        SCOPED_TRACE(row.what);
        ScriptedServer server;
        server.run({"pelgram router 4094", "pelgram node 4094 7 7 0"});
        deliver(server.core, server.link, make(1, 127, "00000003"));
        // Binds session 2 to router 0x0ffe, which is 4094, under transaction 1.
        deliver(server.core, server.link, make(1, 182, "00000001" "0ffe" "00000002"));
        ASSERT_EQ(server.link.sent.size(), 1u);
        // Transaction 1 and outcome 1. Without this check a failed binding could make the rows on
        // session 2 be refused for the wrong reason.
        EXPECT_EQ(server.link.sent.at(0).body, "00000001" "00000001");
        server.link.sent.clear();
        deliver(server.core, server.link, make(row.session, row.type, row.body));
        ASSERT_EQ(server.link.sent.size(), 1u);
        EXPECT_EQ(server.link.sent.at(0).type, 4u);
        EXPECT_EQ(server.link.sent.at(0).body.substr(0, 8), "00000001") << "unsupported";
    }
}

// No row runs "pelgram router": the router has to come from a map entry of type 36 whose setting
// 79 holds the address, 0ff9 being 4089. If the type or the setting does not fit, the binding gets
// outcome 00000002.
TEST(ServerPelgram, APelgramPortOfTheMapHasTheRouterOfItsAddress)
{
    struct PortRow {
        const char* what;
        std::vector<std::string> script;
        uint4 bind_type;   // 182 by address 4089, 197 by the port's name
        std::string bind_body;
        std::string outcome;
    } rows[] = {
        {"by address", {"map add link_end 36", "setting link_end 79 0ff9"}, 182, "00000001" "0ff9" "00000002",
         "00000001"},
        {"by the port's name", {"map add link_end 36", "setting link_end 79 0ff9"}, 197,
         "00000001" + wide_hex(u"link_end") + "00000002", "00000001"},
        {"a port without its address", {"map add link_end 36"}, 182, "00000001" "0ff9" "00000002", "00000002"},
        {"a device of another type", {"map add link_end 11", "setting link_end 79 0ff9"}, 182,
         "00000001" "0ff9" "00000002", "00000002"},
    };
    for (const PortRow& row : rows) {
        SCOPED_TRACE(row.what);
        ScriptedServer server;
        server.run(row.script);
        deliver(server.core, server.link, make(1, 127, "00000003"));
        deliver(server.core, server.link, make(1, row.bind_type, row.bind_body));
        ASSERT_EQ(server.link.sent.size(), 1u);
        EXPECT_EQ(server.link.sent.at(0).body, "00000001" + row.outcome);
        // The router's own node is there, and the script can add more.
        const bool tied = row.outcome == "00000001";
        // Adding a node needs an existing router, so the reply tells from the script's side
        // whether the map entry produced one, apart from what the binding answered.
        EXPECT_EQ(server.script.run("pelgram node 4089 5 5 100 logger"), tied ? "ok" : "error no such router or node");
    }
}

// Setting 79 gives the port address 0ff8, or 4088. Session 5 is bound to that router and watches
// its links, while session 2 is attached to the port as a device and starts the search, so the
// notice must reach a session other than the one that asked.
TEST(ServerPelgram, ANeighbourSearchOnAPortLearnsItsScriptedLink)
{
    struct SearchRow {
        const char* what;
        std::vector<std::string> script;
        // After transaction 2 and 0001 come the two ends, each an address, four bytes and one
        // byte. The router's own end, 0ff8, carries ff and the neighbour, 0005, carries 00;
        // own-first and own-last swap these blocks as a whole.
        std::string notice;   // the 509 the router's watcher hears, empty for none
    } rows[] = {
        {"the router's end first", {"pelgram neighbour-link pel 5 own-first"},
         "00000002" "0001" "0ff8" "00000000" "ff" "0005" "00000000" "00" "00000000"},
        {"the router's end last", {"pelgram neighbour-link pel 5 own-last"},
         "00000002" "0001" "0005" "00000000" "00" "0ff8" "00000000" "ff" "00000000"},
        {"a port without a link", {}, ""},
        {"a link for another port", {"pelgram neighbour-link other 5 own-first"}, ""},
    };
    for (const SearchRow& row : rows) {
        SCOPED_TRACE(row.what);
        ScriptedServer server;
        server.run({"map add root 11", "map add pel 36 root", "setting pel 79 0ff8"});
        server.run(row.script);
        deliver(server.core, server.link, make(1, 127, "00000003"));
        deliver(server.core, server.link, make(1, 197, "00000001" + wide_hex(u"pel") + "00000005"));
        // The watch has to be in place before the search, or there would be no session to tell of
        // the link.
        deliver(server.core, server.link, make(5, 507, "00000002"));
        deliver(server.core, server.link, make(1, 114, attach(u"pel", 2)));
        // Removes the answers to the setup, including what the watch was sent at its start, so
        // that a 509 found later was caused by the search.
        server.link.sent.clear();
        deliver(server.core, server.link, make(2, 1012, "00000004"));
        std::vector<std::string> notices;
        // The search may send other messages too, so only the 509s are gathered. The session goes
        // in front of the body, which proves the notice went to 5 and not to 2.
        for (const auto& sent : server.link.sent)
            if (sent.type == 509)
                notices.push_back(std::to_string(sent.session) + " " + sent.body);
        EXPECT_EQ(notices, row.notice.empty() ? std::vector<std::string>{}
                                               : std::vector<std::string>{"5 " + row.notice});
    }
}

TEST(ServerScript, BadLinesAreRefusedWithAReason)
{
    struct Row {
        // Several values sit just outside or well past a range: 4294967296 is one more than four
        // bytes can hold, 70000 is above 65535 and 300 is above 255. They must be refused, not cut
        // down to fit.
        const char* line;
        // Replies are compared in full, so a new subcommand also changes the long usage text here.
        // Malformed numbers are reported before anything is looked up: no row makes router 4094,
        // yet "router-level 4094 high" complains about the level.
        const char* reply;
    } rows[] = {
        {"", "error empty command"},
        {"dance", "error unknown command dance"},
        {"device", "error usage: device NAME [VALUE]"},
        {"device logger x", "error the value must be a number: x"},
        {"broker five station", "error the broker id must be a number: five"},
        {"fault 151 explode", "error unknown fault explode"},
        {"fault 151 delay", "error fault delay needs a number"},
        {"fault 151 drop 3", "error fault drop takes no value"},
        {"fault x drop", "error the message type must be a number: x"},
        {"access 114", "error usage: access TYPE LEVEL"},
        {"send 1 189 0g", "error not hex digits at 0 in \"0g\""},
        {"send 1 189 abc", "error odd number of hex digits in \"abc\""},
        {"close 1", "error usage: close SESSION REASON"},
        {"log maybe", "error usage: log on|off"},
        {"device logger 4294967296", "error the value must be a number: 4294967296"},
        {"logger logger Public", "error usage: logger DEVICE TABLE CAPACITY [INTERVAL_MS]"},
        {"logger logger Public ten", "error the capacity must be a number: ten"},
        {"records logger Missing 3", "error no such table"},
        {"records logger Public", "error usage: records DEVICE TABLE COUNT"},
        {"query-hold logger maybe", "error usage: query-hold DEVICE on|off"},
        {"query-status logger x", "error the status must be a number: x"},
        {"advise-trailer 0g", "error not hex digits at 0 in \"0g\""},
        {"setting logger 3", "error usage: setting DEVICE ID HEX [ro]"},
        {"setting logger 3 00000001 rw", "error usage: setting DEVICE ID HEX [ro]"},
        {"setting logger 7 00", "error not a setting of that identifier and size"},
        {"setting logger 3 0001", "error not a setting of that identifier and size"},
        {"server-setting 70 00", "error not a setting of that identifier and size"},
        {"get-setting logger 3", "error no such setting"},
        {"end-override logger", "error no override period"},
        {"pelgram router 70000", "error the router must be below 65536: 70000"},
        {"pelgram node 9 1 1 0", "error no such router or node"},
        {"pelgram link 9 1 0 0 2", "error usage: pelgram router ADDR | node ROUTER ADDR VIA VALUE [NAME] | "
                                   "drop-node ROUTER ADDR | link ROUTER A DEV_A ROUTER_A B DEV_B ROUTER_B VALUE | "
                                   "drop-link ROUTER A B | notice ROUTER KIND A DEV_A ROUTER_A B DEV_B ROUTER_B VALUE | "
                                   "setting ROUTER NODE NAME VALUE | get-setting ROUTER NODE NAME | "
                                   "resources ROUTER NODE REASON | reply ROUTER NODE TYPE DETAIL [HEX] | "
                                   "neighbours DEVICE OUTCOME | neighbour-link PORT ADDR own-first|own-last | "
                                   "setting-hex ROUTER NODE NAME HEX | "
                                   "tunevo ROUTER NODE MODEL_FILE | tunevo-value ROUTER NODE ID | "
                                   "tunevo-digest ROUTER NODE ID | tunevo-log ROUTER NODE | "
                                   "tunevo-reads ROUTER NODE [ID] | tunevo-set ROUTER NODE ID HEX | "
                                   "tunevo-drop ROUTER NODE ANSWERS|off | "
                                   "tunevo-refuse ROUTER NODE [OUTCOME] | tunevo-withhold ROUTER NODE [TYPE] | "
                                   "drop-router ADDR | router-level ROUTER LEVEL | "
                                   "reboot ROUTER NODE MS [DEVICE]"},
        {"pelgram reboot 4094 9 soon logger", "error milliseconds must be a number: soon"},
        {"pelgram drop-router 4095", "error no such router or node"},
        {"pelgram router-level 4095 3000", "error no such router or node"},
        {"pelgram router-level 4094 high", "error the level must be a number: high"},
        {"routers-end now", "error usage: routers-end"},
        {"routers-repeat 4094", "error usage: routers-repeat ROUTER COUNT"},
        {"mute", "error usage: mute on|off"},
        {"mute loud", "error usage: mute on|off"},
        {"routers-repeat 70000 3", "error usage: routers-repeat ROUTER COUNT"},
        {"echo-answer 4094 7 1", "error usage: echo-answer ROUTER NODE OUTCOME ROUND_TRIP_NS [BYTES]"},
        {"echo-answer 4094 7 1 1.5", "error the round trip must be a number of nanoseconds: 1.5"},
        {"echo-answer 4094 7 1 - ", "error the round trip must be a number of nanoseconds: -"},
        {"echo-answer 4094 70000 1 5", "error the node must be below 65536: 70000"},
        {"echo-answer 4094 7 1 5 70000", "error the byte count must be below 65536: 70000"},
        {"reset-answer 4094 7", "error usage: reset-answer ROUTER NODE CODE"},
        {"reset-answer 4094 7 x", "error the code must be a number: x"},
        {"server-time", "error usage: server-time NS|now"},
        {"server-time 12abc", "error the time must be a number of nanoseconds: 12abc"},
        {"account-level Admin", "error usage: account-level NAME LEVEL"},
        {"account-level Admin -1", "error the level must be a number: -1"},
        {"pelgram tunevo 4094 7 /nonexistent/model.json", "error cannot open the model /nonexistent/model.json"},
        {"pelgram drop-link 9 1 2", "error no such link"},
        {"pelgram reply 9 1 300 0", "error the type must be below 256"},
        {"pelgram neighbours logger x", "error the outcome must be a number: x"},
        {"pelgram neighbour-link pel 5 sideways", "error the order must be own-first or own-last: sideways"},
        {"variable logger Public", "error usage: variable DEVICE TABLE COLUMN:TYPE[:COUNT[:PROCESS]] [HEX|-] [ro]"},
        {"variable logger Public Temp", "error usage: variable DEVICE TABLE COLUMN:TYPE[:COUNT[:PROCESS]] [HEX|-] [ro]"},
        {"variable logger Public Temp:9 00 rw", "error usage: variable DEVICE TABLE COLUMN:TYPE[:COUNT[:PROCESS]] [HEX|-] [ro]"},
        {"variable logger Public Temp:x", "error the data type must be a number: x"},
        {"variable logger Public Temp:12345", "error a type without a size, or bytes that do not fill the variable"},
        {"variable logger Public Temp:9 0011", "error a type without a size, or bytes that do not fill the variable"},
        {"variable logger Public Temp:9:2 00112233", "error a type without a size, or bytes that do not fill the variable"},
        {"get-variable logger Public Temp", "error no such variable"},
        {"variable-reads logger Public Temp 2", "error no such variable"},
        {"variable-reads logger Public Temp", "error usage: variable-reads DEVICE TABLE COLUMN COUNT|never"},
        {"variable-file logger Public Temp 00", "error no such string variable"},
    };
    // One server takes all the lines, so a refused line must leave nothing behind. If "device
    // logger x" created a device, or a bad variable line a table, later rows could get other
    // replies.
    ScriptedServer server;
    for (const Row& row : rows)
        EXPECT_EQ(server.script.run(row.line), row.reply) << row.line;
}

// A set gets one code for each setting in it. In the third row settings 3, 7, 16 and 4 give 0 for
// set, 1 for not a setting, 2 for a wrong size and 3 for read-only; a locked network gives 4. One
// bad entry does not stop the others.
TEST(ServerSettings, SetsAnswerACodeASettingAndTellTheWatchers)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        // A set holds a transaction, a count, then an identifier, a length and the bytes for each
        // setting. A length of 9 with four bytes left makes the command unreadable, so it is
        // returned whole: 0000001c is 28 bytes, eight for session and type and twenty for the
        // body.
        Message message;
        std::vector<std::string> sent;
    } rows[] = {
        {"a device's list", {}, make(2, 304, "00000005ffff"), {"2 305 00000005" "00000001" "00000003" "00000004" "00000007"}},
        {"the old form", {}, make(2, 201, ""), {"2 202 00000001" "00000003" "00000004" "00000007"}},
        {"set, not a setting, wrong size, read-only",
         {"setting logger 4 00000001 ro"},
         make(2, 203, "00000009" "00000004" "00000003" "00000004" "00000008" "00000007" "00000001" "ff"
                      "00000010" "00000001" "01" "00000004" "00000004" "00000002"),
         {"2 231 00000009" "00000004" "00000003" "00000000" "00000007" "00000001" "00000010" "00000002"
          "00000004" "00000003"}},
        {"network locked", {"map lock on"}, make(2, 203, "00000009" "00000001" "00000003" "00000004" "00000008"),
         {"2 231 00000009" "00000001" "00000003" "00000004"}},
        {"a block past the end", {}, make(2, 203, "00000009" "00000001" "00000003" "00000009" "00000008"),
         {"2 4 00000001" "0000001c" "00000002000000cb" "00000009" "00000001" "00000003" "00000009" "00000008"}},
        {"the server's list", {"server-setting 9 00000003"}, make(1, 101, ""),
         {"1 102 00000001" "00000009" "00000004" "00000003"}},
        {"a server set", {}, make(1, 103, "00000002" "00000001" "00000046" "00000001" "ff"),
         {"1 123 00000002" "00000001" "00000046" "00000001"}},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScriptedServer server;
        server.run({"device logger", "setting logger 3 00000007"});
        // Runs after the common setup and before the attach, so a row can add to or lock what the
        // first two lines made.
        server.run(row.script);
        Message open = make(1, 114, attach(u"logger", 2));
        server.core.on_link_message(server.link, open);
        server.link.sent.clear();
        server.core.on_link_message(server.link, row.message);
        EXPECT_EQ(server.link.lines(), row.sent);
    }

    // A watcher hears each change set by another session, and overrides.
    ScriptedServer server;
    server.run({"device logger", "setting logger 3 00000007"});
    // Both sessions attach to the same logger: 2 will watch and 3 will make the changes.
    for (uint4 session : {2u, 3u}) {
        Message open = make(1, 114, attach(u"logger", session));
        server.core.on_link_message(server.link, open);
    }
    // Asking for the list also makes session 2 a watcher; later notices repeat its transaction, 5.
    // The list sent at once is cleared below, so the comparison starts with the first change.
    Message watch = make(2, 304, "00000005ffff");
    server.core.on_link_message(server.link, watch);
    server.link.sent.clear();
    Message set = make(3, 203, "00000006" "00000001" "00000003" "00000004" "00000009");
    server.core.on_link_message(server.link, set);
    // An override with no settings in it is answered with a 0 and brings the watcher nothing. The
    // next message, which overrides setting 10 with ff, is the one session 2 hears of.
    Message period = make(3, 287, "00000007" "00000000");
    server.core.on_link_message(server.link, period);
    Message override_one = make(3, 287, "00000007" "00000001" "0000000a" "00000001" "ff");
    server.core.on_link_message(server.link, override_one);
    EXPECT_EQ(server.script.run("end-override logger"), "ok");
    // The order counts: session 3 gets its answer before session 2 gets the notice. Session 2 sees
    // the new list with value 9, then the override as a 306 and a 1007 ending in 0, and at its end
    // an empty 307 and a 1007 ending in 1. Session 3, which never asked for the list, gets answers
    // alone.
    EXPECT_EQ(server.link.lines(),
              (std::vector<std::string>{"3 231 00000006" "00000001" "00000003" "00000000",
                                        "2 305 00000005" "00000001" "00000003" "00000004" "00000009",
                                        "3 288 00000007" "00000001" "00000000",
                                        "3 288 00000007" "00000001" "00000001" "0000000a" "00000000",
                                        "2 306 00000005" "00000001" "0000000a" "00000001" "ff",
                                        "2 1007 00000000" "00000001" "0000000a" "00000000",
                                        "2 307 ",
                                        "2 1007 00000000" "00000001" "0000000a" "00000001"}));
    // The 9 set by session 3 survives the override and its end, which concerned setting 10.
    EXPECT_EQ(server.script.run("get-setting logger 3"), "ok 00000009");
}
