/*
 * Turns style bits into a dialog and its button presses into command events for the parent. The
 * constructor stacks the icons and message above a centred row of buttons, picks the default
 * button and ties the four button ids to one handler. That handler sends the parent one event for
 * each press and changes nothing in the box.
 */
#include "gui/message_box.h"

#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/wx_string.h"

#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace Tev::Gui {

wxDEFINE_EVENT(EVT_MODELESS_MESSAGE_BOX, wxCommandEvent);

namespace {

wxString common_text(uint4 id) { return make_wx_string(common_strings().get_string(id)); }

} // namespace

ModelessMessageBox::ModelessMessageBox(wxWindow* parent, wxWindowID id, const wxString& message,
                                       const wxString& caption, long style)
    : wxDialog(parent, id, caption, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxFRAME_FLOAT_ON_PARENT,
               wxS("Modeless Message Box"))
{
    auto* panel = new wxPanel(this);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* icons = new wxBoxSizer(wxHORIZONTAL);
    const struct {
        long bit;
        wxArtID art;
    } icon_bits[] = {
        {wxICON_EXCLAMATION, wxART_WARNING},
        {wxICON_ERROR, wxART_ERROR},
        {wxICON_QUESTION, wxART_QUESTION},
        {wxICON_INFORMATION, wxART_INFORMATION},
    };
    for (const auto& icon : icon_bits) {
        if (style & icon.bit) {
            wxBitmap bitmap = wxArtProvider::GetBitmap(icon.art, wxART_OTHER);
            icons->Add(new wxStaticBitmap(panel, wxID_ANY, bitmap), 0, wxALIGN_CENTER_VERTICAL | wxALL, 10);
        }
    }
    icons->Add(new wxStaticText(panel, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText")),
               0, wxALIGN_CENTER_VERTICAL);
    column->Add(icons, 0, wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Appends a button and returns it. The gap goes in before each button but the first, so the
    // row has none at its ends.
    auto add_button = [&](wxWindowID button_id, uint4 text) {
        if (!buttons->IsEmpty())
            buttons->AddSpacer(10);
        auto* button = new MyButton(panel, button_id, common_text(text), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, wxS("button"));
        buttons->Add(button);
        return button;
    };
    MyButton* chosen = nullptr;
    if (style & wxOK)
        chosen = add_button(ok_id, common_ok);
    // Either bit brings both buttons. Together with wxOK, the default moves from OK to Yes or No.
    if (style & (wxYES | wxNO)) {
        MyButton* yes = add_button(yes_id, common_yes);
        MyButton* no = add_button(no_id, common_no);
        chosen = (style & wxNO_DEFAULT) ? no : yes;
    }
    if (chosen != nullptr)
        chosen->SetDefault();
    // Cancel never becomes the default: a box with wxCANCEL alone has no default button and gets
    // no show handler.
    if (style & wxCANCEL)
        add_button(cancel_id, common_cancel);
    if (!buttons->IsEmpty())
        column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    else
        delete buttons;   // a sizer nobody holds

    panel->SetSizer(column);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panel, 1, wxEXPAND);
    // Fits the dialog to its contents, so the controls must all be in place by now, and centring
    // needs the final size.
    SetSizerAndFit(outer);
    Centre();
    // Escape must not close it either: only the parent does.
    SetEscapeId(wxID_NONE);

    // The ids equal the toolkit's wxID_OK, wxID_CANCEL, wxID_YES and wxID_NO. The handler does not
    // skip the event, so the dialog's standard handling, which would close the box on OK, does not
    // run.
    for (wxWindowID button_id : {ok_id, cancel_id, yes_id, no_id})
        Bind(wxEVT_BUTTON, &ModelessMessageBox::on_button, this, button_id);
    // Each time it comes up the keyboard is at the default button, so Enter
    // gives the default answer, not whichever button was first.
    if (chosen != nullptr)
        Bind(wxEVT_SHOW, [this, chosen](wxShowEvent& event) {
            event.Skip();
            if (event.IsShown())
                CallAfter([this, chosen] {
                    // The call runs later from the event loop, and the box may have been hidden
                    // again by then.
                    if (IsShown())
                        chosen->SetFocus();
                });
        });
}

void ModelessMessageBox::on_button(wxCommandEvent& event)
{
    wxWindow* parent = GetParent();
    if (parent == nullptr)
        return;
    wxCommandEvent answer(EVT_MODELESS_MESSAGE_BOX, GetId());
    answer.SetInt(event.GetId());
    answer.SetEventObject(this);
    // The parent's handler runs to its end within this call, so nothing of the box is used after
    // it.
    parent->GetEventHandler()->ProcessEvent(answer);
}

} // namespace Tev::Gui
