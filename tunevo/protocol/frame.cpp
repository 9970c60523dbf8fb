#include "tunevo/protocol/frame.h"

#include "foundation/checksums.h"

namespace Tev::Tunevo {

namespace {

// 0xBC and 0xBD are the only bytes that differ from 0xBC in bit 0 alone.
inline bool is_special(unsigned char b) { return (b & 0xFEu) == frame_quote; }

// How many bytes from the start are neither quote nor delimiter, looking at
// no more than limit of them.
inline uint4 plain_run(const unsigned char* bytes, uint4 limit)
{
    uint4 i = 0;
    while (i < limit && !is_special(bytes[i]))
        ++i;
    return i;
}

} // namespace

void encode_frame(StrBin& out, const void* message, uint4 length)
{
    const auto* bytes = static_cast<const unsigned char*>(message);
    out.clear();
    out.reserve(length + 10);
    out.append(frame_delimiter);
    uint4 at = 0;
    while (at < length) {
        uint4 run = plain_run(bytes + at, length - at);
        out.append(bytes + at, run);
        at += run;
        if (at < length) {
            const unsigned char quoted[2] = {frame_quote, static_cast<unsigned char>(bytes[at] + frame_quote_offset)};
            out.append(quoted, 2);
            ++at;
        }
    }
    out.append(frame_delimiter);
}

uint4 decode_frame(StrBin& frame, bool& quote_pending, int& result, const void* input, uint4 length)
{
    const auto* bytes = static_cast<const unsigned char*>(input);
    result = frame_need_more;
    uint4 at = 0;
    while (at < length) {
        if (quote_pending) {
            quote_pending = false;
            unsigned char b = bytes[at++];
            if (b != frame_quote + frame_quote_offset && b != frame_delimiter + frame_quote_offset) {
                frame.clear();
                result = frame_bad_quote;
                return at;
            }
            frame.append(static_cast<unsigned char>(b - frame_quote_offset));
        } else {
            // Plain bytes are taken a run at a time, never beyond the byte
            // that overflows the frame.
            uint4 room = frame.length() < max_frame_length ? max_frame_length + 1 - frame.length() : 1;
            uint4 run = plain_run(bytes + at, length - at < room ? length - at : room);
            if (run > 0) {
                frame.append(bytes + at, run);
                at += run;
            } else {
                unsigned char b = bytes[at++];
                if (b == frame_delimiter) {
                    result = frame_ended;
                    return at;
                }
                quote_pending = true;
            }
        }
        if (frame.length() > max_frame_length) {
            result = frame_overflow;
            return at;
        }
    }
    return length;
}

bool check_frame(const void* bytes, uint4 length)
{
    return length >= min_frame_length && calc_sig_for(bytes, length) == 0 &&
           static_cast<const unsigned char*>(bytes)[0] == Message::sync_byte;
}

} // namespace Tev::Tunevo
