/*
 * Paints the connection pane and keeps it one pixel inside the right edge of the status bar. A new
 * state passes from the bar to the pane, which measures its text; the bar then moves and resizes
 * the pane only if its size no longer fits. A double click goes the other way, from the pane
 * through its parent bar to the client.
 */
#include "apps/strandview/status_bar.h"

#include "apps/strandview/core/strandview_strings.h"
#include "gui/wx_string.h"

#include <wx/dcclient.h>

namespace Strandview {

MyStatusBarConnection::MyStatusBarConnection(wxWindow* parent) : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel")
{
    Bind(wxEVT_PAINT, &MyStatusBarConnection::on_paint, this);
    Bind(wxEVT_LEFT_DCLICK, &MyStatusBarConnection::on_double_click, this);
}

void MyStatusBarConnection::set_text(const wxString& new_text, int4 new_state)
{
    text = new_text;
    state = new_state;
    int width = 0;
    int height = 0;
    int descent = 0;
    GetTextExtent(text, &width, &height, &descent);
    // The text is drawn at x = 10, so 20 leaves equal margins: an 80 pixel text gives a width of
    // 100.
    best_width = width + 20;
    best_height = height + descent;
    // wxWidgets caches the best size; without this the bar would go on placing the pane by the old
    // text.
    InvalidateBestSize();
    Refresh();
}

wxSize MyStatusBarConnection::DoGetBestSize() const { return wxSize(best_width, best_height); }

wxColour MyStatusBarConnection::fill_colour(int4 state)
{
    switch (state) {
    case 0: return *wxCYAN;
    case 1: return *wxGREEN;
    case 2: return *wxRED;
    case 3: return *wxYELLOW;   // connected, but the server sends nothing
    default: return wxColour();
    }
}

wxColour MyStatusBarConnection::text_colour(int4 state) { return state == 2 ? *wxWHITE : *wxBLACK; }

void MyStatusBarConnection::on_paint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    wxSize size = GetClientSize();
    wxColour fill = fill_colour(state);
    // An unknown state has no valid colour and blends into the bar's background.
    if (fill.IsOk()) {
        dc.SetBrush(wxBrush(fill));
        dc.SetPen(wxPen(fill));
    } else {
        dc.SetBrush(wxBrush(GetParent()->GetBackgroundColour()));
        dc.SetPen(wxPen(GetParent()->GetBackgroundColour()));
    }
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetFont(GetFont());
    dc.SetTextForeground(text_colour(state));
    dc.DrawText(text, 10, 1);
}

void MyStatusBarConnection::on_double_click(wxMouseEvent&)
{
    if (auto* bar = dynamic_cast<MyStatusBar*>(GetParent()); bar && bar->get_client())
        bar->get_client()->on_connection_double_click();
}

MyStatusBar::MyStatusBar(wxWindow* parent, wxWindowID id, MyStatusBarClient* client)
    : wxStatusBar(parent, id, 0, "statusBar"), client(client)
{
    pane = new MyStatusBarConnection(this);
    // The font comes first, because set_text measures with it.
    pane->SetFont(GetFont());
    pane->set_text(wxString(), 0);
    Bind(wxEVT_SIZE, &MyStatusBar::on_size, this);
}

void MyStatusBar::place_pane(bool resize)
{
    wxSize client_size = GetClientSize();
    wxSize best = pane->GetBestSize();
    // With a client width of 500 and a best width of 100, x is 399.
    int x = client_size.x - best.x - 1;
    if (resize)
        pane->SetSize(x, 2, best.x, best.y);
    else
        pane->Move(x, 2);
}

void MyStatusBar::set_connection_state(int4 new_state, const StrAsc& server_text)
{
    wxSize before = pane->GetBestSize();
    state = new_state;
    text = Tev::Gui::make_wx_string(connection_text(state, server_text));
    pane->set_text(text, state);
    // The second test catches a pane not yet given its best size, as after construction.
    if (pane->GetBestSize() != before || pane->GetSize() != pane->GetBestSize())
        place_pane(true);
    Refresh(true);
}

void MyStatusBar::on_size(wxSizeEvent& event)
{
    place_pane(false);
    // Skipped so that wxStatusBar handles the resize too.
    event.Skip();
}

} // namespace Strandview
