#include "foundation/packet.h"

#include "foundation/exceptions.h"
#include "foundation/number_format.h"
#include "foundation/zir_date.h"

#include <cstring>
#include <utility>

namespace {

// True when count bytes from offset lie within length (without wrapping).
bool fits(uint4 offset, uint4 count, uint4 length)
{
    return uint8(offset) + count <= length;
}

void copy_out(void* dest, const unsigned char* source, uint4 count, bool swap)
{
    auto* out = static_cast<unsigned char*>(dest);
    if (swap) {
        for (uint4 i = 0; i < count; ++i)
            out[i] = source[count - 1 - i];
    } else if (count) {
        std::memcpy(out, source, count);
    }
}

} // namespace

// ---- storage base: refuses everything ---------------------------------------

void Packet::IMessage::read_bytes(void*, uint4, uint4, bool) { throw Stream::ReadException(); }
void Packet::IMessage::add_bytes(const void*, uint4, bool) { throw Stream::WriteException(); }
void Packet::IMessage::replace_bytes(const void*, uint4, uint4, bool) { throw Stream::WriteException(); }
void Packet::IMessage::reset(uint4) { throw Stream::WriteException(); }
void Packet::IMessage::truncate(uint4) { throw Stream::WriteException(); }
void Packet::IMessage::reserve(uint4) {}

// ---- owning storage -------------------------------------------------------------

Packet::OwnerStream::OwnerStream(const void* source, uint4 count) : bytes(source, count) {}

void Packet::OwnerStream::read_bytes(void* dest, uint4 count, uint4 offset, bool swap)
{
    if (!fits(offset, count, bytes.length()))
        throw Stream::ReadException();
    copy_out(dest, bytes.data() + offset, count, swap);
}

void Packet::OwnerStream::add_bytes(const void* source, uint4 count, bool swap)
{
    try {
        if (!swap) {
            bytes.append(source, count);
        } else {
            bytes.reserve(count);
            auto* in = static_cast<const unsigned char*>(source);
            for (uint4 i = count; i > 0; --i)
                bytes.append(in[i - 1]);
        }
    } catch (const Tev::MsgExcept&) {
        throw Stream::WriteException();
    }
}

void Packet::OwnerStream::replace_bytes(const void* source, uint4 count, uint4 offset, bool swap)
{
    if (!fits(offset, count, bytes.length()))
        throw Stream::WriteException();
    copy_out(bytes.data() + offset, static_cast<const unsigned char*>(source), count, swap);
}

void Packet::OwnerStream::reset(uint4 count)
{
    bytes.clear();
    bytes.reserve(count);
    bytes.resize(count);
}

void Packet::OwnerStream::truncate(uint4 count)
{
    if (count < bytes.length())
        bytes.resize(count);
}

void Packet::OwnerStream::reserve(uint4 count)
{
    if (bytes.capacity() < count)
        bytes.reserve(count - bytes.length() + 1);
}

// ---- storage in its own room ----------------------------------------------------

Packet::RoomStream::RoomStream(void* place, std::size_t place_size)
    : room(static_cast<unsigned char*>(place)), room_size(uint4(place_size)), used(0)
{
}

Packet::RoomStream::RoomStream(void* place, std::size_t place_size, const void* source, uint4 count)
    : room(static_cast<unsigned char*>(place)), room_size(uint4(place_size)), used(count)
{
    if (count > place_size)
        throw Stream::WriteException();
    if (count)
        std::memcpy(room, source, count);
}

void Packet::RoomStream::move_to_heap()
{
    heap.add_bytes(room, used, false);
    on_heap = true;
}

void Packet::RoomStream::read_bytes(void* dest, uint4 count, uint4 offset, bool swap)
{
    if (on_heap) {
        heap.read_bytes(dest, count, offset, swap);
        return;
    }
    if (!fits(offset, count, used))
        throw Stream::ReadException();
    copy_out(dest, room + offset, count, swap);
}

void Packet::RoomStream::add_bytes(const void* source, uint4 count, bool swap)
{
    if (!on_heap && !fits(used, count, room_size))
        move_to_heap();
    if (on_heap) {
        heap.add_bytes(source, count, swap);
        return;
    }
    copy_out(room + used, static_cast<const unsigned char*>(source), count, swap);
    used += count;
}

void Packet::RoomStream::replace_bytes(const void* source, uint4 count, uint4 offset, bool swap)
{
    if (on_heap) {
        heap.replace_bytes(source, count, offset, swap);
        return;
    }
    if (!fits(offset, count, used))
        throw Stream::WriteException();
    copy_out(room + offset, static_cast<const unsigned char*>(source), count, swap);
}

void Packet::RoomStream::reset(uint4 count)
{
    if (!on_heap && count <= room_size) {
        if (count)
            std::memset(room, 0, count);
        used = count;
        return;
    }
    on_heap = true;
    heap.reset(count);
}

void Packet::RoomStream::truncate(uint4 count)
{
    if (on_heap)
        heap.truncate(count);
    else if (count < used)
        used = count;
}

void Packet::RoomStream::reserve(uint4 count)
{
    if (!on_heap && count > room_size)
        move_to_heap();
    if (on_heap)
        heap.reserve(count);
}

// ---- renting storage ------------------------------------------------------------

Packet::RenterStream::RenterStream(const void* source, uint4 source_count)
    : bytes(static_cast<const unsigned char*>(source)), count(source ? source_count : 0)
{
}

void Packet::RenterStream::read_bytes(void* dest, uint4 n, uint4 offset, bool swap)
{
    if (!fits(offset, n, count))
        throw Stream::ReadException();
    copy_out(dest, bytes + offset, n, swap);
}

void Packet::RenterStream::truncate(uint4 new_count)
{
    if (new_count < count)
        count = new_count;
}

// ---- packet -------------------------------------------------------------------------

Packet::Packet(uint4 header_length)
    : header_length(header_length), read_index(header_length), storage(Tev::SharedPtr<OwnerStream>::make())
{
    storage->reset(header_length);
}

Packet::Packet(uint4 capacity, uint4 header_length)
    : header_length(header_length),
      read_index(header_length),
      storage(Tev::SharedPtr<RoomStream>::make_with_room(capacity))
{
}

Packet::Packet(const void* bytes, uint4 count, uint4 header_length, bool copy)
    : header_length(header_length),
      read_index(header_length),
      storage(count < header_length ? Tev::SharedPtr<IMessage>(nullptr)
              : copy ? Tev::SharedPtr<IMessage>(Tev::SharedPtr<RoomStream>::make_with_room(count, bytes, count))
                     : Tev::SharedPtr<IMessage>(Tev::SharedPtr<RenterStream>::make(bytes, count)))
{
    if (count < header_length)
        throw WriteException();
}

Packet::Packet(const Packet& other, uint4 header_length, bool deep)
    : Stream(),
      header_length(header_length ? header_length : other.header_length),
      read_index(other.read_index),
      storage(other.storage)
{
    if (deep) {
        IMessage& source = *other.storage;
        storage = Tev::SharedPtr<IMessage>(new OwnerStream(source.get_storage(), source.length()));
    }
    if (read_index < this->header_length)
        read_index = this->header_length;
}

Packet::Packet(const Packet& other)
    : Stream(), header_length(other.header_length), read_index(other.read_index), storage(other.storage)
{
}

Packet& Packet::operator=(const Packet& other)
{
    storage = other.storage;
    header_length = other.header_length;
    read_index = other.read_index;
    return *this;
}

uint4 Packet::length() { return storage->length(); }

uint4 Packet::whats_left()
{
    uint4 total = storage->length();
    return total > read_index ? total - read_index : 0;
}

void Packet::read_bytes(void* dest, uint4 count, bool swap)
{
    if (storage.is_null())
        throw ReadException();
    storage->read_bytes(dest, count, read_index, swap);
    read_index += count;
}

void Packet::add_bytes(const void* source, uint4 count, bool swap)
{
    if (storage.is_null())
        throw WriteException();
    // Fewer than two bytes read the same either way; going through the
    // storage's own append also lets storage that takes no bytes refuse an
    // empty append, as it refuses the plain one.
    if (!swap || count < 2) {
        storage->add_bytes(source, count, false);
        return;
    }
    // Reversed a piece at a time in a buffer of our own, one append to the
    // storage a piece: every number of every message is written this way.
    // A run of several pieces has its room made first.
    unsigned char piece[64];
    if (count > sizeof piece && fits(storage->length(), count, 0xFFFFFFFFu))
        storage->reserve(storage->length() + count);
    auto* in = static_cast<const unsigned char*>(source);
    for (uint4 done = 0; done < count;) {
        uint4 const n = count - done < sizeof piece ? count - done : uint4(sizeof piece);
        for (uint4 k = 0; k < n; ++k)
            piece[k] = in[count - 1 - done - k];
        storage->add_bytes(piece, n, false);
        done += n;
    }
}

void Packet::add_asciiz(const char* text)
{
    if (text == nullptr)
        text = "";
    add_bytes(text, uint4(std::strlen(text)) + 1);
}

void Packet::add_file(std::FILE* file, uint4 count)
{
    unsigned char chunk[512];
    while (count > 0) {
        std::size_t want = count < sizeof chunk ? count : sizeof chunk;
        std::size_t got = std::fread(chunk, 1, want, file);
        if (got == 0)
            break;
        add_bytes(chunk, uint4(got));
        count -= uint4(got);
    }
}

uint1 Packet::read_byte()
{
    uint1 value;
    read_bytes(&value, 1);
    return value;
}

namespace {

template <typename T>
T read_value(Packet& packet, bool swap)
{
    T value;
    packet.read_bytes(&value, sizeof value, swap);
    return value;
}

} // namespace

uint2 Packet::read_uint2(bool swap) { return read_value<uint2>(*this, swap); }
int2 Packet::read_int2(bool swap) { return read_value<int2>(*this, swap); }
uint4 Packet::read_uint4(bool swap) { return read_value<uint4>(*this, swap); }
int4 Packet::read_int4(bool swap) { return read_value<int4>(*this, swap); }
int8 Packet::read_int8(bool swap) { return read_value<int8>(*this, swap); }
uint8 Packet::read_uint8(bool swap) { return read_value<uint8>(*this, swap); }
float Packet::read_float(bool swap) { return read_value<float>(*this, swap); }
double Packet::read_double(bool swap) { return read_value<double>(*this, swap); }

void Packet::read_asciiz(StrAsc& target)
{
    target.clear();
    for (char c; (c = char(read_byte())) != 0;)
        target.append(c);
}

void Packet::read_bytes_to(Packet& target, uint4 count)
{
    if (length() < count)
        throw ReadException();
    for (uint4 i = 0; i < count; ++i)
        target.add_byte(read_byte());
}

void Packet::read_bytes_to(StrBin& target, uint4 count, bool reverse)
{
    if (length() < count)
        throw ReadException();
    target.clear();
    for (uint4 i = 0; i < count; ++i)
        target.append(read_byte());
    if (reverse) {
        unsigned char* p = target.data();
        for (uint4 i = 0, j = target.length(); i + 1 < j; ++i, --j)
            std::swap(p[i], p[j - 1]);
    }
}

void Packet::read_bytes_at(void* dest, uint4 count, uint4 offset, bool swap)
{
    storage->read_bytes(dest, count, offset, swap);
}

uint1 Packet::read_byte_at(uint4 offset)
{
    uint1 value;
    read_bytes_at(&value, 1, offset);
    return value;
}

uint2 Packet::read_uint2_at(uint4 offset, bool swap)
{
    uint2 value;
    read_bytes_at(&value, sizeof value, offset, swap);
    return value;
}

uint4 Packet::read_uint4_at(uint4 offset, bool swap)
{
    uint4 value;
    read_bytes_at(&value, sizeof value, offset, swap);
    return value;
}

uint1 Packet::get_second_byte()
{
    if (storage.is_null())
        throw Tev::SharedPtrException<IMessage>();
    return read_byte_at(1);
}

float Packet::read_fs3()
{
    unsigned char bytes[3];
    read_bytes(bytes, sizeof bytes);
    return Tev::fs3_to_float(bytes);
}

void Packet::replace_bytes(const void* source, uint4 count, uint4 offset, bool swap)
{
    if (storage.is_null())
        throw WriteException();
    if (!swap) {
        storage->replace_bytes(source, count, offset, false);
        return;
    }
    // Byte by byte; checked as a whole first, so a replacement running past
    // the end changes nothing.
    if (!fits(offset, count, storage->length()))
        throw WriteException();
    auto* in = static_cast<const unsigned char*>(source);
    for (uint4 i = 0; i < count; ++i)
        storage->replace_bytes(in + i, 1, offset + count - 1 - i, false);
}

void Packet::clear()
{
    storage->truncate(header_length);
    read_index = header_length;
}

const unsigned char* Packet::get_storage() { return storage->get_storage(); }

void Stream::read_array(void* dest, uint4 item_size, uint4 count, bool swap)
{
    if (uint8(item_size) * count > length())
        throw ReadException();
    auto* out = static_cast<unsigned char*>(dest);
    for (uint4 i = 0; i < count; ++i)
        read_bytes(out + std::size_t(i) * item_size, item_size, swap);
}

void Packet::add_nsec(const Tev::ZirDate& date, bool swap)
{
    int8 count = date.get_count();
    add_uint4(uint4(count / Tev::ZirDate::nsec_per_sec), swap);
    add_uint4(uint4(count % Tev::ZirDate::nsec_per_sec), swap);
}

void Packet::add_sec(const Tev::ZirDate& date, bool swap)
{
    add_uint4(uint4(date.get_count() / Tev::ZirDate::nsec_per_sec), swap);
}

void Packet::add_usec(const Tev::ZirDate& date)
{
    uint8 units = uint8(date.get_count() / 10000);
    for (int shift = 40; shift >= 0; shift -= 8)
        add_byte(uint1(units >> shift));
}

// Each date reader checks its whole form first, so a short one moves nothing.
Tev::ZirDate Packet::read_nsec(bool swap)
{
    if (whats_left() < 8)
        throw ReadException();
    int8 seconds = read_int4(swap);
    int8 nanoseconds = read_int4(swap);
    return Tev::ZirDate(seconds * Tev::ZirDate::nsec_per_sec + nanoseconds);
}

Tev::ZirDate Packet::read_sec(bool swap)
{
    return Tev::ZirDate(int8(read_uint4(swap)) * Tev::ZirDate::nsec_per_sec);
}

Tev::ZirDate Packet::read_usec()
{
    if (whats_left() < 6)
        throw ReadException();
    uint8 units = 0;
    for (int i = 0; i < 6; ++i)
        units = (units << 8) | read_byte();
    return Tev::ZirDate(int8(units) * 10000);
}
