// The shapes a canvas (shapes/canvas.h) holds. A shape has a position in
// model coordinates (its centre), a size in drawing units (shapes/geometry.h:
// pixels at zoom 1; the canvas scales the whole drawing by its zoom), a label, colours,
// and ports: attachment points for lines on one of eight sides of the shape
// or its centre, each used by the lines that carry its port key. A selected
// shape shows a frame and eight grips, and its ports can be dragged from one
// side to another. BitmapShape adds a picture above the label. The programs'
// own shapes (planner stations and notes, graph nodes) override the hooks.
//
// Held by Tev::SharedPtr; everything runs on the GUI thread. A shape whose
// canvas has gone keeps working on its own, without refreshing anything.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "shapes/geometry.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/event.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

namespace Shapes {

class CanvasBase;
class LineBase;

// How far outside the area drawn a body or label may reach and still be
// drawn as it is: enough for rounded corners and pen widths (and at least 8
// of the context's pixels, so that at a small zoom no cut edge's pen or
// smoothing reaches into the area).
constexpr int draw_margin = 64;

// The part of the drawing the context changes, in its drawing units (its
// scale makes them so): its clipping box, which in a paint is the area to
// draw again, else all of it; and the margin round it.
struct DrawnArea {
    wxRect box;
    int margin = draw_margin;
};
DrawnArea drawn_area(wxDC& dc);

// What a shape may draw of a rectangle: all of it near the area drawn, else
// only the part near it; empty when none of it is near. Whatever lies
// wholly off the area would change no pixel of it.
wxRect drawable(wxDC& dc, const wxRect& rect);
// Whether a line from a to b passes near the area drawn.
bool drawable_segment(wxDC& dc, const wxPoint& a, const wxPoint& b);

// Draws one line of text with its top left corner at the point, as
// DrawText does. Through the context's graphics context where it has one:
// the toolkit's DrawText measures every text it draws again, which a paint
// of thousands of labels pays twice.
void draw_text(wxDC& dc, const wxString& text, const wxPoint& at);

class ShapeBase {
public:
    struct Port {
        int side;
        int count;
    };

    explicit ShapeBase(CanvasBase* canvas);
    virtual ~ShapeBase();
    ShapeBase(const ShapeBase&) = delete;
    ShapeBase& operator=(const ShapeBase&) = delete;

    // The body: a rounded rectangle just outside the window rectangle.
    virtual void draw(wxDC& dc);
    // Drawn instead of draw for the selected shape: the frame and the grips.
    virtual void draw_selected(wxDC& dc);
    // The mark of the port under the pointer, over everything else.
    virtual void draw_hot_port(wxDC& dc);
    // What the shape marks its ends with (a line's end pictures), drawn
    // after every shape's body, label and line: nothing here.
    virtual void draw_ends(wxDC& dc);
    // The label on a grey gradient, centred at the bottom of the rectangle.
    virtual void draw_label(wxDC& dc);
    // The click's window point (where a menu opens).
    virtual void on_right_click(const wxPoint& point);
    virtual void on_double_click(const wxPoint& point);
    virtual void on_left_up(const wxPoint& point);
    // A context request from the keyboard.
    virtual void on_context_menu();
    // Writes the tool-tip text (UTF-8, markup allowed; texts from outside
    // must be escaped); nothing here, so a plain shape has no tool tip.
    virtual void describe(std::ostream& out);
    // Whether a drawing point lies in the drawing rectangle (grown by the
    // grip size with ports).
    virtual bool hit_test(const wxPoint& point, bool with_ports);
    // Whether a drawing point lies on what the shape shows of itself (here
    // its body): there it takes the click from a line drawn over it.
    virtual bool shows_at(const wxPoint& point);
    virtual void set_position(const Point& position, bool refresh);
    // Size in drawing units: the label's here.
    virtual int get_width();
    virtual int get_height();
    // The rectangle in drawing units, where the shape draws itself and where
    // its ports, grips and label lie.
    virtual wxRect get_drawing_rect();
    // The window pixels that rectangle covers at the canvas's zoom.
    wxRect get_window_rect();
    // Every drawing unit the shape may paint, selected or not (body, frame,
    // grips, hot port, label), as rectangles: a change of the shape draws
    // these again, and a paint draws the shape only when they meet the part
    // drawn. Here the drawing rectangle grown by the grips and the pens.
    virtual void get_paint_rects(std::vector<wxRect>& out);
    // A rectangle holding all of get_paint_rects, where the shape knows one
    // for less than the rectangles cost; none here. A paint passes over a
    // shape whose bounds miss the part it draws without asking for more.
    virtual std::optional<wxRect> get_paint_bounds() { return std::nullopt; }
    // The rectangle in model units; with ports (lines excepted), each port
    // grows it by the grip size toward its side.
    virtual Rect get_model_rect(bool with_ports);
    virtual bool is_line() const { return false; }
    virtual double get_grip_size() const { return 24.0; }
    virtual int choose_free_side();
    // A busy shape keeps getting the canvas's mouse events and its hot port
    // while the pointer is elsewhere.
    virtual bool is_busy() { return false; }
    // True when the shape handled the event (the canvas gives it only to the
    // selected shape, its position in drawing units).
    virtual bool on_mouse(wxMouseEvent& event);
    // The user released a dragged port; the map holds the side it was
    // dragged to. Here the port goes back to its previous side.
    virtual void end_port_drag(int port_key, int previous_side);
    virtual unsigned layer() const { return 1; }
    virtual int get_default_draw_order() const { return 0; }

    // Ports: a new key takes the side; a known key counts one more user and
    // keeps its side (unless it had no user left).
    void add_port(int port_key, int side);
    // One user less; the port goes with its last user. Unknown keys: nothing.
    void remove_port(int port_key);
    // The centre of the key's grip square in drawing units (a key not in the
    // map attaches at the centre).
    wxPoint attachment_point(int port_key);
    wxPoint grip_offset(int side);
    // The side a port dragged to the drawing point moves to.
    int nearest_side(const wxPoint& point, int current_side);
    // The side whose grip square holds the point; 0 for none.
    int grip_at(const wxPoint& point);
    void clear_hot_port();

    void set_label(const wxString& text);
    void set_line_width(int width);
    void set_selection_width(int width);
    void set_outline_colour(const wxColour& colour);
    void set_fill_colour(const wxColour& colour);
    void set_selection_colour(const wxColour& colour);
    void set_extra_colour(const wxColour& colour);

    CanvasBase* get_canvas() const { return canvas; }
    const wxString& get_label() const { return label; }
    const Point& get_position() const { return position; }
    const std::map<int, Port>& get_ports() const { return ports; }
    int get_hot_port() const { return hot_port; }
    int get_draw_order() const { return draw_order; }
    void set_draw_order(int key) { draw_order = key; }
    int get_line_width() const { return line_width; }
    int get_selection_width() const { return selection_width; }
    const wxColour& get_outline_colour() const { return outline_colour; }
    const wxColour& get_fill_colour() const { return fill_colour; }
    const wxColour& get_selection_colour() const { return selection_colour; }

protected:
    // Marks what the shape paints for drawing again (its paint rectangles),
    // when there still is a canvas; with_lines also the lines ending at it,
    // for a change that moves their ends (made between two such calls, so
    // that both the old and the new place are drawn).
    void refresh_canvas(bool with_lines = false);
    // The sides the ports use now.
    std::set<int> used_sides() const;

    CanvasBase* canvas;
    wxString label;
    int label_width = 0;
    int label_height = 0;
    Point position;
    int selection_width = 2;
    wxColour selection_colour{0, 255, 0};
    wxColour extra_colour{0, 255, 0};
    int line_width = 1;
    wxColour outline_colour{0, 0, 255};
    wxColour fill_colour{255, 255, 255};
    std::map<int, Port> ports;
    wxBitmap grip_image;
    int drag_port_key = -1;
    int drag_port_side = -1;
    int hot_port = -1;
    int draw_order = 0;

private:
    friend class CanvasBase;
    friend class LineBase;
    // The port whose grip square holds the point, -1 for none.
    int port_at(const wxPoint& point);

    // When the canvas took it: Tab walks the shapes in this order.
    unsigned long long added = 0;
    // The lines that end here (a line at both ends is here twice).
    std::vector<LineBase*> attached_lines;
};

// A shape with a picture above its label (3 pixels apart); looks like a
// plain shape while the picture is invalid. Sorts behind lines.
class BitmapShape : public ShapeBase {
public:
    explicit BitmapShape(CanvasBase* canvas);

    void draw(wxDC& dc) override;
    void draw_selected(wxDC& dc) override;
    int get_width() override;
    int get_height() override;
    int get_default_draw_order() const override { return 10; }
    // Its picture (its label is no part of it).
    bool shows_at(const wxPoint& point) override;

    // Stores the picture without refreshing.
    void set_bitmap(const wxBitmap& picture);
    const wxBitmap& get_bitmap() const { return picture; }

private:
    wxBitmap picture;
    // Whether the picture is valid, and its size: every paint and extent
    // asks them of every station.
    bool picture_ok = false;
    wxSize picture_size;
};

} // namespace Shapes
