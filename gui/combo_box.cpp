#include "gui/combo_box.h"

#include "gui/controls.h"

namespace Tev::Gui {

MyComboBox::MyComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& position,
                       const wxSize& size, const wxArrayString& choices, long style, const wxValidator& validator,
                       const wxString& name)
    : wxComboBox(parent, id, value, position, size, choices, style, validator, name)
{
    report_focus(this);
}

wxSize MyComboBox::DoGetBestSize() const
{
    wxSize best = wxComboBox::DoGetBestSize();
    int width = 0;
    int height = 0;
    DoGetSize(&width, &height);
    // Before its first placement the box has no height of its own yet: it
    // starts at the height the toolkit asks for.
    if (height > 0)
        best.SetHeight(height);
    return best;
}

} // namespace Tev::Gui
