// What the device types' journeys share beyond the frame's host: the page
// of a class in a notebook, the notebook's tab texts, and moving a virtual
// clock on in steps, letting what fires run, until something has happened.
#pragma once

#include "foundation/int_types.h"
#include "foundation/timer_clock.h"
#include "testsupport/gui/gui_harness.h"

#include <wx/notebook.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace DeviceTesting {

// The first page of that class (none: null).
template <typename Page>
Page* find_page(const wxNotebook* notebook)
{
    for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
        if (auto* found = dynamic_cast<Page*>(notebook->GetPage(i)))
            return found;
    return nullptr;
}

inline std::vector<std::string> page_titles(const wxNotebook* notebook)
{
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
        titles.push_back(notebook->GetPageText(i).utf8_string());
    return titles;
}

// False when `done` still fails after that many steps. Each step lets what
// the clock fired run, then gives the peers behind real sockets up to 20 ms
// of real time to answer before the clock moves on: a virtual clock that ran
// ahead of them would meet its time-outs before their replies, however
// loaded the machine.
inline bool advance_until(Tev::VirtualTimerClock& clock, const std::function<bool()>& done, uint4 step_ms,
                          int steps)
{
    for (int i = 0; i < steps; ++i) {
        if (done())
            return true;
        clock.advance(step_ms);
        Tev::Testing::pump_until_quiet();
        if (Tev::Testing::pump_until(done, std::chrono::milliseconds(20)))
            return true;
    }
    return done();
}

} // namespace DeviceTesting
