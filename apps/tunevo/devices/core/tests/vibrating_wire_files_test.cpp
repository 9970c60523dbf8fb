// The diagnostic file readers and their export, against files packed by an
// independent Python struct script (tests/peers/make_diagnostic_files.py),
// and against every cut of a message.
#include "apps/tunevo/devices/core/column_writer.h"
#include "apps/tunevo/devices/core/vibrating_wire_files.h"

#include "foundation/exceptions.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

using namespace Tev;
using namespace Tev::VibratingWire;

namespace {

namespace fs = std::filesystem;

const fs::path peer_script = fs::path(__FILE__).parent_path() / "peers" / "make_diagnostic_files.py";

class DiagnosticFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<Testing::TempDir>();
        auto result = Testing::run_process({Testing::python_program(), peer_script.string(), folder->str()});
        ASSERT_EQ(result.exit_code, 0) << result.err;
    }
    static void TearDownTestSuite() { folder.reset(); }

    static std::string bytes(const std::string& name) { return Testing::read_file(*folder / name); }
    static Packet message(const std::string& data) { return Packet(data.data(), uint4(data.size()), 0, true); }

    static std::unique_ptr<Testing::TempDir> folder;
};

std::unique_ptr<Testing::TempDir> DiagnosticFiles::folder;

std::string big_endian(uint4 value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

} // namespace

TEST_F(DiagnosticFiles, TimeSeriesReadWithOrWithoutThePrefix)
{
    time_series_type plain, prefixed;
    Packet short_file = message(bytes("series_short.bin"));
    read_vw_time_series(plain, short_file);
    Packet prefix_file = message(bytes("series_prefix.bin"));
    read_vw_time_series(prefixed, prefix_file);
    for (const time_series_type* record : {&plain, &prefixed}) {
        EXPECT_EQ(record->count, 10u);
        EXPECT_EQ(record->measured, 1234567u);
        EXPECT_FLOAT_EQ(record->sample_rate, 8000.0f);
        EXPECT_EQ(record->sweep_begin, 400);
        EXPECT_EQ(record->sweep_end, 6000);
        EXPECT_EQ(record->channel, 3);
        EXPECT_FLOAT_EQ(record->thermistor, 5000.25f);
        EXPECT_EQ(record->samples[0], 256 * 1000);
        EXPECT_EQ(record->samples[5], -1);
        // Samples 7 to 10 are missing from the file.
        for (uint4 i = 6; i < 10; ++i)
            EXPECT_EQ(record->samples[i], 0) << i;
    }
    EXPECT_EQ(plain.header_word, prefixed.header_word);
    EXPECT_DOUBLE_EQ(plain.volts(1), -5 * double(0.000125f));
}

TEST_F(DiagnosticFiles, TheFixedHeaderWordIsTakenAtAnyLength)
{
    const std::string fixed = bytes("series_fixed.bin");
    for (std::size_t extra : {0, 1, 3, 900}) {
        time_series_type record;
        Packet file = message(fixed + std::string(extra, '\x11'));
        read_vw_time_series(record, file);
        EXPECT_EQ(record.header_word, fixed_header_word);
        EXPECT_EQ(record.count, 3u);
        EXPECT_EQ(record.samples[2], 768) << extra;
    }
}

TEST_F(DiagnosticFiles, CountsBeyondTheRecordsAreCapped)
{
    spectrum_type spectrum;
    Packet big = message(bytes("spectrum_big.bin"));
    read_vw_spectrum(spectrum, big);
    EXPECT_EQ(spectrum.count, max_lines);
    EXPECT_FLOAT_EQ(spectrum.amplitudes[2047], 2047 * 0.5f);

    // A series declaring 100000 samples with 5000 present keeps 4096.
    std::string series = big_endian(fixed_header_word) + bytes("series.bin").substr(4, 48);
    series.replace(8, 4, big_endian(100000));
    for (int i = 0; i < 5000; ++i)
        series += big_endian(uint4(i) << 8);
    time_series_type record;
    Packet file = message(series);
    read_vw_time_series(record, file);
    EXPECT_EQ(record.count, max_samples);
    EXPECT_EQ(record.samples[4095], 4095 << 8);
}

TEST_F(DiagnosticFiles, BrokenHeadersGiveTheirErrors)
{
    const std::string series = bytes("series.bin");
    struct Case {
        const char* name;
        std::string data;
        const char* error;
    } cases[] = {
        {"empty", "", "Stream read exception"},
        {"one byte", "\x01", "Stream read exception"},
        {"header cut at 51 bytes, fixed word", big_endian(fixed_header_word) + series.substr(4, 47),
         "Stream read exception"},
        {"word fits neither layout", big_endian(0x12345678) + series.substr(4), "time series header does not verify"},
        {"word fits the length less two only behind a prefix", big_endian(uint4(series.size() - 2)) + series.substr(4),
         "time series header does not verify"},
        {"prefix case, message too short for the second word", "\x00\x00\x00", "Stream read exception"},
    };
    for (const Case& c : cases) {
        time_series_type record;
        Packet file = message(c.data);
        try {
            read_vw_time_series(record, file);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.error) << c.name;
        }
    }
    spectrum_type spectrum;
    Packet cut = message(bytes("spectrum.bin").substr(0, 51));
    EXPECT_THROW(read_vw_spectrum(spectrum, cut), Stream::ReadException);
}

TEST_F(DiagnosticFiles, EveryCutOfAFileReadsWithinItsBytes)
{
    // Each prefix of each file either reads or fails with one of the two
    // errors; the sanitizer build checks that no byte outside is touched.
    for (const char* name : {"series.bin", "series_prefix.bin", "series_fixed.bin", "spectrum.bin"}) {
        const std::string whole = bytes(name);
        for (std::size_t length = 0; length <= whole.size(); ++length) {
            const std::string part = whole.substr(0, length);
            auto heap = std::make_unique<char[]>(length + 1);
            std::copy(part.begin(), part.end(), heap.get());
            Packet file(heap.get(), uint4(length), 0, false);
            time_series_type series;
            spectrum_type spectrum;
            try {
                read_vw_time_series(series, file);
                EXPECT_LE(series.count, max_samples);
            } catch (const Stream::ReadException&) {
            } catch (const MsgExcept&) {
            }
            try {
                read_vw_spectrum(spectrum, file);
                if (length < header_size)
                    ADD_FAILURE() << name << " cut at " << length << " read as a spectrum";
            } catch (const Stream::ReadException&) {
                EXPECT_LT(length, header_size);
            }
        }
    }
}

TEST_F(DiagnosticFiles, SuccessiveTableRecordsReadFromOneMessage)
{
    Packet records = message(bytes("records.bin"));
    std::istringstream expected(bytes("records.txt"));
    for (int r = 0; r < 2; ++r) {
        time_series_type series;
        spectrum_type spectrum;
        read_vw_record(series, spectrum, records);
        std::ostringstream got;
        got << series.count << ' ' << series.samples[0] << ' ' << series.samples[series.count - 1] << ' '
            << spectrum.amplitudes[0] << ' ' << spectrum.amplitudes[spectrum.count - 1];
        std::string line;
        std::getline(expected, line);
        EXPECT_EQ(got.str(), line) << "record " << r;
        EXPECT_EQ(spectrum.count, series.count / 2);
        EXPECT_EQ(series.channel, r + 1);
        EXPECT_EQ(spectrum.channel, r + 1);
        EXPECT_EQ(records.get_read_index(), (r + 1) * diagnostic_record_size);
    }
    time_series_type series;
    spectrum_type spectrum;
    EXPECT_THROW(read_vw_record(series, spectrum, records), Stream::ReadException);

    // A record whose count runs beyond the message fails at once.
    std::string lying = bytes("records.bin").substr(0, diagnostic_record_size);
    lying.replace(8, 4, big_endian(0xFFFFFFF0u));
    Packet cut = message(lying);
    EXPECT_THROW(read_vw_record(series, spectrum, cut), Stream::ReadException);
    EXPECT_EQ(series.count, max_samples);
}

TEST_F(DiagnosticFiles, TheExportMatchesTheIndependentScriptByteForByte)
{
    time_series_type series;
    spectrum_type spectrum;
    Packet series_file = message(bytes("series.bin"));
    read_vw_time_series(series, series_file);
    Packet spectrum_file = message(bytes("spectrum.bin"));
    read_vw_spectrum(spectrum, spectrum_file);
    std::ostringstream text;
    write_vw_export(text, series, spectrum);
    EXPECT_EQ(text.str(), bytes("export.txt"));
    EXPECT_NE(text.str().find("\n1000\t"), std::string::npos);
    EXPECT_EQ(text.str().substr(text.str().size() - 6), "\t\t\t\t\t\n");
}

TEST(ColumnWriter, RowsRunToTheFirstEmptyRow)
{
    struct Case {
        const char* name;
        std::vector<Tunevo::text_column> columns;
        const char* separator;
        const char* expected;
    } cases[] = {
        {"no columns", {}, ",", "\n"},
        {"empty columns", {{}, {}}, ",", ",\n"},
        {"uneven", {{"a", "b", "c"}, {"1"}, {}}, "\t", "a\t1\t\nb\t\t\nc\t\t\n\t\t\n"},
        {"longer separator", {{"x"}, {"y", "z"}}, "; ", "x; y\n; z\n; \n"},
        {"empty cells still count", {{"", ""}}, "|", "\n\n\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        Tunevo::write_columns(out, c.columns, c.separator);
        EXPECT_EQ(out.str(), c.expected) << c.name;
    }
}
