/*
 * Lets the user pick two devices and one of the activities possible between them, then adds it to
 * the plan. The members source and target hold the choice; each change of them must be followed by
 * update_candidates, which recomputes the offers, the note and the state of OK. A new source also
 * refills the targets first, since it limits them. OK checks the plan again, asks the properties,
 * submits the command and only then applies the answers and closes.
 */
#include "apps/plotwise/dialogs/dlg_add_activity.h"

#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/core/frame_rules.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/dialogs/party_choice.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "gui/controls.h"
#include "gui/modal.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <exception>

namespace {

const char* const add_activity_section = "Add Activity Dialog";
const uint4 add_activity_title_text = 1;
const uint4 add_activity_source_text = 2;
const uint4 add_activity_target_text = 3;
const uint4 add_activity_properties_text = 4;

wxString add_activity_text(uint4 id)
{
    return wxString::FromUTF8(Plotwise::section(add_activity_section).get_string(id).c_str());
}
wxString add_activity_common_text(uint4 id)
{
    return wxString::FromUTF8(Plotwise::section("common").get_string(id).c_str());
}

} // namespace

DlgAddActivity::DlgAddActivity(wxWindow* parent, Plotwise::LinkDialogHost host_,
                               Tev::SharedPtr<Tev::Rezevud::Model> model_,
                               Tev::SharedPtr<Tev::Rezevud::DeviceBase> source_,
                               Tev::SharedPtr<Tev::Rezevud::DeviceBase> target_)
    : wxDialog(parent, wxID_ANY, add_activity_text(add_activity_title_text), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
      host(host_), model(std::move(model_)), source(std::move(source_)), target(std::move(target_))
{
    (void)*model;
    auto* source_label = new wxStaticText(this, wxID_ANY, add_activity_text(add_activity_source_text),
                                          wxDefaultPosition, wxDefaultSize, 0, "staticText");
    source_choice = new PartyChoice(this, source_choice_id, "choice");
    auto* target_label = new wxStaticText(this, wxID_ANY, add_activity_text(add_activity_target_text),
                                          wxDefaultPosition, wxDefaultSize, 0, "staticText");
    target_choice = new PartyChoice(this, target_choice_id, "choice");
    candidate_list = new Tev::Gui::MyListBox(this, candidate_list_id, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                             0, wxDefaultValidator, "MyListBox");
    held_note = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    // Hidden until update_candidates has a reason to show in it.
    held_note->Hide();
    ok = new wxButton(this, wxID_OK, add_activity_common_text(1), wxDefaultPosition, wxDefaultSize, 0,
                      wxDefaultValidator, "button");
    auto* cancel = new wxButton(this, wxID_CANCEL, add_activity_common_text(2), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* parties = new wxBoxSizer(wxHORIZONTAL);
    parties->Add(source_label, 0, wxALIGN_CENTER_VERTICAL);
    parties->AddSpacer(5);
    parties->Add(source_choice, 0, wxALIGN_CENTER_VERTICAL);
    parties->AddSpacer(10);
    parties->AddStretchSpacer(1);
    parties->AddSpacer(5);
    parties->Add(target_label, 0, wxALIGN_CENTER_VERTICAL);
    parties->AddSpacer(5);
    parties->Add(target_choice, 0, wxALIGN_CENTER_VERTICAL);
    top->Add(parties, 0, wxEXPAND | wxALL, 10);
    top->Add(candidate_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(held_note, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok);
    buttons->AddSpacer(10);
    buttons->Add(cancel);
    top->Add(buttons, 0, wxALL, 10);

    // A given device without an item is selected nowhere.
    source_choice->set_items(Plotwise::activity_party_choice(*model, true, source.get()));
    // Has to run before update_candidates, as it may clear the target from which the offers are
    // computed.
    fill_targets();
    candidate_list->SetMinSize(wxSize(300, 150));
    update_candidates();
    // The sizer is set after the first update_candidates, which therefore skips its resizing; this
    // call fits the dialog to the filled list and note instead.
    SetSizerAndFit(top);

    // The events come up from the child controls and are told apart by id. Bound last, so nothing
    // done while filling the controls can reach a handler.
    Bind(wxEVT_COMBOBOX, &DlgAddActivity::on_source_changed, this, source_choice_id);
    Bind(wxEVT_COMBOBOX, &DlgAddActivity::on_target_changed, this, target_choice_id);
    Bind(wxEVT_BUTTON, &DlgAddActivity::on_ok, this, wxID_OK);
    Bind(wxEVT_BUTTON, &DlgAddActivity::on_cancel, this, wxID_CANCEL);
}

void DlgAddActivity::fill_targets()
{
    // The source is no target of its own activities.
    target_choice->set_items(Plotwise::activity_party_choice(*model, false, target.get(), source.get()));
    // The old target may be missing from the new items, as when the user makes it the source. With
    // source A and target B, choosing B as source leaves nothing selected as target; dropping the
    // member too keeps the offers in step with what the dialog shows.
    if (target_choice->get_selected_data() < 0)
        target = {};
}

// Recomputes everything below the two choices from source, target and the plan as it stands. The
// list is filled in the order of candidates.titles, and on_ok uses the selected row as an index
// into candidates.activities, so list and candidates must be replaced together.
void DlgAddActivity::update_candidates()
{
    candidate_list->Clear();
    candidates = Plotwise::activity_candidates(*model, source.get(), target.get());
    for (const auto& title : candidates.titles)
        candidate_list->Append(wxString::FromUTF8(title.c_str()));
    wxString held;
    // One reason to a line, with the line break put before each one but the first.
    for (const auto& reason : candidates.held)
        held += (held.empty() ? "" : "\n") + wxString::FromUTF8(reason.c_str());
    if (held != held_note->GetLabel()) {
        held_note->SetLabel(held);
        // Wrap breaks the label already set, so it comes after SetLabel. The floor of 300 gives a
        // usable width while the list has not been laid out yet.
        held_note->Wrap(std::max(candidate_list->GetSize().x, 300));
        held_note->Show(!held.empty());
        if (GetSizer() != nullptr) {
            const wxSize fitted = GetSizer()->ComputeFittingWindowSize(this);
            // The dialog only grows: each side takes the larger of the fitted and the present
            // size, so one the user has enlarged is not shrunk. A fitted 400 x 500 against a
            // present 600 x 450 gives 600 x 500.
            if (fitted.x > GetSize().x || fitted.y > GetSize().y)
                SetSize(wxSize(std::max(fitted.x, GetSize().x), std::max(fitted.y, GetSize().y)));
            // Needed even when the size stays, as showing or hiding the note moves the controls
            // around it.
            Layout();
        }
    }
    if (!candidates.titles.empty()) {
        // The first offer is selected at once, so that OK has an activity to take without a click
        // in the list.
        candidate_list->SetSelection(0);
        // A long title widens the dialog rather than being cut.
        if (GetSizer() != nullptr) {
            wxSize list_size = candidate_list->GetBestSize();
            list_size.x = std::max(list_size.x, 300);
            list_size.y = std::max(list_size.y, 150);
            // The sizer fits by minimum sizes, so the list's must be raised before the fitting
            // size is computed.
            candidate_list->SetMinSize(list_size);
            const wxSize fitted = GetSizer()->ComputeFittingWindowSize(this);
            if (fitted.x > GetSize().x || fitted.y > GetSize().y)
                SetSize(wxSize(std::max(fitted.x, GetSize().x), std::max(fitted.y, GetSize().y)));
        }
    }
    // Enabled exactly when there is something to add.
    ok->Enable(candidates.ok_enabled());
}

Tev::SharedPtr<Tev::Rezevud::DeviceBase> DlgAddActivity::chosen_device(const PartyChoice& choice) const
{
    // A negative value means that nothing is selected; otherwise it is the id by which the plan
    // finds the device.
    const int data = choice.get_selected_data();
    if (data < 0)
        return {};
    return model->find_device(uint4(data));
}

void DlgAddActivity::on_source_changed(wxCommandEvent&)
{
    source = chosen_device(*source_choice);
    fill_targets();
    update_candidates();
}

void DlgAddActivity::on_target_changed(wxCommandEvent&)
{
    target = chosen_device(*target_choice);
    update_candidates();
}

void DlgAddActivity::tell(const wxString& sentence)
{
    Tev::Gui::message_box(sentence, wxString::FromUTF8(Plotwise::product_name), wxOK | wxICON_EXCLAMATION, this);
}

void DlgAddActivity::on_ok(wxCommandEvent&)
{
    const int selected = candidate_list->GetSelection();
    // Also covers a row beyond the activities, so the index below stays in range.
    if (selected == wxNOT_FOUND || std::size_t(selected) >= candidates.activities.size())
        return;
    // A shared pointer of its own: update_candidates replaces the candidates, and the properties
    // dialog works on a raw pointer to this activity.
    const auto activity = candidates.activities[std::size_t(selected)];
    // Devices an undo took away behind the dialog offer nothing any more.
    if (!Plotwise::device_in_plan(*model, activity->get_source()) ||
        !Plotwise::device_in_plan(*model, activity->get_target())) {
        // The offers are computed anew, so the stale one does not stay in the list.
        update_candidates();
        return;
    }
    try {
        std::vector<Tev::Rezevud::PropertyOwnerBase*> owners{activity.get()};
        Plotwise::DlgProperties properties(this, add_activity_text(add_activity_properties_text), owners, true,
                                           model.get(), Plotwise::DlgProperties::Submit());
        properties.CentreOnScreen(wxBOTH);
        int result;
        {
            result = Tev::Gui::show_modal(properties);
        }
        // Cancelling the properties comes back to this dialog with nothing submitted, and the user
        // can choose again.
        if (result != wxID_OK)
            return;
        if (!host.history.submit_checked(new Command::AddActivity(model, activity))) {
            // The plan refused it: nothing was added, and the user learns why.
            tell(wxString::FromUTF8(host.history.get_refusal().c_str()));
            update_candidates();
            return;
        }
        // Comes after the submit: a refused activity has returned above, so the answers are
        // applied only to one the plan took.
        properties.apply_directly();
        EndModal(wxID_OK);
    } catch (const std::exception& e) {
        // The dialog stays open after an exception, with its choices as they were.
        tell(wxString::FromUTF8(e.what()));
    }
}

void DlgAddActivity::on_cancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }
