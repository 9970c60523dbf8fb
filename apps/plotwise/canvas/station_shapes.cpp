/*
 * Shows the plan's stations and links on the canvas and turns clicks and drags on them into menus,
 * dialogs and undoable steps. A station shape takes its position, name and picture from its
 * station and hands edits to its view through submit, rather than changing the plan itself. Lines
 * attach to stations by port key: the keys come from the attachment ids of a link's two stacks, or
 * from an activity's single id. The sides of the ports are saved to and loaded from the station's
 * app-info under those keys.
 */
#include "apps/plotwise/canvas/station_shapes.h"

#include "apps/plotwise/commands/canvas_commands.h"
#include "apps/plotwise/pages/properties_dialog.h"

#include "gui/modal.h"
#include "pictures/toolkit_images.h"
#include "rezevud/framework/device_pictures.h"

#include "apps/plotwise/core/plotwise_texts.h"

#include <wx/artprov.h>
#include <wx/menu.h>

#include <memory>
#include <wx/dcmemory.h>

// The 20 x 36 pin a station shows without device pictures.
wxBitmap make_station_pin()
{
    // A new bitmap has undefined pixels, so it is filled with white first. The circle is drawn
    // after the triangle and hides its top edge: centre 10 and radius 9 reach down to y 19, past
    // the edge at y 13.
    wxBitmap made(20, 36);
    wxMemoryDC dc(made);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(120, 0, 0)));
    dc.SetBrush(wxBrush(wxColour(210, 30, 30)));
    const wxPoint tip[] = {{3, 13}, {17, 13}, {10, 35}};
    dc.DrawPolygon(3, tip);
    dc.DrawCircle(10, 10, 9);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawCircle(10, 10, 3);
    // wxWidgets wants a bitmap taken out of its memory DC before it is used elsewhere, so this
    // must come before the return.
    dc.SelectObject(wxNullBitmap);
    return made;
}

namespace {

// Calls itself for an entry with a submenu; the id of such an entry is not used.
void fill_menu(wxMenu& menu, const std::vector<Plotwise::MenuEntry>& entries)
{
    for (const auto& entry : entries) {
        const wxString text = wxString::FromUTF8(entry.text.c_str());
        if (entry.submenu) {
            auto* submenu = new wxMenu;
            fill_menu(*submenu, entry.items);
            // The parent menu owns submenu from here and deletes it with itself.
            menu.AppendSubMenu(submenu, text, wxString());
        } else {
            menu.Append(entry.id, text, wxString());
        }
    }
}

// The one-item menu of a line: delete it (the frame's Delete Selection).
void show_line_menu(StationView* view, const char* section)
{
    wxMenu menu;
    menu.Append(Plotwise::menu_delete_selection, wxString::FromUTF8(Plotwise::section(section).get_string(1).c_str()),
                wxString());
    view->popup_menu(menu);
}

} // namespace

// The parameters hide the members of the same name, and station has been moved from by the time
// the body runs, so the body must read this->station.
MyStationShape::MyStationShape(StationView* view, Tev::SharedPtr<Tev::Rezevud::Station> station)
    : Shapes::BitmapShape(view), view(view), station(std::move(station))
{
    // In its place first: what the label and the picture draw again is there.
    set_position(Shapes::Point{this->station->get_x(), this->station->get_y()}, false);
    set_label(wxString::FromUTF8(this->station->get_name().c_str()));
    refresh_picture(view->uses_device_images());
}

void MyStationShape::refresh_picture(bool device_images)
{
    // The picture's size moves the ports and the lines that end there.
    refresh_canvas(true);
    // With the switch off own stays empty, and a station may also give no valid image; IsOk fails
    // in both cases and the pin is taken.
    const wxImage own = device_images ? Tev::Pictures::to_image(station->make_image()) : wxImage();
    set_bitmap(own.IsOk() ? wxBitmap(own) : view->station_pin());
    refresh_canvas(true);
}

int4 MyStationShape::get_attachment_direction(int4 id) const
{
    auto found = ports.find(id);
    return found == ports.end() ? Command::no_side : found->second.side;
}

void MyStationShape::apply_attachment_direction(int4 id, int4 side)
{
    // An id without a port, or a value that is no side, leaves everything as it is, so stale
    // entries in the app-info do no harm here.
    auto found = ports.find(id);
    if (found == ports.end() || !Plotwise::is_port_side(side))
        return;
    // Repainted twice: once for where the port and its lines were, once for where they are now.
    refresh_canvas(true);
    found->second.side = side;
    refresh_canvas(true);
}

void MyStationShape::save_attachment_points()
{
    Plotwise::PortSides sides;
    for (const auto& [id, port] : ports)
        sides[id] = port.side;
    if (station->get_app_info())
        Plotwise::save_port_sides(*station->get_app_info(), sides);
    if (Tev::Rezevud::Model* model = station->get_model())
        model->set_changed(true);
}

// Each stored side goes through apply_attachment_direction, which drops ids it does not find. The
// ports must therefore exist before this runs, or their sides are not restored.
void MyStationShape::load_attachment_points()
{
    if (station->get_app_info())
        Plotwise::load_port_sides(*station->get_app_info(),
                                  [this](int4 id, int4 side) { apply_attachment_direction(id, side); });
}

// On entry the port already stands on its new side. That side is read before the port is put back,
// as it is kept nowhere else. A port dropped on the side it came from makes no step, so the
// history gets no empty entry.
void MyStationShape::end_port_drag(int port_key, int previous_side)
{
    auto found = ports.find(port_key);
    if (found == ports.end())
        return;
    const int4 new_side = found->second.side;
    // The move is the step's to make: the port goes back until it runs.
    refresh_canvas(true);
    found->second.side = previous_side;
    refresh_canvas(true);
    if (new_side == previous_side)
        return;
    // The view owns the step whether it accepts it or not, so the shape keeps no pointer to it.
    view->submit(new Command::MoveAttachmentPoint(view->command_port(), station, view->get_model(), port_key, previous_side, new_side));
}

void MyStationShape::on_double_click(const wxPoint&) { edit_properties(); }

void MyStationShape::edit_properties()
{
    std::vector<Tev::Rezevud::PropertyOwnerBase*> owners;
    station->get_property_owners(owners);
    if (owners.empty())
        return;
    // The callback captures this and owners holds raw pointers, so the dialog is a local that ends
    // with this call. Its changes reach the plan as a command through the view's history.
    Plotwise::DlgProperties dialog(nullptr, wxString::FromUTF8(Plotwise::station_properties_title(*station).c_str()),
                                   owners, false, view->get_model().get(),
                                   [this](wxCommand* command) { return view->submit(command); });
    dialog.CentreOnScreen(wxBOTH);
    Tev::Gui::show_modal(dialog);
}

void MyStationShape::describe(std::ostream& out)
{
    // A hot_port of -1 stands for no port, and then nothing is written.
    if (hot_port != -1)
        describe_port(hot_port, out);
}

void MyStationShape::describe_port(int port_key, std::ostream& out) const
{
    MyStationLink* line = view->find_station_link_at(*this, port_key);
    if (line == nullptr)
        return;
    const Tev::Rezevud::DeviceLink& link = *line->get_link();
    const Tev::Rezevud::ProtocolStack* own = nullptr;
    const Tev::Rezevud::ProtocolStack* other = nullptr;
    // Shape and key are both compared, because a link may have both ends on one station, where
    // only the key tells them apart. With keys 4 and 7 on the same shape, port 7 fails this test
    // and so takes the second stack as its own.
    if (line->get_start() == this && line->get_start_key() == port_key) {
        own = link.get_first().get();
        other = link.get_second().get();
    } else {
        own = link.get_second().get();
        other = link.get_first().get();
    }
    if (own != nullptr && other != nullptr && own->get_device() != nullptr)
        out << Plotwise::port_tooltip(*own->get_device(), *own, *other).c_str();
}

// Without a model the menu comes back empty, not null, so callers need no check.
wxMenu* MyStationShape::make_context_menu() const
{
    auto* menu = new wxMenu;
    if (Tev::Rezevud::Model* model = station->get_model())
        fill_menu(*menu, Plotwise::station_menu(*model, *station));
    return menu;
}

void MyStationShape::on_right_click(const wxPoint&) { on_context_menu(); }

void MyStationShape::on_context_menu()
{
    // The menu is deleted when this function ends, after popup_menu has returned.
    std::unique_ptr<wxMenu> menu(make_context_menu());
    view->popup_menu(*menu);
}

void MyStationLink::on_right_click(const wxPoint&) { show_line_menu(view, "MyDeviceLink"); }

void MyActivityLink::on_right_click(const wxPoint&) { show_line_menu(view, "MyActivityLink"); }

// Delegates so that both keys are known before the base is built, with take_keys run once. The
// link is copied, not moved, into the call: the order of evaluating arguments is not fixed, and a
// move could empty it before take_keys reads it.
MyStationLink::MyStationLink(StationView* view, const ShapePtr& first, const ShapePtr& second,
                             Tev::SharedPtr<Tev::Rezevud::DeviceLink> link)
    : MyStationLink(view, first, second, link, take_keys(*link))
{
}

MyStationLink::MyStationLink(StationView* view, const ShapePtr& first, const ShapePtr& second,
                             Tev::SharedPtr<Tev::Rezevud::DeviceLink> link, Keys keys)
    : Shapes::LineBase(view, first, second, keys.first, keys.second), view(view),
      link(std::move(link))
{
    // Must wait until link is set, since start_image and end_image read it. Being virtual, they
    // also could not be reached from the base's own constructor.
    load_end_images();
}

MyStationLink::Keys MyStationLink::take_keys(const Tev::Rezevud::DeviceLink& link)
{
    // The second stack's first, so that fresh stacks number as the plan
    // always numbered them.
    const int second = link.get_second()->get_attachment_id(true);
    const int first = link.get_first()->get_attachment_id(true);
    return {first, second};
}

// The port kind the stack was built with (its connector), not its type id:
// models number their ports' type ids in their own ways.
wxImage MyStationLink::start_image()
{
    return Tev::Pictures::to_image(Tev::Rezevud::get_stack_image(link->get_first()->get_connector()));
}

wxImage MyStationLink::end_image()
{
    return Tev::Pictures::to_image(Tev::Rezevud::get_stack_image(link->get_second()->get_connector()));
}

void MyStationLink::describe(std::ostream& out) { out << Plotwise::link_tooltip(*link).c_str(); }

namespace {

int activity_key(Tev::Rezevud::ActivityBase& activity) { return activity.get_attachment(); }

wxImage activity_end() { return wxArtProvider::GetBitmap("art_id_dumbell", wxART_OTHER).ConvertToImage(); }

} // namespace

// The base is built before the members, so activity is still whole when its key is read twice and
// is moved from only afterwards.
MyActivityLink::MyActivityLink(StationView* view, Tev::SharedPtr<Tev::Rezevud::ActivityBase> activity,
                               const ShapePtr& source, const ShapePtr& target)
    : Shapes::LineBase(view, source, target, activity_key(*activity), activity_key(*activity)),
      view(view), activity(std::move(activity))
{
    set_pen_style(wxPENSTYLE_DOT_DASH);
    load_end_images();
}

wxImage MyActivityLink::start_image() { return activity_end(); }

wxImage MyActivityLink::end_image() { return activity_end(); }
