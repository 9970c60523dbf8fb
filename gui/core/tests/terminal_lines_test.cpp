/*
 * Checks the text store behind a terminal window and the small functions around it. Received bytes
 * go through TerminalLines::receive, which splits them into lines, asks the LineStart function for
 * a prefix, drops old lines to stay within a bound, and moves the top line so the newest stays in
 * view. The number of visible rows is passed with each call. The remaining tests cover scrolling,
 * the bytes sent for keys and the glyphs shown for bytes, which are free functions without shared
 * state.
 */
#include "gui/core/terminal_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tev::Gui;

namespace {

struct FedLines {
    std::vector<std::string> lines;
    int bells;
};

// Runs the bytes through a new screen of 24 rows. The size is passed along, so a NUL inside the
// bytes does not end them, and the lines are copied out because the screen ends with the call.
FedLines feed(const std::string& bytes, const TerminalLines::LineStart& start = {})
{
    TerminalLines screen;
    int bells = screen.receive(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), start, 24);
    return {{screen.get_lines().begin(), screen.get_lines().end()}, bells};
}

} // namespace

TEST(TerminalLines, BytesBecomeLines)
{
    using Lines = std::vector<std::string>;
    struct FeedCase {
        const char* name;
        std::string bytes;
        Lines lines;
        int bells;
    };
    const FeedCase cases[] = {
        {"carriage return and line feed", "abc\r\ndef", {"abc", "def"}, 0},
        {"a lone carriage return", "\r", {""}, 0},
        {"backspace", "abx\bc", {"abc"}, 0},
        {"backspace on an empty line", "\b\bx", {"x"}, 0},
        {"tab", "a\tb", {"a        b"}, 0},
        {"bell", "\a\ax", {"x"}, 2},
        {"NUL shows as a space", std::string("a\0b", 3), {"a b"}, 0},
        {"a lone ESC and invalid UTF-8 are kept as bytes", "\x1b\xc3(\xff", {"\x1b\xc3(\xff"}, 0},
        {"line feed at the end", "x\n", {"x", ""}, 0},
        {"nothing", "", {""}, 0},
    };
    // Backspace removes the last character, so "abx\bc" leaves "abc", and it stops at the start of
    // an empty line. A line feed opens the next line at once, so "x\n" gives two lines, and even
    // no bytes at all leave one empty line.
    for (const auto& c : cases) {
        FedLines fed = feed(c.bytes);
        EXPECT_EQ(fed.lines, c.lines) << c.name;
        EXPECT_EQ(fed.bells, c.bells) << c.name;
    }
}

TEST(TerminalLines, LongLinesAreBroken)
{
    // A line is full at 4096 characters, and the other 904 go on to the next one.
    FedLines fed = feed(std::string(5000, 'x'));
    ASSERT_EQ(fed.lines.size(), 2u);
    EXPECT_EQ(fed.lines[0].size(), 4096u);
    EXPECT_EQ(fed.lines[1].size(), 5000u - 4096u);
}

TEST(TerminalLines, HistoryIsBounded)
{
    struct BoundCase {
        const char* name;
        std::string bytes;
        bool stamps;
    };
    std::string eighty_column;
    // 500 lines of 79 letters and a line feed make the 40000 bytes. The letter follows the line
    // number modulo 26, so the checks below can tell which lines were kept.
    for (int i = 0; i < 500; ++i)
        eighty_column += std::string(79, char('a' + i % 26)) + "\n";
    std::string rubbed_out;
    // Each round adds two characters and removes them again, so a count that did not go down on
    // backspace would drift away from what is held.
    for (int i = 0; i < 100000; ++i)
        rubbed_out += "ab\b\b";
    const BoundCase cases[] = {
        {"40000 printable bytes in lines of 80", eighty_column, false},
        {"endless empty lines", std::string(1000000, '\n'), false},
        {"endless empty lines with time stamps", std::string(1000000, '\n'), true},
        {"characters rubbed out", rubbed_out, false},
        {"one endless line", std::string(1000000, 'z'), true},
    };
    for (const auto& c : cases) {
        TerminalLines screen;
        auto stamp = [] { return std::string("12:03:07.25: "); };
        screen.receive(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(),
                       c.stamps ? TerminalLines::LineStart(stamp) : TerminalLines::LineStart(), 24);
        // A line costs its length plus one. Without that one, a million empty lines would cost
        // nothing and never reach the bound.
        std::size_t held = 0;
        for (const auto& line : screen.get_lines())
            held += line.size() + 1;
        EXPECT_LT(held, TerminalLines::max_characters) << c.name;
        EXPECT_EQ(screen.get_character_count(), held) << c.name;
        EXPECT_GT(screen.get_lines().size(), 0u) << c.name;
    }

    // The oldest lines go first; the newest is the last one received.
    TerminalLines screen;
    screen.receive(reinterpret_cast<const unsigned char*>(eighty_column.data()), eighty_column.size(), {}, 24);
    // The last line feed leaves an empty line at the end, so one less than the line count are full
    // lines. Were 101 lines held, the first would be number 400, and 400 % 26 = 10 gives 'k'.
    EXPECT_EQ(screen.get_lines().front()[0], char('a' + (500 - (screen.get_lines().size() - 1)) % 26));
    // The last full line is the one before the empty line: number 499, and 499 % 26 = 5 gives 'f'.
    EXPECT_EQ(screen.get_lines()[screen.get_lines().size() - 2][0], char('a' + 499 % 26));
    EXPECT_EQ(screen.get_longest(), 79u);
}

TEST(TerminalLines, TheViewFollowsTheLastLine)
{
    TerminalLines screen;
    // Nine line feeds make ten lines, and with four rows the top line is 10 - 4 = 6.
    std::string ten_lines(9, '\n');
    screen.receive(reinterpret_cast<const unsigned char*>(ten_lines.data()), ten_lines.size(), {}, 4);
    EXPECT_EQ(screen.get_lines().size(), 10u);
    EXPECT_EQ(screen.get_top_line(), 6) << "the last line on the last of four rows";
    screen.set_top_line(0);
    // The 40 rows exceed the ten lines, so the top line must stop at 0 and not become 10 - 40.
    screen.receive(reinterpret_cast<const unsigned char*>("x"), 1, {}, 40);
    EXPECT_EQ(screen.get_top_line(), 0) << "all lines fit";
    screen.clear();
    // Clearing leaves no line at all, unlike receiving nothing, which leaves an empty one.
    EXPECT_TRUE(screen.get_lines().empty());
    EXPECT_EQ(screen.get_character_count(), 0u);
    EXPECT_EQ(screen.get_longest(), 0u);
}

TEST(TerminalLines, TimeStampsStartLines)
{
    int calls = 0;
    // The function is called once as each line starts, in order, which the counter in its text
    // shows.
    FedLines fed = feed("a\nb", [&calls] { return "T" + std::to_string(++calls) + ": "; });
    EXPECT_EQ(fed.lines, (std::vector<std::string>{"T1: a", "T2: b"}));

    struct StampCase {
        Tev::ZirDate when;
        const char* text;
    };
    const StampCase stamps[] = {
        {Tev::ZirDate(2024, 5, 1, 12, 3, 7, 250000000), "12:03:07.25: "},
        {Tev::ZirDate(2024, 5, 1, 0, 0, 0, 0), "00:00:00: "},
        {Tev::ZirDate(2024, 5, 1, 23, 59, 59, 1000000), "23:59:59.001: "},
    };
    // The last date argument is in nanoseconds. Trailing zeros are dropped, so 250000000 gives
    // .25, and a zero fraction loses its point as well.
    for (const auto& s : stamps)
        EXPECT_EQ(time_stamp_text(s.when), s.text);
}

TEST(TerminalLines, ScrollPositions)
{
    struct ScrollCase {
        const char* name;
        ScrollAction action;
        // The limit is the largest position allowed; it can be negative when all lines fit, and
        // the result is then 0.
        int position, limit, page, thumb;
        int result;
    };
    const ScrollCase cases[] = {
        {"top", ScrollAction::top, 7, 20, 9, 0, 0},
        {"bottom", ScrollAction::bottom, 7, 20, 9, 0, 20},
        {"bottom when all fits", ScrollAction::bottom, 0, -3, 9, 0, 0},
        {"line up", ScrollAction::line_up, 7, 20, 9, 0, 6},
        {"line up at the top", ScrollAction::line_up, 0, 20, 9, 0, 0},
        {"line down", ScrollAction::line_down, 7, 20, 9, 0, 8},
        {"line down at the bottom", ScrollAction::line_down, 20, 20, 9, 0, 20},
        {"page up", ScrollAction::page_up, 12, 20, 9, 0, 3},
        {"page up on the first page", ScrollAction::page_up, 5, 20, 9, 0, 0},
        {"page up at the top", ScrollAction::page_up, 0, 20, 9, 0, 0},
        {"page down", ScrollAction::page_down, 3, 20, 9, 0, 12},
        {"page down on the last page", ScrollAction::page_down, 15, 20, 9, 0, 20},
        {"page down at the bottom", ScrollAction::page_down, 20, 20, 9, 0, 20},
        {"thumb", ScrollAction::thumb, 0, 20, 9, 11, 11},
        {"thumb beyond the end", ScrollAction::thumb, 0, 20, 9, 500, 20},
        {"thumb before the start", ScrollAction::thumb, 5, 20, 9, -4, 0},
    };
    // Results are kept between 0 and the limit. Page down from 3 by 9 gives 12, but from 15 it
    // would give 24 and stops at 20; a thumb at -4 gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(scroll_position(c.action, c.position, c.limit, c.page, c.thumb), c.result) << c.name;
}

TEST(TerminalLines, KeysAndTheirBytes)
{
    struct SequenceCase {
        TerminalKey key;
        const char* bytes;
    };
    // F1 and help send the same bytes. The arrows, home and end use ESC O and a letter, the page
    // keys ESC [ and a number.
    const SequenceCase sequences[] = {
        {TerminalKey::f1, "\x1bOP"},      {TerminalKey::help, "\x1bOP"},     {TerminalKey::left, "\x1bOD"},
        {TerminalKey::right, "\x1bOC"},   {TerminalKey::up, "\x1bOA"},       {TerminalKey::down, "\x1bOB"},
        {TerminalKey::home, "\x1bOH"},    {TerminalKey::end, "\x1bOF"},      {TerminalKey::page_up, "\x1b[5~"},
        {TerminalKey::page_down, "\x1b[6~"},
    };
    for (const auto& s : sequences)
        EXPECT_EQ(vt100_sequence(s.key), s.bytes);

    struct TypedCase {
        int key;
        bool all_caps;
        std::optional<unsigned char> byte;
    };
    const TypedCase typed[] = {
        {'a', true, 'A'},   {'a', false, 'a'}, {'1', true, '1'}, {0xE9, true, 0xE9},
        {13, true, 13},     {254, false, 254}, {255, false, std::nullopt}, {0x4E00, true, std::nullopt},
    };
    // Key codes up to 254 go out as one byte, while 255 and 0x4E00 give none. Capitals apply to
    // 'a' but leave 0xE9 as it is, so a byte outside ASCII is not changed.
    for (const auto& t : typed)
        EXPECT_EQ(typed_byte(t.key, t.all_caps), t.byte) << t.key << " caps " << t.all_caps;
}

TEST(TerminalLines, GlyphsOfBytes)
{
    struct GlyphCase {
        unsigned char byte;
        char32_t glyph;
    };
    const GlyphCase cases[] = {
        {0, U' '}, {'A', U'A'}, {0x1B, U'\uFFFD'}, {0x7F, U'\uFFFD'}, {0x85, U'\uFFFD'}, {0xA0, U'\u00A0'},
        {0xE9, U'\u00E9'}, {0xFF, U'\u00FF'},
    };
    // NUL is drawn as a space and the control bytes 0x1B, 0x7F and 0x85 as the replacement
    // character, while bytes from 0xA0 on show the Latin-1 character of the same number. The cast
    // makes a failure print the byte as a number.
    for (const auto& c : cases)
        EXPECT_EQ(terminal_glyph(c.byte), c.glyph) << int(c.byte);
}
