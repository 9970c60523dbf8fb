// The device adder and the branch deleter against the stand-in server, over
// TCP and in process, on both sides of the map-version gate; the path a
// program builds to its device; and the device-type test that names the
// path's end.
#include "veyra/harvex/map_changes.h"
#include "veyra/harvex/modem_type_changes.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Veyra::Harvex;
using Veyra::ClientBase;
using Veyra::Testing::Heard;
using Veyra::Testing::outcome_text;
using Veyra::Testing::RecordingClient;
using Veyra::Testing::ServerSetup;
using Veyra::Testing::u4_hex;
using Veyra::Testing::wide_hex;

namespace {

class AddListener : public DeviceAdderClient, public Heard {
public:
    void on_complete(DeviceAdder*, uint4 outcome) override { add("added " + std::to_string(outcome)); }
};

class DeleteListener : public BranchDeleterClient, public Heard {
public:
    void on_complete(BranchDeleter*, uint4 outcome) override { add("deleted " + std::to_string(outcome)); }
};

// Collects the roots of the map from its first notice.
class RootsListener : public NetworkMapperClient, public Heard {
public:
    void on_failure(NetworkMapper*, uint4 failure) override { this->failure(failure); }
    void on_notify(NetworkMapper*, uint4, uint4, bool, uint4 count) override
    {
        if (count == 0)
            add("map");
    }
    void on_device(NetworkMapper*, uint4, uint4, const StrUni& name, uint4 level, bool last) override
    {
        if (level == 0)
            roots.push_back(name);
        if (last)
            add("map");
    }
    std::vector<StrUni> roots;
};

class MapChanges : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }

    void start_at(const char* version)
    {
        ServerSetup setup;
        setup.interface_version = version;
        start_owner(setup);
        // north(1) { radio(2) } south(3): map version 4
        script({"map add north 1", "map add radio 3 north", "map add south 2"});
    }

    std::string map() { return front->command("map show"); }

    uint4 add(const char16_t* name, uint4 type, const char16_t* anchor, uint4 code)
    {
        AddListener listener;
        DeviceAdder adder;
        adder.set_device_name(name);
        adder.set_device_type(type);
        adder.set_anchor_name(anchor);
        adder.set_anchor_code(code);
        adder.start(&listener, &owner);
        if (!await_events(listener.events, 1))
            return 1000;
        return std::stoul(listener.events.at(0).substr(6));
    }

    uint4 remove(const StrUni& name)
    {
        DeleteListener listener;
        BranchDeleter deleter;
        deleter.set_device_name(name);
        deleter.start(&listener, &owner);
        if (!await_events(listener.events, 1))
            return 1000;
        return std::stoul(listener.events.at(0).substr(8));
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, MapChanges, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST(StationTypes, EveryRunAndItsNeighbours)
{
    const uint4 loggers[] = {1, 8, 10, 18, 22, 40, 44, 52, 56, 60, 63, 67, 69, 73};
    const uint4 others[] = {0, 9, 11, 17, 23, 39, 45, 51, 57, 59, 61, 62, 68, 74, 1000, 0xFFFFFFFF};
    for (uint4 type : loggers)
        EXPECT_TRUE(is_station_type(type)) << type;
    for (uint4 type : others)
        EXPECT_FALSE(is_station_type(type)) << type;
    // Every code of the listed ranges, and nothing else below 100.
    int count = 0;
    for (uint4 type = 0; type < 100; ++type)
        count += is_station_type(type) ? 1 : 0;
    EXPECT_EQ(count, 8 + 1 + 5 + 5 + 5 + 1 + 5 + 5);
}

TEST_P(MapChanges, CommandsWaitForTheMapVersionOnlyOnOlderServers)
{
    struct Row {
        const char* version;
        bool advised;   // the map version read from a notice first
    } rows[] = {
        {"1.3.14.2", false},
        {"1.3.1.31", false},
        {"1.3.1.30", true},
        {"1.3", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        start_at(row.version);
        std::size_t before = log().size();
        EXPECT_EQ(add(u"mast", 5, u"north", DeviceAdder::anchor_child), 1u);
        std::string version = u4_hex(row.advised ? 4 : 0);
        EXPECT_EQ(await_bodies("in", 106, before),
                  std::vector<std::string>{u4_hex(1) + version + wide_hex(u"north") + u4_hex(1) + u4_hex(5) +
                                           wide_hex(u"mast")});
        EXPECT_EQ(bodies("in", 104, before).size(), row.advised ? 1u : 0u);
        before = log().size();
        EXPECT_EQ(remove(u"radio"), 1u);
        version = u4_hex(row.advised ? 5 : 0);
        EXPECT_EQ(await_bodies("in", 112, before), std::vector<std::string>{u4_hex(1) + version + wide_hex(u"radio")});
        EXPECT_EQ(bodies("in", 104, before).size(), row.advised ? 1u : 0u);
        EXPECT_EQ(map(), "ok 6 north/1/0 mast/5/1 south/2/0");
    }
}

TEST_P(MapChanges, AdderOutcomes)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        uint4 outcome;
        std::string text;
    } rows[] = {
        {"added", {}, 1, "success"},
        {"a name in use", {"fault 106 outcome 102"}, 6, "an invalid device name was specified"},
        {"server outcome 103", {"fault 106 outcome 103"}, 0, "An unrecognized failure has occurred"},
        {"no such place", {"fault 106 outcome 108"}, 7, "the new device could not be added at the specified location"},
        {"a type unknown", {"fault 106 outcome 109"}, 8, "the specified device type is not supported by the server"},
        {"locked", {"map lock on"}, 9, "the network map is locked by another client"},
        {"an unlisted outcome", {"fault 106 outcome 55"}, 0, "An unrecognized failure has occurred"},
        {"an answer cut before its outcome", {"fault 106 truncate 4"}, 0, "An unrecognized failure has occurred"},
        {"unsupported", {"fault 106 reject 1"}, 4, "Attempted to use an unsupported transaction"},
        {"no access", {"fault 106 reject 4"}, 5, "The Harvex account does not have enough access"},
        {"session lost", {"fault 106 close 2"}, 3, "Communication with the server has been lost"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        EXPECT_EQ(add(u"mast", 5, u"", DeviceAdder::anchor_none), row.outcome);
        EXPECT_EQ(outcome_text<DeviceAdder>(row.outcome), row.text);
        // An answer cut short still follows a change the server made.
        bool changed = row.outcome == 1 || row.script[0] == "fault 106 truncate 4";
        EXPECT_EQ(map().find("mast") != std::string::npos, changed) << map();
    }
    // The server's own refusals, as the stand-in gives them.
    start_at("1.3.14.2");
    EXPECT_EQ(add(u"NORTH", 5, u"", 0), 6u);
    EXPECT_EQ(add(u"mast", 5, u"nowhere", 1), 7u);
    EXPECT_EQ(add(u"mast", 0, u"", 0), 8u);
    EXPECT_EQ(outcome_text<DeviceAdder>(2), "Invalid logon information supplied to the server");
}

TEST_P(MapChanges, DeleterOutcomes)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        const char16_t* name;
        uint4 outcome;
    } rows[] = {
        {"deleted", {}, u"north", 1},
        {"server outcome 102", {"fault 112 outcome 102"}, u"north", 6},
        {"server outcome 103", {"fault 112 outcome 103"}, u"north", 6},
        {"no such device", {}, u"nowhere", 7},
        {"locked", {"map lock on"}, u"north", 8},
        {"an unlisted outcome", {"fault 112 outcome 110"}, u"north", 0},
        {"an answer cut before its outcome", {"fault 112 truncate 7"}, u"north", 0},
        {"unsupported", {"fault 112 reject 1"}, u"north", 4},
        {"no access", {"fault 112 reject 4"}, u"north", 5},
        {"session lost", {"fault 112 close 2"}, u"north", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        EXPECT_EQ(remove(row.name), row.outcome);
        bool changed = row.outcome == 1 || (!row.script.empty() && row.script[0] == "fault 112 truncate 7");
        EXPECT_EQ(map() == "ok 5 south/2/0", changed) << map();
    }
    // On an older server, a notice cut before its version ends the delete.
    start_at("1.3.1.30");
    script({"fault 104 truncate 2"});
    std::size_t before = log().size();
    EXPECT_EQ(remove(u"north"), 0u);
    EXPECT_EQ(await_bodies("in", 104, before).size(), 1u);
    EXPECT_TRUE(bodies("in", 112, before).empty());
    EXPECT_EQ(map(), "ok 4 north/1/0 radio/3/1 south/2/0");
}

TEST_P(MapChanges, AdderOnAnOlderServerSendsOneCommandWhateverTheMapDoes)
{
    start_at("1.3.1.30");
    script({"fault 106 delay 300"});
    AddListener listener;
    DeviceAdder adder;
    adder.set_device_name(u"mast");
    adder.set_device_type(5);
    std::size_t before = log().size();
    adder.start(&listener, &owner);
    ASSERT_EQ(await_bodies("in", 106, before).size(), 1u);
    // The map changes while the add waits for its answer: its mapper hears it.
    script({"map add east 4", "map delete east"});
    ASSERT_TRUE(await_events(listener.events, 1));
    EXPECT_EQ(listener.events, std::vector<std::string>{"added 1"});
    EXPECT_EQ(bodies("in", 106, before).size(), 1u);
    EXPECT_EQ(map(), "ok 7 north/1/0 radio/3/1 south/2/0 mast/5/0");
    EXPECT_EQ(adder.get_transaction_state(), 0u);
}

TEST_P(MapChanges, StartsStateAndClientsThatGoAway)
{
    AddListener listener;
    DeviceAdder adder;
    try {
        adder.start(nullptr, &owner);
        FAIL() << "a missing client is refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid client pointer specified");
    }
    DeleteListener delete_listener;
    BranchDeleter deleter;
    EXPECT_THROW(deleter.start(nullptr, &owner), std::invalid_argument);
    // A start the base refuses leaves the operations ready to start again.
    RecordingClient idle;
    EXPECT_THROW(adder.start(&listener, &idle), std::invalid_argument);
    EXPECT_THROW(deleter.start(&delete_listener, &idle), std::invalid_argument);
    EXPECT_EQ(adder.get_transaction_state(), 0u);
    EXPECT_EQ(deleter.get_transaction_state(), 0u);

    script({"fault 106 delay 300", "fault 112 delay 300"});
    adder.set_device_name(u"mast");
    adder.set_device_type(5);
    adder.start(&listener, &owner);
    EXPECT_THROW(adder.start(&listener, &owner), ClientBase::exc_invalid_state);
    EXPECT_THROW(adder.set_device_name(u"x"), ClientBase::exc_invalid_state);
    EXPECT_THROW(adder.set_device_type(1), ClientBase::exc_invalid_state);
    EXPECT_THROW(adder.set_anchor_name(u"x"), ClientBase::exc_invalid_state);
    EXPECT_THROW(adder.set_anchor_code(1), ClientBase::exc_invalid_state);
    deleter.set_device_name(u"south");
    deleter.start(&delete_listener, &owner);
    EXPECT_THROW(deleter.set_device_name(u"x"), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(listener.events, 1));
    ASSERT_TRUE(await_events(delete_listener.events, 1));
    EXPECT_EQ(listener.events, std::vector<std::string>{"added 1"});
    EXPECT_EQ(delete_listener.events, std::vector<std::string>{"deleted 1"});

    // After its outcome, the same adder starts again with new properties.
    adder.set_device_name(u"logger");
    adder.set_anchor_name(u"mast");
    adder.set_anchor_code(DeviceAdder::anchor_child);
    adder.start(&listener, &owner);
    ASSERT_TRUE(await_events(listener.events, 2));
    EXPECT_EQ(listener.events.back(), "added 1");
    EXPECT_EQ(map(), "ok 7 north/1/0 radio/3/1 mast/5/0 logger/5/1");

    // Clients that go before the answer hear nothing; the operations return
    // to standby all the same.
    std::size_t before = log().size();
    auto gone_adder = std::make_unique<AddListener>();
    auto gone_deleter = std::make_unique<DeleteListener>();
    adder.set_device_name(u"later");
    adder.start(gone_adder.get(), &owner);
    deleter.set_device_name(u"logger");
    deleter.start(gone_deleter.get(), &owner);
    gone_adder.reset();
    gone_deleter.reset();
    ASSERT_EQ(await_bodies("out", 107, before).size(), 1u);
    ASSERT_EQ(await_bodies("out", 113, before).size(), 1u);
    ASSERT_TRUE(poll_until(
        [&] { return adder.get_transaction_state() == 0 && deleter.get_transaction_state() == 0; }, 30000));
    EXPECT_EQ(map(), "ok 9 north/1/0 radio/3/1 mast/5/0 later/5/1");
}

TEST_P(MapChanges, AThreeHopPathAfterTheRootBranchesAreDeleted)
{
    for (const char* version : {"1.3.14.2", "1.3.1.30"}) {
        SCOPED_TRACE(version);
        start_at(version);
        // What a program does before it talks to a device through a path:
        // learn the roots, delete each branch, then add one device a hop.
        RootsListener roots;
        NetworkMapper mapper;
        mapper.start(&roots, &owner);
        ASSERT_TRUE(await_events(roots.events, 1));
        mapper.finish();
        ASSERT_EQ(roots.roots.size(), 2u);
        for (const StrUni& root : roots.roots)
            ASSERT_EQ(remove(root), 1u);
        EXPECT_EQ(map(), "ok 6");
        const uint4 logger_type = 6;
        ASSERT_TRUE(is_station_type(logger_type));
        ASSERT_EQ(add(u"path_1", 12, u"", DeviceAdder::anchor_none), 1u);
        ASSERT_EQ(add(u"path_2", 13, u"path_1", DeviceAdder::anchor_child), 1u);
        ASSERT_EQ(add(u"logger", logger_type, u"path_2", DeviceAdder::anchor_child), 1u);
        EXPECT_EQ(map(), "ok 9 path_1/12/0 path_2/13/1 logger/6/2");
    }
}

namespace {

class MoveListener : public BranchMoverClient, public Heard {
public:
    void on_complete(BranchMover*, uint4 outcome) override { add("moved " + std::to_string(outcome)); }
};

class ModemListener : public ModemTypeAdderClient, public ModemTypeChangerClient, public Heard {
public:
    void on_complete(ModemTypeAdder*, uint4 outcome) override { add(std::to_string(outcome)); }
    void on_complete(ModemTypeChanger*, uint4 outcome) override { add(std::to_string(outcome)); }
};

// Sends commands of its own making on its session.
class RawClient : public RecordingClient {
public:
    using ClientBase::send_message;
};

} // namespace

TEST_P(MapChanges, TheMoverWaitsForTheMapVersionOnlyOnOlderServers)
{
    struct Row {
        const char* version;
        bool advised;
    } rows[] = {{"1.3.1.31", false}, {"1.3.14.2", false}, {"1.3.1.30", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        start_at(row.version);
        // The answer waits, so that a change meanwhile sends a second notice.
        script({"fault 119 delay 300"});
        MoveListener listener;
        BranchMover mover;
        mover.set_device_name(u"south");
        mover.set_anchor_name(u"north");
        std::size_t before = log().size();
        mover.start(&listener, &owner);
        ASSERT_EQ(await_bodies("in", 119, before).size(), 1u);
        script({"map add east 4"});
        ASSERT_TRUE(await_events(listener.events, 1));
        EXPECT_EQ(listener.events, std::vector<std::string>{"moved 1"});
        // The anchor type is "after" unless set.
        EXPECT_EQ(settled_bodies("in", 119, before),
                  std::vector<std::string>{u4_hex(1) + u4_hex(row.advised ? 4 : 0) + wide_hex(u"south") +
                                           wide_hex(u"north") + u4_hex(BranchMover::anchor_after)});
        EXPECT_EQ(bodies("in", 104, before).size(), row.advised ? 1u : 0u);
        EXPECT_EQ(map(), "ok 6 north/1/0 radio/3/1 south/2/0 east/4/0");
    }
}

TEST_P(MapChanges, MoverOutcomesAndPlaces)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        const char16_t* device;
        const char16_t* anchor;
        uint4 type;
        uint4 outcome;
        std::string map_after;   // empty: unchanged
    } rows[] = {
        {"as a child", {}, u"south", u"radio", 1, 1, "north/1/0 radio/3/1 south/2/2"},
        {"before", {}, u"south", u"north", 0, 1, "south/2/0 north/1/0 radio/3/1"},
        {"after a branch", {}, u"radio", u"north", 2, 1, "north/1/0 radio/3/0 south/2/0"},
        {"a branch with what is below it", {}, u"north", u"south", 1, 1, "south/2/0 north/1/1 radio/3/2"},
        {"no such device", {}, u"nowhere", u"north", 1, 6, ""},
        {"no such anchor", {}, u"south", u"nowhere", 1, 7, ""},
        {"under itself", {}, u"north", u"radio", 1, 8, ""},
        {"busy", {"fault 119 outcome 104"}, u"south", u"north", 1, 9, ""},
        {"locked", {"map lock on"}, u"south", u"north", 1, 10, ""},
        {"an unlisted result", {"fault 119 outcome 7"}, u"south", u"north", 1, 0, ""},
        {"an answer cut before its result", {"fault 119 truncate 4"}, u"south", u"north", 1, 0, "moved"},
        {"unsupported", {"fault 119 reject 1"}, u"south", u"north", 1, 4, ""},
        {"no access", {"fault 119 reject 4"}, u"south", u"north", 1, 5, ""},
        {"session lost", {"fault 119 close 2"}, u"south", u"north", 1, 3, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        MoveListener listener;
        BranchMover mover;
        mover.set_device_name(row.device);
        mover.set_anchor_name(row.anchor);
        mover.set_anchor_type(row.type);
        mover.start(&listener, &owner);
        ASSERT_TRUE(await_events(listener.events, 1));
        EXPECT_EQ(listener.events, std::vector<std::string>{"moved " + std::to_string(row.outcome)});
        EXPECT_EQ(mover.get_transaction_state(), 0u);
        if (row.map_after.empty()) {
            EXPECT_EQ(map(), "ok 4 north/1/0 radio/3/1 south/2/0");
        } else if (row.map_after != "moved") {
            EXPECT_EQ(map(), "ok 5 " + row.map_after);
        }
    }
    // On an old server, a stale version is refused as busy.
    start_at("1.3.1.30");
    script({"fault 104 drop"});
    MoveListener listener;
    BranchMover mover;
    mover.set_device_name(u"south");
    mover.set_anchor_name(u"north");
    std::size_t before = log().size();
    mover.start(&listener, &owner);
    ASSERT_EQ(await_bodies("in", 104, before).size(), 1u);
    // No notice comes; the mover waits for one and sends nothing yet.
    pump_for(100);
    EXPECT_TRUE(bodies("in", 119, before).empty());
    mover.finish();

    struct Text {
        uint4 outcome;
        const char* text;
    } const texts[] = {
        {0, "An unrecognized failure has occurred"},
        {1, "success"},
        {2, "Invalid logon information supplied to the server"},
        {3, "Communication with the server has been lost"},
        {6, "invalid target device specified"},
        {7, "invalid anchor device specified"},
        {8, "the target device cannot be attached as specified"},
        {9, "the network is busy"},
        {10, "the network has been locked by another client"},
        {11, "An unrecognized failure has occurred"},
    };
    for (const Text& text : texts)
        EXPECT_EQ(outcome_text<BranchMover>(text.outcome), text.text) << text.outcome;
}

TEST_P(MapChanges, TheStandInChecksTheMapVersionOfAMove)
{
    struct Row {
        const char* version;
        uint4 map_version;   // the map is at 4
        uint4 result;
    } rows[] = {
        {"1.3.1.30", 4, 0}, {"1.3.1.30", 3, 104}, {"1.3.1.30", 0, 104},
        {"1.3.1.31", 0, 0}, {"1.3.1.31", 3, 104}, {"1.3.1.31", 4, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.version) + " " + std::to_string(row.map_version));
        start_at(row.version);
        RawClient raw;
        raw.set_logon_name(u"Admin");
        raw.set_allow_plain_logon(true);
        raw.start(new_router());
        ASSERT_TRUE(await_events(raw.events, 1));
        std::size_t before = log().size();
        Tev::Messaging::Message move(raw.get_session_no(), 119);
        move.add_uint4(77);
        move.add_uint4(row.map_version);
        move.add_wstr(u"south");
        move.add_wstr(u"north");
        move.add_uint4(1);
        raw.send_message(move);
        EXPECT_EQ(await_bodies("out", 120, before), std::vector<std::string>{u4_hex(77) + u4_hex(row.result)});
    }
}

TEST_P(MapChanges, ModemTypeAdderAndChangerOutcomes)
{
    struct Row {
        const char* what;
        bool adding;
        std::vector<std::string> script;
        const char16_t* name;
        const char* reset;
        uint4 outcome;
        std::string types_after;
    } rows[] = {
        {"added", true, {}, u"Fresh", "ATZ", 1, "Dialer/AT/ATZ/custom Basic/AT/AT/builtin Fresh/ATZ//custom"},
        {"a name in use", true, {}, u"dialer", "ATZ", 6, ""},
        {"an empty name", true, {}, u"", "ATZ", 6, ""},
        {"server result 3", true, {}, u"Fresh", "AT\x01", 7, ""},
        {"locked", true, {"map lock on"}, u"Fresh", "ATZ", 8, ""},
        {"server result 5", true, {"fault 135 outcome 5"}, u"Fresh", "ATZ", 0, ""},
        {"unsupported", true, {"fault 135 reject 1"}, u"Fresh", "ATZ", 4, ""},
        {"session lost", true, {"fault 135 close 2"}, u"Fresh", "ATZ", 3, ""},
        {"changed", false, {}, u"DIALER", "ATZ", 1, "Dialer/ATZ//custom Basic/AT/AT/builtin"},
        {"no such type", false, {}, u"Fresh", "ATZ", 6, ""},
        {"built in", false, {}, u"Basic", "ATZ", 7, ""},
        {"invalid characters", false, {}, u"Dialer", "AT\x7f", 8, ""},
        {"locked", false, {"map lock on"}, u"Dialer", "ATZ", 9, ""},
        {"an unlisted result", false, {"fault 132 outcome 6"}, u"Dialer", "ATZ", 0, ""},
        {"a result cut short", false, {"fault 132 truncate 6"}, u"Dialer", "ATZ", 0, "Dialer/ATZ//custom Basic/AT/AT/builtin"},
        {"no access", false, {"fault 132 reject 4"}, u"Dialer", "ATZ", 5, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.adding ? "adder: " : "changer: ") + row.what);
        start_at("1.3.14.2");
        script({"modem add Dialer AT ATZ", "modem add Basic AT AT builtin"});
        script(row.script);
        ModemListener listener;
        std::size_t before = log().size();
        if (row.adding) {
            ModemTypeAdder adder;
            adder.set_name(row.name);
            adder.set_reset(row.reset);
            adder.start(&listener, &owner);
            ASSERT_TRUE(await_events(listener.events, 1));
            EXPECT_EQ(adder.get_transaction_state(), 0u);
        } else {
            ModemTypeChanger changer;
            changer.set_name(row.name);
            changer.set_reset(row.reset);
            changer.start(&listener, &owner);
            ASSERT_TRUE(await_events(listener.events, 1));
        }
        EXPECT_EQ(listener.events, std::vector<std::string>{std::to_string(row.outcome)});
        // The init command was left empty: it travels as a string of length 0.
        EXPECT_EQ(settled_bodies("in", row.adding ? 135 : 132, before),
                  std::vector<std::string>{u4_hex(1) + wide_hex(row.name) + Veyra::Testing::str_hex(row.reset) +
                                           u4_hex(0)});
        std::string const unchanged = "Dialer/AT/ATZ/custom Basic/AT/AT/builtin";
        EXPECT_EQ(front->command("modem show"), "ok " + (row.types_after.empty() ? unchanged : row.types_after));
    }
}

TEST_P(MapChanges, ModemTypeStartsRefuseWhatTheyCannotUse)
{
    ModemListener listener;
    ModemTypeAdder adder;
    ModemTypeChanger changer;
    try {
        adder.start(nullptr, &owner);
        FAIL() << "a missing client is refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid client pointer");
    }
    EXPECT_THROW(changer.start(nullptr, &owner), std::invalid_argument);
    script({"fault 135 delay 200"});
    adder.set_name(u"Fresh");
    adder.start(&listener, &owner);
    EXPECT_THROW(adder.start(&listener, &owner), ClientBase::exc_invalid_state);
    EXPECT_THROW(adder.set_name(u"x"), ClientBase::exc_invalid_state);
    EXPECT_THROW(adder.set_reset("x"), ClientBase::exc_invalid_state);
    EXPECT_THROW(adder.set_init("x"), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(listener.events, 1));
    EXPECT_EQ(listener.events, std::vector<std::string>{"1"});
    // A result outside a run is the base's to handle, not an outcome.
    EXPECT_EQ(adder.get_transaction_state(), 0u);
}
