// What a program shows when its event handlers throw: a command handler of
// the window that throws, handed its event as the toolkit hands a window the
// events of its controls, and a queued call that throws. Each message box is
// answered with OK; "<caption>|<text>" of those shown until both came (or
// ten seconds passed).
#pragma once

#include "foundation/exceptions.h"
#include "testsupport/gui/box_answerer.h"
#include "testsupport/gui/gui_harness.h"

#include <wx/app.h>
#include <wx/window.h>

#include <string>
#include <vector>

namespace Tev::Testing {

inline std::vector<std::string> boxes_of_failing_handlers(wxWindow* window)
{
    const int failing = wxID_HIGHEST + 1;
    window->Bind(wxEVT_MENU, [](wxCommandEvent&) { throw MsgExcept("a command failed"); }, failing);
    BoxRecorder boxes;
    wxCommandEvent command(wxEVT_MENU, failing);
    window->HandleWindowEvent(command);
    wxTheApp->CallAfter([] { throw MsgExcept("a queued call failed"); });
    pump_until([&] { return boxes.shown.size() >= 2; });
    return boxes.shown;
}

} // namespace Tev::Testing
