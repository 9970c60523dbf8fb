/*
 * Provides two small modal edits of a plan: removing an activity and choosing a new station name.
 * DlgRemoveActivity carries out its edit itself, submitting a delete command to the history it was
 * given. DlgRenameStation changes nothing in the model: it checks the typed text after each edit,
 * and get_new_name hands over the result. Both open with OK disabled and enable it when there is
 * something acceptable to confirm.
 */
#include "apps/plotwise/dialogs/dlg_station_edits.h"

#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/core/frame_rules.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/core/station_dialog_rules.h"
#include "gui/modal.h"
#include "gui/wx_string.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

wxString station_edit_common_text(uint4 id)
{
    return wxString::FromUTF8(Plotwise::section("common").get_string(id).c_str());
}

} // namespace

DlgRemoveActivity::DlgRemoveActivity(const wxString& title,
                                     std::vector<Tev::SharedPtr<Tev::Rezevud::ActivityBase>> activities_,
                                     Tev::SharedPtr<Tev::Rezevud::Model> model_, Command::PlanCommandProcessor& history_)
    : wxDialog(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
      activities(std::move(activities_)), model(std::move(model_)), history(history_)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    list = new wxListBox(this, activity_list_id, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                         "listBox");
    // The list has the one non-zero proportion in this sizer, so it takes up spare height; 300 by
    // 150 is its least size.
    top->Add(list, 1, wxEXPAND | wxALL, 10);
    top->SetItemMinSize(list, 300, 150);
    // Entry i shows activity i: the list holds no pointers of its own.
    for (const auto& activity : activities)
        list->Append(wxString::FromUTF8(Plotwise::activity_title(*activity).c_str()));
    ok = new wxButton(this, wxID_OK, station_edit_common_text(1));
    ok->SetDefault();
    auto* cancel = new wxButton(this, wxID_CANCEL, station_edit_common_text(2));
    buttons->Add(ok);
    buttons->Add(cancel);
    buttons->AddSpacer(10);
    top->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    // There is no choice yet; on_list_selected enables the button with the first selection.
    ok->Disable();
    // A focused GTK list selects its first row by itself, which would let
    // OK remove an activity the user never chose: the focus starts on Cancel.
    cancel->SetFocus();

    Bind(wxEVT_BUTTON, &DlgRemoveActivity::on_ok, this, wxID_OK);
    Bind(wxEVT_LISTBOX, &DlgRemoveActivity::on_list_selected, this, activity_list_id);
}

void DlgRemoveActivity::on_list_selected(wxCommandEvent&) { ok->Enable(); }

void DlgRemoveActivity::on_ok(wxCommandEvent&)
{
    const int selected = list->GetSelection();
    // The row is used as an index into activities, so no selection or a row past the end removes
    // nothing.
    if (selected != wxNOT_FOUND && std::size_t(selected) < activities.size()) {
        const auto& activity = activities[std::size_t(selected)];
        // One an undo took away behind the dialog is no longer the plan's:
        // there is nothing to remove.
        if (Plotwise::activity_in_plan(*model, activity.get()) &&
            !history.submit_checked(new Command::DeleteActivity(model, activity))) {
            // Reached when the history refuses the command; its reason is shown over the dialog
            // before that closes.
            Tev::Gui::message_box(wxString::FromUTF8(history.get_refusal().c_str()), wxString::FromUTF8(Plotwise::product_name),
                         wxOK | wxICON_EXCLAMATION, this);
        }
    }
    // Runs whether the activity was removed, refused or already gone, so wxID_OK tells the caller
    // that the dialog was confirmed, not that the plan changed.
    EndModal(wxID_OK);
}

DlgRenameStation::DlgRenameStation(wxWindow* parent, Tev::SharedPtr<Tev::Rezevud::Model> model_,
                                   Tev::SharedPtr<Tev::Rezevud::Station> station_, const wxPoint& position)
    : wxDialog(parent, wxID_ANY, Tev::Gui::make_wx_string(Plotwise::frame_text(Plotwise::frame_rename_station)),
               position, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
      model(std::move(model_)), station(std::move(station_))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->AddSpacer(10);
    auto* prompt = new wxStaticText(this, wxID_ANY,
                                    Tev::Gui::make_wx_string(Plotwise::frame_text(Plotwise::frame_rename_station_prompt)),
                                    wxDefaultPosition, wxDefaultSize, 0, "staticText");
    top->Add(prompt, 0, wxLEFT | wxRIGHT, 10);
    top->AddSpacer(2);
    text = new wxTextCtrl(this, name_text_id, Tev::Gui::make_wx_string(station->get_name()), wxDefaultPosition,
                          wxDefaultSize, 0, wxDefaultValidator, "text");
    top->Add(text, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    top->SetItemMinSize(text, 200, -1);
    // Room for the longest reason, so the dialog keeps its size.
    reason = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE, "reason");
    reason->SetForegroundColour(wxColour(170, 0, 0));
    top->AddSpacer(4);
    top->Add(reason, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    // Bound before ok is created, which is why on_text_changed tests that pointer.
    Bind(wxEVT_TEXT, &DlgRenameStation::on_text_changed, this, name_text_id);
    ok = new wxButton(this, wxID_OK, station_edit_common_text(1));
    ok->Disable();
    ok->SetDefault();
    buttons->Add(ok);
    buttons->AddSpacer(10);
    buttons->Add(new wxButton(this, wxID_CANCEL, station_edit_common_text(2)));
    top->Add(buttons, 0, wxALL, 10);
    // Width and height are taken separately over the reasons: extents of 240 by 14 and 180 by 15
    // give 240 by 15, and with the margin 244 by 17. The label does not resize itself, so a reason
    // that check_name can show but this list lacks might be cut off.
    wxSize widest;
    for (uint4 id : {Plotwise::frame_rename_empty, Plotwise::frame_rename_characters, Plotwise::frame_rename_blank_end,
                     Plotwise::frame_rename_own_name, Plotwise::frame_rename_in_use,
                     Plotwise::frame_rename_device_refuses}) {
        const wxSize size = reason->GetTextExtent(Tev::Gui::make_wx_string(Plotwise::frame_text(id)));
        widest.x = std::max(widest.x, size.x);
        widest.y = std::max(widest.y, size.y);
    }
    reason->SetMinSize(widest + wxSize(4, 2));
    SetSizerAndFit(top);
    // The first verdict, on the name as it stands, has to be asked for here because no edit has
    // happened yet. It needs ok and reason to exist, so it comes last.
    check_name();
}

// Lets go of the station before the members and child windows are destroyed.
DlgRenameStation::~DlgRenameStation() { station = Tev::SharedPtr<Tev::Rezevud::Station>(); }

// Returns the text as typed, without trimming, so blanks at the ends reach the name check and the
// caller unchanged.
StrAsc DlgRenameStation::get_new_name() const { return Tev::Gui::make_str_asc(text->GetValue()); }

void DlgRenameStation::on_text_changed(wxCommandEvent&)
{
    // A text event can arrive while the constructor is still building the dialog; check_name uses
    // ok without a test of its own.
    if (ok != nullptr)
        check_name();
}

void DlgRenameStation::check_name()
{
    // One result drives both controls, so they cannot disagree: no refusal enables OK and empties
    // the label, while a refusal disables OK and shows its text.
    const auto refusal = Plotwise::station_name_refusal(*model, *station, get_new_name());
    ok->Enable(!refusal);
    reason->SetLabel(refusal ? Tev::Gui::make_wx_string(Plotwise::frame_text(*refusal)) : wxString());
}
