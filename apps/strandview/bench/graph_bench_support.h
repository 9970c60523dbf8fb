// What Strandview's graph benchmarks share: the program around their frames,
// the peer's run of dot on the canvas's own temp.dot, and a wait on the
// window's loop that sleeps as the program's loop does.
#pragma once

#include "apps/strandview/canvas.h"
#include "foundation/program_runner.h"
#include "foundation/registry_manager.h"
#include "gui/app_base.h"
#include "platform/registry.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/gui/bench_toolkit.h"
#include "testsupport/temp_dir.h"

#include <wx/evtloop.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace Strandview::Bench {

// The program around a benchmark's frames: a registry of its own that names
// a work folder in a temporary folder, the program's services, and the
// layout pass's limit raised (on a loaded machine dot at 2,000 nodes may
// pass the program's 30 s, and a stopped pass would time nothing).
class BenchProgram {
public:
    explicit BenchProgram(const char* window_class)
        : registry_ready(set_up_registry(dir)), program({window_class, false}, {})
    {
        limits.layout_limit_ms = 600000;
    }

    Tev::Testing::TempDir dir;
    // The program's limits, which the benchmark's frames read.
    Limits limits;

private:
    static bool set_up_registry(const Tev::Testing::TempDir& dir)
    {
        Tev::Platform::Testing::set_registry_folder((dir / "registry").string());
        Tev::Win32::RegistryManager("strandview", "2.24")
            .write_string((dir / "work").string().c_str(), "WorkDir", Tev::HKEY_LOCAL_MACHINE);
        return true;
    }
    bool registry_ready;

public:
    Tev::Gui::ProgramServices program;
};

// Wakes a waiting loop now and then, so a wait cannot miss its end.
class Waker : public wxTimer {
public:
    void Notify() override {}
};

// A timer of the window's loop at a period while it lives, as keys pressed
// at that pace are answered by the same loop: the longest stall is the
// longest time between two of its ticks less the period.
class AnswerProbe : public wxTimer {
public:
    explicit AnswerProbe(int period_ms = 100)
        : period_ms(period_ms), began(std::chrono::steady_clock::now()), last(began)
    {
        Start(period_ms);
    }
    ~AnswerProbe() override { Stop(); }
    void Notify() override
    {
        const auto now = std::chrono::steady_clock::now();
        const double gap = std::chrono::duration<double>(now - last).count();
        if (gap > longest_gap) {
            longest_gap = gap;
            longest_ended = std::chrono::duration<double>(now - began).count();
        }
        last = now;
    }
    // Seconds.
    double longest_stall() const { return std::max(0.0, longest_gap - period_ms / 1000.0); }
    // When the longest stall ended, in seconds from the probe's start.
    double longest_stall_end() const { return longest_ended; }

private:
    int period_ms;
    std::chrono::steady_clock::time_point began;
    std::chrono::steady_clock::time_point last;
    double longest_gap = 0;
    double longest_ended = 0;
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

// `dot -Tplain` alone on the canvas's temp.dot of the folder (or another
// file there; TEV_DOT_PROGRAM names another dot), in seconds.
inline double run_dot(const std::string& folder, const std::string& input = "temp.dot")
{
    const char* named = std::getenv("TEV_DOT_PROGRAM");
    std::string dot = named && *named ? named : "dot";
    std::string parameters = "-Tplain -o \"" + folder + "peer.stv\" \"" + folder + input + "\"";
    return Tev::Testing::time_call([&] {
        Tev::Win32::ProgramRunner runner(nullptr, StrAsc(dot.c_str()), StrAsc(parameters.c_str()), 600000, 0);
        runner.start();
    });
}

} // namespace Strandview::Bench
