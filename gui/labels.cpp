#include "gui/labels.h"

#include "gui/browser.h"
#include "gui/desktop_fonts.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include <algorithm>

namespace Tev::Gui {

namespace {

// The information symbol, or the nearest one the desktop's fonts can draw:
// a symbol no font holds shows as a box with its code.
wxString information_marker()
{
    static const wxString marker = [] {
        for (unsigned code : {0x1F6C8u, 0x2139u})
            if (desktop_fonts_have(code))
                return wxString(wxUniChar(code));
        return wxString(wxS("(i)"));
    }();
    return marker;
}

// The marker, in twice its parent's font size. That font reaches the
// toolkit's style only at its next pass: measured before it, as a label
// made in a shown window is, the toolkit gives the plain font's size and the
// marker shows cut. Its text's extent in its own font is the least it needs.
class Marker : public wxStaticText {
public:
    Marker(wxWindow* parent, const wxString& text)
        : wxStaticText(parent, MyStaticText::marker_id, text)
    {
        wxFont font = GetFont();
        font.SetPointSize(font.GetPointSize() * 2);
        SetFont(font);
    }

protected:
    wxSize DoGetBestSize() const override
    {
        const wxSize toolkit = wxStaticText::DoGetBestSize();
        const wxSize extent = GetTextExtent(GetLabel());
        return wxSize(std::max(toolkit.x, extent.x), std::max(toolkit.y, extent.y));
    }
};

} // namespace

MyStaticText::MyStaticText(wxWindow* parent, wxWindowID id, const wxString& text, const wxString& tip,
                           const wxPoint& position, const wxSize& size)
    : wxPanel(parent, id, position, size, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"))
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    label = new wxStaticText(this, label_id, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    if (!tip.empty()) {
        marker = new Marker(this, wxS(" ") + information_marker());
        marker->SetToolTip(tip);
        row->Add(marker, 0, wxALIGN_CENTER_VERTICAL);
    }
    SetSizerAndFit(row);
}

void MyStaticText::SetLabel(const wxString& text)
{
    label->SetLabel(text);
    fit_texts();
}

wxString MyStaticText::GetLabel() const { return label != nullptr ? label->GetLabel() : wxPanel::GetLabel(); }

void MyStaticText::set_large_text(const wxString& text)
{
    if (marker == nullptr)
        return;
    marker->SetLabel(text);
    fit_texts();
}

void MyStaticText::set_tip(const wxString& tip)
{
    if (marker != nullptr)
        marker->SetToolTip(tip);
}

void MyStaticText::fit_texts()
{
    InvalidateBestSize();
    GetSizer()->SetSizeHints(this);
    Layout();
}

TransparentLabel::TransparentLabel(const wxString& text, wxWindow* parent, wxWindowID id, const wxPoint& position,
                                   const wxSize& size, long, const wxString& name)
    : label(text)
{
    // Transparency has to be asked for before the window exists.
    SetBackgroundStyle(wxBG_STYLE_TRANSPARENT);
    Create(parent, id, position, size, wxTRANSPARENT_WINDOW | wxNO_BORDER | wxCLIP_CHILDREN, wxDefaultValidator,
           name);
    wxFont font = parent->GetFont();
    measure(font);
    wxControl::SetFont(font);
    text_colour = GetForegroundColour();
    SetInitialSize(size);
    Bind(wxEVT_PAINT, &TransparentLabel::on_paint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

void TransparentLabel::measure(const wxFont& font)
{
    int width = 0;
    int height = 0;
    GetTextExtent(label, &width, &height, nullptr, nullptr, &font);
    best_size = wxSize(width, height);
    InvalidateBestSize();
}

bool TransparentLabel::SetFont(const wxFont& font)
{
    measure(font);
    return wxControl::SetFont(font);
}

bool TransparentLabel::SetForegroundColour(const wxColour& colour)
{
    text_colour = colour;
    Refresh();
    return wxControl::SetForegroundColour(colour);
}

void TransparentLabel::SetLabel(const wxString& text)
{
    label = text;
    measure(GetFont());
    Refresh();
}

void TransparentLabel::on_paint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetFont(GetFont());
    dc.SetTextForeground(text_colour);
    dc.DrawText(label, 0, 0);
}

Hyperlink::Hyperlink(const wxString& target, const wxString& text, wxWindow* parent, wxWindowID id,
                     const wxPoint& position, const wxSize& size, long style, const wxString& name)
    : TransparentLabel(text, parent, id, position, size, style, name), address(target)
{
    SetCursor(wxCursor(wxCURSOR_HAND));
    SetForegroundColour(*wxBLUE);
    Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
        SetForegroundColour(*wxRED);
        Refresh();
        event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        SetForegroundColour(*wxBLUE);
        Refresh();
        event.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        open_in_browser(address);
        event.Skip();
    });
}

void Hyperlink::on_paint(wxPaintEvent& event)
{
    set_text_colour(GetForegroundColour());
    TransparentLabel::on_paint(event);
}

} // namespace Tev::Gui
