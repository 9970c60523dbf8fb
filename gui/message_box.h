// A message box that does not block: the owner shows it and goes on, and
// the answer comes back to the parent as an EVT_MODELESS_MESSAGE_BOX command
// event whose id is the box's id and whose integer is the button pressed
// (5100 OK, 5101 Cancel, 5103 Yes, 5104 No). The box does not close itself:
// the parent hides or destroys it, and it may be answered more than once
// while it is shown.
//
// The style takes the toolkit's message-box bits: wxOK, wxCANCEL, wxYES_NO,
// wxNO_DEFAULT and the icons wxICON_EXCLAMATION, wxICON_ERROR,
// wxICON_QUESTION, wxICON_INFORMATION (one icon for each bit set).
#pragma once

#include <wx/dialog.h>

namespace Tev::Gui {

wxDECLARE_EVENT(EVT_MODELESS_MESSAGE_BOX, wxCommandEvent);

class ModelessMessageBox : public wxDialog {
public:
    static constexpr wxWindowID ok_id = 5100;
    static constexpr wxWindowID cancel_id = 5101;
    static constexpr wxWindowID yes_id = 5103;
    static constexpr wxWindowID no_id = 5104;

    ModelessMessageBox(wxWindow* parent, wxWindowID id, const wxString& message, const wxString& caption,
                       long style);

private:
    void on_button(wxCommandEvent& event);
};

} // namespace Tev::Gui
