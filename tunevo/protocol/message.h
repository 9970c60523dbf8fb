// Tev::Tunevo::Message: one message of the Tunevo device-configuration
// protocol.
//
// A Packet whose first three bytes are the header
//   offset 0: sync byte, always 0xF2
//   offset 1: message type (a response carries its request's type + 0x80)
//   offset 2: transaction number (1 to 255; 0 when the sender chose none)
// followed by the body. Every number in a body is big-endian (the Packet
// operations with swap on, their default). Reading starts after the header.
#pragma once

#include "foundation/int_types.h"
#include "foundation/packet.h"

namespace Tev::Tunevo {

class Message : public Packet {
public:
    static constexpr uint4 header_size = 3;
    static constexpr uint1 sync_byte = 0xF2;

    // Request types; the response to each is the type | response_bit.
    enum MessageType : uint1 {
        type_get_settings = 15,
        type_set_settings = 16,
        type_get_setting_fragment = 17,
        type_set_setting_fragment = 18,
        type_control = 19,
        type_file_fragment = 20,
        type_discovery = 23,
        // Sent by a device, unasked, when it can take the next file fragment.
        type_file_fragment_ready = 149,
    };
    static constexpr uint1 response_bit = 0x80;
    static constexpr uint1 response_to(uint1 request_type) { return uint1(request_type | response_bit); }

    // The header {0xF2, 0, 0} and an empty body.
    Message();
    // The header {0xF2, message_type, tran_no} and an empty body.
    Message(uint1 message_type, uint1 tran_no);
    // Over received bytes, header included: a copy of them, or (copy false)
    // the caller's bytes read in place. Fewer than three bytes throws
    // Stream::WriteException. The sync byte is not checked here: the frame
    // reader does that before it builds a message.
    Message(const void* bytes, uint4 length, bool copy);

    // Header fields, read and written in place; the read position stays.
    uint1 get_message_type() { return read_byte_at(1); }
    uint1 get_tran_no() { return read_byte_at(2); }
    void set_message_type(uint1 type) { replace_byte(type, 1); }
    void set_tran_no(uint1 tran_no) { replace_byte(tran_no, 2); }

    // Appends the two nullifier bytes of the signature over every byte
    // (seed 0xAAAA), high byte first, so that the signature of the whole is
    // 0. When this message had its pair appended before and has not grown
    // since, the old pair is replaced: a message queued again carries one
    // nullifier, not one per sending.
    void append_nullifier();

private:
    // The length just after the last appended nullifier; 0 when none.
    uint4 nullified_length = 0;
};

} // namespace Tev::Tunevo
