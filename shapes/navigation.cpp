#include "shapes/navigation.h"

#include "shapes/artwork.h"
#include "shapes/canvas.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace Shapes {

namespace {

// Two of every three drag motions are ignored, across all overviews.
unsigned drag_motions = 0;

bool same(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

Navigation::Navigation(CanvasBase* canvas) : canvas(canvas)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(canvas, wxID_ANY, wxDefaultPosition, wxSize(expanded_size, expanded_size), 0);
    expand_image = Artwork::toggle(true);
    collapse_image = Artwork::toggle(false);
    SetCursor(wxCursor(wxCURSOR_HAND));
    wxPoint at(saturating_trunc(expanded_size - (collapse_image.GetWidth() + 2)),
               saturating_trunc(expanded_size - (collapse_image.GetHeight() + 2)));
    toggle = new Tev::Gui::MyBitmapButton(this, toggle_id, collapse_image, at, wxDefaultSize,
                                          wxBU_EXACTFIT | wxNO_BORDER | wxTRANSPARENT_WINDOW);
    toggle->SetCursor(wxCursor(wxCURSOR_HAND));

    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_PAINT, &Navigation::on_paint, this);
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                             wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
                             wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL})
        Bind(wxEventTypeTag<wxMouseEvent>(type), &Navigation::on_mouse, this);
    Bind(wxEVT_BUTTON, &Navigation::on_toggle, this, toggle_id);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

void Navigation::place_in_corner()
{
    wxSize outer = canvas->GetSize();
    wxSize own = GetSize();
    Move(outer.x - own.x, outer.y - own.y);
    Refresh(false);
}

void Navigation::set_expanded(bool value)
{
    expanded = value;
    const wxBitmap& image = expanded ? collapse_image : expand_image;
    if (expanded) {
        SetSize(wxSize(expanded_size, expanded_size));
        toggle->Move(saturating_trunc(expanded_size - (collapse_image.GetWidth() + 2)),
                     saturating_trunc(expanded_size - (collapse_image.GetHeight() + 2)));
    } else {
        SetSize(wxSize(collapse_image.GetWidth() + 2, collapse_image.GetHeight() + 2));
        toggle->Move(0, 0);
    }
    toggle->SetBitmapLabel(image);
    toggle->SetBitmapPressed(image);
    toggle->SetBitmapFocus(image);
    toggle->SetBitmapDisabled(image);
    toggle->SetBitmapCurrent(image);
    place_in_corner();
}

void Navigation::set_image(const wxImage& image)
{
    picture = image;
    rebuild_thumbnail();
}

void Navigation::rebuild_thumbnail()
{
    map = overview_map(canvas->get_extent());
    thumbnail = wxBitmap();
    if (!map || !picture.IsOk() || (canvas->get_layer_mask() & 1) == 0)
        return;
    int w = saturating_trunc(map->scale_x * picture.GetWidth());
    int h = saturating_trunc(map->scale_y * picture.GetHeight());
    // A picture far smaller than the extent leaves nothing to show.
    if (w < 1 || h < 1 || w > expanded_size || h > expanded_size)
        return;
    thumbnail = wxBitmap(picture.Scale(w, h, wxIMAGE_QUALITY_NORMAL));
}

void Navigation::refresh_dot(const Point& model)
{
    if (!expanded || !map)
        return;
    const wxPoint at = map->to_overview(model);
    // The dot's 4 x 4 square, and a pixel of smoothing round it.
    const wxRect dot(at.x - 3, at.y - 3, 6, 6);
    if (dot.Intersects(wxRect(0, 0, expanded_size, expanded_size)))
        Refresh(false, &dot);
}

void Navigation::check_extent()
{
    if (expanded && !same(canvas->get_painted_extent(), cached_extent))
        Refresh(false);
}

void Navigation::on_paint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour(), wxBRUSHSTYLE_SOLID));
    dc.Clear();
    if (!expanded)
        return;
    Rect extent = canvas->get_painted_extent();
    if (!same(extent, cached_extent)) {
        cached_extent = extent;
        rebuild_thumbnail();
    }
    map = overview_map(extent);
    if (map) {
        if (thumbnail.IsOk() && (canvas->get_layer_mask() & 1))
            dc.DrawBitmap(thumbnail, saturating_trunc(map->offset_x), saturating_trunc(map->offset_y), true);
        draw_dots(dc);
        Point o = canvas->get_origin();
        wxSize client = canvas->GetClientSize();
        double z = canvas->get_zoom();
        double x = o.x * map->scale_x + map->offset_x;
        double y = o.y * map->scale_y + map->offset_y;
        double width = std::max(4.0, client.x / z * map->scale_x);
        double height = std::max(4.0, client.y / z * map->scale_y);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // Beyond the panel nothing shows; the frame keeps to a sane size.
        wxRect frame = drawable_part(wxRect(saturating_trunc(x), saturating_trunc(y), saturating_trunc(width),
                                            saturating_trunc(height)),
                                     wxRect(0, 0, expanded_size, expanded_size), -1);
        if (frame.IsEmpty() && std::isfinite(x) && std::isfinite(y)) {
            // A view wholly off the map still shows where it is: its frame
            // stands at the panel's edge on the view's side.
            const int w = std::clamp(saturating_trunc(width), 4, expanded_size);
            const int h = std::clamp(saturating_trunc(height), 4, expanded_size);
            frame = wxRect(std::clamp(saturating_trunc(x), 0, expanded_size - w),
                           std::clamp(saturating_trunc(y), 0, expanded_size - h), w, h);
        }
        if (!frame.IsEmpty())
            dc.DrawRectangle(frame);
        if (thumbnail.IsOk() && frame.width > 2 && frame.height > 2) {
            dc.SetPen(*wxWHITE_PEN);
            dc.DrawRectangle(frame.x + 1, frame.y + 1, frame.width - 2, frame.height - 2);
        }
    }
    dc.SetBrush(*wxLIGHT_GREY_BRUSH);
    dc.SetPen(*wxLIGHT_GREY_PEN);
    dc.DrawRectangle(0, 0, 1, expanded_size);
    dc.DrawRectangle(0, 0, expanded_size, 1);
}

void Navigation::draw_dots(wxDC& dc)
{
    // A dot a shape, each drawn once where several fall on one place. A
    // context that draws paths takes them all as one: a dot at a time took
    // longer than all the canvas's shapes for a plan of a few thousand.
    std::vector<bool> taken(std::size_t(expanded_size) * expanded_size, false);
    std::vector<wxPoint> dots;
    std::size_t places = 0;
    // Only the dots in the part drawn: an edit draws its few dots again.
    // Their size follows all the places taken, so a part drawn again
    // matches the rest.
    const wxRegion& drawn = GetUpdateRegion();
    const bool all = drawn.IsEmpty();
    for (const auto& shape : canvas->get_shapes()) {
        if (shape->is_line())
            continue;
        wxPoint at = map->to_overview(shape->get_position());
        if (at.x >= 0 && at.y >= 0 && at.x < expanded_size && at.y < expanded_size) {
            auto place = std::size_t(at.y) * expanded_size + std::size_t(at.x);
            if (taken[place])
                continue;
            taken[place] = true;
            ++places;
        }
        if (!all && drawn.Contains(wxRect(at.x - 3, at.y - 3, 6, 6)) == wxOutRegion)
            continue;
        dots.push_back(at);
    }
    // Many shapes share the panel's few pixels: smaller dots keep the plan's
    // pattern, where 4 x 4 squares made one red block of thousands.
    const int side = overview_dot_side(places);
    const int before = side / 2;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxRED_BRUSH);
    wxGraphicsContext* context = dc.GetGraphicsContext();
    if (context == nullptr) {
        for (const wxPoint& at : dots)
            dc.DrawRectangle(at.x - before, at.y - before, side, side);
        return;
    }
    wxGraphicsPath path = context->CreatePath();
    for (const wxPoint& at : dots)
        path.AddRectangle(at.x - before, at.y - before, side, side);
    context->SetPen(*wxTRANSPARENT_PEN);
    context->SetBrush(*wxRED_BRUSH);
    // Dots that overlap stay filled where they meet.
    context->FillPath(path, wxWINDING_RULE);
}

void Navigation::on_mouse(wxMouseEvent& event)
{
    if (event.LeftDown()) {
        if (!HasCapture())
            CaptureMouse();
        return;
    }
    if (event.Dragging() && event.LeftIsDown()) {
        if (++drag_motions % 3 != 0)
            return;
    } else if (event.LeftUp()) {
        while (HasCapture())
            ReleaseMouse();
    } else {
        return;
    }
    if (!map)
        return;
    canvas->centre_on(map->to_model(event.GetPosition()), true);
}

void Navigation::on_toggle(wxCommandEvent&)
{
    set_expanded(!expanded);
    canvas->on_view_options_changed();
}

} // namespace Shapes
