// The dialog that adds an activity between two devices of the plan: a
// choice of the source and of the target device (the source is no
// target), the activities the source offers towards the target that do
// not exist yet, why an offer of a kind the two have already is left out,
// and OK, which asks the chosen activity's properties and then adds it as
// one undoable step. Its lists are PartyChoices, quick at any plan size.
#pragma once

#include "apps/plotwise/core/station_dialog_rules.h"
#include "apps/plotwise/dialogs/link_dialog_parts.h"
#include "foundation/shared_ptr.h"
#include "rezevud/model/model.h"

#include <wx/dialog.h>

class PartyChoice;
class wxButton;
class wxStaticText;

namespace Tev::Gui {
class MyListBox;
} // namespace Tev::Gui

class DlgAddActivity : public wxDialog {
public:
    static constexpr int source_choice_id = 6000;
    static constexpr int target_choice_id = 6001;
    static constexpr int candidate_list_id = 6002;

    // Either device may be empty; an empty plan throws
    // Tev::SharedPtrException.
    DlgAddActivity(wxWindow* parent, Plotwise::LinkDialogHost host, Tev::SharedPtr<Tev::Rezevud::Model> model,
                   Tev::SharedPtr<Tev::Rezevud::DeviceBase> source, Tev::SharedPtr<Tev::Rezevud::DeviceBase> target);

    PartyChoice* get_source_choice() const { return source_choice; }
    PartyChoice* get_target_choice() const { return target_choice; }
    // Why offers were left out (empty and hidden when none was).
    wxStaticText* get_held_note() const { return held_note; }
    Tev::Gui::MyListBox* get_candidate_list() const { return candidate_list; }
    wxButton* get_ok() const { return ok; }
    const Plotwise::ActivityCandidates& get_candidates() const { return candidates; }

private:
    void update_candidates();
    void fill_targets();
    Tev::SharedPtr<Tev::Rezevud::DeviceBase> chosen_device(const PartyChoice& choice) const;
    void on_source_changed(wxCommandEvent& event);
    void on_target_changed(wxCommandEvent& event);
    void on_ok(wxCommandEvent& event);
    void on_cancel(wxCommandEvent& event);
    void tell(const wxString& sentence);

    Plotwise::LinkDialogHost host;
    Tev::SharedPtr<Tev::Rezevud::Model> model;
    Tev::SharedPtr<Tev::Rezevud::DeviceBase> source;
    Tev::SharedPtr<Tev::Rezevud::DeviceBase> target;
    PartyChoice* source_choice = nullptr;
    PartyChoice* target_choice = nullptr;
    Tev::Gui::MyListBox* candidate_list = nullptr;
    wxStaticText* held_note = nullptr;
    wxButton* ok = nullptr;
    Plotwise::ActivityCandidates candidates;
};
