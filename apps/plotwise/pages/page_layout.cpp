#include "apps/plotwise/pages/page_layout.h"

#include "gui/wx_string.h"

#include <wx/panel.h>
#include <wx/stattext.h>

namespace Plotwise {

LabelGrid::LabelGrid(wxPanel* page, int vgap, int hgap) : LabelGrid(page, vgap, hgap, false) {}

LabelGrid::LabelGrid(wxPanel* page, int vgap, int hgap, bool grows)
    : page(page), box(new wxBoxSizer(wxVERTICAL)), grid(new wxFlexGridSizer(2, vgap, hgap))
{
    if (grows)
        grid->AddGrowableCol(1);
    box->Add(grid, 0, grows ? wxALL | wxEXPAND : wxALL, 10);
    page->SetSizer(box);
}

wxStaticText* LabelGrid::label_for(const Tev::StrAsc& label, wxWindow* first, int label_align)
{
    // The label comes first so that it stands before its control in the
    // tab order.
    auto* text = new wxStaticText(page, wxID_ANY, Tev::Gui::make_wx_string(label));
    text->MoveBeforeInTabOrder(first);
    grid->Add(text, 0, label_align | wxALIGN_CENTER_VERTICAL);
    return text;
}

void LabelGrid::add(const Tev::StrAsc& label, wxWindow* control, bool expand, int label_align)
{
    label_for(label, control, label_align);
    grid->Add(control, 0, expand ? int(wxEXPAND) : int(wxALIGN_CENTER_VERTICAL));
}

void LabelGrid::add(const Tev::StrAsc& label, wxSizer* row, wxWindow* first)
{
    label_for(label, first, wxALIGN_RIGHT);
    grid->Add(row, 0, wxEXPAND);
}

} // namespace Plotwise
