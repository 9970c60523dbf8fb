#include "apps/strandview/core/log_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Strandview::LogKeeper;
using Strandview::LogLine;

LogLine line_of(const std::string& message) { return {"10:00:00.000", StrUni(message.c_str(), true), "2026-03-04"}; }

TEST(LogLines, TimeTextAndSavedLines)
{
    Tev::ZirDate time = Tev::ZirDate::from_str("2026-03-04 05:06:07.0891");
    EXPECT_STREQ(Strandview::log_time_text(time).c_str(), "05:06:07.089");

    EXPECT_STREQ(Strandview::log_date_text(time).c_str(), "2026-03-04");

    struct FileCase {
        const char* date;
        const char* time;
        const char* message;
        const char* line;
    };
    const FileCase cases[] = {
        {"2026-03-04", "05:06:07.089", "plain", "\"2026-03-04 05:06:07.089\",\"plain\"\n"},
        {"2026-03-04", "05:06:07.089", "say \"hi\", then go", "\"2026-03-04 05:06:07.089\",\"say \"\"hi\"\", then go\"\n"},
        {"2026-03-04", "05:06:07.089", "caf\xc3\xa9 \xe2\x82\xac", "\"2026-03-04 05:06:07.089\",\"caf\xc3\xa9 \xe2\x82\xac\"\n"},
        {"2026-03-04", "05:06:07.089", "", "\"2026-03-04 05:06:07.089\",\"\"\n"},
        {"", "05:06:07.089", "no date known", "\"05:06:07.089\",\"no date known\"\n"},
    };
    for (const FileCase& c : cases)
        EXPECT_EQ(Strandview::log_file_line(c.date, c.time, StrUni(c.message, true)), c.line);
}

TEST(LogLines, ResizeOnlyForWiderOrMultiLineMessages)
{
    LogKeeper keeper;
    struct WidthCase {
        const char* message;
        bool resize;
    };
    const WidthCase cases[] = {
        {"abc", true}, {"ab", false}, {"abc", false}, {"abcd", true}, {"x\ny", true}, {"a", false},
    };
    std::size_t rows = 0;
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.message);
        LogKeeper::Placement placement = keeper.add(line_of(c.message), rows++);
        EXPECT_TRUE(placement.show);
        EXPECT_FALSE(placement.clear_first);
        EXPECT_EQ(placement.resize, c.resize);
    }
    keeper.clear();
    EXPECT_TRUE(keeper.add(line_of("a"), 0).resize);
}

// Ten pixels a byte: "ab " is 30 wide; the whole message measures
// `whole` (its words' sum unless given). Words join a line while it stays
// narrower than the column; what only the grid's renderer can break has no
// count. The whole is measured only where the words leave it in doubt.
TEST(LogLines, WrappedLineCounts)
{
    struct WrapCase {
        const char* message;
        int width;
        std::optional<std::size_t> lines;
        bool whole_measured;
        int whole = -1;
    };
    const WrapCase cases[] = {
        {"", 50, std::nullopt, false},         // no line at all to the renderer
        {"abcde", 50, 1, true},                 // as wide as the column: whole
        {"abcde", 50, std::nullopt, true, 51},  // measured whole a pixel wider
        {"ab cd", 50, 1, true},
        {"ab cd", 57, 1, true},                 // within the doubt of 2 words
        {"ab cd", 45, 2, true},                 // in doubt, and wider whole
        {"ab cd", 100, 1, false},               // surely fits
        {"ab cde", 50, 2, false},               // "ab " + "cde" is 60
        {"ab cd ef gh", 61, 2, false},          // "ab cd " is 60: narrower than 61
        {"ab cd ef gh", 60, 3, false},          // 60 is not narrower than 60
        {"ab cd ef gh ij", 40, 5, false},       // surely wider
        {"dynamic link added from 72(router) to 101(router) with 480 msec", 130, 8, false},
        {"a b c d e f g h", 41, 4, false},
        {"ab", 10, std::nullopt, true},         // wider than the column
        {"abcdef gh", 50, std::nullopt, true},  // a word as wide as the column
        {"ab cdefg h", 60, std::nullopt, true}, // "cdefg " is 60
        {"ab\tcd ef gh", 40, std::nullopt, false},
        {"ab cd\nef", 40, std::nullopt, false},
        {"ab  cd ef", 40, std::nullopt, true},
        {" ab cd ef", 40, std::nullopt, true},
        {"ab cd ef ", 40, std::nullopt, true},
        {"ab  cd ef", 200, 1, true},            // fits whole: spaces do not matter
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " in " + std::to_string(c.width));
        const std::string message = c.message;
        bool whole_measured = false;
        std::string words;
        auto lines = Strandview::wrapped_line_count(
            message, c.width,
            [&] {
                whole_measured = true;
                return c.whole >= 0 ? c.whole : int(message.size()) * 10;
            },
            [&](std::string_view word) {
                words += word;
                return int(word.size()) * 10;
            });
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(whole_measured, c.whole_measured);
        if (lines && *lines > 1) {
            EXPECT_EQ(words, message) << "each word is measured once, with its space";
        }
    }
}

TEST(LogLines, RowCapAndPauseQueue)
{
    LogKeeper keeper;
    // More than 5000 rows: the next line clears first.
    EXPECT_FALSE(keeper.add(line_of("a"), LogKeeper::row_limit).clear_first);
    LogKeeper::Placement over = keeper.add(line_of("a"), LogKeeper::row_limit + 1);
    EXPECT_TRUE(over.clear_first);
    EXPECT_TRUE(over.resize);   // the width starts again

    keeper.pause();
    for (std::size_t i = 0; i < LogKeeper::pause_limit + 1; ++i)
        EXPECT_FALSE(keeper.add(line_of("m" + std::to_string(i)), 0).show);
    ASSERT_EQ(keeper.waiting().size(), LogKeeper::pause_limit);
    std::vector<LogLine> lines = keeper.resume();
    ASSERT_EQ(lines.size(), LogKeeper::pause_limit);
    // The oldest went; the rest come in order.
    EXPECT_STREQ(lines.front().message.to_utf8().c_str(), "m1");
    EXPECT_STREQ(lines.back().message.to_utf8().c_str(), "m5000");
    EXPECT_TRUE(keeper.waiting().empty());
    EXPECT_EQ(keeper.widest(), 5u);
    EXPECT_TRUE(keeper.add(line_of("after"), 6000).show);

    // Clearing while paused drops what waits.
    keeper.pause();
    keeper.add(line_of("held"), 0);
    keeper.clear();
    EXPECT_TRUE(keeper.resume().empty());
}

} // namespace
