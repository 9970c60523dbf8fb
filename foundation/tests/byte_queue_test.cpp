#include "foundation/byte_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace {

using Tev::ByteQueue;

std::string pop_all(ByteQueue& q)
{
    std::string out(q.size(), '\0');
    uint4 n = q.pop(out.data(), uint4(out.size()));
    out.resize(n);
    return out;
}

std::string run(char first, uint4 count)
{
    std::string s;
    for (uint4 i = 0; i < count; ++i)
        s += char(first + i % 26);
    return s;
}

TEST(ByteQueueGrowth, RingOfOneMoreThanAsked)
{
    ByteQueue q(100);
    EXPECT_TRUE(q.is_empty());
    EXPECT_EQ(q.size(), 0u);
    EXPECT_EQ(q.ring_size(), 101u);
    std::string data = run('a', 100);
    q.push(data.data(), 100);
    EXPECT_EQ(q.ring_size(), 101u) << "100 bytes fit without growing";
    q.push("!", 1);
    EXPECT_EQ(q.ring_size(), 202u) << "the 101st byte doubles the ring";
    EXPECT_EQ(pop_all(q), data + "!");

    ByteQueue big(10);
    std::string lots = run('A', 50);
    big.push(lots.data(), 50);
    EXPECT_EQ(big.ring_size(), 51u) << "a push larger than double grows to what it needs";
    EXPECT_EQ(pop_all(big), lots);

    ByteQueue none(0);
    EXPECT_EQ(none.ring_size(), 1u);
    none.push("xy", 2);
    EXPECT_EQ(pop_all(none), "xy");
}

TEST(ByteQueueGrowth, WrapAroundKeepsOrder)
{
    ByteQueue q(100);
    q.push("abc", 3);
    char two[2];
    EXPECT_EQ(q.pop(two, 2), 2u);
    std::string more = run('d', 99);
    q.push(more.data(), 99);
    EXPECT_EQ(q.ring_size(), 101u) << "100 held bytes fit the 101-byte ring";
    EXPECT_EQ(q.size(), 100u);
    EXPECT_EQ(*q.at(0), 'c');
    EXPECT_EQ(*q.at(99), more[98]) << "at wraps to the start of the ring";

    // Growing while the bytes wrap moves them to the front in order.
    q.push("#", 1);
    EXPECT_EQ(q.ring_size(), 202u);
    EXPECT_EQ(pop_all(q), "c" + more + "#");
    EXPECT_TRUE(q.is_empty());
}

TEST(ByteQueueGrowth, RoomIsOnePieceWithoutGrowingWhenTheBytesFit)
{
    ByteQueue q(100);
    std::string filler = run('a', 60);
    q.push(filler.data(), 60);
    q.pop_discard(50);
    q.push("0123456789012345678901234567890123456789", 40);
    ASSERT_EQ(q.size(), 50u);
    // 50 free bytes lie in two pieces around the held ones; asking for 45 in
    // one piece moves the held bytes instead of growing the ring.
    unsigned char* space = q.room(45);
    EXPECT_EQ(q.ring_size(), 101u);
    std::memcpy(space, run('A', 45).data(), 45);
    q.commit(45);
    EXPECT_EQ(pop_all(q), run('a', 60).substr(50) + "0123456789012345678901234567890123456789" + run('A', 45));

    uint4 count = 7;
    EXPECT_NE(q.front_piece(count), nullptr);
    EXPECT_EQ(count, 0u) << "an empty queue has no piece";
    q.room(200);
    EXPECT_EQ(q.ring_size(), 202u) << "more than the ring holds grows it";
}

TEST(ByteQueueReading, FindCopyAndDiscard)
{
    ByteQueue q(20);
    // Put the ring's wrap inside the header so the search crosses it.
    std::string filler(15, '.');
    q.push(filler.data(), 15);
    q.pop_discard(15);
    std::string message = "HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody-part";
    q.push(message.data(), uint4(message.size()));
    EXPECT_EQ(q.find("\r\n\r\n", 4), message.find("\r\n\r\n"));
    EXPECT_EQ(q.find("\r\n\r\nX", 5), q.size()) << "no match gives the number held";
    EXPECT_EQ(q.find("", 0), q.size()) << "empty pattern gives the number held";
    EXPECT_EQ(q.find("HTTP", 4), 0u);
    EXPECT_EQ(q.find("part", 4), message.size() - 4) << "a match ending at the last byte";

    char buf[16] = {};
    EXPECT_EQ(q.copy(buf, 4, 9), 4u);
    EXPECT_EQ(std::string(buf, 4), "200 ");
    EXPECT_EQ(q.size(), message.size()) << "copy does not remove";

    ByteQueue small(10);
    small.push("abcd", 4);
    EXPECT_EQ(small.copy(buf, 10, 5), 0u) << "skip beyond the bytes held";
    EXPECT_EQ(small.copy(buf, 10, 4), 0u);
    EXPECT_EQ(small.copy(buf, 10, 1), 3u);
    EXPECT_EQ(std::string(buf, 3), "bcd");
    EXPECT_EQ(small.find("abcde", 5), 4u) << "a pattern longer than the bytes held";
    EXPECT_EQ(small.pop_discard(9), 4u);
    EXPECT_TRUE(small.is_empty());
    EXPECT_EQ(small.pop(buf, 5), 0u);
}

TEST(ByteQueueReading, PopToStrings)
{
    ByteQueue q(8);
    q.push("hello world", 11);
    StrAsc text("say ");
    EXPECT_EQ(q.pop_to_str(text, 5, false), 5u);
    EXPECT_EQ(text.to_string(), "say hello") << "clear false appends";
    EXPECT_EQ(q.pop_to_str(text, 1, true), 1u);
    EXPECT_EQ(text.to_string(), " ");

    StrBin bytes;
    bytes.append("zz", 2);
    EXPECT_EQ(q.pop_to_str(bytes, 0xFFFFFFFFu), 5u) << "a huge maximum takes what is held";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.length()), "world");
    EXPECT_EQ(q.pop_to_str(bytes, 3), 0u);
    EXPECT_EQ(bytes.length(), 0u) << "the binary form always clears";
}

TEST(ByteQueueModel, RandomOperationsMatchADeque)
{
    ByteQueue q(3);
    std::deque<unsigned char> model;
    unsigned state = 12345;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    unsigned char counter = 0;
    for (int step = 0; step < 20000; ++step) {
        unsigned op = next() % 8;
        uint4 n = next() % 40;
        std::string context = "step " + std::to_string(step);
        if (op <= 1) {
            std::vector<unsigned char> data(n);
            for (auto& b : data)
                b = counter++;
            q.push(data.data(), n);
            model.insert(model.end(), data.begin(), data.end());
        } else if (op == 2) {
            std::vector<unsigned char> out(n);
            uint4 got = q.pop(out.data(), n);
            ASSERT_EQ(got, std::min<std::size_t>(n, model.size())) << context;
            for (uint4 i = 0; i < got; ++i) {
                ASSERT_EQ(out[i], model.front()) << context;
                model.pop_front();
            }
        } else if (op == 3) {
            uint4 skip = next() % 8;
            std::vector<unsigned char> out(n);
            uint4 got = q.copy(out.data(), n, skip);
            std::size_t want = model.size() > skip ? std::min<std::size_t>(n, model.size() - skip) : 0;
            ASSERT_EQ(got, want) << context;
            for (uint4 i = 0; i < got; ++i)
                ASSERT_EQ(out[i], model[skip + i]) << context;
        } else if (op == 5) {
            // Written in place, as a socket receives into the queue.
            unsigned char* space = q.room(n);
            uint4 used = n ? next() % (n + 1) : 0;
            for (uint4 i = 0; i < used; ++i) {
                space[i] = counter;
                model.push_back(counter++);
            }
            q.commit(used);
        } else if (op == 6) {
            // Taken piece by piece from the front, as a socket sends.
            for (uint4 left = n; left > 0 && !model.empty();) {
                uint4 count = 0;
                const unsigned char* piece = q.front_piece(count);
                ASSERT_GT(count, 0u) << context;
                count = std::min(count, left);
                for (uint4 i = 0; i < count; ++i) {
                    ASSERT_EQ(piece[i], model.front()) << context;
                    model.pop_front();
                }
                q.pop_discard(count);
                left -= count;
            }
            uint4 count = 1;
            if (model.empty())
                q.front_piece(count);
            ASSERT_EQ(count, model.empty() ? 0u : 1u) << context << ": an empty queue has no piece";
        } else if (op == 7) {
            StrBin out;
            uint4 got = q.pop_to_str(out, n);
            ASSERT_EQ(got, std::min<std::size_t>(n, model.size())) << context;
            ASSERT_EQ(out.length(), got) << context;
            for (uint4 i = 0; i < got; ++i) {
                ASSERT_EQ(out.data()[i], model.front()) << context;
                model.pop_front();
            }
        } else if (!model.empty()) {
            // Search for a piece that is there.
            std::size_t start = next() % model.size();
            std::size_t len = std::min<std::size_t>(1 + next() % 3, model.size() - start);
            std::vector<unsigned char> pattern(model.begin() + long(start), model.begin() + long(start + len));
            uint4 found = q.find(pattern.data(), uint4(len));
            auto it = std::search(model.begin(), model.end(), pattern.begin(), pattern.end());
            ASSERT_EQ(found, uint4(it - model.begin())) << context;
            // From an offset, which may lie beyond the bytes held.
            std::size_t from = next() % (model.size() + 2);
            uint4 later = q.find(pattern.data(), uint4(len), uint4(from));
            auto begin = model.begin() + long(std::min(from, model.size()));
            auto after = std::search(begin, model.end(), pattern.begin(), pattern.end());
            ASSERT_EQ(later, uint4(after - model.begin())) << context << " from " << from;
        }
        ASSERT_EQ(q.size(), model.size()) << context;
        ASSERT_LT(q.size(), q.ring_size()) << context;
    }
}

TEST(ByteQueueLocked, OneThreadPushesWhileAnotherPops)
{
    ByteQueue q(16, true);
    constexpr uint4 total = 400000;
    std::atomic<bool> failed{false};
    std::thread producer([&] {
        std::vector<unsigned char> chunk(97);
        uint4 sent = 0, size = 1;
        while (sent < total) {
            uint4 n = std::min(size, total - sent);
            for (uint4 i = 0; i < n; ++i)
                chunk[i] = static_cast<unsigned char>((sent + i) % 251);
            q.push(chunk.data(), n);
            sent += n;
            size = size % 97 + 1;
        }
    });
    uint4 received = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    unsigned char buf[61];
    while (received < total && std::chrono::steady_clock::now() < deadline) {
        uint4 got = q.pop(buf, 1 + received % 61);
        for (uint4 i = 0; i < got; ++i)
            if (buf[i] != (received + i) % 251)
                failed = true;
        received += got;
        if (got == 0)
            std::this_thread::yield();
    }
    producer.join();
    EXPECT_EQ(received, total) << "timed out";
    EXPECT_FALSE(failed) << "bytes out of order";
    EXPECT_TRUE(q.is_empty());
}

} // namespace
