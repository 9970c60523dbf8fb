// A small program on the application base, for tests of a whole program's
// start-up, main loop and shut-down. The first argument picks what it does:
//   quit <code>     shows a window; a worker posts a quit with the code
//   quit-in-init <code>  its start-up posts a quit and handles it at once
//   init-error      its start-up throws
//   fault <report>  crashes inside an event handler of the main loop
//   handler-errors  event handlers throw: a window's command, a queued call
//                   and an idle handler (an exception of no standard
//                   type); a second later it prints "went on" and quits
// It prints what it saw on standard output; message boxes are answered with
// OK and printed instead of shown.
#include "gui/app_base.h"

#include "foundation/events.h"
#include "foundation/exceptions.h"
#include "foundation/message_window.h"
#include "testsupport/gui/box_answerer.h"

#include <wx/frame.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

namespace {

class ProbeApp : public Tev::Gui::AppBase {
public:
    ProbeApp(std::string mode, std::string argument)
        : AppBase({"Probe", "Probe::MessageWindow", false}), mode(std::move(mode)), argument(std::move(argument))
    {
    }

protected:
    bool before_services() override
    {
        if (mode == "fault")
            Tev::set_trace_file_name(argument.c_str());
        return true;
    }

    bool on_init() override
    {
        std::printf("on_init class=%d dispatcher=%d\n", Tev::MessageWindow::is_initialised() ? 1 : 0,
                    Tev::EventDispatcher::get_dispatcher() != nullptr ? 1 : 0);
        std::printf("data %s\n", wxStandardPaths::Get().GetUserDataDir().utf8_str().data());
        if (mode == "init-error")
            throw Tev::MsgExcept("probe start-up failed");
        auto* frame = new wxFrame(nullptr, wxID_ANY, "probe");
        frame->Show();
        if (mode == "quit") {
            int code = std::stoi(argument);
            worker = std::thread([code] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                Tev::EventDispatcher::get_dispatcher()->post_quit(code);
            });
        } else if (mode == "quit-in-init") {
            // The quit is handled before the main loop runs, as inside a
            // dialog that start-up shows.
            Tev::EventDispatcher::get_dispatcher()->post_quit(std::stoi(argument));
            wxTheApp->Yield(true);
        } else if (mode == "handler-errors") {
            frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { throw Tev::MsgExcept("a command failed"); }, 100);
            CallAfter([this, frame] {
                // As the toolkit hands a window the events of its controls.
                wxCommandEvent command(wxEVT_MENU, 100);
                frame->HandleWindowEvent(command);
                CallAfter([] { throw Tev::MsgExcept("a queued call failed"); });
                Bind(wxEVT_IDLE, [this](wxIdleEvent& idle) {
                    idle.Skip();
                    if (idle_thrown)
                        return;
                    idle_thrown = true;
                    throw 7;
                });
            });
            later.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
                std::printf("went on\n");
                Tev::EventDispatcher::get_dispatcher()->post_quit(0);
            });
            later.StartOnce(1000);
        } else if (mode == "fault") {
            // Raised rather than caused: the sanitizers would stop a null
            // write before the signal.
            CallAfter([] {
                std::fflush(stdout);
                std::raise(SIGSEGV);
            });
        }
        return true;
    }

    void on_exit() override
    {
        // The worker may still be inside its post when the loop has ended:
        // the thread queue it posts to must outlive it.
        if (worker.joinable())
            worker.join();
        std::printf("on_exit dispatcher=%d\n", Tev::EventDispatcher::get_dispatcher() != nullptr ? 1 : 0);
    }

private:
    wxTimer later;
    bool idle_thrown = false;
    std::thread worker;
    std::string mode;
    std::string argument;
};

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Tev::Testing::BoxAnswerer hook;
    hook.Register();
    wxApp::SetInstance(new ProbeApp(argc > 1 ? argv[1] : "", argc > 2 ? argv[2] : ""));
    int toolkit_argc = 1;
    int code = wxEntry(toolkit_argc, argv);
    std::printf("after class=%d dispatcher=%d\n", Tev::MessageWindow::is_initialised() ? 1 : 0,
                Tev::EventDispatcher::get_dispatcher() != nullptr ? 1 : 0);
    return code;
}
