#include "apps/strandview/placeholder_panes.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace Strandview {

MyCanvas::MyCanvas(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 200), wxBORDER_NONE, "canvas")
{
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_PAINT, &MyCanvas::on_paint, this);
}

void MyCanvas::set_scale(double value)
{
    scale = value < 0.01 ? 0.01 : value;
    if (on_scale)
        on_scale();
}

void MyCanvas::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (event->get_type() != ConnectEvent::event_id)
        return;
    connection = static_cast<ConnectEvent*>(event.get_rep())->client;
    connected_once = connection.get_rep() != nullptr;
    ++connects;
    Refresh();
}

void MyCanvas::on_paint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    wxString note = connection.get_rep() ? wxString("Logged on. The network graph is not drawn in this version.")
                                         : wxString("The network graph is not drawn in this version.");
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    wxSize text = dc.GetTextExtent(note);
    wxSize size = GetClientSize();
    dc.DrawText(note, (size.x - text.x) / 2, (size.y - text.y) / 2);
}

ComponentList::ComponentList(MyCanvas*, wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(150, 100), wxBORDER_SUNKEN, "nodeList")
{
}

} // namespace Strandview
