// The Pelgram page's neighbour ranges: read from the setting's pairs,
// written as its text, and the range buttons.
#include "apps/tunevo/devices/radios/core/pelgram_ranges.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

using namespace Radios;
using Ranges = std::vector<std::pair<uint4, uint4>>;

namespace {

// Copies the ranges into plain pairs, in list order, so that they compare with a literal in one
// expression.
Ranges listed(const Tev::RangeList& ranges)
{
    Ranges out;
    for (const auto& range : ranges)
        out.emplace_back(range.first, range.last);
    return out;
}

// Whether the ranges hold exactly the numbers of the set, each range as long
// as it can be (no two touching).
::testing::AssertionResult same_as(const Tev::RangeList& ranges, const std::set<uint4>& numbers)
{
    std::set<uint4> held;
    uint4 previous_last = 0;
    // The first range has no predecessor to compare with. Without this flag, a list starting at 1
    // would be refused, since 1 <= 0 + 1.
    bool first = true;
    for (const auto& range : ranges) {
        if (range.first > range.last)
            return ::testing::AssertionFailure() << "reversed range";
        // Catches adjacent ranges as well as overlapping ones: after a range ending at 10, the
        // next may start at 12 but not at 11, which should have been merged.
        if (!first && range.first <= previous_last + 1)
            return ::testing::AssertionFailure() << "ranges touch or overlap at " << range.first;
        // Expands the range number by number, so the cost grows with its width; the random test
        // keeps its numbers within 1 to 60.
        for (uint4 n = range.first; n <= range.last; ++n)
            held.insert(n);
        previous_last = range.last;
        first = false;
    }
    if (held != numbers)
        return ::testing::AssertionFailure() << "the ranges hold other numbers";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(PelgramRanges, TheSettingsPairsReadAsRanges)
{
    // Components are taken two at a time as begin and end, in any order, and come out sorted and
    // merged. A reversed pair isn't swapped: 50 and 5 give 50 up to the largest uint4 plus 0 to 5.
    // A begin without an end adds nothing.
    struct Case {
        const char* what;
        std::vector<uint4> components;
        Ranges ranges;
    } cases[] = {
        {"overlapping pairs merge", {1, 10, 5, 20}, {{1, 20}}},
        {"adjacent pairs merge", {1, 10, 11, 20}, {{1, 20}}},
        {"a later pair inside", {10, 20, 15, 30}, {{10, 30}}},
        {"a reversed pair splits", {50, 5}, {{0, 5}, {50, 4294967295u}}},
        {"a trailing begin is dropped", {1, 4, 9}, {{1, 4}}},
        {"apart", {20, 30, 1, 5}, {{1, 5}, {20, 30}}},
        {"none", {}, {}},
        {"one begin alone", {7}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(neighbour_ranges(c.components)), c.ranges) << c.what;
}

TEST(PelgramRanges, EditsWriteTheTextTheSettingReads)
{
    Tev::RangeList ranges;
    EXPECT_EQ(neighbour_ranges_text(ranges), "");
    // The two additions touch at 10 and 11, so they are written as one range. Removing 8 to 12
    // then cuts it into 5 to 7 and 13 to 20.
    ranges.add_range(5, 10);
    ranges.add_range(11, 20);
    EXPECT_EQ(neighbour_ranges_text(ranges), "(5,20)");
    ranges.remove_range(8, 12);
    EXPECT_EQ(neighbour_ranges_text(ranges), "(5,7) (13,20)");
    Tev::RangeList split = neighbour_ranges({1, 10});
    split.remove_range(5, 6);
    EXPECT_EQ(listed(split), (Ranges{{1, 4}, {7, 10}}));
    EXPECT_EQ(neighbour_ranges_text(split), "(1,4) (7,10)");
    EXPECT_EQ(neighbour_ranges_text(neighbour_ranges({50, 5})), "(0,5) (50,4294967295)");
}

// A reversed entry turns both buttons off. Otherwise the first flag, adding, is on even when the
// numbers are already listed, as for 15 to 15; the second, removing, needs at least one shared
// number. Against 10 to 20, the entry 1 to 9 shares none and 1 to 10 shares one.
TEST(PelgramRanges, TheButtonsFollowTheBoundsAndTheList)
{
    const Tev::RangeList ranges = neighbour_ranges({10, 20});
    struct Case {
        int8 begin, end;
        NeighbourButtons buttons;
    } cases[] = {
        {10, 5, {false, false}}, {30, 20, {false, false}}, {1, 9, {true, false}},  {1, 10, {true, true}},
        {15, 15, {true, true}},  {20, 30, {true, true}},   {21, 30, {true, false}}, {7, 7, {true, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(neighbour_buttons(ranges, c.begin, c.end), c.buttons) << c.begin << "-" << c.end;

    Tev::RangeList::Range found{};
    const Tev::RangeList two = neighbour_ranges({1, 5, 20, 30});
    // The index counts from 0, so 1 is the second range. An index equal to the count, or -1,
    // returns false.
    ASSERT_TRUE(neighbour_range_at(two, 1, found));
    EXPECT_EQ(found, (Tev::RangeList::Range{20, 30}));
    EXPECT_FALSE(neighbour_range_at(two, 2, found));
    EXPECT_FALSE(neighbour_range_at(two, -1, found));
}

TEST(PelgramRanges, RandomEditsAgreeWithASetOfNumbers)
{
    // The fixed seed gives the same generator sequence on each run, so a failing round can be
    // repeated.
    std::mt19937 random(263281);
    std::uniform_int_distribution<uint4> number(1, 60);
    for (int round = 0; round < 200; ++round) {
        std::vector<uint4> components;
        std::set<uint4> model;
        // Gives 0 to 5 pairs, so the empty list is covered too.
        const int pairs = int(number(random) % 6);
        for (int p = 0; p < pairs; ++p) {
            uint4 a = number(random), b = number(random);
            // Keeps begin at or below end, since a reversed pair would be read as two ranges
            // reaching the limits of uint4 and the loop below would add nothing to the model.
            if (a > b)
                std::swap(a, b);
            components.insert(components.end(), {a, b});
            for (uint4 n = a; n <= b; ++n)
                model.insert(n);
        }
        Tev::RangeList ranges = neighbour_ranges(components);
        ASSERT_TRUE(same_as(ranges, model)) << round;
        for (int edit = 0; edit < 6; ++edit) {
            uint4 a = number(random), b = number(random);
            if (a > b)
                std::swap(a, b);
            const bool add = number(random) % 2 == 0;
            // Must be worked out before the model is edited below: the button's state depends on
            // what is listed before the edit.
            bool shares = false;
            for (uint4 n = a; n <= b; ++n)
                shares = shares || model.count(n) > 0;
            EXPECT_EQ(neighbour_buttons(ranges, a, b).remove, shares) << round;
            for (uint4 n = a; n <= b; ++n) {
                if (add)
                    model.insert(n);
                else
                    model.erase(n);
            }
            if (add)
                ranges.add_range(a, b);
            else
                ranges.remove_range(a, b);
            // Ends the test at the first difference, as the later edits build on this list and
            // would only repeat the failure.
            ASSERT_TRUE(same_as(ranges, model)) << round << " edit " << edit;
            // Written and read back through the pairs: the same set.
            std::vector<uint4> written;
            for (const auto& range : ranges)
                written.insert(written.end(), {range.first, range.last});
            // Reading the list's own pairs back must lose nothing and merge nothing further.
            ASSERT_TRUE(same_as(neighbour_ranges(written), model));
        }
    }
}
