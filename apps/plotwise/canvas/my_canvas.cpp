/*
 * Shows a plan as station, link and activity shapes and turns mouse and key input into work on
 * that plan. As a client of the model it adds, moves and removes shapes when the model's notices
 * arrive, and three maps lead from a plan object to its shape. Station moves and new stations take
 * the other way round: a command goes to the history, the model changes, and its notice changes
 * the view. The current tool decides which handler takes a mouse event before the base sees it.
 * While loading is set, repaints are dropped and sorting of the shapes waits for one pass at the
 * end.
 */
#include "apps/plotwise/canvas/my_canvas.h"

#include "apps/plotwise/canvas/station_shape_makers.h"
#include "apps/plotwise/canvas/station_shapes.h"
#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/dialogs/dlg_add_activity.h"
#include "apps/plotwise/dialogs/dlg_add_peripheral.h"
#include "apps/plotwise/dialogs/dlg_add_station_link.h"
#include "apps/plotwise/core/frame_rules.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/pages/properties_dialog.h"
#include "foundation/trace.h"
#include "gui/modal.h"
#include "rezevud/framework/device_creator.h"

#include <wx/cmdproc.h>
#include <wx/menu.h>

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <optional>

#include <memory>

MyCanvas::MyCanvas(wxWindow* parent, AppConfig& config, Command::PlanCommandProcessor& history, CanvasHost& host)
    : StationView(parent, config.layer_mask), config(config), history(history), host(host)
{
    SetName("canvas");
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    show_scroll_pad(config.show_pan_btns);
    show_navigation(config.show_nav_window);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &MyCanvas::on_mouse_capture_lost, this);
    // Bound after the base's key handler, so heard before it: the arrows
    // move a station through the history rather than behind its back.
    Bind(wxEVT_KEY_DOWN, &MyCanvas::on_key, this);
}

// Tries the keys in turn: Enter for a chosen device tool, Backspace and Delete for the selection,
// then the arrows for a selected station. A key that fits none of these is skipped, so the base's
// handler gets it.
void MyCanvas::on_key(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // HasModifiers looks at Ctrl and Alt but not at Shift, so Shift+Enter places the device too.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasModifiers() &&
        Tev::Rezevud::DeviceCreator::is_device_tool(uint4(tool)) && model) {
        // The keyboard's click of the device tool.
        place_chosen_type();
        return;
    }
    if (key == WXK_BACK || key == WXK_DELETE) {
        // The frame deletes whatever is selected, as its menu command does.
        if (wxWindow* top = wxGetTopLevelParent(this)) {
            wxCommandEvent command(wxEVT_MENU, Plotwise::menu_delete_selection);
            top->GetEventHandler()->ProcessEvent(command);
        }
        // Not skipped even when no window took the command, so the base's key handler does not see
        // a delete key.
        return;
    }
    auto* shape = dynamic_cast<MyStationShape*>(get_selected_shape().get());
    // The shape is null when nothing is selected or the selection is a line; then there is no step
    // and the key is passed on.
    const std::optional<Plotwise::PlanPoint> to =
        shape != nullptr ? Plotwise::arrow_step(key, {shape->get_station()->get_x(), shape->get_station()->get_y()},
                                                get_zoom())
                         : std::nullopt;
    if (!to) {
        event.Skip();
        return;
    }
    scroll_to_show(Shapes::Point{to->x, to->y});
    const auto& station = shape->get_station();
    // The last two arguments are the position the station has now, read before the command changes
    // it.
    submit(new Command::MoveDevice(station, to->x, to->y, station->get_x(), station->get_y()));
}

// The model is shared and can outlive the view, so the view leaves its client list before it goes.
MyCanvas::~MyCanvas()
{
    if (model)
        model->remove_client(this);
}

// Swaps the plan in a fixed order: leave the old model, empty the view and its maps, take the
// stored origin and zoom, then join the new model, whose stations arrive as shapes. An empty
// new_model leaves an empty view.
void MyCanvas::set_model(Tev::SharedPtr<Tev::Rezevud::Model> new_model, Plotwise::BackgroundPicture background)
{
    // Holds for the whole swap, so the steps below cause no repaint of a half-filled view.
    loading = true;
    if (model)
        model->remove_client(this);
    picture = Plotwise::BackgroundPicture();
    background_pending = false;
    // The reset is needed only after an earlier plan. The three maps are cleared along with the
    // shapes, since their entries would otherwise lead to shapes of the old plan.
    if (model) {
        set_background_image(wxImage());
        tool = hand_tool;
        set_origin(Shapes::Point{0, 0});
        set_zoom(1.0);
        clear_shapes();
        station_shapes.clear();
        link_shapes.clear();
        activity_shapes.clear();
    }
    model = std::move(new_model);
    if (model) {
        if (auto view = Plotwise::read_view_state(*model)) {
            set_origin(Shapes::Point{view->x, view->y});
            if (view->scale)
                set_zoom(*view->scale);
        }
        // Window priority: after the agents (0 to 2).
        model->add_client(this, true, 4294967295u);
        // Shapes that came in while loading was set were added unsorted; this one pass puts them
        // in drawing order.
        sort_deferred_shapes();
        for (const auto& shape : get_shapes())
            if (auto* station = dynamic_cast<MyStationShape*>(shape.get()))
                station->load_attachment_points();
        set_background_picture(std::move(background));
    }
    // Cleared before the Refresh, which would otherwise be dropped.
    loading = false;
    Refresh();
}

// A decoded picture is shown at once. One that is not decoded yet leaves the background empty and
// is marked pending, so the work of decoding waits until the view is measured or drawn.
void MyCanvas::set_background_picture(Plotwise::BackgroundPicture new_picture)
{
    picture = std::move(new_picture);
    // Cleared before the image is set, so that a get_extent or a draw during that call cannot
    // bring in a pending picture too early.
    background_pending = false;
    set_background_image(picture.is_decoded() ? picture.image() : wxImage());
    background_pending = !picture.is_decoded();
}

Plotwise::BackgroundPicture MyCanvas::get_background_picture() const
{
    // The pending test comes first, so a picture the view has not needed yet is handed back
    // without asking for its image. IsSameAs compares the shared image data, not the pixels; a
    // different image in the view gets wrapped in a new BackgroundPicture.
    if (background_pending || picture.image().IsSameAs(get_background_image()))
        return picture;
    return Plotwise::BackgroundPicture(get_background_image());
}

void MyCanvas::show_pending_background()
{
    if (!background_pending)
        return;
    // Cleared before the image is set, so a nested get_extent returns at the test above instead of
    // starting over.
    background_pending = false;
    // Called while drawing: the picture goes into this paint, not another one.
    quiet_refresh = true;
    set_background_image(picture.image());
    quiet_refresh = false;
}

// The background counts towards the extent, so a pending picture has to be in place before the
// base measures.
Shapes::Rect MyCanvas::get_extent()
{
    show_pending_background();
    return Shapes::CanvasBase::get_extent();
}

void MyCanvas::before_draw(wxDC& dc)
{
    show_pending_background();
    Shapes::CanvasBase::before_draw(dc);
}

void MyCanvas::set_zoom(double zoom)
{
    Shapes::CanvasBase::set_zoom(zoom);
    // The listener gets the zoom read back from the base, which is the one in force, rather than
    // the value asked for.
    if (zoom_listener)
        zoom_listener(get_zoom());
    mark_changed();
}

double MyCanvas::next_wheel_zoom(double current, bool in) { return Plotwise::zoom_step(current, in); }

void MyCanvas::set_origin(const Shapes::Point& origin)
{
    Shapes::CanvasBase::set_origin(origin);
    mark_changed();
}

// Two separate reasons to drop a repaint: a plan is going in, or a background is being set from
// within a paint.
bool MyCanvas::takes_refreshes() const { return !loading && !quiet_refresh; }

void MyCanvas::Refresh(bool erase_background, const wxRect* rect)
{
    if (!takes_refreshes())
        return;
    // Counts only the repaints that were let through, not the calls.
    ++redraws;
    Shapes::CanvasBase::Refresh(erase_background, rect);
}

void MyCanvas::on_view_options_changed() { store_view_options(); }

void MyCanvas::store_view_options()
{
    config.set_show_pan_btns(is_pad_shown());
    config.set_show_nav_window(is_navigation_shown());
}

void MyCanvas::mark_changed()
{
    // The installer clears the new plan's mark once it is in place.
    if (model)
        model->set_changed(true);
}

bool MyCanvas::submit(wxCommand* command) { return history.submit_checked(command); }

// Gives a shared pointer, so a caller can keep the shape alive while removing it. A null or
// unknown station gives an empty pointer.
Shapes::CanvasBase::ShapePtr MyCanvas::station_shape_ptr(const Tev::Rezevud::Station* station) const
{
    auto found = station_shapes.find(station);
    return found != station_shapes.end() ? found->second : ShapePtr();
}

MyStationShape* MyCanvas::find_station_shape(const Tev::Rezevud::Station& station) const
{
    // The static cast holds because add_shape puts nothing but MyStationShape objects into this
    // map.
    return static_cast<MyStationShape*>(station_shape_ptr(&station).get());
}

MyStationLink* MyCanvas::find_link_shape(const Tev::Rezevud::DeviceLink& link) const
{
    auto found = link_shapes.find(&link);
    return found != link_shapes.end() ? found->second : nullptr;
}

// Walks the shapes, since no map is kept by port. The station and the port key have to match at
// the same end of the line; the first such line is returned, or null.
MyStationLink* MyCanvas::find_station_link_at(const MyStationShape& station, int port_key) const
{
    for (const auto& shape : get_shapes()) {
        auto* line = dynamic_cast<MyStationLink*>(shape.get());
        if (line == nullptr)
            continue;
        if ((line->get_start() == &station && line->get_start_key() == port_key) ||
            (line->get_end() == &station && line->get_end_key() == port_key))
            return line;
    }
    return nullptr;
}

// wxWidgets requires a window that captures the mouse to handle this event and asserts otherwise.
// There is nothing to undo here, because the handlers ask HasCapture each time.
void MyCanvas::on_mouse_capture_lost(wxMouseCaptureLostEvent&) {}

MyActivityLink* MyCanvas::find_activity_shape(const Tev::Rezevud::ActivityBase& activity) const
{
    auto found = activity_shapes.find(&activity);
    return found != activity_shapes.end() ? found->second : nullptr;
}

void MyCanvas::add_shape(const ShapePtr& shape, bool defer_sort)
{
    // While a plan is installed or read, one sort at its end puts the shapes
    // where placing each among the others would (a stable sort by order).
    Shapes::CanvasBase::add_shape(shape, defer_sort || loading);
    // The first shape of a station, link or activity is the one found, as
    // a walk of the list found it.
    if (auto* station = dynamic_cast<MyStationShape*>(shape.get()))
        station_shapes.emplace(station->get_station().get(), shape);
    else if (auto* link = dynamic_cast<MyStationLink*>(shape.get()))
        link_shapes.emplace(link->get_link().get(), link);
    else if (auto* activity = dynamic_cast<MyActivityLink*>(shape.get()))
        activity_shapes.emplace(activity->get_activity().get(), activity);
}

// The map entry is found through the shape's own plan object, so this comes before the base lets
// go of the shape. An entry is erased only if it leads to this very shape: with a second shape for
// the same object, removing that one leaves the first findable.
void MyCanvas::remove_shape(Shapes::ShapeBase* shape)
{
    if (auto* station = dynamic_cast<MyStationShape*>(shape)) {
        auto found = station_shapes.find(station->get_station().get());
        if (found != station_shapes.end() && found->second.get() == shape)
            station_shapes.erase(found);
    } else if (auto* link = dynamic_cast<MyStationLink*>(shape)) {
        auto found = link_shapes.find(link->get_link().get());
        if (found != link_shapes.end() && found->second == link)
            link_shapes.erase(found);
    } else if (auto* activity = dynamic_cast<MyActivityLink*>(shape)) {
        auto found = activity_shapes.find(activity->get_activity().get());
        if (found != activity_shapes.end() && found->second == activity)
            activity_shapes.erase(found);
    }
    Shapes::CanvasBase::remove_shape(shape);
}

void MyCanvas::paint_unless_loading()
{
    if (!loading)
        Refresh(false);
}

void MyCanvas::on_station_added(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>& station)
{
    // A repeated notice for a station already shown adds no second shape.
    if (find_station_shape(*station) != nullptr)
        return;
    add_shape(make_station_shape(this, station));
}

void MyCanvas::on_station_renamed(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                                  const StrAsc&)
{
    if (MyStationShape* shape = find_station_shape(*station))
        shape->set_label(wxString::FromUTF8(station->get_name().c_str()));
}

void MyCanvas::on_station_moved(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>& station)
{
    if (MyStationShape* shape = find_station_shape(*station))
        shape->set_position(Shapes::Point{station->get_x(), station->get_y()}, !loading);
}

void MyCanvas::on_station_removed(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>& station)
{
    // Lines that still end at the station go with it.
    ShapePtr own = station_shape_ptr(station.get());
    // The shared pointer also keeps the station's shape alive until the end of the method, while
    // its lines are compared with it and removed.
    if (!own)
        return;
    // The lines are collected first, because remove_shape changes the list that is being walked.
    std::vector<Shapes::ShapeBase*> going;
    for (const auto& shape : get_shapes())
        if (auto* line = dynamic_cast<Shapes::LineBase*>(shape.get()))
            if (line->get_start() == own.get() || line->get_end() == own.get())
                going.push_back(line);
    for (Shapes::ShapeBase* line : going)
        remove_shape(line);
    remove_shape(own.get());
}

void MyCanvas::on_link_added(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>&,
                             const Tev::SharedPtr<Tev::Rezevud::Station>&,
                             const Tev::SharedPtr<Tev::Rezevud::DeviceLink>& link)
{
    // A link naming a station the view does not show is left out.
    ShapePtr start = station_shape_ptr(link->get_first_station());
    ShapePtr end = station_shape_ptr(link->get_second_station());
    if (!start || !end || find_link_shape(*link) != nullptr)
        return;
    add_shape(Tev::SharedPtr<MyStationLink>::make(this, start, end, link));
}

void MyCanvas::on_link_removed(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>&,
                               const Tev::SharedPtr<Tev::Rezevud::Station>&,
                               const Tev::SharedPtr<Tev::Rezevud::DeviceLink>& link)
{
    if (MyStationLink* shape = find_link_shape(*link))
        remove_shape(shape);
}

void MyCanvas::on_activity_added(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::ActivityBase>& activity)
{
    // An activity is drawn only when it has both a source and a target device; one that is already
    // shown is left as it is.
    if (!activity || activity->get_source() == nullptr || activity->get_target() == nullptr ||
        find_activity_shape(*activity) != nullptr)
        return;
    // The line runs between the stations that hold the two devices, so it is left out when either
    // station has no shape.
    ShapePtr source = station_shape_ptr(activity->get_source()->get_station());
    ShapePtr target = station_shape_ptr(activity->get_target()->get_station());
    if (!source || !target)
        return;
    add_shape(Tev::SharedPtr<MyActivityLink>::make(this, activity, source, target));
}

void MyCanvas::on_activity_removed(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::ActivityBase>& activity)
{
    if (MyActivityLink* shape = find_activity_shape(*activity))
        remove_shape(shape);
}

void MyCanvas::on_device_added(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                               const Tev::SharedPtr<Tev::Rezevud::DeviceBase>&)
{
    // Only this station's picture changes: a replay adds every device, and
    // redrawing every station's picture for each made opening a large plan
    // take minutes. The shape draws itself again where it changed.
    if (MyStationShape* shape = find_station_shape(*station))
        shape->refresh_picture(uses_device_images());
}

void MyCanvas::on_device_removed(Tev::Rezevud::Model&, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                                 const Tev::SharedPtr<Tev::Rezevud::DeviceBase>&)
{
    if (MyStationShape* shape = find_station_shape(*station))
        shape->refresh_picture(uses_device_images());
}

void MyCanvas::on_model_changed(Tev::Rezevud::Model&) { paint_unless_loading(); }

const wxBitmap& MyCanvas::station_pin()
{
    // The pin is made on first use and kept, so later calls return the same bitmap.
    if (!pin.IsOk())
        pin = make_station_pin();
    return pin;
}

void MyCanvas::refresh_station_pictures()
{
    for (const auto& shape : get_shapes())
        if (auto* station = dynamic_cast<MyStationShape*>(shape.get()))
            station->refresh_picture(uses_device_images());
    paint_unless_loading();
}

void MyCanvas::on_canvas_right_click(int, int)
{
    if (!make_canvas_menu)
        return;
    // The menu made by the callback is owned here and deleted on return; PopupMenu comes back only
    // after the menu has closed.
    std::unique_ptr<wxMenu> menu(make_canvas_menu());
    if (menu)
        popup_menu(*menu);
}

void MyCanvas::on_load_begin(Tev::Rezevud::Model&) { loading = true; }

void MyCanvas::on_load_end(Tev::Rezevud::Model&)
{
    // The flag goes down first, since Refresh does nothing while it is set.
    loading = false;
    sort_deferred_shapes();
    Refresh();
}

void MyCanvas::on_properties_applied(Tev::Rezevud::Model&) { Refresh(false); }

// The first id and side belong to the line's start, the second to its end, in the order in which
// on_link_added gave the stations. Without a shape it returns false and leaves side1 and side2
// untouched.
bool MyCanvas::read_link_sides(const Tev::Rezevud::DeviceLink& link, int4 id1, int4 id2, int4& side1, int4& side2)
{
    MyStationLink* shape = find_link_shape(link);
    if (shape == nullptr)
        return false;
    side1 = dynamic_cast<MyStationShape&>(*shape->get_start()).get_attachment_direction(id1);
    side2 = dynamic_cast<MyStationShape&>(*shape->get_end()).get_attachment_direction(id2);
    return true;
}

// The arguments go id, side, id, side here, while read_link_sides takes both ids first. They are
// all int4, so the compiler does not notice a mix-up. A link without a shape is ignored.
void MyCanvas::apply_link_sides(const Tev::Rezevud::DeviceLink& link, int4 id1, int4 side1, int4 id2, int4 side2)
{
    MyStationLink* shape = find_link_shape(link);
    if (shape == nullptr)
        return;
    dynamic_cast<MyStationShape&>(*shape->get_start()).apply_attachment_direction(id1, side1);
    dynamic_cast<MyStationShape&>(*shape->get_end()).apply_attachment_direction(id2, side2);
}

// Changes the shape directly, without a command, and then saves the attachment points, which
// apply_link_sides does not do. Returns false when the station is not shown.
bool MyCanvas::move_station_port(Tev::Rezevud::Station& station, int4 id, int4 side)
{
    MyStationShape* shape = find_station_shape(station);
    if (shape == nullptr)
        return false;
    shape->apply_attachment_direction(id, side);
    shape->save_attachment_points();
    return true;
}

void MyCanvas::set_background(const Plotwise::BackgroundPicture& picture)
{
    set_background_picture(picture);
    Refresh(false);
}

void MyCanvas::set_selection(const ShapePtr& shape, bool make_visible)
{
    // Held as a shared pointer, so the old shape still exists for the comparison below even if the
    // base lets go of it.
    const ShapePtr previous = get_selected_shape();
    Shapes::CanvasBase::set_selection(shape, make_visible);
    // Compares what the base really selected, not what was asked for, so selecting the same shape
    // again sends nothing.
    if (get_selected_shape() == previous || loading || selecting_quietly || selection_receiver == nullptr)
        return;
    // With a line or nothing selected the cast gives null, and the receiver gets an empty station.
    auto* station = dynamic_cast<MyStationShape*>(get_selected_shape().get());
    (new UpdateSelectionEvent(selection_receiver, station != nullptr ? station->get_station()
                                                                     : Tev::SharedPtr<Tev::Rezevud::Station>()))
        ->post(true);
}

void MyCanvas::select_station(const Tev::Rezevud::Station& station)
{
    ShapePtr shape = station_shape_ptr(&station);
    if (!shape)
        return;
    // The caller names the station itself, so the selection is made without telling the receiver
    // about it.
    selecting_quietly = true;
    set_selection(shape, true);
    selecting_quietly = false;
}

void MyCanvas::popup_menu(wxMenu& menu)
{
    // Tool tips stay off as long as the menu is open, since PopupMenu returns only when it has
    // been closed.
    set_tooltips_enabled(false);
    PopupMenu(&menu, menu_point());
    set_tooltips_enabled(true);
}

namespace {

// Layers the view shows: the activity links with the activity tool.
const unsigned activity_layer = 8;

wxPoint centre_of(const wxRect& rect) { return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2); }

// Draws a green tick or a red cross in a white circle around the given point. The pen and brush
// changers put the old ones back on return.
void draw_marker(wxDC& dc, const wxPoint& at, bool accept)
{
    const wxColour colour = accept ? wxColour(0, 160, 0) : wxColour(255, 0, 0);
    wxDCPenChanger pen(dc, wxPen(colour, 2));
    wxDCBrushChanger brush(dc, *wxWHITE_BRUSH);
    dc.DrawCircle(at, 7);
    if (accept) {
        dc.DrawLine(at.x - 4, at.y, at.x - 1, at.y + 3);
        dc.DrawLine(at.x - 1, at.y + 3, at.x + 4, at.y - 3);
    } else {
        // DrawLine leaves out its end point, so a line from -3 to +4 covers -3 to +3 and the cross
        // is centred.
        dc.DrawLine(at.x - 3, at.y - 3, at.x + 4, at.y + 4);
        dc.DrawLine(at.x - 3, at.y + 3, at.x + 4, at.y - 4);
    }
}

} // namespace

// Changes the tool and drops what the old one had begun: a half-made link or activity, the drop
// target and the outline. For a device tool it then works out the outline that follows the
// pointer.
void MyCanvas::set_tool(int id)
{
    // Choosing the current tool again changes nothing, so code that only wants to clear a gesture
    // calls reset_tool_state itself.
    if (id == tool)
        return;
    tool = id;
    SetCursor(wxCursor(id == link_tool_id || id == activity_tool_id ? wxCURSOR_CROSS : wxCURSOR_HAND));
    set_mode(mode_select);
    reset_tool_state();
    // Only the hand tool works on a selected shape; the others start without a selection.
    if (id != hand_tool)
        set_selection(ShapePtr(), false);
    // The activity layer is added to the mask in use, not to the configuration: a configured mask
    // of 3 becomes 3 | 8 = 11 with the activity tool, and 3 again with the hand or link tool.
    if (id == hand_tool || id == link_tool_id)
        set_layer_mask(config.layer_mask);
    else if (id == activity_tool_id)
        set_layer_mask(config.layer_mask | activity_layer);
    drop_station = nullptr;
    drop_ok = false;
    outline_ok = false;
    outline_size = wxSize();
    if (Tev::Rezevud::DeviceCreator::is_device_tool(uint4(id)) && model) {
        try {
            const auto& creator = Tev::Rezevud::DeviceCreator::find(Tev::Rezevud::DeviceCreator::type_of_tool(uint4(id)));
            wxClientDC dc(this);
            const wxSize label = dc.GetTextExtent(
                wxString::FromUTF8(model->make_unique_station_name(creator.get_model_name()).c_str()));
            const Tev::Pictures::Picture picture = creator.get_large_image();
            outline_size = uses_device_images() && picture.is_valid()
                               ? wxSize(int(picture.width()), int(picture.height()))
                               : station_pin().GetSize();
            // The outline holds the picture with the name below it: a picture of 48 by 40 and a
            // label of 70 by 16 give 70 by 56.
            outline_size.x = std::max(outline_size.x, label.x);
            outline_size.y += label.y;
            // Stays false if find threw above, so a drop on empty ground is then refused.
            outline_ok = creator.can_be_station();
        } catch (const std::invalid_argument& e) {
            // A tool of a type nobody registered places nothing.
            Tev::trace(Tev::TraceCategory::gui, "device tool: %s", e.what());
        }
    }
    Refresh(false);
}

void MyCanvas::reset_tool_state()
{
    link_tool.reset();
    activity_tool.reset();
    Refresh(false);
}

Tev::Rezevud::Station* MyCanvas::station_at(const wxPoint& at)
{
    ShapePtr shape = find_shape_at(at.x, at.y, false);
    auto* station = dynamic_cast<MyStationShape*>(shape.get());
    return station != nullptr ? station->get_station().get() : nullptr;
}

// Finds the plan's own shared pointer for a raw one. The raw pointer is only compared, never
// followed, so a station that has left the plan meanwhile gives an empty result.
Tev::SharedPtr<Tev::Rezevud::Station> MyCanvas::shared_station(const Tev::Rezevud::Station* station) const
{
    if (model && station != nullptr)
        for (const auto& candidate : model->get_stations())
            if (candidate.get() == station)
                return candidate;
    return Tev::SharedPtr<Tev::Rezevud::Station>();
}

// Offers the event to the tool handlers before the base. Each handler first checks the current
// tool, and the first one that returns true ends the chain and keeps the event from the base.
bool MyCanvas::route_mouse_to_selection(wxMouseEvent& event)
{
    // The position (-1, -1) is passed on unconverted.
    const wxPoint at = event.GetPosition() == wxPoint(-1, -1) ? event.GetPosition()
                                                               : drawing_to_window_point(event.GetPosition());
    last_pointer = at;
    bool consumed = false;
    // While a shape is tracking the mouse the tools are passed over, and the event goes straight
    // to the base.
    if (get_mode() != mode_shape_tracking) {
        consumed = handle_hand_tool(event, at) || finish_station_drag(event) || handle_link_tool(event, at) ||
                   handle_activity_tool(event, at) || handle_device_tool(event, at);
    }
    // Runs whether or not a handler took the event, so a capture does not outlast the button.
    // HasCapture is asked because a dialog opened above may have released it already, and
    // releasing twice is an error in wxWidgets.
    if (event.LeftUp()) {
        pan_anchor = wxPoint();
        if (HasCapture())
            ReleaseMouse();
    }
    return consumed || Shapes::CanvasBase::route_mouse_to_selection(event);
}

// Pans the view while empty ground is dragged. It always returns false, so the same press still
// reaches the base, which can select a shape; once one is selected, dragging no longer pans.
bool MyCanvas::handle_hand_tool(wxMouseEvent& event, const wxPoint& at)
{
    if (tool != hand_tool)
        return false;
    if (event.LeftDown() && !HasCapture()) {
        CaptureMouse();
        pan_anchor = at;
    } else if (event.Dragging() && event.LeftIsDown() && HasCapture() && !get_selected_shape()) {
        const Plotwise::PlanPoint panned = Plotwise::panned_origin(
            {get_origin().x, get_origin().y}, pan_anchor.x, pan_anchor.y, at.x, at.y, get_zoom());
        // The anchor follows the pointer, so each motion pans only by the distance since the last
        // one.
        pan_anchor = at;
        set_origin(Shapes::Point{panned.x, panned.y});
    }
    return false;
}

bool MyCanvas::finish_station_drag(wxMouseEvent& event)
{
    if (tool != hand_tool || !event.LeftUp() || get_mode() != mode_dragging)
        return false;
    auto* shape = dynamic_cast<MyStationShape*>(get_selected_shape().get());
    if (shape == nullptr)
        return false;
    // Where the base would put the shape; the plan moves it, through the
    // history, and the shape follows the plan's notice.
    const Shapes::Point top_left = Shapes::to_model(get_drag_rect().GetTopLeft(), get_origin(), 1.0);
    // A station's position is the centre of its shape: a left edge at 100 with a width of 40 gives
    // x = 120.
    const double x = top_left.x + shape->get_width() / 2;
    const double y = top_left.y + shape->get_height() / 2;
    // The drag is ended here, and returning true keeps the release from the base, so the station
    // is not moved a second time outside the history.
    set_mode(mode_select);
    const auto& station = shape->get_station();
    submit(new Command::MoveDevice(station, x, y, station->get_x(), station->get_y()));
    Refresh(false);
    return true;
}

// Null for the hand and device tools. The mouse handling and the drawing both use it to pick the
// gesture in progress.
Plotwise::StationPairTool* MyCanvas::pair_tool()
{
    if (tool == link_tool_id)
        return &link_tool;
    if (tool == activity_tool_id)
        return &activity_tool;
    return nullptr;
}

bool MyCanvas::handle_link_tool(wxMouseEvent& event, const wxPoint& at)
{
    return tool == link_tool_id && handle_pair_tool(event, at);
}

bool MyCanvas::handle_activity_tool(wxMouseEvent& event, const wxPoint& at)
{
    return tool == activity_tool_id && handle_pair_tool(event, at);
}

// Passes the station under the pointer, or null over empty ground, to the gesture, which decides
// what the press, release or motion means. This method only carries out the answer.
bool MyCanvas::handle_pair_tool(wxMouseEvent& event, const wxPoint& at)
{
    Plotwise::StationPairTool* pair = pair_tool();
    if (pair == nullptr || !model)
        return false;
    Tev::Rezevud::Station* under = station_at(at);
    Plotwise::ToolAction action = Plotwise::ToolAction::none;
    if (event.LeftDown())
        action = pair->press(under);
    else if (event.LeftUp())
        action = pair->release(under);
    else if (event.Moving() || event.Dragging())
        action = pair->hover(under);
    // A refusal is put into words on the status line; a later press that has an effect clears it
    // again.
    if (action == Plotwise::ToolAction::refused)
        tell_status(Plotwise::refusal_text(pair->get_refusal()));
    else if (event.LeftDown() && action != Plotwise::ToolAction::none)
        tell_status(StrAsc());
    // The dialog methods reset the gesture and repaint by themselves, so only the other actions
    // need the Refresh here.
    if (action == Plotwise::ToolAction::open_dialog && pair == &link_tool)
        open_link_dialog();
    else if (action == Plotwise::ToolAction::open_dialog)
        open_activity_dialog();
    else if (action != Plotwise::ToolAction::none)
        Refresh(false);
    // The right button keeps the shapes' menus (a link's Delete).
    return !(event.RightDown() || event.RightUp() || event.RightDClick());
}

void MyCanvas::open_link_dialog()
{
    // A window that still holds the mouse would keep it from the dialog.
    if (HasCapture())
        ReleaseMouse();
    DlgAddStationLink dialog(this, {config, history, model.get()}, model, shared_station(link_tool.get_source()),
                             shared_station(link_tool.get_target()));
    dialog.CentreOnScreen(wxBOTH);
    {
        Tev::Gui::show_modal(dialog);
    }
    // Called directly, because set_tool returns at once for the tool that is already current.
    reset_tool_state();
    // The link tool stays, and the host shows it again.
    host.on_tool_changed(link_tool_id);
}

void MyCanvas::open_activity_dialog()
{
    if (HasCapture())
        ReleaseMouse();
    {
        // The inner block ends the dialog before the gesture it took its source and target from is
        // cleared.
        DlgAddActivity dialog(this, {config, history, model.get()}, model,
                              activity_tool.get_activity_source(), activity_tool.get_activity_target());
        dialog.CentreOnScreen(wxBOTH);
        Tev::Gui::show_modal(dialog);
    }
    reset_tool_state();
    // The activity tool stays, and the host shows it again.
    host.on_tool_changed(activity_tool_id);
}

// Motion only updates the mark under the pointer; the device is placed on release, and Ctrl held
// then keeps the tool for another. The event is taken in each case, so shapes are not selected or
// dragged with a device tool.
bool MyCanvas::handle_device_tool(wxMouseEvent& event, const wxPoint& at)
{
    if (!Tev::Rezevud::DeviceCreator::is_device_tool(uint4(tool)) || HasCapture() || !model)
        return false;
    const uint4 type = Tev::Rezevud::DeviceCreator::type_of_tool(uint4(tool));
    if (event.Moving() || event.Dragging()) {
        Tev::Rezevud::Station* under = station_at(at);
        // The station is asked only when the pointer comes to another one, but the repaint is
        // needed on each motion, since the outline follows the pointer.
        if (under != drop_station) {
            drop_station = under;
            drop_ok = under != nullptr && under->can_add_peripheral(type);
        }
        Refresh(false);
    } else if (event.LeftUp()) {
        drop_device_at(at, event.ControlDown());
    }
    return true;
}

// On a station the device becomes a peripheral if the station can take it; on empty ground it
// becomes a new station if its type can stand alone, as set_tool found out. Otherwise the drop is
// refused with a reason.
void MyCanvas::drop_device_at(const wxPoint& at, bool keep_tool)
{
    const uint4 type = Tev::Rezevud::DeviceCreator::type_of_tool(uint4(tool));
    // What lies there now decides (the pointer's last motion may be older).
    drop_station = station_at(at);
    drop_ok = drop_station != nullptr && drop_station->can_add_peripheral(type);
    if (drop_station != nullptr) {
        if (drop_ok)
            add_peripheral_at_drop(keep_tool);
        else
            refuse_drop(type, keep_tool);
    } else if (outline_ok) {
        place_station(at, keep_tool);
    } else {
        refuse_drop(type, keep_tool);
    }
    Refresh(false);
}

bool MyCanvas::place_chosen_type()
{
    if (!Tev::Rezevud::DeviceCreator::is_device_tool(uint4(tool)) || !model)
        return false;
    // At the pointer when it is over the view, else in its middle: a user
    // of the keyboard alone then moves the new station with the arrows.
    const wxPoint pointer = ScreenToClient(wxGetMousePosition());
    const wxSize client = GetClientSize();
    // The second test rules out a pointer over another window that covers the view.
    const bool over = wxRect(client).Contains(pointer) && wxFindWindowAtPoint(wxGetMousePosition()) == this;
    // In a client area of 800 by 600 the middle is (400, 300). The tool is not kept, so the arrows
    // can move the new station next.
    drop_device_at(over ? pointer : wxPoint(client.x / 2, client.y / 2), false);
    return true;
}

void MyCanvas::refuse_drop(uint4 type, bool keep_tool)
{
    StrAsc model_name;
    // A type nobody registered leaves the name empty, and the refusal is still reported.
    try {
        model_name = Tev::Rezevud::DeviceCreator::find(type).get_model_name();
    } catch (const std::invalid_argument&) {
    }
    const auto& texts = Plotwise::section("MyFrame");
    // The sentence is made before drop_station is cleared, because it takes the station's name and
    // depends on whether there is one.
    const StrAsc why = drop_station != nullptr
                           ? texts.format(Plotwise::frame_drop_refused, {drop_station->get_name().c_str(), model_name.c_str()})
                           : texts.format(Plotwise::frame_cannot_stand_alone, {model_name.c_str()});
    // The gesture ends, as after a drop that was taken (Ctrl keeps the tool).
    drop_station = nullptr;
    drop_ok = false;
    if (!keep_tool) {
        set_tool(hand_tool);
        host.on_tool_changed(hand_tool);
    }
    tell_status(why);
}

void MyCanvas::tell_status(const StrAsc& sentence) { host.show_status(sentence); }

void MyCanvas::add_peripheral_at_drop(bool keep_tool)
{
    // drop_station is a raw pointer; the shared one keeps the station alive while the dialog is
    // open.
    auto station = shared_station(drop_station);
    if (!station)
        return;
    try {
        auto device = Plotwise::make_peripheral(*model, *station, Tev::Rezevud::DeviceCreator::type_of_tool(uint4(tool)));
        set_selection(station_shape_ptr(station.get()), false);
        DlgAddPeripheral dialog(this, {config, history, model.get()}, station, device);
        dialog.CentreOnScreen(wxBOTH);
        Tev::Gui::show_modal(dialog);
    } catch (const std::invalid_argument& e) {
        // A device that cannot be made is only traced, and the gesture still ends below.
        Tev::trace(Tev::TraceCategory::gui, "device tool: %s", e.what());
    }
    drop_station = nullptr;
    drop_ok = false;
    if (!keep_tool) {
        set_tool(hand_tool);
        host.on_tool_changed(hand_tool);
    }
}

// Makes the station, adds it through the history, selects it and, if its type asks for it, opens
// its properties. Cancelling that dialog takes the station back out.
void MyCanvas::place_station(const wxPoint& at, bool keep_tool)
{
    const uint4 type = Tev::Rezevud::DeviceCreator::type_of_tool(uint4(tool));
    const Plotwise::PlanPoint position = Plotwise::to_plan(at.x, at.y, get_zoom(), {get_origin().x, get_origin().y});
    Tev::SharedPtr<Tev::Rezevud::Station> station;
    try {
        station = Plotwise::make_dropped_station(*model, type, position);
    } catch (const std::invalid_argument& e) {
        Tev::trace(Tev::TraceCategory::gui, "device tool: %s", e.what());
        // Without a station nothing was added, and the tool stays as it was.
        return;
    }
    if (!keep_tool) {
        set_tool(hand_tool);
        host.on_tool_changed(hand_tool);
    }
    // A refused command leaves no station to select or edit.
    if (!history.submit_checked(new Command::AddStation(model, station)))
        return;
    // The shape exists by now, since the model's notice made it while the command ran.
    set_selection(station_shape_ptr(station.get()), false);
    // With Ctrl several stations can be placed in a row, so no dialog comes in between.
    if (keep_tool || !station->edit_on_create())
        return;
    std::vector<Tev::Rezevud::PropertyOwnerBase*> owners;
    station->get_property_owners(owners);
    Plotwise::DlgProperties dialog(nullptr, wxString::FromUTF8(Plotwise::section("MyCanvas").get_string(7).c_str()),
                                   owners, true, model.get(), Plotwise::DlgProperties::Submit());
    dialog.CentreOnScreen(wxBOTH);
    int result;
    {
        result = Tev::Gui::show_modal(dialog);
    }
    // withdraw_last takes back the newest entry, so nothing else may be submitted between
    // AddStation and this point. The dialog is therefore given an empty Submit, and OK applies its
    // values directly.
    if (result == wxID_CANCEL) {
        // The station goes again without a trace in Undo or Redo; one whose
        // removal fails stays in the history, since it is still in the plan.
        if (!history.withdraw_last())
            Tev::trace(Tev::TraceCategory::gui, "the new station could not be taken back");
    } else {
        dialog.apply_directly();
    }
}

void MyCanvas::draw_device_tool(wxDC& dc)
{
    // Over a station the mark tells whether it takes the device; elsewhere the outline shows where
    // a new station would stand.
    if (drop_station != nullptr)
        draw_peripheral_marker(dc);
    else
        draw_drop_outline(dc);
}

void MyCanvas::draw_peripheral_marker(wxDC& dc)
{
    if (MyStationShape* shape = find_station_shape(*drop_station))
        draw_marker(dc, centre_of(shape->get_drawing_rect()), drop_ok);
}

void MyCanvas::draw_drop_outline(wxDC& dc)
{
    // Drawing has no mouse event to go by, so the pointer is asked for; outside the view nothing
    // is drawn.
    const wxPoint pointer = ScreenToClient(wxGetMousePosition());
    if (!GetClientRect().Contains(pointer))
        return;
    const wxPoint at = Shapes::to_drawing(pointer, get_zoom());
    // Centred on the pointer: an outline of 70 by 56 at (200, 100) starts at (165, 72).
    const wxRect outline(at.x - outline_size.x / 2, at.y - outline_size.y / 2, outline_size.x, outline_size.y);
    wxDCBrushChanger brush(dc, *wxTRANSPARENT_BRUSH);
    {
        // A solid white frame under a dotted black one shows on light and dark backgrounds alike.
        wxDCPenChanger white(dc, wxPen(*wxWHITE, 1));
        dc.DrawRectangle(outline);
    }
    {
        wxDCPenChanger dots(dc, wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(outline);
    }
    draw_marker(dc, wxPoint(at.x, at.y - 8), outline_ok);
}

void MyCanvas::draw_shapes(wxDC& dc)
{
    // The shapes come first, so the marks and the band of the current tool lie on top of them.
    Shapes::CanvasBase::draw_shapes(dc);
    if (Tev::Rezevud::DeviceCreator::is_device_tool(uint4(tool)) && model)
        draw_device_tool(dc);
    if (const Plotwise::StationPairTool* pair = pair_tool())
        draw_link_band(dc, *pair);
}

void MyCanvas::draw_link_band(wxDC& dc, const Plotwise::StationPairTool& pair)
{
    // Gives nothing for a null station or one without a shape, so the callers below need only one
    // test.
    auto rect_of = [this](const Tev::Rezevud::Station* station) -> std::optional<wxRect> {
        if (station == nullptr)
            return std::nullopt;
        MyStationShape* shape = find_station_shape(*station);
        if (shape == nullptr)
            return std::nullopt;
        return shape->get_drawing_rect();
    };
    // Every mark says what a release at the pointer does: the band and the
    // marker there, and the source's tick only when the link will be made.
    using Feedback = Plotwise::StationPairTool::Feedback;
    const Feedback feedback = pair.feedback();
    const std::optional<wxRect> source = rect_of(pair.get_source());
    // Before a source has been pressed there is no band, only a mark on the station under the
    // pointer.
    if (!source) {
        if (const auto candidate = rect_of(pair.get_source_candidate()); candidate && feedback != Feedback::none)
            draw_marker(dc, centre_of(*candidate), feedback == Feedback::accept);
        return;
    }
    const wxPoint from = centre_of(*source);
    const wxColour band = feedback == Feedback::accept   ? wxColour(0, 255, 0)
                          : feedback == Feedback::refuse ? wxColour(255, 0, 0)
                                                         : wxColour(128, 128, 128);
    wxDCPenChanger pen(dc, wxPen(band, 2));
    // A target already chosen goes before the station that is merely under the pointer.
    const auto target = rect_of(pair.get_target() ? pair.get_target() : pair.get_target_candidate());
    if (target && feedback != Feedback::none) {
        dc.DrawLine(from, centre_of(*target));
        draw_marker(dc, centre_of(*target), feedback == Feedback::accept);
    } else {
        // Without a usable target the band ends at the position the last mouse event left in
        // last_pointer.
        dc.DrawLine(from, Shapes::to_drawing(last_pointer, get_zoom()));
    }
    // Drawn last, so the marker's white circle covers the start of the band.
    if (feedback == Feedback::accept)
        draw_marker(dc, from, true);
}
