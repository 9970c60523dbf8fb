// A table collected into a data file against the stand-in server, over TCP
// and in process: the file holds the server's header, records and footer as
// sent (read back by a Python reader of its own), the row's texts follow the
// collection, and aborts, stops, refused starts, taken names, unopenable
// folders and full disks each end the way the row says.
#include "apps/tunevo/logger/core/table_status.h"

#include "testsupport/file_size_limit.h"
#include "testsupport/temp_dir.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace PanelDataCollectHelpers;
using Tev::Testing::TempDir;

namespace {

// The reader is looked for in peers/ beside this source file, by the path the compiler was given,
// so the source tree must still be there when the tests run.
const std::filesystem::path reader_script =
    std::filesystem::path(__FILE__).parent_path() / "peers" / "data_file_records.py";

// What the Python reader makes of a file: its format and record numbers, or
// its complaint.
std::string read_with_peer(const std::string& path)
{
    // The quotes keep a path with spaces as one argument, and 2>&1 puts the reader's complaint
    // into the returned text, where a failed comparison shows it.
    std::string command = "python3 '" + reader_script.string() + "' '" + path + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    // Trailing line ends are dropped, as the expected texts have none.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Gives the bytes as they are, with no line end conversion. A file that cannot be opened gives an
// empty string.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Keeps what a TableStatus tells its row, in order. on_status runs inside set_status, so a test
// can act on the table while it is still reporting a batch.
class RecordingRow : public CollectRowSink {
public:
    void set_status(const StrAsc& text) override
    {
        statuses.push_back(text.to_string());
        if (on_status)
            on_status(statuses.back());
    }
    void set_file_name(const StrAsc& path) override { file_name = path.to_string(); }
    void on_collection_ended() override { ++ended; }

    std::vector<std::string> statuses;
    // Not empty, so a test can tell a name that was never set from one that was set to an empty
    // text.
    std::string file_name = "unset";
    int ended = 0;
    std::function<void(const std::string&)> on_status;
};

class Collector : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override
    {
        // Five records sent two at a time make batches of 2, 2 and 1, which is why the row counts
        // 2, 4 and then 5.
        return {"device logger", "logger logger Hourly 100", "records logger Hourly 5", "query-ex-batch logger 2"};
    }

    // The fixed names and clock make the file name predictable: North, Hourly and 10:05:30 on
    // 2026-12-19 give North_Hourly_2026-12-19T10-05.dat, with the seconds left out.
    CollectStart how(int4 format = format_toa5) const
    {
        CollectStart start;
        start.parameters.format = format;
        start.device_name = u"logger";
        start.station = u"North";
        start.folder = StrAsc(temp.str().c_str());
        start.now = Tev::ZirDate(2026, 12, 19, 10, 5, 30);
        // This method is const, so owner is const here too; the cast gives back the plain pointer
        // that a start takes. The fixture object itself is not const.
        start.other_client = const_cast<Veyra::Testing::RecordingClient*>(&owner);
        return start;
    }
    std::string path_of(const std::string& name) const { return (temp / name).string(); }

    // Collects until the row reports the end; false on time-out.
    bool collect(TableStatus& table, const CollectStart& start)
    {
        // A refused start also gives false, at once and without waiting.
        if (!table.start(start))
            return false;
        // Waits on is_collecting() and not on the sink's count of ends, because an abort ends the
        // collection without calling on_collection_ended.
        return poll_until([&] { return !table.is_collecting(); }, 30000);
    }

    TempDir temp;
};

// Runs each test twice, once per way of reaching the server.
INSTANTIATE_TEST_SUITE_P(Fronts, Collector, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(Collector, EachFormatIsWrittenWholeAsTheServerSentIt)
{
    struct Row {
        int4 format;
        const char* peer;   // what the reader finds
        const char* header_start;
    } rows[] = {
        {format_toa5, "TOA5 0 1 2 3 4", "\"TOA5\",\"North\","},
        {format_xml, "XML 0 1 2 3 4", "<?xml"},
        {format_tob1, "TOB1 0 1 2 3 4", "\"TOB1\",\"North\","},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        // The file name does not tell the format, so in a shared folder the second format would
        // find the name taken and get a "_2" name.
        TempDir folder;
        RecordingRow sink;
        TableStatus table(u"Hourly", sink);
        CollectStart start = how(row.format);
        start.folder = StrAsc(folder.str().c_str());
        ASSERT_TRUE(collect(table, start));
        const std::string path = folder.str() + "/North_Hourly_2026-12-19T10-05.dat";
        EXPECT_EQ(sink.file_name, path);
        // The whole list is compared, so an extra, missing or reordered status fails the test too.
        EXPECT_EQ(sink.statuses, (std::vector<std::string>{"Collection was started", "Collected 2 records",
                                                            "Collected 4 records", "Collected 5 records",
                                                            "Complete with 5 records"}));
        EXPECT_EQ(sink.ended, 1);
        EXPECT_EQ(table.get_record_count(), 5u);
        std::string file = read_file(path);
        // rfind from position 0 can match only at the start, so this checks that the file begins
        // with the header.
        EXPECT_EQ(file.rfind(row.header_start, 0), 0u) << file;
        EXPECT_EQ(read_with_peer(path), row.peer);
    }
}

TEST_P(Collector, AnAbortOrAStopStillEndsTheFile)
{
    struct Row {
        const char* what;
        // Runs when the first batch of two is reported, so the file must hold records 0 and 1 and
        // still be readable to its end.
        std::function<void(TableStatus&)> at_first_batch;
        std::string last_status;
        const char* peer;
        int ended;
    } rows[] = {
        {"aborted", [](TableStatus& table) { table.abort(); }, "Collection was aborted", "XML 0 1", 0},
        {"stopped by the server", [this](TableStatus&) { script({"query-ex-stop logger 4"}); },
         "communication failed", "XML 0 1", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir folder;
        RecordingRow sink;
        TableStatus table(u"Hourly", sink);
        // Set after the table is built, because the lambda uses it. "Collected 2 records" comes
        // once, so the action runs once, from within the table's own call to the row.
        sink.on_status = [&](const std::string& status) {
            if (status == "Collected 2 records")
                row.at_first_batch(table);
        };
        CollectStart start = how(format_xml);
        start.folder = StrAsc(folder.str().c_str());
        ASSERT_TRUE(collect(table, start));
        ASSERT_FALSE(sink.statuses.empty());
        std::string expected = row.last_status;
        // A stop by the server is reported through on_collection_ended and its text is built from
        // the stop reason; an abort reports no end and uses the row's fixed text.
        if (row.ended) {
            std::ostringstream reason;
            Veyra::Device::LoggerQueryEx::format_stop_reason(reason, 4);
            expected = reason.str();
        }
        EXPECT_EQ(sink.statuses.back(), expected);
        EXPECT_EQ(sink.ended, row.ended);
        EXPECT_EQ(read_with_peer(sink.file_name), row.peer);
    }
}

TEST_P(Collector, RefusedStartsShowTheReasonAndCollectNothing)
{
    struct Row {
        const char* what;
        bool selected;
        std::function<void(CollectStart&)> change;
        std::string status;
        std::string file_name;
    } rows[] = {
        {"not chosen", false, [](CollectStart&) {}, "", ""},
        {"no records", true,
         [](CollectStart& s) { s.parameters.mode = mode_recent_records, s.parameters.records_count = 0; },
         "invalid max records", "unset"},
        {"a reversed range", true,
         [](CollectStart& s) {
             s.parameters.mode = mode_date_range;
             s.parameters.begin = Tev::ZirDate(2026, 12, 2);
             s.parameters.end = Tev::ZirDate(2026, 12, 1);
         },
         "invalid date range", "unset"},
        {"a station name that climbs out", true, [](CollectStart& s) { s.station = u".."; }, "invalid file name",
         "unset"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingRow sink;
        TableStatus table(u"Hourly", sink);
        // A table is selected unless told otherwise, as the other tests start one without this
        // call.
        table.set_selected(row.selected);
        CollectStart start = how();
        row.change(start);
        EXPECT_FALSE(table.start(start));
        EXPECT_FALSE(table.is_collecting());
        // One status is expected even for the table not chosen: its start clears both texts, while
        // the refusals for bad input leave the file name untouched.
        EXPECT_EQ(sink.statuses, std::vector<std::string>{row.status});
        EXPECT_EQ(sink.file_name, row.file_name);
        EXPECT_EQ(sink.ended, 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST_P(Collector, ATableTheServerDoesNotKnowShowsTheStartFailure)
{
    RecordingRow sink;
    TableStatus table(u"Gone", sink);
    // The start itself succeeds here; the failure arrives later as the server's answer, so it is
    // reported as an ended collection.
    ASSERT_TRUE(collect(table, how()));
    std::ostringstream text;
    Veyra::Device::LoggerQueryEx::format_start_outcome(text, 6);
    EXPECT_EQ(sink.statuses.back(), text.str());
    EXPECT_EQ(sink.ended, 1);
    // No file is left behind when the query fails before its first batch.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST_P(Collector, ASecondCollectionInTheSameMinuteKeepsTheFirstFile)
{
    RecordingRow sink;
    TableStatus table(u"Hourly", sink);
    ASSERT_TRUE(collect(table, how()));
    const std::string first = read_file(path_of("North_Hourly_2026-12-19T10-05.dat"));
    // Three more records make eight, 0 to 7. The second run collects them afresh, so its count is
    // 8 and not 5 + 8.
    script({"records logger Hourly 3"});
    ASSERT_TRUE(collect(table, how()));
    EXPECT_EQ(sink.file_name, path_of("North_Hourly_2026-12-19T10-05_2.dat"));
    EXPECT_EQ(sink.statuses.back(), "Complete with 8 records");
    EXPECT_EQ(read_file(path_of("North_Hourly_2026-12-19T10-05.dat")), first);
    EXPECT_EQ(read_with_peer(sink.file_name), "TOA5 0 1 2 3 4 5 6 7");
}

TEST_P(Collector, AFileThatCannotBeOpenedLosesOnlyItsBatches)
{
    RecordingRow sink;
    TableStatus table(u"Hourly", sink);
    CollectStart start = how();
    // The folder is never created, so opening the file fails for each batch.
    start.folder = StrAsc((temp.str() + "/missing").c_str());
    ASSERT_TRUE(collect(table, start));
    // Each batch tries again; the query runs to its end.
    EXPECT_EQ(sink.statuses,
              (std::vector<std::string>{"Collection was started", "File open failed: \"No such file or directory\"",
                                        "File open failed: \"No such file or directory\"",
                                        "File open failed: \"No such file or directory\"",
                                        "Complete with 0 records"}));
    // Three failed batches and the end of the query each call on_collection_ended. A receiver must
    // therefore ask is_collecting() before it takes a call as the end.
    EXPECT_EQ(sink.ended, 4);
}

TEST_P(Collector, AFullDiskStopsTheTableWithTheSystemsText)
{
    // The file may not grow past its header and a few bytes: the writes
    // that follow fail as on a full disk.
    RecordingRow sink;
    TableStatus table(u"Hourly", sink);
    bool ended = false;
    {
        // The limit lasts for this block only, so it is lifted before the checks below run and
        // report.
        Tev::Testing::FileSizeLimit limit(200);
        ended = collect(table, how());
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(sink.statuses.back(), "File too large");
    EXPECT_EQ(sink.ended, 1);
    EXPECT_LT(table.get_record_count(), 5u) << "the batch that failed is not counted";
}

TEST_P(Collector, ATableDestroyedWhileCollectingLetsGoOfItsQuery)
{
    {
        RecordingRow sink;
        // Declared after the sink, so it is destroyed first and its row outlives it.
        TableStatus table(u"Hourly", sink);
        ASSERT_TRUE(table.start(how()));
    }
    // The server's answers find no client; nothing is written.
    script({"records logger Hourly 2"});
    // The condition is never true: this just lets 300 ms of server traffic arrive, and the result
    // does not matter.
    poll_until([] { return false; }, 300);
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}
