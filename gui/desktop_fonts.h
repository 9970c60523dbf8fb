// What the desktop's fonts can draw, asked of the font configuration: a
// control that would show a symbol no font holds (drawn as a box with the
// code's digits) picks another face for it.
#pragma once

namespace Tev::Gui {

// True when some installed font holds a glyph for the Unicode code point:
// the toolkit falls back to any of them, so one is enough.
bool desktop_fonts_have(unsigned code);

} // namespace Tev::Gui
