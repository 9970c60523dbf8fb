#include "shapes/line.h"

#include "shapes/artwork.h"

#include <cmath>

namespace Shapes {

LineBase::LineBase(CanvasBase* canvas, const ShapePtr& start, const ShapePtr& end, int start_key, int end_key)
    : ShapeBase(canvas), start(start), start_key(start_key), end(end), end_key(end_key)
{
    // Both ends are checked before either takes a port, so a refused line
    // leaves no port behind.
    if (!this->start || !this->end)
        throw Tev::SharedPtrException<ShapeBase>();
    set_line_width(2);
    set_selection_width(3);
    this->start->add_port(start_key, this->start->choose_free_side());
    this->end->add_port(end_key, this->end->choose_free_side());
}

LineBase::~LineBase()
{
    // Ends are never empty once constructed; a moved-from line has none.
    if (start)
        start->remove_port(start_key);
    if (end)
        end->remove_port(end_key);
}

wxPoint LineBase::start_point() { return start->attachment_point(start_key); }
wxPoint LineBase::end_point() { return end->attachment_point(end_key); }

void LineBase::draw_segment(wxDC& dc, const wxColour& colour, int width)
{
    wxPoint p1 = start_point();
    wxPoint p2 = end_point();
    // A line far off the area drawn changes none of its pixels (a graph of
    // thousands of links drew them all at every paint).
    if (drawable_segment(dc, p1, p2)) {
        wxPen kept = dc.GetPen();
        dc.SetPen(wxPen(colour, width, static_cast<wxPenStyle>(pen_style)));
        dc.DrawLine(p1, p2);
        dc.SetPen(kept);
    }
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
    mark(start_picture, start_bitmap, p1);
    mark(end_picture, end_bitmap, p2);
}

void LineBase::draw(wxDC& dc) { draw_segment(dc, outline_colour, line_width); }

void LineBase::draw_selected(wxDC& dc) { draw_segment(dc, selection_colour, selection_width); }

void LineBase::draw_label(wxDC& dc)
{
    wxPoint p1 = start_point();
    wxPoint p2 = end_point();
    wxRect span(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::abs(p2.x - p1.x) + 1, std::abs(p2.y - p1.y) + 1);
    const wxPoint at(span.x + span.width / 2 - label_width / 2, span.y + span.height / 2 - label_height / 2);
    if (!drawable(dc, wxRect(at, wxSize(label_width, label_height))).IsEmpty())
        dc.DrawText(label, at);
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
