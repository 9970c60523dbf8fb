/*
 * Checks how TOB1, TOB2 and TOB3 files are opened, read, searched, indexed and followed while they
 * grow. Test files are not stored: each test adds JSON recipes to a GeneratedFiles object, calls
 * write() once to create them all, and then opens them. For the frame files, the generator's
 * report gives the stamp, number, marks and values that each record must have. The read codes
 * checked here are 1 for a record, 2 for the end of the data, 3 for a reader that is closed or
 * suspended, and 4 for a corrupt minor frame.
 */
#include "datafiles/tob_file_reader.h"

#include "datafiles/data_file_kind.h"
#include "datafiles/tests/support/generated_files.h"
#include "datafiles/tests/support/value_text.h"
#include "foundation/checksums.h"
#include "foundation/exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Veyra::Broker;
using Tev::Testing::FileAppender;
using Tev::Testing::GeneratedFiles;
using Tev::Testing::json_string;
using Tev::Testing::number_of;
using Tev::Testing::text_of;

// Value fields of the frame files: a float, an integer and a text.
const char* const value_fields = R"j("fields": [{"name": "T", "units": "C", "process": "Avg", "type": "IEEE4"},
    {"name": "N", "process": "Smp", "type": "LONG"}, {"name": "S", "type": "ASCII(6)"}])j";

// Record i of the frame files.
std::string frame_record(int i)
{
    // Record 3 gives [3.25, -21, "r3"]. The fraction .25 is exact in binary, so the 4-byte float
    // column can be compared with ==. The largest index used, 74999, gives "r74999", which just
    // fills ASCII(6); an index of 100000 would need a seventh character.
    return "[" + std::to_string(i) + ".25, " + std::to_string(-7 * i) + ", \"r" + std::to_string(i) + "\"]";
}

// Joins the records with commas but adds no outer brackets, which the callers supply. A shorter
// list is a prefix of a longer one, so a file of 6 records holds the same leading data as one of
// 12; the test of the growing file depends on this.
std::string frame_records(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? ", " : "") + frame_record(i);
    return out;
}

// A TOB2/TOB3 file recipe: frames of 64 bytes (3 records of 14 bytes) unless set says otherwise; tob goes into the "tob" object.
std::string frame_recipe(const std::string& format, const std::string& tob, const std::string& more_set = "")
{
    // more_set follows "frame_size", so a recipe may name that key a second time and the later
    // value counts: the test with 1050016 asserts that size. With 64 bytes, a TOB3 frame has 12
    // bytes of header and 4 of footer, leaving 48 for three 14-byte records; a TOB2 header of 8
    // bytes leaves 52, which also holds three.
    return "{\"format\": \"" + format + "\", \"set\": {" + value_fields +
           ", \"frame_size\": 64, \"interval\": \"30 SEC\"" + more_set + "}, \"tob\": {" + tob + "}}";
}

int read(DataFileReader& reader, RecordHandle& record, bool* file_mark = nullptr, bool* remove_mark = nullptr)
{
    return reader.read_next_record(record, file_mark, remove_mark, 0);
}

// Reads every record and checks it against the generator's expectation.
void expect_records(DataFileReader& reader, const Tev::Json::Object& report)
{
    // The casts are to references, so a report of another shape throws std::bad_cast and fails the
    // test instead of comparing nothing.
    const auto& expected = dynamic_cast<const Tev::Json::Array&>(*report.find("expect")->second);
    RecordHandle record;
    for (uint4 i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& want = dynamic_cast<const Tev::Json::Object&>(*expected[i]);
        // Both marks start as true, so a reader that leaves them untouched is caught on every
        // record whose expected mark is false.
        bool file_mark = true, remove_mark = true;
        ASSERT_EQ(read(reader, record, &file_mark, &remove_mark), 1);
        // The stamp is a count of nanoseconds kept as text in the report and parsed as an integer,
        // so no rounding through a double can hide a small difference.
        EXPECT_EQ(record->get_stamp().get_count(), std::stoll(want.get_property_str("stamp").to_string()));
        EXPECT_EQ(record->get_record_no(), uint4(want.get_property_number("record")));
        EXPECT_EQ(file_mark, want.get_property_bool("file_mark"));
        EXPECT_EQ(remove_mark, want.get_property_bool("remove_mark"));
        const auto& values = dynamic_cast<const Tev::Json::Array&>(*want.find("values")->second);
        const Record::values_type& got = record->get_values();
        // ASCII(6) arrives as one text value, so the three columns give three values and not
        // eight.
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(number_of(*got[0]), dynamic_cast<const Tev::Json::Number&>(*values[0]).get_value());
        EXPECT_EQ(number_of(*got[1]), dynamic_cast<const Tev::Json::Number&>(*values[1]).get_value());
        EXPECT_EQ(text_of(*got[2]), dynamic_cast<const Tev::Json::String&>(*values[2]).get_value().to_string());
    }
    // The end is asked for twice because it must be a stable answer: a second read may neither
    // start over nor turn into an error.
    EXPECT_EQ(read(reader, record), 2);
    EXPECT_EQ(read(reader, record), 2);
}

std::size_t expected_count(const Tev::Json::Object& report)
{
    return dynamic_cast<const Tev::Json::Array&>(*report.find("expect")->second).size();
}

std::unique_ptr<TobFileReader> open_tob(const std::string& path)
{
    auto reader = std::make_unique<TobFileReader>();
    reader->open(StrAsc(path.c_str()), StrAsc());
    return reader;
}

// ---- header figures ---------------------------------------------------------------------------

TEST(TobFiles, IntervalsAndResolutions)
{
    struct Case {
        const char* text;
        int8 nanoseconds;   // -1: refused
        const char* error;
    };
    // Runs one table against either parser. A refused text that is accepted fails because its
    // result is compared with -1, and a good text that is refused fails in the catch block, where
    // the expected value is not -1. Exceptions of another type are not caught here and fail the
    // test.
    auto check = [](const auto& parse, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            try {
                // int8 is an integer of eight bytes, not eight bits: one day is already
                // 86400000000000 ns.
                int8 got = int8(parse(c.text));
                EXPECT_EQ(got, c.nanoseconds);
            } catch (const std::invalid_argument& e) {
                EXPECT_EQ(c.nanoseconds, -1);
                EXPECT_STREQ(e.what(), c.error);
            }
        }
    };
    // A number without units counts as nanoseconds, and units match in any case with or without a
    // blank before them. 99999999999 days would be about 8.6e24 ns, beyond the 9.2e18 an int8 can
    // hold, so it must be refused and not wrap round.
    check(Tev::Tob2::parse_record_interval,
          {{"500 MSEC", 500000000, ""}, {"10", 10, ""}, {"5 sec", 5000000000LL, ""}, {"2 Min", 120000000000LL, ""},
           {"1 HR", 3600000000000LL, ""}, {"1 day", 86400000000000LL, ""}, {"7 USEC", 7000, ""}, {"3nsec", 3, ""},
           {"5 weeks", -1, "Invalid record interval units"}, {"MIN", -1, "Invalid record interval"},
           {"99999999999 DAY", -1, "Invalid record interval"}});
    // The factor is the number between "Sec" and the units: "Sec50Usec" is 50 * 1000 = 50000 ns.
    // "SecUsec" is accepted without a number and means 10 us, while "SecMsec" without one is
    // refused.
    check(Tev::Tob2::parse_frame_time_res,
          {{"Sec50Usec", 50000, ""}, {"SecMsec", -1, "No factor in frame time resolution"}, {"SecUsec", 10000, ""},
           {"Sec", -1, "No factor in frame time resolution"}, {"Sec2Msec", 2000000, ""}, {"Sec100NSec", 100, ""},
           {"Sec5Days", -1, "Invalid factor units in frame time resolution"}});
}

TEST(TobFiles, HeaderFailuresLeaveTheReaderClosed)
{
    struct Case {
        const char* what;
        std::string recipe;   // empty: no file there
        const char* error;
    };
    const std::string decode_short = R"j("environment": ["TOB3", "s", "m", "1", "o", "p", "2", "c"])j";
    // A TOB3 frame needs 16 bytes for its header and footer alone, so a size of 15 cannot frame
    // anything. The TOB1 record of no bytes has columns, but SECONDS and RECORD supply the stamp
    // and the number and leave nothing for values. The sizes of 4000000000 still fit a uint4, so
    // they have to be turned down by a check against the frame or file and not by the number
    // parser.
    const Case cases[] = {
        {"missing file", "", "TOBx file open failure"},
        {"environment of 7", R"j({"format": "TOB2", "set": {"environment": ["TOB2", "s", "m", "1", "o", "p", "2"]}})j",
         "Environment line has too few fields"},
        {"other tag", R"j({"format": "TOB2", "set": {"environment": ["TOB9", "s", "m", "1", "o", "p", "2", "c"]}})j",
         "Invalid file type"},
        {"decode of 5", R"j({"format": "RAW", "text": "\"TOB2\",\"s\",\"m\",\"1\",\"o\",\"p\",\"2\",\"c\"\r\n\"t\",\"1 SEC\",\"64\",\"9\",\"5\"\r\n"})j",
         "Decode Info line has too few fields"},
        {"TOB3 decode of 6", R"j({"format": "RAW", "text": "\"TOB3\",\"s\",\"m\",\"1\",\"o\",\"p\",\"2\",\"c\"\r\n\"t\",\"1 SEC\",\"64\",\"9\",\"5\",\"SecUsec\"\r\n"})j",
         "Too few fields in decode info"},
        {"no names", R"j({"format": "RAW", "text": "\"TOB1\",\"s\",\"m\",\"1\",\"o\",\"p\",\"2\",\"t\"\r\n"})j",
         "Too few fields defined"},
        {"units short", R"j({"format": "TOB2", "set": {"units": ["a", "b"]}})j", "Invalid number of field units"},
        {"processes long", R"j({"format": "TOB2", "set": {"processes": ["", "", "", "", ""]}})j",
         "Invalid number of field processes"},
        {"types short", R"j({"format": "TOB2", "set": {"types": ["IEEE4"]}})j", "Invalid number of field types"},
        {"unknown type", R"j({"format": "TOB2", "set": {"types": ["FP2", "IEEE4", "LONG", "DECIMAL"]}})j",
         "Unknown data type specified"},
        {"interval", R"j({"format": "TOB2", "set": {"interval": "SEC"}})j", "Invalid record interval"},
        {"interval units", R"j({"format": "TOB2", "set": {"interval": "5 weeks"}})j", "Invalid record interval units"},
        {"no factor", R"j({"format": "TOB2", "set": {"resolution": "Sec"}})j", "No factor in frame time resolution"},
        {"factor units", R"j({"format": "TOB3", "set": {"resolution": "Sec5Days"}})j",
         "Invalid factor units in frame time resolution"},
        // Sizes that would divide by zero or frame nothing.
        {"frame size 0", R"j({"format": "TOB2", "set": {"frame_size": 0}, "frames": 0})j", "Invalid frame size"},
        {"TOB3 frame size 15", R"j({"format": "TOB3", "set": {"frame_size": 15}})j", "Invalid frame size"},
        {"record larger than a frame", R"j({"format": "TOB3", "set": {"frame_size": 40}})j", "Invalid record length"},
        {"TOB1 record of no bytes", R"j({"format": "TOB1", "set": {"fields": [{"name": "SECONDS", "type": "ULONG"},
            {"name": "RECORD", "type": "ULONG"}]}})j", "Invalid record length"},
        {"no frames", R"j({"format": "TOB2", "frames": 0})j", "No valid frames in file"},
        // Sizes larger than the file: nothing is made from them.
        {"a frame larger than the file", R"j({"format": "TOB3", "set": {"frame_size": 4000000000}, "frames": 0,
            "trailer": "some bytes of data"})j", "No valid frames in file"},
        {"a text larger than a frame", R"j({"format": "TOB2", "set": {"types": ["FP2", "IEEE4", "LONG", "ASCII(4000000000)"]}})j",
         "Invalid record length"},
        {"a TOB1 text of four billion characters", R"j({"format": "TOB1", "set": {"fields": [{"name": "SECONDS", "type": "ULONG"},
            {"name": "S", "type": "ASCII(4000000000)"}]}})j", "corrupt file"},
    };
    GeneratedFiles files;
    // paths[i] belongs to cases[i]. An empty recipe gets a name in the same folder that is not
    // added to the generator, which makes it the missing file.
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        paths.push_back(cases[i].recipe.empty() ? (files.folder() / "none.dat").string()
                                              : files.add("case" + std::to_string(i) + ".dat", cases[i].recipe));
    std::string good = files.add("good.dat", frame_recipe("TOB3", "\"records\": [" + frame_records(5) + "]"));
    files.write();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        TobFileReader reader;
        // The reader first opens a good file, so the failing open has a working state to give up.
        // Without this step, the checks below would only show that a fresh reader is closed.
        reader.open(StrAsc(good.c_str()), StrAsc());
        try {
            reader.open(StrAsc(paths[i].c_str()), StrAsc());
            ADD_FAILURE() << "opened";
        } catch (const std::exception& e) {
            // rfind with position 0 can only match at the start, so this is a prefix test: the
            // message may go on after the expected words. A mismatch gives npos, which is not 0.
            EXPECT_EQ(std::string(e.what()).rfind(cases[i].error, 0), 0u) << e.what();
        }
        RecordHandle record;
        // After the failed open, nothing of the good file may show through: reads answer 3, length
        // and position throw, and the time stamp flag is false.
        EXPECT_EQ(read(reader, record), 3);
        EXPECT_THROW(reader.get_data_len(), DataFileException);
        EXPECT_THROW(reader.get_data_pos(), Tev::MsgExcept);
        EXPECT_FALSE(reader.has_time_stamps());
    }
}

// ---- TOB1 -------------------------------------------------------------------------------------

TEST(TobFiles, Tob1RecordsAndTheirTimeAndNumberColumns)
{
    GeneratedFiles files;
    const std::string plain = files.add("plain.dat", R"j({"format": "TOB1", "set": {"fields": [
        {"name": "SECONDS", "type": "ULONG"}, {"name": "NANOSECONDS", "type": "ULONG"}, {"name": "RECORD", "type": "ULONG"},
        {"name": "T", "units": "C", "process": "Smp", "type": "FP2 "}]},
        "records": [[1000, 500, 7, 1.5], [1001, 0, 8, -2.25], [1002, 999999999, 9, 0.0]]})j");
    // Without record numbers; a second SECONDS column is a value.
    const std::string bare = files.add("bare.dat", R"j({"format": "TOB1", "set": {"fields": [
        {"name": "Seconds", "type": "ULONG"}, {"name": "SECONDS", "type": "ULONG"}, {"name": "V", "type": "IEEE8"},
        {"name": "W", "type": "USHORT(2)"}, {"name": "A", "type": "ascii(8)"}]},
        "records": [[60, 61, 0.125, [3, 5], "eight ch"], [120, 121, -1e300, 4, "ab"]]})j");
    files.write();
    {
        auto reader = open_tob(plain);
        const Tev::Tob2::DataFile& file = *reader->get_data_file();
        // Three ULONG columns of 4 bytes make the 12 bytes for stamp and number, and the FP2 adds
        // 2. Three records of 14 bytes give the data length of 42 checked below. Only T remains as
        // a field, and its type is recognised despite the trailing blank.
        EXPECT_EQ(file.frame_size, 14u);
        EXPECT_EQ(file.get_ts_header_len(), 12u);
        ASSERT_EQ(file.fields.size(), 1u);
        EXPECT_TRUE(reader->has_time_stamps());
        EXPECT_TRUE(reader->has_record_numbers());
        EXPECT_EQ(reader->get_data_len(), 42);
        RecordHandle record;
        const struct {
            int8 stamp;
            uint4 record_no;
            double value;
        } rows[] = {{1000000000500LL, 7, 1.5}, {1001000000000LL, 8, -2.25}, {1002999999999LL, 9, 0.0}};
        for (const auto& row : rows) {
            // The offset is taken before the read, since reading moves the position on to the next
            // record.
            int8 offset = reader->get_data_pos();
            ASSERT_EQ(read(*reader, record), 1);
            EXPECT_EQ(record->get_stamp().get_count(), row.stamp);
            EXPECT_EQ(record->get_record_no(), row.record_no);
            EXPECT_EQ(number_of(*record->get_values()[0]), row.value);
            // The same record again from its offset.
            reader->seek_data(offset, true);
            ASSERT_EQ(read(*reader, record), 1);
            EXPECT_EQ(record->get_record_no(), row.record_no);
        }
        EXPECT_EQ(read(*reader, record), 2);
        // seek_last(0) goes to the newest record, not behind it, so one read still succeeds before
        // the end is reported.
        reader->seek_last(0);
        ASSERT_EQ(read(*reader, record), 1);
        EXPECT_EQ(record->get_record_no(), 9u);
        EXPECT_EQ(read(*reader, record), 2);
    }
    {
        auto reader = open_tob(bare);
        EXPECT_TRUE(reader->has_time_stamps());
        EXPECT_FALSE(reader->has_record_numbers());
        // The description has one entry for each array element and each character of a text: 1 + 1
        // + 2 + 8 = 12. The values of a record count the text as one, so A is read below as value
        // 4 and holds all eight characters.
        const RecordDesc& desc = *reader->get_descriptions().at(0);
        ASSERT_EQ(desc.values.size(), 12u);   // SECONDS, V, W(1), W(2), A(1) ... A(8)
        EXPECT_EQ(desc.values[0]->name.to_utf8().to_string(), "SECONDS");
        EXPECT_EQ(desc.values[3]->subscripts, std::vector<uint4>{2});
        RecordHandle record;
        ASSERT_EQ(read(*reader, record), 1);
        EXPECT_EQ(record->get_stamp().get_count(), 60000000000LL);
        // With no RECORD column, the reader numbers the records itself, from 0 after opening.
        EXPECT_EQ(record->get_record_no(), 0u);
        EXPECT_EQ(number_of(*record->get_values()[0]), 61);
        EXPECT_EQ(number_of(*record->get_values()[1]), 0.125);
        EXPECT_EQ(number_of(*record->get_values()[3]), 5);
        EXPECT_EQ(text_of(*record->get_values()[4]), "eight ch");
        ASSERT_EQ(read(*reader, record), 1);
        EXPECT_EQ(record->get_record_no(), 1u);
        EXPECT_EQ(number_of(*record->get_values()[1]), -1e300);
        EXPECT_EQ(text_of(*record->get_values()[4]), "ab");
        DataFileIndex index;
        std::atomic<bool> abort{false};
        // For a file without record numbers, the counter supplies the first one and is left one
        // past the last: records 100 and 101 leave 102.
        uint4 counter = 100;
        // The reads above have used up both records, so the reader goes back to the start before
        // indexing.
        reader->seek_data(0, true);
        reader->index_records(index, abort, &counter);
        ASSERT_EQ(index.size(), 2u);
        // A record takes 4 + 4 + 8 + 4 + 8 = 28 bytes, so the second begins at 28 and the offset
        // of 32 lies behind its 4-byte SECONDS column.
        EXPECT_EQ(index[1].record_no, 101);
        EXPECT_EQ(index[1].data_offset, 32);   // the second frame after its SECONDS column
        EXPECT_EQ(counter, 102u);
    }
}

// A TOB1 file of more than a read-ahead of 1 MiB, its 26-byte records
// lying across the end of the first read: every record as written, also
// after the header's signature, the data length, a suspension and seeks
// were asked for later on (each moves the file's stream).
TEST(TobFiles, Tob1RecordsAcrossTheReadsOfALongFile)
{
    // 60000 records of 26 bytes are 1560000 bytes, enough to pass 1 MiB (1048576). 26 does not
    // divide 1 MiB, so a record crosses that point. A smaller count or another record size could
    // remove the case this test exists for.
    constexpr int count = 60000;
    std::string records;
    for (int i = 0; i < count; ++i)
        records += (i ? ", [" : "[") + std::to_string(5000 + i) + ", " + std::to_string(i * 7) + ", " +
                   std::to_string(i) + ", " + std::to_string(i) + ".5, " + std::to_string(-i) + ", \"r" +
                   std::to_string(i % 1000) + "\"]";
    GeneratedFiles files;
    const std::string path = files.add("long.dat", R"j({"format": "TOB1", "set": {"fields": [
        {"name": "SECONDS", "type": "ULONG"}, {"name": "NANOSECONDS", "type": "ULONG"}, {"name": "RECORD", "type": "ULONG"},
        {"name": "T", "type": "IEEE4"}, {"name": "N", "type": "LONG"}, {"name": "S", "type": "ASCII(6)"}]},
        "records": [)j" + records + "]}");
    files.write();
    auto reader = open_tob(path);
    ASSERT_EQ(reader->get_data_file()->frame_size, 26u);
    RecordHandle record;
    // An ASSERT in this lambda leaves only the lambda, so the loops go on with the next record
    // after a failure; the trace names the index.
    auto expect_record = [&](int i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(read(*reader, record), 1);
        // The cast comes before the multiplication because 5000 * 1000000000 does not fit an int.
        // The product i * 7 stays below 420000 and so within the nanoseconds of one second.
        EXPECT_EQ(record->get_stamp().get_count(), int8(5000 + i) * 1000000000 + i * 7);
        EXPECT_EQ(record->get_record_no(), uint4(i));
        EXPECT_EQ(number_of(*record->get_values()[0]), i + 0.5);
        EXPECT_EQ(number_of(*record->get_values()[1]), -i);
        EXPECT_EQ(text_of(*record->get_values()[2]), "r" + std::to_string(i % 1000));
    };
    std::vector<int8> offsets;
    for (int i = 0; i < count; ++i) {
        offsets.push_back(reader->get_data_pos());
        expect_record(i);
        // Record 45000 starts at byte 1170000 of the data, past the first MiB, so these calls come
        // while the reader is in a later part of the file. The next loop round shows whether
        // reading continues at the right record.
        if (i == 45000) {
            EXPECT_EQ(reader->get_header_sig(), Tev::calc_sig_for(files.bytes(path).data(),
                                                                  uint4(reader->get_header_len())));
            EXPECT_EQ(reader->get_data_len(), int8(count) * 26);
        }
        if (i == 55000) {
            reader->suspend();
            // Starts as true so that resume() has to clear it: the file has not changed, and
            // reading must go on with record 55001.
            bool restarted = true;
            ASSERT_TRUE(reader->resume(restarted));
            EXPECT_FALSE(restarted);
        }
    }
    EXPECT_EQ(read(*reader, record), 2);
    // Record 40329 covers data bytes 1048554 to 1048579 and so the 1 MiB point. Starting at 40300
    // leaves some room for the header, which moves the crossing to an earlier record. The start at
    // count - 2 reads the last two records and leaves the reader at the end for the final check.
    for (int first : {40300, 0, count - 2}) {
        reader->seek_data(offsets[first], true);
        for (int i = first; i < std::min(first + 300, count); ++i)
            expect_record(i);
    }
    EXPECT_EQ(read(*reader, record), 2);
}

// A frame larger than a read-ahead of 1 MiB is read whole: 75,000 records
// of 14 bytes after its header of 12 bytes, and its footer.
TEST(TobFiles, AFrameLargerThanTheReadAhead)
{
    GeneratedFiles files;
    const std::string path = files.add(
        "large.dat", frame_recipe("TOB3", "\"records\": [" + frame_records(75000) + "]", ", \"frame_size\": 1050016"));
    files.write();
    auto reader = open_tob(path);
    // The size is 12 + 75000 * 14 + 4 = 1050016, so the file's only data frame exceeds 1 MiB by
    // 1440 bytes. Changing the number of records means changing this size too.
    ASSERT_EQ(reader->get_data_file()->frame_size, 1050016u);
    expect_records(*reader, files.report(path));
}

// ---- TOB2 and TOB3 ----------------------------------------------------------------------------

TEST(TobFiles, FramesAndRingsReadInTimeOrder)
{
    struct Case {
        const char* what;
        const char* format;
        std::string tob;
        std::string more_set;
        int8 oldest;   // the ring's oldest frame
        int8 newest;
    };
    // Full 64-byte frames hold 3 records, and frame n of a ring of 10 goes to slot n % 10. 42
    // records make 14 frames, the last in slot 3, so the oldest is in slot 4. 87 records make 29
    // frames: the newest is in slot 8 and the oldest in slot 9. Where a layout is given, its
    // counts must add up to the records: with 128 bytes, a full frame holds 8, and 8 + 3 + 0 + 2 +
    // 8 = 21.
    const Case cases[] = {
        {"TOB2 not wrapped", "TOB2", "\"records\": [" + frame_records(18) + "]", "", 0, 5},
        {"TOB3 not wrapped, resolution 50 us", "TOB3",
         "\"records\": [" + frame_records(9) + "], \"start\": [1000, 250000]", ", \"resolution\": \"Sec50Usec\"", 0, 2},
        {"TOB3 ring wrapped at 4", "TOB3", "\"frames\": 10, \"first_record\": 500, \"records\": [" + frame_records(42) + "]",
         "", 4, 3},
        {"TOB3 ring wrapped at 1", "TOB3", "\"frames\": 10, \"records\": [" + frame_records(33) + "]", "", 1, 0},
        {"TOB2 ring wrapped at 9 on its third pass", "TOB2",
         "\"frames\": 10, \"records\": [" + frame_records(3 * 29) + "]", "", 9, 8},
        {"TOB3 ring of 2 frames", "TOB3", "\"frames\": 2, \"records\": [" + frame_records(9) + "]", "", 1, 0},
        {"TOB2 with unwritten frames after frame 5", "TOB2", "\"frames\": 10, \"records\": [" + frame_records(18) + "]",
         "", 0, 5},
        {"TOB3 minor frames, empty ones and marks", "TOB3",
         "\"records\": [" + frame_records(21) + "], \"layout\": [{}, {\"minor\": [{\"count\": 1}, {\"empty\": true}, "
         "{\"count\": 2, \"file_mark\": true}]}, {\"empty\": true}, {\"minor\": [{\"count\": 1, \"remove_mark\": true}, "
         "{\"count\": 1}]}, {\"file_mark\": true}]",
         ", \"frame_size\": 128", 0, 4},
        {"TOB2 minor frames in a wrapped ring", "TOB2",
         "\"frames\": 3, \"records\": [" + frame_records(16) + "], \"layout\": [{}, {\"minor\": [{\"count\": 2}, "
         "{\"count\": 1}]}, {}, {\"minor\": [{\"count\": 1}]}, {}]",
         ", \"frame_size\": 80", 2, 1},
        {"TOB3 with a minor frame as large as its frame", "TOB3",
         "\"records\": [" + frame_records(6) + "], \"layout\": [{\"minor\": [{\"count\": 3, \"file_mark\": true}]}]",
         ", \"frame_size\": 58", 0, 1},
        {"TOB3 with a frame still being written", "TOB3", "\"records\": [" + frame_records(6) + "], \"partial\": 20", "",
         0, 1},
    };
    GeneratedFiles files;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        paths.push_back(files.add("case" + std::to_string(i) + ".dat",
                                  frame_recipe(cases[i].format, cases[i].tob, cases[i].more_set)));
    files.write();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const Tev::Json::Object& report = files.report(paths[i]);
        auto reader = open_tob(paths[i]);
        // The cast drops the const so that the two frame searches can be called on the reader's
        // own file, not on a second copy opened by the test.
        Tev::Tob2::DataFile& file = const_cast<Tev::Tob2::DataFile&>(*reader->get_data_file());
        EXPECT_EQ(file.find_newest_frame(), c.newest);
        EXPECT_EQ(file.find_oldest_frame(), c.oldest);
        // Puts the reader on the oldest record again after the searches. It is repeated below
        // before each new pass, because every pass leaves the reader at the end.
        reader->prepare();
        const int8 frame_size = file.frame_size;
        // When the newest frame lies behind the oldest, only the frames between them count: 18
        // records in a ring of 10 give (5 - 0 + 1) * 64 = 384 bytes, without the unwritten frames.
        // In a wrapped ring, the newest is in front of the oldest and the whole ring is data.
        EXPECT_EQ(reader->get_data_len(),
                  c.newest > c.oldest ? (c.newest - c.oldest + 1) * frame_size : file.get_frame_count() * frame_size);
        expect_records(*reader, report);

        // Every record again from its offset, and the index of the same offsets.
        reader->prepare();
        std::vector<int8> offsets;
        std::vector<int8> stamps;
        RecordHandle record;
        for (std::size_t r = 0; r < expected_count(report); ++r) {
            offsets.push_back(reader->get_data_pos());
            ASSERT_EQ(read(*reader, record), 1);
            stamps.push_back(record->get_stamp().get_count());
        }
        // Going backwards makes each seek move to an earlier record than the one just read, so
        // reading straight on cannot pass by accident. The test r-- > 0 ends the loop without
        // running the unsigned index below 0.
        for (std::size_t r = offsets.size(); r-- > 0;) {
            reader->seek_data(offsets[r], true);
            ASSERT_EQ(read(*reader, record), 1) << r;
            EXPECT_EQ(record->get_stamp().get_count(), stamps[r]) << r;
        }
        reader->prepare();
        DataFileIndex index;
        std::atomic<bool> abort{false};
        uint4 counter = 100;
        reader->index_records(index, abort, &counter);
        ASSERT_EQ(index.size(), offsets.size());
        for (std::size_t r = 0; r < index.size(); ++r) {
            EXPECT_EQ(index[r].stamp.get_count(), stamps[r]);
            // Offsets from the index must work for seeking as those from get_data_pos() do,
            // including for records inside minor frames and across the wrap of a ring.
            reader->seek_data(index[r].data_offset, true);
            ASSERT_EQ(read(*reader, record), 1) << r;
            EXPECT_EQ(record->get_stamp().get_count(), stamps[r]) << r;
        }
        // TOB2 frames carry no record numbers, so the numbers in the index come from the counter,
        // as for a TOB1 file without a RECORD column.
        if (std::string(c.format) == "TOB2" && !index.empty()) {
            EXPECT_EQ(index.back().record_no, int8(100 + index.size() - 1));
            EXPECT_EQ(counter, uint4(100 + index.size()));
        }

        // The newest record, then the end.
        reader->seek_last(0);
        ASSERT_EQ(read(*reader, record), 1);
        EXPECT_EQ(record->get_stamp().get_count(), stamps.back());
        EXPECT_EQ(read(*reader, record), 2);
        // Past the end of the data.
        reader->seek_data(reader->get_data_len() + 5 * frame_size, true);
        EXPECT_EQ(read(*reader, record), 2);
    }
}

TEST(TobFiles, FrameNumbersAndTimes)
{
    GeneratedFiles files;
    const std::string tob2 =
        files.add("tob2.dat", frame_recipe("TOB2", "\"records\": [" + frame_records(6) + "], \"start\": [7, 250000]",
                                         ", \"resolution\": \"Sec50Usec\""));
    files.write();
    auto reader = open_tob(tob2);
    RecordHandle record;
    // Numbered from 0 after opening, again from 0 after a seek.
    for (uint4 i = 0; i < 6; ++i) {
        ASSERT_EQ(read(*reader, record), 1);
        EXPECT_EQ(record->get_record_no(), i);
        // The first frame starts at 7 s + 250000 ns, and the interval of 30 s is added for each
        // record, also from one frame to the next: record 4 is at 127000250000 ns.
        EXPECT_EQ(record->get_stamp().get_count(), 7000250000LL + int8(i) * 30000000000LL);
    }
    // Skips frame 0 (64 bytes), the 8-byte header of frame 1 and one record of 14 bytes. That is
    // record 4 of the file, so N is -7 * 4 = -28, while its number starts again from 0.
    reader->seek_data(64 + 8 + 14, true);
    ASSERT_EQ(read(*reader, record), 1);
    EXPECT_EQ(record->get_record_no(), 0u);
    EXPECT_EQ(number_of(*record->get_values()[1]), -28);
    // A frame's subsecond count in units of 50 us.
    Tev::Tob2::Frame frame;
    Tev::Tob2::DataFile file{StrAsc(tob2.c_str())};
    file.seek_frame(0);
    file.read_frame(frame);
    // Bytes 4 to 7 of the header hold the subsecond count: 250000 ns / 50000 ns = 5. get_time()
    // multiplies it back.
    EXPECT_EQ(frame.read_uint4(4), 5u);
    EXPECT_EQ(frame.get_time().get_count(), 7000250000LL);
    EXPECT_EQ(frame.get_frame_no(), 0);
    // A TOB2 frame has no record number to give, so asking for one throws instead of returning 0,
    // which would look like a real number.
    EXPECT_THROW(frame.get_record_no(), std::invalid_argument);
    // Four bytes from 62 would run to byte 65 of a 64-byte frame; the answer is 0 and not what
    // lies behind the buffer.
    EXPECT_EQ(frame.read_uint4(62), 0u);
    // Six records fill frames 0 and 1, so 3 is out of range.
    EXPECT_THROW(file.seek_frame(3), std::invalid_argument);
}

TEST(TobFiles, CorruptMinorFramesAnswerFourAndReadingGoesOn)
{
    GeneratedFiles files;
    // Frame 0 holds records 0 to 2, frame 1 a minor frame with record 3 alone, and frame 2 records
    // 4 to 6.
    const std::string path = files.add(
        "minor.dat", frame_recipe("TOB3", "\"records\": [" + frame_records(7) + "], \"layout\": [{}, {\"minor\": [{\"count\": 1}]}]"));
    files.write();
    // The minor frame's footer claims size 0.
    {
        // Opening with in and out together keeps the existing contents, where out alone would
        // empty the file. The block ends before the reader opens the file, so the stream is closed
        // and its bytes are written by then.
        std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
        const int8 header = files.report(path).get_property_number("header_length");
        out.seekp(header + 2 * 64 - 4);
        const char footer[4] = {0, char(0x80), 0, 0};
        out.write(footer, 4);
        // ... with the frame's validation stamp kept.
        out.seekp(header + 2 * 64 - 2);
        const unsigned stamp = 52497;
        // The stamp goes in low byte first: 52497 is 0xCD11, written as 0x11, 0xCD. It replaces
        // the two zero bytes just written, so the frame still counts as valid and only its size is
        // wrong.
        const char high[2] = {char(stamp & 0xFF), char(stamp >> 8)};
        out.write(high, 2);
    }
    auto reader = open_tob(path);
    RecordHandle record;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(read(*reader, record), 1);
    // Record 3 is lost with its minor frame and reported once as 4. The next read must already be
    // in frame 2, whose first record is number 4 with N = -28.
    EXPECT_EQ(read(*reader, record), 4);
    ASSERT_EQ(read(*reader, record), 1);
    EXPECT_EQ(number_of(*record->get_values()[1]), -28);
}

// ---- a file that grows --------------------------------------------------------------------------

TEST(TobFiles, SuspendAndResumeWhileFramesAreAppended)
{
    GeneratedFiles files;
    const std::string path = files.add("grows.dat", frame_recipe("TOB3", "\"records\": [" + frame_records(6) + "]"));
    const std::string longer = files.add("longer.dat", frame_recipe("TOB3", "\"records\": [" + frame_records(12) + "]"));
    const std::string renamed = files.add("renamed.dat",
                                          frame_recipe("TOB3", "\"records\": [" + frame_records(6) + "]",
                                                     ", \"station\": \"Elsewhere\""));
    files.write();
    // The growing and the longer file share all header settings, so this length is used for
    // offsets in both.
    const int8 header = files.report(path).get_property_number("header_length");
    FileAppender appender;
    auto reader = open_tob(path);
    RecordHandle record;
    // Gives the record number, or a negative code when there is no record, so a failure cannot be
    // taken for a number. The code comes from a second read: at the end of the data the result is
    // -2.
    auto next = [&]() { return read(*reader, record) == 1 ? int(record->get_record_no()) : -read(*reader, record); };
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(next(), i);
    EXPECT_EQ(read(*reader, record), 2);

    // A frame arrives in two pieces while the reader is released.
    reader->suspend();
    // A suspended reader answers like a closed one, and the end it had reached is not reported.
    EXPECT_EQ(read(*reader, record), 3);
    ASSERT_GT(appender.run("{\"path\": " + json_string(path) + ", \"copy_from\": " + json_string(longer) +
                           ", \"offset\": " + std::to_string(header + 2 * 64) + ", \"keep\": 30}"),
              0);
    bool restarted = true;
    ASSERT_TRUE(reader->resume(restarted));
    EXPECT_FALSE(restarted);
    // The first piece does not complete a frame, so the reader stays at the end and must not
    // return part of one. Once the rest is there, it goes on with record 6 without another resume,
    // and the data length grows to four frames.
    EXPECT_EQ(read(*reader, record), 2);
    ASSERT_GT(appender.run("{\"path\": " + json_string(path) + ", \"rest\": true}"), 0);
    for (int i = 6; i < 12; ++i)
        ASSERT_EQ(next(), i);
    EXPECT_EQ(read(*reader, record), 2);
    EXPECT_EQ(reader->get_data_len(), 4 * 64);

    // A header that changed (another station) cannot be resumed.
    auto second = open_tob(path);
    second->suspend();
    // The file is replaced while the reader is suspended. Its data records are the same as at
    // first, so only the header can be the reason for the refusal, and the reader stays closed
    // afterwards.
    Tev::Testing::replace_file(path, files.bytes(renamed));
    EXPECT_FALSE(second->resume(restarted));
    EXPECT_EQ(read(*second, record), 3);

    // Same header, other first data: from the oldest record again.
    auto third = open_tob(longer);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(read(*third, record), 1);
    third->suspend();
    {
        std::fstream out(longer, std::ios::in | std::ios::out | std::ios::binary);
        // 12 bytes of frame header come first, so this changes the first byte of the first record.
        // The header of the file stays the same, which makes this a restart and not a refusal.
        out.seekp(header + 12);
        out.write("\x7f", 1);
    }
    ASSERT_TRUE(third->resume(restarted));
    // Four records had been read, yet the next is record 0: with other data at the start, the old
    // position has no meaning, and resume() tells the caller through restarted.
    EXPECT_TRUE(restarted);
    ASSERT_EQ(read(*third, record), 1);
    EXPECT_EQ(record->get_record_no(), 0u);

    // A reader that was never opened has no file to resume and says so by returning false, without
    // throwing.
    TobFileReader closed;
    EXPECT_FALSE(closed.resume(restarted));
}

TEST(TobFiles, TheFactoryMakesTheReaderForEachKind)
{
    GeneratedFiles files;
    const std::string tob1 = files.add("a.dat", R"j({"format": "TOB1", "records": [[1, 2, 3, 12.5, 1.5, 4, "x"]]})j");
    const std::string tob2 = files.add("b.dat", frame_recipe("TOB2", "\"records\": [" + frame_records(2) + "]"));
    const std::string tob3 = files.add("c.dat", frame_recipe("TOB3", "\"records\": [" + frame_records(2) + "]"));
    files.write();
    for (const std::string& path : {tob1, tob2, tob3}) {
        // The caller names no kind: the three files share the extension .dat, so the kind has to
        // come from the contents. The cast of the pointer gives null for any other reader class,
        // and the read shows that the reader comes already opened and accepts null for both marks.
        DataFileReaderHandle reader = make_data_file_reader(StrAsc(path.c_str()), ValueFactoryHandle(), StrAsc());
        ASSERT_NE(dynamic_cast<TobFileReader*>(reader.get()), nullptr);
        RecordHandle record;
        EXPECT_EQ(reader->read_next_record(record, nullptr, nullptr, 0), 1);
    }
}

} // namespace
