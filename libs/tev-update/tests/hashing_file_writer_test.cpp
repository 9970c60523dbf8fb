// The download's writer: every byte reaches the file in order and the digest
// is the one of the same bytes hashed in one go, however the bytes arrive;
// a full disk is reported, never taken for a complete file.
#include "libs/tev-update/hashing_file_writer.h"

#include "foundation/message_digest.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Tev::ByteQueue;
using Tev::Sha256Digest;
using Tev::UpdateLibrary::HashingFileWriter;

namespace {

// The same count gives the same bytes on each run, since the start state is fixed. The byte is
// taken from bits 16 to 23 because the lowest bits of such a generator repeat after a short cycle:
// the low byte of the state comes round every 256 steps, and pieces written in the wrong order
// could then look right.
std::vector<unsigned char> pattern_bytes(std::size_t count)
{
    std::vector<unsigned char> bytes(count);
    unsigned state = 12345;
    for (unsigned char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 16);
    }
    return bytes;
}

std::string sha256_in_one_go(const std::vector<unsigned char>& bytes)
{
    Sha256Digest digest;
    digest.reset();
    digest.update(bytes.data(), uint4(bytes.size()));
    return digest.final_base64().to_string();
}

// Reads through stream buffer iterators, which skip no white space, so the result is the file byte
// for byte. A path that cannot be opened gives an empty vector.
std::vector<unsigned char> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(HashingFileWriter, TheFileAndTheDigestHoldEveryByteInOrder)
{
    constexpr std::size_t piece = HashingFileWriter::piece_size;
    // Sizes lie around the piece boundary, where a piece is just short, just full or just begun.
    // The step must be above 0, or the loop below would not advance.
    struct Row {
        std::size_t size;
        std::size_t step;   // bytes a call
        bool queued;        // through a byte queue, as the response arrives
    } rows[] = {
        {0, 1024, true},
        {1, 1024, true},
        {piece - 1, 1024, true},
        {piece, 1024, true},
        {piece + 1, 1024, true},
        // More pieces than may wait, so the taking side waits for the disk.
        {piece * (HashingFileWriter::pieces_in_flight + 3) + 17, 1024, true},
        {piece * (HashingFileWriter::pieces_in_flight + 3) + 17, 100003, false},
        {3 * piece, 3 * piece, false},
    };
    Tev::Testing::TempDir folder;
    int number = 0;
    for (const Row& row : rows) {
        const std::string what = std::to_string(row.size) + " bytes, " + std::to_string(row.step) + " a call";
        const std::vector<unsigned char> bytes = pattern_bytes(row.size);
        const std::string path = (folder / ("file-" + std::to_string(++number))).string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        {
            // The writer works on the file but the test closes it. The inner block ends the
            // writer's life before fclose, so nothing can write to a closed file.
            HashingFileWriter writer(file);
            ByteQueue queue(1024);
            // With size 0 the body does not run, so finish() is called on a writer that took
            // nothing and the digest must be that of empty input.
            for (std::size_t at = 0; at < bytes.size(); at += row.step) {
                // The last call takes what is left: size 1 with step 1024 gives a count of 1.
                const std::size_t count = std::min(row.step, bytes.size() - at);
                if (row.queued) {
                    queue.push(bytes.data() + at, uint4(count));
                    ASSERT_TRUE(writer.take(queue)) << what;
                    EXPECT_TRUE(queue.is_empty()) << what;
                } else {
                    ASSERT_TRUE(writer.take(bytes.data() + at, count)) << what;
                }
            }
            ASSERT_TRUE(writer.finish()) << what;
            EXPECT_EQ(writer.digest_base64().to_string(), sha256_in_one_go(bytes)) << what;
        }
        std::fclose(file);
        // Read back only after fclose, which flushes what the C library still buffers.
        EXPECT_TRUE(file_bytes(path) == bytes) << what;
    }
}

TEST(HashingFileWriter, AFullDiskIsReported)
{
    // On Linux this device opens like a file but fails writes with "no space left", so the error
    // shows up only once bytes go out.
    std::FILE* file = std::fopen("/dev/full", "wb");
    if (file == nullptr)
        GTEST_SKIP() << "no /dev/full";
    const std::vector<unsigned char> bytes = pattern_bytes(HashingFileWriter::piece_size * 3);
    {
        HashingFileWriter writer(file);
        // The result is left unchecked here; the failure must at the latest be reported by
        // finish().
        writer.take(bytes.data(), bytes.size());
        EXPECT_FALSE(writer.finish());
        EXPECT_FALSE(writer.take(bytes.data(), bytes.size())) << "nothing further is taken";
    }
    std::fclose(file);
}

TEST(HashingFileWriter, LettingGoWithBytesStillWaitingWritesAPrefixOnly)
{
    Tev::Testing::TempDir folder;
    const std::string path = (folder / "cut").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::vector<unsigned char> bytes = pattern_bytes(HashingFileWriter::piece_size * 6);
    {
        // There is no finish() here, so the destructor meets whatever still waits. How much
        // reached the file is open: any length from nothing to all six pieces passes, as long as
        // the bytes are the first ones.
        HashingFileWriter writer(file);
        ASSERT_TRUE(writer.take(bytes.data(), bytes.size()));
    }
    std::fclose(file);
    const std::vector<unsigned char> written = file_bytes(path);
    // Must come before the comparison, which walks the length of the written bytes and would run
    // past the end of the pattern if the file were longer.
    ASSERT_LE(written.size(), bytes.size());
    EXPECT_TRUE(std::equal(written.begin(), written.end(), bytes.begin()));
}
