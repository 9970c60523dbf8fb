// What the terminal screen (gui/terminal_control.h) holds and how it moves,
// without the toolkit: the lines of received bytes with their bounded
// history, the scroll positions, the bytes a key stroke sends and the time
// stamp that starts a line.
//
// Received bytes: 7 rings the bell, 8 removes the line's last character, 9
// appends eight spaces, 10 starts a new line, 13 is ignored, 0 is shown as a
// space and every other byte as the character with its code. A line longer
// than 4095 characters is broken. The history is bounded by the characters
// it holds: each line counts its characters (a time stamp's included) and
// one for its end, and once that reaches 32768 the oldest lines go until it
// is below again. So whatever a device sends, even endless empty lines or
// characters rubbed out by backspaces, the screen keeps some 32 K characters
// and no more.
#pragma once

#include "foundation/zir_date.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Tev::Gui {

class TerminalLines {
public:
    static constexpr std::size_t max_characters = 32768;
    static constexpr std::size_t longest_unbroken = 4095;

    // The text each new line starts with: its time stamp, or nothing.
    using LineStart = std::function<std::string()>;

    // Takes received bytes and returns how many bells they rang. rows: how
    // many lines the screen shows; the view follows the last line when it
    // runs below them.
    int receive(const unsigned char* bytes, std::size_t count, const LineStart& line_start, int rows);
    // Drops every line and goes back to the top.
    void clear();

    const std::deque<std::string>& get_lines() const { return lines; }
    // The characters the lines hold, each line's end counting one.
    std::size_t get_character_count() const { return character_count; }
    // The length of the longest line held.
    std::size_t get_longest() const;

    // The first line shown and the characters hidden at the left.
    int get_top_line() const { return top_line; }
    int get_left_column() const { return left_column; }
    void set_top_line(int line) { top_line = line; }
    void set_left_column(int column) { left_column = column; }

private:
    void start_line(const LineStart& line_start);
    void drop_oldest();

    std::deque<std::string> lines;
    // How many lines but the last have each length: the longest line is
    // known without going through them all.
    std::map<std::size_t, std::size_t> finished_lengths;
    std::size_t character_count = 0;
    int top_line = 0;
    int left_column = 0;
};

// How a scroll bar's position moves. limit: the largest position (lines
// less rows, or the longest line less columns); page: a page's step (rows
// or columns less one). A thumb goes where it was dragged, within 0 and the
// limit.
enum class ScrollAction { top, bottom, line_up, line_down, page_up, page_down, thumb };
int scroll_position(ScrollAction action, int position, int limit, int page, int thumb_position = 0);

// The keys that send VT100 sequences.
enum class TerminalKey { f1, help, left, right, up, down, home, end, page_up, page_down };
std::string_view vt100_sequence(TerminalKey key);

// The byte a typed key code below 255 sends (in upper case when all_caps is
// set, letters only); nullopt for codes of 255 and above.
std::optional<unsigned char> typed_byte(int key_code, bool all_caps);

// "12:03:07.25: ": hours, minutes, seconds, the fraction without trailing
// zeros (nothing when 0), a colon and a space.
std::string time_stamp_text(const ZirDate& when);

// The character shown for a byte of a line: a space for 0, U+FFFD for the
// other control codes (0x01 to 0x1F, 0x7F to 0x9F), which have no picture in
// a fixed-pitch font, and the character with the byte's code otherwise.
char32_t terminal_glyph(unsigned char byte);

} // namespace Tev::Gui
