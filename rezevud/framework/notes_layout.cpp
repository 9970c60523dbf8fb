#include "rezevud/framework/notes_layout.h"

#include <algorithm>
#include <climits>
#include <cwctype>

namespace Tev::Rezevud {

namespace {

int4 clamp_size(int8 value)
{
    return int4(std::clamp<int8>(value, notes_min_size, INT_MAX));
}

int4 clamp_int(int8 value)
{
    return int4(std::clamp<int8>(value, INT_MIN, INT_MAX));
}

} // namespace

NotesRect resize_notes_rect(const NotesRect& start, int side, int8 dx, int8 dy)
{
    NotesRect out = start;
    if (side & notes_side_left) {
        out.width = clamp_size(int8(start.width) - dx);
        out.x = clamp_int(int8(start.x) + start.width - out.width);
    }
    if (side & notes_side_right)
        out.width = clamp_size(int8(start.width) + dx);
    if (side & notes_side_top) {
        out.height = clamp_size(int8(start.height) - dy);
        out.y = clamp_int(int8(start.y) + start.height - out.height);
    }
    if (side & notes_side_bottom)
        out.height = clamp_size(int8(start.height) + dy);
    return out;
}

std::vector<PlacedWord> wrap_notes(std::u16string_view text, int4 width, int4 height, const NotesMetrics& metrics,
                                   const std::function<int4(std::u16string_view)>& measure)
{
    std::vector<PlacedWord> out;
    int8 x = notes_text_margin;
    int8 y = notes_text_margin;
    const int8 line = std::max<int8>(metrics.line_height, 1);
    std::size_t word_start = 0;
    bool in_word = false;
    auto place = [&](std::size_t end) {
        if (!in_word)
            return;
        in_word = false;
        const std::u16string_view word = text.substr(word_start, end - word_start);
        const int8 word_width = measure(word);
        if (x + word_width + notes_text_margin > width) {
            x = notes_text_margin;
            y += line;
        }
        if (y < height)
            out.push_back({std::u16string(word), clamp_int(x), clamp_int(y)});
        x += word_width;
    };
    for (std::size_t i = 0; i < text.size() && y < height; ++i) {
        const char16_t c = text[i];
        if (!std::iswspace(wint_t(c))) {
            if (!in_word) {
                in_word = true;
                word_start = i;
            }
            continue;
        }
        place(i);
        if (c == u'\t') {
            x += metrics.tab_width;
        } else if (c == u' ') {
            x += metrics.space_width;
        } else if (c == u'\n') {
            x = notes_text_margin;
            y += line;
        }
    }
    if (y < height)
        place(text.size());
    return out;
}

} // namespace Tev::Rezevud
