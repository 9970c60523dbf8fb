// Tev::ByteQueue: the first-in first-out byte buffer between a byte source
// and its consumer (serial ports, sockets, TLS, HTTP, loaders).
//
// A ring that grows when a write does not fit, so a write never fails for
// lack of room and never overwrites unread bytes. One byte of the ring always
// stays free: a ring of s bytes holds at most s - 1. Growth makes the ring
// max(2 * size, held + wanted + 1) bytes and moves the held bytes to its
// start in order. A queue built locked takes its (recursive) lock for every
// operation, so one thread may push while another pops.
#pragma once

#include "foundation/critical_section.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"

namespace Tev {

class ByteQueue {
public:
    // A ring of initial_count + 1 bytes.
    explicit ByteQueue(uint4 initial_count, bool locked = false);
    ~ByteQueue();
    ByteQueue(const ByteQueue&) = delete;
    ByteQueue& operator=(const ByteQueue&) = delete;

    // Number of bytes held.
    uint4 size();
    bool is_empty();
    // Number of bytes the ring array holds (one more than it can take).
    uint4 ring_size();

    // Makes room for count more bytes. Throws std::bad_alloc (queue unchanged)
    // when memory runs out.
    void reserve(uint4 count);
    void push(const void* source, uint4 count);

    // The pops and copy take fewer bytes than asked when fewer are held and
    // return how many they took.
    uint4 pop(void* dest, uint4 max_count);
    // Appends to target (cleared first when clear is set).
    uint4 pop_to_str(StrAsc& target, uint4 max_count, bool clear);
    // Replaces target's bytes.
    uint4 pop_to_str(StrBin& target, uint4 max_count);
    uint4 pop_discard(uint4 count);
    // Copies, without removing, up to max_count bytes after the first skip.
    uint4 copy(void* dest, uint4 max_count, uint4 skip = 0);

    // The byte at offset from the front, modulo the ring; not checked against
    // the bytes held. Valid until the next push or reserve.
    unsigned char* at(uint4 offset);

    // Direct access for a byte source and its consumer on one thread (a
    // socket sending from the queue or receiving into it), so the bytes are
    // not copied through a buffer of their own.
    // The held bytes at the front that lie in one piece: their count is set
    // to count (0 when empty); the rest, when the ring wraps, follows once
    // these are popped. Valid until the next push, reserve or room.
    const unsigned char* front_piece(uint4& count);
    // Free space for at least count bytes in one piece after the held bytes,
    // growing the ring or moving the held bytes to its start when needed;
    // nothing is held there until commit. Throws std::bad_alloc (queue
    // unchanged) when memory runs out.
    unsigned char* room(uint4 count);
    // The first count bytes of the space room gave are now held.
    void commit(uint4 count);
    // Offset of the first occurrence of the pattern among the held bytes
    // that starts at from or later; the number held when there is none or
    // the pattern is empty. A reader waiting for a terminator passes how far
    // its last search got, so no byte is searched twice.
    uint4 find(const void* pattern, uint4 count, uint4 from = 0);

private:
    class Hold;

    uint4 held() const;
    void grow(uint4 count);
    // The held bytes as one piece starting at index 0: moved within the ring
    // when they are one piece already, else copied into a fresh ring of the
    // same size. Throws std::bad_alloc (queue unchanged).
    void rewind();
    // How many held bytes lie in one piece from the front.
    uint4 front_run() const;
    void take(void* dest, uint4 count);
    // Moves up to max_count held bytes onto the end of the text (the lock held).
    template <typename S>
    uint4 pop_appending(S& target, uint4 max_count);

    unsigned char* storage;
    uint4 write_index;
    uint4 read_index;
    uint4 ring;
    Win32::Win32CriticalSection lock;
    bool locked;
};

} // namespace Tev
