// The planner's check list box: a list whose items carry check marks, which
// tells its parent when it gains or loses the focus, as the shared controls
// do (gui/controls.h): a set-focus or kill-focus command event with its id.
// Under GTK the list is a tree view inside a scrolled window, so the focus
// is taken where the toolkit reports it for the list as a whole.
#pragma once

#include <wx/checklst.h>

namespace Plotwise {

class MyCheckListBox : public wxCheckListBox {
public:
    MyCheckListBox(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

private:
    void on_focus(wxFocusEvent& event, bool gained);
};

} // namespace Plotwise
