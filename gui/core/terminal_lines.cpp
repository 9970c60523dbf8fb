/*
 * Received bytes become lines of text, the last of which is still being written. When a line ends,
 * its length is entered in a map and the history is trimmed from the front, so the lines, the map
 * and the character count must change together. The free functions after the class keep no state:
 * they work out scroll positions, key sequences, typed bytes, time stamps and glyphs.
 */
#include "gui/core/terminal_lines.h"

#include "platform/text.h"

#include <algorithm>
#include <sstream>

namespace Tev::Gui {

int TerminalLines::receive(const unsigned char* bytes, std::size_t count, const LineStart& line_start, int rows)
{
    int bells = 0;
    if (lines.empty())
        start_line(line_start);
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char byte = bytes[i];
        std::string& line = lines.back();
        switch (byte) {
        case 7:
            ++bells;
            break;
        case 8:
            if (!line.empty()) {
                line.pop_back();
                --character_count;
            }
            break;
        case 9:
            line.append(8, ' ');
            character_count += 8;
            break;
        case 10:
            start_line(line_start);
            break;
        case 13:
            break;
        default:
            line += byte == 0 ? ' ' : static_cast<char>(byte);
            ++character_count;
            break;
        }
        // The test comes after the byte is stored, so a line is broken once it holds 4096
        // characters. A tab can carry it further: 4095 characters and a tab make 4103.
        if (lines.back().size() > longest_unbroken)
            start_line(line_start);
    }
    // Characters added since the last line start have not been held against the bound yet. This
    // has to come before the view moves, as dropping lines changes both their number and top_line.
    drop_oldest();
    // With 30 lines, top_line 0 and 24 rows, 30 is more than 24 and top_line becomes 6. A view
    // that already reaches the last line stays put.
    int below = static_cast<int>(lines.size()) - top_line;
    if (below > std::max(rows, 0))
        top_line = static_cast<int>(lines.size()) - std::max(rows, 0);
    return bells;
}

void TerminalLines::clear()
{
    lines.clear();
    finished_lengths.clear();
    character_count = 0;
    top_line = 0;
    left_column = 0;
}

std::size_t TerminalLines::get_longest() const
{
    std::size_t longest = lines.empty() ? 0 : lines.back().size();
    if (!finished_lengths.empty())
        longest = std::max(longest, finished_lengths.rbegin()->first);
    return longest;
}

void TerminalLines::start_line(const LineStart& line_start)
{
    // The length entered here has to be final, because drop_oldest finds the entry again by the
    // line's size. Later bytes go to the new last line only.
    if (!lines.empty())
        ++finished_lengths[lines.back().size()];
    lines.push_back(line_start ? line_start() : std::string());
    character_count += lines.back().size() + 1;
    // Trimmed line by line, so that one large burst holds no more than a
    // small one.
    drop_oldest();
}

void TerminalLines::drop_oldest()
{
    // The line being written stays.
    while (character_count >= max_characters && lines.size() > 1) {
        std::size_t length = lines.front().size();
        auto finished = finished_lengths.find(length);
        if (finished != finished_lengths.end() && --finished->second == 0)
            finished_lengths.erase(finished);
        character_count -= length + 1;
        lines.pop_front();
        top_line = std::max(top_line - 1, 0);
    }
}

int scroll_position(ScrollAction action, int position, int limit, int page, int thumb_position)
{
    switch (action) {
    case ScrollAction::top:
        return 0;
    case ScrollAction::bottom:
        return limit > 0 ? limit : position;
    case ScrollAction::line_up:
        return position > 0 ? position - 1 : position;
    case ScrollAction::line_down:
        return position < limit ? position + 1 : position;
    case ScrollAction::page_up:
        return position > 0 ? std::max(position - page, 0) : position;
    case ScrollAction::page_down:
        return position < limit ? std::min(position + page, limit) : position;
    case ScrollAction::thumb:
        // std::clamp needs a lower bound that is not above the upper one, and limit is negative
        // when there are fewer lines than rows.
        return std::clamp(thumb_position, 0, std::max(limit, 0));
    }
    return position;
}

std::string_view vt100_sequence(TerminalKey key)
{
    switch (key) {
    case TerminalKey::f1:
    case TerminalKey::help:
        return "\x1bOP";
    case TerminalKey::left:
        return "\x1bOD";
    case TerminalKey::right:
        return "\x1bOC";
    case TerminalKey::up:
        return "\x1bOA";
    case TerminalKey::down:
        return "\x1bOB";
    case TerminalKey::home:
        return "\x1bOH";
    case TerminalKey::end:
        return "\x1bOF";
    case TerminalKey::page_up:
        return "\x1b[5~";
    case TerminalKey::page_down:
        return "\x1b[6~";
    }
    return {};
}

std::optional<unsigned char> typed_byte(int key_code, bool all_caps)
{
    if (key_code < 0 || key_code >= 255)
        return std::nullopt;
    return static_cast<unsigned char>(all_caps ? Platform::to_upper(key_code) : key_code);
}

std::string time_stamp_text(const ZirDate& when)
{
    std::ostringstream out;
    // A new stream takes the global locale, which may be the user's, so it is given the classic
    // one instead.
    out.imbue(std::locale::classic());
    when.format(out, "%H:%M:%S%x: ");
    return out.str();
}

char32_t terminal_glyph(unsigned char byte)
{
    if (byte == 0)
        return U' ';
    if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0))
        return U'\uFFFD';
    // Codes from 0xA0 up are the same in Latin-1 and Unicode, so 0xE9 comes out as U+00E9.
    return byte;
}

} // namespace Tev::Gui
