// The displays attached now, for windows that come back to a saved place:
// the shared rules of gui/core/screen_placement.h over wxDisplay, and a main
// frame's normal place kept through maximizing.
#pragma once

#include "gui/core/screen_placement.h"

#include <wx/gdicmn.h>

#include <chrono>

class wxMaximizeEvent;
class wxMoveEvent;
class wxSizeEvent;
class wxTopLevelWindow;

namespace Tev::Gui {

// Where a window saved at that rectangle is shown on the displays attached
// now (placed_on_displays): as saved when it fits on one, else moved onto
// one. A rectangle without a width or height comes back unchanged.
wxRect placed_on_displays(const wxRect& saved);
// Where a window of that size opens when no place was saved
// (centred_on_primary): centred on the primary display's work area.
wxRect centred_on_primary_display(const wxSize& size);

// A main frame's normal place and size (NormalPlace), which the program
// saves, followed through the frame's moves, sizes and maximize notices; the
// frame is put back there when it leaves the maximized state at another
// size, as one shown maximized at its start does under a window manager.
// A member of the frame: it stops listening when it goes.
class FramePlacement {
public:
    // The frame stands at normal, or will be shown there.
    FramePlacement(wxTopLevelWindow& frame, const wxRect& normal);
    ~FramePlacement();
    FramePlacement(const FramePlacement&) = delete;
    FramePlacement& operator=(const FramePlacement&) = delete;

    // Shows the frame, maximized when asked. With keep_place, one not
    // maximized goes to its place again when the window manager first
    // reports it elsewhere at its size (NormalPlace::opening): the toolkit
    // maps a new frame before it moves it there, and a manager may then
    // place it where it likes. (Off for Strandview: after that put-back
    // drags on its pane sashes under a window manager miss.)
    void show(bool maximized, bool keep_place);
    // Gives the frame a new normal place: moved there now unless it is
    // maximized or minimised, and there once it is not.
    void place(const wxRect& normal);
    // The normal place: the frame's own while it is neither maximized nor
    // minimised.
    wxRect normal() const;

private:
    void on_size(wxSizeEvent& event);
    void on_move(wxMoveEvent& event);
    void on_maximize(wxMaximizeEvent& event);
    void seen();

    wxTopLevelWindow& frame;
    NormalPlace rule;
    std::chrono::steady_clock::time_point shown_at;
};

} // namespace Tev::Gui
