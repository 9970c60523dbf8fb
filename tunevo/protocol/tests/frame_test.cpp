#include "tunevo/protocol/frame.h"

#include "foundation/checksums.h"
#include "testsupport/hex.h"
#include "tunevo/protocol/message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tev::StrBin;
using Tev::Testing::bytes_from_hex;
using Tev::Testing::hex_of;
using namespace Tev::Tunevo;

std::string str(const StrBin& bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.length()}; }

// The bytes of a message of that type, number and body, nullifier appended.
std::string signed_message(uint1 type, uint1 tran_no, const std::string& body)
{
    Message m(type, tran_no);
    m.add_bytes(body.data(), uint4(body.size()));
    m.append_nullifier();
    return {reinterpret_cast<const char*>(m.get_storage()), m.length()};
}

std::string frame_of(const std::string& message)
{
    StrBin out;
    encode_frame(out, message.data(), uint4(message.size()));
    return str(out);
}

// One decode_frame call: its result, how much it used, the buffer after it.
struct Step {
    int result;
    uint4 used;
    std::string frame;
};

// Calls decode_frame over the input until it is used up, emptying the
// buffer after every result but "need more" as a receiver does.
std::vector<Step> decode_all(const std::string& input, StrBin& frame, bool& quote)
{
    std::vector<Step> steps;
    uint4 at = 0;
    do {
        int result = -1;
        uint4 used = decode_frame(frame, quote, result, input.data() + at, uint4(input.size() - at));
        steps.push_back({result, used, str(frame)});
        at += used;
        if (result != frame_need_more)
            frame.clear();
    } while (at < input.size());
    return steps;
}

std::vector<Step> decode_all(const std::string& input)
{
    StrBin frame;
    bool quote = false;
    return decode_all(input, frame, quote);
}

TEST(TunevoFrame, EncodingQuotesTheDelimiterAndTheQuoteByte)
{
    struct Case {
        const char* message;
        const char* wire;
    } cases[] = {
        {"f21305", "bdf21305bd"},
        {"f2bd01", "bdf2bcdd01bd"},
        {"f2bc01", "bdf2bcdc01bd"},
        {"bdbcbdbc", "bdbcddbcdcbcddbcdcbd"},   // only special bytes: twice as long
        {"", "bdbd"},
        {"bbbebcdd", "bdbbbebcdcddbd"},         // neighbours of the special bytes pass as they are
    };
    for (const auto& c : cases) {
        std::string message = bytes_from_hex(c.message);
        EXPECT_EQ(hex_of(frame_of(message)), c.wire) << c.message;
        // And back: the content between the delimiters decodes to the message.
        auto steps = decode_all(frame_of(message));
        ASSERT_EQ(steps.size(), 2u) << c.message;
        EXPECT_EQ(steps[1].result, frame_ended) << c.message;
        EXPECT_EQ(hex_of(steps[1].frame), c.message);
    }
}

TEST(TunevoFrame, EncodingReplacesWhatTheBufferHeld)
{
    StrBin out;
    out.append("stale", 5);
    encode_frame(out, "\xF2\x01\x02", 3);
    EXPECT_EQ(hex_of(str(out)), "bdf20102bd");
}

TEST(TunevoFrame, DecodingStepByStep)
{
    struct Case {
        const char* name;
        const char* input;
        std::vector<Step> steps;   // frame bytes in hex
    } cases[] = {
        {"the opening delimiter ends an empty frame", "bdf20102bd",
         {{frame_ended, 1, ""}, {frame_ended, 4, "f20102"}}},
        {"garbage before a frame is a frame of its own", "4142bdf2bd",
         {{frame_ended, 3, "4142"}, {frame_ended, 2, "f2"}}},
        {"several frames: each call stops at its closing delimiter", "bdf201bdbdf202bd",
         {{frame_ended, 1, ""}, {frame_ended, 3, "f201"}, {frame_ended, 1, ""}, {frame_ended, 3, "f202"}}},
        {"quoted bytes are unquoted", "f2bcdd01bcdcbd", {{frame_ended, 7, "f2bd01bc"}}},
        {"a quote before a delimiter is a bad quote, the delimiter used", "f201bcbd0203bd",
         {{frame_bad_quote, 4, ""}, {frame_ended, 3, "0203"}}},
        {"a quote before another byte is a bad quote", "f2bc4142bd", {{frame_bad_quote, 3, ""}, {frame_ended, 2, "42"}}},
        {"a quote before a quote is a bad quote", "bcbcdd", {{frame_bad_quote, 2, ""}, {frame_need_more, 1, "dd"}}},
        {"input that ends inside a frame keeps it", "f20102", {{frame_need_more, 3, "f20102"}}},
    };
    for (const auto& c : cases) {
        auto steps = decode_all(bytes_from_hex(c.input));
        ASSERT_EQ(steps.size(), c.steps.size()) << c.name;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].result, c.steps[i].result) << c.name << ", step " << i;
            EXPECT_EQ(steps[i].used, c.steps[i].used) << c.name << ", step " << i;
            EXPECT_EQ(hex_of(steps[i].frame), c.steps[i].frame) << c.name << ", step " << i;
        }
    }
}

TEST(TunevoFrame, NoInputIsNeedMore)
{
    StrBin frame;
    bool quote = false;
    int result = -1;
    EXPECT_EQ(decode_frame(frame, quote, result, nullptr, 0), 0u);
    EXPECT_EQ(result, frame_need_more);
}

TEST(TunevoFrame, AQuoteAtTheEndOfOneChunkQuotesTheFirstByteOfTheNext)
{
    StrBin frame;
    bool quote = false;
    int result = -1;
    EXPECT_EQ(decode_frame(frame, quote, result, "\xF2\xBC", 2), 2u);
    EXPECT_EQ(result, frame_need_more);
    EXPECT_TRUE(quote);
    EXPECT_EQ(decode_frame(frame, quote, result, "\xDD\xBD", 2), 2u);
    EXPECT_EQ(result, frame_ended);
    EXPECT_FALSE(quote);
    EXPECT_EQ(hex_of(str(frame)), "f2bd");
}

TEST(TunevoFrame, AFrameHoldsAtMost1024Bytes)
{
    auto quoted = [](int count) {
        std::string bytes;
        for (int i = 0; i < count; ++i)
            bytes += "\xBC\xDD";
        return bytes;
    };
    struct Case {
        const char* name;
        std::string input;
        int result;
        uint4 used;
        uint4 kept;
    } cases[] = {
        {"1024 plain bytes", std::string(1024, 'a') + "\xBD", frame_ended, 1025, 1024},
        {"1024 bytes, the last quoted", std::string(1023, 'a') + "\xBC\xDD\xBD", frame_ended, 1026, 1024},
        {"1024 quoted bytes", quoted(1024) + "\xBD", frame_ended, 2049, 1024},
        {"the 1025th plain byte", std::string(1030, 'a'), frame_overflow, 1025, 1025},
        {"the 1025th byte quoted", std::string(1024, 'a') + "\xBC\xDC" + "aa", frame_overflow, 1026, 1025},
        {"1025 quoted bytes", quoted(1030), frame_overflow, 2050, 1025},
    };
    for (const auto& c : cases) {
        StrBin frame;
        bool quote = false;
        int result = -1;
        uint4 used = decode_frame(frame, quote, result, c.input.data(), uint4(c.input.size()));
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(used, c.used) << c.name;
        EXPECT_EQ(frame.length(), c.kept) << c.name << ": the decoder leaves the buffer to its caller";
    }
}

TEST(TunevoFrame, ABufferLeftFullByItsCallerOverflowsAtTheNextByte)
{
    StrBin frame;
    frame.append(std::string(1100, 'a').data(), 1100);
    bool quote = false;
    int result = -1;
    EXPECT_EQ(decode_frame(frame, quote, result, "bc", 2), 1u);
    EXPECT_EQ(result, frame_overflow);
    frame.clear();
    EXPECT_EQ(decode_frame(frame, quote, result, "\xBD", 1), 1u);
    EXPECT_EQ(result, frame_ended);
}

TEST(TunevoFrame, TheFrameCheck)
{
    std::string good = signed_message(Message::type_control, 9, std::string("\x00\x00\x04", 3));
    std::string empty_body = signed_message(Message::response_to(Message::type_control), 0, "");
    std::string bad_sig = good;
    bad_sig[3] ^= 1;
    std::string other_sync = bytes_from_hex("f31309000004");
    uint2 n = Tev::calc_sig_nullifier(Tev::calc_sig_for(other_sync.data(), uint4(other_sync.size())));
    other_sync += char(n >> 8);
    other_sync += char(n & 0xFF);
    struct Case {
        const char* name;
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"a signed control", good, true},
        {"header and nullifier only", empty_body, true},
        {"a changed byte", bad_sig, false},
        {"another sync byte with a good signature", other_sync, false},
        {"four bytes", good.substr(0, 4), false},
        {"nothing", "", false},
    };
    ASSERT_EQ(Tev::calc_sig_for(other_sync.data(), uint4(other_sync.size())), 0);
    for (const auto& c : cases)
        EXPECT_EQ(check_frame(c.bytes.data(), uint4(c.bytes.size())), c.accepted) << c.name;
}

TEST(TunevoFrame, TheReaderHandsOverCheckedMessagesOnly)
{
    std::string a = signed_message(Message::response_to(Message::type_control), 129, std::string(1, '\x05'));
    std::string b = signed_message(Message::response_to(Message::type_get_settings), 130, "xyz");
    std::string bad = a;
    bad[4] ^= 0x40;
    std::string stream = "noise" + frame_of(a) + frame_of(bad) + "\xBC" + frame_of(b) + frame_of(b.substr(0, 4)) +
                         std::string(1500, 'z') + frame_of(b);
    // Byte by byte and whole give the same messages.
    for (uint4 chunk : {1u, 7u, uint4(stream.size())}) {
        FrameReader reader;
        std::vector<std::string> got;
        for (uint4 at = 0; at < stream.size(); at += chunk) {
            uint4 n = std::min<uint4>(chunk, uint4(stream.size()) - at);
            reader.feed(stream.data() + at, n, [&](const Tev::SharedPtr<Message>& m) {
                got.push_back(hex_of(m->get_storage(), m->length()));
                EXPECT_EQ(m->get_read_index(), Message::header_size);
                return true;
            });
        }
        // The stray 0xBC makes b's opening delimiter a bad quote, which
        // empties the buffer, so b is still read; the 1500 bytes overflow
        // and are dropped, and b behind them is read again.
        std::string a_message = hex_of(a.substr(0, a.size() - 2));
        std::string b_message = hex_of(b.substr(0, b.size() - 2));
        std::vector<std::string> want{a_message, b_message, b_message};
        EXPECT_EQ(got, want) << "chunks of " << chunk;
    }
}

TEST(TunevoFrame, TheReaderStopsWhenItsOwnerGoes)
{
    std::string a = signed_message(0x93, 1, "");
    std::string stream = frame_of(a) + frame_of(a);
    FrameReader reader;
    int calls = 0;
    reader.feed(stream.data(), uint4(stream.size()), [&](const Tev::SharedPtr<Message>&) {
        ++calls;
        return false;
    });
    EXPECT_EQ(calls, 1);
}

} // namespace
