#include "gui/app_base.h"

#include "foundation/widget_strings.h"

#include "foundation/events.h"
#include "foundation/message_window.h"
#include "foundation/trace.h"
#include "foundation/win32_dispatch.h"
#include "foundation/zir_date.h"
#include "gui/common_strings.h"
#include "gui/desktop_fonts.h"
#include "gui/image_loaders.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "platform/fault_report.h"
#include "platform/files.h"
#include "platform/message_queue.h"
#include "platform/user_folders.h"
#include "transport/tcp_socket.h"

#include <wx/apptrait.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Tev::Gui {

// Turns wakes of the GUI thread's message queue into dispatch passes run by
// the toolkit's idle handling, in the main loop and in every modal loop
// alike. Idle handling runs only when the toolkit has nothing else to do and
// stops as soon as it has, so paint, input and timers go between the passes
// of a flood. (A call queued with CallAfter would not do: the toolkit runs
// queued calls until none are left, so a pass that asks for the next one
// would never let it go.) wake() runs on any thread; close() makes later
// wakes do nothing and returns only when no wake is touching the application
// any more.
class GuiQueueWaker : public Platform::QueueWaker {
public:
    explicit GuiQueueWaker(ProgramServices::Hooks hooks) : hooks(std::move(hooks))
    {
        if (wxTheApp != nullptr) {
            app = wxTheApp;
            app->Bind(wxEVT_IDLE, &GuiQueueWaker::on_idle, this);
        }
    }

    ~GuiQueueWaker() override
    {
        if (app != nullptr)
            app->Unbind(wxEVT_IDLE, &GuiQueueWaker::on_idle, this);
    }

    void wake() override
    {
        std::lock_guard<std::mutex> guard(lock);
        if (closed || app == nullptr)
            return;
        wanted = true;
        app->WakeUpIdle();
    }

    void close()
    {
        std::lock_guard<std::mutex> guard(lock);
        closed = true;
    }

private:
    // Passes follow one another in one idle round while the toolkit has
    // nothing of its own waiting and the budget lasts: a chain of messages
    // that each post the next (a session's answers, say) then costs one
    // round of idle events to every window, not one a message.
    void on_idle(wxIdleEvent& event)
    {
        event.Skip();
        const auto started = std::chrono::steady_clock::now();
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (closed || !wanted)
                    return;
                wanted = false;
            }
            std::optional<int> quit;
            try {
                quit = Platform::dispatch_pending_messages();
            } catch (const std::exception& e) {
                if (hooks.on_exception)
                    hooks.on_exception(&e);
            } catch (...) {
                if (hooks.on_exception)
                    hooks.on_exception(nullptr);
            }
            if (quit) {
                if (hooks.on_quit)
                    hooks.on_quit(*quit);
                break;
            }
            if (std::chrono::steady_clock::now() - started >= Platform::default_dispatch_budget || app->Pending())
                break;
        }
        // A pass that left messages has asked for the next one already.
        std::lock_guard<std::mutex> guard(lock);
        if (wanted && !closed)
            event.RequestMore();
    }

    ProgramServices::Hooks hooks;
    wxAppConsole* app = nullptr;
    std::mutex lock;
    bool wanted = false;   // guarded by lock
    bool closed = false;   // guarded by lock
};

ProgramServices::ProgramServices(const Settings& settings, Hooks hooks)
{
    try {
        MessageWindow::initialise(settings.window_class);
        class_registered = true;
        dispatcher = new Win32Dispatch(settings.nested_delivery);
        EventDispatcher::set_dispatcher(dispatcher);
        waker = std::make_shared<GuiQueueWaker>(std::move(hooks));
        Platform::set_queue_waker(waker);
        ZirDate::clock_mode = ZirDate::clock_local;
        timer = SharedPtr<OneShot>(new OneShot);
    } catch (...) {
        stop();
        throw;
    }
}

ProgramServices::~ProgramServices() { stop(); }

void ProgramServices::stop()
{
    // The timer thread posts to the dispatcher, so it stops first.
    timer = SharedPtr<OneShot>();
    Win32::SocketTcpSock::set_tls_context(nullptr);
    if (waker) {
        waker->close();
        Platform::set_queue_waker(nullptr);
        waker.reset();
    }
    if (dispatcher != nullptr) {
        if (EventDispatcher::get_dispatcher() == dispatcher)
            EventDispatcher::set_dispatcher(nullptr);
        else
            delete dispatcher;
        dispatcher = nullptr;
    }
    if (class_registered) {
        class_registered = false;
        try {
            MessageWindow::uninitialise();
        } catch (const std::exception& e) {
            // Windows of the class still exist (an object leaked past its
            // owner); the class stays, which harms nothing at exit.
            TEV_TRACE(gui, "Tev::Gui::ProgramServices -- %s", e.what());
        }
    }
}

namespace {

void report_main_loop_fault(Platform::FaultWriter& out, const void* context)
{
    out.text("////////////////////////////////////////////////////////////\n"
             "The main loop of ")
        .text(static_cast<const char*>(context), 255)
        .text(" caught a structured exception\n");
}

} // namespace

namespace {

class XdgStandardPaths : public wxStandardPaths {
public:
    XdgStandardPaths() { SetFileLayout(FileLayout_XDG); }

    wxString GetUserConfigDir() const override { return wxString::FromUTF8(Platform::user_config_folder()); }
    wxString GetUserDataDir() const override { return program_folder(); }
    wxString GetUserLocalDataDir() const override { return program_folder(); }

private:
    // Where the maker's default folder of the program lies.
    static wxString program_folder()
    {
        wxString name = wxTheApp != nullptr ? wxTheApp->GetAppName() : wxString();
        return wxString::FromUTF8(Platform::native_path("c:\\Quorrel\\" + name.utf8_string()));
    }
};

class Traits : public wxGUIAppTraits {
public:
    wxStandardPaths& GetStandardPaths() override { return xdg_standard_paths(); }
};

} // namespace

wxStandardPaths& xdg_standard_paths()
{
    static auto* paths = new XdgStandardPaths;
    return *paths;
}

wxAppTraits* AppBase::CreateTraits() { return new Traits; }

AppBase::AppBase(const Settings& settings)
    : settings(settings), font_loader(load_font_configuration()),
      image_loader(settings.ready_image_loaders ? load_image_loaders() : std::thread())
{
    end_process = [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    };
}

AppBase::~AppBase()
{
    stop_services();
    if (font_loader.joinable())
        font_loader.join();
    if (image_loader.joinable())
        image_loader.join();
}

bool AppBase::OnInit()
{
    try {
        WidgetStrings::set_version(settings.widget_strings_version);
        register_string_sections();
        SetAppName(settings.program_name);
        SetVendorName("Quorrel");
        if (!before_services())
            return false;
        ProgramServices::Hooks hooks;
        hooks.on_quit = [this](int code) {
            quit_code = code;
            ExitMainLoop();
        };
        hooks.on_exception = [this](const std::exception* error) { on_dispatch_exception(error); };
        services = std::make_unique<ProgramServices>(
            ProgramServices::Settings{settings.window_class, settings.nested_delivery}, std::move(hooks));
        if (on_init())
            return true;
    } catch (const std::exception& e) {
        show_init_error(make_wx_string(e.what()));
    } catch (...) {
    }
    // The toolkit calls no OnExit after a failed OnInit.
    exited = true;
    try {
        on_exit();
    } catch (...) {
    }
    stop_services();
    return false;
}

int AppBase::OnRun()
{
    // The reporter reads the name inside a signal handler: it must stay put.
    program_name_utf8 = make_str_asc(settings.program_name);
    Platform::FaultScope scope(&report_main_loop_fault, program_name_utf8.c_str());
    // A quit handled before the main loop ran (inside a dialog of start-up,
    // say) could not end that loop: the program ends here instead.
    if (quit_code)
        return *quit_code;
    int code = wxApp::OnRun();
    return quit_code.value_or(code);
}

int AppBase::OnExit()
{
    // The exit timer may have run the shut-down already.
    if (exited)
        return quit_code.value_or(0);
    exited = true;
    if (exit_timer.id != 0 && services)
        services->get_timer().disarm(exit_timer.id);
    try {
        on_exit();
    } catch (const std::exception& e) {
        TEV_TRACE(gui, "Tev::Gui::AppBase::OnExit -- %s", e.what());
    }
    stop_services();
    wxApp::OnExit();
    return quit_code.value_or(0);
}

void AppBase::end_after_main_window()
{
    if (services && exit_timer.id == 0 && !exited)
        exit_timer.id = services->get_timer().arm(&exit_timer, 1000);
}

void AppBase::keep_after_main_window()
{
    if (services && exit_timer.id != 0)
        services->get_timer().disarm(exit_timer.id);
}

void AppBase::ExitTimer::on_one_shot_fired(uint4 fired)
{
    if (fired != id)
        return;
    id = 0;
    // Once the timer service has finished delivering: the shut-down stops it.
    app.CallAfter([this] {
        int code = app.OnExit();
        app.end_process(code);
    });
}

void AppBase::stop_services() { services.reset(); }

void AppBase::on_dispatch_exception(const std::exception* error)
{
    const char* text = error ? error->what() : "an exception of unknown type";
    TEV_TRACE(gui, "Tev::Gui::AppBase -- event delivery ended by %s", text);
    std::fprintf(stderr, "%s: event delivery ended by %s\n", make_str_asc(settings.program_name).c_str(), text);
}

bool AppBase::OnExceptionInMainLoop()
{
    report_event_exception();
    return true;
}

// Queued calls and idle handlers run outside any native event, where the
// toolkit catches nothing: an exception there would cross the GTK main loop.
void AppBase::ProcessPendingEvents()
{
    try {
        wxApp::ProcessPendingEvents();
    } catch (...) {
        report_event_exception();
    }
}

bool AppBase::ProcessIdle()
{
    try {
        return wxApp::ProcessIdle();
    } catch (...) {
        report_event_exception();
        return false;
    }
}

void AppBase::report_event_exception()
{
    StrAsc text;
    try {
        throw;
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "an exception of unknown type";
    }
    TEV_TRACE(gui, "Tev::Gui::AppBase -- an event handler ended by %s", text.c_str());
    std::fprintf(stderr, "%s: an event handler ended by %s\n", make_str_asc(settings.program_name).c_str(),
                 text.c_str());
    if (std::find(event_errors.begin(), event_errors.end(), text) == event_errors.end())
        event_errors.push_back(text);
    // Shown once the failed event is done: a dialog inside it (a menu that
    // is opening, say) would run a loop under the toolkit's feet.
    if (!event_errors_queued && !showing_event_error) {
        event_errors_queued = true;
        CallAfter([this] { show_event_errors(); });
    }
}

void AppBase::show_event_errors()
{
    event_errors_queued = false;
    if (showing_event_error)
        return;
    showing_event_error = true;
    while (!event_errors.empty()) {
        const StrAsc text = event_errors.front();
        try {
            show_event_error(text);
        } catch (const std::exception& e) {
            TEV_TRACE(gui, "Tev::Gui::AppBase -- the report of an event handler's failure failed: %s", e.what());
        } catch (...) {
            TEV_TRACE(gui, "Tev::Gui::AppBase -- the report of an event handler's failure failed");
        }
        event_errors.pop_front();
    }
    showing_event_error = false;
}

void AppBase::show_event_error(const StrAsc& text)
{
    wxMessageDialog box(GetTopWindow(), make_wx_string(text), GetAppDisplayName(), wxOK | wxICON_ERROR | wxCENTRE);
    Tev::Gui::show_modal(box);
}

void AppBase::show_init_error(const wxString& text)
{
    wxMessageDialog box(nullptr, text, "Initialisation Error", wxOK | wxICON_ERROR);
    Tev::Gui::show_modal(box);
}

} // namespace Tev::Gui
