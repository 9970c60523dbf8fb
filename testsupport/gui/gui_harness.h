// The harness of every test that drives real windows: a GoogleTest main that
// starts the toolkit once per test program, an event-loop pump with a
// time-out, simulated mouse and keyboard input that waits until the window
// has seen it, and screenshots of top-level windows for people to look at.
//
// Each test process runs on an X display of its own (a private Xvfb started
// by testsupport/gui/xvfb_test_launcher.sh), so pointer and keyboard focus are
// never shared with another test. Windows left open by a test are destroyed
// when it ends, and a failed toolkit assertion fails the running test.
//
// Modal dialogs are answered with the toolkit's own wxTEST_DIALOG and
// wxExpectModal (<wx/testing.h>).
#pragma once

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include <chrono>
#include <functional>
#include <string>

namespace Tev::Testing {

// Starts the toolkit with the application object (which it then owns), runs
// every test and shuts the toolkit down; returns the test result. Listing
// the tests (--gtest_list_tests) needs no display and starts nothing.
int run_gui_tests(int argc, char** argv, wxApp* app);

// Runs the event loop (native events, queued calls, idle handling) until
// done() is true or the time-out passes; returns done().
bool pump_until(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Runs the event loop for a while, whatever happens: only for a wait on time
// itself, or on something that must not happen (say which, beside it).
void pump_for(std::chrono::milliseconds duration);
// Runs the event loop until nothing waits in it (no native event, no queued
// call, no window waiting to be deleted, no idle handling that asks for
// more, so no message of the program's own queue): what the events so far set going
// is done (a timer not yet due, work on other threads or in other processes
// is not waited for), so their result, or the absence of what they would have
// brought, can be checked. False when the loop stayed busy past the limit.
bool quiet(std::chrono::milliseconds limit = std::chrono::seconds(10));
// Asks the window to draw itself again and waits until it has.
bool redrawn(wxWindow* w);

// Shows the top-level window of w, raises it and gives w the keyboard focus;
// false when the focus did not arrive at w or one of its parts. What the X
// server answers the raise with is waiting in the loop on return (a quiet()
// after it has it handled).
bool focus(wxWindow* w);

// The window that holds the keyboard focus within w (w itself or the
// deepest of its descendants whose native widget is, or holds, the one GTK
// focuses); null when the focus is elsewhere. Unlike wxWindow::FindFocus it
// knows a choice, whose focus GTK gives to an inner part the toolkit is not
// told of.
wxWindow* focused_within(wxWindow* w);

// Simulated user input through the X server, as a user's would arrive. Each
// action returns once the window has handled the last event it caused (false
// when that did not happen in time). Points are in the window's client
// coordinates.
class UserInput {
public:
    // Returns once w has the pointer's motion at the point, or, when GTK
    // hands on none for 2 s, once the pointer is over w (or one of its
    // descendants) there, the events the move caused handled; false when it
    // cannot get there (w hidden, or covered by another window).
    bool move(wxWindow* w, wxPoint at);
    // A click or key that pops up a menu returns once the menu has closed:
    // the menu, holding the pointer and keyboard, takes the release. One
    // that closes the window it went to (a dialog's button, Escape or Enter)
    // returns once that window is hidden or gone: none of ours gets the
    // release.
    bool click(wxWindow* w, wxPoint at, int button = wxMOUSE_BTN_LEFT);
    bool double_click(wxWindow* w, wxPoint at);
    // Press at from, move to to in steps, release there.
    bool drag(wxWindow* w, wxPoint from, wxPoint to, int steps = 8);
    // Turns the wheel over the point by the notches (positive: away from the
    // user; sideways: the horizontal wheel, positive to the right) with the
    // modifiers (wxMOD_CONTROL, wxMOD_SHIFT) held; returns once the window
    // has handled a wheel event for each notch.
    bool wheel(wxWindow* w, wxPoint at, int notches, int modifiers = wxMOD_NONE, bool sideways = false);
    // Presses and releases one key (wxKeyCode or a character) with the
    // modifiers (wxMOD_*) on the focused window (w is the window meant to
    // have it); returns once some window has handled the release, or once
    // the focused window's top-level window has closed.
    bool key(wxWindow* w, int key_code, int modifiers = wxMOD_NONE);
    // Types the text (ASCII) into w, which gets the focus first; capitals and
    // the characters on shifted keys are typed with Shift.
    bool type(wxWindow* w, const std::string& text);

private:
    wxUIActionSimulator simulator;
};

// The clipboard's Unicode text (empty when it holds none); putting text or
// a bitmap on it (false when the clipboard could not be opened); leaving it
// empty.
wxString clipboard_text();
bool set_clipboard_text(const wxString& text);
bool set_clipboard_bitmap(const wxBitmap& bitmap);
void clear_clipboard();

// How many events of that type the window has been handed so far (counted
// before its handlers run; they have run once the count is read after a pump).
long events_seen(const wxWindow* w, wxEventType type);

// What the window's paints drew while it lives: the union of their update
// regions, heard before the window's own paint handler (which still runs).
class PaintRecorder {
public:
    explicit PaintRecorder(wxWindow* window);
    ~PaintRecorder();
    PaintRecorder(const PaintRecorder&) = delete;
    PaintRecorder& operator=(const PaintRecorder&) = delete;

    void clear();
    int paints() const { return count; }
    const wxRegion& drawn() const { return region; }
    // The pixels drawn (each once, however often).
    long long area() const;
    bool covers(const wxRect& rect) const;

private:
    void on_paint(wxPaintEvent& event);

    wxWindow* window;
    wxRegion region;
    int count = 0;
};

// The window's pixels as they are on the screen now.
wxImage capture(wxWindow* w);
// How many pixels of two pictures of one size differ by more than the
// tolerance in a colour (the smoothing of text and lines); every pixel and
// one more for pictures of different sizes.
int pixels_apart(const wxImage& a, const wxImage& b, int tolerance = 40);
// True when every pixel of the image has one colour (or it is empty).
bool is_blank(const wxImage& image);
// Saves capture(w) as <build folder>/screenshots/<test suite>.<test>-<name>.png
// and returns the path (empty when it could not be saved).
std::string save_screenshot(wxWindow* w, const std::string& name);
// The same of a part of the screen (a window with what a window manager drew
// around it), once the X server has done what the program asked of it so far.
wxImage capture_screen_area(const wxRect& area);
std::string save_screen_area(const wxRect& area, const std::string& name);

// Whether a window of the toolkit's own with that title is on the screen:
// a desktop dialog the program shows (the file chooser), which is none of
// its wxWidgets windows, looked up among GTK's.
bool toolkit_window_shown(const std::string& title);

// How another program's top-level window with that title stands on the
// test's X display, as a desktop sees it: shown (mapped), hidden, or
// absent (no window has the title).
enum class ForeignWindow { absent, hidden, shown };
ForeignWindow foreign_window_state(const std::string& title);
// Where that window stands on the display (the test's displays have no
// window manager, so a top-level window is a child of the root); empty when
// no window has the title.
wxRect foreign_window_rect(const std::string& title);
// The window shown on the screen that holds it: under a window manager the
// frame drawn round it, with its title bar; else the window itself. Empty
// while no such window is shown.
wxRect foreign_frame_rect(const std::string& title);

} // namespace Tev::Testing
