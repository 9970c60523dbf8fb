// Runs a dialog modally while a test acts on it from inside the modal loop.
#pragma once

#include "testsupport/gui/gui_harness.h"

#include <wx/dialog.h>

#include <functional>

namespace Tev::Testing {

// Shows the dialog modally and, once its loop runs, calls act, which drives
// it and should end the run; a run still going 5 s after act returned (a
// failed assertion in act, say) is ended with -1.
inline int run_modal(wxDialog* dialog, std::function<void()> act)
{
    dialog->CallAfter([dialog, act = std::move(act)] {
        act();
        if (!pump_until([dialog] { return !dialog->IsModal(); }, std::chrono::seconds(5)))
            dialog->EndModal(-1);
    });
    return dialog->ShowModal();
}

} // namespace Tev::Testing
