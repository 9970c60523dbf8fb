// A repeating setting in the editor: one row showing all its levels (as text,
// or as a table for the "grid" presentation) with an Edit button, the levels
// dialog that adds, edits and deletes levels of a copy, and the level dialog
// that edits one level with the same rows as the editor. Nothing reaches the
// row's setting until the user confirms the levels dialog.
#pragma once

#include "gui/settings_editor/comp_editor_base.h"
#include "gui/settings_editor/core/repeat_levels.h"

#include <wx/dialog.h>

#include <deque>

class wxGridEvent;

namespace Tev::Gui {
class MyButton;
class MyGrid;
class MyHtmlWindow;
class MyLinkedHtmlWindow;
class MyTextCtrl;
}

namespace PanelSettingsEditor2 {

class SettingsPanel;

class RepeatingEditor : public CompEditorBase {
public:
    RepeatingEditor(SettingsEditorBase* owner, const setting_handle& setting);

    void forget_controls() override;
    void create_controls(wxWindow* parent, wxSizer* sizer) override;
    void show_value() override;
    void set_focus() override;
    bool has_focus() override;
    void enable(bool enabled) override;

    // The Edit button's work: the levels dialog over a copy; on OK the row's
    // setting takes the copy's levels.
    void edit_levels();

    Tev::Gui::MyTextCtrl* get_text() const { return text; }
    Tev::Gui::MyButton* get_edit() const { return edit; }
    Tev::Gui::MyHtmlWindow* get_grid() const { return grid; }
    // The page the table presentation shows (for tests).
    const wxString& get_grid_page() const { return grid_page; }

private:
    void on_edit(wxCommandEvent& event);

    Tev::Gui::MyTextCtrl* text = nullptr;
    Tev::Gui::MyButton* edit = nullptr;
    Tev::Gui::MyHtmlWindow* grid = nullptr;
    wxString grid_page;
};

class DlgRepeatingLevels : public wxDialog {
public:
    enum ControlId { id_grid = 9774, id_add = 9775, id_edit = 9776, id_delete = 9777 };

    // SharedPtrException without a setting.
    DlgRepeatingLevels(wxWindow* parent, const Tev::SharedPtr<Tev::Tunevo::Setting>& setting);

    // The commands of the buttons and keys; each does nothing when the
    // setting's rules do not allow it.
    void add_level();
    void edit_level(int4 column);
    void delete_level();

    Tev::Gui::MyGrid* get_grid() const { return grid; }
    Tev::Gui::MyButton* get_button(int id) const;
    Tev::Gui::MyLinkedHtmlWindow* get_help() const { return help; }
    const RepeatLevels& get_levels() const { return levels; }

private:
    void fill_grid();
    void make_current(int4 row);
    void on_button(wxCommandEvent& event);
    void on_select_cell(wxGridEvent& event);
    void on_double_click(wxGridEvent& event);
    // Runs the level dialog over a one-level setting; true on OK.
    bool run_level_dialog(const Tev::SharedPtr<Tev::Tunevo::Setting>& level, int4 focus_component);

    RepeatLevels levels;
    Tev::Gui::MyGrid* grid = nullptr;
    Tev::Gui::MyLinkedHtmlWindow* help = nullptr;
    Tev::Gui::MyButton* ok_button = nullptr;
    Tev::Gui::MyButton* cancel_button = nullptr;
    Tev::Gui::MyButton* add_button = nullptr;
    Tev::Gui::MyButton* edit_button = nullptr;
    Tev::Gui::MyButton* delete_button = nullptr;
};

class DlgRepeatLevel : public wxDialog, public SettingsEditorBase {
public:
    // SharedPtrException without a level.
    DlgRepeatLevel(wxWindow* parent, const Tev::SharedPtr<Tev::Tunevo::Setting>& level, int4 focus_component);
    ~DlgRepeatLevel() override;

    // SettingsEditorBase: no manager, no validation, no automatic refresh.
    void show_description(const StrAsc& text, bool is_file) override;
    void on_value_changed(CompEditorBase* editor) override;
    bool can_apply() override { return true; }
    Tev::SharedPtr<CompEditorBase> make_editor(const Tev::SharedPtr<Tev::Tunevo::Setting>& setting,
                                               const Tev::SharedPtr<Tev::Tunevo::SettingComp::CompBase>& component,
                                               int4 position) override;
    void revalidate() override {}

    const std::deque<Tev::SharedPtr<CompEditorBase>>& get_editors() const { return editors; }
    Tev::Gui::MyButton* get_ok() const { return ok_button; }

private:
    std::deque<Tev::SharedPtr<CompEditorBase>> editors;
    Tev::SharedPtr<Tev::Tunevo::Setting> level;
    SettingsPanel* panel = nullptr;
    Tev::Gui::MyLinkedHtmlWindow* help = nullptr;
    Tev::Gui::MyButton* ok_button = nullptr;
    Tev::Gui::MyButton* cancel_button = nullptr;
};

} // namespace PanelSettingsEditor2
