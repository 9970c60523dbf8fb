// Binary data advice and table indexes against the stand-in server, over TCP
// and in process: the start command in each form, records consumed one at a
// time or all at once with the acknowledgement only once none is unread,
// recycled records, the start a number of records back from the newest, and
// the failures of each answer.
#include "veyra/broker/data_advisor.h"

#include "foundation/tests/support/text_forms.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Veyra::Broker;
using Veyra::ClientBase;
using Veyra::Testing::Heard;
using Veyra::Testing::u4_hex;
using Veyra::Testing::wide_hex;
using Tev::Testing::utf8;
using IndexEntry = TableDataIndexGetterHelpers::index_entry_type;

namespace {

// What a consuming client does with each notice.
enum class Consume { one_at_a_time, all_at_once, hold };

// Logs the advisor's notices as text and consumes the records in the way the test chose. How it
// consumes decides when the advisor acknowledges, so most tests set `consume` before they start
// the advisor.
class AdviseWatcher : public DataAdvisorClient, public Heard {
public:
    void on_advise_ready(DataAdvisor*) override { add("ready"); }
    void on_advise_failure(DataAdvisor*, uint4 failure) override { this->failure(failure); }
    void on_advise_record(DataAdvisor* advisor) override
    {
        // Logged before the record is consumed, so the event is there even if a call on the
        // advisor below throws.
        add("record");
        switch (consume) {
        case Consume::one_at_a_time:
            taken.push_back(advisor->get_record());
            // The handle has to be taken before this call, since next_record moves on from the
            // current record. For the last unread record it also sends the acknowledgement.
            advisor->next_record();
            break;
        case Consume::all_at_once:
            for (const RecordHandle& record : advisor->get_unread_records())
                taken.push_back(record);
            // Gives up the whole batch in one step, which allows the acknowledgement. The handles
            // were copied first, as the unread list is empty afterwards.
            advisor->release_unread_records();
            break;
        // Leaves the records unread, so nothing is acknowledged and the server sends no further
        // batch.
        case Consume::hold:
            break;
        }
        // Letting go of the handles allows the advisor to read later batches into the same
        // records.
        if (!keep_records)
            taken.clear();
        // Counted last, so a test that waits for a number of notices finds that many fully
        // consumed.
        ++notices;
    }
    // The record numbers seen, and what they held.
    std::vector<RecordHandle> taken;
    Consume consume = Consume::one_at_a_time;
    // Cleared by the test of recycling, because a record still held here cannot be reused.
    bool keep_records = true;
    int notices = 0;
};

// Keeps the index along with the outcome, so a test can also check that a failure delivers no
// entries.
class IndexWatcher : public TableDataIndexGetterClient, public Heard {
public:
    void on_complete(TableDataIndexGetter*, uint4 outcome, const TableDataIndexGetterHelpers::index_type& got) override
    {
        // Stored before the event is added, so whoever waits for the event finds the index in
        // place.
        index = got;
        add("complete " + std::to_string(outcome));
    }
    TableDataIndexGetterHelpers::index_type index;
};

// The value of a column of a record as a number.
double value_of(const RecordHandle& record, std::size_t column)
{
    // Remains -1 if the conversion fails, a value the tested columns do not hold. A column beyond
    // the record throws from `at`.
    double value = -1;
    EXPECT_TRUE(record->get_values().at(column)->to_double(value));
    return value;
}

// Gives the tests a broker with two tables and helpers that read the server's log, where a line
// consists of direction, session, message type and body.
class DataAdvice : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }

    std::vector<std::string> server_objects() const override
    {
        // Public starts with five records, numbered 0 to 4, with the columns Temp and Count. Empty
        // has two records and no columns. Many expected numbers below follow from these counts.
        return {"broker 7 station", "table station Public 5 Temp:9 Count:6", "table station Empty 2"};
    }

    // Supplies the broker and table names that a start needs, leaving the remaining options at
    // their defaults.
    void on_public(DataAdvisor& advisor)
    {
        advisor.set_broker_name(u"station");
        advisor.set_table_name(u"Public");
    }

    // The session of the first logged message of that type received after
    // `skip` log lines.
    std::string session_of(uint4 type, std::size_t skip)
    {
        // From a line such as "in 2 413 ..." this returns "2". If no line matches, the result is
        // an empty string, so callers first wait until the message has been logged.
        for (const std::string& candidate : log_lines("in ", skip)) {
            std::istringstream words(candidate);
            std::string direction, session, message_type;
            words >> direction >> session >> message_type;
            if (message_type == std::to_string(type))
                return session;
        }
        return "";
    }

    // The order of 407 and 408 in the log after `skip` lines.
    std::vector<std::string> flow(std::size_t skip)
    {
        std::vector<std::string> order;
        // The empty prefix takes lines of both directions, as 407 comes from the server and 408
        // from the client. The spaces around the number keep digits inside a hex body from
        // matching.
        for (const std::string& line : log_lines("", skip)) {
            if (line.find(" 407 ") != std::string::npos)
                order.push_back("407");
            else if (line.find(" 408 ") != std::string::npos)
                order.push_back("408");
        }
        return order;
    }
};

// Both fronts must produce the same log bodies, since the tests compare them without regard to the
// front.
INSTANTIATE_TEST_SUITE_P(Fronts, DataAdvice, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(DataAdvice, StartCommandCarriesTheOptions)
{
    // The place to start from, as it ends the command: file mark, record number and eight bytes
    // for the date or interval. `none` is what an advisor sends whose places were not set.
    const std::string none = u4_hex(0) + u4_hex(0) + "0000000000000000";
    const std::string places = u4_hex(9) + u4_hex(3) + "0102030405060708";
    // `tail` holds, in order, the number of records per batch, the order option, a byte ff, the
    // start option and the place. The cache size of 10 is sent only with order option 1; with
    // order option 4 the number remains 1.
    struct Row {
        const char* what;
        const char* version;
        std::vector<const char16_t*> columns;
        uint4 start_option;
        uint4 order_option;
        uint4 cache_size;
        bool set_places;    // file mark 9, record 3, a start date, interval -1000
        std::string tail;   // the 405 after the column list
    } rows[] = {
        {"defaults", "1.3.14.2", {}, 3, 4, 1, false, u4_hex(1) + u4_hex(4) + "ff" + u4_hex(3) + none},
        {"real time asks for one record whatever the cache", "1.3.14.2", {}, 3, 4, 10, false,
         u4_hex(1) + u4_hex(4) + "ff" + u4_hex(3) + none},
        {"collection order asks for the cache size", "1.3.14.2", {}, 3, 1, 10, false,
         u4_hex(10) + u4_hex(1) + "ff" + u4_hex(3) + none},
        {"at a record", "1.3.14.2", {u"Temp", u"temp", u"Count"}, 1, 2, 1, true,
         u4_hex(1) + u4_hex(2) + "ff" + u4_hex(1) + places},
        {"at a time", "1.3.14.2", {}, 2, 3, 1, true, u4_hex(1) + u4_hex(3) + "ff" + u4_hex(2) + places},
        {"relative to the newest sends the interval", "1.3.14.2", {}, 5, 4, 1, true,
         u4_hex(1) + u4_hex(4) + "ff" + u4_hex(5) + u4_hex(9) + u4_hex(3) + "fffffffffffffc18"},
        {"a server from 1.4.14 gets two more bytes", "1.4.14", {}, 3, 4, 1, true,
         u4_hex(1) + u4_hex(4) + "ff" + u4_hex(3) + places + "ffff"},
        {"one below does not", "1.4.13.99", {}, 3, 4, 1, true, u4_hex(1) + u4_hex(4) + "ff" + u4_hex(3) + places},
    };
    std::string last_version = "1.3.14.2";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The server is restarted only when a row needs another version; the other rows share one.
        if (row.version != last_version) {
            start_at(row.version);
            last_version = row.version;
        }
        AdviseWatcher client;
        // The records stay unread, so this row adds no acknowledgement to the traffic.
        client.consume = Consume::hold;
        DataAdvisor advisor;
        on_public(advisor);
        for (const char16_t* column : row.columns)
            advisor.add_column(column);
        advisor.set_start_option(row.start_option);
        advisor.set_order_option(row.order_option);
        advisor.set_cache_size(row.cache_size);
        if (row.set_places) {
            advisor.set_start_file_mark(9);
            advisor.set_start_record_no(3);
            advisor.set_start_date(0x0102030405060708LL);
            // For start option 5 the interval takes the place of the date: -1000 goes out as the
            // eight bytes fffffffffffffc18. The other rows with places set send the date.
            advisor.set_start_interval(-1000);
        }
        std::size_t before = log().size();
        advisor.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        // Temp, temp and Count give a count of 2: the second spelling is not added, and the first
        // one is what the server receives.
        std::string columns = row.columns.empty()
                                  ? u4_hex(0)
                                  : u4_hex(2) + wide_hex(u"Temp") + u4_hex(0) + wide_hex(u"Count") + u4_hex(0);
        EXPECT_EQ(await_bodies("in", 405, before).at(0), u4_hex(2) + wide_hex(u"Public") + columns + row.tail);
        EXPECT_EQ(advisor.get_columns().size(), row.columns.empty() ? 0u : 2u) << "a name differing in case only is one";
    }
}

// An empty column list is sent as a count of 0, so clearing has to reach the command and not just
// the getter.
TEST_P(DataAdvice, ClearedColumnsAdviseEveryColumnAndStayWhileStarted)
{
    AdviseWatcher client;
    client.consume = Consume::hold;
    DataAdvisor advisor;
    on_public(advisor);
    advisor.add_column(u"Count");
    advisor.clear_columns();
    EXPECT_TRUE(advisor.get_columns().empty());
    advisor.add_column(u"Temp");
    std::size_t before = log().size();
    advisor.start(&client, &owner);
    // The list is part of a command already under way, so a started advisor refuses the change and
    // keeps its columns.
    EXPECT_THROW(advisor.clear_columns(), Veyra::ClientBase::exc_invalid_state);
    EXPECT_EQ(advisor.get_columns(), std::vector<Tev::StrUni>{u"Temp"});
    ASSERT_TRUE(await_events(client.events, 1));
    // Cuts the body after the column count: eight hex digits of transaction, the table name and
    // eight digits of count.
    EXPECT_EQ(await_bodies("in", 405, before).at(0).substr(0, 8 + wide_hex(u"Public").size() + 8),
              u4_hex(2) + wide_hex(u"Public") + u4_hex(1));
    // Finishing makes the settings writable again, and the same advisor can be started a second
    // time.
    advisor.finish();

    advisor.clear_columns();
    before = log().size();
    // A second watcher, so that the "ready" awaited below cannot be the one from the first start.
    AdviseWatcher again;
    again.consume = Consume::hold;
    advisor.start(&again, &owner);
    ASSERT_TRUE(await_events(again.events, 1));
    EXPECT_EQ(await_bodies("in", 405, before).at(0).substr(0, 8 + wide_hex(u"Public").size() + 8),
              u4_hex(2) + wide_hex(u"Public") + u4_hex(0));
}

TEST_P(DataAdvice, RecordsOneAtATimeWithTheAcknowledgementAfterEach)
{
    AdviseWatcher client;
    DataAdvisor advisor;
    on_public(advisor);
    // With file mark and record number left at 0, the advice begins at the oldest record, so all
    // five are delivered.
    advisor.set_start_option(DataAdvisor::start_at_record);
    // Before a start there is no current record, and asking for one throws instead of returning an
    // empty handle.
    EXPECT_THROW(advisor.get_record(), ClientBase::exc_invalid_state);
    std::size_t before = log().size();
    advisor.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 6));
    EXPECT_EQ(client.events, (std::vector<std::string>{"ready", "record", "record", "record", "record", "record"}));
    ASSERT_EQ(client.taken.size(), 5u);
    for (uint4 n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(client.taken[n]->get_record_no(), n);
        EXPECT_EQ(client.taken[n]->get_file_mark_no(), 1u);
        EXPECT_EQ(client.taken[n]->get_stamp().get_count(), int8(n));
        // Record n holds n / 2 in Temp and n + 1 in Count; record 4, for instance, holds 2.0 and
        // 5.0.
        EXPECT_EQ(value_of(client.taken[n], 0), n / 2.0);
        EXPECT_EQ(value_of(client.taken[n], 1), n + 1.0);
    }
    EXPECT_EQ(utf8(client.taken[0]->get_desc()->station_name), "station");
    EXPECT_EQ(utf8(client.taken[0]->get_desc()->table_name), "Public");
    // The last acknowledgement may reach the server's log after the client has heard its record,
    // so the test polls for all ten lines.
    ASSERT_TRUE(poll_until([&] { return flow(before).size() == 10; }, 30000));
    // Strict alternation shows that the next notice comes only after the one before it was
    // acknowledged.
    EXPECT_EQ(flow(before), (std::vector<std::string>{"407", "408", "407", "408", "407", "408", "407", "408", "407", "408"}));
    EXPECT_EQ(bodies("in", 408, before).at(0), u4_hex(2) + "00") << "the transaction of the start command";

    // New records are advised as they are logged.
    script({"table-records station Public 2"});
    // Two more records after 0 to 4 are numbers 5 and 6, which brings the events from six to
    // eight.
    ASSERT_TRUE(await_events(client.events, 8));
    EXPECT_EQ(client.taken.back()->get_record_no(), 6u);
    EXPECT_EQ(advisor.get_transaction_state(), 3u);

    // A value the test scripts fills every column, a floating one as it is.
    script({"table-records station Public 1 0 5"});
    ASSERT_TRUE(await_events(client.events, 9));
    EXPECT_EQ(client.taken.back()->get_record_no(), 7u);
    EXPECT_EQ(value_of(client.taken.back(), 0), 5.0);
    EXPECT_EQ(value_of(client.taken.back(), 1), 5.0);
}

// With five records and a cache of three, the first batch holds records 0 to 2 and the second 3
// and 4. The client hears one notice at a time, however many records are unread.
TEST_P(DataAdvice, RecordsThatArriveWhileTheClientIsBusyWaitForIt)
{
    AdviseWatcher client;
    client.consume = Consume::hold;
    DataAdvisor advisor;
    on_public(advisor);
    advisor.set_start_option(DataAdvisor::start_at_record);
    advisor.set_order_option(DataAdvisor::order_collected);
    advisor.set_cache_size(3);
    std::size_t before = log().size();
    advisor.start(&client, &owner);
    // One notice for three records: the next comes only after the client has dealt with the
    // current one.
    ASSERT_TRUE(await_only_events(client.events, 2));
    EXPECT_EQ(client.events, (std::vector<std::string>{"ready", "record"}));
    ASSERT_EQ(advisor.get_unread_records().size(), 3u);
    EXPECT_EQ(advisor.get_record()->get_record_no(), 0u);
    // Two records remain unread after this call, so the advisor sends itself another notice
    // without asking the server.
    advisor.next_record();
    ASSERT_TRUE(await_events(client.events, 3)) << "one further notice for the records still unread";
    EXPECT_EQ(advisor.get_record()->get_record_no(), 1u);
    advisor.next_record();
    ASSERT_TRUE(await_events(client.events, 4));
    EXPECT_TRUE(bodies("in", 408, before).empty()) << "nothing acknowledged while records are unread";
    // Releases the last of the three, and with it goes the single acknowledgement for the whole
    // batch.
    advisor.next_record();
    // Nothing is unread until the next batch has been received, and both calls then refuse instead
    // of sending a second acknowledgement.
    EXPECT_THROW(advisor.next_record(), ClientBase::exc_invalid_state);
    EXPECT_THROW(advisor.release_unread_records(), ClientBase::exc_invalid_state);
    ASSERT_EQ(await_bodies("in", 408, before).size(), 1u);
    ASSERT_TRUE(await_events(client.events, 5));
    EXPECT_EQ(advisor.get_unread_records().size(), 2u) << "the rest of the table";
    // The three records of the first batch became spares; the second batch needed two of them, so
    // one is left.
    EXPECT_EQ(advisor.get_spare_records().size(), 1u) << "two of the three spares took the new records";
    EXPECT_EQ(advisor.get_record()->get_record_no(), 3u);
    // With nothing unread, the current record is the one last handed out.
    advisor.release_unread_records();
    EXPECT_EQ(advisor.get_record()->get_record_no(), 3u);
}

// The advisor puts released records into a spare list and fills them again, but only those to
// which no one else has a handle.
TEST_P(DataAdvice, RecordsAreRecycledButNeverWhileSomeoneHoldsThem)
{
    script({"table station Long 40 V:6"});
    AdviseWatcher client;
    client.consume = Consume::all_at_once;
    // If the watcher kept its handles, no record could be reused and the count of four below would
    // not hold.
    client.keep_records = false;
    DataAdvisor advisor;
    advisor.set_broker_name(u"station");
    advisor.set_table_name(u"Long");
    advisor.set_start_option(DataAdvisor::start_at_record);
    advisor.set_order_option(DataAdvisor::order_collected);
    advisor.set_cache_size(4);
    advisor.start(&client, &owner);
    // Forty records in batches of four make ten notices.
    ASSERT_TRUE(poll_until([&] { return client.notices == 10; }, 30000));
    // Ten notices of four records: after the first, every notice is read
    // into the same four records.
    std::set<const Record*> objects;
    for (const RecordHandle& spare : advisor.get_spare_records())
        objects.insert(spare.get());
    // Compared by address: had later batches been read into new records, there would be more than
    // four.
    EXPECT_EQ(objects.size(), 4u);

    // A record the client keeps is not overwritten by the next notices.
    RecordHandle held = advisor.get_spare_records().back();
    uint4 number = held->get_record_no();
    double value = value_of(held, 0);
    script({"table-records station Long 12"});
    // Twelve further records are three more batches, hence 13 notices.
    ASSERT_TRUE(poll_until([&] { return client.notices == 13; }, 30000));
    EXPECT_EQ(held->get_record_no(), number);
    EXPECT_EQ(value_of(held, 0), value);
    // The held record has left the spare list, and the advisor works on with other records.
    for (const RecordHandle& spare : advisor.get_spare_records())
        EXPECT_NE(spare.get(), held.get());
    // Forty and twelve records end at number 51, so the newest data did go into the spares.
    EXPECT_EQ(advisor.get_spare_records().back()->get_record_no(), 51u);
}

// The offset is counted back through the index from its newest entry. Within 10 to 20, an offset
// of 3 gives 20 - 3 + 1 = 18. An offset of 15 uses up those 11 records and takes 4 from 1 to 10,
// giving record 7 under mark 4. An offset greater than the index holds, or an empty index, starts
// at mark 0, record 0.
TEST_P(DataAdvice, StartsANumberOfRecordsBackFromTheNewest)
{
    // Pushed indexes: each row's index and offset, and where the advice starts.
    struct Row {
        const char* what;
        // Entries run from oldest to newest as file mark, first record and last record. The last
        // two numbers play no part in finding the start.
        std::vector<IndexEntry> index;
        uint4 offset;
        uint4 file_mark;
        uint4 record_no;
    } rows[] = {
        {"within the one entry", {{5, 10, 20, 0, 0}}, 3, 5, 18},
        {"offset 0: after the newest", {{5, 10, 20, 0, 0}}, 0, 5, 21},
        {"more than the entry holds", {{5, 10, 20, 0, 0}}, 20, 0, 0},
        {"an empty index", {}, 3, 0, 0},
        {"reaching into the entry before", {{4, 1, 10, 0, 0}, {5, 10, 20, 0, 0}}, 15, 4, 7},
        {"the newest record", {{4, 1, 10, 0, 0}, {5, 10, 20, 0, 0}}, 1, 5, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Keeps the server from answering with its own index, so the one pushed below decides the
        // start.
        script({"fault 413 drop"});
        AdviseWatcher client;
        client.consume = Consume::hold;
        DataAdvisor advisor;
        on_public(advisor);
        advisor.set_start_option(DataAdvisor::start_at_offset_from_newest);
        advisor.set_start_offset(row.offset);
        std::size_t before = log().size();
        advisor.start(&client, &owner);
        ASSERT_FALSE(await_bodies("in", 413, before).empty());
        std::string entries = u4_hex(uint4(row.index.size()));
        // The two eight-byte values are fixed at 1 and 2, because the place is found from record
        // numbers alone.
        for (const IndexEntry& entry : row.index)
            entries += u4_hex(entry.file_mark) + u4_hex(entry.first_record_no) + u4_hex(entry.last_record_no) +
                       "0000000000000001" + "0000000000000002";
        // The index is fetched on a session of its own, so its number is read from the log and not
        // from the advisor.
        script({"send " + session_of(413, before) + " 414 " + u4_hex(1) + u4_hex(1) + entries});
        ASSERT_TRUE(await_events(client.events, 1));
        std::string body = await_bodies("in", 405, before).at(0);
        // The last 40 hex digits are start option, file mark and record number with eight digits
        // each, then 16 for the time. The first 24 of them are compared.
        EXPECT_EQ(body.substr(body.size() - 40, 24), u4_hex(1) + u4_hex(row.file_mark) + u4_hex(row.record_no))
            << "start option 1 with the place found";
        // Only the command carries option 1. If the advisor's own setting changed as well, a
        // second start would reuse an outdated place.
        EXPECT_EQ(advisor.get_start_option(), 6u) << "a new start resolves the offset again";
        advisor.finish();
        script({"fault 413 none"});
    }

    // The stand-in's own index: records 0 to 9 under mark 1, 10 to 20 under 5.
    script({"table station Marked 10 V:6", "table-records station Marked 11 5"});
    IndexWatcher indexed;
    TableDataIndexGetter getter;
    getter.set_broker_name(u"station");
    getter.set_table_name(u"marked");
    std::size_t before = log().size();
    getter.start(&indexed, &owner);
    ASSERT_TRUE(await_events(indexed.events, 1));
    EXPECT_EQ(indexed.events, std::vector<std::string>{"complete 1"});
    // Eleven records follow the first ten under a new mark, so the index has two entries. The last
    // two numbers are the first and last stamps, which in these tables count like the record
    // numbers.
    EXPECT_EQ(indexed.index, (std::vector<IndexEntry>{{1, 0, 9, 0, 9}, {5, 10, 20, 10, 20}}));
    EXPECT_EQ(await_bodies("in", 413, before).at(0), u4_hex(2) + wide_hex(u"marked"));
    EXPECT_EQ(getter.get_transaction_state(), 0u);

    AdviseWatcher client;
    client.consume = Consume::all_at_once;
    DataAdvisor advisor;
    advisor.set_broker_name(u"station");
    advisor.set_table_name(u"Marked");
    advisor.set_start_option(DataAdvisor::start_at_offset_from_newest);
    advisor.set_order_option(DataAdvisor::order_collected);
    advisor.set_cache_size(20);
    // Thirteen records back are the 11 under mark 5 and 2 under mark 1, so the advice starts at 9
    // - 2 + 1 = 8. The cache of 20 lets all of them come in one notice.
    advisor.set_start_offset(13);
    advisor.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 2));
    ASSERT_EQ(client.taken.size(), 13u);
    EXPECT_EQ(client.taken.front()->get_record_no(), 8u);
    EXPECT_EQ(client.taken.front()->get_file_mark_no(), 1u);
    EXPECT_EQ(client.taken.back()->get_record_no(), 20u);
    EXPECT_EQ(client.taken.back()->get_file_mark_no(), 5u);
}

// Answers that are refused, unlisted or unreadable must all end in one completion with an empty
// index.
TEST_P(DataAdvice, IndexGetterOutcomes)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        std::string pushed;   // a 414 body after a dropped 413
        uint4 outcome;
    } rows[] = {
        {"unknown table", {}, "", 6},
        {"unlisted outcome", {"fault 413 outcome 3"}, "", 0},
        {"entries cut short", {"fault 413 drop"}, u4_hex(1) + u4_hex(1) + u4_hex(2) + u4_hex(5) + u4_hex(1), 0},
        {"a huge count", {"fault 413 drop"}, u4_hex(1) + u4_hex(1) + "ffffffff", 0},
        {"no such broker", {"broker 7 elsewhere"}, "", 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new server for the row removes the faults and the changed broker left by the one
        // before.
        start_at("1.3.14.2");
        script(row.script);
        IndexWatcher client;
        TableDataIndexGetter getter;
        getter.set_broker_name(u"station");
        // Rows that push an answer name a table that exists; the others ask for one that does not,
        // unless the script makes the request fail earlier.
        getter.set_table_name(row.pushed.empty() ? u"Nowhere" : u"Public");
        std::size_t before = log().size();
        getter.start(&client, &owner);
        if (!row.pushed.empty()) {
            ASSERT_FALSE(await_bodies("in", 413, before).empty());
            script({"send " + std::to_string(getter.get_broker_session_no()) + " 414 " + row.pushed});
        }
        ASSERT_TRUE(await_only_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        // Also holds for the answer that breaks off inside its first entry: what was read up to
        // there is not handed over.
        EXPECT_TRUE(client.index.empty());
    }
    // The getter's outcomes become the advisor's failures.
    start_at("1.3.14.2");
    AdviseWatcher client;
    DataAdvisor advisor;
    advisor.set_broker_name(u"station");
    advisor.set_table_name(u"Nowhere");
    // With this option the index is requested first, so the unknown table is noticed by the
    // getter. Its outcome 6 reaches the client as the advisor's failure 4.
    advisor.set_start_option(DataAdvisor::start_at_offset_from_newest);
    advisor.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"failure 4"});
}

TEST_P(DataAdvice, FailuresOfTheAdvice)
{
    // `pushed` replaces an answer the server was told to drop. `heard_before` ends with a space,
    // since the events are joined by spaces and the failure follows it directly. Refusals of the
    // start have nothing before the failure; those of a running advice have "ready record ".
    struct Row {
        const char* what;
        const char* version;
        std::vector<std::string> script;
        const char16_t* table;
        const char16_t* column;
        uint4 start_option;
        uint4 order_option;
        std::string pushed;   // a message (type and body) after a dropped 405
        uint4 failure;
        std::string heard_before;   // what the client hears before the failure
    } rows[] = {
        {"unknown table", "1.3.14.2", {}, u"Nowhere", nullptr, 3, 4, "", 4, ""},
        {"unknown column", "1.3.14.2", {}, u"Public", u"Humidity", 3, 4, "", 11, ""},
        {"a column that is no value name", "1.3.14.2", {}, u"Public", u"Temp(x", 3, 4, "", 11, ""},
        {"an array address on a scalar", "1.3.14.2", {}, u"Public", u"Temp(2)", 3, 4, "", 12, ""},
        {"bad order option on a newer server", "1.3.4.68", {}, u"Public", nullptr, 3, 9, "", 7, ""},
        {"bad order option on an older server", "1.3.4.67", {}, u"Public", nullptr, 3, 9, "", 11, ""},
        {"bad start option", "1.3.14.2", {}, u"Public", nullptr, 9, 4, "", 6, ""},
        {"no such broker", "1.3.14.2", {"broker 7 elsewhere"}, u"Public", nullptr, 3, 4, "", 3, ""},
        {"no access", "1.3.14.2", {"fault 405 drop"}, u"Public", nullptr, 3, 4, "427 " + u4_hex(3), 5, ""},
        {"table deleted", "1.3.14.2", {"fault 408 outcome 3"}, u"Public", nullptr, 1, 4, "", 8, "ready record "},
        {"broker shut down", "1.3.14.2", {"fault 408 outcome 4"}, u"Public", nullptr, 1, 4, "", 9, "ready record "},
        {"unlisted acknowledgement outcome", "1.3.14.2", {"fault 405 outcome 6"}, u"Public", nullptr, 3, 4, "", 0, ""},
        {"values cut short", "1.3.14.2", {"fault 405 drop"}, u"Public", nullptr, 3, 4,
         "406 " + u4_hex(2) + u4_hex(1) + u4_hex(2) + wide_hex(u"A") + u4_hex(9), 0, ""},
        {"a value of no known type", "1.3.14.2", {"fault 405 drop"}, u"Public", nullptr, 3, 4,
         "406 " + u4_hex(2) + u4_hex(1) + u4_hex(1) + wide_hex(u"A") + u4_hex(999) + u4_hex(0) + wide_hex(u"") +
             wide_hex(u"") + u4_hex(0),
         0, ""},
        {"a record cut short", "1.3.14.2", {"fault 408 drop"}, u"Public", nullptr, 1, 4,
         "407 " + u4_hex(2) + u4_hex(1) + u4_hex(1) + u4_hex(7) + u4_hex(1) + "0000000000000007" + u4_hex(8) + "0000",
         0, "ready record "},
        {"a count beyond the records", "1.3.14.2", {"fault 408 drop"}, u"Public", nullptr, 1, 4,
         "407 " + u4_hex(2) + u4_hex(1) + u4_hex(2) + u4_hex(7) + u4_hex(1) + "0000000000000007" + u4_hex(8) +
             "0000000000000000",
         0, "ready record "},
        {"a huge count", "1.3.14.2", {"fault 408 drop"}, u"Public", nullptr, 1, 4,
         "407 " + u4_hex(2) + u4_hex(1) + "ffffffff", 0, "ready record "},
        {"a notice without its count", "1.3.14.2", {"fault 408 drop"}, u"Public", nullptr, 1, 4,
         "407 " + u4_hex(2) + u4_hex(1), 0, "ready record "},
    };
    std::string last_version;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Restarted for each row, as faults, the renamed broker and the version must not carry
        // over.
        start_at(row.version);
        script(row.script);
        AdviseWatcher client;
        DataAdvisor advisor;
        advisor.set_broker_name(u"station");
        advisor.set_table_name(row.table);
        if (row.column != nullptr)
            advisor.add_column(row.column);
        advisor.set_start_option(row.start_option);
        advisor.set_order_option(row.order_option);
        std::size_t before = log().size();
        advisor.start(&client, &owner);
        if (!row.pushed.empty()) {
            // A pushed 407 has to wait for the first record's acknowledgement, when the advisor
            // expects the next batch. The other messages answer the start command and wait only
            // for the 405.
            uint4 after = row.pushed.compare(0, 3, "407") == 0 ? 408 : 405;
            ASSERT_FALSE(await_bodies("in", after, before).empty());
            script({"send " + std::to_string(advisor.get_broker_session_no()) + " " + row.pushed});
        }
        std::string expected = row.heard_before + "failure " + std::to_string(row.failure);
        std::string heard;
        // The number of events differs between the rows, so the test waits for the failure itself
        // and then compares all that was heard.
        ASSERT_TRUE(poll_until(
            [&] {
                // The condition runs repeatedly, so the text is built anew each time.
                heard.clear();
                for (const std::string& event : client.events)
                    heard += (heard.empty() ? "" : " ") + event;
                return heard.find("failure") != std::string::npos;
            },
            30000));
        EXPECT_EQ(heard, expected);
        EXPECT_EQ(advisor.get_transaction_state(), 0u);
        // Holds for batches that could be read in part, too: with a count of 2 and data for one
        // record, that one is not left for the client.
        EXPECT_TRUE(advisor.get_unread_records().empty());
        EXPECT_THROW(advisor.get_record(), ClientBase::exc_invalid_state) << "the current record is released";
        if (row.column != nullptr && std::u16string(row.column) == u"Temp(x") {
            // The name cannot be split into a column and its array address, so the advisor fails
            // before a command goes out.
            EXPECT_TRUE(bodies("in", 405, before).empty()) << "nothing sent";
        }
    }
}

// Message 439 describes a column as a run of array elements, and the advisor turns it into one
// value per element. The first part checks that ordinary columns read the same in this form.
TEST_P(DataAdvice, ColumnsWithTheirArrayRuns)
{
    // The stand-in's own columns in the second form.
    script({"advise-form 439"});
    {
        AdviseWatcher client;
        DataAdvisor advisor;
        on_public(advisor);
        // Starts with the newest record, so only number 4 of the five arrives.
        advisor.set_start_option(DataAdvisor::start_at_newest);
        advisor.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 2));
        ASSERT_EQ(client.taken.size(), 1u);
        EXPECT_EQ(client.taken[0]->get_record_no(), 4u);
        EXPECT_EQ(value_of(client.taken[0], 0), 2.0);
        EXPECT_EQ(value_of(client.taken[0], 1), 5.0);
        EXPECT_EQ(utf8(client.taken[0]->get_desc()->values.at(1)->name), "Count");
    }
    // Elements 2 to 5 of a 2 x 3 array, after a scalar; a dimension of 0 is passed over.
    auto column = [](const char16_t* name, std::vector<uint4> dimensions, uint4 n, uint4 first) {
        // Builds one column: name, two numbers, units, process, description, the dimensions, and
        // then the length of the run and its first element.
        std::string hex = wide_hex(name) + u4_hex(6) + u4_hex(0) + wide_hex(u"mV") + wide_hex(u"Smp") +
                          wide_hex(u"about") + u4_hex(uint4(dimensions.size()));
        for (uint4 size : dimensions)
            hex += u4_hex(size);
        return hex + u4_hex(n) + u4_hex(first);
    };
    // Elements count from 1 with the last subscript moving fastest. In a 2 x 3 array, four
    // elements from the second are (1,2), (1,3), (2,1) and (2,2). Four from the fourth would end
    // at 7 of 6 and fail, as does a run from 0.
    struct Row {
        const char* what;
        std::string columns;
        std::vector<std::vector<uint4>> subscripts;   // empty: the failure
    } rows[] = {
        {"an array run", u4_hex(2) + column(u"S", {}, 1, 1) + column(u"A", {2, 0, 3}, 4, 2),
         {{}, {1, 2}, {1, 3}, {2, 1}, {2, 2}}},
        {"a run beyond its array", u4_hex(1) + column(u"A", {2, 3}, 4, 4), {}},
        {"a run from element 0", u4_hex(1) + column(u"A", {2, 3}, 1, 0), {}},
        {"a huge run", u4_hex(1) + column(u"A", {0xFFFFFFFF}, 0xFFFFFFFF, 1), {}},
        {"columns cut short", u4_hex(2) + column(u"S", {}, 1, 1), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        script({"fault 405 drop"});
        AdviseWatcher client;
        client.consume = Consume::hold;
        DataAdvisor advisor;
        on_public(advisor);
        std::size_t before = log().size();
        advisor.start(&client, &owner);
        ASSERT_FALSE(await_bodies("in", 405, before).empty());
        script({"send " + std::to_string(advisor.get_broker_session_no()) + " 439 " + u4_hex(2) + u4_hex(1) + row.columns});
        ASSERT_TRUE(await_events(client.events, 1));
        if (row.subscripts.empty()) {
            EXPECT_EQ(client.events, std::vector<std::string>{"failure 0"});
            continue;
        }
        EXPECT_EQ(client.events, std::vector<std::string>{"ready"});
        // The description can be reached as soon as the client hears "ready"; no record has been
        // sent here.
        const auto& values = advisor.get_record()->get_desc()->values;
        ASSERT_EQ(values.size(), row.subscripts.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i]->subscripts, row.subscripts[i]) << i;
            EXPECT_EQ(utf8(values[i]->description), "about");
            EXPECT_EQ(utf8(values[i]->units), "mV");
        }
        // One scalar and four array elements of four bytes each make 20.
        EXPECT_EQ(advisor.get_record()->get_storage_len(), 20u);
        advisor.finish();
    }
}

// A notice without records gives the client nothing to release, so the advisor has to acknowledge
// it by itself for the advice to go on.
TEST_P(DataAdvice, AnEmptyNoticeIsAcknowledgedAtOnce)
{
    script({"fault 405 drop"});
    AdviseWatcher client;
    DataAdvisor advisor;
    on_public(advisor);
    std::size_t before = log().size();
    advisor.start(&client, &owner);
    ASSERT_FALSE(await_bodies("in", 405, before).empty());
    std::string session = std::to_string(advisor.get_broker_session_no());
    // A description with no columns is valid and makes the advice ready.
    script({"send " + session + " 406 " + u4_hex(2) + u4_hex(1) + u4_hex(0)});
    ASSERT_TRUE(await_events(client.events, 1));
    script({"send " + session + " 407 " + u4_hex(2) + u4_hex(1) + u4_hex(0)});
    EXPECT_EQ(await_bodies("in", 408, before).size(), 1u);
    // The empty notice is not passed on: "ready" remains the only event.
    EXPECT_EQ(client.events, std::vector<std::string>{"ready"});
}

TEST_P(DataAdvice, StartChecksAndClientsGone)
{
    AdviseWatcher client;
    DataAdvisor advisor;
    // A null client is refused before anything else about the start matters; no broker or table is
    // set yet.
    EXPECT_THROW(advisor.start(nullptr, &owner), std::invalid_argument);
    // A start the base refuses leaves the advisor ready to start again.
    advisor.set_table_name(u"Public");
    // The table is set but the broker is not, so the refusal comes from the base. The state must
    // be back at 0 afterwards, or the start below would be refused as well.
    EXPECT_THROW(advisor.start(&client, &owner), std::invalid_argument);
    EXPECT_EQ(advisor.get_transaction_state(), 0u);
    advisor.set_broker_name(u"station");
    advisor.start(&client, &owner);
    EXPECT_THROW(advisor.set_table_name(u"Other"), ClientBase::exc_invalid_state);
    EXPECT_THROW(advisor.add_column(u"Temp"), ClientBase::exc_invalid_state);
    EXPECT_THROW(advisor.start(&client, &owner), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 2));
    // The watcher has consumed its record, and finishing leaves neither state nor unread records
    // behind for the starts that follow.
    advisor.finish();
    EXPECT_EQ(advisor.get_transaction_state(), 0u);
    EXPECT_TRUE(advisor.get_unread_records().empty());

    // A failure for a client gone meanwhile finishes the advisor and calls no one.
    {
        auto gone = std::make_unique<AdviseWatcher>();
        advisor.set_table_name(u"Nowhere");
        advisor.start(gone.get(), &owner);
        // Destroyed before the test handles any further events, so the failure finds its client
        // gone.
        gone.reset();
        EXPECT_TRUE(poll_until([&] { return advisor.get_transaction_state() == 0u; }, 30000)) << "the advisor went on";
        EXPECT_EQ(advisor.get_transaction_state(), 0u);
    }
    // Records for a client gone meanwhile: the advisor finishes at the notice.
    {
        auto gone = std::make_unique<AdviseWatcher>();
        advisor.set_table_name(u"Public");
        advisor.start(gone.get(), &owner);
        // Waits until the first record has been consumed, so that the notice scripted below is the
        // one that finds no client.
        ASSERT_TRUE(await_events(gone->events, 2));
        gone.reset();
        script({"table-records station Public 1"});
        ASSERT_TRUE(poll_until([&] { return advisor.get_transaction_state() == 0; }, 30000));
    }
}

// Both forms write the current record to a stream the caller owns, and must leave what it already
// contains alone.
TEST_P(DataAdvice, CurrentRecordAsCsvLineAndXmlElement)
{
    AdviseWatcher client;
    client.consume = Consume::hold;
    DataAdvisor advisor;
    on_public(advisor);
    advisor.set_start_option(DataAdvisor::start_at_record);
    std::ostringstream csv, xml;
    csv << "kept";
    // The two forms refuse with different exceptions, so a caller that handles both has to expect
    // each of them.
    EXPECT_THROW(advisor.format_record_csv(csv), ClientBase::exc_invalid_state);
    EXPECT_THROW(advisor.format_record_xml(xml), Tev::SharedPtrException<Record>);
    EXPECT_EQ(csv.str() + xml.str(), "kept") << "nothing written without a record";

    advisor.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 2));
    // Called for its effect: it makes the first unread record the current one, which is what the
    // two forms write.
    advisor.get_record();
    advisor.format_record_csv(csv);
    // After station, table, time and record number come three fields per column: name, type and
    // value. The line ends with a line break, whereas the XML element does not, and the XML time
    // has a T in place of the space.
    EXPECT_EQ(csv.str(), "kept\"station\",\"Public\",\"1990-01-01 00:00:00\",\"0\",\"Temp\",\"FLOAT\",\"0\","
                         "\"Count\",\"DECIMAL(10,0)\",\"1\"\r\n");
    advisor.format_record_xml(xml);
    EXPECT_EQ(xml.str(), "<record record-no=\"0\" station=\"station\" table=\"Public\" time=\"1990-01-01T00:00:00\">\r\n"
                         "  <field name=\"Temp\" process=\"Smp\" type=\"xsd:float\" units=\"\">0</field>\r\n"
                         "  <field name=\"Count\" process=\"Smp\" type=\"xsd:int\" units=\"\">1</field>\r\n"
                         "</record>");
    advisor.finish();

    // A table without columns: the line still ends, after the record number.
    AdviseWatcher empty_client;
    empty_client.consume = Consume::hold;
    DataAdvisor empty;
    empty.set_broker_name(u"station");
    empty.set_table_name(u"Empty");
    empty.set_start_option(DataAdvisor::start_at_record);
    empty.start(&empty_client, &owner);
    ASSERT_TRUE(await_events(empty_client.events, 2));
    // Needed here as well, so that record 0 is current before it is written.
    empty.get_record();
    std::ostringstream bare;
    empty.format_record_csv(bare);
    EXPECT_EQ(bare.str(), "\"station\",\"Empty\",\"1990-01-01 00:00:00\",\"0\"\r\n");
}

// The codes 0 to 12 are covered without a gap; 13 lies beyond the last and gets the same general
// text as 0.
TEST(DataAdvisorTexts, EveryFailureHasItsText)
{
    struct Row {
        uint4 failure;
        const char* text;
    } rows[] = {
        {0, "An unrecognized failure has occurred"},
        {1, "Communication with the server has been lost"},
        {2, "Invalid logon information supplied to the server"},
        {3, "The specified data broker does not exist"},
        {4, "The specified table does not exist"},
        {5, "The Harvex account does not have enough access"},
        {6, "An invalid start option was specified"},
        {7, "An invalid order option was specified"},
        {8, "The table was deleted"},
        {9, "The data broker was shut down"},
        {10, "Attempted to use an unsupported transaction"},
        {11, "An invalid column name was specified"},
        {12, "An invalid column array address was specified"},
        {13, "An unrecognized failure has occurred"},
    };
    for (const Row& row : rows) {
        std::ostringstream text;
        DataAdvisor::format_failure(text, row.failure);
        EXPECT_EQ(text.str(), row.text) << row.failure;
    }
}
