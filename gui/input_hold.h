// Holds back the user's clicks and keys from a window and everything in it
// while the program finishes with what it shows (a commit or a cancel at a
// disconnect), without making it insensitive: GTK's text views can crash
// when made insensitive between being laid out and their first drawing, and
// pages just shown are in that state for an unknown time.
#pragma once

#include <wx/eventfilter.h>
#include <wx/window.h>

namespace Tev::Gui {

class InputHold : public wxEventFilter {
public:
    explicit InputHold(wxWindow* window);
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    int FilterEvent(wxEvent& event) override;

private:
    wxWindow* window;
};

} // namespace Tev::Gui
