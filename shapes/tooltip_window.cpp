#include "shapes/tooltip_window.h"

#include "foundation/strings.h"
#include "gui/wx_string.h"

#include <algorithm>

#include <wx/html/htmlcell.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace Shapes {

TooltipWindow::TooltipWindow(CanvasBase* canvas)
    : wxPopupWindow(canvas, wxBORDER_SIMPLE), canvas(canvas)
{
    view = new Tev::Gui::MyHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxHW_SCROLLBAR_NEVER | wxSUNKEN_BORDER, "htmlwindow");
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(view, 1, wxEXPAND);
    column->SetMinSize(min_side, min_side / 4);
    SetSizerAndFit(column);
    Hide();
}

void TooltipWindow::show_for(const CanvasBase::ShapePtr& shape)
{
    if (!shape) {
        Hide();
        return;
    }
    Tev::OStrAscStream text;
    shape->describe(text);
    if (text.str().length() == 0) {
        Hide();
        return;
    }
    wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
    wxColour foreground = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT);
    page = "<body bgcolor=\"" + background.GetAsString(wxC2S_HTML_SYNTAX).utf8_string() + "\"><font color=\"" +
           foreground.GetAsString(wxC2S_HTML_SYNTAX).utf8_string() + "\">" +
           std::string(text.str().c_str(), text.str().length()) + "</font></body>";
    // Bytes that are not UTF-8 are read in the ANSI code page, not dropped.
    view->SetPage(Tev::Gui::make_wx_string(page.c_str()));
    view->SetForegroundColour(foreground);
    fit_to_page();
    // Shown afresh it lies above the other windows; a pop-up never takes
    // the focus from the canvas.
    if (IsShown())
        Hide();
    Show();
}

void TooltipWindow::fit_to_page()
{
    // As wide as the text's widest unbreakable run needs (within limits),
    // as high as the text then is: a long name or a link's two sections are
    // shown whole instead of cut at a fixed size.
    wxHtmlContainerCell* cell = view->GetInternalRepresentation();
    if (cell == nullptr)
        return;
    const wxSize border = view->GetSize() - view->GetClientSize();
    cell->Layout(max_width);
    const int width = std::clamp(cell->GetMaxTotalWidth(), min_side, max_width);
    cell->Layout(width);
    const int height = std::clamp(cell->GetHeight(), min_side / 4, max_height);
    SetClientSize(wxSize(width, height) + border);
    Layout();
}

} // namespace Shapes
