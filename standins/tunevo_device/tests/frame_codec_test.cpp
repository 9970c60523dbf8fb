// Our frame codec beside the device stand-in's, which was written apart from
// it: both must accept the same messages from the same random streams, and
// write the same frames.
#include "foundation/strings.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"
#include "tunevo/protocol/frame.h"
#include "tunevo/protocol/message.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Testing;

namespace {

// Replays the line-by-line report of a Python peer, run once per seed, against our frame codec. A
// stream line sets the bytes and empties the expected list, message lines fill that list, and an
// end line compares it, order included, with what our reader finds. Encode lines stand apart from
// the streams and each compare one written frame.
std::string peer_path() { return std::string(TEV_TEST_DIR) + "/peers/frame_streams.py"; }

// Our reader's messages from the stream, fed in random chunks.
std::vector<std::string> our_messages(const std::string& stream, std::mt19937& rng)
{
    // One reader serves the whole stream, as a frame may be split between chunks.
    Tunevo::FrameReader reader;
    std::vector<std::string> found;
    std::size_t at = 0;
    while (at < stream.size()) {
        std::size_t size = std::uniform_int_distribution<std::size_t>(1, 97)(rng);
        // The last chunk is cut to what is left: for 100 bytes, draws of 97 and 50 give chunks of
        // 97 and 3.
        size = std::min(size, stream.size() - at);
        reader.feed(stream.data() + at, uint4(size), [&](const SharedPtr<Tunevo::Message>& m) {
            found.push_back(hex_of(m->get_storage(), m->length()));
            return true;
        });
        at += size;
    }
    return found;
}

TEST(TunevoFrameCodecs, BothCodecsAcceptTheSameMessagesFromRandomStreams)
{
    for (int seed : {1, 2, 3}) {
        ProcessResult peer = run_process({python_program(), peer_path(), std::to_string(seed), "300"});
        ASSERT_EQ(peer.exit_code, 0) << peer.err;
        // Seeded once and shared by all streams of this seed, so a later stream's chunk sizes
        // depend on the draws before it.
        std::mt19937 rng{unsigned(seed)};
        std::string stream;
        std::vector<std::string> theirs;
        int streams = 0, messages = 0, encodings = 0;
        for (const auto& line : lines_of(peer.out)) {
            std::istringstream words(line);
            std::string kind, a, b;
            // Words a line doesn't have stay empty, so an end line needs no operands.
            words >> kind >> a >> b;
            if (kind == "stream") {
                stream = bytes_from_hex(a);
                theirs.clear();
            } else if (kind == "message") {
                theirs.push_back(a);
            } else if (kind == "end") {
                EXPECT_EQ(our_messages(stream, rng), theirs) << "seed " << seed << ", stream " << hex_of(stream);
                ++streams;
                messages += int(theirs.size());
            } else if (kind == "encode") {
                std::string message = bytes_from_hex(a);
                Tunevo::Message signed_message(message.data(), uint4(message.size()), true);
                signed_message.append_nullifier();
                StrBin frame;
                // The length is read after the nullifier went on, so the frame includes it.
                Tunevo::encode_frame(frame, signed_message.get_storage(), signed_message.length());
                EXPECT_EQ(hex_of(frame.data(), frame.length()), b) << "message " << a;
                ++encodings;
            }
        }
        // The counts catch a peer that exits with 0 but printed too little, which would otherwise
        // pass with nothing compared.
        EXPECT_EQ(streams, 300) << "seed " << seed;
        EXPECT_GT(messages, 300) << "seed " << seed << ": the streams hold good frames";
        EXPECT_EQ(encodings, 200) << "seed " << seed;
    }
}

} // namespace
