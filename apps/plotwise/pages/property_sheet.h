// The base of the planner's property pages: a panel that is one page of the
// properties dialog (rezevud/framework/property_pages.h: PageHost). A page
// keeps its loading flag set while it fills its controls, so that what
// loading causes is not taken for an edit; the landed controls report
// nothing on programmatic writes, so each page runs its enabling once at the
// end of its load instead.
#pragma once

#include "rezevud/framework/property_pages.h"

#include <wx/panel.h>

namespace Plotwise {

class PropertySheetBase : public wxPanel, public Tev::Rezevud::PageHost {
public:
    PropertySheetBase(wxWindow* parent, Tev::Rezevud::PageDialog* dialog, Tev::Rezevud::PropertyOwnerBase* owner,
                      const Tev::StrAsc& title);

    Tev::Rezevud::PropertyOwnerBase* get_owner() const override { return owner; }
    const Tev::StrAsc& get_title() const override { return title; }
    wxWindow* get_window() override { return this; }
    bool is_loading() const { return loading; }
    // Shows the HTML text as help; with is_file, the text names a file read
    // whole, and a file that cannot be read leaves the help as it was.
    void show_help(const Tev::StrAsc& text, bool is_file = false);

protected:
    // Sets the loading flag for its life.
    class Loading {
    public:
        explicit Loading(PropertySheetBase& page) : page(page) { page.loading = true; }
        ~Loading() { page.loading = false; }
        Loading(const Loading&) = delete;
        Loading& operator=(const Loading&) = delete;

    private:
        PropertySheetBase& page;
    };

    // A control changed: unless loading, the dialog checks the pages again.
    void on_changed();
    Tev::Rezevud::PageDialog* get_dialog() const { return dialog; }

private:
    Tev::Rezevud::PageDialog* dialog;
    Tev::Rezevud::PropertyOwnerBase* owner;
    Tev::StrAsc title;
    bool loading = false;
};

} // namespace Plotwise
