// Where a window whose place was saved is shown again: the rule every
// program's frames and remembered dialogs follow, so that a place saved on a
// display since removed, or one that runs off the screen's edge, never
// leaves a title bar or a button out of reach.
#pragma once

#include <optional>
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

// A frame's normal place and size (neither maximized nor minimised), which
// the program saves, followed through what the frame reports of itself.
// A frame shown maximized at its start has never been seen by the desktop
// at its normal size, and the window manager un-maximizes it to the least
// size the frame allows: the frame is then put back at its normal place.
class NormalPlace {
public:
    // The frame stands at normal, or opens there; maximizing when it is
    // shown maximized: what it reports before the maximize notice is the
    // toolkit's showing it, not a place of the user's.
    NormalPlace(const ScreenRect& normal, bool maximizing);

    // A move or resize, the frame at now, maximized or minimised now or
    // neither. The rectangle to put the frame at when it has just left the
    // maximized state at another size than its normal one, or when the
    // window manager placed it elsewhere while it opened; nothing else.
    // Until the frame stands at that size again, what it reports is the
    // toolkit's way there.
    std::optional<ScreenRect> seen(const ScreenRect& now, bool maximized, bool minimised);
    // The frame's notice that it is maximized on a display of that work
    // area. A size that fills the area, seen just before (the window
    // manager may tell the size before the state), was no normal one.
    void maximized(const ScreenRect& work_area);
    // The place the program gives the frame, which becomes its normal one.
    void placed(const ScreenRect& normal);
    // The frame is being mapped at its normal place: the toolkit maps a new
    // frame before it moves it there (through sizes of next to nothing), and
    // a window manager may then place it where it likes, or where the
    // client rather than its frame stands at the place asked. Each report
    // elsewhere at that size, however near, is put back there (a few times
    // at most: the toolkit's own reports while it learns the border lie off
    // by its size) until the frame is seen there again; one at another size
    // (the toolkit's way there, or a resize of the user's or the program's)
    // is taken as usual, so no stale size comes back over a resize.
    void opening();
    // The opening is over (the window manager has long since placed it).
    void opened() { open_pending = false; }

    const ScreenRect& get() const { return normal; }
    // Put back, and not yet there.
    bool putting_back() const { return back_pending; }

private:
    ScreenRect normal;
    ScreenRect before;   // the normal place before the last one seen
    bool maximizing;     // shown maximized, its maximize notice not yet heard
    bool was_maximized = false;
    bool back_pending = false;
    bool open_pending = false;   // mapped at asked, not yet seen standing there
    bool been_away = false;      // a report since the opening not at asked
    int put_backs = 0;
    ScreenRect asked{};
};

} // namespace Tev::Gui
