/*
 * Checks a list of inclusive number ranges that stays sorted, with overlapping and adjacent ranges
 * merged. Tables of fixed cases build a list through of, change it and compare the text that show
 * makes of it. A range whose first number is greater than its last wraps over the maximum to 0 and
 * is held as two ranges, one at each end. The last test makes thousands of random changes and
 * compares the list with a std::set after each.
 */
#include "foundation/range_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Tev::RangeList;
// The largest uint4, 4294967295. Adding 1 to it gives 0, which is why the loops that can reach it
// leave by break.
constexpr uint4 M = RangeList::max_value;

// Writes the ranges in the list's own order without sorting them, so a list out of order shows up
// as a different text.
std::string show(const RangeList& list)
{
    std::string out;
    for (const auto& r : list)
        out += (out.empty() ? "" : " ") + std::to_string(r.first) + "-" + std::to_string(r.last);
    return out;
}

// Adds the ranges one by one as written. Their order is part of a case, since it decides which
// merges take place.
RangeList of(std::initializer_list<std::pair<uint4, uint4>> ranges)
{
    RangeList list;
    for (auto [first, last] : ranges)
        list.add_range(first, last);
    return list;
}

TEST(RangeListAdd, MergesOverlappingAndTouching)
{
    RangeList list = of({{1, 5}, {7, 9}});
    EXPECT_EQ(show(list), "1-5 7-9");
    list.add_range(6, 6);
    // The single number 6 touches both neighbours, so one add closes the gap and joins three
    // ranges.
    EXPECT_EQ(show(list), "1-9");
    list.add_range(10, 12);
    EXPECT_EQ(show(list), "1-12") << "adjacent ranges merge";

    // An add of M - 15 to 5 covers 4294967280 to M and 0 to 5, and the low part is listed first. M
    // and 0 are not neighbours: added singly, they stay two ranges.
    struct Case {
        std::initializer_list<std::pair<uint4, uint4>> adds;
        const char* want;
    } cases[] = {
        {{{20, 30}, {1, 3}, {10, 12}}, "1-3 10-12 20-30"},
        {{{20, 30}, {10, 12}, {5, 25}}, "5-30"},
        {{{20, 30}, {10, 12}, {0, 100}}, "0-100"},
        {{{10, 12}, {5, 9}}, "5-12"},
        {{{10, 12}, {13, 20}, {22, 22}, {21, 21}}, "10-22"},
        {{{10, 12}, {11, 11}}, "10-12"},
        {{{M - 15, 5}}, "0-5 4294967280-4294967295"},
        {{{M, M}, {0, 0}}, "0-0 4294967295-4294967295"},
        {{{M - 1, M - 1}, {M, M}}, "4294967294-4294967295"},
        {{{5, 5}, {M, 2}}, "0-2 5-5 4294967295-4294967295"},
    };
    for (const auto& c : cases) {
        RangeList l = of(c.adds);
        EXPECT_EQ(show(l), c.want);
    }
}

TEST(RangeListRemove, CutsRanges)
{
    // Removing M - 2 to 2 wraps as an add does. It takes 0 to 2 from the lower range, leaving
    // 3-10, and M - 2 to M from the upper one, leaving 4294967285-4294967292.
    struct Case {
        std::initializer_list<std::pair<uint4, uint4>> start;
        uint4 first, last;
        const char* want;
    } cases[] = {
        {{{1, 10}}, 4, 6, "1-3 7-10"},
        {{{1, 10}}, 1, 10, ""},
        {{{1, 10}}, 0, 2, "3-10"},
        {{{1, 10}}, 8, 20, "1-7"},
        {{{1, 10}}, 11, 20, "1-10"},
        {{{1, 3}, {5, 7}, {9, 11}}, 2, 10, "1-1 11-11"},
        {{{1, 3}, {5, 7}, {9, 11}}, 4, 4, "1-3 5-7 9-11"},
        {{{0, 10}, {M - 10, M}}, M - 2, 2, "3-10 4294967285-4294967292"},
        {{{0, M}}, 5, 5, "0-4 6-4294967295"},
        {{{0, M}}, 0, M, ""},
    };
    for (const auto& c : cases) {
        RangeList l = of(c.start);
        l.remove_range(c.first, c.last);
        EXPECT_EQ(show(l), c.want) << "remove " << c.first << "-" << c.last << " from " << show(of(c.start));
    }
}

TEST(RangeListRemove, OverlappingAndQueries)
{
    RangeList l = of({{1, 10}, {20, 30}});
    // One shared number is enough to drop all of 1-10, where remove_range(5, 5) would leave 1-4
    // and 6-10.
    l.remove_overlapping(5, 5);
    EXPECT_EQ(show(l), "20-30") << "the whole overlapping range goes";
    l = of({{1, 10}, {20, 30}, {40, 50}});
    // The span meets the first two ranges in just one number each, 10 and 20, and both go.
    l.remove_overlapping(10, 20);
    EXPECT_EQ(show(l), "40-50");

    RangeList one = of({{1, 10}});
    EXPECT_FALSE(one.overlaps(11, 11)) << "touching is not overlapping";
    EXPECT_TRUE(one.overlaps(10, 11));
    EXPECT_TRUE(one.overlaps(0, 100));
    EXPECT_TRUE(one.overlaps(5, 5));
    EXPECT_FALSE(one.overlaps(0, 0));

    EXPECT_TRUE(RangeList::ranges_adjacent(1, 5, 6, 9));
    // The order in which the two ranges are given makes no difference.
    EXPECT_TRUE(RangeList::ranges_adjacent(6, 9, 1, 5));
    EXPECT_FALSE(RangeList::ranges_adjacent(M, M, 0, 0)) << "no wrap from M to 0";
    EXPECT_FALSE(RangeList::ranges_adjacent(0, 0, M, M));
    EXPECT_FALSE(RangeList::ranges_overlap(1, 5, 6, 9));
    EXPECT_TRUE(RangeList::ranges_overlap_or_adjacent(1, 5, 6, 9));

    RangeList copy = l;
    l.clear();
    EXPECT_EQ(l.size(), 0u);
    EXPECT_EQ(show(copy), "40-50") << "copies are deep";
}

// Values from both ends of the number range, so wrap-around is exercised.
uint4 value_of(unsigned index) { return index < 16 ? index : M - (31 - index); }

TEST(RangeListModel, RandomAddsAndRemovesMatchASet)
{
    RangeList list;
    std::set<uint4> model;
    // A fixed start value gives the same steps in every run, so a failing step can be reproduced.
    unsigned state = 2024;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        // Uses the upper bits, because the low bits of such a generator repeat after a few steps.
        return (state >> 16) & 0x7FFF;
    };
    for (int step = 0; step < 5000; ++step) {
        unsigned a = next() % 32, b = next() % 32;
        // Keep ranges small: both ends in one half, or wrapping from the top half to the bottom.
        if ((a < 16) != (b < 16) && !(a >= 16 && b < 16))
            std::swap(a, b);
        // Indexes 9 and 4 become 4 to 9. Unswapped they would mean a wrap through almost the whole
        // number range, and covered would need billions of entries.
        if ((a < 16) == (b < 16) && a > b)
            std::swap(a, b);
        uint4 first = value_of(a), last = value_of(b);
        std::vector<uint4> covered;
        if (first <= last) {
            // A condition of v <= last would hold for ever when last is M, since v wraps to 0
            // after it.
            for (uint4 v = first;; ++v) {
                covered.push_back(v);
                if (v == last)
                    break;
            }
        } else {
            for (uint4 v = first;; ++v) {
                covered.push_back(v);
                if (v == M)
                    break;
            }
            for (uint4 v = 0; v <= last; ++v)
                covered.push_back(v);
        }
        bool add = next() % 3 != 0;
        if (add) {
            list.add_range(first, last);
            model.insert(covered.begin(), covered.end());
        } else {
            list.remove_range(first, last);
            for (uint4 v : covered)
                model.erase(v);
        }
        std::string context = "step " + std::to_string(step) + (add ? " add " : " remove ") +
                              std::to_string(first) + "-" + std::to_string(last) + ": " + show(list);
        std::set<uint4> seen;
        const RangeList::Range* previous = nullptr;
        for (const auto& r : list) {
            ASSERT_LE(r.first, r.last) << context;
            if (previous) {
                // Widened before adding, since M + 1 in uint4 would be 0. Strictly less demands a
                // free number between two ranges: 1-5 followed by 6-9 fails, as 6 is not less than
                // 6.
                ASSERT_LT(uint8(previous->last) + 1, uint8(r.first)) << "sorted, apart: " << context;
            }
            for (uint4 v = r.first;; ++v) {
                seen.insert(v);
                if (v == r.last)
                    break;
            }
            previous = &r;
        }
        // Order and gaps alone would not notice a lost or surplus number, so the contents are
        // compared as well.
        ASSERT_EQ(seen, model) << context;
    }
}

} // namespace
