// The drawing surface of the shapes library: a child window holding an
// ordered collection of shapes and lines (shapes/shape.h, shapes/line.h),
// shown at a zoom over an optional background picture: the shapes, their
// text and lines are drawn in drawing units scaled by the zoom, so the whole
// picture grows and shrinks with the view, hit tests and tool tips with it. The user selects,
// drags and inspects shapes with mouse and keyboard; the canvas carries a pad
// of pan buttons with its toggle, an overview window (shapes/navigation.h),
// a tool tip (shapes/tooltip_window.h) and printing (shapes/printout.h).
// The planner's canvas view and the graph viewer's canvas derive from it;
// it holds no domain knowledge.
//
// The front of the list is the top of the stacking order; the list stays in
// ascending draw order, with equal orders in insertion order, and a selected
// shape takes its kind's order less one, which puts it above its equals. A shape is drawn, found and given a tool tip
// only when its layer shares a bit with the layer mask (bit 0 also switches
// the background picture). See shapes/geometry.h for the coordinates.
//
// Sizes read from files are not trusted: the background is cut to what is
// visible before it is scaled, bodies and gradients are drawn only as far
// as the window shows them, and printing renders at most max_print_pixels
// on a side and max_print_area in all.
#pragma once

#include "foundation/shared_ptr.h"
#include "gui/controls.h"
#include "shapes/geometry.h"
#include "shapes/shape.h"

#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <list>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Shapes {

class Navigation;
class TooltipWindow;

namespace CanvasBaseHelpers {
// The order of the shape list: the lower draw order first. An empty pointer
// throws Tev::SharedPtrException.
struct shape_order_less {
    bool operator()(const Tev::SharedPtr<ShapeBase>& a, const Tev::SharedPtr<ShapeBase>& b) const;
};
} // namespace CanvasBaseHelpers

// A pad button that repeats its click every 100 ms while it is held down.
class MyScrollBtn : public Tev::Gui::MyBitmapButton {
public:
    MyScrollBtn(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& position, long style);

private:
    void on_left_down(wxMouseEvent& event);
    void stop(wxMouseEvent& event);
    void on_timer(wxTimerEvent& event);
    void click();

    int timer_id;
    wxTimer repeat;
    bool released = true;
};

class CanvasBase : public wxWindow {
public:
    using ShapePtr = Tev::SharedPtr<ShapeBase>;
    using ShapeList = std::list<ShapePtr>;

    enum Mode { mode_dragging = 0, mode_shape_tracking = 1, mode_select = 2 };

    static constexpr wxWindowID pad_toggle_id = 21504;
    static constexpr wxWindowID scroll_up_id = 21499;
    static constexpr wxWindowID scroll_left_id = 21500;
    static constexpr wxWindowID fit_id = 21503;
    static constexpr wxWindowID scroll_right_id = 21501;
    static constexpr wxWindowID scroll_down_id = 21502;
    static constexpr wxWindowID tooltip_timer_id = 21505;
    // How long the pointer rests before a tool tip shows.
    static constexpr int default_tooltip_delay_ms = 2500;
    // The largest side and area of the picture a printout renders (the area
    // of 4096 x 4096 pixels: 64 MB).
    static constexpr int max_print_pixels = 8192;
    static constexpr int max_print_area = 4096 * 4096;

    CanvasBase(wxWindow* parent, unsigned layer_mask);
    ~CanvasBase() override;

    virtual void before_draw(wxDC& dc);
    // Everything the canvas holds: every shape that is not a line (with its
    // ports) and the background picture, whatever the layer mask.
    virtual Rect get_extent();
    // The extent as the canvas and its overview draw it: each of their
    // paints asks, and at a plan's size the walk over every shape costs
    // what an edit's drawing does. Kept from one paint to the next until
    // the canvas hears of a change (a shape added, removed or marked for
    // drawing, the picture) or goes idle, so a shape that changes without
    // telling it is drawn right by the next paint after an idle.
    const Rect& get_painted_extent();
    void forget_painted_extent() { painted_extent.reset(); }
    virtual void draw(wxDC& dc);
    virtual void draw_shapes(wxDC& dc);
    virtual void on_canvas_right_click(int x, int y);
    virtual void on_canvas_left_up(int x, int y);
    // An empty pointer throws Tev::SharedPtrException. The shape takes its
    // place among the others of its draw order (the last of them) without a
    // sort of the whole list; with defer_sort it goes at the end and the next
    // add without it sorts the list.
    virtual void add_shape(const ShapePtr& shape, bool defer_sort = false);
    // Sorts the shapes added with defer_sort now; nothing when none waits.
    void sort_deferred_shapes();
    virtual void remove_shape(ShapeBase* shape);
    // Makes the shape (empty: none) the selected one. A new selection takes
    // its draw order less one and the previous one its default back, with
    // one re-sort and one repaint; selecting the selected shape changes no
    // order. With make_visible a shape (not a line) that is not wholly
    // visible is centred, in steps, even when it was already selected.
    virtual void set_selection(const ShapePtr& shape, bool make_visible);
    // No shape at that address (null included) clears the selection.
    virtual void set_selection(ShapeBase* shape, bool make_visible);
    virtual double get_zoom() const { return zoom; }
    // At least 0.01; a zoom that is not a finite number is ignored.
    virtual void set_zoom(double zoom);
    virtual Point get_origin() const { return origin; }
    // A window position in plan coordinates: divided by the zoom, plus the origin.
    Point to_plan(const wxPoint& window) const { return to_model(window, get_origin(), get_zoom()); }
    virtual void set_origin(const Point& origin);
    virtual void centre_content();
    // The zoom that fits the extent; nothing for an empty canvas or an
    // extent without width or height.
    virtual void zoom_to_fit();
    virtual void on_view_options_changed();
    virtual unsigned get_layer_mask() const { return layer_mask; }
    virtual void set_layer_mask(unsigned mask);
    virtual void show_scroll_pad(bool shown);
    virtual void show_navigation(bool expanded);
    virtual wxCursor get_default_cursor();
    virtual wxCursor get_mode_cursor();
    virtual bool route_mouse_to_selection(wxMouseEvent& event);
    // The zoom a notch of Ctrl+wheel gives (in: a notch away from the
    // user): shapes/geometry.h wheel_zoom here; an owner with zoom steps of
    // its own takes its next step.
    virtual double next_wheel_zoom(double current, bool in);

    // Makes the model point the centre of the view, in half-way steps when
    // animated.
    void centre_on(const Point& point, bool animate);
    // The client area in window pixels.
    wxRect get_visible_rect() const { return GetClientRect(); }
    void scroll_to_show(const Point& point);
    // The top shape at a window point; a line drawn over a shape's picture
    // leaves it the click there (ShapeBase::shows_at), and a shape found
    // only by its grips' margin (with_ports, none of its ports there) leaves
    // it to a line passing below it.
    ShapePtr find_shape_at(int x, int y, bool with_ports);
    // A point in drawing units (shapes/geometry.h) in window pixels.
    wxPoint drawing_to_window_point(const wxPoint& drawing) const;
    ShapePtr find_shape_in_rect(const Rect& rect, bool with_ports, bool include_lines);
    Point get_min_position();
    void clear_shapes();
    void set_mode(int mode);
    int get_mode() const { return mode; }
    // Off also hides a tool tip that is showing.
    void set_tooltips_enabled(bool on);
    bool get_tooltips_enabled() const { return tooltips_enabled; }
    void restart_tooltip_timer();
    // A tool tip showing goes: the pointer left what it tells of (the
    // shape, or the port of it under the pointer), a button was pressed,
    // the wheel turned, the pointer left the canvas, or a modal dialog or
    // menu opened.
    void hide_tooltip();
    // Where a menu the canvas or a shape pops up opens: at the pointer
    // (wxDefaultPosition), or, asked for from the keyboard (the menu key,
    // Shift+F10), at the selected shape.
    wxPoint menu_point() const { return keyboard_menu_point; }
    // Tests shorten it; the canvas uses default_tooltip_delay_ms.
    void set_tooltip_delay(int milliseconds) { tooltip_delay = milliseconds; }
    bool is_navigation_shown() const;
    bool is_pad_shown() const { return pad_shown; }
    void set_background_image(const wxImage& image);
    // A file that cannot be read leaves no picture, without a message.
    void set_background_file(const wxString& file_name);
    void update_background();
    // Prints through the print dialog, landscape US Letter at first; the
    // dialog starts from the choices made at the last print, and its file
    // printer in the folder of the suite's file questions
    // (gui/file_questions.h). Everything on one page unless a readable zoom
    // is set (shapes/printout.h); the title names the print job.
    void print(const wxString& title = wxString());
    wxPrintData& get_print_data() { return print_data; }
    // The zoom at which a content too large to read on one page is printed
    // in tiles after the part shown (0, the default: on one page).
    void set_print_tiles(double zoom) { print_tiles_zoom = zoom; }
    double get_print_tiles() const { return print_tiles_zoom; }
    // Draws the shapes (of the layer mask) that meet the area, in drawing
    // units, as draw_shapes does, on a context scaled to drawing units.
    void draw_shapes_within(wxDC& dc, const Rect& area);
    // What a shape draws, in drawing units: its paint rectangles, a line's
    // band.
    static wxRect drawn_bounds(ShapeBase& shape);

    void set_movable(bool on) { movable = on; }
    bool is_movable() const { return movable; }
    const ShapeList& get_shapes() const { return shapes; }
    const ShapePtr& get_selected_shape() const { return selected_shape; }
    const wxImage& get_background_image() const { return background_image; }
    const wxBitmap& get_background_bitmap() const { return background_bitmap; }
    const wxPoint& get_background_position() const { return background_position; }
    const wxString& get_background_file() const { return background_file; }
    const wxRect& get_drag_rect() const { return drag_rect; }
    Navigation* get_navigation() const { return navigation; }
    // Made when first asked for.
    TooltipWindow* get_tooltip() const;
    // A label's width, and its height with the descent, in the canvas's
    // font. Kept: a network's labels come again (every link's response
    // time, every node after a reconnection), and each measure takes a
    // drawing context of its own.
    wxSize label_extent(const wxString& text);
    wxWindow* get_pad_button(wxWindowID id) const;
    // Marks for drawing again only what the shape paints (its paint
    // rectangles in window pixels, a pixel more all round for smoothing);
    // with_lines also the lines that end at it. An edit draws what it
    // changed, not the whole plan.
    void refresh_shape(ShapeBase& shape, bool with_lines);
    // The overview's dot of a shape at the model point (one added, removed
    // or moved).
    void refresh_dot(const Point& position);
    // While a paint draws: the parts of the window it draws, in drawing
    // units (rounded outward); empty otherwise (the context's clipping box
    // says what is drawn then).
    const std::vector<wxRect>& get_paint_parts() const { return paint_parts; }

protected:
    // Whether changes are marked for drawing now; an owner that fills the
    // canvas in one go says no meanwhile and draws the whole once at its end.
    virtual bool takes_refreshes() const { return true; }

private:
    friend class ShapeBase;

    void create_pad();
    void sort_shapes();
    // The bodies again from the list, in its order.
    void list_bodies();
    void on_paint(wxPaintEvent& event);
    // Whether the shape paints any of the part a paint draws (always
    // outside a paint: a printout, a test's rendering).
    bool meets_paint_region(ShapeBase& shape);
    // Whether a rectangle in window pixels meets a row's drawn span (what
    // the cells it meets may hold).
    bool meets_paint_rows(const wxRect& window) const;
    void on_key(wxKeyEvent& event);
    void on_char(wxKeyEvent& event);
    // The wheel scrolls (Shift: sideways), Ctrl+wheel zooms about the pointer.
    void on_wheel(wxMouseEvent& event);
    // A context request from the keyboard: the selected shape's menu.
    void on_context_request(wxContextMenuEvent& event);
    // Whether the pointer still rests on what the tool tip tells of.
    void follow_tooltip(wxMouseEvent& event, const wxPoint& at);
    void on_size(wxSizeEvent& event);
    void on_mouse(wxMouseEvent& event);
    void on_timer(wxTimerEvent& event);
    void on_pad(wxCommandEvent& event);
    void on_toggle(wxCommandEvent& event);
    // The event in drawing units.
    void drag_logic(wxMouseEvent& event);
    ShapePtr find_shape_at_drawing(const wxPoint& point, bool with_ports);

    // In drawing units.
    wxRect drag_rect;
    ShapeList shapes;
    // The shapes of the list that are not lines, in its order, which make
    // the extent: a walk of these alone is what each paint's extent costs.
    std::vector<ShapeBase*> bodies;
    // Shapes were added without a sort: the next add sorts the whole list.
    bool unsorted = false;
    int mode = mode_select;
    wxPoint drag_offset;
    // The press that may start a drag was on the selected shape.
    bool drag_armed = false;
    bool movable = true;
    double zoom = 1.0;
    wxPoint background_position;
    ShapePtr selected_shape;
    wxString background_file;
    wxImage background_image;
    wxBitmap background_bitmap;
    wxPrintData print_data;
    double print_tiles_zoom = 0;
    Tev::Gui::MyBitmapButton* pad_toggle = nullptr;
    MyScrollBtn* scroll_up = nullptr;
    MyScrollBtn* scroll_left = nullptr;
    Tev::Gui::MyBitmapButton* fit = nullptr;
    MyScrollBtn* scroll_right = nullptr;
    MyScrollBtn* scroll_down = nullptr;
    wxBitmap hide_pad_image;
    wxBitmap show_pad_image;
    Navigation* navigation = nullptr;
    bool pad_shown = false;
    wxTimer tooltip_timer;
    mutable TooltipWindow* tooltip = nullptr;
    wxPoint last_mouse;
    unsigned layer_mask;
    Point origin;
    bool tooltips_enabled = true;
    int tooltip_delay = default_tooltip_delay_ms;
    // What the tool tip showing tells of: the shape (compared, never
    // used) and its port under the pointer then.
    const ShapeBase* tip_shape = nullptr;
    int tip_port = -1;
    wxPoint keyboard_menu_point = wxDefaultPosition;
    // Ctrl+wheel rotation of a smooth wheel short of a whole notch.
    double wheel_zoom_rest = 0;
    // Every shape made for this canvas, so that they can forget it when it goes.
    std::set<ShapeBase*> known_shapes;
    unsigned long long shapes_added = 0;
    // While a paint draws: the cells of paint_cell window pixels that the
    // part it draws meets, row by row.
    static constexpr int paint_cell = 32;
    bool painting = false;
    wxSize paint_grid;
    std::vector<bool> paint_cells;
    // Per row of cells, the first and last column drawn (first > last: none).
    std::vector<std::pair<int, int>> paint_row_spans;
    // The shapes of the layer mask a paint draws, for the hot port's pass.
    std::vector<ShapeBase*> painted_shapes;
    std::vector<wxRect> paint_parts;
    std::vector<wxRect> shape_rects;
    wxFont measured_font;
    std::unordered_map<wxString, wxSize> label_extents;

private:
    void OnInternalIdle() override;

    std::optional<Rect> painted_extent;
};

} // namespace Shapes
