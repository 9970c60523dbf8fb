/*
 * Checks how column and table descriptions are decoded from message bytes in two layouts, which
 * the reader tells apart by the message types 404 and 431. column_404 and column_431 write one
 * column in the layout of their name; a test wraps it in a message or sets it after a table head,
 * then compares what read stored. linear_index counts elements from 0, but the start kept in a
 * Piece counts from 1, so index 7 appears as start 8.
 */
#include "datafiles/table_desc.h"

#include "datafiles/tests/support/wire.h"

#include <gtest/gtest.h>

namespace {

using Tev::Testing::Wire;
using Veyra::Broker::ColumnDesc;
using Veyra::Broker::ColumnDescHandle;
using Veyra::Broker::TableDesc;
using Veyra::Broker::linear_index;
using Piece = ColumnDesc::Piece;

// dimension is either empty or a pair of element count and first element. The number written
// before it is the count of pairs, 0 or 1, not of the numbers that follow.
Wire column_404(const std::string& name, uint4 type, std::vector<uint4> dimension)
{
    Wire wire;
    wire.wstr(name).u4(type).u4(0).wstr("V").wstr("Smp").u4(uint4(dimension.empty() ? 0 : 1));
    for (uint4 v : dimension)
        wire.u4(v);
    return wire;
}

// A run of count elements that begins at the element with these subscripts; for strings the count
// is in characters.
struct RunOf {
    uint4 count;
    std::vector<uint4> subscripts;
};

Wire column_431(const std::string& name, uint4 type, std::vector<uint4> dimensions, std::vector<RunOf> runs)
{
    Wire wire;
    wire.wstr(name).wstr("what it is").u4(type).u4(276).wstr("degC").wstr("Avg").u4_list(dimensions);
    wire.u4(uint4(runs.size()));
    for (const RunOf& run : runs)
        wire.u4(run.count).u4_list(run.subscripts);
    // The closing zero belongs to the column: NewerLayout checks that nothing is left after read,
    // and in a table the next column starts right behind it.
    return wire.u4(0);
}

TEST(LinearIndex, SubscriptsOverDimensions)
{
    struct Case {
        std::vector<uint4> subscripts, dimensions;
        uint4 expected;
    };
    // The last subscript moves fastest: {2, 3} over {4, 5} is (2 - 1) * 5 + (3 - 1) = 7. With {3}
    // alone the 3 also stands in for the second subscript, which gives 2 * 5 + 2 = 12.
    const Case cases[] = {
        {{2, 3}, {4, 5}, 7},
        {{3}, {4, 5}, 12},       // the first subscript is used again
        {{1, 1}, {4, 5}, 0},
        {{4, 5}, {4, 5}, 19},
        {{2, 3, 4}, {3, 4, 5}, 1 * 20 + 2 * 5 + 3},
        {{9, 2, 3}, {4, 5}, 7},  // subscripts beyond the dimensions are not used
        {{6}, {}, 0},
        {{}, {4, 5}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linear_index(c.subscripts, c.dimensions), c.expected);
}

TEST(ColumnDesc, OlderLayout)
{
    struct Case {
        uint4 type;
        std::vector<uint4> dimension;
        std::vector<uint4> dimensions;
        Piece piece;
    };
    // This layout carries no array size, so the last element of the piece is taken for it: {4, 3}
    // covers elements 3 to 6 and gives size 6. When the last element is 1 the column is a scalar
    // and gets no dimension.
    const Case cases[] = {
        {9, {}, {}, {1, 1}},
        {9, {10, 1}, {10}, {10, 1}},
        {9, {1, 1}, {}, {1, 1}},
        {9, {4, 3}, {6}, {4, 3}},
        {11, {16, 1}, {}, {16, 1}},   // a string's length is no dimension
        {16, {16, 1}, {}, {16, 1}},
    };
    for (const Case& c : cases) {
        auto message = column_404("Temp", c.type, c.dimension).message(404);
        ColumnDesc column;
        // A leftover entry, to show that read replaces the list and does not add to it.
        column.dimensions = {99};
        ASSERT_TRUE(column.read(message));
        EXPECT_EQ(column.name, StrUni(u"Temp"));
        EXPECT_EQ(column.units, StrUni(u"V"));
        EXPECT_EQ(column.process, StrUni(u"Smp"));
        EXPECT_EQ(column.dimensions, c.dimensions) << c.type;
        EXPECT_EQ(column.pieces, std::vector<Piece>{c.piece}) << c.type;
        // Holds for types 11 and 16 too: in this layout their length shows up only as the count of
        // the piece.
        EXPECT_EQ(column.string_len, 1u);
    }
}

TEST(ColumnDesc, NewerLayout)
{
    struct Case {
        uint4 type;
        std::vector<uint4> dimensions;
        std::vector<RunOf> runs;
        std::vector<uint4> kept;
        std::vector<Piece> pieces;
        uint4 string_len;
    };
    // For types 11 and 16 the last dimension is the string length and is taken out of the kept
    // dimensions. Run {16, {2, 3, 1}} over {3, 4, 8} is 16 / 8 = 2 strings, starting at (2 - 1) *
    // 4 + (3 - 1) + 1 = 7.
    const Case cases[] = {
        {9, {}, {{1, {}}}, {}, {{1, 1}}, 1},
        {9, {4, 5}, {{20, {1, 1}}}, {4, 5}, {{20, 1}}, 1},
        {9, {4, 5}, {{3, {2, 3}}, {2, {4, 1}}}, {4, 5}, {{3, 8}, {2, 16}}, 1},
        {9, {0, 5}, {{5, {1}}}, {5}, {{5, 1}}, 1},                       // zero sizes are not kept
        {11, {5, 16}, {{80, {2, 1}}}, {5}, {{5, 2}}, 16},
        {11, {24}, {{24, {1}}}, {}, {{1, 1}}, 24},
        {16, {3, 4, 8}, {{16, {2, 3, 1}}}, {3, 4}, {{2, 7}}, 8},
    };
    for (const Case& c : cases) {
        auto message = column_431("Temp", c.type, c.dimensions, c.runs).message(431);
        ColumnDesc column;
        ASSERT_TRUE(column.read(message)) << c.type;
        EXPECT_EQ(column.description, StrUni(u"what it is"));
        EXPECT_EQ(column.modifying_cmd, 276u);
        EXPECT_EQ(column.dimensions, c.kept);
        EXPECT_EQ(column.pieces, c.pieces);
        EXPECT_EQ(column.string_len, c.string_len);
        EXPECT_EQ(message.whats_left(), 0u);
    }
}

TEST(ColumnDesc, RefusesWhatCannotBeRead)
{
    struct Case {
        const char* what;
        uint4 type;
        Wire wire;
    };
    // In the last case a run of 2 elements starts at 0xFFFFFFFF, so its end would be 0x100000000,
    // one more than a uint4 can hold. The string run of 80 characters fails because without
    // subscripts it has no starting element.
    const Case cases[] = {
        {"two dimensions in the older layout", 404, Wire().wstr("x").u4(9).u4(0).wstr("").wstr("").u4(2).u4(1).u4(1).u4(1).u4(1)},
        {"a string without its length", 431, column_431("s", 11, {}, {{16, {1}}})},
        {"a string whose length is 0", 431, column_431("s", 11, {5, 0}, {{5, {1, 1}}})},
        {"a string run without subscripts", 431, column_431("s", 11, {5, 16}, {{80, {}}})},
        {"a last element beyond 32 bits", 404, Wire().wstr("x").u4(9).u4(0).wstr("").wstr("").u4(1).u4(2).u4(0xFFFFFFFF)},
    };
    for (const Case& c : cases) {
        auto message = c.wire.message(c.type);
        ColumnDesc column;
        EXPECT_FALSE(column.read(message)) << c.what;
    }
    // The bytes are a good column of the older layout; the message type alone makes read refuse
    // them.
    auto other_type = column_404("x", 9, {}).message(405);
    ColumnDesc column;
    EXPECT_FALSE(column.read(other_type));

    // Every message cut short is refused.
    for (const Case& whole : {Case{"404", 404, column_404("x", 9, {3, 1})},
                              Case{"431", 431, column_431("x", 11, {2, 8}, {{16, {1, 1}}})}}) {
        // keep stops one byte short of the whole body, so the last cut misses only the final byte
        // of the last number.
        for (std::size_t keep = 0; keep < whole.wire.body().size(); ++keep) {
            auto message = whole.wire.message(whole.type, keep);
            ColumnDesc cut;
            EXPECT_FALSE(cut.read(message)) << whole.what << " cut at " << keep;
        }
    }
}

TEST(ColumnDesc, HoldsIndex)
{
    ColumnDesc column;
    // The pieces cover 8 to 10 and 16 to 17. The third has count 0 and holds nothing, not even
    // index 1 where it starts.
    column.pieces = {{3, 8}, {2, 16}, {0, 1}};
    for (uint4 index : {8u, 9u, 10u, 16u, 17u})
        EXPECT_TRUE(column.holds_index(index)) << index;
    for (uint4 index : {0u, 1u, 7u, 11u, 15u, 18u})
        EXPECT_FALSE(column.holds_index(index)) << index;
}

TEST(TableDesc, ReadsEitherLayoutAndFindsColumns)
{
    Wire newer;
    // The table head is one int8 and two uint4, followed by the number of columns; the columns
    // come after it with nothing in between.
    newer.i8(-5).u4(7).u4(8).u4(2);
    newer.bytes(column_431("Batt", 9, {}, {{1, {}}}).body());
    newer.bytes(column_431("Label", 11, {3, 12}, {{36, {1, 1}}}).body());
    auto message = newer.message(431);
    TableDesc table(u"Public");
    ASSERT_TRUE(table.read(message));
    EXPECT_EQ(table.number_a, -5);
    EXPECT_EQ(table.number_b, 7u);
    EXPECT_EQ(table.number_c, 8u);
    ASSERT_EQ(table.columns.size(), 2u);

    ColumnDescHandle found(new ColumnDesc);
    ASSERT_TRUE(table.find_column(found, u"LABEL"));
    EXPECT_EQ(found->string_len, 12u);
    // found still holds the Label column from the lookup before. A failed lookup must set it to
    // null, or a caller that ignores the result would go on with the old column.
    EXPECT_FALSE(table.find_column(found, u"Labe"));
    EXPECT_TRUE(found.is_null());

    Wire older;
    older.i8(1).u4(1).u4(1).u4(1);
    older.bytes(column_404("Temp", 9, {4, 1}).body());
    auto older_message = older.message(404);
    TableDesc older_table;
    ASSERT_TRUE(older_table.read(older_message));
    EXPECT_EQ(older_table.columns[0]->dimensions, std::vector<uint4>{4});

    // A column count beyond the columns present keeps those read.
    Wire short_wire;
    // The count promises far more columns than the bytes hold, so the reader has to stop at the
    // end of the data. A false result therefore does not mean an empty list.
    short_wire.i8(0).u4(0).u4(0).u4(0x7FFFFFFF).bytes(column_404("Temp", 9, {}).body());
    auto short_message = short_wire.message(404);
    TableDesc partial;
    EXPECT_FALSE(partial.read(short_message));
    EXPECT_EQ(partial.columns.size(), 1u);
}

} // namespace
