// What Strandview's graph benchmarks share: the peer's run of dot on the
// canvas's own temp.dot, and a wait on the window's loop that sleeps as the
// program's loop does.
#pragma once

#include "foundation/program_runner.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/gui/bench_toolkit.h"

#include <wx/evtloop.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace Strandview::Bench {

// Wakes a waiting loop now and then, so a wait cannot miss its end.
class Waker : public wxTimer {
public:
    void Notify() override {}
};

// Runs the active loop until done() holds; false after the limit. With
// nothing to do it sleeps until the next event, as the program's loop does
// (a loop that spun would take processor time from dot on a busy machine).
inline bool run_until(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    wxEventLoopBase& loop = *wxEventLoopBase::GetActive();
    Waker waker;
    waker.Start(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (loop.Pending())
            loop.Dispatch();
        else if (!Tev::Testing::idle_step() && !done())
            loop.Dispatch();
    }
    return true;
}

// `dot -Tplain` alone on the canvas's temp.dot of the folder (TEV_DOT_PROGRAM
// names another dot), in seconds.
inline double run_dot(const std::string& folder)
{
    const char* named = std::getenv("TEV_DOT_PROGRAM");
    std::string dot = named && *named ? named : "dot";
    std::string parameters = "-Tplain -o \"" + folder + "peer.stv\" \"" + folder + "temp.dot\"";
    return Tev::Testing::time_call([&] {
        Tev::Win32::ProgramRunner runner(nullptr, StrAsc(dot.c_str()), StrAsc(parameters.c_str()), 600000, 0);
        runner.start();
    });
}

} // namespace Strandview::Bench
