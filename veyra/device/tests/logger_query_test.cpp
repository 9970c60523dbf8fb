// Logger queries and queries to a file against the stand-in server's logger
// tables, over TCP and in process: the query on both sides of its version
// gates, each query mode, every outcome, answers cut short; the file query
// writing exactly what the server formatted, appending after the header
// check, and its file failures.
#include "veyra/device/logger_query.h"

#include "foundation/hex_text.h"
#include "testsupport/temp_dir.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace Veyra::Device;
using Tev::Testing::read_file;
using Tev::Testing::TempDir;
using Veyra::ClientBase;
using Veyra::Testing::Heard;
using Veyra::Testing::ServerSetup;
using Veyra::Testing::u4_hex;
using Veyra::Testing::wide_hex;

namespace {

std::string i8_hex(int8 value)
{
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(uint8(value) >> (56 - 8 * i));
    return Tev::hex_text(bytes, 8);
}

class QueryClient : public LoggerQueryClient, public Heard {
public:
    void on_status(LoggerQuery*, uint4 status, const StrUni& table, uint4 count, uint4 value1, uint4 value2) override
    {
        status_table = table.to_utf8().c_str();
        add("status " + std::to_string(status) + " " + std::to_string(count) + " " + std::to_string(value1) + " " +
            std::to_string(value2));
    }
    void on_failure(LoggerQuery*, uint4 outcome) override { failure(outcome); }
    std::string status_table;
};

class FileClient : public LoggerQueryFileClient, public Heard {
public:
    void on_status(LoggerQueryFile*, uint4 status, uint4 count, uint4 value1, uint4 value2) override
    {
        add("status " + std::to_string(status) + " " + std::to_string(count) + " " + std::to_string(value1) + " " +
            std::to_string(value2));
    }
    bool on_append_mismatch(LoggerQueryFile*, int4 result, const StrAsc& text) override
    {
        add("mismatch " + std::to_string(result));
        description = text.c_str();
        return accept;
    }
    void on_complete(LoggerQueryFile*, uint4 outcome) override { add("complete " + std::to_string(outcome)); }

    bool completed() const { return !events.empty() && events.back().rfind("complete", 0) == 0; }

    bool accept = false;
    std::string description;
};

// Reads the fields of a logged message body.
class BodyReader {
public:
    explicit BodyReader(const std::string& hex) : bytes(Tev::bytes_from_hex_text(hex)) {}
    uint4 u4()
    {
        uint4 value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(bytes.at(at++));
        return value;
    }
    void skip(std::size_t count) { at += count; }
    std::string str()
    {
        uint4 length = u4();
        std::string text = bytes.substr(at, length);
        at += length;
        return text;
    }

private:
    std::string bytes;
    std::size_t at = 0;
};

std::string query_text(uint4 outcome)
{
    std::ostringstream out;
    LoggerQuery::format_outcome(out, outcome);
    return out.str();
}

std::string file_text(uint4 outcome)
{
    std::ostringstream out;
    LoggerQueryFile::format_outcome(out, outcome);
    return out.str();
}

class LoggerQueries : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }

    std::vector<std::string> server_objects() const override
    {
        return {"device logger", "logger logger Public 10 60000", "records logger Public 15"};
    }

    // The events up to and including the query's third status, or its failure.
    void await_query(QueryClient& client)
    {
        ASSERT_TRUE(poll_until(
            [&] {
                for (const std::string& event : client.events)
                    if (event.rfind("status 3", 0) == 0 || event.rfind("failure", 0) == 0)
                        return true;
                return false;
            },
            30000));
    }

    void await_complete(FileClient& client) { ASSERT_TRUE(poll_until([&] { return client.completed(); }, 30000)); }

    // The header, the formatted records and the trailer the server sent
    // after the first `skip` log lines, in order, once its log shows that
    // many records (the log may reach the test after the client's data).
    std::string served_text(std::size_t skip, uint4 records)
    {
        std::string text;
        poll_until([&] { return read_served(skip, records, text); }, 30000);
        return text;
    }
    bool read_served(std::size_t skip, uint4 records, std::string& text)
    {
        std::vector<std::string> acks = bodies("out", 434, skip);
        if (acks.empty())
            return false;
        BodyReader ack(acks.at(0));
        ack.skip(8);
        text = ack.str();
        std::string trailer = ack.str();
        uint4 served = 0;
        for (const std::string& body : bodies("out", 435, skip)) {
            BodyReader batch(body);
            batch.skip(4);
            for (uint4 count = batch.u4(); count > 0; --count, ++served) {
                batch.skip(16);
                text += batch.str();
            }
        }
        text += trailer;
        return served == records;
    }

    // A file query of the logger's table Public with mode 5 into `path`.
    void prepare(LoggerQueryFile& file_query, const std::string& path, bool append = false, uint4 mode = 5)
    {
        file_query.get_query().set_device_name(u"logger");
        file_query.get_query().set_table_name(u"Public");
        file_query.get_query().set_query_mode(mode);
        file_query.set_file_name(path.c_str());
        file_query.set_append(append);
    }

    TempDir temp;
};

INSTANTIATE_TEST_SUITE_P(Fronts, LoggerQueries, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

} // namespace

TEST_P(LoggerQueries, QueryOnBothSidesOfTheVersionGates)
{
    struct Row {
        const char* what;
        const char* version;
        uint4 mode;
        int4 parameter_3;
        uint4 mode_sent;
        int4 parameter_3_sent;
        bool dates_now;      // sent as the hour before now
        std::string tail;    // after the mode parameters
        bool flag_kept;
    } rows[] = {
        {"mode 7 natively", "1.12.6", 7, 9, 7, 9, false, "ff" + i8_hex(3'600'000), true},
        {"mode 7 as mode 1", "1.12.5", 7, 9, 1, 9, true, "ff", true},
        {"option byte alone", "1.3.9.11", 2, 9, 2, 9, false, "ff", true},
        {"neither", "1.3.9.10", 2, 9, 2, 9, false, "", false},
        {"mode 6 as mode 3", "1.3.8.6", 6, 9, 3, -1, false, "", false},
        {"mode 6 natively", "1.3.8.7", 6, 9, 6, 9, false, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at(row.version);
        QueryClient client;
        LoggerQuery query;
        query.set_device_name(u"logger");
        query.set_table_name(u"Public");
        query.set_query_mode(row.mode);
        query.set_mode_parameter_2(3);
        query.set_mode_parameter_3(row.parameter_3);
        query.set_option_flag(true);
        query.set_interval(3'600'000);
        std::size_t before = log().size();
        int8 earliest = Tev::ZirDate::now().get_count();
        query.start(&client, &owner);
        await_query(client);
        int8 latest = Tev::ZirDate::now().get_count();

        EXPECT_EQ(query.get_query_mode(), row.mode_sent);
        EXPECT_EQ(query.get_mode_parameter_3(), row.parameter_3_sent);
        EXPECT_EQ(query.get_option_flag(), row.flag_kept);
        int8 begin = query.get_begin_date().get_count();
        int8 end = query.get_end_date().get_count();
        if (row.dates_now) {
            EXPECT_GE(end, earliest);
            EXPECT_LE(end, latest);
            EXPECT_EQ(end - begin, 3'600'000'000'000LL);
        } else {
            EXPECT_EQ(begin, 0);
            EXPECT_EQ(end, 0);
        }
        EXPECT_EQ(await_bodies("in", 310, before).at(0),
                  u4_hex(query.get_transaction_no()) + wide_hex(u"Public") + u4_hex(row.mode_sent) + i8_hex(begin) +
                      i8_hex(end) + u4_hex(1) + u4_hex(3) + u4_hex(uint4(row.parameter_3_sent)) + row.tail);
        EXPECT_EQ(client.events.at(0), "status 1 0 0 0");
        query.finish();
    }
}

TEST_P(LoggerQueries, EachModeAgainstTheRing)
{
    // The ring holds records 5 to 14, logged a minute apart, the newest now.
    start_at("1.12.6");
    int8 now = Tev::ZirDate::now().get_count();
    struct Row {
        const char* what;
        std::function<void(LoggerQuery&)> set;
        std::vector<std::string> heard;
    } rows[] = {
        {"all data", [](LoggerQuery& q) { q.set_query_mode(5); },
         {"status 1 0 0 0", "status 2 10 5 14", "status 3 10 5 14"}},
        {"the newest three",
         [](LoggerQuery& q) {
             q.set_query_mode(2);
             q.set_mode_parameter_1(3);
         },
         {"status 1 0 0 0", "status 2 3 12 14", "status 3 3 12 14"}},
        {"from record 12",
         [](LoggerQuery& q) {
             q.set_query_mode(6);
             q.set_mode_parameter_2(12);
         },
         {"status 1 0 0 0", "status 2 3 12 14", "status 3 3 12 14"}},
        {"from a record not logged yet",
         [](LoggerQuery& q) {
             q.set_query_mode(6);
             q.set_mode_parameter_2(20);
         },
         {"status 1 0 0 0", "status 3 0 0 0"}},
        {"the last two and a half minutes",
         [](LoggerQuery& q) {
             q.set_query_mode(7);
             q.set_interval(150'000);
         },
         {"status 1 0 0 0", "status 2 3 12 14", "status 3 3 12 14"}},
        {"a date range",
         [now](LoggerQuery& q) {
             q.set_query_mode(1);
             q.set_end_date(Tev::ZirDate(now - 270 * Tev::ZirDate::nsec_per_sec));
         },
         {"status 1 0 0 0", "status 2 5 5 9", "status 3 5 5 9"}},
        {"new data, the first time", [](LoggerQuery& q) { q.set_query_mode(3); },
         {"status 1 0 0 0", "status 2 10 5 14", "status 3 10 5 14"}},
        {"new data, nothing new", [](LoggerQuery& q) { q.set_query_mode(3); }, {"status 1 0 0 0", "status 3 0 0 0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QueryClient client;
        LoggerQuery query;
        query.set_device_name(u"logger");
        query.set_table_name(u"Public");
        row.set(query);
        query.start(&client, &owner);
        await_query(client);
        EXPECT_EQ(client.events, row.heard);
        EXPECT_EQ(client.status_table.rfind("Public_query", 0), 0u) << client.status_table;
        EXPECT_EQ(std::string(query.get_status_table_name().to_utf8().c_str()), client.status_table);
        query.finish();
    }
    // New records after the last query are what the next one collects.
    script({"records logger Public 2"});
    QueryClient client;
    LoggerQuery query;
    query.set_device_name(u"logger");
    query.set_table_name(u"Public");
    query.set_query_mode(3);
    query.start(&client, &owner);
    await_query(client);
    EXPECT_EQ(client.events, (std::vector<std::string>{"status 1 0 0 0", "status 2 2 15 16", "status 3 2 15 16"}));
}

TEST_P(LoggerQueries, OutcomesAndAnswersCutShort)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        const char16_t* table;
        std::vector<std::string> pushed;   // "TYPE HEX" sent on the device session once 310 is in
        uint4 outcome;
        std::string text;
    } rows[] = {
        {"communication failed", {"fault 310 outcome 7"}, u"Public", {}, 7, "communication with the datalogger failed"},
        {"communication disabled", {"fault 310 outcome 6"}, u"Public", {}, 8,
         "communication with the datalogger is disabled"},
        {"no such table", {}, u"Missing", {}, 9, "the specified table name does not exist"},
        {"definitions changed", {"fault 310 outcome 4"}, u"Public", {}, 10, "the logger table definitions have changed"},
        {"no resources", {"fault 310 outcome 5"}, u"Public", {}, 11,
         "there are not enough server resources for the query"},
        {"an unlisted reason", {"fault 310 outcome 9"}, u"Public", {}, 0, "An unrecognized failure has occurred"},
        {"device not defined", {"fault 114 outcome 0"}, u"Public", {}, 3, "Specified device is not defined"},
        {"status cut in its table name", {"fault 310 truncate 10"}, u"Public", {}, 0,
         "An unrecognized failure has occurred"},
        {"status without its values",
         {"fault 310 drop"},
         u"Public",
         {"311 " + u4_hex(1) + u4_hex(2) + wide_hex(u"T") + u4_hex(5)},
         0,
         "An unrecognized failure has occurred"},
        {"end without its reason", {"fault 310 drop"}, u"Public", {"313 " + u4_hex(1)}, 0,
         "An unrecognized failure has occurred"},
        {"an unknown status is passed on",
         {"fault 310 drop"},
         u"Public",
         {"311 " + u4_hex(1) + u4_hex(77) + wide_hex(u"T") + u4_hex(0), "313 " + u4_hex(1) + u4_hex(7)},
         7,
         "communication with the datalogger failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        QueryClient client;
        LoggerQuery query;
        query.set_device_name(u"logger");
        query.set_table_name(row.table);
        std::size_t before = log().size();
        query.start(&client, &owner);
        if (!row.pushed.empty()) {
            ASSERT_FALSE(await_log("in " + std::to_string(query.get_device_session_no()) + " 310", before).empty());
            for (const std::string& push : row.pushed)
                script({"send " + std::to_string(query.get_device_session_no()) + " " + push});
        }
        await_query(client);
        ASSERT_FALSE(client.events.empty());
        EXPECT_EQ(client.events.back(), "failure " + std::to_string(row.outcome));
        EXPECT_EQ(query_text(row.outcome), row.text);
        EXPECT_EQ(query.get_transaction_state(), LoggerQuery::tran_standby);
    }
}

TEST_P(LoggerQueries, TheLossOfTheDeviceSessionIsOutcome2)
{
    script({"query-hold logger on"});
    QueryClient client;
    LoggerQuery query;
    query.set_device_name(u"logger");
    query.set_table_name(u"Public");
    query.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 2));
    script({"close " + std::to_string(query.get_device_session_no()) + " 2"});
    ASSERT_TRUE(await_events(client.events, 3));
    EXPECT_EQ(client.events.back(), "failure 2");
    EXPECT_EQ(query_text(2), "Communication with the server has been lost");
}

TEST_P(LoggerQueries, StartsAndSettersAreChecked)
{
    QueryClient client;
    LoggerQuery query;
    query.set_device_name(u"logger");
    query.set_table_name(u"Public");
    try {
        query.start(nullptr, &owner);
        FAIL() << "a null client was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid client pointer");
    }
    query.start(&client, &owner);
    EXPECT_THROW(query.set_table_name(u"Other"), ClientBase::exc_invalid_state);
    EXPECT_THROW(query.set_query_mode(5), ClientBase::exc_invalid_state);
    EXPECT_THROW(query.set_mode_parameter_2(5), ClientBase::exc_invalid_state);
    EXPECT_THROW(query.start(&client, &owner), ClientBase::exc_invalid_state);
    query.finish();

    FileClient file_client;
    LoggerQueryFile file_query;
    prepare(file_query, (temp / "out.dat").string());
    try {
        file_query.start(nullptr, &owner);
        FAIL() << "a null client was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid client pointer");
    }
    // A start the query refuses leaves the file query in standby.
    file_query.get_query().set_device_name(u"");
    EXPECT_THROW(file_query.start(&file_client, &owner), std::invalid_argument);
    EXPECT_EQ(file_query.get_state(), LoggerQueryFile::state_standby);
    prepare(file_query, (temp / "out.dat").string());
    script({"query-hold logger on"});
    file_query.start(&file_client, &owner);
    EXPECT_EQ(file_query.get_state(), LoggerQueryFile::state_started);
    EXPECT_THROW(file_query.set_file_name("other.dat"), ClientBase::exc_invalid_state);
    EXPECT_THROW(file_query.set_append(true), ClientBase::exc_invalid_state);
    EXPECT_THROW(file_query.start(&file_client, &owner), ClientBase::exc_invalid_state);
    file_query.finish();
    EXPECT_EQ(file_query.get_state(), LoggerQueryFile::state_standby);
}

TEST_P(LoggerQueries, AFileQueryWritesWhatTheServerFormatted)
{
    script({"logger logger Big 3000 1000", "records logger Big 2500", "advise-trailer 454e440d0a"});
    FileClient client;
    LoggerQueryFile file_query;
    std::string path = (temp / "big.dat").string();
    file_query.get_query().set_device_name(u"logger");
    file_query.get_query().set_table_name(u"Big");
    file_query.get_query().set_query_mode(5);
    file_query.set_file_name(path.c_str());
    std::size_t before = log().size();
    file_query.start(&client, &owner);
    await_complete(client);
    EXPECT_EQ(client.events.back(), "complete 1");
    EXPECT_EQ(file_text(1), "success");
    EXPECT_EQ(file_query.get_records_written(), 2500u);
    EXPECT_EQ(file_query.get_expected_records(), 2500u);
    std::string served = served_text(before, 2500);
    EXPECT_EQ(served.rfind("\"TOA5\",\"logger\",", 0), 0u) << "the station's broker is the device's";
    EXPECT_EQ(served.substr(served.size() - 5), "END\r\n");
    EXPECT_EQ(read_file(path), served);
    EXPECT_EQ(bodies("out", 435, before).size(), 3u) << "batches of 1024";
    // The advice the file query asked for: its own record limit, order and
    // start options, and the logger's table as the header's table name.
    EXPECT_EQ(await_bodies("in", 433, before).at(0).substr(8),
              wide_hex(file_query.get_query().get_status_table_name().c_str()) + u4_hex(0) + u4_hex(1024) + u4_hex(1) + u4_hex(1) + u4_hex(0) + u4_hex(0) +
                  i8_hex(0) + u4_hex(2) + u4_hex(1) + wide_hex(u"") + wide_hex(u"Big") + u4_hex(3));
}

TEST_P(LoggerQueries, StatusThreeCompletesAtOnceWhenAllIsWritten)
{
    struct Row {
        const char* what;
        uint4 pushed_status;
        std::string outcome;
        bool trailer;
    } rows[] = {
        {"all collected", 3, "complete 1", true},
        {"interrupted", 4, "complete 13", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script({"query-hold logger on", "advise-trailer 454e440d0a"});
        FileClient client;
        LoggerQueryFile file_query;
        std::string path = (temp / (std::string(row.what) + ".dat")).string();
        prepare(file_query, path);
        std::size_t before = log().size();
        file_query.start(&client, &owner);
        ASSERT_TRUE(poll_until([&] { return file_query.get_records_written() == 10; }, 30000));
        ASSERT_TRUE(await_only_events(client.events, 2));
        EXPECT_EQ(client.events, (std::vector<std::string>{"status 1 0 0 0", "status 2 10 5 14"}));
        script({"query-status logger " + std::to_string(row.pushed_status)});
        await_complete(client);
        EXPECT_EQ(client.events.back(), row.outcome);
        EXPECT_EQ(read_file(path), served_text(before, 10));
        EXPECT_EQ(read_file(path).substr(read_file(path).size() - 5), "END\r\n");
    }
    EXPECT_EQ(file_text(13), "the query was interrupted");
}

TEST_P(LoggerQueries, FinishAloneLeavesTheFileWithoutItsTrailer)
{
    script({"query-hold logger on", "advise-trailer 454e440d0a"});
    FileClient client;
    LoggerQueryFile file_query;
    std::string path = (temp / "out.dat").string();
    prepare(file_query, path);
    std::size_t before = log().size();
    file_query.start(&client, &owner);
    ASSERT_TRUE(poll_until([&] { return file_query.get_records_written() == 10; }, 30000));
    file_query.finish();
    std::string served = served_text(before, 10);
    EXPECT_EQ(read_file(path), served.substr(0, served.size() - 5));
    nothing_more();
    EXPECT_FALSE(client.completed());
}

TEST_P(LoggerQueries, NothingCollectedCreatesNoFile)
{
    FileClient client;
    LoggerQueryFile file_query;
    std::string path = (temp / "none.dat").string();
    prepare(file_query, path, false, 6);
    file_query.get_query().set_mode_parameter_2(100);
    file_query.start(&client, &owner);
    await_complete(client);
    EXPECT_EQ(client.events, (std::vector<std::string>{"status 1 0 0 0", "complete 1"}));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_P(LoggerQueries, AppendingAddsOnlyNewRecords)
{
    std::string path = (temp / "public.dat").string();
    std::size_t before = log().size();
    {
        FileClient client;
        LoggerQueryFile file_query;
        prepare(file_query, path);
        file_query.start(&client, &owner);
        await_complete(client);
        EXPECT_EQ(client.events.back(), "complete 1");
    }
    std::string first = read_file(path);
    EXPECT_EQ(first, served_text(before, 10));

    script({"records logger Public 3"});
    before = log().size();
    FileClient client;
    LoggerQueryFile file_query;
    prepare(file_query, path, true, 6);
    file_query.get_query().set_mode_parameter_2(15);
    file_query.start(&client, &owner);
    await_complete(client);
    EXPECT_EQ(client.events.back(), "complete 1");
    EXPECT_EQ(file_query.get_records_written(), 3u);
    std::string served = served_text(before, 3);
    std::string header = first.substr(0, first.find("\"Smp\"\r\n") + 7);
    ASSERT_EQ(served.rfind(header, 0), 0u) << "the same header";
    EXPECT_EQ(read_file(path), first + served.substr(header.size()));
    for (const std::string& event : client.events)
        EXPECT_NE(event.rfind("mismatch", 0), 0u) << "a matching header asks nothing";
}

TEST_P(LoggerQueries, AHeaderMismatchIsPutToTheClient)
{
    const std::string other_station =
        "\"TOA5\",\"elsewhere\",\"Standin\",\"1\",\"Std.32.05\",\"CPU:standin.kv9\",\"1\",\"Public\"\r\n"
        "\"TIMESTAMP\",\"RECORD\",\"Value\"\r\n\"TS\",\"RN\",\"\"\r\n\"\",\"\",\"Smp\"\r\n\"2026-01-01\",1,1\r\n";
    struct Row {
        const char* what;
        std::string existing;
        bool accept;
        std::string mismatch;
        uint4 outcome;
    } rows[] = {
        {"another kind, declined", "\"TOB1\",\"x\"\r\n", false, "mismatch -2", 16},
        {"another station, declined", other_station, false, "mismatch 3", 16},
        {"another station, accepted", other_station, true, "mismatch 3", 1},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A server of its own: the log of one row's advice never reaches into the next.
        start_at("1.3.14.2");
        std::string path = temp.write("existing" + std::to_string(n++) + ".dat", row.existing).string();
        FileClient client;
        client.accept = row.accept;
        LoggerQueryFile file_query;
        prepare(file_query, path, true);
        std::size_t before = log().size();
        file_query.start(&client, &owner);
        await_complete(client);
        std::vector<std::string> heard;
        for (const std::string& event : client.events)
            if (event.rfind("status", 0) != 0)
                heard.push_back(event);
        EXPECT_EQ(heard, (std::vector<std::string>{row.mismatch, "complete " + std::to_string(row.outcome)}));
        EXPECT_FALSE(client.description.empty());
        if (row.outcome == 16) {
            EXPECT_EQ(read_file(path), row.existing) << "the file is untouched";
        } else {
            std::string served = served_text(before, 10);
            std::size_t records = served.find("\"Smp\"\r\n") + 7;
            EXPECT_EQ(read_file(path), row.existing + served.substr(records));
        }
    }
    EXPECT_EQ(file_text(16), "cannot append to the file");
}

TEST_P(LoggerQueries, FileQueryOutcomes)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        std::string file;   // below the temporary folder, or a path of its own
        uint4 outcome;
        std::string text;
    } rows[] = {
        {"no such folder", {}, "missing/out.dat", 12, "file open failed"},
        {"a full disk", {}, "/dev/full", 17, "cannot write to the file"},
        {"a full disk, many records", {"logger logger Public 5000 1000", "records logger Public 3000"}, "/dev/full",
         17, "cannot write to the file"},
        {"query: no such table", {"fault 310 outcome 3"}, "out.dat", 9, "the specified table name does not exist"},
        {"query: comm disabled", {"fault 310 outcome 6"}, "out.dat", 8, "communication with the datalogger is disabled"},
        {"query: device not defined", {"fault 114 outcome 0"}, "out.dat", 3, "Specified device is not defined"},
        {"advisor: format refused", {"fault 433 outcome 8"}, "out.dat", 15, "invalid format option"},
        {"advisor: table unknown", {"fault 433 outcome 2"}, "out.dat", 9, "the specified table name does not exist"},
        {"advisor: broker unknown", {"fault 151 outcome 2"}, "out.dat", 3, "Specified device is not defined"},
        {"advisor: station shut down", {"fault 433 drop"}, "out.dat", 13, "the query was interrupted"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        FileClient client;
        LoggerQueryFile file_query;
        std::string path = row.file.rfind("/", 0) == 0 ? row.file : (temp / row.file).string();
        prepare(file_query, path);
        std::size_t before = log().size();
        file_query.start(&client, &owner);
        if (std::string(row.what) == "advisor: station shut down") {
            // The advice the query's status started ends from the server's side.
            ASSERT_FALSE(await_bodies("in", 433, before).empty());
            script({"send " + std::to_string(file_query.get_advisor().get_broker_session_no()) + " 437 " +
                    u4_hex(1) + u4_hex(2)});
        }
        await_complete(client);
        EXPECT_EQ(client.events.back(), "complete " + std::to_string(row.outcome));
        EXPECT_EQ(file_text(row.outcome), row.text);
        if (row.outcome != 17 && row.file == "out.dat") {
            EXPECT_FALSE(std::filesystem::exists(path)) << "no records, no file";
        }
    }
}

TEST_P(LoggerQueries, FileOutcomeTexts)
{
    struct Row {
        uint4 outcome;
        const char* text;
    } rows[] = {
        {0, "An unrecognized failure has occurred"},
        {2, "Communication with the server has been lost"},
        {6, "wrong datalogger security code"},
        {10, "the logger table definitions have changed"},
        {11, "there are not enough server resources for the query"},
        {14, "Invalid logon information supplied to the server"},
        {18, "An unrecognized failure has occurred"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(file_text(row.outcome), row.text) << row.outcome;
}

TEST_P(LoggerQueries, AClientGoneEndsTheFileQuery)
{
    struct Row {
        const char* what;
        bool hold;   // gone once the records are written, else at once
    } rows[] = {
        {"before any records", false},
        {"after the records", true},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        const std::string existing = "\"TOB1\",\"kept\"\r\n";
        std::string path = temp.write("gone" + std::to_string(n++) + ".dat", existing).string();
        auto client = std::make_unique<FileClient>();
        LoggerQueryFile file_query;
        prepare(file_query, path, !row.hold);
        if (row.hold)
            script({"query-hold logger on"});
        file_query.start(client.get(), &owner);
        if (row.hold) {
            ASSERT_TRUE(poll_until([&] { return file_query.get_records_written() == 10; }, 30000));
        }
        client.reset();
        if (row.hold)
            script({"query-status logger 5"});
        ASSERT_TRUE(poll_until([&] { return file_query.get_state() == LoggerQueryFile::state_standby; }, 30000));
        if (!row.hold) {
            nothing_more();
            EXPECT_EQ(read_file(path), existing) << "nobody to ask, nothing appended";
        }
    }
}
