// libFuzzer entry point of the messaging Message readers (and the packet's
// date and array readers under them): a received message of any bytes is
// read by a sequence of readers that the bytes themselves choose. A reader either takes its value or says no; the read position
// never passes the end, and a reader that says no leaves it where a retry
// may start.
#include "transport/messaging_message.h"

#include "foundation/zir_date.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Tev::Messaging::Message;

void read_all(Message& message, const std::uint8_t* script, std::size_t script_length)
{
    for (std::size_t step = 0; step < script_length && step < 64; ++step) {
        const uint4 before = message.get_read_index();
        bool ok = true;
        switch (script[step] % 20) {
        case 0: { bool v; ok = message.read_bool(v); break; }
        case 1: { uint1 v; ok = message.read_byte(v); break; }
        case 2: { uint2 v; ok = message.read_uint2(v); break; }
        case 3: { int2 v; ok = message.read_int2(v, script[step] & 0x80); break; }
        case 4: { uint4 v; ok = message.read_uint4(v, script[step] & 0x80); break; }
        case 5: { int8 v; ok = message.read_int8(v, script[step] & 0x80); break; }
        case 6: { unsigned char v[32]; ok = message.read_bytes(v, script[step] % 33); break; }
        case 7: { Packet p; ok = message.read_packet(p, script[step] % 40); break; }
        case 8: ok = message.skip_bytes(script[step] % 17); break;
        case 9: { StrAsc v; ok = message.read_str(v); break; }
        case 10: { StrUni v; ok = message.read_wstr(v); break; }
        case 11: { StrBin v; ok = message.read_bstr(v, script[step] & 0x80); break; }
        case 12: { std::string v; ok = message.read_str(v); break; }
        case 13: { std::u16string v; ok = message.read_wstr(v); break; }
        case 14: { double v; ok = message.read_double(v, script[step] & 0x80); break; }
        case 15: { float v; ok = message.read_float(v, script[step] & 0x80); break; }
        case 16: {
            // Held in a buffer of exactly its capacity, so a write past it shows.
            uint4 capacity = script[step] % 9, count;
            std::unique_ptr<unsigned char[]> v(new unsigned char[capacity]);
            ok = message.read_counted_bytes(v.get(), capacity, count);
            if (ok && count > capacity)
                std::abort();
            break;
        }
        default:
            // The packet's date and array readers throw where the message's say no.
            try {
                switch (script[step] % 20) {
                case 17: (void)message.read_nsec(script[step] & 0x80); break;
                case 18: (void)message.read_sec(script[step] & 0x80); (void)message.read_usec(); break;
                default: {
                    uint4 item_size = 1 + script[step] % 5, items = 8 / item_size;
                    std::unique_ptr<unsigned char[]> v(new unsigned char[item_size * items]);
                    message.read_array(v.get(), item_size, items, script[step] & 0x80);
                }
                }
            } catch (const Stream::ReadException&) {
                ok = false;
            }
        }
        const uint4 after = message.get_read_index();
        if (after > message.length() || after < before || (ok && after == before && script[step] % 20 < 6))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < Message::header_size) {
        try {
            Message short_message(data, uint4(size), false);
            std::abort();   // fewer bytes than a header must be refused
        } catch (const Stream::WriteException&) {
        }
        return 0;
    }
    // The message reads its own bytes, as a client reads a server's; the
    // first bytes of the body double as the script of readers.
    Message in_place(data, uint4(size), false);
    (void)in_place.get_session_no();
    (void)in_place.get_message_type();
    read_all(in_place, data + Message::header_size, size - Message::header_size);
    Message copied(data, uint4(size), true);
    read_all(copied, data, size);
    // Cut from a queue as the socket connection does.
    Tev::ByteQueue queue(16);
    queue.push(data, uint4(size));
    Message cut(queue, uint4(size));
    if (!queue.is_empty())
        std::abort();
    read_all(cut, data + size / 2, size - size / 2);
    return 0;
}
