// Table listing, table definitions and formatted data advice against the
// stand-in server, over TCP and in process, on both sides of the version gates.
#include "veyra/broker/table_clients.h"

#include "foundation/tests/support/text_forms.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Veyra::Broker;
using Veyra::ClientBase;
using Veyra::Testing::Heard;
using Veyra::Testing::ServerSetup;
using Veyra::Testing::u4_hex;
using Veyra::Testing::wide_hex;
using Tev::Testing::utf8;

namespace {

class Lister : public TableListerClient, public Heard {
public:
    void on_started(TableLister*) override { add("started"); }
    void on_failure(TableLister*, uint4 outcome) override { failure(outcome); }
    void on_table_added(TableLister*, const StrUni& name) override { add("added " + utf8(name)); }
    void on_table_deleted(TableLister*, const StrUni& name) override { add("deleted " + utf8(name)); }
};

class DefsClient : public TableDefsGetterClient, public Heard {
public:
    void on_complete(TableDefsGetter*, uint4 outcome, TableDescHandle got) override
    {
        table = got;
        add("complete " + std::to_string(outcome));
    }
    TableDescHandle table;
};

class Advised : public FormattedDataAdvisorClient, public Heard {
public:
    void on_started(FormattedDataAdvisor*, const StrAsc& got_header, const StrAsc& got_trailer) override
    {
        header = got_header.c_str();
        trailer = got_trailer.c_str();
        add("started");
    }
    void on_failure(FormattedDataAdvisor*, uint4 outcome) override { failure(outcome); }
    void on_records(FormattedDataAdvisor* advisor) override
    {
        add("records " + std::to_string(advisor->get_records().size()));
        for (const formatted_record_type& record : advisor->get_records())
            lines.append(reinterpret_cast<const char*>(record.formatted.data()), record.formatted.length());
        if (ask_next)
            advisor->request_next_batch();
    }
    std::string header;
    std::string trailer;
    std::string lines;
    bool ask_next = true;
};

class TableClients : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }

    std::vector<std::string> server_objects() const override
    {
        return {"broker 7 station", "table station Public 5 Temp:9 Count:6", "table station Hourly 0 Max:9"};
    }

    template <typename Transaction>
    void on_station(Transaction& transaction)
    {
        transaction.set_broker_name(u"station");
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, TableClients, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(TableClients, ListsTablesThenWatchesChanges)
{
    struct Row {
        const char* version;
        bool flag;
        std::string request;   // 400 after the transaction number
    } rows[] = {
        {"1.3.1.27", true, "ff"},
        {"1.3.14.2", false, "00"},
        {"1.3.1.26", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        start_at(row.version);
        Lister client;
        TableLister lister;
        on_station(lister);
        lister.set_option_flag(row.flag);
        std::size_t before = log().size();
        lister.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 3));
        EXPECT_EQ(client.events, (std::vector<std::string>{"added Public", "added Hourly", "started"}));
        // Transaction 1 opened the broker.
        EXPECT_EQ(await_bodies("in", 400, before).at(0), u4_hex(2) + row.request);

        script({"table station Daily 0 X:9", "drop-table station Hourly"});
        ASSERT_TRUE(await_events(client.events, 5));
        EXPECT_EQ(client.events.at(3), "added Daily");
        EXPECT_EQ(client.events.at(4), "deleted Hourly");

        // A change that is neither, then a failed answer, which ends the lister.
        std::string session = std::to_string(lister.get_broker_session_no());
        script({"send " + session + " 401 " + u4_hex(1) + u4_hex(1) + u4_hex(1) + wide_hex(u"Odd") + u4_hex(3),
                "send " + session + " 401 " + u4_hex(1) + u4_hex(2) + u4_hex(0)});
        ASSERT_TRUE(await_events(client.events, 6));
        EXPECT_EQ(client.events.at(5), "failure 3");
        EXPECT_EQ(lister.get_transaction_state(), 0u);
    }
}

TEST_P(TableClients, ListerFailures)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        std::vector<std::string> pushed;   // 401 bodies after a dropped 400
        std::string heard;
    } rows[] = {
        {"no such broker", {"broker 7 elsewhere"}, {}, "failure 1"},
        {"refused list", {"fault 400 outcome 2"}, {}, "failure 3"},
        {"a count beyond the tables", {"fault 400 drop"}, {u4_hex(1) + u4_hex(1) + u4_hex(3) + wide_hex(u"A")}, "failure 0"},
        {"a huge count", {"fault 400 drop"}, {u4_hex(1) + u4_hex(1) + "ffffffff"}, "failure 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        Lister client;
        TableLister lister;
        on_station(lister);
        std::size_t before = log().size();
        lister.start(&client, &owner);
        if (!row.pushed.empty()) {
            ASSERT_FALSE(await_bodies("in", 400, before).empty());
            for (const std::string& body : row.pushed)
                script({"send " + std::to_string(lister.get_broker_session_no()) + " 401 " + body});
        }
        ASSERT_TRUE(await_only_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{row.heard});
    }
}

TEST_P(TableClients, TableDefinitionsOnBothSidesOfTheGate)
{
    struct Row {
        const char* version;
        uint4 request;
    } rows[] = {{"1.3.1", 430}, {"1.3.14.2", 430}, {"1.3.0.9", 403}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        start_at(row.version);
        DefsClient client;
        TableDefsGetter getter;
        on_station(getter);
        getter.set_table_name(u"public");
        std::size_t before = log().size();
        getter.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete 1"});
        EXPECT_EQ(await_bodies("in", row.request, before).at(0), u4_hex(2) + wide_hex(u"public"));
        ASSERT_TRUE(bool(client.table));
        ASSERT_EQ(client.table->columns.size(), 2u);
        EXPECT_EQ(utf8(client.table->columns[0]->name), "Temp");
        EXPECT_EQ(utf8(client.table->columns[1]->name), "Count");
    }
}

TEST_P(TableClients, TableDefinitionOutcomes)
{
    struct Row {
        const char* what;
        const char16_t* table;
        std::vector<std::string> faults;
        uint4 outcome;
        bool described;   // a handle with a description (maybe empty)
    } rows[] = {
        {"unknown table", u"Nowhere", {}, 2, true},
        {"description cut short", u"Public", {"fault 430 truncate 30"}, 0, false},
        {"unlisted outcome", u"Public", {"fault 430 outcome 9"}, 0, true},
        {"no such broker", u"Public", {"broker 7 elsewhere"}, 5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.faults);
        DefsClient client;
        TableDefsGetter getter;
        on_station(getter);
        getter.set_table_name(row.table);
        getter.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        EXPECT_EQ(bool(client.table), row.described);
        if (client.table) {
            EXPECT_TRUE(client.table->columns.empty());
        }
    }
}

TEST_P(TableClients, AdvisesFormattedRecordsBatchByBatch)
{
    Advised client;
    FormattedDataAdvisor advisor;
    on_station(advisor);
    advisor.set_table_name(u"Public");
    advisor.set_record_limit(2);
    advisor.set_second_name_option(u"Public");
    std::size_t before = log().size();
    advisor.start(&client, &owner);
    ASSERT_TRUE(await_only_events(client.events, 4));
    EXPECT_EQ(client.events, (std::vector<std::string>{"started", "records 2", "records 2", "records 1"}));
    EXPECT_EQ(client.header, "\"TOA5\",\"station\",\"Standin\",\"1\",\"Std.32.05\",\"CPU:standin.kv9\",\"1\",\"Public\"\r\n"
                             "\"TIMESTAMP\",\"RECORD\",\"Value\"\r\n\"TS\",\"RN\",\"\"\r\n\"\",\"\",\"Smp\"\r\n");
    EXPECT_EQ(client.trailer, "");
    std::string expected;
    for (uint4 n = 0; n < 5; ++n)
        expected += "\"2026-01-01 00:00:" + std::to_string(10 + n) + "\"," + std::to_string(n) + "," +
                    std::to_string(n * 0.5) + "\r\n";
    EXPECT_EQ(client.lines, expected);
    EXPECT_EQ(advisor.get_transaction_state(), 3u) << "waiting for more records";

    // Golden 433: table, no columns, limit 2, order 4, start 3, B 0, A 0,
    // start number 0, format 2, C 1, names, flags 3.
    EXPECT_EQ(await_bodies("in", 433, before).at(0),
              u4_hex(2) + wide_hex(u"Public") + u4_hex(0) + u4_hex(2) + u4_hex(4) + u4_hex(3) + u4_hex(0) +
                  u4_hex(0) + "0000000000000000" + u4_hex(2) + u4_hex(1) + wide_hex(u"") + wide_hex(u"Public") +
                  u4_hex(3));
    // Flow control: each batch after the other only once the client asked.
    std::vector<std::string> order;
    for (const std::string& line : log_lines("", before)) {
        if (line.find(" 435 ") != std::string::npos)
            order.push_back("435");
        else if (line.find(" 436 ") != std::string::npos)
            order.push_back("436");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"435", "436", "435", "436", "435", "436"}));
}

TEST_P(TableClients, AdvisorWaitsForItsClient)
{
    Advised client;
    client.ask_next = false;
    FormattedDataAdvisor advisor;
    on_station(advisor);
    advisor.set_table_name(u"Public");
    advisor.set_record_limit(2);
    EXPECT_THROW(advisor.request_next_batch(), ClientBase::exc_invalid_state);
    std::size_t before = log().size();
    advisor.start(&client, &owner);
    ASSERT_TRUE(await_only_events(client.events, 2));
    EXPECT_EQ(client.events, (std::vector<std::string>{"started", "records 2"}));
    EXPECT_EQ(bodies("out", 435, before).size(), 1u) << "no batch before the client asks";
    EXPECT_EQ(advisor.get_transaction_state(), 4u);
    advisor.request_next_batch();
    EXPECT_THROW(advisor.request_next_batch(), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 3));
    EXPECT_EQ(client.events.back(), "records 2");
}

TEST_P(TableClients, AdvisorOptionsAndOutcomes)
{
    // The format option sets the flags; start option 2 sends the start date.
    {
        Advised client;
        FormattedDataAdvisor advisor;
        on_station(advisor);
        advisor.set_table_name(u"Hourly");
        advisor.set_format(5);
        advisor.set_start_option(2);
        advisor.set_start_date(0x0102030405060708LL);
        advisor.set_start_number(99);
        advisor.set_selected_columns({u"Max(2,3)"});
        std::size_t before = log().size();
        advisor.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 2));
        std::string body = await_bodies("in", 433, before).at(0);
        EXPECT_EQ(body.substr(8 + wide_hex(u"Hourly").size()), u4_hex(1) + wide_hex(u"Max") + u4_hex(2) + u4_hex(2) +
                                                                   u4_hex(3) + u4_hex(1) + u4_hex(4) + u4_hex(2) +
                                                                   u4_hex(0) + u4_hex(0) + "0102030405060708" +
                                                                   u4_hex(5) + u4_hex(1) + wide_hex(u"") +
                                                                   wide_hex(u"") + u4_hex(6619599));
        EXPECT_EQ(client.events.at(1), "records 0") << "an empty batch is still a batch";
        advisor.finish();
        advisor.set_format(2);
        advisor.set_format_flags(77);
    }
    struct Row {
        const char* what;
        const char* version;
        std::vector<std::string> script;
        std::string pushed;   // 434 or 437 after a dropped 433
        uint4 outcome;
        std::string text;
    } rows[] = {
        {"an old server", "1.3.1.31", {}, "", 11, "Attempted to use an unsupported transaction"},
        {"unknown table", "1.3.14.2", {"fault 433 outcome 2"}, "", 4, ""},
        {"bad start option", "1.3.14.2", {"fault 433 outcome 5"}, "", 6, "invalid start option"},
        {"bad order option", "1.3.14.2", {"fault 433 outcome 4"}, "", 7, "invalid order option"},
        {"bad format option", "1.3.14.2", {"fault 433 outcome 8"}, "", 8, "invalid format option"},
        {"table deleted", "1.3.14.2", {"fault 433 drop"}, "437 " + u4_hex(1) + u4_hex(3), 9, "the table was deleted"},
        {"station shut down", "1.3.14.2", {"fault 433 drop"}, "437 " + u4_hex(1) + u4_hex(2), 10,
         "the station was shut down"},
        {"records beyond the bytes", "1.3.14.2", {"fault 433 drop"},
         "435 " + u4_hex(1) + u4_hex(2) + u4_hex(0) + u4_hex(0) + "0000000000000000" + u4_hex(1) + "41", 0, ""},
        {"header cut", "1.3.14.2", {"fault 433 drop"}, "434 " + u4_hex(1) + u4_hex(1) + u4_hex(9) + "41", 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at(row.version);
        script(row.script);
        Advised client;
        FormattedDataAdvisor advisor;
        on_station(advisor);
        advisor.set_table_name(u"Public");
        std::size_t before = log().size();
        advisor.start(&client, &owner);
        if (!row.pushed.empty()) {
            ASSERT_FALSE(await_bodies("in", 433, before).empty());
            script({"send " + std::to_string(advisor.get_broker_session_no()) + " " + row.pushed});
        }
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"failure " + std::to_string(row.outcome)});
        if (!row.text.empty()) {
            std::ostringstream text;
            FormattedDataAdvisor::format_outcome(text, row.outcome);
            EXPECT_EQ(text.str(), row.text);
        }
        if (std::string(row.version) == "1.3.1.31") {
            EXPECT_TRUE(bodies("in", 433, before).empty()) << "nothing sent to an old server";
        }
    }
}
