// One page of the settings editor: a scrolled window whose vertical sizer
// holds the rows of the editors placed on it; the row the focus comes to
// (by Tab, a click, a search) is scrolled into view with its caption. With tab names the pages sit
// in the editor's notebook under those names; without, one untitled page
// stands alone. A dialog over one level of a repeating setting uses one too.
#pragma once

#include "gui/settings_editor/comp_editor_base.h"

#include <wx/scrolwin.h>

#include <deque>

class wxBoxSizer;

namespace PanelSettingsEditor2 {

class SettingsPanel : public wxScrolledWindow {
public:
    using editors_type = std::deque<Tev::SharedPtr<CompEditorBase>>;

    SettingsPanel(wxWindow* parent, const StrAsc& name);

    // Builds the editor's row at the end of the page and shows its value.
    void place(const Tev::SharedPtr<CompEditorBase>& editor);
    // Destroys the rows' windows and forgets the editors (they live on in
    // their owner).
    void clear_rows();
    bool shows(const CompEditorBase* editor) const;
    // Whether the toolkit lets input reach the rows, apart from what the
    // window's own and its parents' enabling say (which this leaves as it
    // is). A page not shown is kept unreachable so that disabling the editor
    // for a read passes over its rows: the toolkit visits every row under a
    // window whose sensitivity changes, and a thousand rows take longer to
    // visit twice than to refresh.
    void set_reachable(bool reachable);

    const StrAsc& get_name() const { return name; }
    wxBoxSizer* get_sizer() const { return sizer; }
    const editors_type& get_editors() const { return editors; }

private:
    // Scrolls the row that holds the focused window (its caption with it)
    // into view.
    void show_child(wxWindow* focused);

    StrAsc name;
    wxBoxSizer* sizer;
    editors_type editors;
    bool reachable = true;
};

} // namespace PanelSettingsEditor2
