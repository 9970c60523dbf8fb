// Packet: the byte buffer under every protocol message of the system.
//
// A Packet is a Stream of bytes with a fixed-length header at its front and a
// read position after it. Its bytes live in a storage object (Packet::IMessage)
// held through a SharedPtr, so packets can share one storage, own a copy of
// their bytes (Packet::OwnerStream, 16 bytes inline before any heap use) or
// read a caller's buffer in place (Packet::RenterStream, read-only).
//
// Numbers are written and read in the host's (little-endian) order with swap
// false and most significant byte first with swap true; the protocols all
// pass swap true, which is the default here. Floats and doubles travel as
// their IEEE 754 bit patterns, bools as one byte (1 written, any non-zero
// read as true), own strings zero-terminated. Every reader checks the bytes
// it needs against the length before it touches anything: a failed read
// throws Stream::ReadException and leaves the read position where it was.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <cstdio>
#include <exception>

class Stream {
public:
    class ReadException : public std::exception {
    public:
        const char* what() const noexcept override { return "Stream read exception"; }
    };
    class WriteException : public std::exception {
    public:
        const char* what() const noexcept override { return "Stream write exception"; }
    };

    virtual ~Stream() = default;
    virtual uint4 length() = 0;
    virtual uint4 whats_left() = 0;
    virtual void read_bytes(void* dest, uint4 count, bool swap) = 0;
    virtual void add_bytes(const void* source, uint4 count, bool swap) = 0;

    // Reads count items of item_size bytes into dest, each reversed on its
    // own with swap. A size beyond the whole length throws ReadException
    // before anything is read; a shortfall later throws from the item that
    // meets it, the items before it kept.
    void read_array(void* dest, uint4 item_size, uint4 count, bool swap);
};

namespace Tev {
class ZirDate;
}

class Packet : public Stream {
public:
    // The storage of a packet's bytes. The base refuses every access; the two
    // storages below implement what they allow.
    class IMessage {
    public:
        virtual ~IMessage() = default;
        // Copies count bytes from offset (reversed with swap); ReadException
        // when they are not all there.
        virtual void read_bytes(void* dest, uint4 count, uint4 offset, bool swap);
        virtual void add_bytes(const void* source, uint4 count, bool swap);
        // Overwrites count bytes at offset; WriteException beyond the end.
        virtual void replace_bytes(const void* source, uint4 count, uint4 offset, bool swap);
        // Makes the storage count zero bytes.
        virtual void reset(uint4 count);
        virtual uint4 length() = 0;
        virtual const unsigned char* get_storage() = 0;
        // Shortens to count bytes; nothing when it is not shorter.
        virtual void truncate(uint4 count);
        virtual void reserve(uint4 count);
    };

    // Owns its bytes in a StrBin.
    class OwnerStream : public IMessage {
    public:
        OwnerStream() = default;
        OwnerStream(const void* bytes, uint4 count);
        void read_bytes(void* dest, uint4 count, uint4 offset, bool swap) override;
        void add_bytes(const void* source, uint4 count, bool swap) override;
        void replace_bytes(const void* source, uint4 count, uint4 offset, bool swap) override;
        void reset(uint4 count) override;
        uint4 length() override { return bytes.length(); }
        const unsigned char* get_storage() override { return bytes.data(); }
        void truncate(uint4 count) override;
        void reserve(uint4 count) override;

    private:
        StrBin bytes;
    };

    // Owns a copy of its bytes in the room behind it (made together with
    // its count by make_with_room: one allocation for a received message)
    // while they fit there; a write that needs more moves them to the heap.
    class RoomStream : public IMessage {
    public:
        // No bytes yet; room for room_size of them.
        RoomStream(void* room, std::size_t room_size);
        // A copy of count bytes (room_size at least).
        RoomStream(void* room, std::size_t room_size, const void* source, uint4 count);
        void read_bytes(void* dest, uint4 count, uint4 offset, bool swap) override;
        void add_bytes(const void* source, uint4 count, bool swap) override;
        void replace_bytes(const void* source, uint4 count, uint4 offset, bool swap) override;
        void reset(uint4 count) override;
        uint4 length() override { return on_heap ? heap.length() : used; }
        const unsigned char* get_storage() override { return on_heap ? heap.get_storage() : room; }
        void truncate(uint4 count) override;
        void reserve(uint4 count) override;

    private:
        // From here on the bytes are the heap storage's.
        void move_to_heap();

        unsigned char* room;
        uint4 room_size;
        uint4 used;
        bool on_heap = false;
        OwnerStream heap;
    };

    // Reads a caller's bytes in place; the caller keeps them alive and
    // unchanged while any packet uses this storage. Writing is refused.
    class RenterStream : public IMessage {
    public:
        RenterStream(const void* bytes, uint4 count);
        void read_bytes(void* dest, uint4 count, uint4 offset, bool swap) override;
        uint4 length() override { return count; }
        const unsigned char* get_storage() override { return bytes; }
        void truncate(uint4 new_count) override;

    private:
        const unsigned char* bytes;
        uint4 count;
    };

    // header_length zero bytes; reading starts after them.
    explicit Packet(uint4 header_length = 0);
    // No bytes yet, room for capacity of them; the caller appends the whole
    // message, header included.
    Packet(uint4 capacity, uint4 header_length);
    // Over count bytes: a copy of them, or (copy false) the caller's bytes
    // read in place. Fewer bytes than the header throws WriteException.
    Packet(const void* bytes, uint4 count, uint4 header_length, bool copy);
    // From another packet: its storage shared, or (deep) a copy of its bytes.
    // header_length 0 keeps the other's. The read position is the other's,
    // but not before the header.
    Packet(const Packet& other, uint4 header_length, bool deep);
    // Shares the other's storage, header length and read position.
    Packet(const Packet& other);
    Packet& operator=(const Packet& other);
    ~Packet() override = default;

    uint4 length() override;
    // Bytes after the read position (0 when a packet sharing the storage cut
    // it below the read position).
    uint4 whats_left() override;
    void read_bytes(void* dest, uint4 count, bool swap = false) override;
    // Appends at the end, wherever the read position is.
    void add_bytes(const void* source, uint4 count, bool swap = false) override;

    uint4 get_header_length() const { return header_length; }
    uint4 get_read_index() const { return read_index; }
    void set_read_index(uint4 index) { read_index = index; }

    void add_byte(uint1 value) { add_bytes(&value, 1); }
    void add_bool(bool value) { add_byte(value ? 1 : 0); }
    void add_uint2(uint2 value, bool swap = true) { add_bytes(&value, sizeof value, swap); }
    void add_int2(int2 value, bool swap = true) { add_bytes(&value, sizeof value, swap); }
    void add_uint4(uint4 value, bool swap = true) { add_bytes(&value, sizeof value, swap); }
    void add_int4(int4 value, bool swap = true) { add_bytes(&value, sizeof value, swap); }
    void add_int8(int8 value, bool swap = true) { add_bytes(&value, sizeof value, swap); }
    void add_uint8(uint8 value, bool swap = true) { add_bytes(&value, sizeof value, swap); }
    void add_float(float value, bool swap = true) { add_bytes(&value, sizeof value, swap); }
    void add_double(double value, bool swap = true) { add_bytes(&value, sizeof value, swap); }
    // The text's bytes and a terminating zero (a null text as an empty one).
    void add_asciiz(const char* text);
    // Up to count bytes read from the file in chunks of 512; stops early at
    // the end of the file or on an error.
    void add_file(std::FILE* file, uint4 count);

    uint1 read_byte();
    bool read_bool() { return read_byte() != 0; }
    uint2 read_uint2(bool swap = true);
    int2 read_int2(bool swap = true);
    uint4 read_uint4(bool swap = true);
    int4 read_int4(bool swap = true);
    int8 read_int8(bool swap = true);
    uint8 read_uint8(bool swap = true);
    float read_float(bool swap = true);
    double read_double(bool swap = true);
    // Dates in the three binary forms of the device protocols:
    //   nsec  signed seconds since 1990 and signed nanoseconds within them
    //         (both truncated toward zero, so both carry the date's sign),
    //         4 bytes each by swap
    //   sec   seconds since 1990, 4 bytes by swap: written as the low 32 bits
    //         of the truncated count, read as unsigned
    //   usec  10-microsecond units since 1990, 6 bytes most significant
    //         first, always; read as unsigned
    void add_nsec(const Tev::ZirDate& date, bool swap = true);
    void add_sec(const Tev::ZirDate& date, bool swap = true);
    void add_usec(const Tev::ZirDate& date);
    Tev::ZirDate read_nsec(bool swap = true);
    Tev::ZirDate read_sec(bool swap = true);
    Tev::ZirDate read_usec();

    // Clears target, then appends bytes up to a zero byte, which is consumed.
    // Without one: ReadException at the end, target holding what was read.
    void read_asciiz(StrAsc& target);
    // Move count bytes to the end of target (reversed with reverse). A count
    // above the whole length throws before anything moves; a count above what
    // is left throws at the first missing byte.
    void read_bytes_to(Packet& target, uint4 count);
    void read_bytes_to(StrBin& target, uint4 count, bool reverse = false);

    // Reads at an offset without moving the read position (header fields).
    void read_bytes_at(void* dest, uint4 count, uint4 offset, bool swap = false);
    uint1 read_byte_at(uint4 offset);
    uint2 read_uint2_at(uint4 offset, bool swap = true);
    uint4 read_uint4_at(uint4 offset, bool swap = true);
    // The byte after the first (a message's type) wherever the read position
    // is; ReadException for a packet shorter than two bytes.
    uint1 get_second_byte();
    // The next three bytes as the loggers' 3-byte float, in the order stored.
    float read_fs3();

    // Overwrite bytes by offset; the length and the read position stay.
    void replace_bytes(const void* source, uint4 count, uint4 offset, bool swap = false);
    void replace_byte(uint1 value, uint4 offset) { replace_bytes(&value, 1, offset); }
    void replace_uint2(uint2 value, uint4 offset, bool swap = true) { replace_bytes(&value, sizeof value, offset, swap); }
    void replace_uint4(uint4 value, uint4 offset, bool swap = true) { replace_bytes(&value, sizeof value, offset, swap); }
    void replace_int8(int8 value, uint4 offset, bool swap = true) { replace_bytes(&value, sizeof value, offset, swap); }
    // The device-protocol messages keep single-byte header fields here.
    void set_first_byte(uint1 value) { replace_byte(value, 0); }
    void replace_byte_1(uint1 value) { replace_byte(value, 1); }
    void replace_byte_2(uint1 value) { replace_byte(value, 2); }

    // Cuts the bytes back to the header; reading starts after it again.
    void clear();
    // The first byte of the storage, header included.
    const unsigned char* get_storage();

protected:
    uint4 header_length;
    uint4 read_index;
    Tev::SharedPtr<IMessage> storage;
};
