// MyComboBox: a combo box that tells its parent when it gains and loses the
// keyboard focus (command events of type wxEVT_COMMAND_SET_FOCUS and
// wxEVT_COMMAND_KILL_FOCUS with its id, as the other controls of
// gui/controls.h do), and that keeps the height it has been given when a
// sizer lays it out again: its best size is a choice control's width with
// its own current height.
#pragma once

#include <wx/combobox.h>

namespace Tev::Gui {

class MyComboBox : public wxComboBox {
public:
    MyComboBox(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
               const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               const wxArrayString& choices = wxArrayString(), long style = 0,
               const wxValidator& validator = wxDefaultValidator, const wxString& name = wxComboBoxNameStr);

protected:
    wxSize DoGetBestSize() const override;
};

} // namespace Tev::Gui
