// The collect-area transactions against the stand-in server, over TCP and in
// process: the inlocs area's creation on both sides of the version gate,
// the setters' outcomes and set outcomes, and the maintainer keeping an
// area's list in step with its values, its update timer driven in test time.
#include "veyra/device/collect_areas.h"

#include "foundation/tests/support/virtual_timers.h"
#include "veyra/device/settings_clients.h"
#include "veyra/settings/device_list_settings.h"
#include "veyra/settings/simple_settings.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace CollectAreaOps = Veyra::Device::CollectArea;
using Veyra::ClientBase;
using Veyra::Setting;
using Veyra::SettingBool;
using Veyra::SettingHandle;
using Veyra::SettingUInt4;
using Veyra::Device::SettingInlocIds;
using Veyra::Testing::Heard;
using Veyra::Testing::u4_hex;
using Veyra::Testing::wide_hex;

namespace {

class AreaCreatorClient : public CollectAreaOps::InlocsAreaCreatorClient, public Heard {
public:
    void on_complete(CollectAreaOps::InlocsAreaCreator*, uint4 outcome) override
    {
        add("complete " + std::to_string(outcome));
    }
};

class AreaSettingsClient : public CollectAreaOps::SettingsSetterClient, public Heard {
public:
    void on_complete(CollectAreaOps::SettingsSetter*, uint4 outcome) override
    {
        add("complete " + std::to_string(outcome));
    }
};

class AreaSettingClient : public CollectAreaOps::SettingSetterClient, public Heard {
public:
    void on_complete(CollectAreaOps::SettingSetter*, uint4 outcome) override
    {
        add("complete " + std::to_string(outcome));
    }
};

class MaintainerClient : public CollectAreaOps::CollectAreaMaintainerClient, public Heard {
public:
    void on_started(CollectAreaOps::CollectAreaMaintainer*) override { add("started"); }
    void on_failure(CollectAreaOps::CollectAreaMaintainer*, uint4 failure) override { this->failure(failure); }
};

SettingHandle inloc_list(const std::vector<SettingInlocIds::Element>& elements)
{
    auto* list = new SettingInlocIds(14);
    list->elements = elements;
    return SettingHandle(list);
}

// Hex of an inloc list's value bytes.
std::string inloc_list_hex(const std::vector<std::pair<uint2, std::u16string>>& values)
{
    char id[5];
    std::string hex = u4_hex(uint4(values.size()));
    for (const auto& [number, name] : values) {
        std::snprintf(id, sizeof id, "%04x", number);
        hex += id + wide_hex(name);
    }
    return hex;
}

// Hex of a value block: identifier, length, the value's hex.
std::string block_hex(uint4 id, const std::string& value_hex)
{
    return u4_hex(id) + u4_hex(uint4(value_hex.size() / 2)) + value_hex;
}

class CollectAreas : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override { return {"device logger"}; }

    // Creates an area "inlocs" on the logger with one location.
    void create_area()
    {
        AreaCreatorClient client;
        CollectAreaOps::InlocsAreaCreator creator;
        creator.set_device_name(u"logger");
        creator.set_area_name(u"inlocs");
        creator.add_inloc(1, u"Batt");
        std::size_t before = log().size();
        creator.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        ASSERT_EQ(client.events.at(0), "complete 1");
        // Over TCP the log can trail the answers: wait for the answer's line.
        ASSERT_FALSE(await_bodies("out", 327, before).empty());
    }
    std::string area_state(const std::string& name = "inlocs")
    {
        return front->command("area-state logger " + name);
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, CollectAreas, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(CollectAreas, CreatesAnInlocsAreaOnBothSidesOfTheVersionGate)
{
    struct CreationRow {
        const char* version;
        bool name_reply;
        std::string body_end;      // after the locations
        const char* area_after;    // the creator's area name once created
    } rows[] = {
        {"1.3.14.2", true, "ff", "inlocs_2"},
        {"1.3.3.6", false, "00", "inlocs"},
        {"1.3.3.5", true, "", "inlocs"},   // no reply byte, so no name comes back
    };
    for (const CreationRow& row : rows) {
        SCOPED_TRACE(row.version);
        start_at(row.version);
        create_area();   // "inlocs" is taken, so a server asked to name the area picks another
        AreaCreatorClient client;
        CollectAreaOps::InlocsAreaCreator creator;
        creator.set_device_name(u"logger");
        creator.set_area_name(u"inlocs");
        creator.set_name_reply(row.name_reply);
        creator.add_inloc(7, u"Air Temp");
        creator.add_inloc(1, u"Batt");
        std::size_t before = log().size();
        creator.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete 1"});
        EXPECT_EQ(await_bodies("in", 326, before).at(0),
                  u4_hex(creator.get_transaction_no()) + wide_hex(u"inlocs") + "00" + u4_hex(2) + "0007" +
                      wide_hex(u"Air Temp") + "0001" + wide_hex(u"Batt") + row.body_end);
        std::u16string after(row.area_after, row.area_after + std::char_traits<char>::length(row.area_after));
        EXPECT_EQ(creator.get_area_name(), Tev::StrUni(after.c_str()));
        EXPECT_EQ(creator.get_transaction_state(), uint4(CollectAreaOps::InlocsAreaCreator::tran_created))
            << "left running";
        EXPECT_EQ(area_state(row.area_after), "ok disabled 7:Air Temp 1:Batt");
        creator.finish();
    }
}

TEST_P(CollectAreas, CreationOutcomesAndFailures)
{
    struct OutcomeRow {
        std::vector<std::string> lines;
        const char16_t* device;
        uint4 outcome;
    } rows[] = {
        {{"fault 326 outcome 5"}, u"logger", 5},
        {{"fault 326 outcome 6"}, u"logger", 6},
        {{"fault 326 outcome 9"}, u"logger", 0},
        {{"fault 326 truncate 4"}, u"logger", 0},
        {{}, u"nowhere", 13},
        {{"fault 326 reject 1"}, u"logger", 14},
        {{"fault 326 reject 4"}, u"logger", 9},
    };
    for (const OutcomeRow& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.lines));
        script({"fault 326 none"});
        script(row.lines);
        AreaCreatorClient client;
        CollectAreaOps::InlocsAreaCreator creator;
        creator.set_device_name(row.device);
        creator.set_area_name(u"inlocs");
        creator.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        EXPECT_EQ(creator.get_transaction_state(), 0u) << "a failure finishes the creator";
    }
    // A name the server was to give but cut short: no success.
    script({"fault 326 truncate 12"});
    AreaCreatorClient client;
    CollectAreaOps::InlocsAreaCreator creator;
    creator.set_device_name(u"logger");
    creator.set_area_name(u"inlocs");
    creator.set_name_reply(true);
    creator.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 0"});
    EXPECT_EQ(creator.get_area_name(), Tev::StrUni(u"inlocs"));

    CollectAreaOps::InlocsAreaCreator refused;
    refused.set_device_name(u"logger");
    EXPECT_THROW(refused.start(nullptr, &owner), std::invalid_argument);
    EXPECT_EQ(refused.get_transaction_state(), 0u);
}

TEST_P(CollectAreas, SettingsSetterOutcomesAndSetOutcomes)
{
    create_area();
    struct SettingsRow {
        std::vector<SettingHandle> settings;
        std::string area;
        std::vector<std::string> lines;
        uint4 outcome;
        std::vector<uint4> set_outcomes;
    } rows[] = {
        {{SettingHandle(new SettingBool(2, true)), inloc_list({{3, u"Temp"}, {1, u"Batt"}})}, "inlocs", {}, 1,
         {Setting::outcome_set, Setting::outcome_set}},
        {{SettingHandle(new SettingBool(1, true)), SettingHandle(new SettingUInt4(99, 5)),
          SettingHandle(new SettingUInt4(2, 5))},
         "inlocs",
         {},
         2,
         {Setting::outcome_read_only, Setting::outcome_unsupported, Setting::outcome_invalid_value}},
        {{SettingHandle(new SettingBool(2, true))}, "elsewhere", {}, 8, {Setting::outcome_no_attempt}},
        {{SettingHandle(new SettingBool(2, true))}, "inlocs", {"fault 324 outcome 4"}, 9,
         {Setting::outcome_no_attempt}},
        {{SettingHandle(new SettingBool(2, true))}, "inlocs", {"fault 324 outcome 7"}, 0,
         {Setting::outcome_no_attempt}},
        // The answer lists fewer settings than were sent.
        {{SettingHandle(new SettingBool(2, true)), SettingHandle(new SettingBool(3, true))},
         "inlocs",
         {"fault 324 truncate 20"},
         0,
         {Setting::outcome_set, Setting::outcome_no_attempt}},
        {{SettingHandle(new SettingBool(2, true))}, "inlocs", {"fault 324 reject 4"}, 6, {Setting::outcome_no_attempt}},
    };
    for (const SettingsRow& row : rows) {
        SCOPED_TRACE(row.area + " " + ::testing::PrintToString(row.lines));
        script({"fault 324 none"});
        script(row.lines);
        AreaSettingsClient client;
        CollectAreaOps::SettingsSetter setter;
        setter.set_device_name(u"logger");
        setter.set_collect_area_name(Tev::StrUni(row.area.c_str(), true));
        for (const SettingHandle& setting : row.settings)
            setter.add_setting(setting);
        std::size_t before = log().size();
        setter.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        std::vector<uint4> set_outcomes;
        for (const SettingHandle& setting : row.settings)
            set_outcomes.push_back(setting->get_set_outcome());
        EXPECT_EQ(set_outcomes, row.set_outcomes);
        if (row.outcome == 1) {
            EXPECT_EQ(await_bodies("in", 324, before).at(0),
                      u4_hex(setter.get_transaction_no()) + wide_hex(u"inlocs") + u4_hex(2) + block_hex(2, "ff") +
                          block_hex(14, inloc_list_hex({{3, u"Temp"}, {1, u"Batt"}})));
            EXPECT_EQ(area_state(), "ok enabled 3:Temp 1:Batt");
        }
    }
}

TEST_P(CollectAreas, SettingSetterOutcomes)
{
    create_area();
    struct SingleRow {
        SettingHandle setting;
        std::vector<std::string> lines;
        uint4 outcome;
    } rows[] = {
        {SettingHandle(new SettingBool(2, true)), {}, 1},
        {SettingHandle(new SettingUInt4(99, 1)), {}, 7},
        {SettingHandle(new SettingUInt4(2, 1)), {}, 8},
        {SettingHandle(new SettingBool(1, true)), {}, 9},
        {SettingHandle(new SettingBool(2, true)), {"fault 324 outcome 2"}, 10},
        {SettingHandle(new SettingBool(2, true)), {"fault 324 outcome 4"}, 11},
        {SettingHandle(new SettingBool(2, true)), {"fault 324 outcome 3"}, 0},
        {SettingHandle(new SettingBool(2, true)), {"fault 324 truncate 16"}, 0},
        {SettingHandle(new SettingBool(2, true)), {"fault 324 reject 1"}, 6},
    };
    for (const SingleRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.setting->get_identifier()) + " " + ::testing::PrintToString(row.lines));
        script({"fault 324 none"});
        script(row.lines);
        AreaSettingClient client;
        CollectAreaOps::SettingSetter setter;
        setter.set_device_name(u"logger");
        setter.set_collect_area_name(u"inlocs");
        setter.set_setting(row.setting);
        setter.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        EXPECT_EQ(setter.get_transaction_state(), 0u);
    }
}

TEST_P(CollectAreas, StartsRefuseInTheirOrder)
{
    AreaSettingsClient list_client;
    CollectAreaOps::SettingsSetter list_setter;
    list_setter.set_device_name(u"logger");
    // The empty list is refused before the client is looked at.
    try {
        list_setter.start(nullptr, &owner);
        ADD_FAILURE() << "started without settings";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "no settings specified");
    }
    list_setter.add_setting(SettingHandle(new SettingBool(2)));
    EXPECT_THROW(list_setter.add_setting(SettingHandle()), Tev::SharedPtrException<Setting>);
    try {
        list_setter.start(nullptr, &owner);
        ADD_FAILURE() << "started without a client";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid client pointer");
    }
    try {
        list_setter.start(&list_client, &owner);
        ADD_FAILURE() << "started without an area";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "no collect area name specified");
    }
    EXPECT_EQ(list_setter.get_transaction_state(), 0u) << "a refused start leaves it ready to start again";

    AreaSettingClient client;
    CollectAreaOps::SettingSetter setter;
    setter.set_device_name(u"logger");
    struct RefusalRow {
        bool live_client;
        const char16_t* area;
        bool with_setting;
        const char* text;
    } rows[] = {
        {false, u"", false, "Invalid client pointer"},
        {true, u"", false, "Invalid collect area name"},
        {true, u"inlocs", false, "invalid setting"},
    };
    for (const RefusalRow& row : rows) {
        SCOPED_TRACE(row.text);
        setter.set_collect_area_name(row.area);
        setter.set_setting(row.with_setting ? SettingHandle(new SettingBool(2)) : SettingHandle());
        try {
            setter.start(row.live_client ? &client : nullptr, &owner);
            ADD_FAILURE() << "started";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), row.text);
        }
    }
    setter.set_setting(SettingHandle(new SettingBool(2)));
    setter.start(&client, &owner);
    EXPECT_THROW(setter.set_setting(SettingHandle()), ClientBase::exc_invalid_state);
    EXPECT_THROW(setter.start(&client, &owner), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 1));
}

// ---------------------------------------------------------------- maintainer

class AreaMaintainer : public CollectAreas {
protected:
    Tev::Testing::VirtualTimers timers;

    // Starts the maintainer and waits until the area exists and is enabled.
    void start_maintainer(CollectAreaOps::CollectAreaMaintainer& maintainer, MaintainerClient& client)
    {
        maintainer.set_device_name(u"logger");
        maintainer.set_area(u"inlocs", false);
        std::size_t before = log().size();
        maintainer.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        ASSERT_EQ(client.events.at(0), "started");
        ASSERT_TRUE(poll_until([&] { return maintainer.get_running_setter_count() == 0; }, 30000));
        // Over TCP the log can trail the answers: wait for the enabling's.
        ASSERT_FALSE(await_bodies("out", 325, before).empty());
    }
    // The lists written to the area (setting 14 in a 324) after `skip` log lines.
    std::vector<std::string> list_writes(std::size_t skip)
    {
        std::vector<std::string> found;
        for (const std::string& body : bodies("in", 324, skip))
            if (body.find(wide_hex(u"inlocs") + u4_hex(1) + u4_hex(14)) != std::string::npos)
                found.push_back(body);
        return found;
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, AreaMaintainer, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

TEST_P(AreaMaintainer, ValuesBeforeTheStartGoIntoTheCreationAndTheAreaIsEnabled)
{
    MaintainerClient client;
    CollectAreaOps::CollectAreaMaintainer maintainer(timers.service);
    maintainer.add_value(1, u"Batt");
    maintainer.add_value(7, u"Air Temp");
    std::size_t before = log().size();
    start_maintainer(maintainer, client);
    EXPECT_EQ(await_bodies("in", 326, before).at(0).substr(8),
              wide_hex(u"inlocs") + "00" + u4_hex(2) + "0001" + wide_hex(u"Batt") + "0007" + wide_hex(u"Air Temp") +
                  "00");
    EXPECT_EQ(area_state(), "ok enabled 1:Batt 7:Air Temp");
    EXPECT_EQ(maintainer.get_transaction_state(), uint4(CollectAreaOps::CollectAreaMaintainer::tran_sent));
    EXPECT_FALSE(maintainer.update_pending()) << "nothing changed since the creation";
    EXPECT_EQ(maintainer.get_area_creator()->get_area_name(), Tev::StrUni(u"inlocs"));
    maintainer.finish();
}

TEST_P(AreaMaintainer, AdditionsAreWrittenOnceAQuietSecondAfterTheLast)
{
    MaintainerClient client;
    CollectAreaOps::CollectAreaMaintainer maintainer(timers.service);
    start_maintainer(maintainer, client);
    std::size_t before = log().size();
    maintainer.add_value(1, u"Batt");
    timers.advance(200);
    maintainer.add_value(7, u"Air Temp");
    timers.advance(200);
    maintainer.add_value(3, u"{odd} \"name\"");
    timers.advance(980);
    nothing_more();
    EXPECT_TRUE(list_writes(before).empty()) << "written before a quiet second";
    EXPECT_TRUE(maintainer.update_pending());
    timers.advance(20);
    ASSERT_TRUE(poll_until([&] { return !list_writes(before).empty(); }, 30000));
    EXPECT_FALSE(maintainer.update_pending());
    ASSERT_TRUE(poll_until([&] { return maintainer.get_running_setter_count() == 0; }, 30000));
    EXPECT_EQ(list_writes(before).size(), 1u);
    EXPECT_EQ(area_state(), "ok enabled 1:Batt 7:Air Temp 3:{odd} \"name\"");
    // The list is the setting's own text form.
    SettingInlocIds parsed(14);
    ASSERT_TRUE(parsed.parse("2 {1 Batt} {7 Temp}"));
    EXPECT_EQ(parsed.elements.size(), 2u);
    maintainer.finish();
}

TEST_P(AreaMaintainer, ValuesAreCountedAndTheLastRemovalWritesAtOnce)
{
    MaintainerClient client;
    CollectAreaOps::CollectAreaMaintainer maintainer(timers.service);
    maintainer.add_value(1, u"Batt");
    maintainer.add_value(1, u"Batt");
    maintainer.add_value(9, u"batt");   // the same value by its name
    EXPECT_EQ(maintainer.get_value_count(), 1u);
    EXPECT_EQ(maintainer.get_reference_count(1), 3u);
    EXPECT_TRUE(maintainer.has_value(1, u"other"));
    EXPECT_EQ(maintainer.get_reference_count(1), 3u) << "has_value counts nothing";
    EXPECT_FALSE(maintainer.holds_value(2, u"Temp"));
    start_maintainer(maintainer, client);
    maintainer.add_value(2, u"Temp");
    std::size_t before = log().size();

    maintainer.remove_value(1, u"BATT");
    maintainer.remove_value(1, u"Batt");
    maintainer.remove_value(5, u"Batt");   // no such value
    EXPECT_EQ(maintainer.get_value_count(), 2u);
    nothing_more();
    EXPECT_TRUE(list_writes(before).empty());
    maintainer.remove_value(1, u"Batt");
    EXPECT_EQ(maintainer.get_value_count(), 1u);
    ASSERT_TRUE(poll_until([&] { return !list_writes(before).empty(); }, 30000)) << "written without the timer";
    EXPECT_EQ(list_writes(before).at(0).substr(8),
              wide_hex(u"inlocs") + u4_hex(1) + block_hex(14, inloc_list_hex({{2, u"Temp"}})));
    ASSERT_TRUE(poll_until([&] { return area_state() == "ok enabled 2:Temp"; }, 30000));
    EXPECT_TRUE(maintainer.update_pending()) << "the addition's write still comes";
    maintainer.finish();
}

TEST_P(AreaMaintainer, FinishDisarmsTheUpdateAndARestartCreatesTheAreaAfresh)
{
    MaintainerClient client;
    CollectAreaOps::CollectAreaMaintainer maintainer(timers.service);
    maintainer.add_value(1, u"Batt");
    start_maintainer(maintainer, client);
    maintainer.add_value(2, u"Temp");
    ASSERT_TRUE(maintainer.update_pending());
    std::size_t before = log().size();
    maintainer.finish();
    EXPECT_EQ(timers.service->armed_count(), 0u);
    EXPECT_EQ(maintainer.get_value_count(), 0u);
    timers.advance(2000);
    nothing_more();
    EXPECT_TRUE(bodies("in", 324, before).empty());

    // Removing in standby writes nothing and throws nothing; the creation
    // carries the values held then, each once.
    maintainer.add_value(4, u"Wind");
    maintainer.add_value(5, u"Rain");
    maintainer.remove_value(5, u"Rain");
    client.events.clear();
    start_maintainer(maintainer, client);
    EXPECT_EQ(await_bodies("in", 326, before).at(0).substr(8),
              wide_hex(u"inlocs") + "00" + u4_hex(1) + "0004" + wide_hex(u"Wind") + "00");
    EXPECT_EQ(area_state(), "ok enabled 4:Wind");
    maintainer.finish();
}

TEST_P(AreaMaintainer, FailuresReachTheClientWithoutFinishing)
{
    MaintainerClient client;
    CollectAreaOps::CollectAreaMaintainer maintainer(timers.service);
    maintainer.set_device_name(u"nowhere");
    maintainer.set_area(u"inlocs", false);
    maintainer.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    // The creation on the unknown device fails too, and the area counts as
    // created whatever the server said: "started" may follow.
    EXPECT_EQ(client.events.at(0), "failure 3");
    EXPECT_NE(maintainer.get_transaction_state(), 0u) << "the client decides";
    maintainer.finish();

    // Without an area name the writes cannot start: the client hears so.
    MaintainerClient unnamed_client;
    CollectAreaOps::CollectAreaMaintainer unnamed(timers.service);
    unnamed.set_device_name(u"logger");
    unnamed.start(&unnamed_client, &owner);
    ASSERT_TRUE(await_events(unnamed_client.events, 2));
    EXPECT_EQ(unnamed_client.events, (std::vector<std::string>{"failure 0", "started"}));
    unnamed.finish();

    EXPECT_THROW(maintainer.start(static_cast<CollectAreaOps::CollectAreaMaintainerClient*>(nullptr), &owner),
                 std::invalid_argument);
    maintainer.set_device_name(u"logger");
    maintainer.start(&client, &owner);
    EXPECT_THROW(maintainer.set_area(u"other", true), ClientBase::exc_invalid_state);
    EXPECT_THROW(maintainer.start(&client, &owner), ClientBase::exc_invalid_state);
    client.events.clear();
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});
    maintainer.finish();
}

// The collect-area settings setter's event is registered under its own class
// name, not the device settings setter's: a receiver of both tells them apart.
TEST(CollectAreaEvents, TheSettingsSetterRegistersItsOwnName)
{
    namespace Device = Veyra::Device;
    Veyra::Testing::expect_zlib_crc32({{Device::CollectArea::SettingsSetter::event_complete,
                                        "Veyra::Device::CollectArea::SettingsSetter::event_complete"}});
    EXPECT_NE(Device::CollectArea::SettingsSetter::event_complete, Device::SettingsSetter::event_complete);
}
