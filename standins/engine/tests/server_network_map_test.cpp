// The stand-in's network map: its tree, its notices to advised sessions,
// and the adds and branch deletes of clients with the map version checked,
// on the core with a recording link.
#include "standins/engine/server_script.h"

#include "standins/engine/tests/support/core_probe.h"
#include "standins/engine/tests/support/wide_hex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using Standin::Recorder;
using Standin::Sent;
using Standin::ServerCore;
using Standin::ServerOptions;
using Standin::ServerScript;
using Standin::deliver;
using Standin::make;
namespace MessageType = Standin::MessageType;
using Tev::Messaging::Message;

namespace {

// Eight digits and the closing zero need nine characters. Leading zeros keep the width fixed, as
// in message bodies: 26 becomes 0000001a.
std::string u4(uint4 value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// A core whose server has the given interface version, the script, and a
// link whose session 1 is logged on.
struct MapServer {
    // The core must stay declared ahead of the script: members are built in this order, and the
    // script is handed the core in its constructor.
    ServerCore core;
    ServerScript script;
    Recorder link;

    explicit MapServer(const char16_t* interface_version = u"1.3.14.2")
        : core(options(interface_version)), script(core, nullptr)
    {
        // As the link's first message this opens session 1, and with no accounts in the options
        // any name gets in. The acknowledgement is cleared afterwards, so a test finds only what
        // its own steps caused.
        Message logon(1, MessageType::logon);
        logon.add_uint4(1);
        logon.add_wstr(u"Admin");
        logon.add_wstr(u"pw");
        logon.add_wstr(u"tests");
        core.on_link_message(link, logon);
        link.sent.clear();
    }

    // Static because it runs in the initializer list, before core exists. Apart from the interface
    // version it leaves the defaults.
    static ServerOptions options(const char16_t* interface_version)
    {
        ServerOptions options;
        options.interface_version = interface_version;
        return options;
    }

    // For set-up lines: checks just that the reply starts with ok. Tests that care about the
    // identifier or the error text call script.run themselves.
    void run(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            EXPECT_EQ(script.run(line).substr(0, 2), "ok") << line;
    }
    // The reply is ok, the map version, then name/type/depth for each device, a parent ahead of
    // its children. In radio/3/1 the type is 3 and the depth 1, one level below a root.
    std::string show() { return script.run("map show"); }
};

// The 7 is the transaction number, which the answer repeats. The code places the device relative
// to the anchor: 0 before it, 1 as its child, 2 after it and its branch. With an empty anchor, 0
// and 2 both add a last root and 1 is refused.
std::string add_body(uint4 version, const char16_t* anchor, uint4 code, uint4 type, const char16_t* name)
{
    return u4(7) + u4(version) + wide_hex(anchor) + u4(code) + u4(type) + wide_hex(name);
}

// The transaction number is 8 here, so that the answer to a delete differs from the answer to an
// add.
std::string delete_body(uint4 version, const char16_t* name)
{
    return u4(8) + u4(version) + wide_hex(name);
}

} // namespace

// Each change that succeeds raises the version by one: it starts at 1, five adds make it 6, two
// moves 8, a rename and a delete 10. A moved device takes its branch along, so logger goes from
// depth 2 to 1 when radio becomes a root.
TEST(ServerNetworkMap, TreeOrderThroughAddsMovesRenamesAndDeletes)
{
    MapServer server;
    EXPECT_EQ(server.show(), "ok 1");
    EXPECT_EQ(server.script.run("map add north 1"), "ok 1");
    EXPECT_EQ(server.script.run("map add south 2"), "ok 2");
    EXPECT_EQ(server.script.run("map add radio 3 north"), "ok 3");
    EXPECT_EQ(server.script.run("map add logger 4 RADIO"), "ok 4") << "parents are found without letter case";
    // A second child of north goes after the whole branch of the first.
    EXPECT_EQ(server.script.run("map add modem 5 north"), "ok 5");
    EXPECT_EQ(server.show(), "ok 6 north/1/0 radio/3/1 logger/4/2 modem/5/1 south/2/0");
    server.run({"map move radio south"});
    EXPECT_EQ(server.show(), "ok 7 north/1/0 modem/5/1 south/2/0 radio/3/1 logger/4/2");
    server.run({"map move radio"});
    EXPECT_EQ(server.show(), "ok 8 north/1/0 modem/5/1 south/2/0 radio/3/0 logger/4/1");
    server.run({"map rename logger Station", "map delete north"});
    EXPECT_EQ(server.show(), "ok 10 south/2/0 radio/3/0 Station/4/1");
    // Deleting north took modem with it, the device that held identifier 5. The next add still
    // gets 6, not a number that has become free.
    EXPECT_EQ(server.script.run("map add x 6"), "ok 6") << "identifiers are not given twice";

    // Moving radio under Station is refused because Station lies in radio's own branch, and the
    // move would cut both off from the tree.
    struct Row {
        const char* line;
        const char* reply;
    } refused[] = {
        {"map add south 1", "error name in use or no such parent"},
        {"map add STATION 1", "error name in use or no such parent"},
        {"map add y 1 nowhere", "error name in use or no such parent"},
        {"map move radio Station", "error no such device or parent"},
        {"map move nowhere", "error no such device or parent"},
        {"map rename radio south", "error no such device or name in use"},
        {"map delete nowhere", "error no such device"},
        {"map add y x", "error the device type must be a number: x"},
        {"map", "error usage: map add NAME TYPE [PARENT] | delete NAME | rename NAME NEW | move NAME [PARENT] | "
                "lock on|off | show"},
        {"map lock maybe", "error usage: map add NAME TYPE [PARENT] | delete NAME | rename NAME NEW | move NAME "
                           "[PARENT] | lock on|off | show"},
    };
    for (const Row& row : refused)
        EXPECT_EQ(server.script.run(row.line), row.reply) << row.line;
    // Version 11 is the 10 from before plus the add of x; a refusal that raised the version would
    // show here.
    EXPECT_EQ(server.show(), "ok 11 south/2/0 radio/3/0 Station/4/1 x/6/0") << "refusals change nothing";
}

// A run of look-ups without a change makes the map find devices by an index
// of their positions; every change must leave it finding them where they
// are now, not where they were.
TEST(ServerNetworkMap, LookUpsAfterManyWithoutChangesFollowEachChange)
{
    MapServer server;
    server.run({"map add north 1", "map add radio 3 north", "map add logger 4 radio", "map add south 2"});
    // Each refused add looks its name and its parent up and changes nothing.
    auto look_up_many_times = [&] {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(server.script.run("map add probe 1 nowhere"), "error name in use or no such parent");
    };
    // The four set-up adds leave version 5, so the first move gives 6. Adding under logger fails
    // once it is renamed Station, and the version stays 8. Modem outlives the deletion of radio
    // because it was moved under new just before, and the radio added last gets identifier 7, not
    // its old one.
    struct Row {
        const char* line;
        const char* reply;
        const char* map;
    } steps[] = {
        {"map move radio south", "ok", "ok 6 north/1/0 south/2/0 radio/3/1 logger/4/2"},
        {"map add modem 5 radio", "ok 5", "ok 7 north/1/0 south/2/0 radio/3/1 logger/4/2 modem/5/2"},
        {"map rename logger Station", "ok", "ok 8 north/1/0 south/2/0 radio/3/1 Station/4/2 modem/5/2"},
        {"map add old 6 logger", "error name in use or no such parent", "ok 8 north/1/0 south/2/0 radio/3/1 Station/4/2 modem/5/2"},
        {"map add new 6 STATION", "ok 6", "ok 9 north/1/0 south/2/0 radio/3/1 Station/4/2 new/6/3 modem/5/2"},
        {"map delete north", "ok", "ok 10 south/2/0 radio/3/1 Station/4/2 new/6/3 modem/5/2"},
        {"map move Station", "ok", "ok 11 south/2/0 radio/3/1 modem/5/2 Station/4/0 new/6/1"},
        {"map move modem new", "ok", "ok 12 south/2/0 radio/3/1 Station/4/0 new/6/1 modem/5/2"},
        {"map delete radio", "ok", "ok 13 south/2/0 Station/4/0 new/6/1 modem/5/2"},
        {"map add radio 3 modem", "ok 7", "ok 14 south/2/0 Station/4/0 new/6/1 modem/5/2 radio/3/3"},
    };
    for (const Row& step : steps) {
        // Done ahead of every step and not just once, because a change in between may end the run
        // of look-ups that brings the index into use.
        look_up_many_times();
        EXPECT_EQ(server.script.run(step.line), step.reply) << step.line;
        EXPECT_EQ(server.show(), step.map) << step.line;
    }
}

// Message 104 advises a session, and the map comes at once as message 105: the version, a 1, the
// number of devices, then type, identifier, name and depth of each. Radio has type 7 and
// identifier 2, which shows the order of those two; north has 1 for both.
TEST(ServerNetworkMap, AdvisedSessionsHearTheWholeMapAfterEachChange)
{
    MapServer server;
    server.run({"map add north 1"});
    deliver(server.core, server.link, make(1, 127, u4(2)));
    deliver(server.core, server.link, make(2, 104));
    std::string one = u4(1) + u4(1) + wide_hex(u"north") + u4(0);
    EXPECT_EQ(server.link.lines(), std::vector<std::string>{"2 105 " + u4(2) + u4(1) + u4(1) + one});
    server.link.sent.clear();
    server.run({"map add radio 7 north"});
    std::string two = one + u4(7) + u4(2) + wide_hex(u"radio") + u4(1);
    // The notice repeats north although only radio is new, so a session can replace its copy of
    // the map without merging. Session 1 is logged on but has not asked for notices, so it gets
    // none.
    EXPECT_EQ(server.link.lines(), std::vector<std::string>{"2 105 " + u4(3) + u4(1) + u4(2) + two});
    server.link.sent.clear();
    // Once the session has closed, it hears nothing more.
    deliver(server.core, server.link, make(2, 2));
    server.run({"map delete north"});
    EXPECT_TRUE(server.link.sent.empty());
    // An empty map is a notice without records.
    deliver(server.core, server.link, make(1, 104));
    // Version 4 and not 5: deleting north removed radio too, yet counts as one change.
    EXPECT_EQ(server.link.lines(), std::vector<std::string>{"1 105 " + u4(4) + u4(1) + u4(0)});
}

TEST(ServerNetworkMap, AddsAndDeletesWithTheMapVersionChecked)
{
    struct Row {
        const char* what;
        const char16_t* interface_version;
        std::vector<std::string> script;
        uint4 type;
        std::string body;
        std::string outcome;
        std::string map_after;
    } rows[] = {
        // The map starts at version 2 with north added.
        {"a root, any version on a new server", u"1.3.1.31", {}, 106, add_body(0, u"", 0, 9, u"path_1"), "0",
         "3 north/1/0 path_1/9/0"},
        {"a child with the map's version", u"1.3.1.30", {}, 106, add_body(2, u"NORTH", 1, 9, u"logger"), "0",
         "3 north/1/0 logger/9/1"},
        {"version 0 on an old server", u"1.3.1.30", {}, 106, add_body(0, u"", 0, 9, u"x"), "110", "2 north/1/0"},
        {"a stale version", u"1.3.14.2", {}, 106, add_body(1, u"", 0, 9, u"x"), "110", "2 north/1/0"},
        {"the map locked", u"1.3.14.2", {"map lock on"}, 106, add_body(0, u"", 0, 9, u"x"), "110", "2 north/1/0"},
        {"a name in use", u"1.3.14.2", {}, 106, add_body(0, u"", 0, 9, u"North"), "102", "2 north/1/0"},
        {"an empty name", u"1.3.14.2", {}, 106, add_body(0, u"", 0, 9, u""), "102", "2 north/1/0"},
        {"an unknown anchor", u"1.3.14.2", {}, 106, add_body(0, u"south", 1, 9, u"x"), "108", "2 north/1/0"},
        {"after an anchor", u"1.3.14.2", {"map add radio 3 north"}, 106, add_body(0, u"north", 2, 9, u"x"), "0",
         "4 north/1/0 radio/3/1 x/9/0"},
        {"before an anchor", u"1.3.14.2", {}, 106, add_body(0, u"north", 0, 9, u"x"), "0", "3 x/9/0 north/1/0"},
        {"a last root", u"1.3.14.2", {}, 106, add_body(0, u"", 2, 9, u"x"), "0", "3 north/1/0 x/9/0"},
        {"an unknown placing", u"1.3.14.2", {}, 106, add_body(0, u"north", 3, 9, u"x"), "108", "2 north/1/0"},
        {"a child of no anchor", u"1.3.14.2", {}, 106, add_body(0, u"", 1, 9, u"x"), "108", "2 north/1/0"},
        {"device type 0", u"1.3.14.2", {}, 106, add_body(0, u"", 0, 0, u"x"), "109", "2 north/1/0"},
        {"a forced outcome", u"1.3.14.2", {"fault 106 outcome 110"}, 106, add_body(0, u"", 0, 9, u"x"), "110",
         "2 north/1/0"},
        {"a branch deleted", u"1.3.1.31", {"map add radio 3 north"}, 112, delete_body(0, u"North"), "0", "4"},
        {"with the map's version", u"1.3.1.30", {"map add radio 3 north"}, 112, delete_body(3, u"radio"), "0",
         "4 north/1/0"},
        {"version 0 to delete on an old server", u"1.3.1.30", {}, 112, delete_body(0, u"north"), "105",
         "2 north/1/0"},
        {"a stale version to delete", u"1.3.14.2", {}, 112, delete_body(1, u"north"), "105", "2 north/1/0"},
        {"deleting from a locked map", u"1.3.14.2", {"map lock on"}, 112, delete_body(0, u"north"), "105",
         "2 north/1/0"},
        {"deleting without a name", u"1.3.14.2", {}, 112, delete_body(0, u""), "102", "2 north/1/0"},
        {"deleting an unknown device", u"1.3.14.2", {}, 112, delete_body(0, u"south"), "104", "2 north/1/0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MapServer server(row.interface_version);
        server.run({"map add north 1"});
        // Runs after north was added, so each line here that changes the map raises the version
        // above 2. With radio added it is 3, the version that the delete on the old server has to
        // name.
        server.run(row.script);
        deliver(server.core, server.link, make(1, row.type, row.body));
        // Stops here if nothing was sent, since front() on an empty list is undefined.
        ASSERT_FALSE(server.link.sent.empty());
        const Sent& answer = server.link.sent.front();
        EXPECT_EQ(answer.type, row.type + 1);
        // The outcome is written in decimal in the table and sent as a number, so 110 appears as
        // 0000006e after the transaction number.
        EXPECT_EQ(answer.body, u4(row.type == 106 ? 7 : 8) + u4(uint4(std::stoul(row.outcome))));
        // Checked for refusals as well: the tree and the version must be as they were before the
        // request.
        EXPECT_EQ(server.show(), "ok " + row.map_after);
    }
}

// Some bodies stop between two fields and one inside a string. In the delete cut to 20 digits the
// two numbers take 16, which leaves two bytes of the name. The cuts fall on even digits, so the
// hex still makes whole bytes.
TEST(ServerNetworkMap, CommandsCutShortAreRejected)
{
    struct Row {
        uint4 type;
        std::string body;
    } rows[] = {
        {106, add_body(0, u"", 0, 9, u"x").substr(0, 40)},
        {106, u4(7) + u4(0)},
        {112, delete_body(0, u"north").substr(0, 20)},
        {112, u4(8)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        MapServer server;
        server.run({"map add north 1"});
        deliver(server.core, server.link, make(1, row.type, row.body));
        ASSERT_EQ(server.link.sent.size(), 1u);
        // A body that cannot be read gets the general rejection, type 4 with reason 1, and not the
        // command's own answer 107 or 113 with an outcome.
        EXPECT_EQ(server.link.sent[0].type, 4u);
        EXPECT_EQ(server.link.sent[0].body.substr(0, 8), u4(1)) << "unsupported";
        EXPECT_EQ(server.show(), "ok 2 north/1/0");
    }
}

// Message 114 names a device and the number of the session to open for it. The device is added by
// a client and deleted by a script line, so this also shows that both work on the same map.
TEST(ServerNetworkMap, DevicesOfTheMapTakeDeviceSessions)
{
    MapServer server;
    deliver(server.core, server.link, make(1, 106, add_body(0, u"", 0, 9, u"logger")));
    deliver(server.core, server.link, make(1, 114, wide_hex(u"LOGGER") + u4(2)));
    EXPECT_EQ(server.core.sessions_of(server.link), (std::vector<uint4>{1, 2}));
    server.link.sent.clear();
    server.run({"map delete logger"});
    deliver(server.core, server.link, make(1, 114, wide_hex(u"logger") + u4(3)));
    // The refusal goes to session 3, the number asked for. Nothing else is in the list, so
    // deleting the device sent no message to session 2, which was opened for it earlier.
    EXPECT_EQ(server.link.lines(), std::vector<std::string>{"3 3 00000001"}) << "no such device any more";
}
