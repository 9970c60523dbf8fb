#include "foundation/byte_queue.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace Tev {

// Takes the queue's lock for a scope when the queue was built locked.
class ByteQueue::Hold {
public:
    explicit Hold(ByteQueue& queue) : queue(queue)
    {
        if (queue.locked)
            queue.lock.lock();
    }
    ~Hold()
    {
        if (queue.locked)
            queue.lock.unlock();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    ByteQueue& queue;
};

ByteQueue::ByteQueue(uint4 initial_count, bool locked)
    : storage(nullptr), write_index(0), read_index(0), ring(0), locked(locked)
{
    reserve(initial_count);
}

ByteQueue::~ByteQueue() { delete[] storage; }

uint4 ByteQueue::held() const
{
    return write_index >= read_index ? write_index - read_index : write_index + ring - read_index;
}

uint4 ByteQueue::size()
{
    Hold hold(*this);
    return held();
}

bool ByteQueue::is_empty()
{
    Hold hold(*this);
    return read_index == write_index;
}

uint4 ByteQueue::ring_size()
{
    Hold hold(*this);
    return ring;
}

void ByteQueue::grow(uint4 count)
{
    uint4 h = held();
    if (uint8(h) + count < ring)
        return;
    uint8 new_size = uint8(ring) * 2;
    if (uint8(h) + count + 1 > new_size)
        new_size = uint8(h) + count + 1;
    if (new_size > std::numeric_limits<uint4>::max())
        throw std::bad_alloc();
    auto* fresh = new unsigned char[std::size_t(new_size)];
    take(fresh, h);
    delete[] storage;
    storage = fresh;
    read_index = 0;
    write_index = h;
    ring = uint4(new_size);
}

void ByteQueue::reserve(uint4 count)
{
    Hold hold(*this);
    grow(count);
}

// Copies count held bytes from the front, without removing them.
void ByteQueue::take(void* dest, uint4 count)
{
    if (count == 0)
        return;
    auto* out = static_cast<unsigned char*>(dest);
    uint4 first = ring - read_index;
    if (first > count)
        first = count;
    std::memcpy(out, storage + read_index, first);
    if (count > first)
        std::memcpy(out + first, storage, count - first);
}

void ByteQueue::push(const void* source, uint4 count)
{
    Hold hold(*this);
    grow(count);
    if (count == 0)
        return;
    auto* in = static_cast<const unsigned char*>(source);
    uint4 first = ring - write_index;
    if (first > count)
        first = count;
    std::memcpy(storage + write_index, in, first);
    if (count > first)
        std::memcpy(storage, in + first, count - first);
    write_index = uint4((uint8(write_index) + count) % ring);
}

uint4 ByteQueue::pop(void* dest, uint4 max_count)
{
    Hold hold(*this);
    uint4 n = held();
    if (n > max_count)
        n = max_count;
    take(dest, n);
    read_index = uint4((uint8(read_index) + n) % ring);
    return n;
}

template <typename S>
uint4 ByteQueue::pop_appending(S& target, uint4 max_count)
{
    uint4 n = held();
    if (n > max_count)
        n = max_count;
    target.reserve(n);
    using Item = std::remove_cvref_t<decltype(*target.data())>;
    for (uint4 left = n; left > 0;) {
        uint4 piece = std::min(left, front_run());
        target.append(reinterpret_cast<const Item*>(storage + read_index), piece);
        read_index = uint4((uint8(read_index) + piece) % ring);
        left -= piece;
    }
    return n;
}

uint4 ByteQueue::pop_to_str(StrAsc& target, uint4 max_count, bool clear)
{
    Hold hold(*this);
    if (clear)
        target.clear();
    return pop_appending(target, max_count);
}

uint4 ByteQueue::pop_to_str(StrBin& target, uint4 max_count)
{
    Hold hold(*this);
    target.clear();
    return pop_appending(target, max_count);
}

uint4 ByteQueue::pop_discard(uint4 count)
{
    Hold hold(*this);
    uint4 n = held();
    if (n > count)
        n = count;
    read_index = uint4((uint8(read_index) + n) % ring);
    return n;
}

uint4 ByteQueue::copy(void* dest, uint4 max_count, uint4 skip)
{
    Hold hold(*this);
    uint4 h = held();
    if (skip >= h)
        return 0;
    uint4 n = h - skip;
    if (n > max_count)
        n = max_count;
    if (n == 0)
        return 0;   // dest may be null then
    auto* out = static_cast<unsigned char*>(dest);
    uint4 index = uint4((uint8(read_index) + skip) % ring);
    uint4 first = std::min(n, ring - index);
    std::memcpy(out, storage + index, first);
    if (n > first)
        std::memcpy(out + first, storage, n - first);
    return n;
}

uint4 ByteQueue::front_run() const { return write_index >= read_index ? write_index - read_index : ring - read_index; }

void ByteQueue::rewind()
{
    // Whole-block copies: a rotation of the ring in place swaps a byte at a
    // time, which costs more than a received block is worth.
    uint4 h = held();
    if (read_index <= write_index) {
        if (h > 0)
            std::memmove(storage, storage + read_index, h);
    } else {
        // The bytes run from read_index to the end and on from the start.
        auto* fresh = new unsigned char[ring];
        take(fresh, h);
        delete[] storage;
        storage = fresh;
    }
    read_index = 0;
    write_index = h;
}

const unsigned char* ByteQueue::front_piece(uint4& count)
{
    Hold hold(*this);
    count = front_run();
    return storage + read_index;
}

unsigned char* ByteQueue::room(uint4 count)
{
    Hold hold(*this);
    grow(count);
    if (read_index == write_index)
        read_index = write_index = 0;
    // One byte stays free: the tail may not reach the front.
    uint4 free_run = write_index >= read_index ? ring - write_index - (read_index == 0 ? 1 : 0)
                                               : read_index - write_index - 1;
    if (free_run < count)
        rewind();
    return storage + write_index;
}

void ByteQueue::commit(uint4 count)
{
    Hold hold(*this);
    write_index = uint4((uint8(write_index) + count) % ring);
}

unsigned char* ByteQueue::at(uint4 offset)
{
    Hold hold(*this);
    return storage + (uint8(read_index) + offset) % ring;
}

uint4 ByteQueue::find(const void* pattern, uint4 count, uint4 from)
{
    Hold hold(*this);
    uint4 h = held();
    if (count == 0 || count > h || from > h - count)
        return h;
    auto* want = static_cast<const unsigned char*>(pattern);
    for (uint4 start = from; start + count <= h; ++start) {
        uint4 index = uint4((uint8(read_index) + start) % ring);
        uint4 i = 0;
        while (i < count && storage[index] == want[i]) {
            ++i;
            index = index + 1 == ring ? 0 : index + 1;
        }
        if (i == count)
            return start;
    }
    return h;
}

} // namespace Tev
