/*
 * Checks ListOf by reading its items in mixed order, writing through an index, going out of bounds
 * and reusing a cleared list.
 */
#include "foundation/list_of.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ListOf, IndexInAnyOrder)
{
    Tev::ListOf<std::string> list;
    for (int i = 0; i < 10; ++i)
        list.append(std::to_string(i));
    EXPECT_EQ(list.size(), 10u);
    // Forwards, backwards, jumps near either end and near the cursor.
    const unsigned order[] = {0, 1, 2, 9, 8, 5, 4, 6, 0, 9, 3, 7, 7, 2};
    for (unsigned i : order) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i], std::to_string(i));
    }
    list[4] = "four";
    EXPECT_EQ(list[4], "four");
}

TEST(ListOf, BoundsAndClear)
{
    Tev::ListOf<int> list;
    try {
        // An empty list has no valid index, so even 0 throws.
        list.seekToIndex(0);
        ADD_FAILURE() << "no error";
    } catch (const Tev::MsgExcept& e) {
        EXPECT_STREQ(e.what(), "ListOf::seekToIndex: bounds error");
    }
    list.append(1);
    list.append(2);
    // Two items make 0 and 1 valid; an index equal to the size is already out of bounds.
    EXPECT_THROW(list[2], Tev::MsgExcept);
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_THROW(list[0], Tev::MsgExcept);
    list.append(3);
    EXPECT_EQ(list[0], 3);
}

} // namespace
