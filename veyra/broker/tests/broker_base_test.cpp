// The broker client base: its settings, and against the stand-in server over
// TCP and in process.
#include "veyra/broker/broker_base.h"

#include "foundation/tests/support/text_forms.h"
#include "veyra/tests/support/recording_client.h"
#include "veyra/tests/support/server_fronts.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using Veyra::ClientBase;
using Veyra::Broker::BrokerBase;
using Veyra::Testing::ServerSetup;
using Veyra::Testing::ServerTest;
using Tev::Testing::utf8;

namespace {

using Veyra::Testing::wide_hex;

// Writes the three broker notices as strings into `events`, in the order they arrive, so a test
// compares the whole history with one vector. A notice that comes twice, or one that should not
// come, then fails the comparison as an additional entry.
class RecordingBroker : public BrokerBase, public Veyra::Testing::Heard {
protected:
    void on_brokerbase_ready() override { add("ready"); }
    // The code becomes part of the text: code 3 is compared as "failure 3" in the tables below.
    void on_brokerbase_failure(uint4 code) override { failure(code); }
    void on_brokerbase_session_failure() override { add("session failure"); }
};

// Starts a server with two brokers and a router for the tests that need a connection. The brokers
// under test are local to the tests, so they are destroyed before the fixture's router is.
class BrokerClient : public ServerTest {
protected:
    void SetUp() override
    {
        start_server();
        // Identifier 5 belongs to station_a and 9 to station_b. The tests rely on this pairing,
        // and on 77 and "nowhere" matching neither.
        script({"broker 5 station_a 4", "broker 9 station_b 4"});
        router = new_router();
    }

    Tev::SharedPtr<Tev::Messaging::Router> router;
};

// A TEST_P of this fixture runs once per front, so expected log lines and session numbers must
// hold for both.
INSTANTIATE_TEST_SUITE_P(Fronts, BrokerClient, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

// Needs no server: it checks how name and identifier replace one another, and in which state a
// refused start leaves the broker.
TEST(BrokerBaseSettings, NameAndIdentifier)
{
    RecordingBroker broker;
    broker.set_broker_id(5, u"station_a");
    EXPECT_EQ(utf8(broker.get_broker_name()), "station_a");
    EXPECT_EQ(utf8(broker.get_reported_broker_name()), "station_a");
    // An identifier of 0 makes the call do nothing to the names, so "other" is dropped. With 7
    // below, even an empty name is taken over.
    broker.set_broker_id(0, u"other");
    EXPECT_EQ(broker.get_broker_id(), 0u);
    EXPECT_EQ(utf8(broker.get_broker_name()), "station_a") << "an identifier of 0 keeps both names";
    broker.set_broker_id(7, u"");
    EXPECT_EQ(broker.get_broker_name().length(), 0u);
    EXPECT_EQ(broker.get_reported_broker_name().length(), 0u);
    broker.set_broker_name(u"station_b");
    EXPECT_EQ(broker.get_broker_id(), 0u) << "a name clears the identifier";
    // The identifier has to be set again here, because the name before it cleared it. Otherwise
    // the check that an empty name keeps it would have nothing to keep.
    broker.set_broker_id(7);
    broker.set_broker_name(u"");
    EXPECT_EQ(broker.get_broker_id(), 7u) << "an empty name keeps it";

    // Has neither name nor identifier, so both forms of start, on a router and on another client,
    // must refuse it with the same text.
    RecordingBroker unnamed;
    for (int form = 0; form < 2; ++form) {
        try {
            if (form == 0)
                unnamed.start(Tev::SharedPtr<Tev::Messaging::Router>(new Tev::Messaging::Router));
            else
                unnamed.start(&broker);
            ADD_FAILURE() << "started without broker, form " << form;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Broker identifier not specified");
        }
        // The broker is checked before the state changes, so this refusal needs no finish, unlike
        // the one further down.
        EXPECT_EQ(unnamed.get_broker_state(), BrokerBase::broker_standby);
    }

    // A start the client base refuses leaves the broker starting until finish.
    EXPECT_THROW(broker.start(Tev::SharedPtr<Tev::Messaging::Router>()), std::invalid_argument);
    EXPECT_EQ(broker.get_broker_state(), BrokerBase::broker_starting);
    EXPECT_THROW(broker.set_broker_name(u"x"), ClientBase::exc_invalid_state);
    EXPECT_THROW(broker.set_broker_id(1, u"x"), ClientBase::exc_invalid_state);
    broker.finish();
    EXPECT_EQ(broker.get_broker_state(), BrokerBase::broker_standby);
    // The call is itself the check: it would throw if finish had not made the settings writable
    // again.
    broker.set_broker_name(u"x");
}

// Codes 0 and 7 share a text because a code without one of its own falls back to the general
// sentence.
TEST(BrokerBaseSettings, FailureTexts)
{
    struct Row {
        uint4 code;
        std::string text;
    } rows[] = {
        {0, "An unrecognized failure has occurred"},        {2, "Communication with the server has been lost"},
        {3, "The specified data broker does not exist"},    {5, "The Harvex account does not have enough access"},
        {7, "An unrecognized failure has occurred"},
    };
    for (const Row& row : rows) {
        std::ostringstream out;
        BrokerBase::format_failure(out, row.code);
        EXPECT_EQ(out.str(), row.text) << row.code;
    }
}

// A name is opened with 151 and an identifier with 149. When the answer to 149 is cut before the
// name, or carries an empty one, the client asks for the broker list with 146 and takes the name
// belonging to its identifier from there.
TEST_P(BrokerClient, OpensByNameByIdentifierAndThroughTheList)
{
    struct Row {
        const char* what;
        const char16_t* name;
        uint4 id;
        std::vector<std::string> faults;
        std::string command;    // what the server received, as logged
        std::string reported;
        bool listed;            // 146 was sent
    } rows[] = {
        {"by name", u"STATION_A", 0, {}, "in 1 151 00000002" + wide_hex(u"STATION_A") + "00000002", "STATION_A",
         false},
        {"by identifier, named in the answer", nullptr, 9, {}, "in 1 149 00000002" "00000009" "00000002" "ff",
         "station_b", false},
        {"by identifier, an older server's answer", nullptr, 9, {"fault 149 truncate 8"},
         "in 1 149 00000002" "00000009" "00000002" "ff", "station_b", true},
        {"by identifier, an empty name in the answer", nullptr, 5, {"fault 149 truncate 12"},
         "in 1 149 00000002" "00000005" "00000002" "ff", "station_a", true},
    };
    for (const Row& row : rows) {
        // Each row on a connection of its own, whose sessions start at 1.
        router = new_router();
        script(row.faults);
        // The log grows across the rows, so its length before the start marks where this row's
        // lines begin.
        std::size_t before = log().size();
        RecordingBroker broker;
        broker.set_logon_name(u"user");
        if (row.name)
            broker.set_broker_name(row.name);
        else
            broker.set_broker_id(row.id);
        broker.start(router);
        ASSERT_TRUE(await_events(broker.events, 1)) << row.what;
        EXPECT_EQ(broker.events, std::vector<std::string>{"ready"}) << row.what;
        EXPECT_EQ(broker.get_broker_state(), BrokerBase::broker_open) << row.what;
        // The open command travels on session 1, the client's own; the broker gets the next one,
        // 2.
        EXPECT_EQ(broker.get_broker_session_no(), 2u) << row.what;
        // Opened by name, the broker reports the caller's spelling: "STATION_A", although the
        // server knows it as "station_a".
        EXPECT_EQ(utf8(broker.get_reported_broker_name()), row.reported) << row.what;
        // The first nine characters, such as "in 1 151 ", pick the line by session and message
        // type; the comparison then covers the whole body.
        EXPECT_EQ(await_log(row.command.substr(0, 9), before), row.command) << row.what;
        broker.finish();
        // Waits until the server has logged the close of session 1. Only then does a count of zero
        // 146 lines show that none was sent.
        ASSERT_FALSE(await_log("in 1 2 ", before).empty()) << row.what;
        EXPECT_EQ(log_lines("in 1 146 ", before).size(), row.listed ? 1u : 0u) << row.what;
        // A fault stays in force on the server until it is cleared, and would otherwise spoil the
        // next row.
        script({"fault 149 none"});
    }
}

// Different messages end in the same few codes: 427 with reason 2 or 4 gives failure 4, with
// reason 3 failure 5, and with 9 failure 0, while message 4 with 4 also gives 5. An empty `heard`
// marks the row in which the test sends the broker list itself.
TEST_P(BrokerClient, FailuresAreMappedToTheBrokerCodes)
{
    struct Row {
        const char* what;
        const char16_t* name;
        uint4 id;
        std::vector<std::string> before;
        std::vector<std::string> after;    // scripted once the broker is open
        std::vector<std::string> heard;
    } rows[] = {
        {"an unknown name", u"nowhere", 0, {}, {}, {"failure 3"}},
        {"an unknown identifier", nullptr, 77, {}, {}, {"failure 3"}},
        {"a refusing outcome", u"station_a", 0, {"fault 151 outcome 6"}, {}, {"failure 3"}},
        {"an answer without outcome", u"station_a", 0, {"fault 151 truncate 4"}, {}, {"failure 0"}},
        {"a list without the broker added",
         nullptr,
         9,
         {"fault 149 truncate 8", "fault 146 drop"},
         {},
         {}},
        {"a list cut short", nullptr, 9, {"fault 149 truncate 8", "fault 146 truncate 20"}, {}, {"failure 0"}},
        {"427 unsupported", u"station_a", 0, {}, {"send 1 427 00000002"}, {"ready", "failure 4"}},
        {"427 no access", u"station_a", 0, {}, {"send 2 427 00000003"}, {"ready", "failure 5"}},
        {"427 unsupported, other reason", u"station_a", 0, {}, {"send 1 427 00000004"}, {"ready", "failure 4"}},
        {"427 anything else", u"station_a", 0, {}, {"send 1 427 00000009"}, {"ready", "failure 0"}},
        {"4 with no access", u"station_a", 0, {}, {"send 1 4 00000004"}, {"ready", "failure 5"}},
        {"broker session lost", u"station_a", 0, {}, {"close 2 3"}, {"ready", "session failure"}},
    };
    for (const Row& row : rows) {
        // Each row on a connection of its own, whose sessions start at 1.
        router = new_router();
        script(row.before);
        std::size_t before = log().size();
        RecordingBroker broker;
        if (row.name)
            broker.set_broker_name(row.name);
        else
            broker.set_broker_id(row.id);
        broker.start(router);
        if (row.heard.empty()) {
            // The list comes from the test: the broker's entry is not one of added ones.
            ASSERT_FALSE(await_log("in 1 146 ", before).empty()) << row.what;
            // Broker 9, the one wanted, is listed with change 2, and only broker 5 with change 1,
            // which means added. Finding the identifier in the list is therefore not enough, and
            // the result is failure 3.
            script({"send 1 147 00000002" "00000001" "00000002" "00000002" "00000009" "00000004" +
                    wide_hex(u"station_b") + "00000001" "00000005" "00000004" + wide_hex(u"station_a")});
            ASSERT_TRUE(await_events(broker.events, 1)) << row.what;
            EXPECT_EQ(broker.events, std::vector<std::string>{"failure 3"}) << row.what;
        } else {
            ASSERT_TRUE(await_events(broker.events, 1)) << row.what;
            // Sent only after the first event, so that these messages meet an open broker. Sent
            // earlier, they would test a failure while opening instead.
            script(row.after);
            ASSERT_TRUE(await_only_events(broker.events, row.heard.size()));
            EXPECT_EQ(broker.events, row.heard) << row.what;
        }
        broker.finish();
        script({"fault 149 none", "fault 146 none", "fault 151 none"});
    }
}

TEST_P(BrokerClient, LosingTheConnectionWhileOpeningIsOneFailure)
{
    // Without an answer the broker stays in the opening state, which gives a steady point at which
    // to cut the connection.
    script({"fault 151 drop"});
    RecordingBroker broker;
    broker.set_broker_name(u"station_a");
    broker.start(router);
    ASSERT_FALSE(await_log("in 1 151 ").empty());
    EXPECT_EQ(broker.get_broker_state(), BrokerBase::broker_opening);
    cut(*router);
    ASSERT_TRUE(await_only_events(broker.events, 1));
    // The loss is reported as failure 2 and not as a session failure, which the table above
    // expects only after "ready".
    EXPECT_EQ(broker.events, std::vector<std::string>{"failure 2"});
}

TEST_P(BrokerClient, ValuesAndLatePushes)
{
    RecordingBroker broker;
    broker.set_broker_name(u"station_a");
    broker.start(router);
    ASSERT_TRUE(await_events(broker.events, 1));
    // The first two set values, 0x63 being 99, on the broker's session and on the client's. The
    // last is a second answer to an open that is already done.
    script({"send 2 438 00000063", "send 1 189 00000007", "send 1 152 0000000100000001"});
    // New values raise no event, so the test has to poll for them.
    pump_until([&] { return broker.get_broker_server_value() == 99u && broker.get_server_value() == 7u; }, 30000);
    EXPECT_EQ(broker.get_broker_server_value(), 99u);
    EXPECT_EQ(broker.get_server_value(), 7u);
    // The 152 was scripted last, so seeing both values does not prove that it has arrived yet.
    nothing_more();
    EXPECT_EQ(broker.events, std::vector<std::string>{"ready"}) << "an answer out of its state changes nothing";
}

TEST_P(BrokerClient, AClientGoneBeforeItsAnswerHearsNothing)
{
    // A client that keeps the connection open, so that the answer comes.
    Veyra::Testing::RecordingClient keeper;
    keeper.start(router);
    ASSERT_TRUE(await_events(keeper.events, 1));
    // The delay leaves time to destroy the broker while its answer is still on the way.
    script({"fault 151 delay 300"});
    auto broker = std::make_unique<RecordingBroker>();
    broker->set_broker_name(u"station_a");
    // Started on the keeper, the broker shares its router: the keeper has session 1, the broker's
    // client 2 and the broker itself 3.
    broker->start(&keeper);
    ASSERT_FALSE(await_log("in 2 151 ").empty());
    broker.reset();
    EXPECT_FALSE(await_log("in 3 2 ").empty()) << "the broker session closes first";
    EXPECT_FALSE(await_log("in 2 2 ").empty());
    ASSERT_FALSE(await_log("out 2 152 ").empty());
    EXPECT_FALSE(await_log("in 2 4 00000003").empty()) << "the router refuses the answer for a session that is gone";
    // The keeper's session is the one left, so the late answer neither reopened a session nor
    // closed the shared connection.
    EXPECT_EQ(router->session_count(), 1u);
    EXPECT_EQ(keeper.events, std::vector<std::string>{"ready"});
}
