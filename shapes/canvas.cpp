/*
 * Draws a drawing of shapes and lines in a window and turns mouse, wheel, keyboard and pad input
 * into selection, moving, scrolling and zooming. Shapes sit in one list, front to back: painting
 * walks it backwards and hit testing forwards, so the shape drawn on top is also the one found
 * first. The view is an origin in the drawing plus a zoom, and the background bitmap is derived
 * from both, so changes go through set_origin and set_zoom, which rebuild it and ask for a
 * repaint. Edits invalidate just the places they touch, and on_paint turns the update region into
 * a grid of cells by which untouched shapes are skipped. The bodies list and the tool tip's shape
 * are raw pointers into shapes owned by the list, so they must be dropped before or with their
 * shape.
 */
#include "shapes/canvas.h"

#include "gui/core/modal_dialog_counter.h"
#include "gui/file_questions.h"
#include "gui/modal.h"
#include "pictures/toolkit_images.h"
#include "shapes/artwork.h"
#include "shapes/line.h"
#include "shapes/navigation.h"
#include "shapes/printout.h"
#include "shapes/tooltip_window.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/print.h>
#include <wx/settings.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace Shapes {

// ---- MyScrollBtn --------------------------------------------------------------

MyScrollBtn::MyScrollBtn(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& position,
                         long style)
    : MyBitmapButton(parent, id, bitmap, position, wxDefaultSize, style), timer_id(wxWindow::NewControlId()),
      repeat(this, timer_id)
{
    // The second press of a quick pair arrives as a double click instead of a press, so both are
    // bound to the same handler; otherwise fast clicking would lose every other press.
    Bind(wxEVT_LEFT_DOWN, &MyScrollBtn::on_left_down, this);
    Bind(wxEVT_LEFT_DCLICK, &MyScrollBtn::on_left_down, this);
    Bind(wxEVT_LEFT_UP, &MyScrollBtn::stop, this);
    Bind(wxEVT_LEAVE_WINDOW, &MyScrollBtn::stop, this);
    Bind(wxEVT_TIMER, &MyScrollBtn::on_timer, this, timer_id);
}

// Sends the button event by hand. As a command event it travels up from the button to its parent,
// where the canvas has bound on_pad to the button's id.
void MyScrollBtn::click()
{
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

// Acts at once and then every 100 ms while the button is held, so a short click gives one step and
// a hold of about half a second gives about six.
void MyScrollBtn::on_left_down(wxMouseEvent&)
{
    released = false;
    click();
    repeat.Start(100);
}

// Also called when the pointer leaves the button, since the release may then happen elsewhere and
// never be reported here.
void MyScrollBtn::stop(wxMouseEvent&)
{
    released = true;
    repeat.Stop();
}

void MyScrollBtn::on_timer(wxTimerEvent&)
{
    // Guards against a tick that was already on its way when the timer was stopped.
    if (!released)
        click();
}

// ---- CanvasBase ---------------------------------------------------------------

CanvasBase::CanvasBase(wxWindow* parent, unsigned layer_mask)
    : tooltip_timer(this, tooltip_timer_id), layer_mask(layer_mask)
{
    // Every paint covers the whole client area through a buffer.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The window is created here and not in the base constructor, so the background style above is
    // in place beforehand. wxWANTS_CHARS lets Tab and the arrows reach on_key instead of moving
    // the focus, and wxCLIP_CHILDREN keeps painting off the pad buttons and the overview.
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxCLIP_CHILDREN);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BACKGROUND));
    print_data.SetOrientation(wxLANDSCAPE);
    print_data.SetPaperId(wxPAPER_LETTER);
    // Both images must exist before create_pad, which gives the toggle its first one, and before
    // show_scroll_pad, which swaps them.
    hide_pad_image = Artwork::toggle(true);
    show_pad_image = Artwork::toggle(false);
    create_pad();
    navigation = new Navigation(this);
    navigation->Move(GetSize().x - navigation->GetSize().x, GetSize().y - navigation->GetSize().y);
    // Pad and overview start as their flags say (hidden, collapsed) until the
    // owner applies its saved settings.
    show_scroll_pad(pad_shown);
    navigation->set_expanded(false);

    // Swallows the erase event: clearing the window ahead of a buffered paint would flicker. The
    // handlers are bound last, when the pad and the overview they use exist.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_PAINT, &CanvasBase::on_paint, this);
    Bind(wxEVT_KEY_DOWN, &CanvasBase::on_key, this);
    Bind(wxEVT_CHAR, &CanvasBase::on_char, this);
    Bind(wxEVT_SIZE, &CanvasBase::on_size, this);
    Bind(wxEVT_BUTTON, &CanvasBase::on_toggle, this, pad_toggle_id);
    // One handler serves the whole pad and tells the buttons apart by id. The toggle has its own,
    // as it changes the pad and not the view.
    for (wxWindowID id : {scroll_up_id, scroll_left_id, fit_id, scroll_right_id, scroll_down_id})
        Bind(wxEVT_BUTTON, &CanvasBase::on_pad, this, id);
    Bind(wxEVT_MOUSEWHEEL, &CanvasBase::on_wheel, this);
    Bind(wxEVT_CONTEXT_MENU, &CanvasBase::on_context_request, this);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                             wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
                             wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
        Bind(wxEventTypeTag<wxMouseEvent>(type), &CanvasBase::on_mouse, this);
    Bind(wxEVT_TIMER, &CanvasBase::on_timer, this, tooltip_timer_id);
}

// Lets go in order: the timer, then the selection's reference, then the raw body pointers, then
// the list that owns the shapes.
CanvasBase::~CanvasBase()
{
    tooltip_timer.Stop();
    selected_shape = ShapePtr();
    bodies.clear();
    // Shapes held by nobody else die here. The loop below writes through the pointers in
    // known_shapes, so it has to run after this and may meet living shapes only.
    shapes.clear();
    // Shapes still held elsewhere must not reach back into a gone window.
    for (ShapeBase* shape : known_shapes)
        shape->canvas = nullptr;
    known_shapes.clear();
}

// Lays the buttons out as a cross with gaps of 5 pixels around the fit button. With 16-pixel
// arrows and a 20-pixel fit image, left covers x 10 to 26, fit starts at 16 + 15 = 31 and ends at
// 51, and right starts at 16 + 20 + 20 = 56. The rows follow the same sums with the heights.
void CanvasBase::create_pad()
{
    wxBitmap up = Artwork::pad_arrow(Artwork::Arrow::up);
    wxBitmap left = Artwork::pad_arrow(Artwork::Arrow::left);
    wxBitmap right = Artwork::pad_arrow(Artwork::Arrow::right);
    wxBitmap down = Artwork::pad_arrow(Artwork::Arrow::down);
    wxBitmap fit_image = Artwork::pad_fit();
    int wl = left.GetWidth();
    int wf = fit_image.GetWidth();
    int hu = up.GetHeight();
    int hf = fit_image.GetHeight();
    long style = wxBU_EXACTFIT | wxNO_BORDER | wxTRANSPARENT_WINDOW;
    pad_toggle = new Tev::Gui::MyBitmapButton(this, pad_toggle_id, hide_pad_image, wxPoint(2, 2), wxDefaultSize, style);
    scroll_up = new MyScrollBtn(this, scroll_up_id, up, wxPoint(wl + 15, 10), style);
    scroll_left = new MyScrollBtn(this, scroll_left_id, left, wxPoint(10, hu + 15), style);
    fit = new Tev::Gui::MyBitmapButton(this, fit_id, fit_image, wxPoint(wl + 15, hu + 15), wxDefaultSize, style);
    scroll_right = new MyScrollBtn(this, scroll_right_id, right, wxPoint(wl + wf + 20, hu + 15), style);
    scroll_down = new MyScrollBtn(this, scroll_down_id, down, wxPoint(wl + 15, hu + hf + 20), style);
    for (wxWindow* button : std::initializer_list<wxWindow*>{pad_toggle, scroll_up, scroll_left, fit, scroll_right,
                                                            scroll_down})
        button->SetCursor(wxCursor(wxCURSOR_HAND));
}

// Maps an id to its button and gives null for an id that is not on the pad, so callers must check.
wxWindow* CanvasBase::get_pad_button(wxWindowID id) const
{
    switch (id) {
    case pad_toggle_id:
        return pad_toggle;
    case scroll_up_id:
        return scroll_up;
    case scroll_left_id:
        return scroll_left;
    case fit_id:
        return fit;
    case scroll_right_id:
        return scroll_right;
    case scroll_down_id:
        return scroll_down;
    default:
        return nullptr;
    }
}

void CanvasBase::before_draw(wxDC&) {}

// The union of the bodies' rectangles, ports included, and of the background picture, which lies
// at 0,0 with one unit to a pixel. Lines add nothing, and the layer mask is not consulted, so
// bodies on hidden layers count too.
Rect CanvasBase::get_extent()
{
    Rect extent;
    for (ShapeBase* shape : bodies)
        extent.unite(shape->get_model_rect(true));
    if (background_image.IsOk())
        extent.unite(Rect{0, 0, static_cast<double>(background_image.GetWidth()),
                          static_cast<double>(background_image.GetHeight())});
    return extent;
}

// Computes the extent once and keeps it until a shape is reported changed or the program goes
// idle, so several paints in a row don't walk all bodies again.
const Rect& CanvasBase::get_painted_extent()
{
    if (!painted_extent) {
        // get_extent may show a waiting picture, which forgets the extent.
        const Rect extent = get_extent();
        painted_extent = extent;
    }
    return *painted_extent;
}

// Dropping the kept extent here bounds how long it can be stale after a change that no refresh
// call reported.
void CanvasBase::OnInternalIdle()
{
    // Run for every window at idle, whatever its idle handlers do, also
    // while a modal dialog's loop runs: a tool tip left over the dialog
    // would hide its buttons.
    painted_extent.reset();
    if (tooltip != nullptr && tooltip->IsShown() && (::is_modal_dialog_open() || !IsShownOnScreen()))
        hide_tooltip();
    wxWindow::OnInternalIdle();
}

// Measures a text in the canvas font and remembers the result. The descent is added to the
// measured height, so a height of 15 with a descent of 3 gives 18.
wxSize CanvasBase::label_extent(const wxString& text)
{
    const wxFont font = GetFont();
    // Kept sizes hold for one font; after a change of font they would all be wrong, so the whole
    // table goes.
    if (font != measured_font) {
        measured_font = font;
        label_extents.clear();
    }
    auto found = label_extents.find(text);
    if (found != label_extents.end())
        return found->second;
    wxClientDC dc(this);
    dc.SetFont(font);
    wxCoord width = 0;
    wxCoord height = 0;
    wxCoord descent = 0;
    dc.GetTextExtent(text, &width, &height, &descent);
    const wxSize extent(width, height + descent);
    // Kept only as the screen measures it: a canvas not yet shown may be
    // measured otherwise. A bound on what a long-lived canvas keeps.
    if (!IsShownOnScreen())
        return extent;
    // The table is emptied as a whole when full, which needs no record of which text was used
    // last; texts still in use are simply measured again.
    if (label_extents.size() >= 20000)
        label_extents.clear();
    label_extents.emplace(text, extent);
    return extent;
}

// Layers the picture from back to front: background colour, picture, shapes, drag outline. It
// works on whatever context it is handed, painting or not, and leaves that context's scale as it
// found it.
void CanvasBase::draw(wxDC& dc)
{
    dc.SetBackground(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    // Bit 0 of the layer mask switches the picture. Its bitmap is already scaled to the zoom by
    // update_background, so it must be drawn before the zoom is put on the context, or it would be
    // scaled twice.
    if ((layer_mask & 1) && background_bitmap.IsOk())
        dc.DrawBitmap(background_bitmap, background_position, true);
    // The shapes, their text and lines are drawn in drawing units: the
    // context's scale gives them the view's size.
    double kept_x = 1.0;
    // The context may carry a scale of its own, so the zoom is multiplied in and not set outright:
    // a context at 2 with a zoom of 0.5 draws the shapes at 1.
    double kept_y = 1.0;
    dc.GetUserScale(&kept_x, &kept_y);
    dc.SetUserScale(kept_x * zoom, kept_y * zoom);
    draw_shapes(dc);
    if (mode == mode_dragging) {
        // The outline is drawn afresh on every paint, so it needs no
        // inverting to be taken away: white under black dots shows on any
        // background.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(*wxWHITE, 1, wxPENSTYLE_SOLID));
        dc.DrawRectangle(drag_rect);
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(drag_rect);
    }
    dc.SetUserScale(kept_x, kept_y);
}

// Paints back to front by walking the list in reverse, then makes two more passes for the things
// that must lie above every shape. The later passes use the shapes kept by the first, so they skip
// the same hidden and untouched ones.
void CanvasBase::draw_shapes(wxDC& dc)
{
    dc.SetFont(GetFont());
    painted_shapes.clear();
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
        ShapeBase& shape = **it;
        if ((shape.layer() & layer_mask) == 0)
            continue;
        // A shape wholly off the part drawn would change none of its pixels
        // (an edit draws a few shapes' places, not the plan).
        if (!meets_paint_region(shape))
            continue;
        // Raw pointers that are good for this call alone: the list is emptied at the end so that
        // none outlives its shape.
        painted_shapes.push_back(&shape);
        if (selected_shape == *it)
            shape.draw_selected(dc);
        else
            shape.draw(dc);
        shape.draw_label(dc);
    }
    // Lines' end pictures over every line and body: a line running past a
    // station never covers the ports of its links.
    for (ShapeBase* shape : painted_shapes)
        shape->draw_ends(dc);
    // A hot port's mark lies within its shape's paint rectangles: only the
    // shapes drawn above can show one here.
    for (ShapeBase* shape : painted_shapes)
        shape->draw_hot_port(dc);
    painted_shapes.clear();
}

// A quick first test against each row's span from its first to its last marked cell. It may say
// yes wrongly but not no: with cells 2 and 9 marked the span is 2 to 9, and a window over cells 4
// and 5 passes though neither is marked. The window must be non-empty and lie within the grid,
// since its rows index the spans unchecked.
bool CanvasBase::meets_paint_rows(const wxRect& window) const
{
    const int left = window.x / paint_cell;
    const int right = window.GetRight() / paint_cell;
    for (int row = window.y / paint_cell; row <= window.GetBottom() / paint_cell; ++row) {
        const std::pair<int, int>& span = paint_row_spans[std::size_t(row)];
        if (span.first <= right && span.second >= left)
            return true;
    }
    return false;
}

// Tells whether a shape touches a marked cell. Its bounds, if it has any, are tried first against
// the row spans, which spares most of the work for shapes far away; then its rectangles are tried
// cell by cell. The bounds must therefore enclose all the rectangles, or a shape would be left out
// of the paint.
bool CanvasBase::meets_paint_region(ShapeBase& shape)
{
    if (!painting)
        return true;
    const wxRect grid(0, 0, paint_grid.x * paint_cell, paint_grid.y * paint_cell);
    if (std::optional<wxRect> bounds = shape.get_paint_bounds()) {
        wxRect window = drawing_to_window(*bounds, zoom);
        // Widened by a pixel for rounding, just as refresh_shape widens what it invalidates; the
        // two must agree, or a shape could be invalidated and then skipped here.
        window.Inflate(1, 1);
        window.Intersect(grid);
        if (window.IsEmpty() || !meets_paint_rows(window))
            return false;
    }
    // A member reused from shape to shape, so its memory is not allocated anew for each one in a
    // paint.
    shape_rects.clear();
    shape.get_paint_rects(shape_rects);
    for (const wxRect& rect : shape_rects) {
        wxRect window = drawing_to_window(rect, zoom);
        window.Inflate(1, 1);
        window.Intersect(grid);
        if (window.IsEmpty())
            continue;
        // GetRight and GetBottom are the last pixels inside, so both ends count. With cells of 16
        // pixels, a rectangle at x 30 of width 10 ends at pixel 39 and takes columns 1 and 2.
        // Clipping to the grid above keeps the indexes in range.
        const int left = window.x / paint_cell;
        const int right = window.GetRight() / paint_cell;
        const int top = window.y / paint_cell;
        const int bottom = window.GetBottom() / paint_cell;
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                if (paint_cells[std::size_t(row) * std::size_t(paint_grid.x) + std::size_t(column)])
                    return true;
    }
    return false;
}

// Invalidates the places the shape takes now. A change that moves or resizes it needs a call
// before and another after, or the old picture stays on the screen. The kept extent is dropped
// even when refreshes are not taken at the moment, because the shape has changed all the same.
void CanvasBase::refresh_shape(ShapeBase& shape, bool with_lines)
{
    painted_extent.reset();
    if (!takes_refreshes())
        return;
    std::vector<wxRect> rects;
    shape.get_paint_rects(rects);
    // Lines attached to the shape follow it when it moves, so their places are out of date along
    // with its own.
    if (with_lines)
        for (LineBase* line : shape.attached_lines)
            line->get_paint_rects(rects);
    const wxRect client(GetClientSize());
    for (const wxRect& rect : rects) {
        wxRect window = drawing_to_window(rect, zoom);
        window.Inflate(1, 1);
        window.Intersect(client);
        if (!window.IsEmpty())
            Refresh(false, &window);
    }
}

// The overview shows a body as a dot, which needs its own repaint when the body comes, goes or
// moves.
void CanvasBase::refresh_dot(const Point& position)
{
    painted_extent.reset();
    if (takes_refreshes())
        navigation->refresh_dot(position);
}

void CanvasBase::on_canvas_right_click(int, int) {}
void CanvasBase::on_canvas_left_up(int, int) {}

bool CanvasBaseHelpers::shape_order_less::operator()(const Tev::SharedPtr<ShapeBase>& a,
                                                      const Tev::SharedPtr<ShapeBase>& b) const
{
    return a->get_draw_order() < b->get_draw_order();
}

// Bodies must mirror the order of the main list, so they are listed again after every sort.
void CanvasBase::sort_shapes()
{
    // std::list::sort is stable: equal orders keep the order they came in.
    shapes.sort(CanvasBaseHelpers::shape_order_less());
    unsorted = false;
    list_bodies();
}

// Rebuilds the list of shapes that are not lines, in the same order. The pointers own nothing:
// whoever takes a shape out of the main list must take it out here too.
void CanvasBase::list_bodies()
{
    bodies.clear();
    for (const ShapePtr& shape : shapes)
        if (!shape->is_line())
            bodies.push_back(shape.get());
}

// Adds a shape at the place its default draw order gives it. With defer_sort it goes to the end
// unsorted and nothing is repainted, which keeps a bulk load from sorting or searching at each
// shape; the caller must then finish with sort_deferred_shapes.
void CanvasBase::add_shape(const ShapePtr& shape, bool defer_sort)
{
    painted_extent.reset();
    shape->set_draw_order(shape->get_default_draw_order());
    // A running number that keeps the order of adding, which the list itself loses when a
    // selection reorders it. on_key steps through the shapes by it.
    shape->added = ++shapes_added;
    if (defer_sort) {
        shapes.push_back(shape);
        if (!shape->is_line())
            bodies.push_back(shape.get());
        unsorted = true;
        return;
    }
    // The search below holds only for a sorted list. If deferred shapes are still waiting, the
    // whole list is sorted instead, which settles them as well.
    if (unsorted) {
        shapes.push_back(shape);
        sort_shapes();
    } else {
        // Where a stable sort would put it: after the last shape of the same
        // or a lower order. New shapes mostly belong at the end.
        int order = shape->get_draw_order();
        // Walks back from the end past all higher orders. With orders 1, 5, 5, 9 and a new 5, it
        // passes the 9, stops at the second 5 and inserts between them.
        auto place = shapes.end();
        while (place != shapes.begin() && (*std::prev(place))->get_draw_order() > order)
            --place;
        const bool last = place == shapes.end();
        shapes.insert(place, shape);
        // A body put at the very end of the main list also comes last among the bodies; anywhere
        // else its position there is unknown, so the list is rebuilt.
        if (!shape->is_line()) {
            if (last)
                bodies.push_back(shape.get());
            else
                list_bodies();
        }
    }
    refresh_shape(*shape, false);
    if (!shape->is_line())
        refresh_dot(shape->get_position());
}

void CanvasBase::sort_deferred_shapes()
{
    if (unsorted)
        sort_shapes();
}

// Undoes every tie to the shape before the list lets it go. A pointer that is not in the list
// changes no shape, and it is compared there, not followed.
void CanvasBase::remove_shape(ShapeBase* shape)
{
    painted_extent.reset();
    auto found = std::find_if(shapes.begin(), shapes.end(), [shape](const ShapePtr& p) { return p.get() == shape; });
    if (found == shapes.end())
        return;
    // Deselecting sorts the list, but sorting a std::list moves no elements in memory, so the
    // iterator found above still points at the shape.
    if (selected_shape == shape)
        set_selection(static_cast<ShapeBase*>(nullptr), true);
    if (tip_shape == shape)
        hide_tooltip();
    // Done while the shape is still alive and at its place, so that what it covered gets
    // repainted.
    refresh_shape(*shape, false);
    if (!shape->is_line()) {
        refresh_dot(shape->get_position());
        auto body = std::find(bodies.begin(), bodies.end(), shape);
        if (body != bodies.end())
            bodies.erase(body);
    }
    // Comes last: this may drop the final reference and destroy the shape, after which the pointer
    // passed in is dead.
    shapes.erase(found);
}

// Moves the selection and repaints the two shapes concerned. With make_visible, a body not wholly
// in view is centred with animation, even if it was selected already; lines are never scrolled to.
void CanvasBase::set_selection(const ShapePtr& shape, bool make_visible)
{
    // Keeps the former shape alive to the end of the call, where its order is restored and its
    // place repainted.
    ShapePtr previous = selected_shape;
    selected_shape = shape;
    if (shape && make_visible && !shape->is_line()) {
        if (!get_visible_rect().Contains(shape->get_window_rect()))
            centre_on(shape->get_position(), true);
    }
    if (previous != selected_shape) {
        // One lower brings the shape in front of its equals: from a default of 5 it goes to 4,
        // sorts ahead of the other 5s and so is drawn after them and hit before them. Deselecting
        // sets the default again, so repeated selections don't add up.
        if (selected_shape)
            selected_shape->set_draw_order(selected_shape->get_draw_order() - 1);
        if (previous)
            previous->set_draw_order(previous->get_default_draw_order());
        sort_shapes();
        // Only the two shapes look different (frame, grips, colour).
        if (previous)
            refresh_shape(*previous, false);
        if (selected_shape)
            refresh_shape(*selected_shape, false);
    }
}

// Finds the owning pointer for a raw one, so that the selection can share ownership. The raw
// pointer is just compared, which makes null and shapes not in the list harmless here.
void CanvasBase::set_selection(ShapeBase* shape, bool make_visible)
{
    auto found = std::find_if(shapes.begin(), shapes.end(), [shape](const ShapePtr& p) { return p.get() == shape; });
    // No such shape clears the selection the same way as an empty pointer
    // (the previous shape's draw order back, one sort and one repaint).
    set_selection(shape != nullptr && found != shapes.end() ? *found : ShapePtr(), make_visible);
}

// Changes the scale and leaves the origin, so the drawing's point at the top left stays put.
// Callers wanting another fixed point, such as the pointer in on_wheel, correct the origin
// afterwards.
void CanvasBase::set_zoom(double requested)
{
    zoom = clamp_zoom(requested, zoom);
    update_background();
    Refresh(false);
}

// The origin is the drawing's point shown at the window's top left. A value that is not finite is
// refused and the former view kept, since it would spoil all later conversions.
void CanvasBase::set_origin(const Point& new_origin)
{
    if (!std::isfinite(new_origin.x) || !std::isfinite(new_origin.y))
        return;
    origin = new_origin;
    update_background();
    Refresh(false);
}

void CanvasBase::centre_content()
{
    set_origin(centred_origin(get_extent().centre(), GetClientSize(), zoom));
}

// Sets the zoom and leaves the position alone; follow it with centre_content to bring the drawing
// into view. When no fitting zoom can be found the present one stays.
void CanvasBase::zoom_to_fit()
{
    if (shapes.empty())
        return;
    if (auto fitted = fit_zoom(GetClientSize(), get_extent()))
        set_zoom(*fitted);
}

void CanvasBase::on_view_options_changed() {}

// The overview's thumbnail depends on the mask, so it is rebuilt as well; an unchanged mask
// returns early and spares that work.
void CanvasBase::set_layer_mask(unsigned mask)
{
    if (mask == layer_mask)
        return;
    layer_mask = mask;
    navigation->rebuild_thumbnail();
    Refresh(false);
}

// The toggle shows what a click would do next, hence the hide image while the pad is out. All the
// button's states get the same image, or hovering or pressing would bring back the old one. The
// owner is not notified from here; on_toggle does that for a user's click.
void CanvasBase::show_scroll_pad(bool shown)
{
    pad_shown = shown;
    const wxBitmap& image = shown ? hide_pad_image : show_pad_image;
    pad_toggle->SetBitmapLabel(image);
    pad_toggle->SetBitmapPressed(image);
    pad_toggle->SetBitmapFocus(image);
    pad_toggle->SetBitmapDisabled(image);
    pad_toggle->SetBitmapCurrent(image);
    for (wxWindow* button : std::initializer_list<wxWindow*>{scroll_up, scroll_left, fit, scroll_right, scroll_down})
        button->Show(shown);
}

void CanvasBase::show_navigation(bool expanded) { navigation->set_expanded(expanded); }

bool CanvasBase::is_navigation_shown() const { return navigation->is_expanded(); }

wxCursor CanvasBase::get_default_cursor() { return wxCursor(wxCURSOR_HAND); }
wxCursor CanvasBase::get_mode_cursor() { return get_default_cursor(); }

// Offers the event to the selected shape first and tells whether it took it. While a shape is
// being tracked or is busy it gets events from outside its area too, so a quick movement doesn't
// lose it.
bool CanvasBase::route_mouse_to_selection(wxMouseEvent& event)
{
    if (!selected_shape || !movable)
        return false;
    if (mode != mode_shape_tracking && !selected_shape->hit_test(event.GetPosition(), true) && !selected_shape->is_busy()) {
        // The pointer is off the shape, so a port still marked as being under it must be unmarked.
        selected_shape->clear_hot_port();
        return false;
    }
    return selected_shape->on_mouse(event);
}

// Brings a point to the middle of the window, in one jump or in visible steps. The animation runs
// inside the call, so on return the view is at its goal.
void CanvasBase::centre_on(const Point& point, bool animate)
{
    Point target = centred_origin(point, GetClientSize(), zoom);
    // Needed for the loop below as well: a NaN never compares equal, so the steps would not end.
    if (!std::isfinite(target.x) || !std::isfinite(target.y))
        return;
    if (!animate) {
        set_origin(target);
        return;
    }
    Point current = origin;
    // Ends when the origin equals the target exactly, so centring_step has to land on it and not
    // merely come near. Update paints at once; without it the steps' repaints would merge and just
    // the last would show.
    do {
        current = centring_step(current, target);
        set_origin(current);
        Update();
    } while (current.x != target.x || current.y != target.y);
}

// Leaves the view alone when the point is already in sight, so it doesn't jump without need.
void CanvasBase::scroll_to_show(const Point& point)
{
    if (!shows(point, origin, GetClientSize(), zoom))
        centre_on(point, false);
}

CanvasBase::ShapePtr CanvasBase::find_shape_at(int x, int y, bool with_ports)
{
    return find_shape_at_drawing(to_drawing(wxPoint(x, y), zoom), with_ports);
}

// Takes the first hit from the front among visible layers, then lets two exceptions overrule it,
// one in favour of a body and one in favour of a line. The point is in drawing units;
// find_shape_at converts from window pixels.
CanvasBase::ShapePtr CanvasBase::find_shape_at_drawing(const wxPoint& point, bool with_ports)
{
    ShapePtr top;
    for (const ShapePtr& shape : shapes)
        if ((shape->layer() & layer_mask) != 0 && shape->hit_test(point, with_ports)) {
            top = shape;
            break;
        }
    // A line drawn over a shape's picture leaves the click there to it.
    if (top && top->is_line())
        for (const ShapePtr& shape : shapes)
            if (!shape->is_line() && (shape->layer() & layer_mask) != 0 && shape->shows_at(point))
                return shape;
    // A shape found only by the margin its grips may take, where none of its
    // ports is, leaves the point to a line passing there: a line drawn below
    // the shapes keeps its click and tool tip up to their edges.
    if (top && !top->is_line() && with_ports && !top->hit_test(point, false) && top->port_at(point) == -1)
        for (const ShapePtr& shape : shapes)
            if (shape->is_line() && (shape->layer() & layer_mask) != 0 && shape->hit_test(point, true))
                return shape;
    return top;
}

// Gives the frontmost shape that overlaps the rectangle by more than nothing: spans 0 to 10 and 10
// to 20 give right - left = 0 and don't count. Unlike the search by point, it takes no account of
// the layer mask.
CanvasBase::ShapePtr CanvasBase::find_shape_in_rect(const Rect& rect, bool with_ports, bool include_lines)
{
    for (const ShapePtr& shape : shapes) {
        if (shape->is_line() && !include_lines)
            continue;
        Rect r = shape->get_model_rect(with_ports);
        double left = std::max(r.x, rect.x);
        double top = std::max(r.y, rect.y);
        double right = std::min(r.x + r.width, rect.x + rect.width);
        double bottom = std::min(r.y + r.height, rect.y + rect.height);
        if (right - left > 0 && bottom - top > 0)
            return shape;
    }
    return ShapePtr();
}

// The smallest x and the smallest y over the bodies, which may come from two different shapes. The
// search starts at a default Point, so the result is never beyond that, and an empty canvas
// returns it.
Point CanvasBase::get_min_position()
{
    Point least;
    for (const ShapePtr& shape : shapes) {
        if (shape->is_line())
            continue;
        least.x = std::min(least.x, shape->get_position().x);
        least.y = std::min(least.y, shape->get_position().y);
    }
    return least;
}

// Drops the tool tip's and the bodies' raw pointers before their shapes go. The selected shape
// outlives the list through the selection's own reference, until set_selection releases it.
void CanvasBase::clear_shapes()
{
    painted_extent.reset();
    hide_tooltip();
    bodies.clear();
    shapes.clear();
    set_selection(static_cast<ShapeBase*>(nullptr), true);
    Refresh(false);
}

// Sets the cursor for the select mode alone; in other modes it stays as it is.
void CanvasBase::set_mode(int new_mode)
{
    mode = new_mode;
    if (mode == mode_select)
        SetCursor(get_mode_cursor());
}

// Stops a pending timer either way. After switching on, the next movement of the mouse starts it
// afresh.
void CanvasBase::set_tooltips_enabled(bool on)
{
    tooltips_enabled = on;
    tooltip_timer.Stop();
    if (!on)
        hide_tooltip();
}

// Forgets the shape and port even if no tip is up, so tip_shape can't be left pointing at a shape
// about to go.
void CanvasBase::hide_tooltip()
{
    tip_shape = nullptr;
    tip_port = -1;
    if (tooltip != nullptr && tooltip->IsShown())
        tooltip->Hide();
}

double CanvasBase::next_wheel_zoom(double current, bool in) { return wheel_zoom(current, in); }

TooltipWindow* CanvasBase::get_tooltip() const
{
    // Not at the start: its frame and HTML view are a good part of a
    // program's way to its first window, and many runs never hover over a
    // shape.
    if (tooltip == nullptr)
        tooltip = new TooltipWindow(const_cast<CanvasBase*>(this));
    return tooltip;
}

// Starting again at each movement makes the tip wait until the pointer has rested for the whole
// delay. With a tip up and the timer running, that run is left to finish.
void CanvasBase::restart_tooltip_timer()
{
    if (tooltips_enabled && !(tooltip != nullptr && tooltip->IsShown() && tooltip_timer.IsRunning()))
        tooltip_timer.StartOnce(tooltip_delay);
}

// Takes a picture that has no file, so the name of an earlier file is cleared and can't be taken
// for its source.
void CanvasBase::set_background_image(const wxImage& image)
{
    painted_extent.reset();
    background_image = image;
    background_file.clear();
    navigation->set_image(background_image);
    update_background();
    Refresh(false);
}

// An empty name removes the picture. The name is kept even when reading fails, so it tells what
// was asked for and not whether a picture is there.
void CanvasBase::set_background_file(const wxString& file_name)
{
    background_file = file_name;
    if (file_name.empty()) {
        background_image = wxImage();
    } else {
        // A file that cannot be read leaves no picture, silently; its bytes
        // meet the picture reader under the program's bound.
        wxLogNull quiet;
        wxFFileInputStream in(file_name);
        const Tev::Pictures::PictureRead read =
            in.IsOk() ? Tev::Pictures::read_picture_stream(in, Tev::Pictures::picture_handler_bound())
                      : Tev::Pictures::PictureRead();
        background_image = read.is_read() ? Tev::Pictures::to_image(read.picture) : wxImage();
    }
    navigation->set_image(background_image);
    update_background();
    Refresh(false);
}

// Cuts out the part of the picture in view and scales just that, so the bitmap stays about the
// window's size at any zoom. With zoom 2, origin -10,20, a window of 400 by 300 and a picture of
// 100 by 100, the part is 100 by 80 from 0,20; it becomes 200 by 160, drawn at 20,0. It must run
// again whenever the zoom, the origin, the window's size or the picture changes.
void CanvasBase::update_background()
{
    if (!background_image.IsOk()) {
        background_bitmap = wxBitmap();
        return;
    }
    wxSize client = GetClientSize();
    wxPoint client_origin = GetClientAreaOrigin();
    double picture_w = background_image.GetWidth();
    double picture_h = background_image.GetHeight();
    double left = client_origin.x / zoom + origin.x;
    double top = client_origin.y / zoom + origin.y;
    double sx = std::max(0.0, left);
    double sy = std::max(0.0, top);
    double right = std::min(left + client.x / zoom, picture_w);
    double bottom = std::min(top + client.y / zoom, picture_h);
    double w = right - sx;
    double h = bottom - sy;
    // Written as a negated test so that a NaN also ends here. An empty bitmap makes draw skip the
    // picture when it is out of view.
    if (!(w > 1) || !(h > 1)) {
        background_bitmap = wxBitmap();
        return;
    }
    wxImage part;
    // With the whole picture in view, the copy GetSubImage would make is spared.
    if (sx == 0 && sy == 0 && w == picture_w && h == picture_h)
        part = background_image;
    else
        part = background_image.GetSubImage(wxRect(saturating_trunc(sx), saturating_trunc(sy), saturating_trunc(w),
                                                   saturating_trunc(h)));
    background_position = wxPoint(left < 0 ? saturating_trunc(-left * zoom) : 0,
                                  top < 0 ? saturating_trunc(-top * zoom) : 0);
    int scaled_w = saturating_trunc(zoom * w);
    int scaled_h = saturating_trunc(zoom * h);
    // At a small zoom the part may shrink to less than a pixel, and Scale needs a size of at least
    // one each way.
    if (!part.IsOk() || scaled_w < 1 || scaled_h < 1) {
        background_bitmap = wxBitmap();
        return;
    }
    background_bitmap = wxBitmap(part.Scale(scaled_w, scaled_h, wxIMAGE_QUALITY_NORMAL));
}

void CanvasBase::print(const wxString& title)
{
    // The file printer writes where file questions start, not in the
    // folder the program was started from.
    Tev::Gui::PrintFileFolder folder(print_data);
    wxPrintDialogData dialog_data(print_data);
    wxPrinter printer(&dialog_data);
    Printout printout(this, title);
    // The settings chosen in the dialog are kept for next time only if printing succeeded; a
    // cancelled dialog leaves the former ones.
    if (Tev::Gui::counted_modal([&] { return printer.Print(this, &printout, true); }))
        print_data = printer.GetPrintDialogData().GetPrintData();
}

// The shape's own bounds if it gives them, otherwise the union of its rectangles. wxRect::Union
// ignores an empty operand, so starting from an empty rectangle does not pull in the point 0,0.
wxRect CanvasBase::drawn_bounds(ShapeBase& shape)
{
    if (std::optional<wxRect> bounds = shape.get_paint_bounds())
        return *bounds;
    std::vector<wxRect> rects;
    shape.get_paint_rects(rects);
    wxRect bounds;
    for (const wxRect& rect : rects)
        bounds.Union(rect);
    return bounds;
}

// Draws the shapes that meet an area given in drawing units, and puts no zoom on the context, so
// the caller sets the scale. It relies on each shape's bounds and not on the paint cells, which
// belong to on_paint.
void CanvasBase::draw_shapes_within(wxDC& dc, const Rect& area)
{
    dc.SetFont(GetFont());
    // Rounded outwards with a unit to spare on each side: x 10.4 and width 20.2 give a start of 9
    // and a width of 23, reaching 32 where the area ends at 30.6.
    const wxRect within(saturating_trunc(std::floor(area.x)) - 1, saturating_trunc(std::floor(area.y)) - 1,
                        saturating_trunc(std::ceil(area.width)) + 2, saturating_trunc(std::ceil(area.height)) + 2);
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
        ShapeBase& shape = **it;
        if ((shape.layer() & layer_mask) == 0 || !drawn_bounds(shape).Intersects(within))
            continue;
        if (selected_shape == *it)
            shape.draw_selected(dc);
        else
            shape.draw(dc);
        shape.draw_label(dc);
    }
}

// Records what needs painting in three forms before drawing: the rectangles in drawing units, the
// cells they touch, and a span of cells for each row. draw_shapes then asks meets_paint_region,
// which reads the cells and spans.
void CanvasBase::on_paint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // The overview's map follows the extent; an edit that changes the
    // extent moves all its dots.
    navigation->check_extent();
    const wxSize client = GetClientSize();
    // Rounded up so that a partly covered cell at the edge counts: with 16-pixel cells, a width of
    // 100 gives (100 + 15) / 16 = 7 columns.
    paint_grid = wxSize((std::max(0, client.x) + paint_cell - 1) / paint_cell,
                        (std::max(0, client.y) + paint_cell - 1) / paint_cell);
    paint_cells.assign(std::size_t(paint_grid.x) * std::size_t(paint_grid.y), false);
    paint_parts.clear();
    for (wxRegionIterator part(GetUpdateRegion()); part; ++part) {
        wxRect rect = part.GetRect();
        // Rounded outwards, so a part is never too small: at zoom 2, x 5 with width 4 runs from
        // floor(2.5) = 2 to ceil(4.5) = 5, a width of 3.
        const int left = saturating_trunc(std::floor(rect.x / zoom));
        const int top = saturating_trunc(std::floor(rect.y / zoom));
        paint_parts.emplace_back(left, top,
                                 saturating_trunc(std::ceil((static_cast<double>(rect.x) + rect.width) / zoom)) - left,
                                 saturating_trunc(std::ceil((static_cast<double>(rect.y) + rect.height) / zoom)) - top);
        // The region may reach past the grid; unclipped, the loops below would write outside the
        // cells.
        rect.Intersect(wxRect(0, 0, paint_grid.x * paint_cell, paint_grid.y * paint_cell));
        if (rect.IsEmpty())
            continue;
        for (int row = rect.y / paint_cell; row <= rect.GetBottom() / paint_cell; ++row)
            for (int column = rect.x / paint_cell; column <= rect.GetRight() / paint_cell; ++column)
                paint_cells[std::size_t(row) * std::size_t(paint_grid.x) + std::size_t(column)] = true;
    }
    // A row with nothing marked keeps a first column past the end and a last of -1, which no
    // window can meet.
    paint_row_spans.assign(std::size_t(paint_grid.y), {paint_grid.x, -1});
    for (int row = 0; row < paint_grid.y; ++row) {
        std::pair<int, int>& span = paint_row_spans[std::size_t(row)];
        for (int column = 0; column < paint_grid.x; ++column)
            if (paint_cells[std::size_t(row) * std::size_t(paint_grid.x) + std::size_t(column)]) {
                span.first = std::min(span.first, column);
                span.second = column;
            }
    }
    // Its destructor ends the painting state however the block is left, by an exception too. With
    // the flag left set, later drawing outside a paint would be cut down to these stale cells.
    struct Painting {
        bool& flag;
        std::vector<wxRect>& parts;
        Painting(bool& flag, std::vector<wxRect>& parts) : flag(flag), parts(parts) { flag = true; }
        ~Painting()
        {
            flag = false;
            parts.clear();
        }
        Painting(const Painting&) = delete;
        Painting& operator=(const Painting&) = delete;
    } painting_now(painting, paint_parts);
    // Called with the context still in window pixels; draw puts the zoom on later and clears the
    // background first.
    before_draw(dc);
    draw(dc);
}

// Converts by way of an empty rectangle, so a point rounds just as the corners of shapes'
// rectangles do.
wxPoint CanvasBase::drawing_to_window_point(const wxPoint& drawing) const
{
    return drawing_to_window(wxRect(drawing, wxSize(0, 0)), zoom).GetTopLeft();
}

void CanvasBase::on_key(wxKeyEvent& event)
{
    // The canvas uses Tab and the arrows on a selection; every other key
    // goes on (Alt and a menu's letter, F10, Tab out of an empty selection,
    // Ctrl+Tab out of any).
    int key = event.GetKeyCode();
    // HasModifiers does not count Shift, so Shift+Tab steps forward just as Tab does.
    if (!selected_shape || event.HasModifiers()) {
        event.Skip();
        return;
    }
    if (key == WXK_TAB) {
        // The next shape in stacking order as the shapes were added (the
        // list itself puts the selected shape first among its equals, so
        // following it would only ever swap two shapes), the first after the
        // last. The key stays here: passed on, it would take the focus to
        // the pad.
        std::vector<ShapePtr> order(shapes.begin(), shapes.end());
        std::stable_sort(order.begin(), order.end(), [](const ShapePtr& a, const ShapePtr& b) {
            if (a->get_default_draw_order() != b->get_default_draw_order())
                return a->get_default_draw_order() < b->get_default_draw_order();
            return a->added < b->added;
        });
        // With shapes A, B and C added in that order at equal default orders, Tab goes from A to
        // B, from B to C and from C back to A. A lone shape is followed by itself.
        auto current = std::find(order.begin(), order.end(), selected_shape);
        auto next = current == order.end() ? order.begin() : std::next(current);
        if (next == order.end())
            next = order.begin();
        if (next != order.end())
            set_selection(*next, true);
        return;
    }
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // What a double click on the shape does.
        const wxRect rect = selected_shape->get_window_rect();
        // The handler takes window pixels, as it gets from on_mouse; the middle of the shape
        // stands in for the pointer.
        selected_shape->on_double_click(rect.GetPosition() + rect.GetSize() / 2);
        return;
    }
    Point position = selected_shape->get_position();
    switch (key) {
    case WXK_LEFT:
        position.x -= zoom;
        break;
    case WXK_RIGHT:
        position.x += zoom;
        break;
    case WXK_UP:
        position.y -= zoom;
        break;
    case WXK_DOWN:
        position.y += zoom;
        break;
    default:
        event.Skip();
        return;
    }
    selected_shape->set_position(position, true);
}

void CanvasBase::on_char(wxKeyEvent& event)
{
    // Keys were acted on when pressed.
    event.Skip();
}

// Keeps the overview in the bottom right corner and cuts the background anew, since another part
// of the picture may be in view.
void CanvasBase::on_size(wxSizeEvent& event)
{
    wxSize size = event.GetSize();
    navigation->Move(size.x - navigation->GetSize().x, size.y - navigation->GetSize().y);
    update_background();
    event.Skip();
}

// Runs a move by mouse in three stages: a press selects and arms, motion moves an outline, and the
// release moves the shape itself. The shape stays put until the end, so its position is set once
// for the whole drag.
void CanvasBase::drag_logic(wxMouseEvent& event)
{
    // The event is in drawing units.
    wxPoint at = event.GetPosition();
    if (event.LeftDown()) {
        mode = mode_select;
        drag_armed = false;
        set_selection(find_shape_at_drawing(at, true), false);
        // The shape may want the press for itself, for instance at a grip. Only a press it leaves
        // alone arms a drag, with the offset from its corner noted so that it doesn't jump to the
        // pointer.
        if (selected_shape && movable && !selected_shape->on_mouse(event)) {
            drag_rect = selected_shape->get_drawing_rect();
            drag_offset = at - drag_rect.GetTopLeft();
            drag_armed = true;
            Refresh(false);
        }
    } else if (event.Dragging() && event.LeftIsDown() && movable) {
        if (!selected_shape || selected_shape->is_line())
            return;
        // A drag must start over the selected shape; the pointer of a quick
        // one may be past its edge by its first motion.
        if (mode != mode_dragging && !drag_armed && !selected_shape->hit_test(at, true))
            return;
        mode = mode_dragging;
        drag_rect.SetPosition(at - drag_offset);
        Refresh(false);
    } else if (event.LeftUp()) {
        drag_armed = false;
        // A press and release without motion never became a drag, so a plain click moves nothing.
        if (mode != mode_dragging)
            return;
        mode = mode_select;
        // The scale is 1 because the point is already in drawing units; just the origin is left to
        // apply.
        Point d = to_model(at - drag_offset, origin, 1.0);
        drag_offset = wxPoint();
        drag_rect = wxRect();
        if (selected_shape) {
            int w = selected_shape->get_width();
            int h = selected_shape->get_height();
            // Positions are centres while the outline gives the corner: a corner at 135,75 on a
            // shape of 20 by 10 becomes 145,80.
            selected_shape->set_position(Point{d.x + w / 2, d.y + h / 2}, true);
        }
    }
}

// Passes an event on in a fixed order: the selected shape, then dragging and clicks, then the tool
// tip. drag_logic comes before the click handlers because a press there settles the selection that
// on_left_up is later sent to.
void CanvasBase::on_mouse(wxMouseEvent& event)
{
    // Shapes see the pointer in drawing units; menus and the owner's
    // handlers keep window pixels.
    wxMouseEvent drawn(event);
    wxPoint at = event.GetPosition();
    // The point -1,-1 stands for an event without a position, so it is not converted.
    if (at != wxPoint(-1, -1)) {
        wxPoint inside = to_drawing(at, zoom);
        drawn.m_x = inside.x;
        drawn.m_y = inside.y;
    }
    bool handled = route_mouse_to_selection(drawn);
    if (!handled) {
        if (mode != mode_shape_tracking)
            drag_logic(drawn);
        if (event.RightUp()) {
            if (at == wxPoint(-1, -1)) {
                if (selected_shape)
                    selected_shape->on_context_menu();
            } else {
                // Looks without ports, so a click in the margin around a shape does not count as
                // being on it.
                set_selection(find_shape_at(at.x, at.y, false), false);
                if (selected_shape)
                    selected_shape->on_right_click(at);
                else
                    on_canvas_right_click(at.x, at.y);
            }
        } else if (event.LeftDClick()) {
            set_selection(find_shape_at(at.x, at.y, false), false);
            if (selected_shape)
                selected_shape->on_double_click(at);
        } else if (event.LeftUp()) {
            if (!selected_shape)
                on_canvas_left_up(at.x, at.y);
            else
                selected_shape->on_left_up(at);
        }
    }
    follow_tooltip(event, at);
    if (event.Moving() && tooltips_enabled) {
        // Remembered for on_timer, which shows a tip only if the pointer is still here.
        last_mouse = at;
        restart_tooltip_timer();
    }
    // An event the shape took stops here; the others go on to the default handling, which among
    // other things gives the window the focus.
    if (!handled)
        event.Skip();
}

// Only ever hides a tip; showing one is left to the timer. A tip goes on a press, when the pointer
// leaves, or when it comes over another shape or another port of the same one.
void CanvasBase::follow_tooltip(wxMouseEvent& event, const wxPoint& at)
{
    if (tooltip == nullptr || !tooltip->IsShown())
        return;
    if (event.ButtonDown() || event.ButtonDClick() || event.Leaving()) {
        hide_tooltip();
        return;
    }
    if (!event.Moving() && !event.Dragging())
        return;
    // After the selected shape heard the motion: its port under the
    // pointer is the one it has now.
    const ShapePtr under = find_shape_at(at.x, at.y, true);
    if (under.get() != tip_shape || (under && under->get_hot_port() != tip_port))
        hide_tooltip();
}

// Scrolls, or zooms with Ctrl held. Scrolling takes fractions of a notch as they come, while
// zooming saves them up.
void CanvasBase::on_wheel(wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta();
    // Guards the division below.
    if (delta <= 0)
        return;
    hide_tooltip();
    // A rotation of 60 with a delta of 120 is half a notch.
    const double notches = double(event.GetWheelRotation()) / delta;
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL) {
        // The toolkit turns a horizontal wheel positive to the right.
        set_origin(wheel_scrolled_origin(get_origin(), -notches, true, get_zoom()));
        return;
    }
    if (!event.ControlDown()) {
        set_origin(wheel_scrolled_origin(get_origin(), notches, event.ShiftDown(), get_zoom()));
        return;
    }
    // A step a whole notch; a smooth wheel's fractions add up to one.
    wheel_zoom_rest += notches;
    // Three events of 0.4 add up to 1.2, which makes one step and leaves 0.2 for the next; a fast
    // turn may make several steps in one event.
    while (wheel_zoom_rest >= 1 || wheel_zoom_rest <= -1) {
        const bool in = wheel_zoom_rest > 0;
        wheel_zoom_rest += in ? -1 : 1;
        const double before = get_zoom();
        const Point origin_before = get_origin();
        set_zoom(next_wheel_zoom(before, in));
        // Moves the origin so that the drawing's point under the pointer stays there. It needs the
        // zoom and origin from before the step, and it is skipped at the limits, where the zoom
        // did not change.
        if (get_zoom() != before)
            set_origin(zoomed_origin(origin_before, event.GetPosition(), before, get_zoom()));
    }
}

// Opens the menu asked for by keyboard, at the middle of the selected shape or, without one, of
// the window.
void CanvasBase::on_context_request(wxContextMenuEvent& event)
{
    // A click's request is the mouse handler's (its right button).
    if (event.GetPosition() != wxDefaultPosition) {
        event.Skip();
        return;
    }
    hide_tooltip();
    if (!selected_shape) {
        const wxSize client = GetClientSize();
        keyboard_menu_point = wxPoint(client.x / 2, client.y / 2);
        on_canvas_right_click(keyboard_menu_point.x, keyboard_menu_point.y);
    } else {
        const wxRect rect = selected_shape->get_window_rect();
        keyboard_menu_point = rect.GetPosition() + rect.GetSize() / 2;
        selected_shape->on_context_menu();
    }
    // The point is set only while the menu's handlers run; a default position outside that time
    // tells that no keyboard request is under way.
    keyboard_menu_point = wxDefaultPosition;
}

void CanvasBase::on_timer(wxTimerEvent&)
{
    wxPoint mouse = ScreenToClient(wxGetMousePosition());
    // The pointer has moved on without the canvas hearing of it, for example out of the window, so
    // no tip is due.
    if (mouse != last_mouse)
        return;
    ShapePtr shape = find_shape_at(last_mouse.x, last_mouse.y, true);
    TooltipWindow* tip = get_tooltip();
    // The shape may be null when nothing lies under the pointer. It is followed further down only
    // after the tip has proved to be shown.
    tip->show_for(shape);
    if (!tip->IsShown()) {
        tip_shape = nullptr;
        return;
    }
    tip_shape = shape.get();
    tip_port = shape->get_hot_port();
    const wxPoint pointer = wxGetMousePosition();
    wxWindow* parent = GetParent();
    // The parent's rectangle on the screen.
    const wxRect bounds = parent != nullptr ? parent->GetScreenRect() : wxRect(wxGetDisplaySize());
    // Placed after show_for, when the tip has its content, so that its present size is used to fit
    // it within the parent's rectangle.
    tip->Move(tooltip_position(pointer, tip->GetSize(), bounds));
}

// Moves the view and not the drawing: up lowers the origin's y, so what lies above comes into
// sight. The step is 25 times the zoom, in drawing units.
void CanvasBase::on_pad(wxCommandEvent& event)
{
    Point moved = origin;
    switch (event.GetId()) {
    case scroll_up_id:
        moved.y += saturating_trunc(-25 * zoom);
        break;
    case scroll_left_id:
        moved.x += saturating_trunc(-25 * zoom);
        break;
    case scroll_right_id:
        moved.x += saturating_trunc(25 * zoom);
        break;
    case scroll_down_id:
        moved.y += saturating_trunc(25 * zoom);
        break;
    case fit_id:
        // In this order, because centring depends on the zoom.
        zoom_to_fit();
        centre_content();
        return;
    default:
        return;
    }
    set_origin(moved);
}

// Reports the change so that the owner can react to it. Calling show_scroll_pad directly does not,
// so applying saved settings causes no report.
void CanvasBase::on_toggle(wxCommandEvent&)
{
    show_scroll_pad(!pad_shown);
    on_view_options_changed();
}

} // namespace Shapes
