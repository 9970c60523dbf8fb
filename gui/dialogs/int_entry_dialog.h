// The small modal dialog that asks for one whole number inside a range (a
// device's security code, the program's own Pelgram address). OK is enabled
// only while the typed text is a number inside the range.
#pragma once

#include "foundation/int_types.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

namespace Tev::Gui {

class MySpinCtrl;
class MySpinCtrlChangedEvent;

class IntEntryDialog : public wxDialog {
public:
    enum ControlId { spin_id = 1, ok_id = 2, cancel_id = 3 };

    // The caller centres it, runs it modally and, after wxID_OK, reads value.
    IntEntryDialog(wxWindow* parent, const wxString& title, const wxString& prompt, int initial_value,
                   int minimum, int maximum);

    // The initial value; the entered one after OK.
    int value;

    MySpinCtrl* get_spin() const { return spin; }
    wxButton* get_ok() const { return ok; }
    wxButton* get_cancel() const { return cancel; }

private:
    void on_spin_changed(MySpinCtrlChangedEvent& event);

    wxStaticText* prompt;
    MySpinCtrl* spin;
    wxButton* ok;
    wxButton* cancel;
};

// Asks for a device's security code (0 to 65535) in the dialog, starting at
// initial, centred on the parent (the screen without one) and counted as a
// modal dialog while it runs. True with code set after OK; code is left
// alone otherwise.
bool ask_security_code(wxWindow* parent, const wxString& title, const wxString& prompt, uint2 initial,
                       uint2& code);

} // namespace Tev::Gui
