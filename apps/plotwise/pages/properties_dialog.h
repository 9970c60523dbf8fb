// The properties dialog: the pages of one or more property owners in a
// notebook, checked at every change, with the errors and the help of the
// focused control in an HTML pane below. Apply turns every changed page
// into one Command::SetProperties handed to the program's submit function
// (its command processor); with the new-object flag nothing is recorded and
// the caller applies the pages directly after wxID_OK. A failed load, save
// or step shows its text in the pane and the dialog stays open.
#pragma once

#include "rezevud/framework/property_pages.h"

#include <wx/cmdproc.h>
#include <wx/bookctrl.h>
#include <wx/dialog.h>

#include <functional>
#include <map>
#include <vector>

class wxNotebook;

namespace Tev::Gui {
class MyButton;
class MyHtmlWindow;
} // namespace Tev::Gui

namespace Tev::Rezevud {
class Model;
}

namespace Plotwise {

// Ids of the dialog's windows.
inline constexpr int properties_notebook_id = 6000;
inline constexpr int properties_help_pane_id = 6001;

class DlgProperties : public wxDialog, public Tev::Rezevud::PageDialog {
public:
    // Hands a command to the command processor, which performs it (and
    // keeps it when it succeeds and deletes it when not); true when it
    // succeeded.
    using Submit = std::function<bool(wxCommand* command)>;

    // owners is de-duplicated in place. Without submit a step is performed
    // and not kept.
    DlgProperties(wxWindow* parent, const wxString& title, std::vector<Tev::Rezevud::PropertyOwnerBase*>& owners,
                  bool new_object, Tev::Rezevud::Model* model, Submit submit);

    // Stores every page into its owner (after wxID_OK with the new-object
    // flag); false, with the text in the pane, when a page or owner failed.
    bool apply_directly();
    // Shows the first page of one of the owners, unless the dialog opened on
    // a page that has a problem to show.
    void open_on(const std::vector<Tev::Rezevud::PropertyOwnerBase*>& owners);

    void on_page_changed() override;
    void set_help_text(const Tev::StrAsc& text) override;
    bool pelgram_address_used(uint2 address, const Tev::Rezevud::PageHost* asking) const override;

    const Tev::Rezevud::PageHosts& get_pages() const { return pages; }
    wxNotebook* get_notebook() const { return notebook; }
    Tev::Gui::MyHtmlWindow* get_help_pane() const { return help_pane; }
    Tev::Gui::MyButton* get_apply() const { return apply; }
    Tev::Gui::MyButton* get_cancel() const { return cancel; }
    // The HTML the pane shows now.
    const Tev::StrAsc& get_pane_text() const { return pane_text; }

private:
    void refresh();
    // The step of an Apply; false when it failed (its text is kept).
    bool commit();
    void on_apply(wxCommandEvent& event);
    void on_button_focus(wxCommandEvent& event);
    void on_page_selected(wxBookCtrlEvent& event);
    void on_init(wxInitDialogEvent& event);

    Tev::Rezevud::PageHosts pages;
    bool new_object;
    Tev::Rezevud::Model* model;
    Submit submit;
    Tev::StrAsc help_text;
    Tev::StrAsc pane_text;
    // Escaped texts of what failed: a page's load (that page stays refused)
    // and the last step (until the next change).
    std::map<const Tev::Rezevud::PageHost*, Tev::StrAsc> load_failures;
    Tev::StrAsc step_failure;
    bool built = false;
    bool opened_on_problem = false;
    wxNotebook* notebook = nullptr;
    Tev::Gui::MyHtmlWindow* help_pane = nullptr;
    Tev::Gui::MyButton* apply = nullptr;
    Tev::Gui::MyButton* cancel = nullptr;
};

} // namespace Plotwise
