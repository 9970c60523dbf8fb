#include "shapes/tooltip_window.h"

#include "foundation/strings.h"
#include "gui/wx_string.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace Shapes {

TooltipWindow::TooltipWindow(CanvasBase* canvas)
    : wxFrame(canvas, wxID_ANY, "Shape ToolTip", wxDefaultPosition, wxDefaultSize,
              wxFRAME_NO_TASKBAR | wxRESIZE_BORDER),
      canvas(canvas)
{
    view = new Tev::Gui::MyHtmlWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxHW_SCROLLBAR_NEVER | wxSUNKEN_BORDER, "htmlwindow");
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(view, 1, wxEXPAND);
    column->SetMinSize(200, 200);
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
    // Shown afresh it lies above the other windows; raising a frame that is
    // shown already would activate it and take the focus from the canvas.
    if (IsShown())
        Hide();
    ShowWithoutActivating();
}

} // namespace Shapes
