#include "tunevo/protocol/message.h"

namespace Tev::Tunevo {

Message::Message() : Packet(header_size) { replace_byte(sync_byte, 0); }

Message::Message(uint1 message_type, uint1 tran_no) : Message()
{
    set_message_type(message_type);
    set_tran_no(tran_no);
}

Message::Message(const void* bytes, uint4 length, bool copy) : Packet(bytes, length, header_size, copy) {}

} // namespace Tev::Tunevo
