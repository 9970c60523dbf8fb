// The extended logger query against the stand-in server, over TCP and in
// process: a data file written from the server's header, batches and
// trailer with each batch acknowledged, the command's fields, the start
// outcomes and stop reasons, and the reuse of record objects.
#include "veyra/device/logger_query_ex.h"

#include "foundation/hex_text.h"
#include "testsupport/temp_dir.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Veyra::Device;
using Tev::Testing::TempDir;
using Veyra::Testing::Heard;
using Veyra::Testing::u4_hex;
using Veyra::Testing::wide_hex;
using QueryRecords = Veyra::Device::LoggerQueryExHelpers::records_type;
using QueryRecord = Veyra::Device::LoggerQueryExHelpers::record_handle;

namespace {

// Writes what the query hands over to a data file, as the data-collection
// panel does: the header first, the records' bytes, the trailer at the end.
class QueryExFileWriter : public LoggerQueryExClient, public Heard {
public:
    // With an empty path nothing is written to disk; the tests then look at the events and the
    // contents held in memory.
    explicit QueryExFileWriter(std::string path = std::string()) : path(std::move(path)) {}

    // The trailer arrives with the header but belongs at the end of the file, so it is copied here
    // and held until on_stopped. Any outcome but 1 leaves header, trailer and contents as they
    // were.
    void on_started(LoggerQueryEx*, uint4 outcome, const StrAsc& header, const StrAsc& got_trailer) override
    {
        add("started " + std::to_string(outcome));
        if (outcome == 1) {
            trailer.assign(got_trailer.c_str(), got_trailer.length());
            this->header.assign(header.c_str(), header.length());
            contents = this->header;
        }
    }
    // The record numbers go into the event text, as in "records 0 1", so a comparison of events
    // also proves how the records were split into batches and in which order they came.
    void on_records(LoggerQueryEx* query, const QueryRecords& records) override
    {
        std::string numbers;
        for (const QueryRecord& record : records) {
            numbers += " " + std::to_string(record->record_no);
            contents.append(reinterpret_cast<const char*>(record->bytes.data()), record->bytes.length());
        }
        add("records" + numbers);
        // Copying the handles keeps every record of the batch in use after the callback returns.
        // The reuse test depends on this: a record held here must not be filled again.
        batches.push_back(records);
        // Finishing comes last, after the batch has been noted, so the event is there even though
        // the query ends inside its own callback.
        if (finish_in_callback)
            query->finish();
    }
    // The trailer is added whatever the reason, so a query that stops early still leaves a file
    // with its closing part.
    void on_stopped(LoggerQueryEx*, uint4 reason) override
    {
        add("stopped " + std::to_string(reason));
        contents += trailer;
        if (!path.empty()) {
            // Binary mode keeps the bytes as they are; text mode on Windows would turn the "\n" of
            // the trailer's "\r\n" into another "\r\n".
            std::FILE* file = std::fopen(path.c_str(), "wb");
            std::fwrite(contents.data(), 1, contents.size(), file);
            std::fclose(file);
        }
    }

    std::string path;
    std::string header;
    // Mirrors the file: the header, then each batch's bytes as they arrive, then the trailer.
    std::string contents;
    std::string trailer;
    std::vector<QueryRecords> batches;
    bool finish_in_callback = false;
};

std::string start_outcome_text(uint4 outcome)
{
    std::ostringstream out;
    LoggerQueryEx::format_start_outcome(out, outcome);
    return out.str();
}

std::string stop_reason_text(uint4 reason)
{
    std::ostringstream out;
    LoggerQueryEx::format_stop_reason(out, reason);
    return out.str();
}

// A query ends in one of two ways: with "stopped" after a good start, or with a "started" other
// than 1, which no "stopped" follows. So "started 6" ends it, while "started 1" and "records 0 1"
// do not.
bool query_ended(const std::vector<std::string>& events)
{
    return !events.empty() && (events.back().rfind("stopped", 0) == 0 ||
                               (events.back().rfind("started", 0) == 0 && events.back() != "started 1"));
}

class QueryEx : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    // Five records in batches of two give the split the tests expect: 0 and 1, 2 and 3, then 4
    // alone.
    std::vector<std::string> server_objects() const override
    {
        return {"device logger", "logger logger Public 100", "records logger Public 5", "query-ex-batch logger 2"};
    }

    // Starts a query of the logger's table (Public unless one is set); the
    // log lines before it.
    std::size_t start_query(LoggerQueryEx& query, QueryExFileWriter* writer)
    {
        query.set_device_name(u"logger");
        if (query.get_table_name().length() == 0)
            query.set_table_name(u"Public");
        // This must come before start, which sends the command before it returns; taken later, the
        // size could already include lines of this query.
        std::size_t before = log().size();
        query.start(writer, &owner);
        return before;
    }

    // Runs a query to its end.
    void run(LoggerQueryEx& query, QueryExFileWriter& writer)
    {
        // Serves failed starts as well as full collections, since query_ended accepts both
        // endings. In either case the query must be back in state 0.
        start_query(query, &writer);
        EXPECT_TRUE(poll_until([&] { return query_ended(writer.events); }, 30000)) << "the query ends";
        EXPECT_EQ(query.get_transaction_state(), 0u);
    }

    TempDir temp;
};

INSTANTIATE_TEST_SUITE_P(Fronts, QueryEx, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(QueryEx, WritesAFileFromTheHeaderBatchesAndTrailer)
{
    // The formats differ in what they put around the records: of the three, only format 5 has a
    // trailer. The first row sets an empty station name and expects the device name, "logger", in
    // the header instead.
    struct Row {
        uint4 format;
        const char* station;
        std::string header_start;
        std::string trailer;
    } rows[] = {
        {2, "", "\"TOA5\",\"logger\",", ""},
        {5, "Upper_Field", "<?xml version=\"1.0\" standalone=\"yes\"?>", "</data>\r\n</tevxml>\r\n"},
        {3, "Upper_Field", "\"TOB1\",\"Upper_Field\",", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        std::string path = (temp / ("data" + std::to_string(row.format))).string();
        QueryExFileWriter writer(path);
        LoggerQueryEx query;
        query.set_file_format(row.format, 3);
        query.set_station_name(StrUni(row.station, true));
        std::size_t before = log().size();
        run(query, writer);
        EXPECT_EQ(writer.events, (std::vector<std::string>{"started 1", "records 0 1", "records 2 3", "records 4",
                                                            "stopped 1"}));
        std::string file = Tev::Testing::read_file(path);
        EXPECT_EQ(file.rfind(row.header_start, 0), 0u) << file;
        // For the rows without a trailer this compares two empty strings and proves nothing; the
        // comparison of the whole file below covers them.
        EXPECT_EQ(file.substr(file.size() - row.trailer.size()), row.trailer);
        // Each batch acknowledged by its newest record, after the client had it.
        EXPECT_EQ(await_bodies("in", 1074, before, 3),
                  (std::vector<std::string>{u4_hex(1) + u4_hex(1), u4_hex(1) + u4_hex(3), u4_hex(1) + u4_hex(4)}));
        // The file is the header, what the batches carried in order, the trailer.
        std::string carried;
        for (const QueryRecords& batch : writer.batches)
            for (const QueryRecord& record : batch)
                carried.append(reinterpret_cast<const char*>(record->bytes.data()), record->bytes.length());
        // Without this check, batches of empty records would satisfy the comparison that follows.
        EXPECT_FALSE(carried.empty());
        EXPECT_EQ(file, writer.header + carried + row.trailer);
    }
    EXPECT_EQ(stop_reason_text(1), "success");
    EXPECT_EQ(start_outcome_text(1), "success");
}

TEST_P(QueryEx, TheCommandCarriesTheModeAndItsParameters)
{
    // The two counts lie 100,000,000,000 apart and appear in the date range row as eight-byte hex:
    // 0de0b6b3a7640000 and 0de0b6caefdae800.
    const Tev::ZirDate begin(1'000'000'000'000'000'000LL);
    const Tev::ZirDate end(1'000'000'100'000'000'000LL);
    // Each setter changes the mode and its own parameter and leaves the others alone. The last row
    // shows it: set_max_records(3) followed by set_collect_all sends mode 5 but still a record
    // count of 3. The date fields are zero unless a range was set.
    struct Row {
        const char* what;
        std::function<void(LoggerQueryEx&)> set_up;
        // In order: the mode in four bytes, begin and end in eight each, the record count in four,
        // two more four-byte fields that are the same in every row, and the backfill interval in
        // eight. The default interval 86400000 reads 0000000005265c00, and 3600000 reads
        // 000000000036ee80.
        std::string fields;   // mode to backfill interval
    } rows[] = {
        {"collect all", [](LoggerQueryEx&) {},
         u4_hex(5) + "0000000000000000" + "0000000000000000" + u4_hex(1) + u4_hex(0) + u4_hex(0xFFFFFFFF) +
             "0000000005265c00"},
        {"date range", [&](LoggerQueryEx& q) { q.set_date_range(begin, end); },
         u4_hex(1) + "0de0b6b3a7640000" + "0de0b6caefdae800" + u4_hex(1) + u4_hex(0) + u4_hex(0xFFFFFFFF) +
             "0000000005265c00"},
        {"newest records", [](LoggerQueryEx& q) { q.set_max_records(3); },
         u4_hex(2) + "0000000000000000" + "0000000000000000" + u4_hex(3) + u4_hex(0) + u4_hex(0xFFFFFFFF) +
             "0000000005265c00"},
        {"backfill", [](LoggerQueryEx& q) { q.set_backfill_interval(3600000); },
         u4_hex(7) + "0000000000000000" + "0000000000000000" + u4_hex(1) + u4_hex(0) + u4_hex(0xFFFFFFFF) +
             "000000000036ee80"},
        {"all again after another mode", [](LoggerQueryEx& q) { q.set_max_records(3), q.set_collect_all(); },
         u4_hex(5) + "0000000000000000" + "0000000000000000" + u4_hex(3) + u4_hex(0) + u4_hex(0xFFFFFFFF) +
             "0000000005265c00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QueryExFileWriter writer;
        LoggerQueryEx query;
        row.set_up(query);
        query.set_station_name(u"North");
        std::size_t before = log().size();
        run(query, writer);
        // Around the row's fields stand the leading 1, the table name, the default file format 2
        // and option 3, and the station name. Comparing the whole body also catches a field that
        // is added or moved.
        EXPECT_EQ(await_bodies("in", 1071, before).at(0), u4_hex(1) + wide_hex(u"Public") + row.fields +
                                                              u4_hex(2) + u4_hex(3) + wide_hex(u"North"));
    }
}

TEST_P(QueryEx, SettersCheckTheirValues)
{
    // A new query collects everything (mode 5) with usable values for the rest, so a caller only
    // has to set what it wants to differ.
    LoggerQueryEx query;
    EXPECT_EQ(query.get_query_mode(), 5u);
    EXPECT_EQ(query.get_record_count(), 1u);
    EXPECT_EQ(query.get_backfill_interval(), 86400000);
    EXPECT_EQ(query.get_file_format(), 2u);
    EXPECT_EQ(query.get_file_option(), 3u);
    Tev::ZirDate at(5000);
    // Begin equal to end is the boundary: 5000 to 5000 is accepted, while 5000 to 4999 in the rows
    // below is refused.
    query.set_date_range(at, at);
    EXPECT_EQ(query.get_query_mode(), 1u) << "an empty range is a range";
    struct Row {
        const char* what;
        std::function<void()> call;
        const char* error;
    } rows[] = {
        {"end before begin", [&] { query.set_date_range(at, Tev::ZirDate(4999)); }, "invalid date range"},
        {"no records", [&] { query.set_max_records(0); }, "invalid max records"},
        {"no interval", [&] { query.set_backfill_interval(0); }, "invalid backfill interval"},
        {"a negative interval", [&] { query.set_backfill_interval(-1); }, "invalid backfill interval"},
    };
    for (const Row& row : rows) {
        // EXPECT_THROW would check the type alone; catching the exception here lets its text be
        // compared too.
        try {
            row.call();
            ADD_FAILURE() << row.what;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), row.error) << row.what;
        }
    }
    // The refused calls would have led to modes 2 and 7, so a mode still at 1 shows that the
    // values are checked before anything is stored.
    EXPECT_EQ(query.get_query_mode(), 1u) << "a refused value changes nothing";
    // 1 is the smallest interval accepted, next to the refused 0.
    query.set_backfill_interval(1);
    EXPECT_EQ(query.get_query_mode(), 7u);

    QueryExFileWriter writer;
    try {
        // Unlike the link messages getter, which ignores a null client, the query throws. It stays
        // unstarted and is started with a real client just below.
        query.start(nullptr, &owner);
        ADD_FAILURE() << "no client";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid client pointer");
    }
    std::size_t before = start_query(query, &writer);
    EXPECT_EQ(query.get_transaction_state(), 2u) << "the command is sent before start returns";
    // Before any message is handled: the server's answers may end the
    // query while the test waits for its log.
    EXPECT_THROW(query.set_max_records(2), Veyra::ClientBase::exc_invalid_state);
    EXPECT_THROW(query.start(&writer, &owner), Veyra::ClientBase::exc_invalid_state);
    // cancel answers false for a running query and does not end it; the wait at the end still sees
    // it through.
    EXPECT_FALSE(query.cancel());
    EXPECT_EQ(await_bodies("in", 1071, before).size(), 1u);
    ASSERT_TRUE(poll_until([&] { return query_ended(writer.events); }, 30000));
}

TEST_P(QueryEx, StartOutcomes)
{
    // The client's outcomes are not the server's numbers: the server's 2, 3, 5, 6 and 7 become 6,
    // 7, 8, 9 and 10, and only 4 keeps its value. An answer that cannot be read, or that belongs
    // to another transaction, also counts as 10.
    struct Row {
        const char* what;
        std::vector<std::string> script;
        const char* table;
        uint4 outcome;
        // Outcomes 8, 9 and 10 share one text, so only the number in the event tells them apart.
        std::string text;
    } rows[] = {
        {"no such table", {}, "Nothing", 6, "the specified table name does not exist"},
        {"server 2", {"fault 1071 outcome 2"}, "Public", 6, "the specified table name does not exist"},
        {"server 3", {"fault 1071 outcome 3"}, "Public", 7, "communication is disabled"},
        {"server 4", {"fault 1071 outcome 4"}, "Public", 4, "The Harvex account does not have enough access"},
        {"server 5", {"fault 1071 outcome 5"}, "Public", 8, "An unrecognized failure has occurred"},
        {"server 6", {"fault 1071 outcome 6"}, "Public", 9, "An unrecognized failure has occurred"},
        {"server 7", {"fault 1071 outcome 7"}, "Public", 10, "An unrecognized failure has occurred"},
        {"another transaction", {"fault 1071 transaction"}, "Public", 10, "An unrecognized failure has occurred"},
        {"cut before the outcome", {"fault 1071 truncate 6"}, "Public", 10, "An unrecognized failure has occurred"},
        {"cut in the header", {"fault 1071 truncate 12"}, "Public", 10, "An unrecognized failure has occurred"},
        {"device not defined", {"fault 114 outcome 0"}, "Public", 3, "Specified device is not defined"},
        {"unsupported", {"fault 1071 reject 1"}, "Public", 11, "Attempted to use an unsupported transaction"},
        {"no access", {"fault 1071 reject 4"}, "Public", 4, "The Harvex account does not have enough access"},
        {"session lost", {"fault 1071 close 3"}, "Public", 5, "Communication with the server has been lost"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row begins with a newly started server, then gets its own script.
        start_at("1.3.14.2");
        script(row.script);
        QueryExFileWriter writer;
        LoggerQueryEx query;
        query.set_table_name(StrUni(row.table, true));
        run(query, writer);
        // A failed start must be the only event. Waiting a little longer lets the comparison catch
        // records or a stop that arrive after it.
        nothing_more();
        EXPECT_EQ(writer.events, std::vector<std::string>{"started " + std::to_string(row.outcome)});
        EXPECT_EQ(start_outcome_text(row.outcome), row.text);
    }
    // No row above produces outcome 2, so only its text is checked.
    EXPECT_EQ(start_outcome_text(2), "Invalid logon information supplied to the server");
}

TEST_P(QueryEx, StopReasons)
{
    // Every row gets a good start and its first batch; the trouble begins at the acknowledgement,
    // message 1074. Pushed reasons 2 to 6 reach the client unchanged, but 7 becomes 8 and 8
    // becomes 9, because the client's own 7 stands for a lost session.
    struct Row {
        const char* what;
        std::vector<std::string> script;
        // Rows that push a reason also drop the acknowledgement, so the server sends no further
        // batch and the pushed stop is the next thing the client hears.
        uint4 pushed;   // 0: none
        std::vector<std::string> heard;
        std::string text;
    } rows[] = {
        {"aborted", {"fault 1074 drop"}, 2, {"started 1", "records 0 1", "stopped 2"},
         "aborted because of user action"},
        {"table definitions", {"fault 1074 drop"}, 3, {"started 1", "records 0 1", "stopped 3"},
         "the server has invalid table definitions for the datalogger"},
        {"comm failed", {"fault 1074 drop"}, 4, {"started 1", "records 0 1", "stopped 4"}, "communication failed"},
        {"disabled", {"fault 1074 drop"}, 5, {"started 1", "records 0 1", "stopped 5"}, "communication is disabled"},
        {"security", {"fault 1074 drop"}, 6, {"started 1", "records 0 1", "stopped 6"},
         "blocked by datalogger security"},
        {"server 7", {"fault 1074 drop"}, 7, {"started 1", "records 0 1", "stopped 8"},
         "timed out waiting for client record acknowledgements"},
        {"server 8", {"fault 1074 drop"}, 8, {"started 1", "records 0 1", "stopped 9"},
         "An unrecognized failure has occurred"},
        {"a batch of another transaction", {"fault 1074 transaction"}, 0, {"started 1", "records 0 1", "stopped 9"},
         "An unrecognized failure has occurred"},
        {"a batch cut short", {"fault 1074 truncate 30"}, 0, {"started 1", "records 0 1", "stopped 9"},
         "An unrecognized failure has occurred"},
        {"session lost while collecting", {"fault 1074 close 3"}, 0, {"started 1", "records 0 1", "stopped 7"},
         "Communication with the server has been lost"},
        {"device gone while collecting", {"fault 1074 close 1"}, 0, {"started 1", "records 0 1", "stopped 9"},
         "An unrecognized failure has occurred"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        QueryExFileWriter writer;
        LoggerQueryEx query;
        std::size_t before = start_query(query, &writer);
        // The acknowledgement is awaited first because it proves that the client already had the
        // batch. A stop pushed earlier could arrive before "records 0 1".
        if (row.pushed != 0) {
            ASSERT_FALSE(await_bodies("in", 1074, before).empty());
            ASSERT_EQ(front->command("query-ex-stop logger " + std::to_string(row.pushed)), "ok 1");
        }
        ASSERT_TRUE(poll_until([&] { return query_ended(writer.events); }, 30000));
        nothing_more();
        EXPECT_EQ(writer.events, row.heard);
        EXPECT_EQ(query.get_transaction_state(), 0u);
        // "stopped " is eight characters long, so substr(8) leaves the number: "stopped 8" gives
        // "8".
        EXPECT_EQ(stop_reason_text(std::stoul(writer.events.back().substr(8))), row.text);
    }
}

TEST_P(QueryEx, AHugeCountInABatchReservesNothing)
{
    // With the acknowledgement dropped, the second batch is the one sent by hand below.
    script({"fault 1074 drop"});
    QueryExFileWriter writer;
    LoggerQueryEx query;
    std::size_t before = start_query(query, &writer);
    ASSERT_FALSE(await_bodies("in", 1074, before).empty());
    std::string session;
    // The query's session number is read from the log line of its 1071 command. In "in 12 1071
    // ..." the number starts at position 3 and the next space is at 5, so 5 - 3 = 2 characters
    // give "12".
    for (const std::string& logged : log_lines("in ", before))
        if (logged.find(" 1071 ") != std::string::npos)
            session = logged.substr(3, logged.find(' ', 3) - 3);
    // The batch claims 4294967295 records, but only 17 bytes follow the count.
    ASSERT_EQ(front->command("send " + session + " 1073 " + u4_hex(1) + u4_hex(0xFFFFFFFF) + u4_hex(7) +
                             "0000000000000001" + u4_hex(1) + "41"),
              "ok 1");
    ASSERT_TRUE(poll_until([&] { return query_ended(writer.events); }, 30000));
    // No second "records" event appears: a batch that cannot be read to its end is dropped whole
    // and stops the query with reason 9.
    EXPECT_EQ(writer.events, (std::vector<std::string>{"started 1", "records 0 1", "stopped 9"}));
}

TEST_P(QueryEx, RecordsAreReusedOnlyWhenNobodyElseHoldsThem)
{
    QueryExFileWriter writer;
    LoggerQueryEx query;
    run(query, writer);
    ASSERT_EQ(writer.batches.size(), 3u);
    // The writer kept every batch, so no record object came back.
    std::vector<const void*> seen;
    for (const QueryRecords& batch : writer.batches)
        for (const QueryRecord& record : batch)
            seen.push_back(record.get());
    std::sort(seen.begin(), seen.end());
    // After sorting, equal addresses would be neighbours; unique returns the end only if it found
    // none, so all five records are separate objects.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "a kept record is never filled again";
    // Record i sits in batch i / 2 at place i % 2, so record 4 is the first of batch 2. Numbers
    // that are still right show that later batches did not overwrite the kept records.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(writer.batches[i / 2][i % 2]->record_no, i);

    // A client that keeps nothing gets the same two objects batch after batch.
    class Forgetful : public QueryExFileWriter {
    public:
        // Replaces the writer's version, which would keep the handles. Only plain addresses are
        // noted, and these do not hold a record, so the query may take it back after the callback.
        void on_records(LoggerQueryEx* query, const QueryRecords& records) override
        {
            std::set<const void*> objects;
            for (const QueryRecord& record : records)
                objects.insert(record.get());
            batch_objects.push_back(objects);
            spare_then.push_back(query->get_spare_count());
            add("records");
        }
        std::vector<std::set<const void*>> batch_objects;
        std::vector<std::size_t> spare_then;
    } forgetful;
    LoggerQueryEx second;
    run(second, forgetful);
    ASSERT_EQ(forgetful.batch_objects.size(), 3u);
    // The addresses are compared as sets, since the order in which the two objects are refilled
    // does not matter.
    EXPECT_EQ(forgetful.batch_objects[1], forgetful.batch_objects[0]) << "the second batch refills the first's";
    // The last batch has a single record, which must be one of the same two objects.
    EXPECT_EQ(forgetful.batch_objects[0].count(*forgetful.batch_objects[2].begin()), 1u);
    // The first two batches use both objects and leave none spare; the third needs one, so the
    // other is left over.
    EXPECT_EQ(forgetful.spare_then, (std::vector<std::size_t>{0, 0, 1}));
    EXPECT_EQ(second.get_spare_count(), 0u) << "finishing empties the queues";
}

TEST_P(QueryEx, AClientThatFinishesOrGoesStopsTheAcknowledgements)
{
    QueryExFileWriter finisher;
    finisher.finish_in_callback = true;
    LoggerQueryEx query;
    std::size_t before = start_query(query, &finisher);
    // Exactly two events are wanted: finishing inside the callback ends the query without an
    // on_stopped call.
    ASSERT_TRUE(await_only_events(finisher.events, 2));
    EXPECT_EQ(finisher.events, (std::vector<std::string>{"started 1", "records 0 1"}));
    EXPECT_EQ(query.get_transaction_state(), 0u);
    // The acknowledgement is sent only after on_records returns, so a client that finishes the
    // query there prevents it.
    EXPECT_TRUE(bodies("in", 1074, before).empty()) << "no acknowledgement after the client finished the query";

    // Allocated with new so that the client can be deleted while the query that was started with
    // it lives on.
    auto* gone = new QueryExFileWriter;
    LoggerQueryEx orphan;
    before = start_query(orphan, gone);
    // No message has been handled yet, so the client is already gone when the server's first
    // answer comes in.
    delete gone;
    await_log("out ", before);
    // With no client left to hear an event, the end can only be seen in the query's own state.
    EXPECT_TRUE(poll_until([&] { return orphan.get_transaction_state() == 0u; }, 30000)) << "a client gone finishes the query";
    EXPECT_EQ(orphan.get_transaction_state(), 0u) << "a client gone finishes the query";
    EXPECT_TRUE(bodies("in", 1074, before).empty());
}
