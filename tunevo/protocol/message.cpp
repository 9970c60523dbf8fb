/*
 * Sets up the three header bytes in Packet storage and keeps a single signature pair at the end of
 * a message that is sent again.
 */
#include "tunevo/protocol/message.h"

#include "foundation/checksums.h"

namespace Tev::Tunevo {

Message::Message() : Packet(header_size) { replace_byte(sync_byte, 0); }

Message::Message(uint1 message_type, uint1 tran_no) : Message()
{
    set_message_type(message_type);
    set_tran_no(tran_no);
}

Message::Message(const void* bytes, uint4 length, bool copy) : Packet(bytes, length, header_size, copy) {}

void Message::append_nullifier()
{
    // A 6-byte message grows to 8; a second call cuts it back to 6 and signs anew, covering a
    // changed transaction number.
    if (nullified_length != 0 && length() == nullified_length) {
        storage->truncate(nullified_length - 2);
        if (read_index > nullified_length - 2)
            read_index = nullified_length - 2;
    }
    uint2 nullifier = calc_sig_nullifier(calc_sig_for(get_storage(), length()));
    add_uint2(nullifier);
    nullified_length = length();
}

} // namespace Tev::Tunevo
