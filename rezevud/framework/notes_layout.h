// The plain rules of a note on the canvas, apart from any window: how a grip
// drag resizes it and where its words go. The shape that draws the note
// measures with its font and hands the numbers in.
#pragma once

#include "foundation/int_types.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Tev::Rezevud {

// A note is never narrower or lower than this, in pixels.
inline constexpr int4 notes_min_size = 100;
// The gap between the note's edge and its text.
inline constexpr int4 notes_text_margin = 5;

struct NotesRect {
    int4 x = 0;
    int4 y = 0;
    int4 width = 0;
    int4 height = 0;
    bool operator==(const NotesRect&) const = default;
};

// The sides a grip drags (the shapes' side bits: a corner carries two).
inline constexpr int notes_side_left = 0x10;
inline constexpr int notes_side_right = 0x20;
inline constexpr int notes_side_top = 0x40;
inline constexpr int notes_side_bottom = 0x80;

// The rectangle after dragging the grip of side by (dx, dy) from start: each
// dragged edge follows the mouse, the opposite edge stays, and the width
// and height stay at least notes_min_size (and within the int range).
NotesRect resize_notes_rect(const NotesRect& start, int side, int8 dx, int8 dy);

struct NotesMetrics {
    int4 space_width = 0;
    int4 tab_width = 0;
    // Height, descent and external leading of the font, together.
    int4 line_height = 0;
};

struct PlacedWord {
    std::u16string text;
    // Relative to the note's top-left corner.
    int4 x = 0;
    int4 y = 0;
    bool operator==(const PlacedWord&) const = default;
};

// The words of the text laid out in a note of the width: a word that would
// pass the right margin starts a new line (a word wider than the note is
// placed whole), a tab advances by the tab width, a space by the space
// width, a line feed starts a new line, other white space only ends a word.
// Layout stops at the first line that starts below height: the note clips
// it anyway, so a long text costs no more than what shows.
std::vector<PlacedWord> wrap_notes(std::u16string_view text, int4 width, int4 height, const NotesMetrics& metrics,
                                   const std::function<int4(std::u16string_view)>& measure);

} // namespace Tev::Rezevud
