#include "gui/dialogs/int_entry_dialog.h"

#include "gui/common_strings.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <wx/sizer.h>

namespace Tev::Gui {

IntEntryDialog::IntEntryDialog(wxWindow* parent, const wxString& title, const wxString& prompt_text,
                               int initial_value, int minimum, int maximum)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(200, 150), wxDEFAULT_DIALOG_STYLE,
               wxS("dialog")),
      value(initial_value)
{
    prompt = new wxStaticText(this, wxID_ANY, prompt_text);
    spin = new MySpinCtrl(this, spin_id, minimum, maximum, initial_value);
    ok = new wxButton(this, ok_id, make_wx_string(common_strings().get_string(common_ok)));
    cancel = new wxButton(this, cancel_id, make_wx_string(common_strings().get_string(common_cancel)));
    ok->SetDefault();
    // The buttons carry ids of the dialog's own: Escape and the close box
    // still end the run as Cancel does.
    SetAffirmativeId(ok_id);
    SetEscapeId(cancel_id);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(prompt, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    column->Add(10, 5);
    column->Add(spin, 0, wxLEFT | wxRIGHT, 10);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(ok);
    row->Add(10, 10);
    row->Add(cancel);
    column->Add(row, 0, wxALL, 10);
    SetSizerAndFit(column);

    Bind(EVT_MY_SPIN_CTRL_CHANGED, &IntEntryDialog::on_spin_changed, this, spin_id);
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        value = int(spin->get_value());
        EndModal(wxID_OK);
    });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        if (IsModal())
            EndModal(wxID_CANCEL);
        else
            Hide();
    });
    // The number field sits in the spin control's panel, where GTK's entry
    // does not reach the default button: Enter answers OK here (only while
    // OK is enabled), unless the focus is on Cancel.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        bool enter = event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER;
        if (!enter || FindFocus() == cancel || event.HasAnyModifiers()) {
            event.Skip();
            return;
        }
        if (ok->IsEnabled()) {
            wxCommandEvent click(wxEVT_BUTTON, ok_id);
            click.SetEventObject(ok);
            ok->ProcessWindowEvent(click);
        }
    });
    spin->get_text()->SetFocus();
}

void IntEntryDialog::on_spin_changed(MySpinCtrlChangedEvent& event)
{
    ok->Enable(event.get_valid());
}

bool ask_security_code(wxWindow* parent, const wxString& title, const wxString& prompt, uint2 initial,
                       uint2& code)
{
    IntEntryDialog entry(parent, title, prompt, initial, 0, 65535);
    entry.Centre();
    int result = 0;
    {
        result = Tev::Gui::show_modal(entry);
    }
    if (result != wxID_OK)
        return false;
    code = uint2(entry.value);
    return true;
}

} // namespace Tev::Gui
