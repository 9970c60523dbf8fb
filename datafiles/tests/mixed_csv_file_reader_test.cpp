/*
 * Exercises the reader of mixed-array CSV files, whose lines start with an array number and whose
 * columns come from a separate listing file. The helpers build JSON recipes, GeneratedFiles turns
 * them into files on disk, and a reader opened on data file and listing is then asked for records
 * by array number. A test adds its recipes first, calls write() next and opens a reader last. The
 * statuses checked are 1 for a record, 2 for no further record, 3 for a reader that is not open
 * and 4 for an array number the listing does not hold.
 */
#include "datafiles/mixed_csv_file_reader.h"

#include "datafiles/tests/support/generated_files.h"
#include "datafiles/tests/support/value_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using namespace Veyra::Broker;
using Tev::Testing::FileAppender;
using Tev::Testing::GeneratedFiles;
using Tev::Testing::json_string;
using Tev::Testing::number_of;

// Array 101: the clock values and two readings; array 102: one reading.
const char* const listing_recipe = R"j({"format": "FSL", "arrays": [
    {"id": 101, "labels": ["Year_RTM", "Day_RTM", "Hour_Minute_RTM", "Seconds_RTM", "Batt", "Temp"]},
    {"id": 102, "labels": ["Rain"]}]})j";

// Lines of both arrays: 101 at 12:30:15.5 and later, 102 between them.
std::string mixed_lines(int first, int count)
{
    std::string out;
    for (int i = first; i < first + count; ++i) {
        // The separator depends on first, not on 0, so a block that starts at 5 has no leading
        // comma. For i = 1 the pair is 101,2024,32,1231,15.5,1.25,-1 and 102,1.5. The clock is
        // 1230 + i, so i must stay below 30 to give a valid minute.
        out += std::string(i > first ? ", " : "") + "[101, 2024, 32, " + std::to_string(1230 + i) + ", 15.5, " +
               std::to_string(i) + ".25, -" + std::to_string(i) + "], [102, " + std::to_string(i) + ".5]";
    }
    return out;
}

std::string mixed_recipe(const std::string& lines, const std::string& more = "")
{
    return "{\"format\": \"MIXED\", \"lines\": [" + lines + "]" + more + "}";
}

int8 stamp_at(int hhmm, int8 nanoseconds)
{
    // Day 32 of 2024 in the lines is 1 February. 1231 splits into hour 12 and minute 31; the
    // second is fixed at 15, so the half second of 15.5 has to come in as 500000000 nanoseconds.
    return Tev::ZirDate(2024, 2, 1, hhmm / 100, hhmm % 100, 15).get_count() + nanoseconds;
}

struct Files {
    // Must stay declared before listing, whose initialiser calls generated.add().
    GeneratedFiles generated;
    std::string listing = generated.add("program.fsl", listing_recipe);
};

TEST(MixedArrayFiles, ArraysAreReadApart)
{
    Files files;
    // Eight lines: two pairs, a 101 line that stops after its day, a 101 line with a zero clock,
    // and one more pair.
    const std::string path = files.generated.add(
        "mixed.dat", mixed_recipe(mixed_lines(0, 2) + ", [101, 2024, 32], [101, 0, 0, 0, 0, 9.25, 9], " +
                                                    mixed_lines(5, 1)));
    files.generated.write();
    MixedCsvFileReader reader;
    reader.open(StrAsc(path.c_str()), StrAsc(files.listing.c_str()));
    EXPECT_EQ(reader.get_descriptions().size(), 2u);
    EXPECT_FALSE(reader.has_record_numbers());
    EXPECT_EQ(reader.get_header_len(), 0);
    RecordHandle record;
    auto read = [&](uint4 key) { return reader.read_next_record(record, nullptr, nullptr, key); };
    ASSERT_EQ(read(101), 1);
    EXPECT_EQ(record->get_stamp().get_count(), stamp_at(1230, 500000000));
    // The four clock labels count as values too, so Batt is value 4.
    EXPECT_EQ(number_of(*record->get_values()[4]), 0.25);
    ASSERT_EQ(read(101), 1);
    EXPECT_EQ(record->get_stamp().get_count(), stamp_at(1231, 500000000));
    // The short line is passed over; clock values of 0 are this year, today, midnight.
    ASSERT_EQ(read(101), 1);
    Tev::ZirDate today = Tev::ZirDate::now();
    Tev::ZirDate stamp = record->get_stamp();
    EXPECT_EQ(stamp.year(), today.year());
    EXPECT_EQ(stamp.day_of_year(), today.day_of_year());
    EXPECT_EQ(stamp.get_count() % Tev::ZirDate::nsec_per_day, 0);
    EXPECT_EQ(number_of(*record->get_values()[4]), 9.25);
    ASSERT_EQ(read(101), 1);
    EXPECT_EQ(number_of(*record->get_values()[4]), 5.25);
    EXPECT_EQ(read(101), 2);

    reader.seek_data(0, false);
    ASSERT_EQ(read(102), 1);
    EXPECT_EQ(number_of(*record->get_values()[0]), 0.5);
    ASSERT_EQ(read(102), 1);
    EXPECT_EQ(number_of(*record->get_values()[0]), 1.5);
    EXPECT_EQ(read(103), 4);

    // The newest line of each array.
    reader.seek_last(101);
    ASSERT_EQ(read(101), 1);
    EXPECT_EQ(number_of(*record->get_values()[4]), 5.25);
    reader.seek_last(102);
    ASSERT_EQ(read(102), 1);
    EXPECT_EQ(number_of(*record->get_values()[0]), 5.5);
    EXPECT_EQ(read(102), 2);

    // Aligned inside the second line: that line.
    const std::string text = files.generated.bytes(path);
    const int8 second = int8(text.find("\r\n") + 2);
    // Five bytes into the second line, alignment goes back to that line's start. Moving forward
    // instead would deliver 1.5, from the next 102 line.
    reader.seek_data(second + 5, true);
    ASSERT_EQ(read(102), 1);
    EXPECT_EQ(number_of(*record->get_values()[0]), 0.5);

    // The index: one entry a line of a known array, numbered by the counter.
    reader.seek_data(0, false);
    DataFileIndex index;
    std::atomic<bool> abort{false};
    uint4 counter = 10;
    reader.index_records(index, abort, &counter);
    // Seven of the eight lines: the short one gets neither an entry nor a number. Numbering starts
    // at 10, so entry 6 is record 16 and the counter is left at 17, the next free number.
    ASSERT_EQ(index.size(), 7u);
    EXPECT_EQ(index[0].table_no, 101u);
    EXPECT_EQ(index[1].table_no, 102u);
    EXPECT_EQ(index[1].data_offset, second);
    EXPECT_EQ(index[0].stamp.get_count(), stamp_at(1230, 500000000));
    EXPECT_EQ(index[6].record_no, 16);
    EXPECT_EQ(counter, 17u);
}

TEST(MixedArrayFiles, OpenFailures)
{
    Files files;
    const std::string path = files.generated.add("m.dat", mixed_recipe(mixed_lines(0, 1)));
    const std::string empty_listing = files.generated.add("empty.fsl", R"j({"format": "FSL", "arrays": []})j");
    files.generated.write();
    const std::string cases[][2] = {
        {path, ""},
        {path, empty_listing},
        {path, (files.generated.folder() / "none.fsl").string()},
        {(files.generated.folder() / "none.dat").string(), files.listing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0] + " " + c[1]);
        MixedCsvFileReader reader;
        try {
            reader.open(StrAsc(c[0].c_str()), StrAsc(c[1].c_str()));
            ADD_FAILURE() << "opened";
        } catch (const DataFileException& e) {
            EXPECT_EQ(e.get_code(), DataFileException::cannot_open_file);
        }
        // A failed open leaves the reader closed: asking for the header signature throws, while
        // reading reports 3 without throwing.
        EXPECT_THROW(reader.get_header_sig(), DataFileException);
        RecordHandle record;
        EXPECT_EQ(reader.read_next_record(record, nullptr, nullptr, 101), 3);
    }
}

TEST(MixedArrayFiles, ReadingWhileALoggerWrites)
{
    Files files;
    const std::string path = files.generated.add("grows.dat", mixed_recipe(mixed_lines(0, 2)));
    const std::string shorter = files.generated.add("shorter.dat", mixed_recipe("[101, 2024, 33, 100, 0, 7.25, 7]"));
    files.generated.write();
    FileAppender appender;
    MixedCsvFileReader reader;
    reader.open(StrAsc(path.c_str()), StrAsc(files.listing.c_str()));
    RecordHandle record;
    auto next = [&] {
        int status = reader.read_next_record(record, nullptr, nullptr, 101);
        // The readings in this test are positive, so a negative result is a status: -2 for no
        // further record, -3 for a released reader.
        return status == 1 ? number_of(*record->get_values()[4]) : -status;
    };
    EXPECT_EQ(next(), 0.25);
    EXPECT_EQ(next(), 1.25);
    EXPECT_EQ(next(), -2);
    // A line in two pieces, the first while the reader is released.
    reader.suspend();
    EXPECT_EQ(next(), -3);
    ASSERT_GT(appender.run("{\"path\": " + json_string(path) + ", \"text\": \"101,2024,32,1300,0,2.\"}"), 0);
    // Starts as the opposite of the expected answer, so the check shows that resume() really wrote
    // it.
    bool restarted = true;
    ASSERT_TRUE(reader.resume(restarted));
    EXPECT_FALSE(restarted);
    // The piece ends in "2." without a line end. It must not come out as a reading of 2, and the
    // reader must keep its place at the line's start so that the finished line reads as 2.75.
    EXPECT_EQ(next(), -2);
    ASSERT_GT(appender.run("{\"path\": " + json_string(path) + ", \"text\": \"75,2\\r\\n\"}"), 0);
    EXPECT_EQ(next(), 2.75);

    // Replaced by a shorter file: from its start.
    reader.suspend();
    Tev::Testing::replace_file(path, files.generated.bytes(shorter));
    ASSERT_TRUE(reader.resume(restarted));
    EXPECT_TRUE(restarted);
    EXPECT_EQ(next(), 7.25);
    MixedCsvFileReader closed;
    EXPECT_FALSE(closed.resume(restarted));
}

TEST(MixedArrayFiles, TheFactoryMakesTheReader)
{
    Files files;
    const std::string path = files.generated.add("f.dat", mixed_recipe(mixed_lines(0, 1)));
    files.generated.write();
    DataFileReaderHandle reader =
        make_data_file_reader(StrAsc(path.c_str()), ValueFactoryHandle(), StrAsc(files.listing.c_str()));
    ASSERT_NE(dynamic_cast<MixedCsvFileReader*>(reader.get()), nullptr);
    RecordHandle record;
    // Array 102 is known from the listing alone, so this read shows that the factory passed the
    // listing on.
    EXPECT_EQ(reader->read_next_record(record, nullptr, nullptr, 102), 1);
}

} // namespace
