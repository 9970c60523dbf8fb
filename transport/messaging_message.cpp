#include "transport/messaging_message.h"

#include <cstring>

namespace Tev::Messaging {

namespace {

// Runs a throwing Packet read and reports whether it succeeded.
template <typename Read>
bool checked(Read read)
{
    try {
        read();
        return true;
    } catch (const Stream::ReadException&) {
        return false;
    }
}

} // namespace

Message::Message() : Packet(header_size) {}

Message::Message(uint4 session_no, uint4 message_type) : Packet(header_size)
{
    replace_uint4(session_no, 0, true);
    replace_uint4(message_type, 4, true);
}

Message::Message(const Packet& other, bool deep) : Packet(other, 0, deep) {}

Message::Message(const void* bytes, uint4 length, bool copy) : Packet(bytes, length, header_size, copy) {}

Message::Message(ByteQueue& queue, uint4 length) : Packet(length, header_size)
{
    if (queue.size() < length)
        throw Stream::ReadException();
    // Straight from the queue's storage: at most two pieces when it wraps.
    for (uint4 left = length; left > 0;) {
        uint4 count = 0;
        const unsigned char* piece = queue.front_piece(count);
        count = count < left ? count : left;
        add_bytes(piece, count);
        queue.pop_discard(count);
        left -= count;
    }
}

uint4 Message::get_session_no() { return read_uint4_at(0, true); }

uint4 Message::get_message_type() { return read_uint4_at(4, true); }

void Message::add_str(const StrAsc& text)
{
    add_uint4(text.length(), true);
    add_bytes(text.data(), text.length());
}

void Message::add_str(const char* text)
{
    uint4 count = text ? uint4(std::strlen(text)) : 0;
    add_uint4(count, true);
    add_bytes(text, count);
}

void Message::add_str(const std::string& text)
{
    add_uint4(uint4(text.size()), true);
    add_bytes(text.data(), uint4(text.size()));
}

void Message::add_wstr(const StrUni& text)
{
    add_uint4(text.length(), true);
    for (char16_t unit : text)
        add_uint2(uint2(unit), true);
}

void Message::add_wstr(const char16_t* text)
{
    uint4 count = 0;
    if (text)
        while (text[count])
            ++count;
    add_uint4(count, true);
    for (uint4 i = 0; i < count; ++i)
        add_uint2(uint2(text[i]), true);
}

void Message::add_bstr(const StrBin& bytes)
{
    add_uint4(bytes.length(), true);
    add_bytes(bytes.data(), bytes.length());
}

bool Message::read_bool(bool& value)
{
    return checked([&] { value = Packet::read_bool(); });
}

bool Message::read_byte(uint1& value)
{
    return checked([&] { value = Packet::read_byte(); });
}

bool Message::read_uint2(uint2& value)
{
    return checked([&] { value = Packet::read_uint2(true); });
}

bool Message::read_int2(int2& value, bool native_order)
{
    return checked([&] { value = Packet::read_int2(!native_order); });
}

bool Message::read_uint4(uint4& value, bool native_order)
{
    return checked([&] { value = Packet::read_uint4(!native_order); });
}

bool Message::read_int8(int8& value, bool native_order)
{
    return checked([&] { value = Packet::read_int8(!native_order); });
}

bool Message::read_bytes(void* dest, uint4 count)
{
    return checked([&] { Packet::read_bytes(dest, count, false); });
}

bool Message::read_packet(Packet& dest, uint4 count)
{
    if (whats_left() < count)
        return false;
    const unsigned char* bytes = get_storage() + read_index;
    dest.add_bytes(bytes, count);
    read_index += count;
    return true;
}

bool Message::skip_bytes(uint4 count)
{
    if (uint8(length()) < uint8(read_index) + count)
        return false;
    read_index += count;
    return true;
}

bool Message::read_count(uint4& count, uint4 unit)
{
    if (!checked([&] { count = Packet::read_uint4(true); }))
        return false;
    return uint8(count) * unit <= whats_left();
}

bool Message::read_str(StrAsc& value)
{
    uint4 count;
    if (!read_count(count, 1))
        return false;
    value.clear();
    value.resize(count);
    Packet::read_bytes(value.data(), count, false);
    return true;
}

bool Message::read_wstr(StrUni& value)
{
    uint4 count;
    if (!read_count(count, 2))
        return false;
    value.clear();
    value.reserve(count);
    for (uint4 i = 0; i < count; ++i)
        value.append(char16_t(Packet::read_uint2(true)));
    return true;
}

bool Message::read_bstr(StrBin& value, bool append)
{
    uint4 count;
    if (!read_count(count, 1))
        return false;
    if (!append)
        value.clear();
    uint4 start = value.length();
    if (uint8(start) + count > 0xFFFFFFFFu)
        return false;
    value.resize(start + count);
    Packet::read_bytes(value.data() + start, count, false);
    return true;
}

void Message::set_session_no(uint4 session_no) { replace_uint4(session_no, 0, true); }

void Message::set_message_type(uint4 message_type) { replace_uint4(message_type, 4, true); }

bool Message::read_str(std::string& value)
{
    uint4 count;
    if (!read_count(count, 1))
        return false;
    value.resize(count);
    Packet::read_bytes(value.data(), count, false);
    return true;
}

bool Message::read_wstr(std::u16string& value)
{
    uint4 count;
    if (!read_count(count, 2))
        return false;
    value.resize(count);
    for (uint4 i = 0; i < count; ++i)
        value[i] = char16_t(Packet::read_uint2(true));
    return true;
}

bool Message::read_counted_bytes(void* dest, uint4 capacity, uint4& count)
{
    uint4 announced;
    if (!read_count(announced, 1) || announced > capacity)
        return false;
    Packet::read_bytes(dest, announced, false);
    count = announced;
    return true;
}

bool Message::read_double(double& value, bool little_endian)
{
    return checked([&] { value = Packet::read_double(!little_endian); });
}

bool Message::read_float(float& value, bool little_endian)
{
    return checked([&] { value = Packet::read_float(!little_endian); });
}

} // namespace Tev::Messaging
