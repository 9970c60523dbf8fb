// The server's own settings clients against the stand-in server, over TCP
// and in process: the enumerator's first list and changes, the setters'
// outcomes and set outcomes, and the starts' refusals; and the event ids of
// the settings clients of both sessions.
#include "veyra/harvex/settings_clients.h"

#include "veyra/device/settings_clients.h"
#include "veyra/settings/harvex_settings.h"
#include "veyra/settings/simple_settings.h"
#include "veyra/device/tests/setter_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Veyra::Testing::outcome_text;

using namespace Veyra::Harvex;
using Veyra::ClientBase;
using Veyra::Setting;
using Veyra::SettingBool;
using Veyra::SettingHandle;
using Veyra::SettingUInt2;
using Veyra::SettingUInt4;
using Veyra::Testing::Heard;
using Veyra::Testing::refusal_of;
using Veyra::Testing::ServerSetup;
using Veyra::Testing::set_outcomes_of;
using Veyra::Testing::u4_hex;

namespace {

class EnumeratorClient : public SettingsEnumeratorClient, public Heard {
public:
    void on_started(SettingsEnumerator*) override { add("started"); }
    void on_failure(SettingsEnumerator*, uint4 failure) override { this->failure(failure); }
    void on_setting_changed(SettingsEnumerator*, const SettingHandle& setting) override
    {
        add("changed " + std::to_string(setting->get_identifier()) + " " + setting->format_text().c_str());
    }
};

using SetterClient = Veyra::Testing::SetterHeard<SettingSetter, SettingSetterClient>;
using ListSetterClient = Veyra::Testing::SetterHeard<SettingsSetter, SettingsSetterClient>;

SettingHandle log_control(uint4 id, uint4 count)
{
    auto* control = new LogControl(id);
    SettingHandle handle(control);
    control->bale_count = count;
    return handle;
}

class ServerSettings : public Veyra::Testing::SetterTest {
protected:
    void SetUp() override { start_at(ServerSetup()); }
    void start_fresh() override { start_at("1.3.14.2"); }

    void start_at(const ServerSetup& setup)
    {
        start_owner(setup);
        script({"server-setting 2 ff0000000500124f80", "server-setting 9 00000003", "server-setting 10 0000000a"});
    }
    void start_at(const char* version)
    {
        ServerSetup setup;
        setup.interface_version = version;
        start_at(setup);
    }

    std::string held(uint4 id) override { return front->command("get-server-setting " + std::to_string(id)); }
};

INSTANTIATE_TEST_SUITE_P(Fronts, ServerSettings, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

} // namespace

// The settings clients of both sessions: a lister's events registered under
// its class's name, and the others as written.
TEST(SettingsClientsEvents, AreTheCrcOfTheirNames)
{
    namespace Device = Veyra::Device;
    Veyra::Testing::expect_zlib_crc32({
        {SettingsEnumeratorHelpers::event_started, "Veyra::Harvex::SettingsEnumerator::event_started"},
        {SettingsEnumeratorHelpers::event_failure, "Veyra::Harvex::SettingsEnumerator::event_failure"},
        {SettingsEnumeratorHelpers::event_setting_changed, "Veyra::Harvex::SettingsEnumerator::event_setting_changed"},
        {SettingSetter::event_complete, "Veyra::Harvex::SettingSetter::event_complete"},
        {SettingsSetter::event_complete, "Veyra::Harvex::SettingsSetter::event_complete"},
        {Device::SettingsEnumeratorHelpers::event_started, "Veyra::Device::SettingsEnumerator::event_started"},
        {Device::SettingsEnumeratorHelpers::event_failure, "Veyra::Device::SettingsEnumerator::event_failure"},
        {Device::SettingsEnumeratorHelpers::event_setting_changed,
         "Veyra::Device::SettingsEnumerator::event_setting_changed"},
        {Device::SettingsEnumeratorHelpers::event_setting_overridden,
         "Veyra::Device::SettingsEnumerator::event_setting_overridden"},
        {Device::SettingsEnumeratorHelpers::event_override_stopped,
         "Veyra::Device::SettingsEnumerator::event_override_stopped"},
        // Spelt as their peers know them.
        {Device::SettingsOverriderHelpers::event_started, "Veyra::Device::SettingsOvcerridder::event_started"},
        {Device::SettingsOverriderHelpers::event_failure, "Veyra::Device::SettingsOvcerridder::event_failure"},
        {Device::SettingsOverriderHelpers::event_override_started,
         "Veyra::Device::SettingsOverrider::event_override_started"},
        {Device::SettingSetter::event_complete, "Veyra::Device::SettingSetter::event_complete"},
        {Device::SettingsSetter::event_complete, "Veyra::Device::SettingsSetter::event_complete"},
    });
}

TEST_P(ServerSettings, TheEnumeratorReportsTheFirstListThenStartedThenChanges)
{
    // No version gate: servers before and after the challenge log-on alike.
    for (const char* version : {"1.3.14.2", "1.2.0"}) {
        SCOPED_TRACE(version);
        start_at(version);
        EnumeratorClient client;
        SettingsEnumerator enumerator;
        std::size_t before = log().size();
        enumerator.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 4));
        EXPECT_EQ(client.events, (std::vector<std::string>{"changed 2 1 5 1200000", "changed 9 gmt",
                                                           "changed 10 10", "started"}));
        EXPECT_EQ(await_bodies("in", 101, before).at(0), "");

        script({"server-setting 26 07"});
        ASSERT_TRUE(await_events(client.events, 5));
        EXPECT_EQ(client.events.at(4), "changed 26 7");
        // A notice with an identifier the factory does not know, between two
        // it knows, reports both of those; a block running past the end stops.
        std::string const session = std::to_string(enumerator.get_session_no());
        script({"send " + session + " 102 " + u4_hex(4) + u4_hex(12) + u4_hex(1) + "ff" + u4_hex(70) + u4_hex(2) +
                "abcd" + u4_hex(13) + u4_hex(2) + "0102" + u4_hex(12) + u4_hex(5) + "00"});
        ASSERT_TRUE(await_events(client.events, 7));
        EXPECT_EQ(client.events.at(5), "changed 12 1");
        EXPECT_EQ(client.events.at(6), "changed 13 258");
        nothing_more();
        EXPECT_EQ(client.events.size(), 7u);
        enumerator.finish();
    }
}

TEST_P(ServerSettings, SingleSetterOutcomes)
{
    std::vector<Veyra::Testing::SingleSetterRow> rows = {
        {"set", {}, log_control(3, 9), 1, Setting::outcome_set, "ok ff0000000900124f80"},
        {"read-only", {"server-setting 10 00000001 ro"}, SettingHandle(new SettingUInt4(10, 5)), 8,
         Setting::outcome_read_only, "ok 00000001"},
        {"network locked", {"map lock on"}, SettingHandle(new SettingUInt4(10, 5)), 9,
         Setting::outcome_network_locked, "ok 0000000a"},
        {"not a server setting", {}, SettingHandle(new SettingBool(70, true)), 6, Setting::outcome_unsupported, ""},
        {"wrong size", {}, SettingHandle(new SettingUInt2(10, 5)), 7, Setting::outcome_invalid_value,
         "ok 0000000a"},
        {"an unlisted result", {"fault 103 outcome 5"}, SettingHandle(new SettingUInt4(10, 5)), 0,
         Setting::outcome_no_attempt, ""},
        {"an answer without its result", {"fault 103 truncate 12"}, SettingHandle(new SettingUInt4(10, 5)), 0,
         Setting::outcome_locked, ""},
    };
    expect_single_setter_rows<SettingSetter, SettingSetterClient>(rows, 103, Setting::outcome_locked,
                                                                  [](SettingSetter&) {});
}

TEST_P(ServerSettings, MultiSetterOutcomesFollowTheResultsInOrder)
{
    struct Row {
        const char* what;
        std::string answer;   // pairs after the count, or a whole body
        uint4 outcome;
        std::vector<uint4> set_outcomes;
    } rows[] = {
        {"0, 3, 4", u4_hex(3) + u4_hex(10) + u4_hex(0) + u4_hex(11) + u4_hex(3) + u4_hex(12) + u4_hex(4), 7,
         {1, 2, 6}},
        {"4, 0, 1", u4_hex(3) + u4_hex(10) + u4_hex(4) + u4_hex(11) + u4_hex(0) + u4_hex(12) + u4_hex(1), 2,
         {6, 1, 5}},
        {"another count", u4_hex(2) + u4_hex(10) + u4_hex(0) + u4_hex(11) + u4_hex(0), 0, {0, 0, 0}},
        {"another identifier second", u4_hex(3) + u4_hex(10) + u4_hex(2) + u4_hex(12) + u4_hex(0) + u4_hex(11) +
                                          u4_hex(0), 0, {4, 0, 0}},
        {"cut short", u4_hex(3) + u4_hex(10) + u4_hex(0), 0, {1, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script({"fault 103 drop"});
        ListSetterClient client;
        SettingsSetter setter;
        setter.add_setting(SettingHandle(new SettingUInt4(10, 1)));
        setter.add_setting(SettingHandle(new SettingUInt2(11, 2)));
        setter.add_setting(SettingHandle(new SettingUInt2(12, 3)));
        std::size_t before = log().size();
        setter.start(&client, &owner);
        ASSERT_FALSE(await_bodies("in", 103, before).empty());
        script({"send " + std::to_string(setter.get_session_no()) + " 123 " + u4_hex(1) + row.answer});
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        EXPECT_EQ(set_outcomes_of(setter), row.set_outcomes);
    }
}

TEST_P(ServerSettings, MultiSetterAgainstTheServerKeepsItsListAcrossFinish)
{
    ListSetterClient client;
    SettingsSetter setter;
    setter.add_setting(log_control(4, 2));
    setter.add_setting(SettingHandle(new SettingUInt4(10, 77)));
    std::size_t before = log().size();
    setter.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 1"});
    EXPECT_EQ(held(10), "ok 0000004d");
    std::string const first = await_bodies("in", 103, before).at(0);
    EXPECT_EQ(first.substr(8, 8), u4_hex(2));
    EXPECT_EQ(first.substr(16), u4_hex(4) + u4_hex(9) + "ff" + u4_hex(2) + u4_hex(1200000) + u4_hex(10) + u4_hex(4) +
                                    u4_hex(77));

    // Started again (from a fresh log-on state), it sends the same settings
    // and the one added since.
    setter.add_setting(SettingHandle(new SettingBool(12, true)));
    setter.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events.at(1), "complete 1");
    EXPECT_EQ(await_bodies("in", 103, before, 2).at(1).substr(8, 8), u4_hex(3));

    script({"server-setting 10 00000001 ro"});
    setter.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 3));
    EXPECT_EQ(client.events.at(2), "complete 2");
    EXPECT_EQ(outcome_text<SettingsSetter>(2), "errors with some settings");
}

TEST_P(ServerSettings, OutcomeTexts)
{
    struct Row {
        uint4 outcome;
        const char* text;
    } const rows[] = {
        {0, "An unrecognized failure has occurred"},
        {1, "success"},
        {2, "errors with some settings"},
        {3, "Invalid logon information supplied to the server"},
        {4, "Communication with the server has been lost"},
        {5, "The Harvex account does not have enough access"},
        {6, "Attempted to use an unsupported transaction"},
        {7, "the network is locked"},
        {8, "An unrecognized failure has occurred"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(outcome_text<SettingsSetter>(row.outcome), row.text) << row.outcome;
}

TEST_P(ServerSettings, StartsRefuseWhatTheyCannotUse)
{
    SettingsEnumerator enumerator;
    EXPECT_EQ(refusal_of([&] { enumerator.start(nullptr, &owner); }), "Invalid client pointer");

    SettingSetter setter;
    EXPECT_EQ(refusal_of([&] { setter.start(nullptr, &owner); }), "Invalid seting object");
    setter.set_setting(SettingHandle(new SettingUInt4(10)));
    EXPECT_EQ(refusal_of([&] { setter.start(nullptr, &owner); }), "Invalid client pointer");

    SettingsSetter list;
    EXPECT_EQ(refusal_of([&] { list.start(nullptr, &owner); }), "no settings specified");
    list.add_setting(SettingHandle(new SettingUInt4(10)));
    // A client that is not live is refused as every other start refuses it.
    EXPECT_EQ(refusal_of([&] { list.start(nullptr, &owner); }), "Invalid client pointer");
    EXPECT_EQ(list.get_transaction_state(), SettingsSetter::tran_standby);

    ListSetterClient client;
    list.start(&client, &owner);
    EXPECT_THROW(list.add_setting(SettingHandle(new SettingUInt4(11))), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 1));
}

TEST_P(ServerSettings, FailuresMapOntoEachClientsCodes)
{
    ServerSetup setup;
    setup.accounts = {"Admin:Secret"};
    setup.access = {"Admin:1"};
    start_at(setup);
    script({"access 101 2", "access 103 2"});
    EnumeratorClient enumerator_client;
    SettingsEnumerator enumerator;
    enumerator.start(&enumerator_client, &owner);
    SetterClient setter_client;
    SettingSetter setter;
    setter.set_setting(SettingHandle(new SettingUInt4(10)));
    setter.start(&setter_client, &owner);
    ListSetterClient list_client;
    SettingsSetter list;
    list.add_setting(SettingHandle(new SettingUInt4(10)));
    list.start(&list_client, &owner);
    ASSERT_TRUE(await_events(enumerator_client.events, 1));
    ASSERT_TRUE(await_events(setter_client.events, 1));
    ASSERT_TRUE(await_events(list_client.events, 1));
    EXPECT_EQ(enumerator_client.events, std::vector<std::string>{"failure 4"});
    EXPECT_EQ(setter_client.events, std::vector<std::string>{"complete 4"});
    EXPECT_EQ(list_client.events, std::vector<std::string>{"complete 5"});

    // A session lost while waiting.
    script({"access 101 0", "access 103 0", "fault 103 drop"});
    enumerator_client.events.clear();
    enumerator.start(&enumerator_client, &owner);
    ASSERT_TRUE(await_events(enumerator_client.events, 4));
    setter_client.events.clear();
    std::size_t before = log().size();
    setter.start(&setter_client, &owner);
    ASSERT_FALSE(await_bodies("in", 103, before).empty());
    script({"close " + std::to_string(setter.get_session_no()) + " 2",
            "close " + std::to_string(enumerator.get_session_no()) + " 2"});
    ASSERT_TRUE(await_events(setter_client.events, 1));
    ASSERT_TRUE(await_events(enumerator_client.events, 5));
    EXPECT_EQ(setter_client.events, std::vector<std::string>{"complete 2"});
    EXPECT_EQ(enumerator_client.events.back(), "failure 1");
}

TEST_P(ServerSettings, ListSetterOnARouterOfItsOwnAndAClearedList)
{
    ListSetterClient client;
    SettingsSetter setter;
    setter.set_logon_name(u"Admin");
    setter.set_application_name(u"tests");
    EXPECT_EQ(refusal_of([&] { setter.start(&client, new_router()); }), "no settings specified");
    setter.add_setting(SettingHandle(new SettingUInt4(10, 12)));
    // A client that is not live: nothing starts, and nothing is thrown.
    EXPECT_EQ(refusal_of([&] { setter.start(nullptr, new_router()); }), "no exception");
    EXPECT_EQ(setter.get_transaction_state(), SettingsSetter::tran_standby);
    EXPECT_EQ(setter.get_state(), ClientBase::state_standby);

    setter.start(&client, new_router());
    EXPECT_THROW(setter.clear_settings(), ClientBase::exc_invalid_state);
    EXPECT_THROW(setter.start(&client, new_router()), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 1"});
    EXPECT_EQ(held(10), "ok 0000000c");

    // Cleared, the list takes other settings and sends only those.
    setter.clear_settings();
    EXPECT_EQ(refusal_of([&] { setter.start(&client, &owner); }), "no settings specified");
    setter.add_setting(SettingHandle(new SettingUInt4(10, 13)));
    std::size_t before = log().size();
    setter.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(await_bodies("in", 103, before).at(0).substr(8), u4_hex(1) + u4_hex(10) + u4_hex(4) + u4_hex(13));
    EXPECT_EQ(held(10), "ok 0000000d");
}
