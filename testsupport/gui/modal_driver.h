// Drives a modal dialog that the code under test opens: a timer looks for a
// shown modal dialog of the class every 20 ms (a timer fires inside the
// dialog's own loop) and hands it to the test's steps once, which may type
// and click as a user would and end it. A dialog the steps leave open is
// ended with wxID_ABORT and fails the test.
#pragma once

#include "testsupport/gui/gui_harness.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>

namespace Tev::Testing {

template <typename Dialog>
class ModalDriver : public wxTimer {
public:
    explicit ModalDriver(std::function<void(Dialog*)> steps) : steps(std::move(steps)) { Start(20); }

    void Notify() override
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<Dialog*>(window);
            if (dialog != nullptr && dialog->IsModal() && dialog->IsShown()) {
                Stop();
                seen = true;
                steps(dialog);
                // Steps that failed before ending the dialog must not hang the test.
                if (dialog->IsModal() && !pump_until([dialog] { return !dialog->IsModal(); },
                                                                   std::chrono::seconds(5))) {
                    ADD_FAILURE() << "the dialog was still open after the test's steps";
                    dialog->EndModal(wxID_ABORT);
                }
                return;
            }
        }
    }

    bool saw_dialog() const { return seen; }

private:
    std::function<void(Dialog*)> steps;
    bool seen = false;
};

// Gives the window the focus and presses the key as a user would, then waits
// until the dialog has ended: true when it did. (The harness's key() waits
// for the release to be handled, which no window does once the dialog is gone.)
inline bool press_to_end(wxDialog* dialog, wxWindow* window, int key_code)
{
    Tev::Testing::focus(window);
    wxUIActionSimulator simulator;
    simulator.KeyDown(key_code);
    simulator.KeyUp(key_code);
    return pump_until([dialog] { return !dialog->IsModal(); }, std::chrono::seconds(5));
}

} // namespace Tev::Testing
