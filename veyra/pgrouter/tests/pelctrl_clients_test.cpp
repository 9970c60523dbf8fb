// The router-client base and the PelCtrl exchange clients against the
// stand-in server, over TCP and in process: binding the router session on
// both sides of the version gate, node resources, node settings, a PelCtrl
// request and its reply, the server's outcomes, answers cut short, and
// clients gone or destroyed inside their callbacks.
#include "veyra/pgrouter/pelctrl_clients.h"

#include "foundation/hex_text.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using Veyra::PgRouter::CommResourceManager;
using Veyra::PgRouter::CommResourceManagerClient;
using Veyra::PgRouter::NodeSetting;
using Veyra::PgRouter::NodeSettings;
using Veyra::PgRouter::PelctrlMessageSender;
using Veyra::PgRouter::PelctrlMessageSenderClient;
using Veyra::PgRouter::PgRouterBase;
using Veyra::PgRouter::SettingsGetter;
using Veyra::PgRouter::SettingsGetterClient;
using Veyra::PgRouter::SettingsSetter;
using Veyra::PgRouter::SettingsSetterClient;
using Veyra::Testing::Heard;
using Veyra::Testing::u4_hex;

namespace {

std::string node_settings_text(const NodeSettings& settings)
{
    std::string text;
    for (const NodeSetting& setting : settings)
        text += " " + std::string(setting.name.c_str()) + "=" + std::string(setting.value.c_str());
    return text;
}

class GetterRecorder : public SettingsGetterClient, public Heard {
public:
    void on_complete(SettingsGetter*, uint4 outcome, const NodeSettings& settings) override
    {
        add("complete " + std::to_string(outcome) + node_settings_text(settings));
    }
};

class SetterRecorder : public SettingsSetterClient, public Heard {
public:
    void on_complete(SettingsSetter*, uint4 outcome, uint4 detail) override
    {
        add("complete " + std::to_string(outcome) + " " + std::to_string(detail));
    }
};

class ManagerRecorder : public CommResourceManagerClient, public Heard {
public:
    void on_started(CommResourceManager*) override { add("started"); }
    void on_failure(CommResourceManager*, uint4 failure) override { this->failure(failure); }
};

class SenderRecorder : public PelctrlMessageSenderClient, public Heard {
public:
    void on_complete(PelctrlMessageSender* sender, uint4 outcome, const reply_handle& got, uint4 detail) override
    {
        add("complete " + std::to_string(outcome) + " " + std::to_string(detail));
        reply = got;
        if (destroy_sender)
            destroy_sender(sender);
    }
    reply_handle reply;
    std::function<void(PelctrlMessageSender*)> destroy_sender;
};

// A manager that tells of its router's new addresses.
class AddressWatchingManager : public CommResourceManager {
public:
    std::vector<uint2> changes;

protected:
    void on_router_address_changed(uint2 address) override { changes.push_back(address); }
};

class PelctrlExchange : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override
    {
        return {"pelgram router 4094",
                "pelgram node 4094 7 7 120 station7",
                "pelgram setting 4094 7 PelCtrlCodes 1",
                "pelgram setting 4094 7 Model KX100"};
    }
    PelctrlMessageSender::command_handle command(uint1 type, uint2 destination, const std::string& payload)
    {
        PelctrlMessageSender::command_handle made(new Tev::Pelgram::PelCtrlMessage);
        made->set_message_type(type);
        made->set_transaction_no(99);
        made->set_send_class(0x102);
        made->set_destination_address(destination);
        made->add_bytes(payload.data(), uint4(payload.size()));
        return made;
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, PelctrlExchange, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

std::string wide_name_hex(const std::u16string& text)
{
    return Veyra::Testing::wide_hex(text);
}

} // namespace

TEST(PgRouterBase, RouterNamesAsAddresses)
{
    struct NameRow {
        std::u16string name;
        uint2 address;
    };
    const NameRow rows[] = {
        {u"4094", 4094}, {u"  12abc", 12}, {u"\t7", 7}, {u"router", 0}, {u"", 0}, {u"65537", 1}, {u"-5", 0},
    };
    for (const NameRow& row : rows)
        EXPECT_EQ(PgRouterBase::address_of_name(StrUni(row.name.c_str())), row.address);
}

TEST(PgRouterBase, EventsAreRegisteredUnderTheirNames)
{
    EXPECT_EQ(Veyra::PgRouter::CommResourceManagerHelpers::event_started, 0x0ea64db4u);
    EXPECT_EQ(Veyra::PgRouter::CommResourceManagerHelpers::event_failed, 0x7e66c883u);
    EXPECT_EQ(Veyra::PgRouter::SettingsGetterHelpers::event_complete, 0x536b3908u);
    EXPECT_EQ(Veyra::PgRouter::SettingsSetterHelpers::event_complete, 0xa63de049u);
    EXPECT_EQ(Veyra::PgRouter::PelctrlMessageSenderHelpers::event_complete, 0x237de524u);
}

TEST(PgRouterBase, StartChecks)
{
    SettingsGetter getter;
    GetterRecorder client;
    Veyra::Testing::RecordingClient other;
    try {
        getter.start(&client, &other);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Pelgram Router name not specified");
    }
    EXPECT_EQ(getter.get_transaction_state(), 0u);
    getter.set_router_name(u"4094");
    EXPECT_THROW(getter.start(nullptr, &other), std::invalid_argument);
    PelctrlMessageSender sender;
    SenderRecorder sender_client;
    sender.set_router_name(u"4094");
    try {
        sender.start(&sender_client, &other);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid command pointer");
    }
    std::ostringstream text;
    PgRouterBase::format_failure(text, PgRouterBase::failure_no_router);
    EXPECT_EQ(text.str(), "The specified pelgram router does not exist");
}

TEST_P(PelctrlExchange, GetterBindsByAddressOrByNameAndReadsEverySetting)
{
    for (const char* version : {"1.3.4.7", "1.3.4.6"}) {
        SCOPED_TRACE(version);
        start_at(version);
        SettingsGetter getter;
        GetterRecorder client;
        getter.set_router_name(u"4094");
        getter.set_pelgram_address(7);
        std::size_t before = log().size();
        getter.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete 1 PelCtrlCodes=1 Model=KX100"});
        EXPECT_EQ(getter.get_transaction_state(), 0u);
        EXPECT_EQ(getter.get_router_state(), PgRouterBase::router_standby);
        std::vector<std::string> gets = await_bodies("in", 503, before);
        std::vector<std::string> by_address = bodies("in", 182, before);
        std::vector<std::string> by_name = bodies("in", 197, before);
        ASSERT_EQ(gets.size(), 1u);
        // No names: the command ends after the getter's option.
        EXPECT_EQ(gets[0].substr(8), "0007" + u4_hex(0));
        if (std::string(version) == "1.3.4.7") {
            ASSERT_EQ(by_address.size(), 1u);
            EXPECT_TRUE(by_name.empty());
            EXPECT_EQ(by_address[0].substr(8, 4), "0ffe");
        } else {
            ASSERT_EQ(by_name.size(), 1u);
            EXPECT_TRUE(by_address.empty());
            EXPECT_EQ(by_name[0].substr(8, by_name[0].size() - 16), wide_name_hex(u"4094"));
        }
    }
}

TEST_P(PelctrlExchange, GetterAsksForNamedSettings)
{
    SettingsGetter getter;
    GetterRecorder client;
    getter.set_router_name(u"4094");
    getter.set_pelgram_address(7);
    getter.add_setting_name("Model");
    std::size_t before = log().size();
    getter.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 1 Model=KX100"});
    std::vector<std::string> gets = await_bodies("in", 503, before);
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].substr(8), "0007" + u4_hex(0) + Veyra::Testing::str_hex("Model"));

    // Cleared, the request names nothing and the node answers with all.
    getter.clear_setting_names();
    before = log().size();
    GetterRecorder all;
    getter.start(&all, &owner);
    ASSERT_TRUE(await_events(all.events, 1));
    gets = await_bodies("in", 503, before);
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(gets[0].substr(8), "0007" + u4_hex(0));
}

TEST_P(PelctrlExchange, SettersWhileStartedThrowAndChangeNothing)
{
    // Each operation is held at its first request, so it is started.
    script({"fault 182 delay 1000"});
    SettingsGetter getter;
    GetterRecorder getter_client;
    getter.set_router_name(u"4094");
    getter.add_setting_name("Model");
    getter.start(&getter_client, &owner);
    EXPECT_THROW(getter.add_setting_name("Note"), Veyra::ClientBase::exc_invalid_state);
    EXPECT_THROW(getter.clear_setting_names(), Veyra::ClientBase::exc_invalid_state);
    EXPECT_EQ(getter.get_setting_names(), std::vector<Tev::StrAsc>{"Model"});

    SettingsSetter setter;
    SetterRecorder setter_client;
    setter.set_router_name(u"4094");
    setter.add_setting("Model", "abc");
    setter.start(&setter_client, &owner);
    EXPECT_THROW(setter.clear_settings(), Veyra::ClientBase::exc_invalid_state);
    EXPECT_THROW(setter.add_setting("Note", "x"), Veyra::ClientBase::exc_invalid_state);
    EXPECT_EQ(setter.get_settings().size(), 1u);

    AddressWatchingManager manager;
    ManagerRecorder manager_client;
    manager.set_router_name(u"4094");
    manager.start(&manager_client, &owner);
    EXPECT_THROW(manager.set_request_value(9), Veyra::ClientBase::exc_invalid_state);
    EXPECT_EQ(manager.get_resource_option(), 1u);

    ASSERT_TRUE(await_events(getter_client.events, 1));
    ASSERT_TRUE(await_events(setter_client.events, 1));
    ASSERT_TRUE(await_events(manager_client.events, 1));
    setter.clear_settings();
    EXPECT_TRUE(setter.get_settings().empty());
}

TEST_P(PelctrlExchange, ManagerCarriesItsRequestValue)
{
    AddressWatchingManager manager;
    ManagerRecorder client;
    manager.set_router_name(u"4094");
    manager.set_pelgram_address(7);
    manager.set_request_value(0x01020304);
    std::size_t before = log().size();
    manager.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    std::vector<std::string> holds = await_bodies("in", 516, before);
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_EQ(holds[0].substr(8), "0007" + u4_hex(0x01020304));
}

TEST_P(PelctrlExchange, MissingRouterIsEachOperationsOwnCode)
{
    SettingsGetter getter;
    GetterRecorder getter_client;
    getter.set_router_name(u"17");
    getter.start(&getter_client, &owner);
    SettingsSetter setter;
    SetterRecorder setter_client;
    setter.set_router_name(u"17");
    setter.start(&setter_client, &owner);
    CommResourceManager manager;
    ManagerRecorder manager_client;
    manager.set_router_name(u"17");
    manager.start(&manager_client, &owner);
    PelctrlMessageSender sender;
    SenderRecorder sender_client;
    sender.set_router_name(u"17");
    sender.set_command(command(15, 7, ""));
    sender.start(&sender_client, &owner);
    ASSERT_TRUE(await_events(getter_client.events, 1));
    ASSERT_TRUE(await_events(setter_client.events, 1));
    ASSERT_TRUE(await_events(manager_client.events, 1));
    ASSERT_TRUE(await_events(sender_client.events, 1));
    EXPECT_EQ(getter_client.events, std::vector<std::string>{"complete 3"});
    EXPECT_EQ(setter_client.events, std::vector<std::string>{"complete 3 0"});
    EXPECT_EQ(manager_client.events, std::vector<std::string>{"failure 4"});
    EXPECT_EQ(sender_client.events, std::vector<std::string>{"complete 4 0"});
    for (PgRouterBase* operation : std::initializer_list<PgRouterBase*>{&getter, &setter, &manager, &sender}) {
        EXPECT_EQ(operation->get_router_state(), PgRouterBase::router_standby);
        EXPECT_EQ(operation->get_router_session_no(), 0u);
    }
}

TEST_P(PelctrlExchange, BindingAnswersOtherThanBoundOrMissingAreUnknown)
{
    script({"fault 182 outcome 5"});
    SettingsGetter getter;
    GetterRecorder client;
    getter.set_router_name(u"4094");
    getter.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 0"});
}

TEST_P(PelctrlExchange, GetterOutcomesAndAnswersCutShort)
{
    struct GetterRow {
        std::string fault;
        std::string expected;
    };
    const GetterRow rows[] = {
        {"fault 503 outcome 3", "complete 6"},
        {"fault 503 outcome 4", "complete 7"},
        {"fault 503 outcome 5", "complete 8"},
        {"fault 503 outcome 2", "complete 0"},
        {"fault 503 outcome 9", "complete 0"},
        // The pairs cut off after the count: no list rather than a short one.
        {"fault 503 truncate 13", "complete 0"},
        {"fault 503 truncate 6", "complete 0"},
        {"fault 503 reject 1", "complete 9"},
    };
    for (const GetterRow& row : rows) {
        SCOPED_TRACE(row.fault);
        script({row.fault});
        SettingsGetter getter;
        GetterRecorder client;
        getter.set_router_name(u"4094");
        getter.set_pelgram_address(7);
        getter.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{row.expected});
        script({"fault 503 none"});
    }
}

TEST_P(PelctrlExchange, GetterCountBeyondTheBytesIsUnknown)
{
    script({"fault 503 drop"});
    SettingsGetter getter;
    GetterRecorder client;
    getter.set_router_name(u"4094");
    getter.set_pelgram_address(7);
    std::size_t before = log().size();
    getter.start(&client, &owner);
    ASSERT_FALSE(await_bodies("in", 503, before).empty());
    // A count of four billion pairs and one pair after it.
    std::string body = u4_hex(1) + u4_hex(1) + "ffffffff" + Veyra::Testing::str_hex("a") + Veyra::Testing::str_hex("b");
    script({"send " + std::to_string(getter.get_router_session_no()) + " 504 " + body});
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 0"});
}

TEST_P(PelctrlExchange, SetterDropsOneLineFeedAndMapsTheServersOutcomes)
{
    SettingsSetter setter;
    SetterRecorder client;
    setter.set_router_name(u"4094");
    setter.set_pelgram_address(7);
    setter.add_setting("Model", "abc\n");
    setter.add_setting("Note", "two\n\n");
    std::size_t before = log().size();
    setter.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 1 0"});
    std::vector<std::string> sets = await_bodies("in", 505, before);
    ASSERT_EQ(sets.size(), 1u);
    using Veyra::Testing::str_hex;
    EXPECT_EQ(sets[0].substr(8), "0007" + u4_hex(0) + str_hex("Model") + str_hex("abc") + str_hex("Note") +
                                     str_hex("two\n"));
    EXPECT_EQ(front->command("pelgram get-setting 4094 7 Model"), "ok abc");

    struct SetterRow {
        uint4 server;
        uint4 outcome;
    };
    const SetterRow rows[] = {{0, 0}, {2, 7}, {3, 6}, {4, 9}, {5, 10}, {6, 11}, {7, 12}, {8, 13}, {9, 9}, {40, 40}};
    for (const SetterRow& row : rows) {
        SCOPED_TRACE(row.server);
        script({"fault 505 outcome " + std::to_string(row.server)});
        SetterRecorder again;
        setter.start(&again, &owner);
        ASSERT_TRUE(await_events(again.events, 1));
        EXPECT_EQ(again.events, std::vector<std::string>{"complete " + std::to_string(row.outcome) + " 0"});
    }
    script({"fault 505 truncate 8"});
    SetterRecorder cut;
    setter.start(&cut, &owner);
    ASSERT_TRUE(await_events(cut.events, 1));
    EXPECT_EQ(cut.events, std::vector<std::string>{"complete 0 0"});
}

TEST_P(PelctrlExchange, SetterStartsOnARouterOfItsOwn)
{
    SettingsSetter setter;
    SetterRecorder client;
    setter.set_logon_name(u"Admin");
    setter.set_logon_password(u"Secret");
    setter.set_router_name(u"4094");
    setter.set_pelgram_address(7);
    setter.add_setting("Model", "KX200");
    setter.start(&client, new_router());
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 1 0"});
    EXPECT_EQ(front->command("pelgram get-setting 4094 7 Model"), "ok KX200");
}

TEST_P(PelctrlExchange, ManagerHoldsResourcesUntilFinishedOrLost)
{
    AddressWatchingManager manager;
    ManagerRecorder client;
    manager.set_router_name(u"4094");
    manager.set_pelgram_address(7);
    std::size_t before = log().size();
    manager.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(manager.get_transaction_state(), 2u);
    std::vector<std::string> holds = await_bodies("in", 516, before);
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_EQ(holds[0].substr(8), "0007" + u4_hex(1));

    // The router's address and time-out change while it holds them.
    std::string session = std::to_string(manager.get_router_session_no());
    script({"send " + session + " 521 0102", "send " + session + " 520 " + u4_hex(777)});
    ASSERT_TRUE(poll_until([&] { return manager.get_router_timeout() == 777; }, 30000));
    EXPECT_EQ(manager.get_router_address(), 0x0102);
    EXPECT_EQ(manager.changes, std::vector<uint2>{0x0102});

    // The server loses them: reasons 3 and 4 are the manager's 6 and 7.
    script({"send " + session + " 519 " + u4_hex(1) + u4_hex(4)});
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events[1], "failure 7");
    EXPECT_EQ(manager.get_transaction_state(), 0u);
    EXPECT_EQ(manager.get_router_address(), 0);

    struct ReasonRow {
        uint4 reason;
        std::string expected;
    };
    const ReasonRow rows[] = {{3, "failure 6"}, {1, "failure 0"}, {0, "started"}};
    for (const ReasonRow& row : rows) {
        SCOPED_TRACE(row.reason);
        script({"pelgram resources 4094 7 " + std::to_string(row.reason)});
        ManagerRecorder again;
        manager.start(&again, &owner);
        ASSERT_TRUE(await_events(again.events, 1));
        EXPECT_EQ(again.events, std::vector<std::string>{row.expected});
    }
    // Finishing gives the resources up: the router session closes.
    uint4 router_session = manager.get_router_session_no();
    std::size_t closing = log().size();
    manager.finish();
    EXPECT_FALSE(await_log("in " + std::to_string(router_session) + " 2", closing).empty());
}

TEST_P(PelctrlExchange, AddressChangesBeforeTheRouterIsBoundAreSilent)
{
    // The binding's answer comes late; a new address comes before it.
    script({"fault 182 delay 1000"});
    AddressWatchingManager manager;
    ManagerRecorder client;
    manager.set_router_name(u"4094");
    manager.set_pelgram_address(7);
    std::size_t before = log().size();
    manager.start(&client, &owner);
    EXPECT_EQ(manager.get_router_address(), 4094);
    ASSERT_FALSE(await_bodies("in", 182, before).empty());
    script({"send " + std::to_string(manager.get_session_no()) + " 521 0005"});
    ASSERT_TRUE(poll_until([&] { return manager.get_router_address() == 5; }, 30000));
    EXPECT_EQ(manager.get_router_state(), PgRouterBase::router_binding);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(manager.get_router_address(), 5);
    EXPECT_TRUE(manager.changes.empty());
}

TEST_P(PelctrlExchange, SenderRoundTrip)
{
    script({"pelgram reply 4094 7 143 4242 a1b2c3"});
    PelctrlMessageSender sender;
    SenderRecorder client;
    sender.set_router_name(u"4094");
    sender.set_command(command(15, 7, std::string("\x01\x02\x03", 3)));
    std::size_t before = log().size();
    sender.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 1 4242"});
    ASSERT_NE(client.reply.get_rep(), nullptr);
    Tev::Pelgram::PelCtrlMessage& reply = *client.reply;
    EXPECT_EQ(reply.get_message_type(), 143);
    EXPECT_EQ(reply.get_transaction_no(), 1);
    EXPECT_EQ(reply.get_source_address(), 7);
    EXPECT_EQ(reply.get_destination_address(), 4094);
    EXPECT_EQ(reply.get_send_class(), 0x102);
    EXPECT_EQ(reply.get_protocol(), Tev::Pelgram::Message::protocol_pelctrl);
    EXPECT_EQ(Tev::hex_text(reply.get_storage(), reply.length()), "8f01a1b2c3");
    EXPECT_EQ(reply.whats_left(), 3u);

    // Type, the send class's low byte, the flag, the node, the two options,
    // the payload without the command's transaction byte.
    std::vector<std::string> sent = await_bodies("in", 522, before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].substr(8), "0f02ff0007" + u4_hex(1000) + u4_hex(3) + u4_hex(3) + "010203");
}

TEST_P(PelctrlExchange, SenderOutcomesAndRepliesCutShort)
{
    struct SenderRow {
        std::vector<std::string> lines;
        std::string expected;
    };
    const SenderRow rows[] = {
        {{"fault 522 outcome 2"}, "complete 2 0"},
        {{"fault 522 outcome 3"}, "complete 7 0"},
        {{"fault 522 outcome 6"}, "complete 10 0"},
        {{"fault 522 outcome 0"}, "complete 0 0"},
        {{"fault 522 outcome 7"}, "complete 0 0"},
        {{"fault 522 truncate 14"}, "complete 0 0"},   // the detail missing
        {{"fault 522 truncate 6"}, "complete 0 0"},
        {{"fault 522 reject 1"}, "complete 11 0"},
        {{"fault 522 none", "pelgram drop-node 4094 7"}, "complete 7 0"},
    };
    for (const SenderRow& row : rows) {
        SCOPED_TRACE(row.lines[0]);
        script(row.lines);
        PelctrlMessageSender sender;
        SenderRecorder client;
        sender.set_router_name(u"4094");
        sender.set_command(command(15, 7, "x"));
        sender.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{row.expected});
        EXPECT_EQ(client.reply.get_rep(), nullptr);
        script({"fault 522 none"});
    }
}

TEST_P(PelctrlExchange, SenderReplyLongerThanItsMessageIsUnknown)
{
    script({"fault 522 drop"});
    PelctrlMessageSender sender;
    SenderRecorder client;
    sender.set_router_name(u"4094");
    sender.set_command(command(15, 7, "x"));
    std::size_t before = log().size();
    sender.start(&client, &owner);
    ASSERT_FALSE(await_bodies("in", 522, before).empty());
    script({"send " + std::to_string(sender.get_router_session_no()) + " 523 " + u4_hex(1) + u4_hex(1) + "0f01" +
            u4_hex(100) + "0102" + u4_hex(0)});
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 0 0"});
}

TEST_P(PelctrlExchange, ClientGoneHearsNothingAndTheOperationFinishes)
{
    PelctrlMessageSender sender;
    auto client = std::make_unique<SenderRecorder>();
    sender.set_router_name(u"4094");
    sender.set_command(command(15, 7, "x"));
    std::size_t before = log().size();
    sender.start(client.get(), &owner);
    client.reset();
    ASSERT_FALSE(await_bodies("out", 523, before).empty());
    ASSERT_TRUE(poll_until([&] { return sender.get_transaction_state() == 0; }, 30000));
    EXPECT_EQ(sender.get_router_session_no(), 0u);
}

TEST_P(PelctrlExchange, SenderDestroyedInsideItsCallback)
{
    auto* sender = new PelctrlMessageSender;
    SenderRecorder client;
    client.destroy_sender = [](PelctrlMessageSender* done) { delete done; };
    sender->set_router_name(u"4094");
    sender->set_command(command(15, 7, "x"));
    sender->start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 1 0"});
    // The owner's log-on goes on working.
    SettingsGetter getter;
    GetterRecorder after;
    getter.set_router_name(u"4094");
    getter.set_pelgram_address(7);
    getter.start(&after, &owner);
    ASSERT_TRUE(await_events(after.events, 1));
    EXPECT_EQ(after.events[0].substr(0, 10), "complete 1");
}
