#include "apps/plotwise/pages/page_layout.h"

#include "gui/wx_string.h"

#include <wx/panel.h>
#include <wx/stattext.h>

namespace Plotwise {

LabelGrid::LabelGrid(wxPanel* page, int vgap, int hgap) : page(page), grid(new wxFlexGridSizer(2, vgap, hgap))
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(grid, 0, wxALL, 10);
    page->SetSizer(box);
}

void LabelGrid::add(const Tev::StrAsc& label, wxWindow* control)
{
    // The label comes first so that it stands before its control in the
    // tab order.
    auto* text = new wxStaticText(page, wxID_ANY, Tev::Gui::make_wx_string(label));
    text->MoveBeforeInTabOrder(control);
    grid->Add(text, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxALIGN_CENTER_VERTICAL);
}

} // namespace Plotwise
