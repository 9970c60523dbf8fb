/*
 * Does the canvas's arithmetic: converting between model, window, drawing and overview
 * coordinates, choosing zooms and origins, hit tests, and clipping what is painted. No state is
 * kept here; apart from Rect::unite, which grows its own rectangle, and segment_cover, which
 * appends to the caller's list, the functions just return a result computed from their arguments.
 * Window positions are (model - origin) * zoom, while drawing units differ from window pixels by
 * the zoom alone. Floating results become pixels through saturating_trunc, so huge or undefined
 * values end as a valid int. Where no usable answer may exist, an empty optional is returned and
 * the caller must check it.
 */
#include "shapes/geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Shapes {

// Grows this rectangle to hold the other as well. One without positive width and height counts as
// empty and is replaced, so a union can start from a zero rectangle without drawing in the point
// 0,0.
void Rect::unite(const Rect& other)
{
    // Written as negated comparisons so that a NaN size also counts as empty.
    if (!(width > 0) || !(height > 0)) {
        *this = other;
        return;
    }
    // A zero size is let through here, so a mere point still extends the box; negative and NaN
    // sizes are ignored.
    if (!(other.width >= 0) || !(other.height >= 0))
        return;
    // Both far edges are taken before x and y change, because they depend on the old position.
    double right = std::max(x + width, other.x + other.width);
    double bottom = std::max(y + height, other.y + other.height);
    x = std::min(x, other.x);
    y = std::min(y, other.y);
    width = right - x;
    height = bottom - y;
}

// Rounds toward zero (-2.7 gives -2). The limits are tested before the cast, since casting a
// double outside the range of int is undefined behaviour.
int saturating_trunc(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

int to_window(double model, double origin, double zoom) { return saturating_trunc((model - origin) * zoom); }

wxPoint to_window(const Point& model, const Point& origin, double zoom)
{
    return wxPoint(to_window(model.x, origin.x, zoom), to_window(model.y, origin.y, zoom));
}

Point to_model(const wxPoint& window, const Point& origin, double zoom)
{
    return {window.x / zoom + origin.x, window.y / zoom + origin.y};
}

// Rounds down rather than toward zero, so cells left of or above zero keep their full size: at
// zoom 2, pixel -1 gives -0.5 and so unit -1, not 0.
wxPoint to_drawing(const wxPoint& window, double zoom)
{
    return wxPoint(saturating_trunc(std::floor(window.x / zoom)), saturating_trunc(std::floor(window.y / zoom)));
}

// Rounds outward so that no partly covered pixel is lost: x 3 and width 5 at zoom 1.5 span 4.5 to
// 12, giving left 4 and width 8.
wxRect drawing_to_window(const wxRect& drawing, double zoom)
{
    int left = saturating_trunc(std::floor(drawing.x * zoom));
    int top = saturating_trunc(std::floor(drawing.y * zoom));
    double right = std::ceil((static_cast<double>(drawing.x) + drawing.width) * zoom);
    double bottom = std::ceil((static_cast<double>(drawing.y) + drawing.height) * zoom);
    return wxRect(left, top, std::max(0, saturating_trunc(right - left)), std::max(0, saturating_trunc(bottom - top)));
}

// A request that is not finite keeps the current zoom; std::clamp alone would hand a NaN back.
double clamp_zoom(double requested, double current)
{
    if (!std::isfinite(requested))
        return current;
    return std::clamp(requested, min_zoom, max_zoom);
}

// The tighter axis decides: a client of 800 x 600 and an extent of 1600 x 600 give min(0.5, 1) =
// 0.5. The result is not clamped to the zoom limits here.
std::optional<double> fit_zoom(const wxSize& client, const Rect& extent)
{
    bool usable = std::isfinite(extent.width) && std::isfinite(extent.height) && extent.width > 0 &&
                  extent.height > 0 && client.x > 0 && client.y > 0;
    if (!usable)
        return std::nullopt;
    double zoom = std::min(client.x / extent.width, client.y / extent.height);
    if (!std::isfinite(zoom) || zoom <= 0)
        return std::nullopt;
    return zoom;
}

// Half the client size in model units is taken off the centre: 800 pixels at zoom 2 show 400
// units, so the origin lies 200 left of it.
Point centred_origin(const Point& centre, const wxSize& client, double zoom)
{
    return {centre.x - client.x / (2 * zoom), centre.y - client.y / (2 * zoom)};
}

// Halves the distance on each axis separately and lands exactly on the target once within 1, so
// repeated steps end: 0 to 10 goes 5, 7.5, 8.75, 9.375, 10.
Point centring_step(const Point& current, const Point& target)
{
    auto step = [](double from, double to) {
        if (std::fabs(to - from) <= 1 || !std::isfinite(from))
            return to;
        return from + (to - from) / 2;
    };
    return {step(current.x, target.x), step(current.y, target.y)};
}

// The last visible pixel is client size less one, so a client 100 wide at zoom 1 and origin 0
// shows 0 to 99 inclusive.
bool shows(const Point& model, const Point& origin, const wxSize& client, double zoom)
{
    double right = origin.x + (client.x - 1) / zoom;
    double bottom = origin.y + (client.y - 1) / zoom;
    return model.x >= origin.x && model.x <= right && model.y >= origin.y && model.y <= bottom;
}

// Gives the top left corner of a grip of side g, relative to the shape's w x h box; outer grips
// lie just outside it. With w 40 and g 6, the top grip is at (17, -6). Any other side value gets
// the centre.
wxPoint grip_offset(int side, int w, int h, int g)
{
    switch (side) {
    case side_top_left:
        return wxPoint(-g, -g);
    case side_top:
        return wxPoint((w - g) / 2, -g);
    case side_top_right:
        return wxPoint(w, -g);
    case side_right:
        return wxPoint(w, (h - g) / 2);
    case side_bottom_right:
        return wxPoint(w, h);
    case side_bottom:
        return wxPoint((w - g) / 2, h);
    case side_bottom_left:
        return wxPoint(-g, h);
    case side_left:
        return wxPoint(-g, (h - g) / 2);
    default:
        return wxPoint((w - g) / 2, (h - g) / 2);
    }
}

// Takes the first unused side in the order of outer_sides. The centre is the fallback even when it
// is itself in use.
int choose_free_side(const std::set<int>& used)
{
    for (int side : outer_sides)
        if (used.count(side) == 0)
            return side;
    return side_centre;
}

// The point must be relative to the shape, like the grip offsets. The current side stays a
// candidate although it is in use; -1 means that no side was free.
int nearest_side(const wxPoint& q, const std::set<int>& used, int current, int w, int h, int g)
{
    int best = -1;
    double best_distance = 0;
    auto consider = [&](int side) {
        if (used.count(side) != 0 && side != current)
            return;
        wxPoint offset = grip_offset(side, w, h, g);
        double distance = std::hypot(static_cast<double>(q.x) - offset.x, static_cast<double>(q.y) - offset.y);
        // The strict comparison lets the earlier candidate win a tie, the centre before the outer
        // sides.
        if (best == -1 || distance < best_distance) {
            best = side;
            best_distance = distance;
        }
    };
    consider(side_centre);
    for (int side : outer_sides)
        consider(side);
    return best;
}

// Hits within 5 pixels of the segment, measured squarely, and not beyond its ends. For a line from
// (0,0) to (100,0), (50,4) hits while (50,5) and (103,0) do not. A line without length is never
// hit.
bool line_hit(const wxPoint& point, const wxPoint& p1, const wxPoint& p2)
{
    double dx = static_cast<double>(p2.x) - p1.x;
    double dy = static_cast<double>(p2.y) - p1.y;
    double length = std::hypot(dx, dy);
    if (length == 0)
        return false;
    double px = static_cast<double>(point.x) - p1.x;
    double py = static_cast<double>(point.y) - p1.y;
    double distance = std::fabs(px * dy - py * dx) / length;
    double along = (px * dx + py * dy) / length;
    return distance < 5 && along >= 0 && along <= length;
}

wxPoint OverviewMap::to_overview(const Point& model) const
{
    return wxPoint(saturating_trunc(scale_x * model.x + offset_x), saturating_trunc(scale_y * model.y + offset_y));
}

Point OverviewMap::to_model(const wxPoint& overview) const
{
    return {(saturating_trunc(overview.x - offset_x) - 1) / scale_x,
            (saturating_trunc(overview.y - offset_y) - 1) / scale_y};
}

// Scales each axis on its own, so proportions are not kept, and maps the extent to 1 to 150. With
// x 100 and width 298 the scale is 0.5 and the offset -49: 100 maps to 1 and 398 to 150.
std::optional<OverviewMap> overview_map(const Rect& extent)
{
    bool usable = std::isfinite(extent.x) && std::isfinite(extent.y) && std::isfinite(extent.width) &&
                  std::isfinite(extent.height) && extent.width > 0 && extent.height > 0;
    if (!usable)
        return std::nullopt;
    OverviewMap map;
    map.scale_x = 149.0 / extent.width;
    map.scale_y = 149.0 / extent.height;
    if (!(map.scale_x > 0) || !(map.scale_y > 0))
        return std::nullopt;
    // The zero case is kept apart because an infinite scale, from a tiny extent, times zero would
    // be NaN.
    map.offset_x = extent.x != 0 ? 1.0 - map.scale_x * extent.x : 1.0;
    map.offset_y = extent.y != 0 ? 1.0 - map.scale_y * extent.y : 1.0;
    return map;
}

// Picks the largest dot whose total area fits the room of 5550.25 pixels: up to 346 dots get side
// 4, up to 616 side 3, up to 1387 side 2, and more get 1.
int overview_dot_side(std::size_t dots)
{
    // The panel's 149 x 149 mapped pixels, a quarter of them.
    const double room = 149.0 * 149.0 / 4;
    for (int side = 4; side > 1; --side)
        if (double(dots) * side * side <= room)
            return side;
    return 1;
}

// Positive notches lower the origin. Dividing by the zoom makes a notch move the picture equally
// many pixels at any zoom.
Point wheel_scrolled_origin(const Point& origin, double notches, bool sideways, double zoom)
{
    const double step = -notches * wheel_step_pixels / zoom;
    if (!std::isfinite(step))
        return origin;
    return sideways ? Point{origin.x + step, origin.y} : Point{origin.x, origin.y + step};
}

// Keeps the model point under the pointer in place. From origin 0, pointer at 100 and zoom 1 to 2,
// the new origin is 100 - 50 = 50, and (100 - 50) * 2 is 100 again.
Point zoomed_origin(const Point& origin, const wxPoint& window, double old_zoom, double new_zoom)
{
    const Point under = to_model(window, origin, old_zoom);
    const Point moved{under.x - window.x / new_zoom, under.y - window.y / new_zoom};
    if (!std::isfinite(moved.x) || !std::isfinite(moved.y))
        return origin;
    return moved;
}

double wheel_zoom(double current, bool in) { return clamp_zoom(in ? current * 1.25 : current / 1.25, current); }

// Each axis flips to the other side of the pointer only if the tip would pass the far edge and
// there is room on that other side; otherwise it stays, even when it sticks out.
wxPoint tooltip_position(const wxPoint& pointer, const wxSize& size, const wxRect& bounds)
{
    wxPoint at(pointer.x + tooltip_gap, pointer.y + tooltip_gap);
    if (at.x + size.x - 1 > bounds.GetRight() && pointer.x - size.x > bounds.x)
        at.x = pointer.x - size.x;
    if (at.y + size.y - 1 > bounds.GetBottom() && pointer.y - size.y > bounds.y)
        at.y = pointer.y - size.y;
    return at;
}

double printout_scale(const wxSize& page, const Rect& extent)
{
    return std::min(page.x / (extent.width + 100), page.y / (extent.height + 100));
}

std::optional<std::pair<double, double>> segment_span(const wxPoint& a, const wxPoint& b, const wxRect& area,
                                                      int margin)
{
    const double left = static_cast<double>(area.x) - margin;
    const double top = static_cast<double>(area.y) - margin;
    const double right = static_cast<double>(area.x) + area.width + margin;
    const double bottom = static_cast<double>(area.y) + area.height + margin;
    // The part of the segment (a + t (b - a), t from 0 to 1) within each
    // pair of edges in turn; nothing is left when the parts do not meet.
    double from = 0;
    double to = 1;
    auto keep = [&](double start, double step, double low, double high) {
        // A segment parallel to these edges has no crossing to divide for: it is inside for its
        // whole length or not at all.
        if (step == 0)
            return start >= low && start <= high;
        double t1 = (low - start) / step;
        double t2 = (high - start) / step;
        if (t1 > t2)
            std::swap(t1, t2);
        from = std::max(from, t1);
        to = std::min(to, t2);
        return from <= to;
    };
    if (keep(a.x, static_cast<double>(b.x) - a.x, left, right) &&
        keep(a.y, static_cast<double>(b.y) - a.y, top, bottom))
        return std::make_pair(from, to);
    return std::nullopt;
}

bool segment_near(const wxPoint& a, const wxPoint& b, const wxRect& area, int margin)
{
    return segment_span(a, b, area, margin).has_value();
}

// Cuts the rectangle to the visible part plus a margin, in 64 bits so that the edge sums cannot
// overflow. One already inside comes back unchanged; one that does not overlap gives an empty
// rectangle.
wxRect drawable_part(const wxRect& rect, const wxRect& visible, int margin)
{
    std::int64_t left = rect.x;
    std::int64_t top = rect.y;
    std::int64_t right = left + rect.width;
    std::int64_t bottom = top + rect.height;
    std::int64_t view_left = static_cast<std::int64_t>(visible.x) - margin;
    std::int64_t view_top = static_cast<std::int64_t>(visible.y) - margin;
    std::int64_t view_right = static_cast<std::int64_t>(visible.x) + visible.width + margin;
    std::int64_t view_bottom = static_cast<std::int64_t>(visible.y) + visible.height + margin;
    if (left >= view_left && top >= view_top && right <= view_right && bottom <= view_bottom)
        return rect;
    left = std::max(left, view_left);
    top = std::max(top, view_top);
    right = std::min(right, view_right);
    bottom = std::min(bottom, view_bottom);
    if (right <= left || bottom <= top)
        return wxRect();
    return wxRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                  static_cast<int>(bottom - top));
}

// Covers the line with a chain of small boxes, since the single box around a long diagonal is
// mostly empty. From (0,0) to (100,50) with piece 40, 2.5 rounds up to 3 boxes. At most 256 are
// made, and a line without length still gets one.
void segment_cover(const wxPoint& a, const wxPoint& b, int reach, int piece, std::vector<wxRect>& out)
{
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double along = std::max(std::abs(dx), std::abs(dy));
    const double grown = std::max(0, reach);
    const int pieces = static_cast<int>(std::clamp(std::ceil(along / std::max(1, piece)), 1.0, 256.0));
    for (int i = 0; i < pieces; ++i) {
        const double from = double(i) / pieces;
        const double to = double(i + 1) / pieces;
        const double x1 = a.x + dx * from;
        const double x2 = a.x + dx * to;
        const double y1 = a.y + dy * from;
        const double y2 = a.y + dy * to;
        const double left = std::floor(std::min(x1, x2) - grown);
        const double top = std::floor(std::min(y1, y2) - grown);
        // The extra one makes the far edge exclusive, so a horizontal line with reach 0 still has
        // a box one pixel high.
        const double right = std::ceil(std::max(x1, x2) + grown) + 1;
        const double bottom = std::ceil(std::max(y1, y2) + grown) + 1;
        const int x = saturating_trunc(left);
        const int y = saturating_trunc(top);
        out.emplace_back(x, y, std::max(0, saturating_trunc(right - x)), std::max(0, saturating_trunc(bottom - y)));
    }
}

wxRect segment_cover_bounds(const wxPoint& a, const wxPoint& b, int reach)
{
    // The pieces' ends lie on the segment, so their union is the box of the
    // ends grown as each piece is.
    const double grown = std::max(0, reach);
    // The rounding must match segment_cover's, or its pieces could stick out of these bounds. From
    // (0,0) to (100,50) with reach 2 the box starts at (-2,-2) and measures 105 x 55.
    const int x = saturating_trunc(std::floor(std::min(a.x, b.x) - grown));
    const int y = saturating_trunc(std::floor(std::min(a.y, b.y) - grown));
    const double right = std::ceil(std::max(a.x, b.x) + grown) + 1;
    const double bottom = std::ceil(std::max(a.y, b.y) + grown) + 1;
    return wxRect(x, y, std::max(0, saturating_trunc(right - x)), std::max(0, saturating_trunc(bottom - y)));
}

} // namespace Shapes
