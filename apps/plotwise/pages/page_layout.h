// What the pages' layouts share: the two-column grid of right-aligned
// labels and their controls in a box with a 10-pixel border.
#pragma once

#include "foundation/strings.h"

#include <wx/sizer.h>

class wxPanel;
class wxWindow;

namespace Plotwise {

class LabelGrid {
public:
    // vgap and hgap between rows and columns; the grid becomes page's sizer.
    LabelGrid(wxPanel* page, int vgap, int hgap);
    // A label (UTF-8) and its control in the next row.
    void add(const Tev::StrAsc& label, wxWindow* control);

private:
    wxPanel* page;
    wxFlexGridSizer* grid;
};

} // namespace Plotwise
