// The network mapper and the device mapper against the stand-in server, over
// TCP and in process: the map as the server pushes it after each change,
// hand-made notices for the order of the mirror's events, notices cut short,
// and the mappers' starts, failures and restarts.
#include "veyra/harvex/network_mapper.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Veyra::Harvex;
using Veyra::ClientBase;
using Veyra::Testing::Heard;
using Veyra::Testing::RecordingClient;
using Veyra::Testing::u4_hex;
using Veyra::Testing::wide_hex;

namespace {

std::string utf8(const StrUni& text)
{
    return text.to_utf8().c_str();
}

class MapListener : public NetworkMapperClient, public Heard {
public:
    void on_failure(NetworkMapper*, uint4 failure) override { this->failure(failure); }
    void on_notify(NetworkMapper*, uint4 version, uint4 second_value, bool first, uint4 count) override
    {
        add("notify " + std::to_string(version) + " " + std::to_string(second_value) + (first ? " first " : " later ") +
            std::to_string(count));
    }
    void on_device(NetworkMapper*, uint4 type, uint4 identifier, const StrUni& name, uint4 level, bool last) override
    {
        add("device " + std::to_string(type) + " " + std::to_string(identifier) + " " + utf8(name) + " " +
            std::to_string(level) + (last ? " last" : ""));
    }
    void on_snapshot_restored(NetworkMapper*) override { add("snapshot"); }
};

// Devices are named in what it heard; a parent change gives the identifiers.
class MirrorListener : public DeviceMapperClient, public Heard {
public:
    void on_change_start(DeviceMapper*) override { add("start"); }
    void on_change_complete(DeviceMapper*) override { add("complete"); }
    void on_device_added(DeviceMapper*, const device_handle& device) override
    {
        // Delivered after the whole notice was taken: the final parent shows.
        add("added " + utf8(device->get_name()) + " under " + std::to_string(device->get_parent_id()));
    }
    void on_device_deleted(DeviceMapper*, const device_handle& device) override
    {
        add("deleted " + utf8(device->get_name()));
    }
    void on_device_renamed(DeviceMapper*, const device_handle& device, const StrUni& old_name) override
    {
        add("renamed " + utf8(old_name) + " " + utf8(device->get_name()));
    }
    void on_device_parent_change(DeviceMapper*, const device_handle& device, uint4 old_parent) override
    {
        add("parent " + utf8(device->get_name()) + " " + std::to_string(old_parent) + " " +
            std::to_string(device->get_parent_id()));
    }
    void on_failure(DeviceMapper*, uint4 failure) override { this->failure(failure); }
    void on_snapshot_restored(DeviceMapper*) override { add("snapshot"); }
};

struct Record {
    uint4 type;
    uint4 id;
    std::u16string name;
    uint4 level;
};

// The hex body of a map notice.
std::string notice(uint4 version, const std::vector<Record>& records, uint4 second_value = 0x5a)
{
    std::string body = u4_hex(version) + u4_hex(second_value) + u4_hex(uint4(records.size()));
    for (const Record& record : records)
        body += u4_hex(record.type) + u4_hex(record.id) + wide_hex(record.name) + u4_hex(record.level);
    return body;
}

class Mappers : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        start_owner();
        // north(1) { radio(2) { logger(3) } } south(4)
        script({"map add north 1", "map add radio 3 north", "map add logger 6 radio", "map add south 2"});
    }

    // Pushes a message on a session of the owner's link.
    void push(uint4 session, uint4 type, const std::string& hex = "")
    {
        script({"send " + std::to_string(session) + " " + std::to_string(type) + (hex.empty() ? "" : " " + hex)});
    }

    // Waits for the event and then for the events that came with it.
    bool await_event(Heard& heard, const std::string& event)
    {
        return poll_until(
            [&] {
                for (const std::string& got : heard.events)
                    if (got == event)
                        return true;
                return false;
            },
            30000);
    }

    std::vector<std::string> names(const DeviceMapper& mapper)
    {
        std::vector<std::string> out;
        for (const auto& device : mapper.get_devices())
            out.push_back(utf8(device->get_name()));
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, Mappers, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

using Events = std::vector<std::string>;

} // namespace

TEST_P(Mappers, NetworkMapperHearsTheWholeMapAfterEveryChange)
{
    MapListener listener;
    NetworkMapper mapper;
    std::size_t before = log().size();
    mapper.start(&listener, &owner);
    ASSERT_TRUE(await_events(listener.events, 5));
    EXPECT_EQ(await_bodies("in", 104, before), Events{""});
    EXPECT_EQ(listener.events, (Events{"notify 5 1 first 4", "device 1 1 north 0", "device 3 2 radio 1",
                                       "device 6 3 logger 2", "device 2 4 south 0 last"}));
    listener.events.clear();
    script({"map delete radio"});
    ASSERT_TRUE(await_events(listener.events, 3));
    EXPECT_EQ(listener.events, (Events{"notify 6 1 later 2", "device 1 1 north 0", "device 2 4 south 0 last"}));
    listener.events.clear();
    // However many changes, only the first notice of a run is the first.
    script({"map delete north", "map delete south"});
    ASSERT_TRUE(await_events(listener.events, 3));
    EXPECT_EQ(listener.events, (Events{"notify 7 1 later 1", "device 2 4 south 0 last", "notify 8 1 later 0"}));
    EXPECT_EQ(mapper.get_transaction_state(), uint4(NetworkMapper::map_notified));

    listener.events.clear();
    push(mapper.get_session_no(), 969);
    ASSERT_TRUE(await_events(listener.events, 1));
    EXPECT_EQ(listener.events, Events{"snapshot"});
    EXPECT_EQ(mapper.get_transaction_state(), uint4(NetworkMapper::map_notified)) << "it keeps advising";

    // Started again, its first notice is the first once more.
    mapper.finish();
    listener.events.clear();
    mapper.start(&listener, &owner);
    ASSERT_TRUE(await_events(listener.events, 1));
    EXPECT_EQ(listener.events, Events{"notify 8 1 first 0"});
}

TEST_P(Mappers, NetworkMapperLogsOnByItselfOverARouter)
{
    MapListener listener;
    NetworkMapper mapper;
    mapper.set_logon_name(u"Admin");
    mapper.set_logon_password(u"Secret");
    mapper.start(&listener, new_router());
    ASSERT_TRUE(await_events(listener.events, 5));
    EXPECT_EQ(listener.events.front(), "notify 5 1 first 4");
    // The second header value is passed on as the server sent it.
    listener.events.clear();
    push(mapper.get_session_no(), 105, notice(9, {{4, 77, u"x", 0}}, 0xdeadbeef));
    ASSERT_TRUE(await_events(listener.events, 2));
    EXPECT_EQ(listener.events, (Events{"notify 9 3735928559 later 1", "device 4 77 x 0 last"}));
}

TEST_P(Mappers, NetworkMapperFailures)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        uint4 failure;
        std::string text;
    } rows[] = {
        // A notice cut in its first record: nothing of it is reported.
        {"a notice cut short", {"fault 104 truncate 20"}, 0, "An unrecognized failure has occurred"},
        {"a notice without its count", {"fault 104 truncate 8"}, 0, "An unrecognized failure has occurred"},
        {"unsupported", {"fault 104 reject 1"}, 3, "Attempted to use an unsupported transaction"},
        {"no access", {"fault 104 reject 4"}, 4, "The Harvex account does not have enough access"},
        {"session closed", {"fault 104 close 2"}, 2, "Communication with the server has been lost"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        script(row.script);
        MapListener listener;
        NetworkMapper mapper;
        mapper.start(&listener, &owner);
        ASSERT_TRUE(await_events(listener.events, 1));
        EXPECT_EQ(listener.events, Events{"failure " + std::to_string(row.failure)});
        std::ostringstream text;
        NetworkMapper::format_failure(text, row.failure);
        EXPECT_EQ(text.str(), row.text);
        EXPECT_EQ(mapper.get_transaction_state(), uint4(NetworkMapper::map_standby));
        EXPECT_EQ(mapper.get_session_no(), 0u);
    }
    std::ostringstream none;
    NetworkMapper::format_failure(none, 6);
    EXPECT_EQ(none.str(), "");
}

TEST_P(Mappers, NetworkMapperStartChecks)
{
    MapListener listener;
    NetworkMapper mapper;
    try {
        mapper.start(nullptr, &owner);
        FAIL() << "a missing client is refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid client pointer");
    }
    // A start the base refuses leaves the mapper ready to start again.
    RecordingClient idle;
    EXPECT_THROW(mapper.start(&listener, &idle), std::invalid_argument);
    EXPECT_EQ(mapper.get_transaction_state(), uint4(NetworkMapper::map_standby));
    mapper.start(&listener, &owner);
    EXPECT_THROW(mapper.start(&listener, &owner), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(listener.events, 5));

    // A listener gone before its events hears nothing, and the mapper stops.
    auto* gone = new MapListener;
    NetworkMapper other;
    other.start(gone, &owner);
    delete gone;
    ASSERT_TRUE(poll_until([&] { return other.get_transaction_state() == NetworkMapper::map_standby; }, 30000));
}

// A deep map whose levels rise and fall: each device hangs under the
// nearest device before it of a lower level (a second root under the
// first device), and a name finds the first device of that name whatever
// its letter case.
TEST_P(Mappers, DeviceMapperFindsEachParentAndNameInADeepMap)
{
    MirrorListener listener;
    DeviceMapper mapper;
    mapper.start(&listener, &owner);
    ASSERT_TRUE(await_event(listener, "complete"));
    listener.events.clear();
    struct ParentRow {
        Record record;
        uint4 parent;
    };
    const ParentRow rows[] = {
        {{1, 1, u"root", 0}, 0},  {{1, 2, u"a", 1}, 1},     {{1, 3, u"a1", 2}, 2},  {{1, 4, u"a11", 3}, 3},
        {{1, 5, u"Mast", 2}, 2},  {{1, 6, u"b", 1}, 1},     {{1, 7, u"b1", 2}, 6},  {{1, 8, u"b11", 3}, 7},
        {{1, 9, u"MAST", 3}, 7},  {{1, 10, u"c", 1}, 1},    {{1, 11, u"other", 0}, 1}, {{1, 12, u"d", 1}, 11},
    };
    std::vector<Record> records;
    for (const ParentRow& row : rows)
        records.push_back(row.record);
    push(mapper.get_session_no(), 105, notice(200, records));
    ASSERT_TRUE(await_event(listener, "complete"));
    for (const ParentRow& row : rows) {
        SCOPED_TRACE(utf8(StrUni(row.record.name.c_str())));
        DeviceMapper::device_handle device;
        ASSERT_TRUE(mapper.find_device(device, row.record.id));
        EXPECT_EQ(device->get_parent_id(), row.parent);
    }
    DeviceMapper::device_handle found;
    ASSERT_TRUE(mapper.find_device_by_name(found, u"mast"));
    EXPECT_EQ(found->get_identifier(), 5u) << "the first of the name";
    EXPECT_TRUE(mapper.find_device_by_name(found, u"B11"));
    EXPECT_EQ(found->get_identifier(), 8u);
    EXPECT_FALSE(mapper.find_device_by_name(found, u"b1 "));
}

TEST_P(Mappers, DeviceMapperReportsEachNoticeInOrder)
{
    MirrorListener listener;
    DeviceMapper mapper;
    mapper.start(&listener, &owner);
    ASSERT_TRUE(await_event(listener, "complete"));
    // The second root hangs under the first device; the first device has no parent.
    EXPECT_EQ(listener.events, (Events{"start", "added north under 0", "added radio under 1", "added logger under 2",
                                       "added south under 1", "parent radio 0 1", "parent logger 0 2",
                                       "parent south 0 1", "complete"}));
    DeviceMapper::device_handle north;
    ASSERT_TRUE(mapper.find_device(north, 1));
    EXPECT_EQ(north->get_parent_id(), 0u);
    EXPECT_EQ(north->get_children(), (std::list<uint4>{2, 4})) << "not its own child";
    EXPECT_EQ(north->get_version_mark(), 5u);

    // One notice with a case-only rename, an addition, a rename with a move,
    // and an omission: added and renamed in record order, then deleted, then
    // the parent changes.
    listener.events.clear();
    push(mapper.get_session_no(), 105,
         notice(100, {{1, 1, u"north", 0}, {3, 2, u"RADIO", 1}, {5, 7, u"mast", 1}, {6, 3, u"station", 2}}));
    ASSERT_TRUE(await_event(listener, "complete"));
    EXPECT_EQ(listener.events, (Events{"start", "added mast under 1", "renamed logger station", "deleted south",
                                       "parent mast 0 1", "parent station 2 7", "complete"}));
    DeviceMapper::device_handle radio;
    ASSERT_TRUE(mapper.find_device_by_name(radio, u"Radio"));
    EXPECT_EQ(utf8(radio->get_name()), "radio") << "a change of letter case alone is no rename";
    EXPECT_EQ(radio->get_children(), std::list<uint4>{});
    DeviceMapper::device_handle gone;
    EXPECT_FALSE(mapper.find_device(gone, 4));
    EXPECT_FALSE(mapper.find_device_by_name(gone, u"south"));
    EXPECT_EQ(gone.get_rep(), nullptr);

    // The same notice again: nothing between start and complete.
    listener.events.clear();
    push(mapper.get_session_no(), 105,
         notice(100, {{1, 1, u"north", 0}, {3, 2, u"RADIO", 1}, {5, 7, u"mast", 1}, {6, 3, u"station", 2}}));
    ASSERT_TRUE(await_event(listener, "complete"));
    EXPECT_EQ(listener.events, (Events{"start", "complete"}));

    // The same version once more, without a device: it is still deleted. A
    // device listed twice counts once; a type that changed is not taken.
    listener.events.clear();
    push(mapper.get_session_no(), 105,
         notice(100, {{1, 1, u"north", 0}, {3, 2, u"radio", 1}, {9, 7, u"mast", 1}, {3, 2, u"radio", 1}}));
    ASSERT_TRUE(await_event(listener, "complete"));
    EXPECT_EQ(listener.events, (Events{"start", "deleted station", "complete"}));
    EXPECT_EQ(names(mapper), (std::vector<std::string>{"north", "radio", "mast"}));
    DeviceMapper::device_handle mast;
    ASSERT_TRUE(mapper.find_device(mast, 7));
    EXPECT_EQ(mast->get_device_type(), 5u);

    // A device that becomes the first loses its parent.
    listener.events.clear();
    push(mapper.get_session_no(), 105, notice(101, {{3, 2, u"radio", 0}, {5, 7, u"mast", 1}}));
    ASSERT_TRUE(await_event(listener, "complete"));
    EXPECT_EQ(listener.events, (Events{"start", "deleted north", "parent radio 1 0", "parent mast 1 2", "complete"}));

    // No devices: every known one deleted, no tree derived.
    listener.events.clear();
    push(mapper.get_session_no(), 105, notice(102, {}));
    ASSERT_TRUE(await_event(listener, "complete"));
    EXPECT_EQ(listener.events, (Events{"start", "deleted radio", "deleted mast", "complete"}));
    EXPECT_TRUE(mapper.get_devices().empty());
}

TEST_P(Mappers, DeviceMapperTakesNothingOfANoticeCutShort)
{
    MirrorListener listener;
    DeviceMapper mapper;
    mapper.start(&listener, &owner);
    ASSERT_TRUE(await_event(listener, "complete"));
    listener.events.clear();
    // The whole map but for the last record's level: south must not be
    // reported deleted, nor anything else changed.
    std::string whole = notice(6, {{1, 1, u"north", 0}, {3, 2, u"radio", 1}, {6, 3, u"logger", 2}, {2, 4, u"south", 0}});
    push(mapper.get_session_no(), 105, whole.substr(0, whole.size() - 8));
    ASSERT_TRUE(await_events(listener.events, 1));
    EXPECT_EQ(listener.events, Events{"failure 0"});
    EXPECT_EQ(names(mapper), (std::vector<std::string>{"north", "radio", "logger", "south"}));
    EXPECT_EQ(mapper.get_transaction_state(), uint4(DeviceMapper::map_standby));

    // Started again after the failure, it reports only what changed since.
    script({"map rename south southern", "map add mast 5 north"});
    listener.events.clear();
    mapper.start(&listener, &owner);
    ASSERT_TRUE(await_event(listener, "complete"));
    EXPECT_EQ(listener.events,
              (Events{"start", "added mast under 1", "renamed south southern", "parent mast 0 1", "complete"}));
}

TEST_P(Mappers, DeviceMapperFollowsTheServer)
{
    MirrorListener listener;
    DeviceMapper mapper;
    mapper.start(&listener, &owner);
    ASSERT_TRUE(await_event(listener, "complete"));
    listener.events.clear();
    script({"map move logger south"});
    ASSERT_TRUE(await_event(listener, "complete"));
    EXPECT_EQ(listener.events, (Events{"start", "parent logger 2 4", "complete"}));

    // Finished and started again: the devices still there are neither added
    // nor deleted.
    mapper.finish();
    listener.events.clear();
    mapper.start(&listener, &owner);
    ASSERT_TRUE(await_event(listener, "complete"));
    EXPECT_EQ(listener.events, (Events{"start", "complete"}));

    listener.events.clear();
    push(mapper.get_session_no(), 969);
    ASSERT_TRUE(await_events(listener.events, 1));
    EXPECT_EQ(listener.events, Events{"snapshot"});

    listener.events.clear();
    script({"close " + std::to_string(mapper.get_session_no()) + " 2"});
    ASSERT_TRUE(await_events(listener.events, 1));
    EXPECT_EQ(listener.events, Events{"failure 2"});
    EXPECT_EQ(mapper.get_devices().size(), 4u) << "the devices outlive the run";
}

TEST_P(Mappers, DeviceMapperStartChecks)
{
    MirrorListener listener;
    DeviceMapper mapper;
    try {
        mapper.start(nullptr, &owner);
        FAIL() << "a missing client is refused";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid client pointer specified");
    }
    mapper.start(&listener, &owner);
    EXPECT_THROW(mapper.start(&listener, &owner), ClientBase::exc_invalid_state);
    // A client that goes away stops the mapper at its next event.
    ASSERT_TRUE(await_event(listener, "complete"));
    auto* gone = new MirrorListener;
    mapper.finish();
    mapper.start(gone, &owner);
    delete gone;
    ASSERT_TRUE(poll_until([&] { return mapper.get_transaction_state() == DeviceMapper::map_standby; }, 30000));
    EXPECT_EQ(mapper.get_devices().size(), 4u);
}
