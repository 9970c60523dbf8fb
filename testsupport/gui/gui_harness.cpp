#include "testsupport/gui/gui_harness.h"

#include "gui/toolkit_focus.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace Tev::Testing {

namespace {

bool is_modifier(int key_code)
{
    return key_code == WXK_SHIFT || key_code == WXK_CONTROL || key_code == WXK_ALT || key_code == WXK_RAW_CONTROL ||
           key_code == WXK_WINDOWS_LEFT || key_code == WXK_WINDOWS_RIGHT;
}

// Counts the events each window is handed, so that simulated input can wait
// until its last event has been handled.
class EventWatch : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU_CLOSE && static_cast<wxMenuEvent&>(event).IsPopup())
            ++counts[{nullptr, popup_closed}];
        if (auto* w = dynamic_cast<wxWindow*>(event.GetEventObject())) {
            ++counts[{w, event.GetEventType()}];
            // A modifier's release can come after the key it went with, so
            // waiting for a key counts releases of other keys only.
            // The release may reach another window than the press did (Tab
            // moves the focus), so it is counted for all windows as one.
            if (event.GetEventType() == wxEVT_KEY_UP && !is_modifier(static_cast<wxKeyEvent&>(event).GetKeyCode()))
                ++counts[{nullptr, key_released}];
        }
        return Event_Skip;
    }

    // Stands for "a key other than a modifier was released".
    static constexpr wxEventType key_released = -1;
    // Stands for "a popup menu closed" (of any window).
    static constexpr wxEventType popup_closed = -2;

    long count(const wxWindow* w, wxEventType type) const
    {
        auto it = counts.find({w, type});
        return it == counts.end() ? 0 : it->second;
    }

    void forget() { counts.clear(); }

private:
    std::map<std::pair<const wxWindow*, wxEventType>, long> counts;
};

EventWatch& watch()
{
    static auto* w = new EventWatch;
    return *w;
}

void fail_on_assert(const wxString& file, int line, const wxString& function, const wxString& condition,
                    const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "toolkit assertion in " << function.utf8_str().data() << ": " << condition.utf8_str().data() << " "
        << message.utf8_str().data();
}

// Every test starts without the windows and event counts of the one before.
class WindowSweeper : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (wxWindow* w : wxTopLevelWindows)
            w->Destroy();
        pump_until([] { return wxTopLevelWindows.empty(); }, std::chrono::seconds(5));
        watch().forget();
    }
};

wxPoint to_screen(wxWindow* w, wxPoint at) { return w->ClientToScreen(at); }

bool wait_for(const wxWindow* w, wxEventType type, long before)
{
    return pump_until([&] { return watch().count(w, type) > before; });
}

// The top-level window that input goes to, as it was when the input was
// sent: a press that closes it (a dialog's Escape, Enter or button) leaves
// its release to none of the program's windows.
class InputWindow {
public:
    explicit InputWindow(wxWindow* w) : top(w ? wxGetTopLevelParent(w) : nullptr), shown(top && top->IsShown()) {}

    bool gone() const { return shown && (!top || !top->IsShown()); }

private:
    wxWeakRef<wxWindow> top;
    bool shown;
};

// The release of a button or key that popped up a menu goes to the menu,
// which holds the pointer and keyboard while it is shown: the input has
// been handled once the window has its release, once a popup has closed, or
// once the window the input went to has gone (its release then reaches none
// of ours; the round trip has the X server done with it).
bool wait_for_release(const wxWindow* w, wxEventType type, long before, long popups_before, const InputWindow& input)
{
    bool gone = false;
    const bool handled = pump_until([&] {
        gone = input.gone();
        return watch().count(w, type) > before ||
               watch().count(nullptr, EventWatch::popup_closed) > popups_before || gone;
    });
    Display* display = wxGetX11Display();
    if (gone && display != nullptr)
        XSync(display, False);
    return handled;
}

std::string current_test_name()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr)
        return "outside-test";
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

// A test or a clean-up that never ends would meet only the runner's
// time-out, which tells nothing of where it stopped: past its limit the
// program says so itself, with its threads' stacks when a debugger is at
// hand, and ends as a failure. The limits stay below the runner's.
class Watchdog {
public:
    // Never deleted: its thread outlives the clean-up it watches.
    static Watchdog& start()
    {
        static auto* dog = new Watchdog;
        return *dog;
    }

    void arm(std::chrono::seconds limit, std::string what)
    {
        std::lock_guard<std::mutex> guard(lock);
        deadline = std::chrono::steady_clock::now() + limit;
        doing = std::move(what) + " did not end within " + std::to_string(limit.count()) + " s";
    }

    void disarm()
    {
        std::lock_guard<std::mutex> guard(lock);
        deadline.reset();
    }

private:
    Watchdog()
    {
        std::thread([this] { watch(); }).detach();
    }

    [[noreturn]] void watch()
    {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            std::string what;
            {
                std::lock_guard<std::mutex> guard(lock);
                if (!deadline || std::chrono::steady_clock::now() < *deadline)
                    continue;
                what = doing;
            }
            std::fprintf(stderr, "\n%s. Its threads:\n", what.c_str());
            std::fflush(stderr);
            // A child may trace its parent only when the parent allows it.
            prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
            const std::string command = "command -v gdb >/dev/null && gdb -nx -batch -p " +
                                        std::to_string(getpid()) +
                                        " -ex 'thread apply all bt' </dev/null 1>&2 2>/dev/null";
            [[maybe_unused]] const int ignored = std::system(command.c_str());
            std::fflush(stderr);
            std::_Exit(124);
        }
    }

    std::mutex lock;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    std::string doing;
};

// The test framework owns and deletes its listeners at the end, so the
// watchdog itself is not one.
class WatchEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        Watchdog::start().arm(std::chrono::seconds(100),
                              std::string("The test ") + info.test_suite_name() + "." + info.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { Watchdog::start().disarm(); }
};

} // namespace

int run_gui_tests(int argc, char** argv, wxApp* app)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        delete app;
        return RUN_ALL_TESTS();
    }
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "The toolkit did not start: is there an X display (DISPLAY)?\n");
        return 1;
    }
    wxSetAssertHandler(&fail_on_assert);
    // The toolkit's error messages go to standard error: a message box would
    // wait for a user who never comes.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxEvtHandler::AddFilter(&watch());
    if (!wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "The test application did not initialise.\n");
        wxEntryCleanup();
        return 1;
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new WindowSweeper);
    ::testing::UnitTest::GetInstance()->listeners().Append(new WatchEachTest);
    int result = RUN_ALL_TESTS();
    Watchdog::start().arm(std::chrono::seconds(45), "The test program's clean-up after its last test");
    wxTheApp->OnExit();
    wxEvtHandler::RemoveFilter(&watch());
    wxEntryCleanup();
    return result;
}

namespace {

// The loop a pump runs: the active one (a modal dialog's, say), or one of
// its own while none is.
class LoopInUse {
public:
    LoopInUse() : loop(wxEventLoopBase::GetActive())
    {
        if (loop == nullptr) {
            own = std::make_unique<wxGUIEventLoop>();
            activator = std::make_unique<wxEventLoopActivator>(own.get());
            loop = own.get();
        }
    }
    wxEventLoopBase* operator->() const { return loop; }

private:
    wxEventLoopBase* loop;
    std::unique_ptr<wxGUIEventLoop> own;
    std::unique_ptr<wxEventLoopActivator> activator;
};

} // namespace

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    LoopInUse loop;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        bool busy = false;
        // Native events that keep coming (an idle source that stays ready)
        // hold no pump past its time.
        while (loop->Pending() && std::chrono::steady_clock::now() < deadline) {
            loop->Dispatch();
            busy = true;
            if (done())
                return true;
        }
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            busy = loop->ProcessIdle() || busy;
        }
        if (!busy)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void pump_for(std::chrono::milliseconds duration)
{
    pump_until([] { return false; }, duration);
}

bool quiet(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    LoopInUse loop;
    auto nothing_waits = [&loop] {
        return !loop->Pending() && !(wxTheApp && wxTheApp->HasPendingEvents()) && wxPendingDelete.IsEmpty();
    };
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!pump_until(nothing_waits, std::max(left, std::chrono::milliseconds(0))))
            return false;
        // An idle handler that asked for more (a message queue's next pass)
        // is work still waiting too.
        if ((wxTheApp == nullptr || !loop->ProcessIdle()) && nothing_waits())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

bool redrawn(wxWindow* w)
{
    const long before = events_seen(w, wxEVT_PAINT);
    w->Refresh();
    w->Update();
    return pump_until([&] { return events_seen(w, wxEVT_PAINT) > before; });
}

bool focus(wxWindow* w)
{
    wxWindow* top = wxGetTopLevelParent(w);
    if (top && !top->IsShown())
        top->Show();
    if (top)
        top->Raise();
    pump_until([&] { return top == nullptr || top->IsShownOnScreen(); });
    w->SetFocus();
    // A composite control passes the focus on to one of its parts.
    const bool reached = pump_until([&] {
        wxWindow* focused = wxWindow::FindFocus();
        while (focused != nullptr && focused != w)
            focused = focused->GetParent();
        return focused == w;
    });
    // The raise comes back from the X server as a loss and a gain of the
    // focus, which may still be on their way when the toolkit already names
    // the window: a round trip has them waiting in the loop, so that a
    // caller's wait for the loop at rest sees them handled.
    if (Display* display = wxGetX11Display())
        XSync(display, False);
    return reached;
}

wxWindow* focused_within(wxWindow* w) { return Tev::Gui::toolkit_focus_within(w); }

namespace {

// GTK's functions, looked up in the GTK the toolkit loaded (no GTK headers).
struct PointerLookup {
    void* (*display)() = nullptr;
    void* (*seat)(void*) = nullptr;
    void* (*pointer)(void*) = nullptr;
    void* (*window_at)(void*, int*, int*) = nullptr;
    void (*user_data)(void*, void**) = nullptr;
    int (*is_ancestor)(void*, void*) = nullptr;
    int (*events_pending)() = nullptr;

    PointerLookup()
    {
        look_up(display, "gdk_display_get_default");
        look_up(seat, "gdk_display_get_default_seat");
        look_up(pointer, "gdk_seat_get_pointer");
        look_up(window_at, "gdk_device_get_window_at_position");
        look_up(user_data, "gdk_window_get_user_data");
        look_up(is_ancestor, "gtk_widget_is_ancestor");
        look_up(events_pending, "gdk_events_pending");
    }

    bool complete() const
    {
        return display && seat && pointer && window_at && user_data && is_ancestor && events_pending;
    }

    template <typename Function>
    static void look_up(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    }
};

const PointerLookup& pointer_lookup()
{
    static const PointerLookup lookup;
    return lookup;
}

// Whether the pointer is at the point of the screen, over w or one of its
// descendants, as the X server has it now: both questions are round trips,
// so what the server did before (a move another connection asked for) is
// done, and the events it caused us wait in the toolkit's queue.
bool pointer_over(wxWindow* w, wxPoint target)
{
    const PointerLookup& gtk = pointer_lookup();
    Display* display = wxGetX11Display();
    void* own = w->GetHandle();
    if (!gtk.complete() || display == nullptr || own == nullptr)
        return false;
    Window root = 0;
    Window child = 0;
    wxPoint at;
    wxPoint in_child;
    unsigned buttons = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &at.x, &at.y, &in_child.x, &in_child.y,
                       &buttons) ||
        at != target)
        return false;
    void* seat = gtk.display() ? gtk.seat(gtk.display()) : nullptr;
    void* device = seat ? gtk.pointer(seat) : nullptr;
    if (device == nullptr)
        return false;
    void* under = gtk.window_at(device, &in_child.x, &in_child.y);
    void* widget = nullptr;
    if (under != nullptr)
        gtk.user_data(under, &widget);
    return widget != nullptr && (widget == own || gtk.is_ancestor(widget, own) != 0);
}

} // namespace

bool UserInput::move(wxWindow* w, wxPoint at)
{
    // A window still being placed (a frame put where it was asked, a page
    // laid out again) can go from under the pointer on its way: the pointer
    // then follows it to where it is now.
    const long motions = watch().count(w, wxEVT_MOTION);
    const long entries = watch().count(w, wxEVT_ENTER_WINDOW);
    wxPoint target = to_screen(w, at);
    simulator.MouseMove(target);
    // The pointer has reached the window once the toolkit hands on its
    // motion. GTK can hand on none for a button the pointer lands on or
    // already rests on, though it has the pointer over it: after a while
    // without one, an entry or the pointer found over the window counts, once
    // what the move caused has been handled (a window's answer to the
    // pointer, a highlight or a tool tip's timer, has begun).
    constexpr auto without_motion = std::chrono::seconds(2);
    auto since = std::chrono::steady_clock::now();
    bool reached = false;
    const bool handled = pump_until([&] {
        if (to_screen(w, at) != target) {
            target = to_screen(w, at);
            simulator.MouseMove(target);
            since = std::chrono::steady_clock::now();
            reached = false;
            return false;
        }
        if (watch().count(w, wxEVT_MOTION) > motions)
            return true;
        reached = reached || (std::chrono::steady_clock::now() - since >= without_motion &&
                              (watch().count(w, wxEVT_ENTER_WINDOW) > entries || pointer_over(w, target)));
        return reached && !(pointer_lookup().events_pending && pointer_lookup().events_pending());
    });
    // A loop kept busy by the X server's other news still has the pointer
    // there.
    return handled || reached;
}

bool UserInput::click(wxWindow* w, wxPoint at, int button)
{
    wxEventType up = button == wxMOUSE_BTN_RIGHT    ? wxEVT_RIGHT_UP
                     : button == wxMOUSE_BTN_MIDDLE ? wxEVT_MIDDLE_UP
                                                    : wxEVT_LEFT_UP;
    move(w, at);
    const long before = watch().count(w, up);
    const long popups_before = watch().count(nullptr, EventWatch::popup_closed);
    const InputWindow input(w);
    simulator.MouseClick(button);
    return wait_for_release(w, up, before, popups_before, input);
}

bool UserInput::double_click(wxWindow* w, wxPoint at)
{
    move(w, at);
    long before = watch().count(w, wxEVT_LEFT_DCLICK);
    simulator.MouseDblClick();
    return wait_for(w, wxEVT_LEFT_DCLICK, before);
}

bool UserInput::drag(wxWindow* w, wxPoint from, wxPoint to, int steps)
{
    if (!move(w, from))
        return false;
    long downs = watch().count(w, wxEVT_LEFT_DOWN);
    simulator.MouseDown();
    if (!wait_for(w, wxEVT_LEFT_DOWN, downs))
        return false;
    for (int i = 1; i <= steps; ++i) {
        wxPoint p(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
        long motions = watch().count(w, wxEVT_MOTION);
        simulator.MouseMove(to_screen(w, p));
        wait_for(w, wxEVT_MOTION, motions);
    }
    long ups = watch().count(w, wxEVT_LEFT_UP);
    simulator.MouseUp();
    return wait_for(w, wxEVT_LEFT_UP, ups);
}

bool UserInput::wheel(wxWindow* w, wxPoint at, int notches, int modifiers, bool sideways)
{
    // The X server's buttons 4 and 5 turn the wheel up and down, 6 and 7 to
    // the left and right; the toolkit's simulator has no wheel. XTest is
    // the simulator's own library, loaded with the toolkit.
    using FakeButton = int (*)(Display*, unsigned int, int, unsigned long);
    static auto fake_button = reinterpret_cast<FakeButton>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
    Display* display = wxGetX11Display();
    if (fake_button == nullptr || display == nullptr || !move(w, at))
        return false;
    const int held[] = {WXK_CONTROL, WXK_SHIFT};
    const int masks[] = {wxMOD_CONTROL, wxMOD_SHIFT};
    for (int i = 0; i < 2; ++i)
        if (modifiers & masks[i])
            simulator.KeyDown(held[i]);
    const unsigned int button = sideways ? (notches > 0 ? 7 : 6) : (notches > 0 ? 4 : 5);
    bool handled = true;
    for (int turned = 0; turned < std::abs(notches) && handled; ++turned) {
        const long before = watch().count(w, wxEVT_MOUSEWHEEL);
        fake_button(display, button, 1, 0);
        fake_button(display, button, 0, 0);
        XFlush(display);
        handled = wait_for(w, wxEVT_MOUSEWHEEL, before);
    }
    for (int i = 1; i >= 0; --i)
        if (modifiers & masks[i])
            simulator.KeyUp(held[i]);
    return handled;
}

bool UserInput::key(wxWindow* w, int key_code, int modifiers)
{
    const long before = watch().count(nullptr, EventWatch::key_released);
    const long popups_before = watch().count(nullptr, EventWatch::popup_closed);
    wxWindow* focused = wxWindow::FindFocus();
    const InputWindow input(focused ? focused : w);
    simulator.Char(key_code, modifiers);
    return wait_for_release(nullptr, EventWatch::key_released, before, popups_before, input);
}

bool UserInput::type(wxWindow* w, const std::string& text)
{
    if (!focus(w))
        return false;
    for (char c : text) {
        int modifiers = wxMOD_NONE;
        int code = static_cast<unsigned char>(c);
        if (c >= 'A' && c <= 'Z') {
            modifiers = wxMOD_SHIFT;
        } else if (c >= 'a' && c <= 'z') {
            code = c - 'a' + 'A';
        } else if (std::strchr("~!@#$%^&*()_+{}|:\"<>?", c) != nullptr) {
            // Typed with Shift on the keyboard the X server has.
            modifiers = wxMOD_SHIFT;
        }
        if (!key(w, code, modifiers))
            return false;
    }
    return true;
}

long events_seen(const wxWindow* w, wxEventType type) { return watch().count(w, type); }

bool toolkit_window_shown(const std::string& title)
{
    // GTK's list, looked up in the GTK the toolkit loaded (no GTK headers).
    struct GList {
        void* data;
        GList* next;
        GList* prev;
    };
    using ListToplevels = GList* (*)();
    using GetTitle = const char* (*)(void*);
    using GetMapped = int (*)(void*);
    using FreeList = void (*)(GList*);
    static auto list = reinterpret_cast<ListToplevels>(dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
    static auto get_title = reinterpret_cast<GetTitle>(dlsym(RTLD_DEFAULT, "gtk_window_get_title"));
    static auto get_mapped = reinterpret_cast<GetMapped>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
    static auto free_list = reinterpret_cast<FreeList>(dlsym(RTLD_DEFAULT, "g_list_free"));
    if (list == nullptr || get_title == nullptr || get_mapped == nullptr || free_list == nullptr)
        return false;
    GList* windows = list();
    bool shown = false;
    for (GList* at = windows; at != nullptr && !shown; at = at->next) {
        const char* own = get_title(at->data);
        shown = own != nullptr && title == own && get_mapped(at->data) != 0;
    }
    free_list(windows);
    return shown;
}

wxString clipboard_text()
{
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
            text = data.GetText();
        wxTheClipboard->Close();
    }
    return text;
}

bool set_clipboard_text(const wxString& text)
{
    if (!wxTheClipboard->Open())
        return false;
    bool set = wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
    return set;
}

bool set_clipboard_bitmap(const wxBitmap& bitmap)
{
    if (!wxTheClipboard->Open())
        return false;
    bool set = wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
    wxTheClipboard->Close();
    return set;
}

void clear_clipboard()
{
    if (wxTheClipboard->Open()) {
        wxTheClipboard->Clear();
        wxTheClipboard->Close();
    }
}

namespace {

// The attributes of the top-level window with that title on the test's
// display; false when none has it.
bool foreign_window_attributes(const std::string& title, XWindowAttributes& found)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    bool seen = false;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && !seen; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) == 0 || name == nullptr)
                continue;
            seen = title == name && XGetWindowAttributes(display, children[i], &found) != 0;
            XFree(name);
        }
        if (children != nullptr)
            XFree(children);
    }
    XCloseDisplay(display);
    return seen;
}

} // namespace

ForeignWindow foreign_window_state(const std::string& title)
{
    XWindowAttributes attributes;
    if (!foreign_window_attributes(title, attributes))
        return ForeignWindow::absent;
    return attributes.map_state == IsViewable ? ForeignWindow::shown : ForeignWindow::hidden;
}

wxRect foreign_window_rect(const std::string& title)
{
    XWindowAttributes attributes;
    if (!foreign_window_attributes(title, attributes))
        return wxRect();
    return wxRect(attributes.x, attributes.y, attributes.width, attributes.height);
}

namespace {

// Whether the window or one of its descendants has that title.
bool holds_titled(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        const bool same = title == name;
        XFree(name);
        if (same)
            return true;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    bool held = false;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && !held; ++i)
            held = holds_titled(display, children[i], title);
        if (children != nullptr)
            XFree(children);
    }
    return held;
}

} // namespace

wxRect foreign_frame_rect(const std::string& title)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return wxRect();
    wxRect found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found.IsEmpty(); ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable ||
                !holds_titled(display, children[i], title))
                continue;
            found = wxRect(attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                           attributes.height + 2 * attributes.border_width);
        }
        if (children != nullptr)
            XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

PaintRecorder::PaintRecorder(wxWindow* window) : window(window)
{
    // Bound last, so heard first.
    window->Bind(wxEVT_PAINT, &PaintRecorder::on_paint, this);
}

PaintRecorder::~PaintRecorder() { window->Unbind(wxEVT_PAINT, &PaintRecorder::on_paint, this); }

void PaintRecorder::clear()
{
    region.Clear();
    count = 0;
}

long long PaintRecorder::area() const
{
    long long pixels = 0;
    for (wxRegionIterator part(region); part; ++part)
        pixels += static_cast<long long>(part.GetW()) * part.GetH();
    return pixels;
}

bool PaintRecorder::covers(const wxRect& rect) const { return region.Contains(rect) == wxInRegion; }

void PaintRecorder::on_paint(wxPaintEvent& event)
{
    region.Union(window->GetUpdateRegion());
    ++count;
    event.Skip();
}

int pixels_apart(const wxImage& a, const wxImage& b, int tolerance)
{
    if (a.GetSize() != b.GetSize())
        return a.GetWidth() * a.GetHeight() + 1;
    int different = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            different += std::abs(a.GetRed(x, y) - b.GetRed(x, y)) > tolerance ||
                         std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) > tolerance ||
                         std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) > tolerance;
    return different;
}

wxImage capture(wxWindow* w)
{
    // What is on the screen: paint whatever waits first.
    w->Refresh();
    w->Update();
    pump_for(std::chrono::milliseconds(250));
    return capture_screen_area(w->GetScreenRect());
}

wxImage capture_screen_area(const wxRect& wanted)
{
    // Read from the X server directly: a blit from the toolkit's screen
    // context shows the first picture it took again and again. The server
    // first carries out all the program has asked of it (its drawing), so
    // the pixels read are those drawn so far.
    if (Display* own = wxGetX11Display())
        XSync(own, False);
    static Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return wxImage();
    Window root = DefaultRootWindow(display);
    wxRect area = wanted.Intersect(
        wxRect(0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))));
    if (area.IsEmpty())
        return wxImage();
    XImage* shot = XGetImage(display, root, area.x, area.y, unsigned(area.width), unsigned(area.height), AllPlanes,
                             ZPixmap);
    if (shot == nullptr)
        return wxImage();
    // Each channel's place in a pixel, found once: the screenshots of every
    // journey come through here, and a call a pixel cost more than the
    // journeys' own drawing.
    struct Channel {
        unsigned long mask;
        int shift = 0;
        unsigned long top = 1;
        explicit Channel(unsigned long m) : mask(m)
        {
            if (mask == 0)
                return;
            while (((mask >> shift) & 1) == 0)
                ++shift;
            top = mask >> shift;
        }
        unsigned char of(unsigned long pixel) const
        {
            return mask == 0 ? 0 : static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / top);
        }
    };
    const Channel red(shot->red_mask), green(shot->green_mask), blue(shot->blue_mask);
    wxImage image(area.width, area.height, false);
    unsigned char* out = image.GetData();
    // The X server's usual picture (32 bits a pixel, eight a channel, the
    // host's byte order) is read straight from its rows.
    const bool plain = shot->bits_per_pixel == 32 && red.top == 255 && green.top == 255 && blue.top == 255 &&
                       shot->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    for (int y = 0; y < area.height; ++y) {
        const char* row = shot->data + static_cast<std::ptrdiff_t>(y) * shot->bytes_per_line;
        for (int x = 0; x < area.width; ++x) {
            unsigned long pixel;
            if (plain) {
                std::uint32_t word;
                std::memcpy(&word, row + 4 * static_cast<std::ptrdiff_t>(x), sizeof word);
                pixel = word;
            } else {
                pixel = XGetPixel(shot, x, y);
            }
            *out++ = red.of(pixel);
            *out++ = green.of(pixel);
            *out++ = blue.of(pixel);
        }
    }
    XDestroyImage(shot);
    return image;
}

bool is_blank(const wxImage& image)
{
    if (!image.IsOk())
        return true;
    const unsigned char* data = image.GetData();
    std::size_t bytes = static_cast<std::size_t>(image.GetWidth()) * image.GetHeight() * 3;
    for (std::size_t i = 3; i < bytes; ++i)
        if (data[i] != data[i % 3])
            return false;
    return true;
}

namespace {

std::string save_picture(const wxImage& image, const std::string& name)
{
    namespace fs = std::filesystem;
    fs::path folder = fs::path(TEV_BINARY_DIR) / "screenshots";
    std::error_code error;
    fs::create_directories(folder, error);
    fs::path file = folder / (current_test_name() + "-" + name + ".png");
    if (!image.IsOk())
        return std::string();
    // Quick to write, as every journey saves several: the least compression
    // and one filter (a screen's flat colours gain little from the others).
    wxImage written = image;
    written.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, 1);
    constexpr int png_filter_sub = 0x10; // libpng's PNG_FILTER_SUB, which the toolkit passes on
    written.SetOption(wxIMAGE_OPTION_PNG_FILTER, png_filter_sub);
    if (!written.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG))
        return std::string();
    return file.string();
}

} // namespace

std::string save_screenshot(wxWindow* w, const std::string& name) { return save_picture(capture(w), name); }

std::string save_screen_area(const wxRect& area, const std::string& name)
{
    pump_for(std::chrono::milliseconds(250));
    return save_picture(capture_screen_area(area), name);
}

} // namespace Tev::Testing
