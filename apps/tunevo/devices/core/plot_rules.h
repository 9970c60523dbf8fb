// The arithmetic of the x-y plot, without the toolkit: axis extents, the
// rounded grid step and its ticks, mapping points to pixels, the margins and
// line widths for the device's resolution, and rubber-band zooming with its
// undo stack.
#pragma once

#include <deque>
#include <vector>

namespace Tev::Tunevo::Plot {

struct Extents {
    double min_x;
    double max_x;
    double min_y;
    double max_y;

    // Cleared: every minimum the largest double, every maximum its negative.
    static Extents cleared();
    // Widens to take the point in; points that are not finite are left out.
    void include(double x, double y);
    bool has_points() const { return min_x <= max_x && min_y <= max_y; }
    bool operator==(const Extents& other) const = default;
};

// The extents a plot is drawn over: an axis whose points all lie on one
// value gets room around it, so the scale stays finite and a flat line is
// drawn in the middle.
Extents drawable(const Extents& extents);

// The grid step for a range drawn over length pixels with labels of
// label_size pixels: the smallest 1, 2 or 5 times a power of ten that is not
// below range / (length / label_size). A step of 0 (or one that is not a
// number) becomes 1.
double nice_step(double range, double length, double label_size);

// The first tick: the minimum moved toward zero to a multiple of the step.
double first_tick(double minimum, double step);
// The tick values from first_tick while below maximum. Stops when a step no
// longer moves the value (a range far below the values' precision) and
// after as many ticks as could fit one a pixel.
std::vector<double> ticks(double minimum, double maximum, double step, int pixels);

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const Rect& other) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point& other) const = default;
};

// Pixels per unit of the extents drawn over the plot rectangle.
struct Scales {
    double x = 0;
    double y = 0;
};
Scales scales_for(const Extents& drawn, const Rect& plot);
// A point's pixel, truncated toward zero.
Point map_point(double x, double y, const Extents& drawn, const Scales& scales, const Rect& plot);

// The drawing's margin, line width and axis font size for a resolution in
// dots per inch: a printer (301 and more) gets room and thick lines.
struct Metrics {
    int margin;
    int line_width;
    int font_points;
};
Metrics metrics_for(int dots_per_inch);

// Rubber-band zooming: press in the plot, drag, release. The extents before
// each zoom are kept on a stack that undo pops.
class Zoom {
public:
    enum class State { idle, armed, dragging };

    // Arms when idle, the plot has points and the pointer lies in the plot;
    // true when it did (the caller captures the mouse).
    bool press(Point at, bool has_points, const Rect& plot);
    // While armed or dragging: the current point, clamped into the plot.
    // True when the drag rectangle is to be drawn again.
    bool motion(Point at, const Rect& plot);

    enum class Release {
        none,        // nothing changed
        refresh,     // the drag ended where it started: redraw the window only
        zoomed,      // extents replaced, the old ones pushed
        undone,      // the previous extents are back
    };
    // Ends a drag (zooming into the rectangle unless it is a single point),
    // or, outside a drag, undoes the last zoom when the pointer lies on the
    // undo button. release_capture tells whether the mouse is to be let go.
    Release release(Point at, Extents& extents, const Rect& plot, const Scales& scales, const Rect& undo_button,
                    bool& release_capture);

    State state() const { return current_state; }
    Point start() const { return drag_start; }
    Point current() const { return drag_current; }
    bool can_undo() const { return !stack.empty(); }
    std::size_t depth() const { return stack.size(); }
    void clear() { stack.clear(); }
    // The drag ends without zooming (the window lost the mouse).
    void cancel() { current_state = State::idle; }

private:
    State current_state = State::idle;
    Point drag_start;
    Point drag_current;
    std::deque<Extents> stack;
};

} // namespace Tev::Tunevo::Plot
