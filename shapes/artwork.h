// The canvas's small pictures, drawn in code: the pad's arrow buttons, the
// two toggles, the grip knob of selected shapes and the knob at a line's
// ends. Transparent where the picture has nothing.
#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>

namespace Shapes::Artwork {

enum class Arrow { up, left, right, down };

// 24 x 24: a blue square with a white arrow.
wxBitmap pad_arrow(Arrow direction);
// 24 x 24: a blue square with four white arrows pointing to its centre.
wxBitmap pad_fit();
// 10 x 10: a black diagonal arrow on white pointing to the top-left corner
// (toward_top_left) or to the bottom-right corner.
wxBitmap toggle(bool toward_top_left);
// 24 x 24 round knobs: grey for grips, light blue for line ends.
wxBitmap grip_knob();
wxImage line_end_knob();

} // namespace Shapes::Artwork
