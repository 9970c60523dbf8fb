// The device settings transactions against the stand-in server, over TCP and
// in process: enumeration on both sides of the version gate with changes and
// overrides, the setters' outcomes and set outcomes, and the starts'
// refusals.
#include "veyra/device/settings_clients.h"

#include "veyra/settings/device_record_settings.h"
#include "veyra/settings/setting_factories.h"
#include "veyra/settings/simple_settings.h"
#include "veyra/device/tests/setter_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Veyra::Device;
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

std::string described(const SettingHandle& setting)
{
    std::string text = setting->format_text().c_str();
    return std::to_string(setting->get_identifier()) + " " + text;
}

class EnumeratorClient : public SettingsEnumeratorClient, public Heard {
public:
    void on_started(SettingsEnumerator*) override { add("started"); }
    void on_failure(SettingsEnumerator*, uint4 failure) override { this->failure(failure); }
    void on_setting_changed(SettingsEnumerator*, const SettingHandle& setting) override
    {
        add("changed " + described(setting));
    }
    void on_setting_overridden(SettingsEnumerator*, const SettingHandle& setting) override
    {
        add("overridden " + described(setting));
    }
    void on_override_stopped(SettingsEnumerator*) override { add("override stopped"); }
};

using SetterClient = Veyra::Testing::SetterHeard<SettingSetter, SettingSetterClient>;
using ListSetterClient = Veyra::Testing::SetterHeard<SettingsSetter, SettingsSetterClient>;

class OverriderClient : public SettingsOverriderClient, public Heard {
public:
    void on_started(SettingsOverrider*) override { add("started"); }
    void on_failure(SettingsOverrider*, uint4 failure) override { this->failure(failure); }
    void on_override_started(SettingsOverrider*, uint4 first, uint4 second) override
    {
        add("override " + std::to_string(first) + " " + std::to_string(second));
    }
};

// Knows identifier 55 only, as a narrow reader would.
class NarrowFactory : public Veyra::SettingFactory {
public:
    SettingHandle make_setting(uint4 identifier) override
    {
        return identifier == 55 ? SettingHandle(new SettingUInt2(55)) : SettingHandle();
    }
};

template <typename T>
std::string text_of(void (*format)(std::ostream&, uint4), T code)
{
    std::ostringstream out;
    format(out, uint4(code));
    return out.str();
}

class DeviceSettings : public Veyra::Testing::SetterTest {
protected:
    void SetUp() override { start_fresh(); }
    void start_fresh() override { start_at("1.3.14.2"); }

    void start_at(const char* version)
    {
        ServerSetup setup;
        setup.interface_version = version;
        start_owner(setup);
        script({"device logger", "setting logger 3 00000007", "setting logger 6 000000026162",
                "setting logger 10 ff", "setting logger 55 0102"});
    }

    std::string held(uint4 id) override { return front->command("get-setting logger " + std::to_string(id)); }
};

INSTANTIATE_TEST_SUITE_P(Fronts, DeviceSettings, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

} // namespace

TEST_P(DeviceSettings, EnumeratesThenReportsChangesOnBothSidesOfTheVersionGate)
{
    struct Row {
        const char* version;
        uint4 command;
        std::string body;
    } rows[] = {
        {"1.3.14.2", 304, u4_hex(1) + "ffff"},
        {"1.2.1", 304, u4_hex(1) + "ffff"},
        {"1.2.0.9", 201, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        start_at(row.version);
        EnumeratorClient client;
        SettingsEnumerator enumerator;
        enumerator.set_device_name(u"logger");
        std::size_t before = log().size();
        enumerator.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 5));
        EXPECT_EQ(client.events, (std::vector<std::string>{"changed 3 7", "changed 6 ab", "changed 10 1",
                                                           "changed 55 258", "started"}));
        EXPECT_EQ(await_bodies("in", row.command, before).at(0), row.body);

        script({"setting logger 3 00000009"});
        ASSERT_TRUE(await_events(client.events, 6));
        EXPECT_EQ(client.events.at(5), "changed 3 9");
        EXPECT_EQ(enumerator.get_transaction_state(), SettingsEnumerator::tran_watching);
        enumerator.finish();
    }
}

TEST_P(DeviceSettings, AFirstListLeftUnreadComesWholeAfterStartedAndLaterListsAreReported)
{
    auto read = [](SettingsEnumerator& enumerator) {
        std::vector<std::string> settings;
        std::optional<Tev::Messaging::Message> list = enumerator.take_first_list();
        if (!list)
            return std::vector<std::string>{"none"};
        Veyra::read_settings_list(*list, *enumerator.get_setting_factory(),
                                  [&](const SettingHandle& setting) { settings.push_back(described(setting)); });
        return settings;
    };
    EnumeratorClient client;
    SettingsEnumerator enumerator;
    enumerator.set_device_name(u"logger");
    enumerator.set_first_list_unread(true);
    enumerator.start(&client, &owner);
    EXPECT_THROW(enumerator.set_first_list_unread(false), ClientBase::exc_invalid_state);
    EXPECT_EQ(read(enumerator), std::vector<std::string>{"none"});   // nothing before it came
    ASSERT_TRUE(await_events(client.events, 1));
    // No setting reported: the list comes whole, as the option-less
    // enumerator would have reported it, and once only.
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(read(enumerator), (std::vector<std::string>{"3 7", "6 ab", "10 1", "55 258"}));
    EXPECT_EQ(read(enumerator), std::vector<std::string>{"none"});
    script({"setting logger 3 00000009"});
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events.at(1), "changed 3 9");
    EXPECT_EQ(read(enumerator), std::vector<std::string>{"none"});

    // A list not taken is let go when the enumerator starts again.
    enumerator.finish();
    client.events.clear();
    enumerator.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    enumerator.finish();
    enumerator.start(&client, &owner);
    EXPECT_EQ(read(enumerator), std::vector<std::string>{"none"});
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(read(enumerator), (std::vector<std::string>{"3 9", "6 ab", "10 1", "55 258"}));
    enumerator.finish();

    // Without the option nothing is held.
    EnumeratorClient plain_client;
    SettingsEnumerator plain;
    plain.set_device_name(u"logger");
    plain.start(&plain_client, &owner);
    ASSERT_TRUE(await_events(plain_client.events, 5));
    EXPECT_EQ(read(plain), std::vector<std::string>{"none"});
    plain.finish();
}

TEST_P(DeviceSettings, UnknownIdentifiersAreSkippedAndCutListsReportWhatCame)
{
    EnumeratorClient client;
    SettingsEnumerator enumerator;
    enumerator.set_device_name(u"logger");
    enumerator.set_setting_factory(Veyra::SettingFactoryHandle(new NarrowFactory));
    enumerator.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events, (std::vector<std::string>{"changed 55 258", "started"}));

    // A list whose second block runs past the message: the first is reported.
    std::string const session = std::to_string(enumerator.get_device_session_no());
    script({"send " + session + " 305 " + u4_hex(1) + u4_hex(2) + u4_hex(55) + u4_hex(2) + "0005" + u4_hex(55) +
            u4_hex(9) + "00"});
    ASSERT_TRUE(await_events(client.events, 3));
    EXPECT_EQ(client.events.at(2), "changed 55 5");
    // A huge count reserves nothing and reports nothing.
    script({"send " + session + " 305 " + u4_hex(1) + "ffffffff"});
    nothing_more();
    EXPECT_EQ(client.events.size(), 3u);
    enumerator.finish();
}

TEST_P(DeviceSettings, OverridesAreReportedAndTrackedUntilThePeriodEnds)
{
    EnumeratorClient watcher;
    SettingsEnumerator enumerator;
    enumerator.set_device_name(u"logger");
    enumerator.start(&watcher, &owner);
    ASSERT_TRUE(await_events(watcher.events, 5));

    OverriderClient client;
    SettingsOverrider overrider;
    overrider.set_device_name(u"logger");
    EXPECT_THROW(overrider.override_setting(SettingHandle(new SettingBool(10))), ClientBase::exc_invalid_state);
    std::size_t before = log().size();
    overrider.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(await_bodies("in", 287, before).at(0), u4_hex(overrider.get_override_transaction()) + u4_hex(0));

    overrider.override_setting(SettingHandle(new SettingBool(10, false)));
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events.at(1), "override 10 0");
    EXPECT_EQ(await_bodies("in", 287, before, 2).at(1),
              u4_hex(overrider.get_override_transaction()) + u4_hex(1) + u4_hex(10) + u4_hex(1) + "00");
    ASSERT_TRUE(await_events(watcher.events, 6));
    EXPECT_EQ(watcher.events.at(5), "overridden 10 0");
    ASSERT_TRUE(poll_until([&] { return enumerator.get_overridden() == std::set<uint4>{10}; }, 30000));

    // A second period on the same device is refused while the first is open.
    OverriderClient second_client;
    SettingsOverrider second;
    second.set_device_name(u"logger");
    second.start(&second_client, &owner);
    ASSERT_TRUE(await_events(second_client.events, 1));
    EXPECT_EQ(second_client.events, std::vector<std::string>{"failure 6"});
    EXPECT_EQ(text_of(&SettingsOverrider::format_failure, 6),
              "Another override transaction is already active for the device");
    EXPECT_EQ(second.get_transaction_state(), SettingsOverrider::tran_standby);

    script({"end-override logger"});
    ASSERT_TRUE(await_events(watcher.events, 7));
    EXPECT_EQ(watcher.events.at(6), "override stopped");
    ASSERT_TRUE(poll_until([&] { return enumerator.get_overridden().empty(); }, 30000));
    enumerator.finish();
    EXPECT_TRUE(enumerator.get_overridden().empty());
}

TEST_P(DeviceSettings, SingleSetterOutcomes)
{
    std::vector<Veyra::Testing::SingleSetterRow> rows = {
        {"set", {}, SettingHandle(new SettingUInt4(3, 0x0A0B0C0D)), 1, Setting::outcome_set, "ok 0a0b0c0d"},
        {"read-only", {"setting logger 3 00000007 ro"}, SettingHandle(new SettingUInt4(3, 1)), 9,
         Setting::outcome_read_only, "ok 00000007"},
        {"network locked", {"map lock on"}, SettingHandle(new SettingUInt4(3, 1)), 10,
         Setting::outcome_network_locked, "ok 00000007"},
        {"not a device setting", {}, SettingHandle(new SettingUInt4(7, 1)), 7, Setting::outcome_unsupported, ""},
        {"wrong size", {}, SettingHandle(new SettingUInt2(3, 1)), 8, Setting::outcome_invalid_value,
         "ok 00000007"},
        {"an unlisted code", {"fault 203 outcome 9"}, SettingHandle(new SettingUInt4(3, 1)), 0,
         Setting::outcome_no_attempt, ""},
        // Transaction and count: the identifier and result are missing.
        {"an answer without its result", {"fault 203 truncate 8"}, SettingHandle(new SettingUInt4(3, 1)), 0,
         Setting::outcome_read_only, ""},
    };
    expect_single_setter_rows<SettingSetter, SettingSetterClient>(
        rows, 203, Setting::outcome_read_only, [](SettingSetter& setter) { setter.set_device_name(u"logger"); });
}

TEST_P(DeviceSettings, ListSetterOutcomes)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        uint4 outcome;
        std::vector<uint4> set_outcomes;   // of settings 3, 4 and 10
    } rows[] = {
        {"all set", {}, 1, {1, 1, 1}},
        {"one read-only", {"setting logger 4 00000001 ro"}, 2, {1, 2, 1}},
        {"network locked", {"map lock on"}, 8, {6, 6, 6}},
        // The last failing setting decides between the two.
        {"network locked, the last one read-only", {"setting logger 10 00 ro", "map lock on"}, 2, {6, 6, 2}},
        {"read-only, then network locked", {"setting logger 3 00000001 ro", "map lock on"}, 8, {2, 6, 6}},
        {"a count beyond the list", {"fault 203 truncate 4"}, 0, {0, 0, 0}},
        {"cut after the first pair", {"fault 203 truncate 16"}, 0, {1, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        ListSetterClient client;
        SettingsSetter setter;
        setter.set_device_name(u"logger");
        setter.add_setting(SettingHandle(new SettingUInt4(3, 5)));
        setter.add_setting(SettingHandle(new SettingUInt4(4, 6)));
        setter.add_setting(SettingHandle(new SettingBool(10, false)));
        setter.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        EXPECT_EQ(set_outcomes_of(setter), row.set_outcomes);
    }
    // Servers older than the enumeration's gate take the same set command.
    start_at("1.2.0.9");
    ListSetterClient old_client;
    SettingsSetter old_setter;
    old_setter.set_device_name(u"logger");
    old_setter.add_setting(SettingHandle(new SettingUInt4(3, 5)));
    old_setter.start(&old_client, &owner);
    ASSERT_TRUE(await_events(old_client.events, 1));
    EXPECT_EQ(old_client.events, std::vector<std::string>{"complete 1"});
    EXPECT_EQ(held(3), "ok 00000005");

    EXPECT_EQ(text_of(&SettingsSetter::format_outcome, 1), "success");
    EXPECT_EQ(text_of(&SettingsSetter::format_outcome, 2), "some setting errors");
    EXPECT_EQ(text_of(&SettingsSetter::format_outcome, 8), "network locked");
    EXPECT_EQ(text_of(&SettingsSetter::format_outcome, 4), "Specified device is not defined");
    EXPECT_EQ(text_of(&SettingsSetter::format_outcome, 77), "An unrecognized failure has occurred");
    EXPECT_EQ(Veyra::setting_outcome_text(Setting::outcome_network_locked), "network is locked");
}

TEST_P(DeviceSettings, AnAcknowledgementOfAnotherCountChangesNoSetOutcome)
{
    script({"fault 203 drop"});
    ListSetterClient client;
    SettingsSetter setter;
    setter.set_device_name(u"logger");
    setter.add_setting(SettingHandle(new SettingUInt4(3, 5)));
    setter.add_setting(SettingHandle(new SettingUInt4(4, 6)));
    std::size_t before = log().size();
    setter.start(&client, &owner);
    ASSERT_FALSE(await_bodies("in", 203, before).empty());
    script({"send " + std::to_string(setter.get_device_session_no()) + " 231 " + u4_hex(1) + u4_hex(1) + u4_hex(3) +
            u4_hex(0)});
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 0"});
    for (const SettingHandle& setting : setter.get_settings())
        EXPECT_EQ(setting->get_set_outcome(), Setting::outcome_no_attempt);
}

TEST_P(DeviceSettings, AddingASettingOfAListedIdentifierReplacesItInPlace)
{
    SettingsSetter setter;
    SettingHandle first(new SettingUInt4(3, 1));
    SettingHandle replacement(new SettingUInt4(3, 2));
    setter.add_setting(first);
    setter.add_setting(SettingHandle(new SettingBool(10)));
    setter.add_setting(replacement);
    ASSERT_EQ(setter.get_settings().size(), 2u);
    EXPECT_EQ(setter.get_settings()[0], replacement);
    EXPECT_EQ(setter.get_settings()[1]->get_identifier(), 10u);
    EXPECT_THROW(setter.add_setting(SettingHandle()), Tev::SharedPtrException<Setting>);
}

TEST_P(DeviceSettings, StartsRefuseWhatTheyCannotUse)
{
    SettingsEnumerator enumerator;
    enumerator.set_device_name(u"logger");
    EXPECT_EQ(refusal_of([&] { enumerator.start(nullptr, &owner); }), "Invalid client pointer");

    SetterClient setter_client;
    SettingSetter setter;
    setter.set_device_name(u"logger");
    EXPECT_EQ(refusal_of([&] { setter.start(&setter_client, &owner); }), "Invalid setting handle");
    setter.set_setting(SettingHandle(new SettingUInt4(3)));
    EXPECT_EQ(refusal_of([&] { setter.start(nullptr, &owner); }), "Invalid client pointer");

    ListSetterClient list_client;
    SettingsSetter list;
    list.set_device_name(u"logger");
    EXPECT_EQ(refusal_of([&] { list.start(nullptr, &owner); }), "no settings specified");
    list.add_setting(SettingHandle(new SettingUInt4(3)));
    // A client that is not live is refused as every other start refuses it.
    EXPECT_EQ(refusal_of([&] { list.start(nullptr, &owner); }), "Invalid client pointer");
    EXPECT_EQ(list.get_transaction_state(), SettingsSetter::tran_standby);

    SettingsOverrider overrider;
    overrider.set_device_name(u"logger");
    EXPECT_EQ(refusal_of([&] { overrider.start(nullptr, &owner); }), "invalid client pointer");

    // Setters refuse changes once started.
    list.start(&list_client, &owner);
    EXPECT_THROW(list.add_setting(SettingHandle(new SettingUInt4(4))), ClientBase::exc_invalid_state);
    setter.start(&setter_client, &owner);
    EXPECT_THROW(setter.set_setting(SettingHandle()), ClientBase::exc_invalid_state);
    EnumeratorClient enumerator_client;
    enumerator.set_setting_factory(Veyra::SettingFactoryHandle());
    EXPECT_THROW(enumerator.start(&enumerator_client, &owner), Tev::SharedPtrException<Veyra::SettingFactory>);
    EXPECT_EQ(enumerator.get_transaction_state(), SettingsEnumerator::tran_standby);
    ASSERT_TRUE(await_events(list_client.events, 1));
    ASSERT_TRUE(await_events(setter_client.events, 1));
}

TEST_P(DeviceSettings, AnUnknownDeviceFailsEachTransactionWithItsOwnCode)
{
    EnumeratorClient enumerator_client;
    SettingsEnumerator enumerator;
    enumerator.set_device_name(u"nowhere");
    enumerator.start(&enumerator_client, &owner);
    SetterClient setter_client;
    SettingSetter setter;
    setter.set_device_name(u"nowhere");
    setter.set_setting(SettingHandle(new SettingUInt4(3)));
    setter.start(&setter_client, &owner);
    ListSetterClient list_client;
    SettingsSetter list;
    list.set_device_name(u"nowhere");
    list.add_setting(SettingHandle(new SettingUInt4(3)));
    list.start(&list_client, &owner);
    OverriderClient overrider_client;
    SettingsOverrider overrider;
    overrider.set_device_name(u"nowhere");
    overrider.start(&overrider_client, &owner);
    ASSERT_TRUE(await_events(enumerator_client.events, 1));
    ASSERT_TRUE(await_events(setter_client.events, 1));
    ASSERT_TRUE(await_events(list_client.events, 1));
    ASSERT_TRUE(await_events(overrider_client.events, 1));
    EXPECT_EQ(enumerator_client.events, std::vector<std::string>{"failure 4"});
    EXPECT_EQ(setter_client.events, std::vector<std::string>{"complete 3"});
    EXPECT_EQ(list_client.events, std::vector<std::string>{"complete 4"});
    EXPECT_EQ(overrider_client.events, std::vector<std::string>{"failure 2"});
    EXPECT_EQ(text_of(&SettingsEnumerator::format_failure, 4), "Specified device is not defined");
    EXPECT_EQ(text_of(&SettingsEnumerator::format_failure, 1), "Communication with the server has been lost");
    EXPECT_EQ(text_of(&SettingsOverrider::format_failure, 5), "Communication with the server has been lost");
}

TEST_P(DeviceSettings, TheEnumeratorFailsOnAFailureNoticeAndALostSession)
{
    EnumeratorClient client;
    SettingsEnumerator enumerator;
    enumerator.set_device_name(u"logger");
    enumerator.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 5));
    script({"send " + std::to_string(enumerator.get_device_session_no()) + " 309"});
    ASSERT_TRUE(await_events(client.events, 6));
    EXPECT_EQ(client.events.back(), "failure 1");
    EXPECT_EQ(enumerator.get_transaction_state(), SettingsEnumerator::tran_standby);

    // Started again from its own failure's aftermath, then its session goes.
    client.events.clear();
    enumerator.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 5));
    script({"close " + std::to_string(enumerator.get_device_session_no()) + " 2"});
    ASSERT_TRUE(await_events(client.events, 6));
    EXPECT_EQ(client.events.back(), "failure 1");
}

TEST_P(DeviceSettings, AClientGoneBeforeDeliveryHearsNothingAndTheEnumeratorFinishes)
{
    auto client = std::make_unique<EnumeratorClient>();
    SettingsEnumerator enumerator;
    enumerator.set_device_name(u"logger");
    enumerator.start(client.get(), &owner);
    ASSERT_TRUE(await_events(client->events, 5));
    client.reset();
    script({"setting logger 3 00000001"});
    ASSERT_TRUE(poll_until([&] { return enumerator.get_transaction_state() == SettingsEnumerator::tran_standby; },
                           30000));
}

// A list's settings come in one event; whatever the first callback does to
// the enumerator or its client, no later setting of the list is heard.
TEST_P(DeviceSettings, WhatEndsTheEnumeratorMidListStopsTheRestOfTheList)
{
    // The first list's "started" comes in the list's own event: what ends
    // the enumerator at the last setting stops it too.
    class EndingClient : public EnumeratorClient {
    public:
        std::size_t end_at = 0;
        std::function<void()> on_end;
        void on_setting_changed(SettingsEnumerator* from, const SettingHandle& setting) override
        {
            EnumeratorClient::on_setting_changed(from, setting);
            if (on_end && events.size() == end_at + 1)
                std::exchange(on_end, nullptr)();
        }
    };
    enum class End { finish, destroy, client_gone };
    struct Row {
        const char* what;
        End end;
        std::size_t at;
        std::vector<std::string> heard;
    };
    std::vector<std::string> const first{"changed 3 7"};
    std::vector<std::string> const all{"changed 3 7", "changed 6 ab", "changed 10 1", "changed 55 258"};
    Row const rows[] = {
        {"finished at the first", End::finish, 0, first},
        {"destroyed at the first", End::destroy, 0, first},
        {"its client gone at the first", End::client_gone, 0, first},
        {"finished at the last", End::finish, 3, all},
        {"destroyed at the last", End::destroy, 3, all},
        {"its client gone at the last", End::client_gone, 3, all},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto client = std::make_unique<EndingClient>();
        EndingClient* const heard = client.get();
        heard->end_at = row.at;
        std::vector<std::string> events;
        auto enumerator = std::make_unique<SettingsEnumerator>();
        enumerator->set_device_name(u"logger");
        client->on_end = [&] {
            events = heard->events;
            if (row.end == End::finish)
                enumerator->finish();
            else if (row.end == End::destroy)
                enumerator.reset();
            else
                client.reset();
        };
        enumerator->start(heard, &owner);
        ASSERT_TRUE(poll_until([&] { return !events.empty(); }, 30000));
        nothing_more();
        if (client != nullptr)
            events = client->events;
        EXPECT_EQ(events, row.heard);
        if (enumerator != nullptr) {
            EXPECT_EQ(enumerator->get_transaction_state(), SettingsEnumerator::tran_standby);
        }
    }
}
