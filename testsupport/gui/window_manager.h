// A window manager on the test's X display, for journeys that check what a
// user meets on a desktop (maximizing, a window's decorations): the private
// Xvfb of each test has none. Started by a test, stopped when it ends.
#pragma once

#include <string>
#include <vector>

#include <wx/gdicmn.h>

class wxTopLevelWindow;

namespace Tev::Testing {

class WindowManager {
public:
    // Starts openbox on $DISPLAY and waits until it manages the screen;
    // check running() (error() says why it is not).
    WindowManager();
    // Ends it and waits for it; the windows it framed stay.
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool running() const { return pid > 0; }
    const std::string& error() const { return failure; }

private:
    int pid = -1;
    std::string failure;
};

// The topmost shown window of the screen (a child of the root: under a
// window manager, the frame it drew around a program's window) that holds
// the point given in screen coordinates; found false when none does.
struct ScreenWindow {
    bool found = false;
    wxRect rect;                       // on the screen, with its border
    bool override_redirect = false;    // a pop-up the window manager leaves alone
};
ScreenWindow screen_window_at(const wxPoint& point);

// The window manager's windows of every program on the display, as it
// stacks them (bottom first), by their titles, and the title of the one it
// gave the keyboard (empty when none): what a user sees of windows of
// another process, such as the built program.
std::vector<std::string> stacked_titles();
std::string active_title();

// The frame the window manager drew round the window, as the screen shows
// it; empty when there is none.
wxRect drawn_round(const wxTopLevelWindow& window);
// "x,y widthxheight", for a failure's message.
std::string place_text(const wxRect& rect);
// Waits until the window stands shown at that size, with its corner and the
// corner of the frame drawn round it within a title bar's reach of the
// place's: where a user sees it, not only where the toolkit believes it is.
bool stands_at(wxTopLevelWindow& window, const wxRect& place);
// Waits until the frame drawn round the shown window has its centre near
// the area's.
bool centred_on(wxTopLevelWindow& window, const wxRect& area);

// Double-clicks the title bar that the window manager drew above the
// window, as a user does to maximize or restore it (openbox's own binding);
// false when the window has no such frame. What follows comes from the
// window manager: wait for the state it gives.
bool double_click_title_bar(wxTopLevelWindow* window);

} // namespace Tev::Testing
