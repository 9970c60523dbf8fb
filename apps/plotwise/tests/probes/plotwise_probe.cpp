// The planner as its executable runs it, for tests that start it
// unattended: message boxes are answered with OK and printed on standard
// output ("box <caption>: <text>") instead of shown. What else it does
// comes from the environment variable PLOTWISE_PROBE (the command line is
// the program's own):
//   (unset)  nothing more; prints "frame shown" once start-up has shown the frame
//   about    opens the About box once the program runs, and leaves it open
//   close    closes the main frame once the program runs (after what start-up
//            queued), printing when ("closed <ms>", steady clock)
//   keeper   the same, with a hidden top-level window that stays
//   handler-errors  a command of the frame (as the toolkit hands the frame
//            its controls' events) and a queued call throw once the program
//            runs; a second later it prints "went on" and closes the frame
// Each run of the shut-down prints "exit steps".
#include "apps/plotwise/app/my_app.h"
#include "apps/plotwise/frame/my_frame.h"
#include "foundation/exceptions.h"
#include "testsupport/gui/box_answerer.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

long long now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class ProbeApp : public MyApp {
protected:
    bool on_init() override
    {
        if (!MyApp::on_init())
            return false;
        if (get_frame() && get_frame()->IsShown())
            std::printf("frame shown\n");
        const char* variable = std::getenv("PLOTWISE_PROBE");
        const std::string mode = variable ? variable : "";
        if (mode == "about") {
            CallAfter([] {
                // Said before the box's own loop starts: no close can come
                // in between.
                std::printf("about opening\n");
                wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
                wxGetApp().get_frame()->ProcessWindowEvent(about);
            });
        } else if (mode == "handler-errors") {
            MyFrame* frame = get_frame();
            const int failing = wxID_HIGHEST + 1;
            frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { throw Tev::MsgExcept("a command failed"); }, failing);
            CallAfter([this, frame, failing] {
                wxCommandEvent command(wxEVT_MENU, failing);
                frame->HandleWindowEvent(command);
                CallAfter([] { throw Tev::MsgExcept("a queued call failed"); });
            });
            later.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
                std::printf("went on\n");
                wxGetApp().get_frame()->Close(true);
            });
            later.StartOnce(1000);
        } else if (mode == "close" || mode == "keeper") {
            if (mode == "keeper")
                new wxFrame(nullptr, wxID_ANY, "keeper");   // never shown, never closed
            CallAfter([] {
                std::printf("closed %lld\n", now_ms());
                wxGetApp().get_frame()->Close(true);
            });
        }
        return true;
    }
    void on_exit() override
    {
        std::printf("exit steps\n");
        MyApp::on_exit();
    }

private:
    wxTimer later;
};

wxAppConsole* create_probe()
{
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "PlotwiseProbe");
    return new ProbeApp;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Tev::Testing::BoxAnswerer answerer;
    answerer.Register();
    return run_program(argc, argv, create_probe);
}
