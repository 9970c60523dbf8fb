// What the desktop's fonts can draw, asked of the font configuration: a
// control that would show a symbol no font holds (drawn as a box with the
// code's digits) picks another face for it.
#pragma once

#include <thread>

namespace Tev::Gui {

// True when some installed font holds a glyph for the Unicode code point:
// the toolkit falls back to any of them, so one is enough.
bool desktop_fonts_have(unsigned code);

// Loads the font configuration (its files and the font caches, some
// milliseconds) on a thread of its own. The toolkit loads it when it first
// measures a text and waits for it there; started with the program, it is
// ready by the time the first window's labels are made. The caller joins
// the thread.
std::thread load_font_configuration();

} // namespace Tev::Gui
