#include "veyra/pelgram/pelgram_message.h"

#include "foundation/text_helpers.h"
#include "platform/clock.h"

#include <stdexcept>

namespace Tev::Pelgram {

Message::Message(uint4 header_length) : Packet(header_length), created_at(Tev::Platform::tick_count()) {}

Message::Message(const Message& source, uint4 header_length, bool copy)
    : Packet(source, header_length, copy),
      header_word(source.header_word),
      header_pair{source.header_pair[0], source.header_pair[1]},
      header_extra(source.header_extra),
      send_class(source.send_class),
      protocol(source.protocol),
      source_address(source.source_address),
      destination_address(source.destination_address),
      header_byte(source.header_byte),
      created_at(Tev::Platform::tick_count()),
      header_flag(source.header_flag)
{
}

Message::Message(const void* bytes, uint4 length, uint4 header_length, bool copy)
    : Packet(bytes, length, header_length, copy), created_at(Tev::Platform::tick_count())
{
}

uint4 Message::get_age() const
{
    return counter_elapsed(created_at);
}

bool Message::describe(std::ostream& out)
{
    static const char separator[] = "\",\"";
    out << "src: " << source_address << separator << "dest: " << destination_address << separator << "proto: ";
    switch (protocol) {
    case protocol_pelctrl:
        out << "PelCtrl";
        break;
    case protocol_bmp5:
        out << "BMP5";
        break;
    case protocol_datagram:
        out << "datagram";
        break;
    case protocol_encrypted:
        out << "encrypted";
        break;
    default:
        out << "unknown";
    }
    if (protocol != protocol_pelctrl && protocol != protocol_bmp5)
        return false;
    if (length() < body_header_length) {
        out << separator << "empty";
        return false;
    }
    static const char digits[] = "0123456789abcdef";
    uint1 type = get_message_type();
    out << separator << "type: 0x" << digits[type >> 4] << digits[type & 0x0F] << separator
        << "tran: " << unsigned(get_transaction_no());
    return protocol == protocol_bmp5 && type == 0xA1;
}

PelCtrlMessage::PelCtrlMessage() : Message(body_header_length)
{
    set_protocol(protocol_pelctrl);
}

PelCtrlMessage::PelCtrlMessage(const Message& received) : Message(received, body_header_length, false) {}

bool PelCtrlMessage::needs_encryption()
{
    switch (get_message_type()) {
    case 7:
    case 8:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 135:
    case 136:
    case 143:
    case 144:
    case 145:
    case 146:
    case 147:
        return true;
    default:
        return false;
    }
}

Bmp5Message::Bmp5Message() : Message(body_header_length)
{
    set_protocol(protocol_bmp5);
}

Bmp5Message::Bmp5Message(uint1 message_type) : Message(body_header_length)
{
    set_protocol(protocol_bmp5);
    set_message_type(message_type);
}

Bmp5Message::Bmp5Message(const Message& other) : Message(other, body_header_length, false) {}

uint1 hex_digit_value(char digit)
{
    if (digit >= '0' && digit <= '9')
        return uint1(digit - '0');
    if (digit >= 'A' && digit <= 'F')
        return uint1(digit - 'A' + 10);
    if (digit >= 'a' && digit <= 'f')
        return uint1(digit - 'a' + 10);
    throw std::invalid_argument("invalid hexadecimal character");
}

uint1 hex_record_checksum(const char* text, uint4 length)
{
    uint4 start = (length > 0 && text[0] == ':') ? 1 : 0;
    uint1 sum = 0;
    for (uint4 i = start; i + 1 < length; i += 2)
        sum = uint1(sum + (hex_digit_value(text[i]) << 4 | hex_digit_value(text[i + 1])));
    return sum == 0 ? 0 : uint1(256 - sum);
}

bool hex_record_is_valid(const char* text, uint4 length)
{
    if (length <= 3 || text[0] != ':')
        return false;
    try {
        uint1 stated = uint1(hex_digit_value(text[length - 2]) << 4 | hex_digit_value(text[length - 1]));
        return hex_record_checksum(text, length - 2) == stated;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

} // namespace Tev::Pelgram
