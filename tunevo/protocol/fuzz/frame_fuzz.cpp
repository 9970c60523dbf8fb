// Fuzzing entry point of the frame decoder, which reads whatever a link
// delivers.
//
// Input: the first byte sets the chunk size the rest is fed in (1 to 256).
// Each decode_frame call must use at least one byte and no more than it was
// given, and leave at most 1025 bytes in the frame buffer. Every message the
// reader accepts starts with the sync byte and, framed again, is read back
// as the same message.
#include "foundation/checksums.h"
#include "foundation/strings.h"
#include "tunevo/protocol/frame.h"
#include "tunevo/protocol/message.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::StrBin;
using namespace Tev::Tunevo;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string bytes_of(Message& m) { return {reinterpret_cast<const char*>(m.get_storage()), m.length()}; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const uint4 chunk = uint4(data[0]) + 1;
    const auto* stream = data + 1;
    const uint4 length = uint4(size - 1);

    // The decoder's own promises, call by call.
    StrBin frame;
    bool quote = false;
    for (uint4 at = 0; at < length;) {
        uint4 piece = length - at < chunk ? length - at : chunk;
        int result = -1;
        uint4 used = decode_frame(frame, quote, result, stream + at, piece);
        check(used >= 1 && used <= piece);
        check(result >= frame_ended && result <= frame_overflow);
        check(frame.length() <= max_frame_length + 1);
        check(result != frame_need_more || used == piece);
        at += used;
        if (result != frame_need_more)
            frame.clear();
    }

    // What the reader accepts survives a second trip.
    FrameReader reader;
    std::vector<std::string> accepted;
    for (uint4 at = 0; at < length; at += chunk) {
        uint4 piece = length - at < chunk ? length - at : chunk;
        reader.feed(stream + at, piece, [&](const SharedPtr<Message>& m) {
            check(m->length() >= Message::header_size && m->get_storage()[0] == Message::sync_byte);
            accepted.push_back(bytes_of(*m));
            return true;
        });
    }
    for (const auto& bytes : accepted) {
        Message again(bytes.data(), uint4(bytes.size()), true);
        again.append_nullifier();
        check(Tev::calc_sig_for(again.get_storage(), again.length()) == 0);
        StrBin wire;
        encode_frame(wire, again.get_storage(), again.length());
        FrameReader second;
        int seen = 0;
        second.feed(wire.data(), wire.length(), [&](const SharedPtr<Message>& m) {
            check(bytes_of(*m) == bytes);
            ++seen;
            return true;
        });
        check(seen == 1);
    }
    return 0;
}
