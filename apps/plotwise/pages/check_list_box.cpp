#include "apps/plotwise/pages/check_list_box.h"

namespace Plotwise {

MyCheckListBox::MyCheckListBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxCheckListBox(parent, id, position, size)
{
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) { on_focus(event, true); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) { on_focus(event, false); });
}

void MyCheckListBox::on_focus(wxFocusEvent& event, bool gained)
{
    // The toolkit's own handling goes on (the cursor row, the redraw).
    event.Skip();
    wxWindow* parent = GetParent();
    if (parent == nullptr)
        return;
    wxCommandEvent told(gained ? wxEVT_COMMAND_SET_FOCUS : wxEVT_COMMAND_KILL_FOCUS, GetId());
    told.SetEventObject(this);
    parent->GetEventHandler()->ProcessEvent(told);
}

} // namespace Plotwise
