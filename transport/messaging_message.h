// Tev::Messaging::Message: one message of the Veyra messaging protocol.
//
// A Packet whose first eight bytes are the header
//   offset 0, uint4 big-endian: session number
//   offset 4, uint4 big-endian: message type
// followed by a body. Body forms added here (numbers big-endian):
//   byte string  uint4 byte count, then the bytes (no terminator)
//   wide string  uint4 count of UTF-16 units, then each unit as uint2
//   binary block uint4 byte count, then the bytes
// The checked readers return false instead of throwing when the message runs
// short; a string reader that finds too few bytes after its count leaves the
// target untouched and the read position just after the count.
#pragma once

#include "foundation/byte_queue.h"
#include "foundation/int_types.h"
#include "foundation/packet.h"
#include "foundation/strings.h"

#include <string>
#include <utility>
#include <vector>

namespace Tev::Messaging {

class Message : public Packet {
public:
    static constexpr uint4 header_size = 8;

    // Eight zero header bytes, empty body.
    Message();
    // The header of an outgoing message, empty body.
    Message(uint4 session_no, uint4 message_type);
    // A copy of another packet keeping its header length and read position:
    // sharing its bytes, or (deep) with its own copy.
    Message(const Packet& other, bool deep);
    // Over received bytes: a copy, or (copy false) the bytes read in place.
    // Fewer than eight bytes throws Stream::WriteException.
    Message(const void* bytes, uint4 length, bool copy);
    // Moves exactly length bytes from the front of the queue. A queue holding
    // fewer throws Stream::ReadException and keeps its bytes.
    Message(ByteQueue& queue, uint4 length);

    // Header fields; they do not move the read position.
    uint4 get_session_no();
    uint4 get_message_type();
    // Overwrite the header fields (big-endian); the body and read position stay.
    void set_session_no(uint4 session_no);
    void set_message_type(uint4 message_type);

    void add_str(const StrAsc& text);
    void add_str(const char* text);
    void add_str(const std::string& text);
    void add_wstr(const StrUni& text);
    void add_wstr(const char16_t* text);
    void add_bstr(const StrBin& bytes);

    // Checked readers: true when the value was there.
    bool read_bool(bool& value);
    bool read_byte(uint1& value);
    bool read_uint2(uint2& value);
    bool read_int2(int2& value, bool native_order = false);
    bool read_uint4(uint4& value, bool native_order = false);
    bool read_int8(int8& value, bool native_order = false);
    bool read_bytes(void* dest, uint4 count);
    // Appends count bytes to dest; nothing moves when they are not all there.
    bool read_packet(Packet& dest, uint4 count);
    // Skipping exactly to the end succeeds.
    bool skip_bytes(uint4 count);
    bool read_str(StrAsc& value);
    bool read_wstr(StrUni& value);
    bool read_bstr(StrBin& value, bool append = false);
    // The same string forms into standard strings (UTF-16 units for the
    // wide form).
    bool read_str(std::string& value);
    bool read_wstr(std::u16string& value);
    // A counted block of bytes (a uint4 count, then the bytes) into a buffer
    // of capacity bytes: false, after the count, when the count exceeds the
    // capacity or the bytes that are left; count tells how many were read.
    // (The counted form of the generic read_value.)
    bool read_counted_bytes(void* dest, uint4 capacity, uint4& count);
    // IEEE doubles and floats, big-endian unless little_endian; nothing is
    // consumed when too few bytes are left. (The float forms of read_value.)
    bool read_double(double& value, bool little_endian = false);
    bool read_float(float& value, bool little_endian = false);
    using Packet::read_double;
    using Packet::read_float;
    // A uint4 count, then that many items, each read by read_one(item) and
    // appended one at a time (the count alone reserves nothing); false at
    // the first that runs past the message, the ones before it kept.
    template <typename Item, typename ReadOne>
    bool read_counted(std::vector<Item>& into, ReadOne read_one)
    {
        uint4 count = 0;
        if (!read_uint4(count))
            return false;
        for (uint4 i = 0; i < count; ++i) {
            Item item;
            if (!read_one(item))
                return false;
            into.push_back(std::move(item));
        }
        return true;
    }

private:
    // The uint4 count of a string form and whether `unit` bytes per counted
    // item follow it.
    bool read_count(uint4& count, uint4 unit);
};

} // namespace Tev::Messaging
