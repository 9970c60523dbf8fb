// The diagnostic files' listing as the page merges it, the repetitions of a
// fetched file (against a file and its export written by the independent
// Python peer of the diagnostic files), the repetition spin control and the
// proposed file names.
#include "apps/tunevo/devices/vibrating_wire/core/diagnostic_listing.h"

#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

using namespace Tev;
using namespace Tev::VibratingWire;

namespace {

// Without a stamp the entry holds no value at all, which is how these tests show a file listed
// without its time.
ListedFile file(const std::string& name, const char* stamp = nullptr)
{
    return {name, stamp ? std::optional<std::string>(stamp) : std::nullopt};
}

// Writes the most significant byte first: 0x01020304 becomes 01 02 03 04. There is no bounds
// check, so the caller must leave four bytes from `at`.
void put_word(std::vector<uint1>& data, std::size_t at, uint4 value)
{
    for (int i = 0; i < 4; ++i)
        data[at + std::size_t(i)] = uint1(value >> (8 * (3 - i)));
}

// Records of the logger's size: record k declares `samples` samples at
// 1000 Hz, its first sample k + 1 (in the top 24 bits) and its first
// amplitude k + 0.5.
std::vector<uint1> records(std::size_t count, std::size_t tail = 0, uint4 samples = max_samples)
{
    // The tail is zero bytes after the last whole record, the start of a record that was cut off.
    std::vector<uint1> data(count * diagnostic_record_size + tail);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = k * diagnostic_record_size;
        put_word(data, at + 4, uint4(1000 + k));
        // The count goes in as asked, even above max_samples, so a test can declare more than a
        // record holds.
        put_word(data, at + 8, samples);
        float rate = 1000;
        uint4 bits = 0;
        // Copies the float's bits unchanged, so that put_word can store them in the file's byte
        // order.
        std::memcpy(&bits, &rate, 4);
        put_word(data, at + 12, bits);
        // The sample sits above an empty low byte: record 1 gets 2 << 8 = 0x200, and readers shift
        // right by 8 to get 2 back.
        put_word(data, at + header_size, uint4((k + 1) << 8));
        const float amplitude = float(k) + 0.5f;
        std::memcpy(&bits, &amplitude, 4);
        // The amplitudes follow the samples that are really kept. With 5000 declared, the offset
        // must use max_samples, or the amplitude would land in the wrong place.
        const std::size_t declared = std::min<uint4>(samples, max_samples);
        put_word(data, at + header_size + 4 * declared, bits);
    }
    return data;
}

} // namespace

TEST(DiagnosticListing, OnlyVwFilesStaySortedAndTheFirstBecomesCurrentOnceStamped)
{
    DiagnosticListing listing;
    // The .dat file is dropped although it is the only one with a stamp, and .VW counts the same
    // as .vw. The names come back in sorted order, not in the order given.
    ListingChange change = listing.merge({file("CPU:x.dat", "1"), file("crd:A.VW"), file("CPU:b.vw")});
    ASSERT_EQ(listing.files().size(), 2u);
    EXPECT_EQ(listing.files()[0].name, "CPU:b.vw") << "by name without case";
    EXPECT_EQ(change.appended, (std::vector<std::string>{"CPU:b.vw", "crd:A.VW"}));
    EXPECT_EQ(listing.current(), "CPU:b.vw");
    EXPECT_EQ(change.select, std::optional<std::string>("CPU:b.vw"));
    EXPECT_FALSE(change.fetch) << "no stamp yet";
    EXPECT_TRUE(change.enable);

    // The steps share one listing, so each stamp is compared with the one the step before left
    // behind. Only a real change asks for a fetch; "am" against "AM" is the same time.
    const struct {
        const char* name;
        const char* stamp;
        bool fetch;
    } steps[] = {{"stamped", "2026-12-29 10:00 am", true}, {"unchanged", "2026-12-29 10:00 am", false},
                 {"only its case", "2026-12-29 10:00 AM", false}, {"changed", "2026-12-29 10:05 AM", true}};
    for (const auto& step : steps) {
        change = listing.merge({file("CPU:b.vw", step.stamp), file("crd:A.VW")});
        EXPECT_EQ(change.fetch, step.fetch) << step.name;
        // Files already known are not reported as appended again, even when their stamp changes.
        EXPECT_TRUE(change.appended.empty()) << step.name;
    }
    EXPECT_EQ(listing.fetched_stamp(), "2026-12-29 10:05 AM");
}

TEST(DiagnosticListing, AVanishedCurrentFileGoesAndALaterNewOneTakesItsPlace)
{
    DiagnosticListing listing;
    listing.merge({file("CPU:b.vw", "1"), file("crd:A.VW", "1")});
    ASSERT_EQ(listing.current(), "CPU:b.vw");
    // The remaining file is stamped and listed, but it was known before, so it is not promoted to
    // current.
    ListingChange change = listing.merge({file("crd:A.VW", "1")});
    EXPECT_EQ(change.removed, std::vector<std::string>{"CPU:b.vw"});
    EXPECT_EQ(listing.current(), "") << "nothing current until a new file comes";
    EXPECT_FALSE(change.fetch);
    // A file that is new and already stamped becomes current and is fetched in the same merge.
    change = listing.merge({file("crd:A.VW", "1"), file("USB:c.vw", "7")});
    EXPECT_EQ(change.appended, std::vector<std::string>{"USB:c.vw"});
    EXPECT_EQ(listing.current(), "USB:c.vw");
    EXPECT_TRUE(change.fetch);
    // An empty listing removes both files that were left, crd:A.VW and USB:c.vw, and disables the
    // choice.
    change = listing.merge({});
    EXPECT_FALSE(change.enable);
    EXPECT_EQ(change.removed.size(), 2u);
}

TEST(DiagnosticListing, ChoosingAndTheSetUpDecideTheCurrentFile)
{
    DiagnosticListing listing;
    listing.merge({file("CPU:b.vw", "1"), file("crd:A.VW", "5")});
    // Names are compared without case, so this is the current file again and nothing is to be
    // done.
    EXPECT_FALSE(listing.choose("cpu:B.VW")) << "already current";
    // A name that is not in the listing is refused and leaves the current file as it was.
    EXPECT_FALSE(listing.choose("CPU:none.vw"));
    EXPECT_TRUE(listing.choose("crd:A.VW"));
    // Choosing takes the listed stamp as fetched at once, with no merge in between.
    EXPECT_EQ(listing.fetched_stamp(), "5");
    // The set-up wrote CRD:VWFile: the next listing showing it fetches it.
    listing.expect("CRD:VWFile");
    // The expected file is current before any listing shows it, and the .vw ending is added to the
    // name given.
    EXPECT_EQ(listing.current(), "CRD:VWFile.vw");
    // The file is listed now, but without a stamp the fetch has to wait for a later merge.
    ListingChange change = listing.merge({file("CPU:b.vw", "1"), file("crd:A.VW", "5"), file("CRD:VWFile.vw")});
    EXPECT_FALSE(change.fetch) << "not stamped yet";
    change = listing.merge({file("CPU:b.vw", "1"), file("crd:A.VW", "5"), file("CRD:VWFile.vw", "9")});
    EXPECT_TRUE(change.fetch);
    EXPECT_EQ(change.select, std::optional<std::string>("CRD:VWFile.vw"));
}

TEST(DiagnosticListing, AFileHoldsOneRepetitionPerWholeRecord)
{
    // Only whole records count: three records and 100 bytes give 3. 24627 bytes are still short of
    // one record and give none, without an error.
    const struct {
        const char* name;
        std::size_t records;
        std::size_t tail;
        std::size_t expected;
    } cases[] = {{"three and a part", 3, 100, 3}, {"one", 1, 0, 1}, {"a part", 0, 24627, 0}, {"empty", 0, 0, 0},
                 {"one byte", 0, 1, 0}};
    for (const auto& c : cases) {
        const std::vector<uint1> data = records(c.records, c.tail);
        const auto repetitions = read_repetitions(data);
        ASSERT_EQ(repetitions.size(), c.expected) << c.name;
        for (std::size_t k = 0; k < repetitions.size(); ++k) {
            // Each record carries its own number, so a record read from the wrong offset shows up
            // here.
            EXPECT_EQ(repetitions[k].series->measured, 1000 + k) << c.name;
            EXPECT_EQ(repetitions[k].series->samples[0] >> 8, int4(k + 1)) << c.name;
            // records() writes no line count, yet a record with the full number of samples reads
            // back with max_lines lines.
            EXPECT_EQ(repetitions[k].spectrum->count, max_lines);
            EXPECT_EQ(repetitions[k].spectrum->amplitudes[0], float(k) + 0.5f) << c.name;
        }
    }
}

TEST(DiagnosticListing, ACountBeyondTheRecordIsCappedAndTheNextRecordStillRead)
{
    // Both records declare 5000 samples. A reader that stepped on by the declared count would miss
    // the start of the second one, so its position must come from the record size alone.
    std::vector<uint1> data = records(2, 0, 5000);
    const auto repetitions = read_repetitions(data);
    ASSERT_EQ(repetitions.size(), 2u);
    EXPECT_EQ(repetitions[0].series->count, max_samples);
    EXPECT_EQ(repetitions[0].spectrum->count, max_lines);
    EXPECT_EQ(repetitions[1].series->measured, 1001u) << "read at its multiple of the record size";
    EXPECT_EQ(repetitions[1].series->samples[0] >> 8, 2);
}

TEST(DiagnosticListing, TheRepetitionSpinFollowsTheLoad)
{
    // The control is enabled from two repetitions up. A value that still fits is kept (4 of 6),
    // but one beyond the new maximum goes back to 1 and is not cut to the maximum: 4 with 2
    // repetitions gives 1. With nothing loaded the value stays 1 although the maximum is 0.
    const struct {
        int value, max, repetitions;
        RepetitionSpin expected;
    } cases[] = {
        {1, 1, 3, {true, 1, 3}}, {1, 3, 1, {false, 1, 1}}, {4, 5, 2, {true, 1, 2}},
        {4, 5, 6, {true, 4, 6}}, {2, 3, 0, {false, 1, 0}},
    };
    for (const auto& c : cases) {
        const RepetitionSpin spin = repetition_spin(c.value, c.max, c.repetitions);
        EXPECT_EQ(spin.enabled, c.expected.enabled) << c.value << "/" << c.max << " -> " << c.repetitions;
        EXPECT_EQ(spin.value, c.expected.value) << c.value << "/" << c.max << " -> " << c.repetitions;
        EXPECT_EQ(spin.max, c.expected.max);
    }
}

TEST(DiagnosticListing, SaveAndExportProposeNamesWithoutTheDrive)
{
    // For a file on the logger the name starts after the colon, and without a colon it is empty,
    // which leaves ".txt" for the export. Only the last ending is replaced, so a.b.vw gives
    // a.b.txt. A local file uses the last part of its path.
    const struct {
        const char* current;
        bool local;
        const char* save;
        const char* exported;
    } cases[] = {
        {"CRD:VWDiag.vw", false, "VWDiag.vw", "VWDiag.txt"},
        {"CPU:a.b.vw", false, "a.b.vw", "a.b.txt"},
        {"nocolon", false, "", ".txt"},
        {"/data/run1.bin", true, "", "run1.txt"},
        {"/data/my run", true, "", "my run.txt"},
    };
    for (const auto& c : cases) {
        // Save names are checked for the logger's files only; the empty save column of the local
        // rows is not compared.
        if (!c.local) {
            EXPECT_EQ(save_name(c.current), c.save) << c.current;
        }
        EXPECT_EQ(export_name(c.current, c.local), c.exported) << c.current;
    }
}

TEST(DiagnosticListing, EachRepetitionExportsByteForByteAsThePeerWroteIt)
{
    Testing::TempDir folder;
    const auto peer = std::filesystem::path(TEV_SOURCE_DIR) / "apps/tunevo/devices/core/tests/peers/make_diagnostic_files.py";
    const auto made = Testing::run_process({Testing::python_program(), peer.string(), folder.str()});
    // Stops here if the script fails and shows its error output, since the files read below would
    // not exist.
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const std::string file = Testing::read_file(folder.path() / "records3.bin");
    // The peer adds 100 bytes after the third record, so the file also checks that a cut-off
    // record adds no fourth repetition.
    ASSERT_EQ(file.size(), 3 * diagnostic_record_size + 100);
    const std::vector<uint1> data(file.begin(), file.end());
    const auto repetitions = read_repetitions(data);
    ASSERT_EQ(repetitions.size(), 3u);
    // All repetitions go into one stream in file order, because the peer's export holds them one
    // after the other.
    std::ostringstream exported;
    for (const Repetition& repetition : repetitions)
        write_vw_export(exported, *repetition.series, *repetition.spectrum);
    const std::string expected = Testing::read_file(folder.path() / "records3_export.txt");
    // The sizes must agree before the comparison below: std::mismatch with three iterators reads
    // as far as the first text goes and would run past the end of a shorter second one.
    ASSERT_EQ(exported.str().size(), expected.size());
    // Compares as a plain truth value, so a failure prints the offset of the first difference and
    // not both whole texts.
    EXPECT_TRUE(exported.str() == expected) << "first difference at "
                                            << std::mismatch(expected.begin(), expected.end(), exported.str().begin())
                                                       .first -
                                                   expected.begin();
}
