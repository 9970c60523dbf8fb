#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>
#include <bitset>

namespace {

TEST(RandomBytes, FillsTheWholeBuffer)
{
    std::array<unsigned char, 4096> a{}, b{};
    Tev::Platform::random_bytes(a.data(), a.size());
    Tev::Platform::random_bytes(b.data(), b.size());
    EXPECT_NE(a, b);
    // Roughly half of the bits are set, including in the last bytes.
    std::size_t ones = 0;
    for (unsigned char x : a)
        ones += std::bitset<8>(x).count();
    EXPECT_GT(ones, a.size() * 8 * 45 / 100);
    EXPECT_LT(ones, a.size() * 8 * 55 / 100);
    std::array<unsigned char, 64> tail{};
    Tev::Platform::random_bytes(tail.data(), tail.size());
    int zeros = 0;
    for (std::size_t i = 48; i < 64; ++i)
        zeros += tail[i] == 0;
    EXPECT_LT(zeros, 8);
    Tev::Platform::random_bytes(nullptr, 0);
}

} // namespace
