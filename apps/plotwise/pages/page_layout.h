// What the pages' layouts share: the two-column grid of right-aligned
// labels and their controls in a box with a 10-pixel border.
#pragma once

#include "foundation/strings.h"

#include <wx/sizer.h>

class wxPanel;
class wxStaticText;
class wxWindow;

namespace Plotwise {

class LabelGrid {
public:
    // vgap and hgap between rows and columns; the grid becomes page's sizer.
    LabelGrid(wxPanel* page, int vgap, int hgap);
    // The same with the controls' column growing with the page (the grid
    // expanded in the box).
    LabelGrid(wxPanel* page, int vgap, int hgap, bool grows);
    // A label (UTF-8) and its control in the next row; expand: the control
    // as wide as the column; label_align: the label's horizontal alignment.
    void add(const Tev::StrAsc& label, wxWindow* control, bool expand = false, int label_align = wxALIGN_RIGHT);
    // A label and a row of several controls, first the first of them.
    void add(const Tev::StrAsc& label, wxSizer* row, wxWindow* first);
    wxBoxSizer* get_box() const { return box; }

private:
    wxStaticText* label_for(const Tev::StrAsc& label, wxWindow* first, int label_align);

    wxPanel* page;
    wxBoxSizer* box;
    wxFlexGridSizer* grid;
};

} // namespace Plotwise
