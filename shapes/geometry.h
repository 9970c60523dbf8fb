// The canvas's geometry as plain functions, apart from any window.
//
// Two coordinate systems: model coordinates (doubles; one background-picture
// pixel is one unit, the picture's top-left corner at (0, 0)) and window
// coordinates (int pixels of the canvas's client area). A model point p is
// drawn at trunc((p - origin) * zoom) on each axis; a window point w stands
// for w / zoom + origin. Shapes are sized and drawn in drawing units: the
// picture at zoom 1 with the origin at (0, 0), a model point p at
// trunc(p - origin); the canvas scales its drawing by the zoom, so shapes,
// their text and lines grow and shrink with the view, and a window point w
// is drawing point w / zoom.
//
// Numbers read from files are not trusted: conversions to pixels saturate at
// the int range instead of overflowing, and a zoom that is not a finite
// positive number is never produced.
#pragma once

#include <wx/gdicmn.h>

#include <cstddef>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace Shapes {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // Without a positive width and height this becomes a copy of other;
    // otherwise, when other has a non-negative width and height, the smallest
    // rectangle holding both; otherwise it stays.
    void unite(const Rect& other);
    Point centre() const { return {x + width / 2, y + height / 2}; }
};

// Sides of a shape where ports sit: the toolkit's direction flags, the
// corners combining two, and all four for the centre.
enum Side : int {
    side_left = 0x10,
    side_right = 0x20,
    side_top = 0x40,
    side_bottom = 0x80,
    side_top_left = 0x50,
    side_top_right = 0x60,
    side_bottom_left = 0x90,
    side_bottom_right = 0xA0,
    side_centre = 0xF0,
};

// The eight outer sides in the order ports take them and grips are drawn.
constexpr int outer_sides[] = {side_top_left,     side_top,    side_top_right,   side_right,
                               side_bottom_right, side_bottom, side_bottom_left, side_left};

// trunc(value) held to the int range (NaN gives 0).
int saturating_trunc(double value);

// Model to window on one axis, and a model point to a window point.
int to_window(double model, double origin, double zoom);
wxPoint to_window(const Point& model, const Point& origin, double zoom);
// Window to model.
Point to_model(const wxPoint& window, const Point& origin, double zoom);

// Window to drawing units (rounded down), and a drawing rectangle to the
// window pixels it covers (its edges rounded outward).
wxPoint to_drawing(const wxPoint& window, double zoom);
wxRect drawing_to_window(const wxRect& drawing, double zoom);

// The smallest and the largest zoom the canvas shows: the largest is the
// programs' highest zoom step (beyond it the toolkit's drawing coordinates
// overflow).
constexpr double min_zoom = 0.01;
constexpr double max_zoom = 64.0;
// The zoom to use for a requested one: between min_zoom and max_zoom; a
// request that is not a number or infinite keeps the current zoom.
double clamp_zoom(double requested, double current);
// The zoom that fits the extent into the client area (the smaller of the two
// ratios); nothing when the extent has no positive, finite width and height
// or the client area is empty.
std::optional<double> fit_zoom(const wxSize& client, const Rect& extent);
// The origin that puts the model point at the centre of the client area.
Point centred_origin(const Point& centre, const wxSize& client, double zoom);
// One step of an animated move of the origin: each coordinate goes half-way
// to the target, and takes the target once at most 1 unit remains.
Point centring_step(const Point& current, const Point& target);
// Whether a model point lies in the part of the model the client area shows
// (from the origin to origin + (client - 1) / zoom, edges included).
bool shows(const Point& model, const Point& origin, const wxSize& client, double zoom);

// The top-left of a side's grip square relative to the top-left of a shape's
// window rectangle of width w and height h, with grip size g: the squares lie
// just outside the rectangle, touching its edges; the centre (and any value
// that is no outer side) is in the middle.
wxPoint grip_offset(int side, int w, int h, int g);
// The side a new port takes: the first outer side not used, else the centre.
int choose_free_side(const std::set<int>& used);
// The side nearest to a pointer at q (relative to the window rectangle's
// top-left, less half a grip) among the centre and the outer sides not used,
// and the current side; earlier candidates win ties. -1 when none.
int nearest_side(const wxPoint& q, const std::set<int>& used, int current, int w, int h, int g);

// Whether a point hits the segment p1-p2: less than 5 pixels from the line
// through them, with its projection between the ends (inclusive). A segment
// whose ends coincide is never hit.
bool line_hit(const wxPoint& point, const wxPoint& p1, const wxPoint& p2);

// The overview's mapping of the extent onto 150 x 150 pixels: overview
// pixel = offset + scale * model, on each axis on its own.
struct OverviewMap {
    double scale_x = 0;
    double scale_y = 0;
    double offset_x = 0;
    double offset_y = 0;

    wxPoint to_overview(const Point& model) const;
    // The model point a click at this overview pixel stands for.
    Point to_model(const wxPoint& overview) const;
};
// Nothing when the extent has no positive, finite width and height.
std::optional<OverviewMap> overview_map(const Rect& extent);
// The side in pixels of the overview's square dots when this many places
// of the panel hold one: 4 while they cover at most a quarter of the
// panel, smaller as they grow (1 at the least), so that a plan of
// thousands of stations shows its pattern rather than a solid square.
int overview_dot_side(std::size_t dots);

// The mouse wheel. A notch is one wheel_delta of rotation (a smooth wheel
// turns fractions of one).
constexpr double wheel_step_pixels = 48;
// The origin after the wheel turned by the notches (positive: away from
// the user, the view moving up, or left when sideways), wheel_step_pixels
// of the window a notch, whatever the zoom.
Point wheel_scrolled_origin(const Point& origin, double notches, bool sideways, double zoom);
// The origin that keeps the model point under the window point where it
// is on the window when the zoom changes from old_zoom to new_zoom.
Point zoomed_origin(const Point& origin, const wxPoint& window, double old_zoom, double new_zoom);
// The zoom a notch of Ctrl+wheel gives without zoom steps of the owner's:
// a quarter more (in) or less, kept to the canvas's range.
double wheel_zoom(double current, bool in);

// Where a tool tip of the size stands for the pointer (screen pixels): a
// little below and right of it, so that the pointer never lies on it; on
// an axis where that passes the bounds' far edge, before the pointer
// instead, as long as that still lies within the bounds' near edge.
constexpr int tooltip_gap = 16;
wxPoint tooltip_position(const wxPoint& pointer, const wxSize& size, const wxRect& bounds);

// The scale of a printed canvas: the extent and a margin of 50 units all
// round, fitted to the page's pixels.
double printout_scale(const wxSize& page, const Rect& extent);

// The part of a rectangle worth drawing: the rectangle itself when it lies
// within the visible area grown by the margin, else its intersection with
// that grown area (edges beyond it are not seen, so a huge rectangle costs
// no more than the window). Empty when nothing of it is near the view.
wxRect drawable_part(const wxRect& rect, const wxRect& visible, int margin);
// Whether any point of the segment a-b lies within the area grown by the
// margin (a segment whose ends coincide is that point).
bool segment_near(const wxPoint& a, const wxPoint& b, const wxRect& area, int margin);
// The part of the segment a-b within the area grown by the margin, as the
// range of t (0 to 1) of the points a + t (b - a); nothing when none is.
std::optional<std::pair<double, double>> segment_span(const wxPoint& a, const wxPoint& b, const wxRect& area,
                                                      int margin);
// Rectangles that together hold every point within `reach` of the segment
// a-b, each reaching at most `piece` along the segment's longer axis (at
// most 256 of them; a longer segment gets longer pieces): a slanting line
// is drawn again in a band along itself, not in the rectangle of its ends.
// Appended to out (a paint asks it of every line).
void segment_cover(const wxPoint& a, const wxPoint& b, int reach, int piece, std::vector<wxRect>& out);
// The rectangle that holds every rectangle segment_cover gives for a, b and
// reach, whatever the piece.
wxRect segment_cover_bounds(const wxPoint& a, const wxPoint& b, int reach);

} // namespace Shapes
