// The frame's two small station dialogs: DlgRemoveActivity lists the
// activities a station sources and removes the one chosen as one undoable
// step; DlgRenameStation asks for a new name and lets OK confirm only one
// the plan and the station's devices accept (its caller submits the
// rename).
#pragma once

#include "apps/plotwise/commands/plan_command_processor.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "rezevud/framework/activity.h"
#include "rezevud/model/model.h"
#include "rezevud/model/station.h"

#include <wx/dialog.h>
#include <wx/stattext.h>

#include <vector>

class wxButton;
class wxListBox;
class wxTextCtrl;

class DlgRemoveActivity : public wxDialog {
public:
    static constexpr int activity_list_id = 6000;

    DlgRemoveActivity(const wxString& title, std::vector<Tev::SharedPtr<Tev::Rezevud::ActivityBase>> activities,
                      Tev::SharedPtr<Tev::Rezevud::Model> model, Command::PlanCommandProcessor& history);

    wxListBox* get_list() const { return list; }
    wxButton* get_ok() const { return ok; }

private:
    void on_ok(wxCommandEvent& event);
    void on_list_selected(wxCommandEvent& event);

    std::vector<Tev::SharedPtr<Tev::Rezevud::ActivityBase>> activities;
    Tev::SharedPtr<Tev::Rezevud::Model> model;
    Command::PlanCommandProcessor& history;
    wxListBox* list = nullptr;
    wxButton* ok = nullptr;
};

class DlgRenameStation : public wxDialog {
public:
    static constexpr int name_text_id = 6000;

    DlgRenameStation(wxWindow* parent, Tev::SharedPtr<Tev::Rezevud::Model> model,
                     Tev::SharedPtr<Tev::Rezevud::Station> station, const wxPoint& position);
    ~DlgRenameStation() override;

    // The name typed, as UTF-8.
    StrAsc get_new_name() const;
    wxTextCtrl* get_text() const { return text; }
    wxButton* get_ok() const { return ok; }
    // Why OK is greyed (empty while it is not).
    wxStaticText* get_reason() const { return reason; }

private:
    void on_text_changed(wxCommandEvent& event);
    void check_name();
    wxStaticText* reason = nullptr;

    Tev::SharedPtr<Tev::Rezevud::Model> model;
    Tev::SharedPtr<Tev::Rezevud::Station> station;
    wxTextCtrl* text = nullptr;
    // Unset while the text control is made, so that its first text event
    // (if any) is not taken for the user's.
    wxButton* ok = nullptr;
};
