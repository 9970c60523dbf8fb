// Tev::Pelgram::Message: one Pelgram message as the server's routers carry
// it for a client. The server frames and routes the packets; what a client
// holds is the header's addressing and protocol fields as members and the
// high-level body as the packet's bytes:
//   offset 0  uint1  message type
//   offset 1  uint1  transaction number
//   offset 2  ...    payload, numbers most significant byte first
// The first two bytes are the packet's header, so reading starts at the
// payload. Copies share the body's bytes, as every Packet does.
//
// The same header holds the helpers for hexadecimal record lines (":" then
// pairs of hexadecimal digits, the last pair a checksum) that the
// operating-system loaders check.
#pragma once

#include "foundation/int_types.h"
#include "foundation/packet.h"

#include <ostream>

namespace Tev::Pelgram {

class Message : public Packet {
public:
    enum protocol_type {
        protocol_pelctrl = 0,
        protocol_bmp5 = 1,
        protocol_datagram = 2,
        protocol_encrypted = 3,
    };
    static constexpr uint4 body_header_length = 2;

    // header_length zero bytes (the type and transaction bytes); created
    // now by the tick count.
    explicit Message(uint4 header_length = body_header_length);
    // A copy made to be sent on: the source's bytes (shared, or copied when
    // copy is set; header_length 0 keeps the source's) and every header
    // value but the last two, which start at zero as in a new message;
    // created now, so its age counts from the copy.
    Message(const Message& source, uint4 header_length, bool copy);
    // A message over received bytes, the header included: a copy of them
    // (copy false: the caller's bytes, read in place while the message
    // lives); header values as a new message's; created now. Fewer bytes
    // than the header throw Stream::WriteException.
    Message(const void* bytes, uint4 length, uint4 header_length, bool copy = true);
    ~Message() override = default;
    // Keeps the source's creation time too: a message handed on unchanged.
    Message(const Message&) = default;
    Message& operator=(const Message&) = default;

    // One line, no line end: the addresses, the protocol and, for PelCtrl
    // and BMP5, the type and transaction. True only for a BMP5 message of
    // type 0xA1.
    virtual bool describe(std::ostream& out);
    virtual bool needs_encryption() { return false; }

    uint1 get_message_type() { return read_byte_at(0); }
    uint1 get_transaction_no() { return read_byte_at(1); }
    void set_message_type(uint1 type) { set_first_byte(type); }
    void set_transaction_no(uint1 transaction) { replace_byte_1(transaction); }

    int4 get_send_class() const { return send_class; }
    void set_send_class(int4 value) { send_class = value; }
    int4 get_protocol() const { return protocol; }
    void set_protocol(int4 value) { protocol = value; }
    uint2 get_source_address() const { return source_address; }
    void set_source_address(uint2 address) { source_address = address; }
    uint2 get_destination_address() const { return destination_address; }
    void set_destination_address(uint2 address) { destination_address = address; }
    // The tick count at construction, and the milliseconds since (right
    // across one wrap of the 32-bit count).
    uint4 get_created_at() const { return created_at; }
    uint4 get_age() const;

private:
    // Header values the message carries unread; they travel with copies.
    int4 header_word = 2;
    uint2 header_pair[2] = {0, 0};
    int4 header_extra = 0;
    int4 send_class = 0;
    int4 protocol = protocol_pelctrl;
    uint2 source_address = 0;
    uint2 destination_address = 0;
    uint1 header_byte = 0;
    uint4 created_at;
    bool header_flag = false;
    uint1 header_bytes[2] = {0, 0};
};

class PelCtrlMessage : public Message {
public:
    PelCtrlMessage();
    // The control message over a received one: the same bytes (shared), its
    // addressing and header values, and the first two bytes read as the type
    // and the transaction whatever header the received message had.
    explicit PelCtrlMessage(const Message& received);
    // Types whose payload the node keeps secret: 7, 8, 15 to 19, 135, 136
    // and 143 to 147.
    bool needs_encryption() override;
};

class Bmp5Message : public Message {
public:
    Bmp5Message();
    // A new message of the type: the type byte set, the rest of the header
    // as a new message's.
    explicit Bmp5Message(uint1 message_type);
    // Over another message's bytes (shared) with its header values, its
    // protocol included, as the copy made to be sent on.
    explicit Bmp5Message(const Message& other);
    bool needs_encryption() override { return true; }
};

// 0 to 15 for a hexadecimal digit of either case; std::invalid_argument
// "invalid hexadecimal character" for anything else.
uint1 hex_digit_value(char digit);
// 256 less the low byte of the sum of the digit pairs after a leading ":"
// whose second digit lies before `length` (0 when that sum is 0). Throws as
// hex_digit_value for a bad digit.
uint1 hex_record_checksum(const char* text, uint4 length);
// Whether a record of `length` characters starts with ":" and its last digit
// pair is the checksum of the pairs before it. A bad digit gives false.
bool hex_record_is_valid(const char* text, uint4 length);

} // namespace Tev::Pelgram
