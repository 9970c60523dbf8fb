// Where a window whose place was saved is shown again: the rule every
// program's frames and remembered dialogs follow, so that a place saved on a
// display since removed, or one that runs off the screen's edge, never
// leaves a title bar or a button out of reach.
#pragma once

#include <vector>

namespace Tev::Gui {

struct ScreenRect {
    int x;
    int y;
    int width;
    int height;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct ScreenPoint {
    int x;
    int y;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// A display: its whole surface and the work area left by the desktop's
// panels.
struct DisplayArea {
    ScreenRect geometry;
    ScreenRect work_area;
};

// The top-left corner that centres a window of that size on an area
// (integer division toward zero, so a window larger than the area starts
// left of or above it).
ScreenPoint centred_on(const ScreenRect& area, int width, int height);

// Where a saved window rectangle is shown, the displays listed primary
// first. A rectangle never saved (no width or height) stays as it is: the
// window takes its own size and place. One lying wholly on a display stays
// as saved. One that runs over a display's edge is moved, the least it
// takes, into the work area of the display holding most of it; one off
// every display is centred on the primary's work area. A rectangle larger
// than that work area shrinks to it. Without any display listed it stays
// as saved.
ScreenRect placed_on_displays(const ScreenRect& saved, const std::vector<DisplayArea>& displays);

// Where a window of that size opens when no place was saved: centred on the
// primary's work area, shrunk to it when larger. Without any display listed
// the window keeps its size at the origin.
ScreenRect centred_on_primary(int width, int height, const std::vector<DisplayArea>& displays);

} // namespace Tev::Gui
