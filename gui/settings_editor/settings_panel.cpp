#include "gui/settings_editor/settings_panel.h"

#include "gui/controls.h"
#include "gui/settings_editor/core/pages.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace PanelSettingsEditor2 {

SettingsPanel::SettingsPanel(wxWindow* parent, const StrAsc& name_)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL | wxSUNKEN_BORDER, wxS("panel")),
      name(name_), sizer(new wxBoxSizer(wxVERTICAL))
{
    SetScrollRate(5, 5);
    SetSizer(sizer);
    // The toolkit's own scrolling to a focused child leaves a row Tab
    // reached below the visible part where it is: the page brings the row
    // into view itself.
    Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        event.Skip();
        show_child(event.GetWindow());
    });
    // A list tells its focus only this way (the toolkit keeps it in a part
    // of its own): the rows' controls report it to their page by their id.
    Bind(wxEVT_COMMAND_SET_FOCUS, [this](wxCommandEvent& event) {
        event.Skip();
        if (wxWindow* control = FindWindow(event.GetId()); control != nullptr && control != this)
            show_child(control);
    });
}

void SettingsPanel::place(const Tev::SharedPtr<CompEditorBase>& editor)
{
    editor->create_controls(this, sizer);
    editor->show_value();
    editors.push_back(editor);
}

void SettingsPanel::clear_rows()
{
    for (auto& editor : editors)
        editor->forget_controls();
    sizer->Clear(true);
    DestroyChildren();
    editors.clear();
}

bool SettingsPanel::shows(const CompEditorBase* editor) const
{
    for (const auto& shown : editors)
        if (shown.get_rep() == editor)
            return true;
    return false;
}

void SettingsPanel::show_child(wxWindow* focused)
{
    // The page's own child that holds the focused window.
    wxWindow* child = focused;
    while (child != nullptr && child->GetParent() != this)
        child = child->GetParent();
    if (child == nullptr || child->IsTopLevel())
        return;
    // The row is its caption line and its fields: the caption is the
    // nearest one at or above the field.
    wxRect row = child->GetRect();
    const wxStaticText* caption = nullptr;
    for (const auto& editor : editors) {
        const wxStaticText* label = editor->get_label_control();
        if (label != nullptr && label->GetPosition().y <= row.y &&
            (caption == nullptr || label->GetPosition().y > caption->GetPosition().y))
            caption = label;
    }
    if (caption != nullptr)
        row.Union(caption->GetRect());
    int step_x = 0, step_y = 0;
    GetScrollPixelsPerUnit(&step_x, &step_y);
    const int steps = steps_to_show(row.GetTop(), row.GetBottom(), GetClientSize().y, step_y);
    if (steps == 0)
        return;
    int start_x = 0, start_y = 0;
    GetViewStart(&start_x, &start_y);
    Scroll(start_x, std::max(0, start_y + steps));
}

void SettingsPanel::set_reachable(bool on)
{
    if (on == reachable)
        return;
    reachable = on;
    // The native part of Enable alone: IsEnabled() and the rows' own states
    // stay as they are.
    DoEnable(on);
}

} // namespace PanelSettingsEditor2
