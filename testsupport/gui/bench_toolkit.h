// For benchmark programs that draw real windows (run by hand, on a display
// such as the one testsupport/gui/xvfb_test_launcher.sh gives): the toolkit
// started without an application of a program's own and stopped at the end
// of the scope, and the time of some work with its window drawn and the
// toolkit idle after it.
#pragma once

#include <wx/app.h>
#include <wx/init.h>
#include <wx/window.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace Tev::Testing {

class BenchToolkit {
public:
    // Says on standard error when there is no display; check started().
    BenchToolkit(int& argc, char** argv)
    {
        wxApp::SetInstance(new App);
        ok = wxEntryStart(argc, argv);
        if (ok)
            wxTheApp->CallOnInit();
        else
            std::fprintf(stderr, "no display: run it under testsupport/gui/xvfb_test_launcher.sh\n");
    }
    ~BenchToolkit()
    {
        if (!ok)
            return;
        wxTheApp->OnExit();
        wxEntryCleanup();
    }
    BenchToolkit(const BenchToolkit&) = delete;
    BenchToolkit& operator=(const BenchToolkit&) = delete;

    bool started() const { return ok; }

private:
    class App : public wxApp {
    public:
        bool OnInit() override { return true; }
    };
    bool ok = false;
};

// One idle step of a program's loop: the calls queued for after the
// current event, then the idle handlers; true when they ask for more.
inline bool idle_step()
{
    wxTheApp->ProcessPendingEvents();
    return wxTheApp->ProcessIdle();
}

// The events waiting now, then one idle step, as a program's loop runs them.
inline void pump()
{
    while (wxTheApp->Pending())
        wxTheApp->Dispatch();
    idle_step();
}

// Seconds the work takes, with what the work made the window draw again
// (the parts it marked for drawing, as a user sees them change) drawn and
// the toolkit idle after it.
inline double time_drawn(wxWindow* window, const std::function<void()>& work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    window->Update();
    pump();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same with the whole window drawn after the work.
inline double time_shown(wxWindow* window, const std::function<void()>& work)
{
    return time_drawn(window, [&] {
        work();
        window->Refresh();
    });
}

} // namespace Tev::Testing
