/*
 * Edits settings that consist of repeated levels, in three layers. The row shows the whole setting
 * as text or as an HTML table and opens a dialog on a clone of it; that dialog lists the levels in
 * a grid and opens a second dialog on a single level, whose rows come from make_component_editor.
 * Every layer works on a copy that goes back to the layer above only on OK, so Cancel at any depth
 * leaves what lies above unchanged.
 */
#include "gui/settings_editor/repeating.h"

#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/settings_editor/core/editor_texts.h"
#include "gui/settings_editor/make_editor.h"
#include "gui/settings_editor/settings_panel.h"
#include "gui/settings_editor/summary_dialogs.h"
#include "gui/wx_string.h"
#include "foundation/local_strings.h"
#include "tunevo/settings/setting_desc.h"

#include <wx/accel.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/sizer.h>

#include <sstream>

namespace PanelSettingsEditor2 {

using Tev::SharedPtr;
using Tev::Gui::common_strings;
using Tev::Gui::make_wx_string;
using Tev::Gui::MyButton;
using Tev::Tunevo::Setting;

namespace {

wxString levels_caption(uint4 id) { return make_wx_string(common_strings().get_string(id)); }

// A description is a page of text or the path of a help file.
void show_help(Tev::Gui::MyLinkedHtmlWindow* help, const StrAsc& text, bool is_file)
{
    if (help == nullptr)
        return;
    // A path whose file does not exist leaves the previous page standing; no error is shown.
    if (is_file) {
        const wxString path = make_wx_string(text);
        if (wxFileName::FileExists(path))
            help->LoadFile(wxFileName(path));
        return;
    }
    help->SetPage(make_wx_string(text));
}

} // namespace

// ---- the row ---------------------------------------------------------------------

RepeatingEditor::RepeatingEditor(SettingsEditorBase* owner_, const setting_handle& setting_)
    : CompEditorBase(owner_, setting_, component_handle(), 0)
{
}

void RepeatingEditor::forget_controls()
{
    text = nullptr;
    edit = nullptr;
    grid = nullptr;
}

// Makes either the HTML view or the multi-line text field, never both, and an Edit button beside
// it if the setting may be changed. The pointers text, grid and edit record which of them exist,
// and the other methods test them.
void RepeatingEditor::create_controls(wxWindow* parent, wxSizer* sizer)
{
    if (text != nullptr || grid != nullptr)
        return;
    const auto& desc = setting->get_desc();
    create_label(parent, sizer);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    wxWindow* view;
    // A height below 1 means the description gives none, and each view then takes its own default:
    // 200 for the table, 75 for the text.
    int height = desc.get_multi_line_height();
    if (grid_presentation(desc)) {
        grid = new Tev::Gui::MyHtmlWindow(parent, wxWindow::NewControlId(), wxDefaultPosition, wxDefaultSize,
                                          wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN, wxS("htmlwindow"));
        view = grid;
        if (height < 1)
            height = 200;
    } else {
        text = new Tev::Gui::MyTextCtrl(parent, wxWindow::NewControlId(), wxString(), wxDefaultPosition, wxDefaultSize,
                                        wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, wxS("text"));
        view = text;
        if (height < 1)
            height = 75;
    }
    parent->Bind(wxEVT_COMMAND_SET_FOCUS, &RepeatingEditor::on_focus, this, view->GetId());
    line->Add(view, 1, wxEXPAND);
    // The width of -1 leaves the horizontal size to the sizer; only the height is fixed from
    // below.
    line->GetItem(view)->SetMinSize(wxSize(-1, height));
    // Either the setting or its description can forbid editing. Then edit stays null and there is
    // no way into the levels dialog from this row.
    if (!setting->get_read_only() && !desc.get_read_only()) {
        edit = new MyButton(parent, wxWindow::NewControlId(), levels_caption(Tev::Gui::common_edit), wxDefaultPosition,
                            wxDefaultSize, wxBU_EXACTFIT, wxDefaultValidator, wxS("button"));
        parent->Bind(wxEVT_BUTTON, &RepeatingEditor::on_edit, this, edit->GetId());
        parent->Bind(wxEVT_COMMAND_SET_FOCUS, &RepeatingEditor::on_focus, this, edit->GetId());
        line->AddSpacer(3);
        line->Add(edit, 0);
    }
    sizer->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
}

void RepeatingEditor::show_value()
{
    filling = true;
    set_status(StrAsc(), false, false);
    if (text != nullptr) {
        std::ostringstream out;
        // The classic locale keeps digit grouping and decimal commas of the global locale out of
        // the text.
        out.imbue(std::locale::classic());
        setting->format(out, true);
        const wxString value = make_wx_string(StrAsc(out.str().c_str(), uint4(out.str().size())));
        // An unchanged text is left alone, so a refresh with the same value does not disturb the
        // user's scroll position.
        if (text->GetValue() != value) {
            // A long list keeps its first visible line.
            const int scrolled = text->GetScrollPos(wxVERTICAL);
            text->ChangeValue(value);
            if (scrolled > 0) {
                wxTextCtrl* shown = text;
                // Setting the new text moves the view, so the old position is restored in a later
                // pass of the event loop. The call is queued on the control itself and is dropped
                // with it if the control is destroyed first.
                shown->CallAfter([shown, scrolled] { shown->SetScrollPos(wxVERTICAL, scrolled); });
            }
        }
    } else if (grid != nullptr) {
        Tev::Html::Document document("");
        repeating_table(document, *setting, Tev::get_language_locale(-1));
        // The page's text is kept in grid_page next to the view that displays it.
        grid_page = document_text(document);
        Tev::Gui::show_html_document(grid, document);
    }
    filling = false;
}

// The table view is not given the focus; a row that has one sends it to the Edit button, and a
// read-only table row takes no focus here.
void RepeatingEditor::set_focus()
{
    if (text != nullptr)
        text->SetFocus();
    else if (edit != nullptr)
        edit->SetFocus();
}

bool RepeatingEditor::has_focus() { return focus_within({text, edit, grid}); }

void RepeatingEditor::enable(bool enabled)
{
    // The casts bring the three pointers to one type, which the braced list needs.
    for (wxWindow* control : {static_cast<wxWindow*>(text), static_cast<wxWindow*>(edit), static_cast<wxWindow*>(grid)})
        if (control != nullptr)
            control->Enable(enabled);
}

void RepeatingEditor::on_edit(wxCommandEvent& event)
{
    if (!comes_from(event, {edit})) {
        event.Skip();
        return;
    }
    edit_levels();
}

// Runs the levels dialog on a clone and takes the result over on OK.
void RepeatingEditor::edit_levels()
{
    SharedPtr<Setting> copy = setting->clone();
    // The clone starts out as unchanged, so any change mark it carries afterwards stems from the
    // dialog.
    copy->clear_has_changed();
    DlgRepeatingLevels dialog(edit != nullptr ? edit->GetParent() : nullptr, copy);
    if (show_modal(dialog) != wxID_OK)
        return;
    setting->copy(*copy);
    // show_value resets the status to unchanged, so the line after it, which marks the user's
    // change, has to come second.
    show_value();
    set_status(StrAsc(), false, true);
}

// ---- the levels dialog -----------------------------------------------------------

DlgRepeatingLevels::DlgRepeatingLevels(wxWindow* parent, const SharedPtr<Setting>& setting)
    : levels(setting)
{
    Create(parent, wxID_ANY, make_wx_string(setting->get_desc().get_name()), wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxS("dialog"));
    grid = new Tev::Gui::MyGrid(this, id_grid, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxWANTS_CHARS);
    // The grid starts with no rows; fill_grid adds them. Its columns are the setting's components
    // in order, so a column number is also a component position, which edit_level relies on.
    grid->CreateGrid(0, int(levels.columns()));
    // Cells are not edited in place. A double-click or the Edit button opens the level dialog
    // instead.
    grid->EnableEditing(false);
    grid->SetRowLabelSize(wxGRID_AUTOSIZE);
    const auto& descriptions = setting->get_desc().get_components();
    for (std::size_t i = 0; i < descriptions.size(); ++i)
        grid->SetColLabelValue(int(i), make_wx_string(descriptions[i]->get_name()));
    help = new Tev::Gui::MyLinkedHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN, wxS("htmlwindow"));
    ok_button = new MyButton(this, wxID_OK, levels_caption(Tev::Gui::common_ok));
    ok_button->SetDefault();
    cancel_button = new MyButton(this, wxID_CANCEL, levels_caption(Tev::Gui::common_cancel));
    edit_button = new MyButton(this, id_edit, make_wx_string(editor_strings().get_string(text_edit_level)));
    // With a fixed number of levels the Add and Delete buttons are not made and their pointers
    // stay null, so the later uses test for that.
    if (!levels.fixed()) {
        add_button = new MyButton(this, id_add, make_wx_string(editor_strings().get_string(text_add_level)));
        delete_button = new MyButton(this, id_delete, make_wx_string(editor_strings().get_string(text_delete_level)));
    }

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(grid, 0, wxEXPAND | wxALL, 10);
    main->GetItem(grid)->SetMinSize(wxSize(400, 300));
    main->Add(help, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // Room for a cell's description below the levels.
    main->GetItem(help)->SetMinSize(wxSize(-1, 100));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok_button);
    buttons->AddSpacer(10);
    buttons->Add(cancel_button);
    buttons->AddSpacer(10);
    buttons->AddStretchSpacer();
    buttons->Add(edit_button);
    if (add_button != nullptr) {
        buttons->AddSpacer(10);
        buttons->Add(add_button);
        buttons->AddSpacer(10);
        buttons->Add(delete_button);
    }
    main->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(main);

    // This needs the buttons to exist, since it also enables or disables them. The handlers are
    // bound further down, so none of them runs during this first fill.
    fill_grid();
    if (add_button != nullptr) {
        // The Insert and Delete keys carry the ids of the two buttons, so a key press and a click
        // end in the same handler.
        wxAcceleratorEntry keys[2];
        keys[0].Set(wxACCEL_NORMAL, WXK_INSERT, id_add);
        keys[1].Set(wxACCEL_NORMAL, WXK_DELETE, id_delete);
        SetAcceleratorTable(wxAcceleratorTable(2, keys));
    }
    // The binding covers the whole range of ids, so id_edit has to lie between id_add and
    // id_delete. The second one, for menu events, is how accelerator keys arrive.
    Bind(wxEVT_BUTTON, &DlgRepeatingLevels::on_button, this, id_add, id_delete);
    Bind(wxEVT_MENU, &DlgRepeatingLevels::on_button, this, id_add, id_delete);
    Bind(wxEVT_GRID_SELECT_CELL, &DlgRepeatingLevels::on_select_cell, this);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &DlgRepeatingLevels::on_double_click, this);
}

MyButton* DlgRepeatingLevels::get_button(int id) const
{
    switch (id) {
    case wxID_OK: return ok_button;
    case wxID_CANCEL: return cancel_button;
    case id_add: return add_button;
    case id_edit: return edit_button;
    case id_delete: return delete_button;
    default: return nullptr;
    }
}

// Brings the grid in line with the levels and is called after every change to them. Rows are added
// or removed at the end and then all cells rewritten: with 5 rows and 3 levels, 2 rows are deleted
// from row 3 on, and the texts of the remaining rows are replaced.
void DlgRepeatingLevels::fill_grid()
{
    const int rows = int(levels.levels());
    if (grid->GetNumberRows() < rows)
        grid->AppendRows(rows - grid->GetNumberRows());
    else if (grid->GetNumberRows() > rows)
        grid->DeleteRows(rows, grid->GetNumberRows() - rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < int(levels.columns()); ++column)
            grid->SetCellValue(row, column, make_wx_string(levels.cell_text(row, column)));
    grid->AutoSize();
    Layout();
    // What is allowed depends on the number of levels, so the buttons are set again after each
    // change.
    if (add_button != nullptr)
        add_button->Enable(levels.can_add());
    if (delete_button != nullptr)
        delete_button->Enable(levels.can_delete());
    edit_button->Enable(levels.can_edit());
}

void DlgRepeatingLevels::make_current(int4 row)
{
    // An index outside the grid is ignored. delete_level counts on this when it passes -1 after
    // the last level is gone.
    if (row < 0 || row >= grid->GetNumberRows())
        return;
    grid->SetGridCursor(row, 0);
    grid->MakeCellVisible(row, 0);
}

// Shows one level for editing and tells whether it was confirmed. The dialog changes the given
// setting directly, so callers pass a new level or a copy and store it only on true.
bool DlgRepeatingLevels::run_level_dialog(const SharedPtr<Setting>& level, int4 focus_component)
{
    DlgRepeatLevel dialog(this, level, focus_component);
    dialog.CentreOnParent(wxBOTH);
    return Tev::Gui::show_modal(dialog) == wxID_OK;
}

void DlgRepeatingLevels::add_level()
{
    // The Insert key can arrive while the button is disabled, so the condition is checked again
    // here.
    if (!levels.can_add())
        return;
    SharedPtr<Setting> level = levels.new_level();
    if (!run_level_dialog(level, 0))
        return;
    // Without levels there is no current row to refer to, so -1 is passed. The row returned by add
    // is where the new level landed, and the cursor goes there once the grid has been refilled.
    const int4 row = levels.add(levels.levels() == 0 ? -1 : grid->GetGridCursorRow(), *level);
    fill_grid();
    make_current(row);
}

void DlgRepeatingLevels::edit_level(int4 column)
{
    if (!levels.can_edit())
        return;
    const int4 row = grid->GetGridCursorRow();
    // The copy is empty if there is no level at that row, and then there is nothing to edit.
    SharedPtr<Setting> level = levels.level_copy(row);
    if (level == nullptr)
        return;
    if (!run_level_dialog(level, column))
        return;
    levels.replace(row, *level);
    fill_grid();
}

void DlgRepeatingLevels::delete_level()
{
    const int4 row = levels.remove(grid->GetGridCursorRow());
    // The result -1 has two meanings. With levels remaining, the removal was refused; with none
    // left, the last level was removed and the grid still has to be emptied.
    if (row == -1 && levels.levels() > 0)
        return;   // refused: nothing changed
    fill_grid();
    make_current(row);
}

void DlgRepeatingLevels::on_button(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case id_add: add_level(); break;
    // The cursor column is -1 when no cell is current; the dialog then opens on the first
    // component.
    case id_edit: edit_level(std::max(grid->GetGridCursorCol(), 0)); break;
    case id_delete: delete_level(); break;
    default: event.Skip(); break;
    }
}

void DlgRepeatingLevels::on_select_cell(wxGridEvent& event)
{
    // The event is passed on so that the grid completes the selection. The cell is therefore taken
    // from the event and not from the grid cursor.
    event.Skip();
    auto component = levels.component_at(event.GetRow(), event.GetCol());
    if (component != nullptr)
        show_help(help, component->get_description(), component->get_description_is_file());
}

void DlgRepeatingLevels::on_double_click(wxGridEvent& event)
{
    // edit_level takes its row from the grid cursor, so the cursor is moved to the clicked cell
    // first.
    grid->SetGridCursor(event.GetRow(), event.GetCol());
    edit_level(event.GetCol());
}

// ---- the level dialog ------------------------------------------------------------

DlgRepeatLevel::DlgRepeatLevel(wxWindow* parent, const SharedPtr<Setting>& level_, int4 focus_component)
    : level(level_)
{
    // The level is used right below for the title, so an empty pointer is stopped here with an
    // exception.
    if (level == nullptr)
        throw Tev::SharedPtrException<Setting>();
    Create(parent, wxID_ANY, make_wx_string(level->get_desc().get_name()), wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxS("dialog"));
    panel = new SettingsPanel(this, StrAsc());
    help = new Tev::Gui::MyLinkedHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxHW_SCROLLBAR_AUTO | wxBORDER_SUNKEN, wxS("htmlwindow"));
    ok_button = new MyButton(this, wxID_OK, levels_caption(Tev::Gui::common_ok));
    ok_button->SetDefault();
    cancel_button = new MyButton(this, wxID_CANCEL, levels_caption(Tev::Gui::common_cancel));

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(panel, 2, wxEXPAND | wxALL, 10);
    main->GetItem(panel)->SetMinSize(wxSize(400, 300));
    main->Add(help, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ok_button);
    buttons->AddSpacer(10);
    buttons->Add(cancel_button);
    main->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);

    int4 position = 0;
    for (const auto& component : level->get_components()) {
        // The position advances even when no editor is made. If component 1 has no row, component
        // 2 still gets position 2 and matches its grid column.
        auto editor = make_editor(level, component, position++);
        if (editor == nullptr)
            continue;
        panel->place(editor);
        // The dialog keeps the editors alive as long as their rows, since the rows' events are
        // bound to them.
        editors.push_back(editor);
    }
    panel->FitInside();
    SetSizerAndFit(main);
    if (focus_component >= 0 && uint4(focus_component) < level->size()) {
        // The search goes by position, not by index in editors, because components without a row
        // leave gaps. If the wanted component has none, no row is given the focus.
        for (auto& editor : editors)
            if (editor->get_position() == focus_component)
                editor->set_focus();
    }
}

// The panel is a child window and still exists here, because the base class destroys the children
// only after this body has run.
DlgRepeatLevel::~DlgRepeatLevel()
{
    // The rows' windows go before the editors their events are bound to.
    panel->clear_rows();
    editors.clear();
}

// The rows report to this dialog as their owner, so a row's description lands in the help pane
// below them.
void DlgRepeatLevel::show_description(const StrAsc& text, bool is_file) { show_help(help, text, is_file); }

// OK follows can_apply after each change. The button is made before the rows, and the test covers
// a call without one.
void DlgRepeatLevel::on_value_changed(CompEditorBase*)
{
    if (ok_button != nullptr)
        ok_button->Enable(can_apply());
}

// Passes this dialog as the owner, which is how the rows find their way back to show_description
// and on_value_changed.
SharedPtr<CompEditorBase> DlgRepeatLevel::make_editor(const SharedPtr<Setting>& setting,
                                                      const SharedPtr<Tev::Tunevo::SettingComp::CompBase>& component,
                                                      int4 position)
{
    return make_component_editor(this, setting, component, position);
}

} // namespace PanelSettingsEditor2
