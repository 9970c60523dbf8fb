#include "shapes/line.h"

#include "shapes/artwork.h"
#include "shapes/canvas.h"

#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Shapes {

LineBase::LineBase(CanvasBase* canvas, const ShapePtr& start, const ShapePtr& end, int start_key, int end_key)
    : ShapeBase(canvas), start(start), start_key(start_key), end(end), end_key(end_key)
{
    // Both ends are checked before either takes a port, so a refused line
    // leaves no port behind.
    if (!this->start || !this->end)
        throw Tev::SharedPtrException<ShapeBase>();
    this->start->attached_lines.push_back(this);
    this->end->attached_lines.push_back(this);
    set_line_width(2);
    set_selection_width(3);
    this->start->add_port(start_key, this->start->choose_free_side());
    this->end->add_port(end_key, this->end->choose_free_side());
}

LineBase::~LineBase()
{
    // Ends are never empty once constructed; a moved-from line has none.
    auto forget = [this](ShapeBase& shape) {
        auto& lines = shape.attached_lines;
        auto found = std::find(lines.begin(), lines.end(), this);
        if (found != lines.end())
            lines.erase(found);
    };
    if (start) {
        forget(*start);
        start->remove_port(start_key);
    }
    if (end) {
        forget(*end);
        end->remove_port(end_key);
    }
}

void LineBase::get_paint_rects(std::vector<wxRect>& out)
{
    // Pieces of 64 window pixels along the segment.
    const double zoom = canvas != nullptr ? canvas->get_zoom() : 1.0;
    const int piece = std::max(1, saturating_trunc(64 / zoom));
    const wxPoint p1 = start_point();
    const wxPoint p2 = end_point();
    segment_cover(p1, p2, paint_reach(), piece, out);
    if (label_width > 0 && label_height > 0)
        out.push_back(label_box(p1, p2));
}

std::optional<wxRect> LineBase::get_paint_bounds()
{
    const wxPoint p1 = start_point();
    const wxPoint p2 = end_point();
    wxRect bounds = segment_cover_bounds(p1, p2, paint_reach());
    if (label_width > 0 && label_height > 0)
        bounds.Union(label_box(p1, p2));
    return bounds;
}

int LineBase::paint_reach() const
{
    // The pen, the wider one of a selected line, and the end pictures,
    // centred on the ends.
    int reach = std::max(line_width, selection_width) / 2 + 2;
    for (const wxImage* picture : {&start_picture, &end_picture})
        if (picture->IsOk())
            reach = std::max(reach, std::max(picture->GetWidth(), picture->GetHeight()) / 2 + 2);
    return reach;
}

wxRect LineBase::label_box(const wxPoint& p1, const wxPoint& p2) const
{
    wxRect span(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::abs(p2.x - p1.x) + 1, std::abs(p2.y - p1.y) + 1);
    return wxRect(span.x + span.width / 2 - label_width / 2, span.y + span.height / 2 - label_height / 2, label_width,
                  label_height);
}

wxPoint LineBase::start_point() { return start->attachment_point(start_key); }
wxPoint LineBase::end_point() { return end->attachment_point(end_key); }

void LineBase::draw_segment(wxDC& dc, const wxColour& colour, int width)
{
    wxPoint p1 = start_point();
    wxPoint p2 = end_point();
    // Only the part of the segment near the part drawn: a line far off it
    // changes none of its pixels (a graph of thousands of links drew them
    // all at every paint), and the display's cost of a stroke follows its
    // whole length (the many lines that meet at a server crossed every edit
    // near it).
    // Cut ends lie beyond the part drawn by more than the pen and its
    // smoothing reach (a body's margin would stroke every line at a hub
    // for a long way).
    const DrawnArea area = drawn_area(dc);
    const int margin = std::max({width + 2, dc.DeviceToLogicalXRel(8) + 1, dc.DeviceToLogicalYRel(8) + 1});
    double from = 1;
    double to = 0;
    auto take = [&](const wxRect& part) {
        if (auto span = segment_span(p1, p2, part, margin)) {
            from = std::min(from, span->first);
            to = std::max(to, span->second);
        }
    };
    if (canvas != nullptr && !canvas->get_paint_parts().empty()) {
        for (const wxRect& part : canvas->get_paint_parts())
            take(part);
    } else {
        take(area.box);
    }
    if (from <= to) {
        wxPen kept = dc.GetPen();
        dc.SetPen(wxPen(colour, width, static_cast<wxPenStyle>(pen_style)));
        wxGraphicsContext* context = dc.GetGraphicsContext();
        if (context == nullptr || (from <= 0 && to >= 1)) {
            dc.DrawLine(p1, p2);
        } else {
            const double dx = static_cast<double>(p2.x) - p1.x;
            const double dy = static_cast<double>(p2.y) - p1.y;
            const double length = std::hypot(dx, dy);
            // A pattern keeps its phase: the part starts a whole number of
            // the patterns' common period (of every dashed style, at the
            // pen's width or at one) from the start.
            if (pen_style != wxPENSTYLE_SOLID && length > 0) {
                const double period = 420.0 * std::max(1, width);
                from = std::floor(from * length / period) * period / length;
            }
            // As the context draws a line of the context (the same points, in
            // the same direction), cut where nothing of it shows.
            context->StrokeLine(p1.x + dx * from, p1.y + dy * from, p1.x + dx * to, p1.y + dy * to);
        }
        dc.SetPen(kept);
    }
}

void LineBase::draw_ends(wxDC& dc)
{
    // Each end's bitmap is made at its first drawing, not at every one.
    auto mark = [&dc](const wxImage& picture, wxBitmap& bitmap, const wxPoint& at) {
        if (!picture.IsOk())
            return;
        const wxPoint corner(static_cast<int>(at.x - picture.GetWidth() * 0.5),
                             static_cast<int>(at.y - picture.GetHeight() * 0.5));
        // Nothing of an end far off the area drawn would show.
        if (drawable(dc, wxRect(corner, picture.GetSize())).IsEmpty())
            return;
        if (!bitmap.IsOk())
            bitmap = wxBitmap(picture);
        dc.DrawBitmap(bitmap, corner, true);
    };
    mark(start_picture, start_bitmap, start_point());
    mark(end_picture, end_bitmap, end_point());
}

void LineBase::draw(wxDC& dc) { draw_segment(dc, outline_colour, line_width); }

void LineBase::draw_selected(wxDC& dc) { draw_segment(dc, selection_colour, selection_width); }

void LineBase::draw_label(wxDC& dc)
{
    const wxRect box = label_box(start_point(), end_point());
    if (!drawable(dc, box).IsEmpty())
        draw_text(dc, label, box.GetTopLeft());
}

bool LineBase::hit_test(const wxPoint& point, bool) { return line_hit(point, start_point(), end_point()); }

wxImage LineBase::start_image() { return Artwork::line_end_knob(); }
wxImage LineBase::end_image() { return Artwork::line_end_knob(); }

void LineBase::load_end_images()
{
    start_picture = start_image();
    end_picture = end_image();
    start_bitmap = wxBitmap();
    end_bitmap = wxBitmap();
}

} // namespace Shapes
