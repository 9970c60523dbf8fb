// What the device types' journeys share beyond the frame's host: the page
// of a class in a notebook, the notebook's tab texts, showing a page or a
// size of the frame and waiting until it is there, and moving a virtual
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

// Selects the notebook's page and waits until it is on the screen and what
// showing it set going has run; false when it did not come.
inline bool show_page(wxNotebook* notebook, std::size_t index)
{
    notebook->SetSelection(index);
    wxWindow* page = notebook->GetPage(index);
    return Tev::Testing::pump_until([&] { return page->IsShownOnScreen(); }) && Tev::Testing::quiet();
}

// Sizes the top-level window and waits until it has handled a size event
// and laid itself out again; false when that did not happen.
inline bool resize_to(wxWindow* top, const wxSize& size)
{
    const long before = Tev::Testing::events_seen(top, wxEVT_SIZE);
    top->SetSize(size);
    top->Layout();
    return Tev::Testing::pump_until([&] { return Tev::Testing::events_seen(top, wxEVT_SIZE) > before; }) &&
           Tev::Testing::quiet();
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
        Tev::Testing::quiet();
        if (Tev::Testing::pump_until(done, std::chrono::milliseconds(20)))
            return true;
    }
    return done();
}

} // namespace DeviceTesting
