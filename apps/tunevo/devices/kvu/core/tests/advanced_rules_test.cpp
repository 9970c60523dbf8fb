// The Advanced page's files manager: its text, which rows take input, the
// rows a stored list shows and what the name field takes.
#include "apps/tunevo/devices/kvu/core/advanced_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace DevKvu;
using namespace DevKvu::AdvancedSubPanelHelpers;

// The first empty name ends the output, even if later rows are filled: in the third case row "y"
// is left out. Rows are joined by a newline with none at the end, and an empty first row gives
// empty text.
TEST(KvuAdvanced, FilesManagerTextStopsAtTheFirstRowWithoutAName)
{
    struct Case {
        std::vector<files_row> rows;
        const char* text;
    } cases[] = {
        {{{1, "a", 2}, {3, "b", 4}, {1, "", 0}, {1, "", 0}}, "(1,a,2)\n(3,b,4)"},
        {{{1, "", 0}, {3, "b", 4}}, ""},
        {{{5, "x.dat", 0}, {1, "", 0}, {7, "y", 9}}, "(5,x.dat,0)"},
        {{{4094, "all", 134217727}}, "(4094,all,134217727)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(files_text(c.rows).to_string(), c.text);
}

// A row is enabled when all rows above it are named, so the first is always enabled and the last
// row's own name changes nothing. In {true, false, true, false} the gap at the second row disables
// the third, although that one is named.
TEST(KvuAdvanced, RowsTakeInputWhileEveryNameBeforeThemIsFilled)
{
    struct Case {
        std::array<bool, 4> named;
        std::vector<bool> enabled;
    } cases[] = {
        {{false, true, true, true}, {true, false, false, false}},
        {{true, true, false, false}, {true, true, true, false}},
        {{true, false, true, false}, {true, true, false, false}},
        {{true, true, true, true}, {true, true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(files_row_enables(c.named), c.enabled);
}

TEST(KvuAdvanced, MissingEntriesShowTheDefaults)
{
    std::vector<files_row> rows = rows_from_entries({{7, "data", 3}});
    // The fatal assertion guards the indexing below: a shorter result would otherwise be read out
    // of bounds.
    ASSERT_EQ(rows.size(), files_rows);
    EXPECT_EQ(rows[0].address, 7);
    EXPECT_EQ(rows[0].name.to_string(), "data");
    for (std::size_t row = 1; row < files_rows; ++row) {
        EXPECT_EQ(rows[row].address, 1);
        EXPECT_EQ(rows[row].name.to_string(), "");
        EXPECT_EQ(rows[row].count, 0);
    }
    EXPECT_EQ(rows_from_entries({}).size(), files_rows);
}

// Refused characters are removed, not replaced, and the limit is 64 characters. In the accented
// case 63 letters plus one two-byte character make 64 characters but 65 bytes, so a limit counted
// in bytes would fail here.
TEST(KvuAdvanced, PastedNamesLoseTheRefusedCharacters)
{
    struct Case {
        std::string pasted;
        std::string kept;
    } cases[] = {
        {"a<b>c/d\\e,f(g)h|i\"j", "abcdefghij"},
        {"plain.dat", "plain.dat"},
        {std::string(70, 'n'), std::string(64, 'n')},
        // The length counts characters, and a character is never cut.
        {std::string(63, 'n') + "\xc3\xa9\xc3\xa9", std::string(63, 'n') + "\xc3\xa9"},
        {"<>/\\,()|\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filter_file_name(StrAsc(c.pasted)).to_string(), c.kept) << c.pasted;
}
