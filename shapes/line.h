// A straight line between two shapes of one canvas. Each end has a port key
// at its shape, which gives the key a side; the segment runs between the
// centres of the two grip squares, so it follows its shapes when they move
// or their ports change side. Optional pictures mark the ends. The programs'
// lines choose keys, colours, pen style and end pictures.
#pragma once

#include "shapes/shape.h"

#include <wx/bitmap.h>
#include <wx/image.h>

namespace Shapes {

class LineBase : public ShapeBase {
public:
    using ShapePtr = Tev::SharedPtr<ShapeBase>;

    // Both ends must be set (an empty one throws Tev::SharedPtrException);
    // each end's shape gives its key a free side.
    LineBase(CanvasBase* canvas, const ShapePtr& start, const ShapePtr& end, int start_key, int end_key);
    // Gives the ports back.
    ~LineBase() override;

    // The segment; its end pictures come with draw_ends, over every line,
    // so that no line covers the port another one ends at.
    void draw(wxDC& dc) override;
    void draw_selected(wxDC& dc) override;
    void draw_label(wxDC& dc) override;
    void draw_ends(wxDC& dc) override;
    // Within 5 pixels of the segment, between its ends; the flag is ignored.
    bool hit_test(const wxPoint& point, bool with_ports) override;
    bool is_line() const override { return true; }
    // A band along the segment (shapes/geometry.h segment_cover) holding the
    // pen and the end pictures, and the label's box.
    void get_paint_rects(std::vector<wxRect>& out) override;
    // The box of the band and the label: one shape's worth of work where
    // the band's pieces are tens.
    std::optional<wxRect> get_paint_bounds() override;
    virtual wxImage start_image();
    virtual wxImage end_image();

    // Takes the end pictures from start_image and end_image; derived
    // constructors call it once their own overrides are in place.
    void load_end_images();
    void set_pen_style(int style) { pen_style = style; }

    // The ends in window pixels.
    wxPoint start_point();
    wxPoint end_point();
    const ShapePtr& get_start() const { return start; }
    const ShapePtr& get_end() const { return end; }
    int get_start_key() const { return start_key; }
    int get_end_key() const { return end_key; }

protected:
    int user_a = 0;
    int user_b = 0;

private:
    void draw_segment(wxDC& dc, const wxColour& colour, int width);
    // How far the pen and the end pictures reach from the segment.
    int paint_reach() const;
    // Where the label stands between the ends, in drawing units.
    wxRect label_box(const wxPoint& p1, const wxPoint& p2) const;

    ShapePtr start;
    int start_key;
    ShapePtr end;
    int end_key;
    wxImage start_picture;
    wxImage end_picture;
    wxBitmap start_bitmap;
    wxBitmap end_bitmap;
    int pen_style = wxPENSTYLE_SOLID;
};

} // namespace Shapes
