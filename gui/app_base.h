// The base of the four programs' application objects.
//
// ProgramServices is what every program starts before its first window and
// stops after its last, in this order: the class of the hidden message
// windows, the event dispatcher (Tev::Win32Dispatch, with or without nested
// delivery), the queue waker that lets the toolkit's loop deliver window
// messages, socket notices and timer expiries, the clock source of ZirDate
// (local time) and the OneShot timer service; shut-down runs the other way
// round. The waker may be called from any thread; once the services stop it
// no longer touches the application. Work posted to the GUI thread is
// delivered inside modal dialogs, wizards and message boxes too, as the
// dispatcher's nested-delivery flag says.
//
// AppBase is the wxApp the programs derive from. OnInit runs the program's
// own steps around the services; any exception that escapes start-up is shown
// in an "Initialisation Error" box and the program ends. A quit posted to the
// GUI thread (EventDispatcher::post_quit, from any thread) ends the main loop
// with its code, which becomes the process's exit code. The toolkit's
// standard paths follow the XDG layout: configuration under
// $XDG_CONFIG_HOME, data under $XDG_DATA_HOME/Quorrel/<program>, the folder
// the maker's default folder "c:\Quorrel\<program>" stands for. A fatal
// signal while the main loop runs appends a report to the trace report file.
// Once the main window has gone (end_after_main_window), a main loop that
// still runs a second later (another top-level window, a modal loop) no
// longer keeps the process: the shut-down runs, once, and the process ends.
// An exception that leaves an event handler (a window's, a queued call's, an
// idle handler's) ends no program: it is traced and written to standard
// error, the handler's event ends there, and once it is done the user is
// told (show_event_error: a message box unless the program shows its own
// report); the program goes on. Reports that come while one is shown follow
// it, and the same text waiting already is not queued twice.
#pragma once

#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"

#include <wx/app.h>
#include <wx/stdpaths.h>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace Tev {
class Win32Dispatch;
}

namespace Tev::Gui {

class GuiQueueWaker;

// The toolkit's standard paths in the folders of the platform layer:
// configuration in $XDG_CONFIG_HOME, the program's data in
// $XDG_DATA_HOME/Quorrel/<application name>. AppBase's traits hand it out
// as wxStandardPaths::Get().
wxStandardPaths& xdg_standard_paths();

class ProgramServices {
public:
    struct Settings {
        StrAsc window_class;           // name of the hidden windows' class
        bool nested_delivery = false;  // events reach receivers inside modal loops
    };
    // Called on the GUI thread: a quit message taken from the queue, and an
    // exception that left a window procedure while the queue was pumped.
    struct Hooks {
        std::function<void(int exit_code)> on_quit;
        std::function<void(const std::exception* error)> on_exception;   // null: not a std::exception
    };

    // Starts everything; throws (having stopped what it started) when a step fails.
    ProgramServices(const Settings& settings, Hooks hooks);
    // Stops everything, in reverse order.
    ~ProgramServices();
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    OneShot& get_timer() const { return *timer; }
    SharedPtr<OneShot> get_timer_ptr() const { return timer; }
    Win32Dispatch& get_dispatcher() const { return *dispatcher; }

private:
    void stop();

    Win32Dispatch* dispatcher = nullptr;          // owned by the process-wide slot
    std::shared_ptr<GuiQueueWaker> waker;
    SharedPtr<OneShot> timer;
    bool class_registered = false;
};

class AppBase : public wxApp {
public:
    struct Settings {
        wxString program_name;         // "Tunevo", ...: the toolkit's application name
        StrAsc window_class;           // "Tunevo::MessageWindow", ...
        bool nested_delivery = false;
        // The text version of the widget library's string sections.
        const char* widget_strings_version = "2.38";
        // The first window shows a picture the theme draws from an image
        // file of its own (a ticked box's tick): the toolkit's image loaders
        // are made ready on a thread while the toolkit starts
        // (image_loaders.h). A program without one is spared the work.
        bool ready_image_loaders = false;
    };

    explicit AppBase(const Settings& settings);
    ~AppBase() override;

    // The toolkit's entry points; programs override the hooks below instead.
    bool OnInit() final;
    int OnRun() override;
    int OnExit() final;
    wxAppTraits* CreateTraits() override;
    bool OnExceptionInMainLoop() override;
    void ProcessPendingEvents() override;
    bool ProcessIdle() override;

    ProgramServices& get_services() const { return *services; }
    OneShot& get_timer() const { return services->get_timer(); }

    // How end_after_main_window ends the process with the shut-down's code:
    // output flushed, then at once (no static destructors while windows
    // still live). Tests record the code instead.
    std::function<void(int code)> end_process;

protected:
    // Called when the main window has gone: arms the one-second exit timer.
    void end_after_main_window();
    // A new main window came before that second was over (a program started
    // again in one process, as tests do): the exit timer is disarmed.
    void keep_after_main_window();

    // Before the services start (command-line options that end the program
    // at once); false ends the program.
    virtual bool before_services() { return true; }
    // The program's own start-up, services running; false ends the program.
    virtual bool on_init() = 0;
    // The program's own shut-down, before the services stop.
    virtual void on_exit() {}
    // An exception that left event delivery: written to the debug trace
    // and standard error here.
    virtual void on_dispatch_exception(const std::exception* error);
    // Shows the start-up failure to the user.
    virtual void show_init_error(const wxString& text);
    // Tells the user of an exception that left an event handler (its text).
    virtual void show_event_error(const StrAsc& text);

private:
    class ExitTimer : public OneShotClient {
    public:
        explicit ExitTimer(AppBase& app) : app(app) {}
        void on_one_shot_fired(uint4 id) override;
        AppBase& app;
        uint4 id = 0;
    };

    void stop_services();
    // The exception being handled, traced and queued for show_event_error.
    void report_event_exception();
    void show_event_errors();

    Settings settings;
    // Loads the font configuration while the toolkit starts (desktop_fonts.h).
    std::thread font_loader;
    // Makes the toolkit's image loaders ready meanwhile, when asked to.
    std::thread image_loader;
    ExitTimer exit_timer{*this};
    bool exited = false;
    StrAsc program_name_utf8;
    std::unique_ptr<ProgramServices> services;
    std::optional<int> quit_code;
    std::deque<StrAsc> event_errors;   // waiting to be shown
    bool event_errors_queued = false;
    bool showing_event_error = false;
};

} // namespace Tev::Gui
