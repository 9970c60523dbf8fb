// Tunevo frames: how a message travels on a byte link.
//
//   0xBD <quoted message bytes> 0xBD
//
// The message bytes are the header, the body and the two nullifier bytes of
// the signature over header and body (seed 0xAAAA, foundation/checksums.h),
// so the signature over everything between the delimiters is 0. Inside the
// frame 0xBD is sent as 0xBC 0xDD and 0xBC as 0xBC 0xDC (the quote byte, then
// the byte + 0x20); every other byte goes as it is. At most 1024 unquoted
// bytes make a frame.
//
// A receiver accepts a frame when it holds at least 5 bytes (header and
// nullifier), its signature is 0 and it starts with the sync byte 0xF2; the
// message is the frame without its nullifier. Anything else is dropped
// without a report, and the link finds its feet again at the next 0xBD.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/protocol/message.h"

namespace Tev::Tunevo {

constexpr unsigned char frame_delimiter = 0xBD;
constexpr unsigned char frame_quote = 0xBC;
// The quoted form of a byte is the quote byte and this value added to it.
constexpr unsigned char frame_quote_offset = 0x20;
constexpr uint4 max_frame_length = 1024;
constexpr uint4 min_frame_length = Message::header_size + 2;

// Empties out and writes the frame of the message bytes (nullifier
// included) into it: one buffer for one call of the link's send.
void encode_frame(StrBin& out, const void* message, uint4 length);

// What decode_frame stopped at.
enum FrameResult : int {
    frame_ended = 0,      // a closing 0xBD; the frame buffer holds the frame
    frame_need_more = 1,  // every input byte is used; the frame goes on
    frame_bad_quote = 2,  // 0xBC followed by a byte other than 0xDC or 0xDD
    frame_overflow = 3,   // more than 1024 unquoted bytes
};

// Collects the unquoted bytes of one frame from the input into frame,
// carrying a quote that ends one input over to the next through
// quote_pending. Returns the number of input bytes used and sets result.
// After frame_ended, frame_bad_quote and frame_overflow the caller empties
// frame (a bad quote has emptied it already) and calls again with the rest
// of the input; after frame_need_more it keeps both for the next input.
uint4 decode_frame(StrBin& frame, bool& quote_pending, int& result, const void* bytes, uint4 length);

// Whether the unquoted bytes of an ended frame make a message: at least 5
// bytes, a signature of 0, the sync byte first.
bool check_frame(const void* bytes, uint4 length);

// The decoder's state and its loop: takes a link's chunks as they come and
// hands over each message that passes the frame check.
class FrameReader {
public:
    // Decodes the chunk. on_message gets a SharedPtr<Message> (a copy of the
    // frame without its nullifier) for every accepted frame and returns
    // false to stop reading this chunk (the reader's owner has gone).
    template <typename OnMessage>
    void feed(const void* bytes, uint4 length, OnMessage&& on_message)
    {
        const auto* next = static_cast<const unsigned char*>(bytes);
        while (length > 0) {
            int result;
            uint4 used = decode_frame(frame, quote_pending, result, next, length);
            next += used;
            length -= used;
            if (result == frame_need_more)
                break;
            if (result == frame_ended && check_frame(frame.data(), frame.length())) {
                SharedPtr<Message> message(new Message(frame.data(), frame.length() - 2, true));
                frame.clear();
                if (!on_message(message))
                    return;
                continue;
            }
            frame.clear();
        }
    }

    // Forgets a frame begun (the link has started afresh).
    void reset()
    {
        frame.clear();
        quote_pending = false;
    }

    StrBin frame;
    bool quote_pending = false;
};

} // namespace Tev::Tunevo
