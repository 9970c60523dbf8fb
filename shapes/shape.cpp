/*
 * Draws shapes on a canvas, answers where they lie and moves ports between their sides with the
 * mouse. A shape stores the centre of its place in the canvas's content; get_drawing_rect turns
 * that into a rectangle in drawing units, and painting, hit tests and port places start from it.
 * Drawing is first cut down to what lies near the context's visible area. Ports are counted
 * entries under a key, each on one side, and the canvas's mode tells whether one is being dragged.
 * Changes that alter the area a shape covers ask for a repaint both before and after, so that the
 * old place is cleared too.
 */
#include "shapes/shape.h"

#include "shapes/artwork.h"
#include "shapes/canvas.h"

#include <wx/graphics.h>

#include <algorithm>
#include <cmath>

namespace Shapes {

DrawnArea drawn_area(wxDC& dc)
{
    DrawnArea area;
    if (!dc.GetClippingBox(area.box)) {
        wxSize size = dc.GetSize();
        area.box = wxRect(dc.DeviceToLogicalX(0), dc.DeviceToLogicalY(0), dc.DeviceToLogicalXRel(size.x),
                          dc.DeviceToLogicalYRel(size.y));
    }
    area.margin = std::max({draw_margin, dc.DeviceToLogicalXRel(8) + 1, dc.DeviceToLogicalYRel(8) + 1});
    return area;
}

// An empty result means that nothing of the rectangle is worth drawing, which callers test before
// they touch the context.
wxRect drawable(wxDC& dc, const wxRect& rect)
{
    const DrawnArea area = drawn_area(dc);
    return drawable_part(rect, area.box, area.margin);
}

bool drawable_segment(wxDC& dc, const wxPoint& a, const wxPoint& b)
{
    const DrawnArea area = drawn_area(dc);
    return segment_near(a, b, area.box, area.margin);
}

void draw_text(wxDC& dc, const wxString& text, const wxPoint& at)
{
    // The context draws a text without a background; several lines and a
    // solid background take the toolkit's own way.
    wxGraphicsContext* context = dc.GetGraphicsContext();
    if (context == nullptr || text.empty() || dc.GetBackgroundMode() != wxBRUSHSTYLE_TRANSPARENT ||
        dc.GetLogicalFunction() != wxCOPY || text.find('\n') != wxString::npos) {
        dc.DrawText(text, at);
        return;
    }
    context->DrawText(text, at.x, at.y);
}

namespace {


// Saves a context's pen and brush and puts them back.
class PenAndBrush {
public:
    // Holds a reference to the context, so it must not outlive it; as a local variable it restores
    // the pen and brush on every way out of a draw method.
    explicit PenAndBrush(wxDC& dc) : dc(dc), pen(dc.GetPen()), brush(dc.GetBrush()) {}
    ~PenAndBrush()
    {
        dc.SetPen(pen);
        dc.SetBrush(brush);
    }

private:
    wxDC& dc;
    wxPen pen;
    wxBrush brush;
};

// Drawn once and shared (bitmaps share their pixels when copied): a network
// of thousands of shapes would draw the same knob for each. Never freed, so
// that it outlives the toolkit.
const wxBitmap& shared_grip_knob()
{
    // Built at the first call, which comes from a shape's constructor, not at program start, since
    // a bitmap needs the toolkit running.
    static const wxBitmap* knob = new wxBitmap(Artwork::grip_knob());
    return *knob;
}

} // namespace

ShapeBase::ShapeBase(CanvasBase* canvas) : canvas(canvas), grip_image(shared_grip_knob())
{
    // The canvas's set of known shapes holds bare pointers: the entry made here is taken out by
    // the destructor.
    if (canvas != nullptr)
        canvas->known_shapes.insert(this);
}

ShapeBase::~ShapeBase()
{
    // The canvas is used here, so it must still exist when a shape that points to it is destroyed.
    if (canvas != nullptr)
        canvas->known_shapes.erase(this);
}

void ShapeBase::refresh_canvas(bool with_lines)
{
    if (canvas != nullptr)
        canvas->refresh_shape(*this, with_lines);
}

// Several ports on one side give a single entry, as the result is a set.
std::set<int> ShapeBase::used_sides() const
{
    std::set<int> used;
    for (const auto& entry : ports)
        used.insert(entry.second.side);
    return used;
}

void ShapeBase::draw(wxDC& dc)
{
    // The body is grown by the line width on each side, so the outline lies round the rectangle
    // instead of over the label.
    wxRect body = get_drawing_rect();
    body.Inflate(line_width, line_width);
    wxRect part = drawable(dc, body);
    if (part.IsEmpty())
        return;
    PenAndBrush saved(dc);
    dc.SetPen(wxPen(outline_colour, line_width, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(fill_colour, wxBRUSHSTYLE_SOLID));
    dc.DrawRoundedRectangle(part, 10.0);
}

void ShapeBase::draw_selected(wxDC& dc)
{
    PenAndBrush saved(dc);
    dc.SetPen(wxPen(selection_colour, selection_width, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxRect rect = get_drawing_rect();
    wxRect frame = rect;
    // Half a knob's size outside the rectangle. The knobs below are drawn for each outer side,
    // whether or not a port sits there, and even when the frame itself is out of sight.
    frame.Inflate(grip_image.GetWidth() / 2, grip_image.GetHeight() / 2);
    wxRect part = drawable(dc, frame);
    if (!part.IsEmpty())
        dc.DrawRectangle(part);
    for (int side : outer_sides) {
        wxPoint at = rect.GetTopLeft() + grip_offset(side);
        dc.DrawBitmap(grip_image, at, true);
    }
}

void ShapeBase::draw_ends(wxDC&) {}

void ShapeBase::draw_hot_port(wxDC& dc)
{
    // With no hot port the key is -1; that, or the key of a port removed meanwhile, is not found
    // and nothing is marked.
    auto port = ports.find(hot_port);
    if (port == ports.end())
        return;
    int g = saturating_trunc(get_grip_size());
    dc.SetPen(*wxRED_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxPoint at = get_drawing_rect().GetTopLeft() + grip_offset(port->second.side);
    dc.DrawRoundedRectangle(wxRect(at, wxSize(g, g)), 3.0);
}

void ShapeBase::draw_label(wxDC& dc)
{
    wxRect rect = get_drawing_rect();
    // Centred across the shape and set against its bottom edge; with a label wider than the shape
    // the offset is negative and the box sticks out on both sides.
    wxRect box(rect.x + (rect.width - label_width) / 2, rect.y + rect.height - label_height, label_width,
               label_height);
    wxRect part = drawable(dc, box);
    if (part.IsEmpty())
        return;
    // The gradient runs over the whole box; only the part drawn is filled,
    // with the colours the box has there.
    auto grey_at = [&box](long long y) {
        // White at the top of the box, level 204 at its bottom. In a box 20 high, a part that
        // starts 10 down has t = 0.5 and begins at level 230 (229.5 rounded).
        double t = box.height > 0 ? static_cast<double>(y - box.y) / box.height : 0.0;
        auto level = static_cast<unsigned char>(std::lround(255 - (255 - 204) * std::clamp(t, 0.0, 1.0)));
        return wxColour(level, level, level);
    };
    // The sum is widened before adding, because the top and height of a part far out could
    // overflow an int.
    dc.GradientFillLinear(part, grey_at(part.y), grey_at(static_cast<long long>(part.y) + part.height), wxSOUTH);
    draw_text(dc, label, box.GetTopLeft());
}

void ShapeBase::on_right_click(const wxPoint&) {}
void ShapeBase::on_double_click(const wxPoint&) {}
void ShapeBase::on_left_up(const wxPoint&) {}
void ShapeBase::on_context_menu() {}
void ShapeBase::describe(std::ostream&) {}

// With ports, the rectangle grows by a grip's size on all four sides, so the strip between the
// grips counts as a hit as well.
bool ShapeBase::hit_test(const wxPoint& point, bool with_ports)
{
    wxRect rect = get_drawing_rect();
    if (with_ports) {
        int g = saturating_trunc(get_grip_size());
        rect.Inflate(g, g);
    }
    return rect.Contains(point);
}

bool ShapeBase::shows_at(const wxPoint& point) { return !is_line() && get_drawing_rect().Contains(point); }

// Both the repaint and the overview dot work from a position, so each is requested once with the
// old one and once with the new. Setting the position before the first pair would leave the old
// picture standing.
void ShapeBase::set_position(const Point& new_position, bool refresh)
{
    // Drawn again where it was and where it goes, with its lines, and its
    // overview dot.
    if (refresh && canvas != nullptr && !is_line())
        canvas->refresh_dot(position);
    if (refresh)
        refresh_canvas(true);
    position = new_position;
    // Needed without a refresh too: a silent move can change the content's extent just as a
    // visible one does.
    if (canvas != nullptr)
        canvas->forget_painted_extent();
    if (refresh)
        refresh_canvas(true);
    if (refresh && canvas != nullptr && !is_line())
        canvas->refresh_dot(position);
}

int ShapeBase::get_width() { return label_width; }
int ShapeBase::get_height() { return label_height; }

// The zoom is left out (1.0) because the context's scale applies it. The position is the centre:
// at x = 100 with the origin at 30 and a width of 41, the centre falls on 70 and the rectangle
// starts at 70 - 20 = 50, the odd pixel going to the right.
wxRect ShapeBase::get_drawing_rect()
{
    int w = get_width();
    int h = get_height();
    Point origin = canvas != nullptr ? canvas->get_origin() : Point{};
    wxPoint centre = to_window(position, origin, 1.0);
    return wxRect(centre.x - w / 2, centre.y - h / 2, w, h);
}

// Appends to the list without clearing it, so one list can collect the rectangles of several
// shapes.
void ShapeBase::get_paint_rects(std::vector<wxRect>& out)
{
    // The grips lie a grip's size outside the rectangle (the hot port's mark
    // and the frame within them); the pens reach half their width beyond.
    wxRect rect = get_drawing_rect();
    // The larger of grip size and knob picture counts, as the two may differ. Whatever
    // draw_selected or draw_hot_port paints has to stay within this reach, or traces of it remain
    // after a repaint.
    const int reach = std::max({saturating_trunc(get_grip_size()), grip_image.GetWidth(), grip_image.GetHeight()}) +
                      std::max(line_width, selection_width) + 2;
    rect.Inflate(reach, reach);
    out.push_back(rect);
    // A label wider than the shape reaches past it.
    const wxRect drawn = get_drawing_rect();
    // A label 100 wide on a shape 40 wide starts 30 to the left of it; with 2 pixels to spare each
    // side the area starts at -32 and is 104 wide.
    if (label_width > drawn.width)
        out.emplace_back(drawn.x + (drawn.width - label_width) / 2 - 2, drawn.y + drawn.height - label_height - 2,
                         label_width + 4, label_height + 4);
}

wxRect ShapeBase::get_window_rect()
{
    return drawing_to_window(get_drawing_rect(), canvas != nullptr ? canvas->get_zoom() : 1.0);
}

// In the content's own coordinates, without the origin taken off. Sides are bits, so a corner
// grows the rectangle both ways: a 40 x 20 shape at (100, 100) with one port at the top left and a
// grip of 8 goes from (80, 90) to (72, 82) and becomes 48 x 28.
Rect ShapeBase::get_model_rect(bool with_ports)
{
    int w = get_width();
    int h = get_height();
    Rect rect{position.x - w / 2, position.y - h / 2, static_cast<double>(w), static_cast<double>(h)};
    if (!with_ports || is_line())
        return rect;
    double g = get_grip_size();
    for (const auto& entry : ports) {
        int side = entry.second.side;
        if (side == side_centre)
            continue;
        if (side & side_left) {
            rect.x -= g;
            rect.width += g;
        }
        if (side & side_right)
            rect.width += g;
        if (side & side_top) {
            rect.y -= g;
            rect.height += g;
        }
        if (side & side_bottom)
            rect.height += g;
    }
    return rect;
}

int ShapeBase::choose_free_side() { return Shapes::choose_free_side(used_sides()); }

// Ports are counted by key. Adding key 7 on the left and then on the right leaves one port, still
// on the left, with a count of 2; it takes two calls of remove_port to make it go.
void ShapeBase::add_port(int port_key, int side)
{
    auto found = ports.find(port_key);
    if (found == ports.end()) {
        ports[port_key] = Port{side, 1};
    } else {
        if (found->second.count < 1)
            found->second.side = side;
        ++found->second.count;
    }
    refresh_canvas();
}

void ShapeBase::remove_port(int port_key)
{
    auto found = ports.find(port_key);
    if (found == ports.end())
        return;
    if (found->second.count <= 1) {
        ports.erase(found);
        refresh_canvas();
    } else {
        // The port still has users and looks the same, so no repaint is needed.
        --found->second.count;
    }
}

wxPoint ShapeBase::grip_offset(int side)
{
    wxRect rect = get_drawing_rect();
    return Shapes::grip_offset(side, rect.width, rect.height, saturating_trunc(get_grip_size()));
}

// The middle of the port's grip, in drawing units. An unknown key gets the place of the centre
// side, so a caller always has a point to use.
wxPoint ShapeBase::attachment_point(int port_key)
{
    auto found = ports.find(port_key);
    int side = found == ports.end() ? int(side_centre) : found->second.side;
    int g = saturating_trunc(get_grip_size());
    return get_drawing_rect().GetTopLeft() + grip_offset(side) + wxPoint(g / 2, g / 2);
}

int ShapeBase::nearest_side(const wxPoint& point, int current_side)
{
    wxRect rect = get_drawing_rect();
    int g = saturating_trunc(get_grip_size());
    // Takes off half a grip and the rectangle's corner, the reverse of attachment_point, so that
    // the point compares directly with grip offsets.
    wxPoint q = point - wxPoint(g / 2, g / 2) - rect.GetTopLeft();
    return Shapes::nearest_side(q, used_sides(), current_side, rect.width, rect.height, g);
}

// Looks at the places of all outer grips, used or not, and returns 0 when the point is on none of
// them.
int ShapeBase::grip_at(const wxPoint& point)
{
    wxRect rect = get_drawing_rect();
    int g = saturating_trunc(get_grip_size());
    for (int side : outer_sides) {
        if (wxRect(rect.GetTopLeft() + grip_offset(side), wxSize(g, g)).Contains(point))
            return side;
    }
    return 0;
}

void ShapeBase::clear_hot_port()
{
    if (hot_port == -1)
        return;
    hot_port = -1;
    refresh_canvas();
}

// Each port answers in a square of a grip's size round its attachment point. Where squares
// overlap, the first in the map's order wins; -1 means none.
int ShapeBase::port_at(const wxPoint& point)
{
    double g = get_grip_size();
    for (const auto& entry : ports) {
        wxPoint p = attachment_point(entry.first);
        wxRect square(saturating_trunc(p.x - g * 0.5), saturating_trunc(p.y - g * 0.5), saturating_trunc(g),
                      saturating_trunc(g));
        if (square.Contains(point))
            return entry.first;
    }
    return -1;
}

// The event's position is compared with drawing rectangles as it is, so it must already be in
// drawing units. A press on a port starts tracking, drags move the port from side to side and the
// release ends it; true is returned for these steps and false otherwise. Without a canvas there is
// no mode to track with, so a press never leads to a drag.
bool ShapeBase::on_mouse(wxMouseEvent& event)
{
    bool tracking = canvas != nullptr && canvas->get_mode() == CanvasBase::mode_shape_tracking;
    wxPoint at = event.GetPosition();
    if (event.Moving() && !tracking) {
        int before = hot_port;
        hot_port = port_at(at);
        if (hot_port != before)
            refresh_canvas();
        return false;
    }
    if (event.LeftDown()) {
        hot_port = -1;
        drag_port_key = -1;
        drag_port_side = -1;
        int key = port_at(at);
        if (key == -1)
            return false;
        drag_port_key = key;
        // Kept so that end_port_drag can be told the side the port had before the drag.
        drag_port_side = ports[key].side;
        if (canvas != nullptr)
            canvas->set_mode(CanvasBase::mode_shape_tracking);
        return true;
    }
    if (event.Dragging() && event.LeftIsDown() && tracking) {
        auto found = ports.find(drag_port_key);
        // The port may have gone during the drag; then -1 stands for its side and no entry is
        // changed.
        int current = found == ports.end() ? -1 : found->second.side;
        int next = nearest_side(at, current);
        if (next != current) {
            // Moving a port moves the ends of its lines, so they are repainted at the old side and
            // again at the new one.
            refresh_canvas(true);
            if (found != ports.end())
                found->second.side = next;
            refresh_canvas(true);
        }
        return true;
    }
    if (event.LeftUp() && tracking) {
        // Must come before the key and side are reset below, as it is given both.
        end_port_drag(drag_port_key, drag_port_side);
        if (canvas != nullptr)
            canvas->set_mode(CanvasBase::mode_select);
        drag_port_key = -1;
        drag_port_side = -1;
        return true;
    }
    return false;
}

// Here the drag was just a preview: the port goes back to the side it had at the press.
void ShapeBase::end_port_drag(int port_key, int previous_side)
{
    refresh_canvas(true);
    auto found = ports.find(port_key);
    if (found != ports.end())
        found->second.side = previous_side;
    refresh_canvas(true);
}

void ShapeBase::set_label(const wxString& text)
{
    // The size follows the label, and the ports with it.
    refresh_canvas(true);
    label = text;
    // Measuring needs a canvas; without one the text changes but the label keeps its former size.
    if (canvas != nullptr) {
        const wxSize extent = canvas->label_extent(label);
        label_width = extent.x;
        label_height = extent.y;
    }
    refresh_canvas(true);
}

// The width is part of the area get_paint_rects reports, so a thinner line needs the repaint of
// the old, wider area first. The colour setters leave the area alone and ask once.
void ShapeBase::set_line_width(int width)
{
    refresh_canvas();
    line_width = width;
    refresh_canvas();
}

void ShapeBase::set_selection_width(int width)
{
    refresh_canvas();
    selection_width = width;
    refresh_canvas();
}

void ShapeBase::set_outline_colour(const wxColour& colour)
{
    outline_colour = colour;
    refresh_canvas();
}

void ShapeBase::set_fill_colour(const wxColour& colour)
{
    fill_colour = colour;
    refresh_canvas();
}

void ShapeBase::set_selection_colour(const wxColour& colour)
{
    selection_colour = colour;
    refresh_canvas();
}

void ShapeBase::set_extra_colour(const wxColour& colour)
{
    extra_colour = colour;
    refresh_canvas();
}

BitmapShape::BitmapShape(CanvasBase* canvas) : ShapeBase(canvas) {}

void BitmapShape::draw(wxDC& dc)
{
    if (!picture.IsOk()) {
        ShapeBase::draw(dc);
        return;
    }
    wxRect rect = get_drawing_rect();
    // Centred across and at the top of the shape, which leaves the bottom to the label.
    const wxPoint at(rect.x + (rect.width - picture.GetWidth()) / 2, rect.y);
    // Nothing of a picture far off the view would show.
    if (drawable(dc, wxRect(at, picture.GetSize())).IsEmpty())
        return;
    dc.DrawBitmap(picture, at, true);
}

void BitmapShape::draw_selected(wxDC& dc)
{
    ShapeBase::draw_selected(dc);
    // Drawn once more over the frame and grips, so they don't cover the picture.
    draw(dc);
}

// Narrower than the base's answer: the label below the picture and the space beside it don't
// count. Without a picture the whole rectangle does.
bool BitmapShape::shows_at(const wxPoint& point)
{
    if (!picture.IsOk())
        return ShapeBase::shows_at(point);
    const wxRect rect = get_drawing_rect();
    return wxRect(wxPoint(rect.x + (rect.width - picture.GetWidth()) / 2, rect.y), picture.GetSize()).Contains(point);
}

void BitmapShape::set_bitmap(const wxBitmap& new_picture)
{
    picture = new_picture;
    // The state and size are kept beside the bitmap for get_width and get_height, so all three
    // must change together.
    picture_ok = picture.IsOk();
    picture_size = picture_ok ? picture.GetSize() : wxSize();
}

int BitmapShape::get_width() { return picture_ok ? std::max(label_width, picture_size.x) : label_width; }

// Picture, a gap of 3 and the label stacked: a 32 x 32 picture with a label of 60 x 16 makes a
// shape 60 wide and 16 + 32 + 3 = 51 high, with the picture 14 in from the left.
int BitmapShape::get_height() { return picture_ok ? label_height + picture_size.y + 3 : label_height; }

} // namespace Shapes
