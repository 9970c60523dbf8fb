#include "gui/settings_editor/settings_panel.h"

#include <wx/sizer.h>

namespace PanelSettingsEditor2 {

SettingsPanel::SettingsPanel(wxWindow* parent, const StrAsc& name_)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL | wxSUNKEN_BORDER, wxS("panel")),
      name(name_), sizer(new wxBoxSizer(wxVERTICAL))
{
    SetScrollRate(5, 5);
    SetSizer(sizer);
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
