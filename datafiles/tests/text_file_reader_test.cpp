// What the readers of TOA5, TOA6 and TOA1 files share, run for each format on
// files from the generator: reading back what it wrote, positions and
// alignment, the index, and following a file that another process appends to.
#include "datafiles/text_file_reader.h"

#include "datafiles/tests/support/generated_files.h"
#include "datafiles/tests/support/value_text.h"
#include "datafiles/toa1_file_reader.h"
#include "datafiles/toa5_file_reader.h"
#include "datafiles/value_types.h"
#include "foundation/checksums.h"
#include "foundation/exceptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Veyra::Broker;
using Tev::Testing::FileAppender;
using Tev::Testing::columns_recipe;
using Tev::Testing::fixed_recipe;
using Tev::Testing::record_json;
using Tev::Testing::records_json;
using Tev::Testing::GeneratedFiles;
using Tev::Testing::number_of;
using Tev::Testing::text_of;
using ValueTypes::VStamp;

// ---- helpers ------------------------------------------------------------------------------------

DataFileReaderHandle open_reader(const std::string& path, const std::string& option = "")
{
    // No format is passed on: make_data_file_reader has just the path and the option to go by.
    return make_data_file_reader(StrAsc(path.c_str()), ValueFactoryHandle(), StrAsc(option.c_str()));
}

// The absolute offsets at which the lines after the header start.
std::vector<int8> line_starts(const std::string& bytes, int8 header_len)
{
    std::vector<int8> starts;
    // A last line without a newline still adds its start, while a newline at the very end adds
    // none. With a header of 10 bytes and newlines at 19 and 29 in 30 bytes, the starts are 10 and
    // 20. Quotes are not looked at, so a newline inside a text would count as a line end too.
    // Positions of the reader count from the end of the header, which is why tests subtract the
    // header length from these offsets.
    for (std::size_t pos = std::size_t(header_len); pos < bytes.size();) {
        starts.push_back(int8(pos));
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    return starts;
}

int8 header_length(const GeneratedFiles& files, const std::string& path)
{
    // Taken from the generator's report and not from the reader, so that the reader's own header
    // length can be checked against it.
    return int8(files.report(path).get_property_number("header_length"));
}

// The index in this list is the f that the tests use for paths and layout. TOACI1 is the entry
// that exercises the TOA1 reader.
const char* const formats[] = {"TOA5", "TOA6", "TOACI1"};

// One file for each of the formats, from the recipe that recipe_of gives for it.
struct FilePerFormat {
    // Adds the files in the order of formats and writes them before it returns, so paths lines up
    // with formats and a test can open them at once.
    explicit FilePerFormat(const std::function<std::string(const std::string& format)>& recipe_of)
    {
        for (const char* format : formats)
            paths.push_back(files.add(std::string(format) + ".dat", recipe_of(format)));
        files.write();
    }

    // The bytes of the file of format f, its header length and the offsets
    // of its lines after the header.
    struct Layout {
        std::string bytes;
        int8 header;
        std::vector<int8> starts;
    };
    Layout layout(std::size_t f) const
    {
        // The starts are worked out in a second step, since they need the bytes and the header
        // length first.
        Layout made{files.bytes(paths[f]), header_length(files, paths[f]), {}};
        made.starts = line_starts(made.bytes, made.header);
        return made;
    }

    GeneratedFiles files;
    std::vector<std::string> paths;
};

// ---- reading back what the generator wrote -----------------------------------------------------

// Made-up records of every kind of column; the generator says what each
// should read as: stamps in nanoseconds, record numbers, numbers (as floats
// where the column keeps floats), the special words, texts with quotes,
// commas, backslashes, escapes and characters beyond ASCII.
TEST(TextDataFiles, ReadBackWhatTheGeneratorWrote)
{
    // kinds serves twice: it makes the columns of the recipe, and later it selects how each value
    // is compared.
    struct Case {
        const char* format;
        std::vector<std::string> kinds;
        bool ascii;
    };
    const Case cases[] = {
        {"TOA5", {"number", "text", "number", "stamp", "int"}, false},
        {"TOA6", {"number", "float", "text", "int", "stamp"}, false},
        {"TOA6", {"text", "number"}, true},
        {"TOACI1", {"number", "text", "int", "stamp"}, false},
        {"TOAQR1", {"number", "text"}, false},
        {"TOARI1", {"int", "number"}, false},
    };
    GeneratedFiles files;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string kinds;
        // Builds the inside of a JSON list: the kinds int and number become two quoted words with
        // a comma between them, and none in front.
        for (const std::string& kind : cases[i].kinds)
            kinds += (kinds.empty() ? "\"" : ", \"") + kind + "\"";
        // The index keeps the two TOA6 cases apart, as TOA61 and TOA62.
        std::string name = std::string(cases[i].format) + std::to_string(i);
        // The generator writes what it expects to this path, one JSON object for each record. The
        // second loop finds it again by replacing the ending of the data file, so the two names
        // have to differ in nothing else.
        std::string expect = (files.folder() / (name + ".expect")).string();
        paths.push_back(files.add(name + ".dat", "{" + columns_recipe(cases[i].format, cases[i].kinds) +
                                                     ", \"ascii\": " + (cases[i].ascii ? "true" : "false") +
                                                     ", \"random\": {\"count\": 400, \"seed\": " + std::to_string(i + 7) +
                                                     ", \"columns\": [" + kinds + "], \"expect\": \"" + expect + "\"}}"));
    }
    files.write();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(paths[i]);
        DataFileReaderHandle reader = open_reader(paths[i]);
        RecordDescHandle desc = reader->get_descriptions().at(0);
        EXPECT_EQ(desc->station_name.to_utf8().to_string(), "Station1");
        EXPECT_EQ(desc->table_name.to_utf8().to_string(), "Hourly");
        RecordHandle record;
        // Drops the four characters of ".dat" to get back to the name shared with the expectation.
        std::ifstream expect(paths[i].substr(0, paths[i].size() - 4) + ".expect");
        int line = 0;
        for (std::string text; std::getline(expect, text); ++line) {
            SCOPED_TRACE(line);
            // Status 1 is a record read and 2 means that no further whole line is there. Tests
            // below also meet 3, for a reader without an open file, and 4, for a line whose stamp
            // cannot be read.
            ASSERT_EQ(reader->read_next_record(record, nullptr, nullptr, 0), 1);
            Tev::Json::Object expected;
            std::istringstream in(text);
            expected.parse(in);
            // The stamp is kept as a string and read as a whole number: a double is exact only up
            // to 2 to the power of 53, which is about 104 days in nanoseconds.
            EXPECT_EQ(record->get_stamp().get_count(), std::stoll(expected.get_property_str("stamp").to_string()));
            EXPECT_EQ(record->get_record_no(), uint4(expected.get_property_number("record")));
            const auto& values = dynamic_cast<const Tev::Json::Array&>(*expected.find("values")->second);
            const Record::values_type& read = record->get_values();
            // Has to stop the test on a mismatch, because the loop below indexes the values by the
            // number of kinds.
            ASSERT_EQ(read.size(), c.kinds.size());
            for (std::size_t v = 0; v < c.kinds.size(); ++v) {
                SCOPED_TRACE(c.kinds[v]);
                const Tev::Json::ValueBase& want = *values[uint4(v)];
                if (c.kinds[v] == "text") {
                    EXPECT_EQ(text_of(*read[v]), dynamic_cast<const Tev::Json::String&>(want).get_value().to_string());
                } else if (c.kinds[v] == "stamp") {
                    EXPECT_EQ(dynamic_cast<const VStamp&>(*read[v]).get_stamp().get_count(),
                              std::stoll(dynamic_cast<const Tev::Json::String&>(want).get_value().to_string()));
                } else if (auto* word = dynamic_cast<const Tev::Json::String*>(&want)) {
                    // In a numeric column a string stands for a special word: NaN, Inf, or else
                    // minus infinity. NaN needs its own test because it is not equal even to
                    // itself.
                    double got = number_of(*read[v]);
                    std::string special = word->get_value().to_string();
                    if (special == "NaN")
                        EXPECT_TRUE(std::isnan(got));
                    else
                        EXPECT_EQ(got, special == "Inf" ? INFINITY : -INFINITY);
                } else {
                    EXPECT_EQ(number_of(*read[v]), dynamic_cast<const Tev::Json::Number&>(want).get_value());
                }
            }
        }
        // Guards against an expectation file that is missing or short, for which the loop would
        // end early without a failure. The read after it shows that the data holds no record
        // beyond the expected ones.
        EXPECT_EQ(line, 400);
        EXPECT_EQ(reader->read_next_record(record, nullptr, nullptr, 0), 2);
    }
}

// ---- positions ----------------------------------------------------------------------------------

TEST(TextDataFiles, PositionsAndAlignment)
{
    FilePerFormat written([](const std::string& format) { return fixed_recipe(format, records_json(1, 5)); });
    for (std::size_t f = 0; f < std::size(formats); ++f) {
        SCOPED_TRACE(formats[f]);
        auto [bytes, header, starts] = written.layout(f);
        DataFileReaderHandle reader = open_reader(written.paths[f]);
        EXPECT_EQ(reader->get_header_len(), header);
        EXPECT_EQ(reader->get_header_sig(), Tev::calc_sig_for(bytes.data(), uint4(header)));
        EXPECT_EQ(reader->get_data_len(), int8(bytes.size()) - header);
        EXPECT_EQ(reader->get_data_pos(), 0);

        ASSERT_EQ(starts.size(), 5u);
        // The end of the file goes in as a sixth start, so that starts[line + 1] also exists for
        // the last line.
        starts.push_back(int8(bytes.size()));
        for (std::size_t line = 0; line < 5; ++line) {
            int8 begin = starts[line] - header, end = starts[line + 1] - header;
            // Tries the first byte, the middle and the last byte, which is the newline. With
            // alignment all three lead to the start of the line; without it the position is
            // exactly the offset.
            for (int8 offset : {begin, (begin + end) / 2, end - 1}) {
                SCOPED_TRACE(offset);
                reader->seek_data(offset, true);
                EXPECT_EQ(reader->get_data_pos(), begin);
                reader->seek_data(offset, false);
                EXPECT_EQ(reader->get_data_pos(), offset);
            }
        }
        reader->seek_last(0);
        EXPECT_EQ(reader->get_data_pos(), starts[4] - header);
        RecordHandle record;
        ASSERT_EQ(reader->read_next_record(record, nullptr, nullptr, 0), 1);
        // Record i of the recipe has the number 100 + i, so the fifth and last is 105.
        EXPECT_EQ(record->get_record_no(), 105u);
        // Out of the data: to its first or its last byte.
        reader->seek_data(-7, false);
        EXPECT_EQ(reader->get_data_pos(), 0);
        reader->seek_data(1 << 30, false);
        EXPECT_EQ(reader->get_data_pos(), int8(bytes.size()) - header - 1);
        // An offset past the end is first brought back to the last byte and then aligned, which
        // leads to the start of the fifth line.
        reader->seek_data(1 << 30, true);
        EXPECT_EQ(reader->get_data_pos(), starts[4] - header);
        // The header signature leaves the position alone.
        reader->seek_data(starts[2] - header, false);
        // Called between the seek and the read on purpose: had it moved the position, the next
        // record would not be 103, the one on the third line.
        reader->get_header_sig();
        ASSERT_EQ(reader->read_next_record(record, nullptr, nullptr, 0), 1);
        EXPECT_EQ(record->get_record_no(), 103u);
    }
}

// Alignment goes back past lines that cannot hold a record (and TOA6
// comments); TOA1 stops at the start of the line that holds the offset.
TEST(TextDataFiles, AlignmentOverShortLines)
{
    FilePerFormat written([](const std::string& format) {
        return fixed_recipe(format, records_json(1, 2) + R"j(, [{"raw": "junk"}], [{"raw": "#note"}, 1, 2, 3, 4, 5, 6])j");
    });
    for (std::size_t f = 0; f < std::size(formats); ++f) {
        SCOPED_TRACE(formats[f]);
        auto [bytes, header, starts] = written.layout(f);
        // Two records, then the junk line at starts[2] and the note line at starts[3].
        ASSERT_EQ(starts.size(), 4u);
        DataFileReaderHandle reader = open_reader(written.paths[f]);
        // For TOA6 this has to pass over two lines in a row, the comment and the junk, to reach
        // the second record. TOA5 and TOACI1 stay on the note line.
        reader->seek_last(0);
        std::string format = formats[f];
        // "#note" with seven fields is a record line but for TOA6, where it is
        // a comment; "junk" is too short for TOA5 and TOA6.
        int8 expected = format == "TOA6" ? starts[1] : starts[3];
        EXPECT_EQ(reader->get_data_pos() + header, expected);
        // Two bytes into the junk line. TOA5 and TOA6 go back to the record before it, while
        // TOACI1 stops at the start of the junk line itself.
        reader->seek_data(starts[2] - header + 2, true);
        EXPECT_EQ(reader->get_data_pos() + header, format == "TOACI1" ? starts[2] : starts[1]);
    }
}

// A last line still being written: found by seek_last when it can hold a
// record, never read before its line end (not even when it is malformed so
// far).
TEST(TextDataFiles, LastLineWithoutItsEnd)
{
    struct Tail {
        std::string text;
        bool holds_a_record;   // enough fields to be aligned on
    };
    // The first tail lacks only its last field and line end. The second breaks off inside a quoted
    // text after a wrong escape, and would be an error if it were parsed now. The third ends
    // within the stamp and has a single field.
    const Tail tails[] = {
        {R"j("2024-05-01 06:00:00",106,6.5,-6e3,4)j", true},
        {R"j("2024-05-01 06:00:00",106,6.5,-6e3,4,"bad\q)j", true},
        {R"j("2024-05-01 06:0)j", false},
    };
    GeneratedFiles files;
    struct File {
        std::string path;
        std::string format;
        // Points into tails, which is declared earlier and so outlives this list.
        const Tail* tail;
    };
    std::vector<File> paths;
    // Gives nine files, three tails for each format; the number in the name is the count of files
    // so far, which keeps names apart.
    for (const char* format : formats)
        for (const Tail& tail : tails)
            paths.push_back({files.add(std::string(format) + std::to_string(paths.size()) + ".dat",
                                       fixed_recipe(format, records_json(1, 3),
                                                  ", \"trailer\": " + Tev::Testing::json_string(tail.text))),
                             format, &tail});
    files.write();
    for (const auto& [path, format, tail] : paths) {
        SCOPED_TRACE(path);
        const std::string bytes = files.bytes(path);
        const int8 header = header_length(files, path);
        std::vector<int8> starts = line_starts(bytes, header);
        // Three whole records and the tail, whose start counts although no newline ends it.
        ASSERT_EQ(starts.size(), 4u);
        DataFileReaderHandle reader = open_reader(path);
        reader->seek_last(0);
        // TOACI1 accepts the tail's line whatever it holds. The other two go back to the third
        // record when the tail has too few fields.
        EXPECT_EQ(reader->get_data_pos() + header, tail->holds_a_record || format == "TOACI1" ? starts[3] : starts[2]);

        reader->seek_data(0, true);
        RecordHandle record;
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(reader->read_next_record(record, nullptr, nullptr, 0), 1);
        // Read twice because the refusal must not use up the line: the position goes back to its
        // start, and a later call can still read it whole. The malformed tail also gives 2 and not
        // 4, as a line without its end is not judged yet.
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(reader->read_next_record(record, nullptr, nullptr, 0), 2);
            EXPECT_EQ(reader->get_data_pos() + header, starts[3]) << "left at the start of the line";
        }
        DataFileIndex index;
        std::atomic<bool> abort{false};
        // Indexing starts at the current position, which the reads above have left at the tail, so
        // it has to go back to the start first.
        reader->seek_data(0, false);
        reader->index_records(index, abort, nullptr);
        EXPECT_EQ(index.size(), 3u) << "the index stops before it";
        EXPECT_EQ(reader->get_data_pos() + header, starts[3]);
    }
}

// ---- the index ----------------------------------------------------------------------------------

TEST(TextDataFiles, Index)
{
    // The junk line between records 2 and 3 must not get an entry or shift the offsets of those
    // after it.
    FilePerFormat written([](const std::string& format) {
        return fixed_recipe(format, records_json(1, 2) + R"j(, [{"raw": "junk"}], )j" + records_json(3, 2));
    });
    // The second line has enough fields, but its stamp is no date; a line like that is treated
    // differently from one that is too short.
    FilePerFormat bad_stamps([](const std::string& format) {
        return fixed_recipe(format, records_json(1, 1) + R"j(, ["not a date", 9, 1, 2, 3, "x"])j");
    });
    for (std::size_t f = 0; f < std::size(formats); ++f) {
        SCOPED_TRACE(formats[f]);
        auto [bytes, header, starts] = written.layout(f);
        DataFileReaderHandle reader = open_reader(written.paths[f]);
        DataFileIndex index;
        std::atomic<bool> abort{false};
        // A starting value that the file cannot produce, so the check for 105 shows that the call
        // has set it.
        uint4 next = 77;
        reader->index_records(index, abort, &next);
        ASSERT_EQ(index.size(), 4u);
        const std::size_t record_lines[] = {0, 1, 3, 4};
        for (std::size_t i = 0; i < 4; ++i) {
            // The recipe gives record i the hour i and the number 100 + i, so entry 0 has 01:00
            // and 101.
            int hour = int(i + 1);
            EXPECT_EQ(index[i].stamp, Tev::ZirDate(2024, 5, 1, hour));
            EXPECT_EQ(index[i].record_no, 100 + hour);
            EXPECT_EQ(index[i].data_offset, starts[record_lines[i]] - header);
            EXPECT_EQ(index[i].table_no, 0u);
        }
        EXPECT_EQ(next, 105u) << "one past the last record number";

        index.clear();
        reader->seek_data(0, false);
        // Set before the call, so that the abort is seen before the first entry. The reader has
        // been put back to the start; otherwise an empty index could simply mean the end of the
        // data.
        abort = true;
        reader->index_records(index, abort, nullptr);
        EXPECT_TRUE(index.empty()) << "aborted";

        DataFileReaderHandle bad = open_reader(bad_stamps.paths[f]);
        // The same line that makes the index throw gives only status 4 when records are read one
        // by one.
        EXPECT_THROW(bad->index_records(index, std::atomic<bool>{false}, nullptr), Tev::MsgExcept);
        RecordHandle record;
        // Needed because the failed indexing has moved the position away from the first record.
        bad->seek_data(0, false);
        EXPECT_EQ(bad->read_next_record(record, nullptr, nullptr, 0), 1);
        EXPECT_EQ(bad->read_next_record(record, nullptr, nullptr, 0), 4) << "a stamp that is no date";
        // Status 4 uses up the bad line: the following call goes on behind it and finds the end,
        // so a caller can skip such lines.
        EXPECT_EQ(bad->read_next_record(record, nullptr, nullptr, 0), 2);
    }
}

// ---- without a file -----------------------------------------------------------------------------

TEST(TextDataFiles, OperationsWithoutAFile)
{
    FilePerFormat written([](const std::string& format) { return fixed_recipe(format, records_json(1, 2)); });
    for (std::size_t f = 0; f < std::size(formats); ++f) {
        SCOPED_TRACE(formats[f]);
        DataFileReaderHandle reader = open_reader(written.paths[f]);
        RecordHandle record;
        // Both start as true, so the checks below show that reading a record sets them to false.
        bool mark = true, remove = true;
        EXPECT_EQ(reader->read_next_record(record, &mark, &remove, 0), 1);
        EXPECT_FALSE(mark);
        EXPECT_FALSE(remove);
        // Suspended, then closed.
        for (int state = 0; state < 2; ++state) {
            SCOPED_TRACE(state ? "closed" : "suspended");
            // The order matters: the second pass closes a reader that is already suspended, and
            // this must also end the suspension, as the resume after the loop shows.
            state ? reader->close() : reader->suspend();
            // Passes only for a DataFileException with this code. An exception of another type is
            // not caught here and fails the test.
            auto not_initialised = [](auto operation) {
                try {
                    operation();
                    ADD_FAILURE() << "no exception";
                } catch (const DataFileException& e) {
                    EXPECT_EQ(e.get_code(), DataFileException::not_initialised);
                }
            };
            not_initialised([&] { reader->get_header_sig(); });
            not_initialised([&] { reader->get_data_len(); });
            not_initialised([&] { reader->get_data_pos(); });
            not_initialised([&] { reader->seek_data(0, true); });
            not_initialised([&] { reader->seek_last(0); });
            DataFileIndex index;
            not_initialised([&] { reader->index_records(index, std::atomic<bool>{false}, nullptr); });
            // Reading is the exception among these calls: it reports the closed file as status 3
            // and does not throw, so a polling loop needs no handler for it.
            EXPECT_EQ(reader->read_next_record(record, nullptr, nullptr, 0), 3);
        }
        bool restarted = false;
        EXPECT_FALSE(reader->resume(restarted)) << "closed, not suspended";
    }
}

// ---- following a file that grows ----------------------------------------------------------------

TEST(TextDataFiles, FollowingAFileThatAnotherProcessAppendsTo)
{
    FilePerFormat written([](const std::string& format) { return fixed_recipe(format, records_json(1, 3)); });
    FileAppender appender;
    for (std::size_t f = 0; f < std::size(formats); ++f) {
        const std::string format = formats[f];
        const std::string path = written.paths[f];
        SCOPED_TRACE(format);
        // Appends count records, beginning with number first, through the appender; extra adds
        // further JSON properties to the request. The callers require a result above 0 before they
        // read on.
        auto append = [&](int first, int count, const std::string& extra = "") {
            return appender.run("{\"path\": \"" + path + "\", \"format\": \"" + format +
                                "\", \"records\": [" + records_json(first, count) + "]" + extra + "}");
        };
        // One reader goes through all the steps below, and each step starts from the position the
        // last one left, so they cannot be reordered or taken out singly.
        DataFileReaderHandle reader = open_reader(path);
        RecordHandle record;
        auto next_record_no = [&]() -> int {
            int status = reader->read_next_record(record, nullptr, nullptr, 0);
            // Folds number and status into one int: a positive result is a record number, -2 means
            // nothing more to read and -3 no open file.
            return status == 1 ? int(record->get_record_no()) : -status;
        };
        for (int i = 1; i <= 3; ++i)
            ASSERT_EQ(next_record_no(), 100 + i);
        EXPECT_EQ(next_record_no(), -2);

        // Released between polls while two records arrive.
        reader->suspend();
        EXPECT_EQ(next_record_no(), -3);
        ASSERT_GT(append(4, 2), 0);
        // Starts as true so that the check after resume shows it being set to false: the file has
        // only grown, and reading goes on at record 104.
        bool restarted = true;
        ASSERT_TRUE(reader->resume(restarted));
        EXPECT_FALSE(restarted);
        EXPECT_EQ(next_record_no(), 104);
        EXPECT_EQ(next_record_no(), 105);
        EXPECT_EQ(next_record_no(), -2);

        // A line that arrives in pieces, cut inside a number, is read once whole.
        ASSERT_GT(append(6, 1, ", \"keep\": 28"), 0); // "2024-05-01 06:00:00",106,6.
        // The 28 bytes are the quoted stamp (21), a comma, 106, a comma and "6.". Taken as it
        // stands, the line would give 6 and not 6.5, so it has to wait for its line end.
        EXPECT_EQ(next_record_no(), -2);
        // Released and taken up again in the middle of a line: the position must still be at the
        // start of that line and not behind the bytes already seen.
        reader->suspend();
        ASSERT_TRUE(reader->resume(restarted));
        EXPECT_FALSE(restarted);
        EXPECT_EQ(next_record_no(), -2);
        // The rest arrives while the reader has the file open, so the line must become readable
        // without suspend and resume.
        ASSERT_GT(appender.run("{\"path\": \"" + path + "\", \"rest\": true}"), 0);
        ASSERT_EQ(next_record_no(), 106);
        EXPECT_EQ(number_of(*record->get_values()[0]), 6.5);
        EXPECT_EQ(text_of(*record->get_values()[3]), "line 6");

        // The first data changed: reading starts again at the first record.
        reader->suspend();
        // fixed_recipe returns a whole JSON object; substr(1) takes off its opening brace so that
        // the path can go in front. Its closing brace then ends the inner object and the last one
        // the request.
        ASSERT_GT(appender.run("{\"write\": {\"path\": \"" + path + "\", " +
                               fixed_recipe(format, record_json(1, "other") + ", " + record_json(2)).substr(1) + "}"),
                  0);
        ASSERT_TRUE(reader->resume(restarted));
        // The header is unchanged, so the file is still accepted, but the text of record 1 now
        // differs and the old position no longer means anything.
        EXPECT_TRUE(restarted);
        ASSERT_EQ(next_record_no(), 101);
        EXPECT_EQ(text_of(*record->get_values()[3]), "other");
        EXPECT_EQ(next_record_no(), 102);

        // Shorter than where reading stood, the same first data: from the start too.
        reader->suspend();
        // Record 1 is the same as before and only record 2 is gone, so just the length can show
        // that the file was written anew.
        ASSERT_GT(appender.run("{\"write\": {\"path\": \"" + path + "\", " +
                               fixed_recipe(format, record_json(1, "other")).substr(1) + "}"),
                  0);
        ASSERT_TRUE(reader->resume(restarted));
        EXPECT_TRUE(restarted);
        EXPECT_EQ(next_record_no(), 101);

        // Another header: no resuming. TOA5 and TOA6 stay suspended and take
        // the file again once its header is back; TOA1 gives up.
        reader->suspend();
        // The recipe of the file as it was at suspend, kept so that the same header and data can
        // be put back after the next step.
        const std::string original = fixed_recipe(format, record_json(1, "other"));
        ASSERT_GT(appender.run("{\"write\": {\"path\": \"" + path + "\", " +
                               fixed_recipe(format, record_json(1), "", ", \"station\": \"Elsewhere\"").substr(1) +
                               "}"),
                  0);
        // Only the station name differs, which is enough to make resume refuse the file.
        EXPECT_FALSE(reader->resume(restarted));
        ASSERT_GT(appender.run("{\"write\": {\"path\": \"" + path + "\", " + original.substr(1) + "}"), 0);
        // Without a new suspend in between, this succeeds only if the refused resume has kept the
        // reader suspended.
        EXPECT_EQ(reader->resume(restarted), format != "TOACI1");
    }
}

} // namespace
