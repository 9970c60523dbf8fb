// The table definitions refresh, the table reset and the collect-area poll
// against the stand-in server, over TCP and in process: their commands on
// both sides of the version gates, the server's outcomes with their texts,
// progress, cancelling and answers cut short.
#include "veyra/device/collect_area_poller.h"
#include "veyra/device/table_refresh.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Veyra::ClientBase;
using Veyra::Device::CollectAreaPoller;
using Veyra::Device::CollectAreaPollerClient;
using Veyra::Device::TableDefsRefresher;
using Veyra::Device::TableDefsRefresherClient;
using Veyra::Device::TableResetter;
using Veyra::Device::TableResetterClient;
using Veyra::Testing::Heard;
using Veyra::Testing::outcome_text;
using Veyra::Testing::u4_hex;
using Veyra::Testing::wide_hex;

namespace {

class RefresherHeard : public TableDefsRefresherClient, public Heard {
public:
    void on_complete(TableDefsRefresher*, uint4 outcome) override { add("complete " + std::to_string(outcome)); }
};

class ResetterHeard : public TableResetterClient, public Heard {
public:
    void on_complete(TableResetter*, uint4 outcome) override { add("complete " + std::to_string(outcome)); }
};

class PollerHeard : public CollectAreaPollerClient, public Heard {
public:
    void on_status_notification(CollectAreaPoller* poller, uint4 first, uint4 second) override
    {
        add("status " + std::to_string(first) + " " + std::to_string(second));
        if (cancel_at == first)
            cancelled = poller->cancel();
    }
    void on_complete(CollectAreaPoller*, uint4 outcome) override { add("complete " + std::to_string(outcome)); }
    uint4 cancel_at = 0;
    bool cancelled = false;
};

class LoggerTableCommands : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override
    {
        return {"device logger", "broker 5 logger 1", "table logger Public 3", "table logger Hourly 2",
                "area logger Public 1 0"};
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, LoggerTableCommands, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

} // namespace

TEST_P(LoggerTableCommands, RefreshOnBothSidesOfTheVersionGateAndItsOutcomes)
{
    struct RefreshRow {
        const char* version;
        std::vector<std::string> lines;
        std::string body_end;
        uint4 outcome;
    } rows[] = {
        {"1.3.4.6", {}, u4_hex(1), 1},
        {"1.3.4.5", {}, "", 1},
        {"1.3.14.2", {"fault 252 outcome 2"}, u4_hex(1), 11},
        {"1.3.14.2", {"fault 252 outcome 3"}, u4_hex(1), 5},
        {"1.3.14.2", {"fault 252 outcome 4"}, u4_hex(1), 2},
        {"1.3.14.2", {"fault 252 outcome 5"}, u4_hex(1), 3},
        {"1.3.14.2", {"fault 252 outcome 6"}, u4_hex(1), 0},
        {"1.3.14.2", {"fault 252 outcome 7"}, u4_hex(1), 12},
        {"1.3.14.2", {"fault 252 truncate 4"}, u4_hex(1), 0},
        {"1.3.14.2", {"fault 252 reject 4"}, u4_hex(1), 6},
        {"1.3.14.2", {"fault 252 reject 1"}, u4_hex(1), 8},
    };
    for (const RefreshRow& row : rows) {
        SCOPED_TRACE(std::string(row.version) + " " + ::testing::PrintToString(row.lines));
        start_at(row.version);
        script(row.lines);
        RefresherHeard client;
        TableDefsRefresher refresher;
        refresher.set_device_name(u"logger");
        std::size_t before = log().size();
        refresher.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        EXPECT_EQ(await_bodies("in", 252, before).at(0), u4_hex(refresher.get_transaction_no()) + row.body_end);
        EXPECT_EQ(refresher.get_transaction_state(), 0u);
        // A server that refused did not refresh; one whose answer was cut did.
        bool const refreshed = row.lines.empty() || row.lines[0].find("truncate") != std::string::npos;
        EXPECT_EQ(front->command("refreshes logger"), refreshed ? "ok 1" : "ok 0");
    }

    RefresherHeard unknown_device;
    TableDefsRefresher refresher;
    refresher.set_device_name(u"nowhere");
    refresher.start(&unknown_device, &owner);
    ASSERT_TRUE(await_events(unknown_device.events, 1));
    EXPECT_EQ(unknown_device.events, std::vector<std::string>{"complete 7"});
}

TEST_P(LoggerTableCommands, ARefresherWhoseClientWentAwayCallsNobody)
{
    TableDefsRefresher refresher;
    refresher.set_device_name(u"logger");
    {
        RefresherHeard gone;
        refresher.start(&gone, &owner);
    }
    ASSERT_TRUE(poll_until([&] { return refresher.get_transaction_state() == 0; }, 30000));
    EXPECT_THROW(refresher.start(nullptr, &owner), std::invalid_argument);
}

TEST_P(LoggerTableCommands, ResetOneTableOrAllOnBothSidesOfTheVersionGate)
{
    struct ResetRow {
        const char* version;
        const char16_t* table;
        std::string body_end;      // "-" for no command at all
        uint4 outcome;
        const char* public_rows;   // what the table holds afterwards
        const char* hourly_rows;
    } rows[] = {
        {"1.3.14.2", u"public", wide_hex(u"public"), 1, "ok 0", "ok 2"},
        {"1.3.14.2", u"", "", 1, "ok 0", "ok 0"},
        {"1.3.3.4", u"", "", 1, "ok 0", "ok 0"},
        {"1.3.3.3", u"", "-", 4, "ok 3", "ok 2"},
        {"1.3.3.3", u"Hourly", wide_hex(u"Hourly"), 1, "ok 3", "ok 0"},
        {"1.3.14.2", u"Daily", wide_hex(u"Daily"), 4, "ok 3", "ok 2"},
    };
    for (const ResetRow& row : rows) {
        SCOPED_TRACE(std::string(row.version) + " " + row.body_end);
        start_at(row.version);
        ResetterHeard client;
        TableResetter resetter;
        resetter.set_device_name(u"logger");
        resetter.set_table_name(row.table);
        std::size_t before = log().size();
        resetter.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        if (row.body_end == "-") {
            nothing_more();
            EXPECT_TRUE(bodies("in", 354, before).empty());
        } else {
            EXPECT_EQ(await_bodies("in", 354, before).at(0), u4_hex(resetter.get_transaction_no()) + row.body_end);
        }
        EXPECT_EQ(front->command("table-rows logger Public"), row.public_rows);
        EXPECT_EQ(front->command("table-rows logger Hourly"), row.hourly_rows);
    }
}

TEST_P(LoggerTableCommands, ResetOutcomesAndTheirTexts)
{
    struct ResetOutcomeRow {
        std::vector<std::string> lines;
        const char16_t* device;
        uint4 outcome;
        const char* text;
    } rows[] = {
        {{"fault 354 outcome 3"}, u"logger", 2, "communication failed"},
        {{"fault 354 outcome 4"}, u"logger", 3, "communication is disabled"},
        {{"fault 354 outcome 6"}, u"logger", 5, "invalid datalogger security code"},
        {{"fault 354 outcome 2"}, u"logger", 0, "An unrecognized failure has occurred"},
        {{"fault 354 reject 4"}, u"logger", 6, "The Harvex account does not have enough access"},
        {{}, u"nowhere", 7, "Specified device is not defined"},
        {{"fault 354 reject 1"}, u"logger", 8, "Attempted to use an unsupported transaction"},
        {{"fault 354 close 2"}, u"logger", 10, "Communication with the server has been lost"},
    };
    for (const ResetOutcomeRow& row : rows) {
        SCOPED_TRACE(row.text);
        script({"fault 354 none"});
        script(row.lines);
        ResetterHeard client;
        TableResetter resetter;
        resetter.set_device_name(row.device);
        resetter.set_table_name(u"Public");
        resetter.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        EXPECT_EQ(outcome_text<TableResetter>(row.outcome), row.text);
    }
    struct ResetTextRow {
        uint4 outcome;
        const char* text;
    } texts[] = {
        {1, "The table was reset"},
        {4, "the specified table does not exist"},
        {9, "Invalid logon information supplied to the server"},
        {11, "An unrecognized failure has occurred"},
    };
    for (const ResetTextRow& row : texts)
        EXPECT_EQ(outcome_text<TableResetter>(row.outcome), row.text);

    TableResetter resetter;
    resetter.set_device_name(u"logger");
    try {
        resetter.start(nullptr, &owner);
        ADD_FAILURE() << "started without a client";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid client pointer");
    }
}

TEST_P(LoggerTableCommands, PollReportsProgressThenCompletes)
{
    script({"poll-plan logger 3"});
    PollerHeard client;
    CollectAreaPoller poller;
    poller.set_device_name(u"logger");
    poller.set_collect_area_name(u"Public");
    EXPECT_FALSE(poller.cancel()) << "nothing to cancel before the poll";
    std::size_t before = log().size();
    poller.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 4)) << ::testing::PrintToString(client.events);
    EXPECT_EQ(client.events,
              (std::vector<std::string>{"status 1 3", "status 2 3", "status 3 3", "complete 1"}));
    EXPECT_EQ(await_bodies("in", 332, before).at(0),
              u4_hex(poller.get_poll_transaction()) + wide_hex(u"Public") + u4_hex(3) + "ff");
    EXPECT_EQ(poller.get_answer_first(), 3u);
    EXPECT_FALSE(poller.cancel());
    EXPECT_EQ(poller.get_transaction_state(), 0u);
}

TEST_P(LoggerTableCommands, ACancelledPollStillCompletesThroughTheServer)
{
    script({"poll-plan logger 2 hold"});
    PollerHeard client;
    client.cancel_at = 2;
    CollectAreaPoller poller;
    poller.set_device_name(u"logger");
    poller.set_collect_area_name(u"Public");
    std::size_t before = log().size();
    poller.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 3));
    EXPECT_EQ(client.events, (std::vector<std::string>{"status 1 2", "status 2 2", "complete 14"}));
    EXPECT_TRUE(client.cancelled);
    EXPECT_EQ(await_bodies("in", 333, before).at(0), u4_hex(poller.get_poll_transaction()));
    EXPECT_EQ(outcome_text<CollectAreaPoller>(14), "aborted because of user action");
}

TEST_P(LoggerTableCommands, PollOutcomesAndAnswersCutShort)
{
    struct PollRow {
        std::vector<std::string> lines;
        const char16_t* area;
        uint4 outcome;
        const char* text;
    } rows[] = {
        {{}, u"Nowhere", 11, "an invalid collect area name was specified"},
        {{"fault 332 outcome 5"}, u"Public", 9, "communication is disabled"},
        {{"fault 332 outcome 6"}, u"Public", 8, "communication failed"},
        {{"fault 332 outcome 7"}, u"Public", 8, "communication failed"},
        {{"fault 332 outcome 9"}, u"Public", 10, "the server has invalid table definitions for the datalogger"},
        {{"fault 332 outcome 10"}, u"Public", 13, "the datalogger is locked for another operation"},
        {{"fault 332 outcome 13"}, u"Public", 13, "the datalogger is locked for another operation"},
        {{"fault 332 outcome 11"}, u"Public", 12, "file I/O failed"},
        {{"fault 332 outcome 12"}, u"Public", 7, "blocked by datalogger security"},
        {{"fault 332 outcome 2"}, u"Public", 0, "An unrecognized failure has occurred"},
        {{"fault 332 reject 4"}, u"Public", 6, "The Harvex account does not have enough access"},
        {{"fault 332 reject 1"}, u"Public", 5, "Attempted to use an unsupported transaction"},
        {{"fault 332 close 2"}, u"Public", 3, "Communication with the server has been lost"},
    };
    for (const PollRow& row : rows) {
        SCOPED_TRACE(row.text);
        script({"fault 332 none", "poll-plan logger 0"});
        script(row.lines);
        PollerHeard client;
        CollectAreaPoller poller;
        poller.set_device_name(u"logger");
        poller.set_collect_area_name(row.area);
        poller.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        EXPECT_EQ(outcome_text<CollectAreaPoller>(row.outcome), row.text);
    }
    EXPECT_EQ(outcome_text<CollectAreaPoller>(1), "success");
    EXPECT_EQ(outcome_text<CollectAreaPoller>(4), "Specified device is not defined");
    EXPECT_EQ(outcome_text<CollectAreaPoller>(2), "Invalid logon information supplied to the server");

    // An answer of exactly its transaction and outcome, and one cut before
    // its outcome; a progress notice cut short tells nothing.
    script({"fault 332 drop"});
    struct PushedRow {
        std::string body;
        std::vector<std::string> heard;
    } pushed[] = {
        {"334 " + u4_hex(1) + u4_hex(1), {"complete 1"}},
        {"334 " + u4_hex(1) + "0000", {"complete 0"}},
    };
    for (const PushedRow& row : pushed) {
        SCOPED_TRACE(row.body);
        PollerHeard client;
        CollectAreaPoller poller;
        poller.set_device_name(u"logger");
        poller.set_collect_area_name(u"Public");
        std::size_t before = log().size();
        poller.start(&client, &owner);
        ASSERT_FALSE(await_bodies("in", 332, before).empty());
        std::string const session = std::to_string(poller.get_device_session_no());
        script({"send " + session + " 1008 " + u4_hex(1) + u4_hex(5), "send " + session + " " + row.body});
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, row.heard);
        EXPECT_EQ(poller.get_answer_first(), 0u);
    }
}

TEST_P(LoggerTableCommands, ProgressForAReplacedClientIsNotDelivered)
{
    script({"poll-plan logger 2 hold"});
    PollerHeard second;
    // Gives the poll up at its first notice and starts it again for another
    // client: the first poll's later notice is not the first client's.
    class ReplacingHeard : public PollerHeard {
    public:
        void on_status_notification(CollectAreaPoller* poller, uint4 first, uint4 second) override
        {
            PollerHeard::on_status_notification(poller, first, second);
            if (replacement == nullptr)
                return;
            poller->finish();
            poller->start(replacement, other);
            replacement = nullptr;
        }
        PollerHeard* replacement = nullptr;
        ClientBase* other = nullptr;
    } first;
    first.replacement = &second;
    first.other = &owner;
    CollectAreaPoller poller;
    poller.set_device_name(u"logger");
    poller.set_collect_area_name(u"Public");
    poller.start(&first, &owner);
    ASSERT_TRUE(await_only_events(second.events, 2));
    EXPECT_EQ(first.events, std::vector<std::string>{"status 1 2"});
    EXPECT_EQ(second.events, (std::vector<std::string>{"status 1 2", "status 2 2"}));
    EXPECT_TRUE(poller.cancel());
    ASSERT_TRUE(await_events(second.events, 3));
    EXPECT_EQ(second.events.at(2), "complete 14");
    try {
        CollectAreaPoller refused;
        refused.set_device_name(u"logger");
        refused.start(nullptr, &owner);
        ADD_FAILURE() << "started without a client";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid client pointer specified");
    }
}
