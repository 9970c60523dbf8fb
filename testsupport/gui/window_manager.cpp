/*
 * Starts openbox as a child process on the test's display and looks at the result through Xlib,
 * apart from what the toolkit believes. Each query opens a display connection of its own and
 * closes it before returning. Window lists and the active window come from properties of the root
 * window, while frames are found by searching the root's children at a point. The waiting checks
 * repeat such a search while the toolkit's events are pumped, since a window manager acts in its
 * own time. Frame checks mean something just while a manager runs: without one, the root's child
 * at that point is the program's own window.
 */
#include "testsupport/gui/window_manager.h"

#include "testsupport/gui/gui_harness.h"
#include "testsupport/process.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. It is handed to the child, which finds the display
// through the DISPLAY variable in it.
extern char** environ;

namespace Tev::Testing {

namespace {

// The windows a property of the root names (a list of windows).
std::vector<Window> root_windows(Display* display, const char* property)
{
    std::vector<Window> out;
    // True asks for an existing atom without creating one. A name nobody has interned cannot be
    // set on the root either, so the answer is an empty list.
    const Atom atom = XInternAtom(display, property, True);
    if (atom == None)
        return out;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is counted in units of 32 bits, so up to 4096 windows are read. Xlib delivers
    // items of format 32 as an array of longs, even where a long has 64 bits, which is why the
    // data can be read as Window values once type and format are confirmed.
    if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 4096, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32)
        for (unsigned long i = 0; i < count; ++i)
            out.push_back(reinterpret_cast<Window*>(data)[i]);
    // Freed outside the check above, because Xlib can also hand back a buffer for a property that
    // is empty.
    if (data != nullptr)
        XFree(data);
    return out;
}

// True once a window manager says on the root window that it runs.
bool manager_announced(Display* display) { return root_windows(display, "_NET_SUPPORTING_WM_CHECK").size() == 1; }

} // namespace

// Every early return sets failure and leaves pid at -1, so running() is false and the destructor
// has nothing to end.
WindowManager::WindowManager()
{
    if (!have_program("openbox")) {
        failure = "openbox is missing (Debian package openbox; ./test.sh installs it)";
        return;
    }
    // Opened before the child is started, so that a missing display fails with no process to clean
    // up. The same connection then serves the wait for the announcement.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        failure = "no X display";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words{"openbox", "--sm-disable"};
    // The pointers lead into the strings of words, which must stay alive and unchanged until the
    // spawn call has returned. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t started = -1;
    if (posix_spawnp(&started, "openbox", &actions, nullptr, argv.data(), environ) != 0)
        started = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (started <= 0) {
        failure = "openbox could not be started";
        XCloseDisplay(display);
        return;
    }
    pid = started;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Stops at the first of three events: the announcement, the deadline, or the death of the
    // child, which saves waiting 20 seconds for a process that is gone.
    while (!manager_announced(display) && std::chrono::steady_clock::now() < until && is_process_alive(pid))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool announced = manager_announced(display);
    XCloseDisplay(display);
    if (!announced) {
        failure = "openbox did not take the screen within 20 s";
        kill(pid, SIGKILL);
        // Reaps the killed child so that no zombie stays behind. Setting pid to -1 afterwards
        // keeps the destructor from signalling a number the system may have given to another
        // process.
        waitpid(pid, nullptr, 0);
        pid = -1;
        return;
    }
    // The toolkit learns of the manager from the root window's properties.
    pump_for(std::chrono::milliseconds(200));
}

WindowManager::~WindowManager()
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // With WNOHANG the call returns 0 while the child still runs, and anything else ends the loop.
    // A child that outlasts the 5 seconds is killed, and the blocking wait then reaps it.
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ScreenWindow screen_window_at(const wxPoint& point)
{
    ScreenWindow found;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        // Children come bottom first: the last that holds the point is on top.
        for (unsigned i = count; i-- > 0 && !found.found;) {
            // Windows that exist but are not mapped are also among the root's children, and
            // IsViewable leaves them out.
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
                continue;
            // X gives the position of the border's outer corner but the size without the border. A
            // window 300 wide with a border of 1 therefore covers 302 pixels. As the parent is the
            // root, the position is already in screen coordinates.
            const wxRect rect(attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                              attributes.height + 2 * attributes.border_width);
            if (!rect.Contains(point))
                continue;
            found.found = true;
            found.rect = rect;
            found.override_redirect = attributes.override_redirect != 0;
        }
        if (children != nullptr)
            XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

namespace {

// Gives an empty string for a window without this property. The 1024 units of 32 bits allow 4096
// bytes of title, and count gives the length in bytes.
std::string title_of(Display* display, Window window)
{
    std::string title;
    const Atom name = XInternAtom(display, "_NET_WM_NAME", True);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (name != None && XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &after,
                                           &data) == Success &&
        data != nullptr)
        title.assign(reinterpret_cast<char*>(data), count);
    if (data != nullptr)
        XFree(data);
    return title;
}

} // namespace

// A window without a title keeps its place as an empty string, so positions in the result still
// match the stacking.
std::vector<std::string> stacked_titles()
{
    std::vector<std::string> titles;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return titles;
    for (Window window : root_windows(display, "_NET_CLIENT_LIST_STACKING"))
        titles.push_back(title_of(display, window));
    XCloseDisplay(display);
    return titles;
}

std::string active_title()
{
    std::string title;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return title;
    const std::vector<Window> active = root_windows(display, "_NET_ACTIVE_WINDOW");
    // The property can be present and hold None while no window has the keyboard, so a non-empty
    // list is not enough.
    if (!active.empty() && active[0] != None)
        title = title_of(display, active[0]);
    XCloseDisplay(display);
    return title;
}

wxRect drawn_round(const wxTopLevelWindow& window)
{
    // Probes 40 pixels in from the window's corner, so the window must be larger than that and
    // uncovered there: another window on top would be the one found. A pop-up at that point gives
    // an empty rectangle.
    const ScreenWindow found = screen_window_at(window.GetScreenRect().GetPosition() + wxPoint(40, 40));
    return found.found && !found.override_redirect ? found.rect : wxRect();
}

std::string place_text(const wxRect& rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

namespace {

// Within a title bar and a border of each other.
bool near(const wxPoint& one, const wxPoint& other) { return std::abs(one.x - other.x) <= 40 && std::abs(one.y - other.y) <= 40; }

} // namespace

// Both rectangles are read afresh on each round. The size must match exactly, while corners may
// differ by up to 40 pixels each way: for a place at 100,100 a frame drawn at 99,76 passes, and
// one at 99,55 does not.
bool stands_at(wxTopLevelWindow& window, const wxRect& place)
{
    return pump_until([&] {
        const wxRect shown = window.GetRect();
        const wxRect drawn = drawn_round(window);
        return window.IsShownOnScreen() && shown.GetSize() == place.GetSize() &&
               near(shown.GetPosition(), place.GetPosition()) && !drawn.IsEmpty() &&
               near(drawn.GetPosition(), place.GetPosition());
    }, std::chrono::seconds(20));
}

bool centred_on(wxTopLevelWindow& window, const wxRect& area)
{
    // Compares middles, so the frame's size does not matter: an area of 1280x1024 at 0,0 has its
    // middle at 640,512, as has a frame of 300x224 at 490,400.
    const wxPoint middle(area.x + area.width / 2, area.y + area.height / 2);
    return pump_until([&] {
        const wxRect drawn = drawn_round(window);
        return window.IsShownOnScreen() && !drawn.IsEmpty() &&
               near(wxPoint(drawn.x + drawn.width / 2, drawn.y + drawn.height / 2), middle);
    }, std::chrono::seconds(20));
}

bool double_click_title_bar(wxTopLevelWindow* window)
{
    // The window's own top (its menu bar's, which GTK puts first), below
    // the title bar the window manager drew.
    wxWindow* top_part = window;
    if (auto* frame = dynamic_cast<wxFrame*>(window); frame != nullptr && frame->GetMenuBar() != nullptr)
        top_part = frame->GetMenuBar();
    const wxPoint content = top_part->ClientToScreen(wxPoint(0, 0));
    const ScreenWindow framed = screen_window_at(content + wxPoint(4, 4));
    // Content that starts no lower than the frame has no title bar above it. With the frame's top
    // at 100 and the content at 124, the click goes to height 112.
    if (!framed.found || framed.override_redirect || content.y <= framed.rect.y)
        return false;
    // The middle of the title, away from the buttons at its ends.
    const wxPoint title(framed.rect.x + framed.rect.width / 2, framed.rect.y + (content.y - framed.rect.y) / 2);
    wxUIActionSimulator simulator;
    if (!simulator.MouseMove(title))
        return false;
    // Lets the pointer's move be handled before the presses follow.
    pump_for(std::chrono::milliseconds(50));
    return simulator.MouseDblClick();
}

} // namespace Tev::Testing
