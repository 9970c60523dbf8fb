/*
 * Does the arithmetic of a zoomable plot: gathers data extents, picks tick steps, maps values to
 * pixels and turns a mouse drag into new extents. Extents start cleared, grow by include and pass
 * through drawable before scales are taken, so that a flat range never reaches the division. Zoom
 * moves from idle to armed on a press, to dragging on motion and back to idle on release, keeping
 * earlier extents on a stack for undo.
 */
#include "apps/tunevo/devices/core/plot_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tev::Tunevo::Plot {

namespace {

// m times ten to the k, as the nearest double to that decimal: powers of ten
// up to 1e22 are exact, so one multiplication or division rounds once.
double decimal(int m, int k)
{
    // Negative exponents divide by the exact positive power: 2 and -1 give 2 / 10, since 0.1
    // itself has no exact double. Below -22 that power is no longer exact either.
    if (k >= 0 || k < -22)
        return m * std::pow(10.0, k);
    return m / std::pow(10.0, -k);
}

void widen(double& minimum, double& maximum)
{
    if (maximum - minimum != 0)
        return;
    // A lone value of 50 becomes 45 to 55; near zero the margin is at least 1, so 3 becomes 2 to
    // 4.
    const double room = std::max(std::fabs(minimum) * 0.1, 1.0);
    minimum -= room;
    maximum += room;
}

} // namespace

Extents Extents::cleared()
{
    const double big = std::numeric_limits<double>::max();
    // Turned inside out, so the first finite point sets all four limits.
    return {big, -big, big, -big};
}

void Extents::include(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    min_x = std::min(min_x, x);
    max_x = std::max(max_x, x);
    min_y = std::min(min_y, y);
    max_y = std::max(max_y, y);
}

Extents drawable(const Extents& extents)
{
    Extents drawn = extents;
    widen(drawn.min_x, drawn.max_x);
    widen(drawn.min_y, drawn.max_y);
    return drawn;
}

// Finds the smallest 1, 2 or 5 times a power of ten that leaves each label its room. Range 100
// over length 500 with labels of 60 gives a raw step of 12, hence 20.
double nice_step(double range, double length, double label_size)
{
    const double raw = range / (length / label_size);
    // A zero length makes raw infinite, which ends here as a step of 1.
    if (!std::isfinite(raw) || raw <= 0)
        return 1;
    const int k = int(std::floor(std::log10(raw)));
    // log10 may land one off at a power of ten: look one decade either side.
    double best = std::numeric_limits<double>::infinity();
    for (int decade = k - 1; decade <= k + 1; ++decade) {
        for (int m : {1, 2, 5}) {
            const double candidate = decimal(m, decade);
            if (candidate >= raw && candidate < best)
                best = candidate;
        }
    }
    // Falls back to raw when no candidate is usable, as when 2e308 overflows to infinity.
    return std::isfinite(best) && best > 0 ? best : raw;
}

// Rounds toward zero to a multiple of step: with step 5, 7 gives 5, below the minimum, and -7
// gives -5, above it.
double first_tick(double minimum, double step)
{
    if (minimum > 0)
        return minimum - std::fmod(minimum, step);
    return minimum + std::fmod(std::fabs(minimum), step);
}

std::vector<double> ticks(double minimum, double maximum, double step, int pixels)
{
    std::vector<double> values;
    // Written as a negation so that a NaN step is refused too.
    if (!(step > 0) || !std::isfinite(minimum) || !std::isfinite(maximum))
        return values;
    const std::size_t cap = std::size_t(std::max(pixels, 0)) + 2;
    for (double value = first_tick(minimum, step); value < maximum && values.size() < cap; value += step) {
        // A step too small to change the value in double precision would repeat the same tick.
        if (!values.empty() && value == values.back())
            break;
        values.push_back(value);
    }
    return values;
}

Scales scales_for(const Extents& drawn, const Rect& plot)
{
    return {plot.width / std::fabs(drawn.max_x - drawn.min_x), plot.height / std::fabs(drawn.max_y - drawn.min_y)};
}

Point map_point(double x, double y, const Extents& drawn, const Scales& scales, const Rect& plot)
{
    // Far outside points are held to what a pixel coordinate can carry.
    auto pixel = [](double value) {
        const double limit = 1e6;
        // Clamped before the conversion, because converting a double beyond int's range is
        // undefined.
        return int(std::clamp(std::isfinite(value) ? value : 0.0, -limit, limit));
    };
    // The y axis is flipped: the largest value lies at the top, where pixel y is smallest.
    return {pixel(plot.x + (x - drawn.min_x) * scales.x), pixel(plot.y + (drawn.max_y - y) * scales.y)};
}

Metrics metrics_for(int dots_per_inch)
{
    if (dots_per_inch >= 301)
        return {50, dots_per_inch > 1000 ? 5 : 3, 64};
    return {10, 1, 12};
}

bool Zoom::press(Point at, bool has_points, const Rect& plot)
{
    if (current_state != State::idle || !has_points || !plot.contains(at.x, at.y))
        return false;
    current_state = State::armed;
    drag_start = at;
    drag_current = at;
    return true;
}

bool Zoom::motion(Point at, const Rect& plot)
{
    if (current_state == State::idle)
        return false;
    // Holds the drag inside the plot; the inner max keeps the clamp's bounds in order when the
    // plot has no width or height.
    drag_current = {std::clamp(at.x, plot.x, plot.x + std::max(plot.width - 1, 0)),
                    std::clamp(at.y, plot.y, plot.y + std::max(plot.height - 1, 0))};
    current_state = State::dragging;
    return true;
}

Zoom::Release Zoom::release(Point at, Extents& extents, const Rect& plot, const Scales& scales,
                            const Rect& undo_button, bool& release_capture)
{
    release_capture = false;
    if (current_state == State::dragging) {
        current_state = State::idle;
        release_capture = true;
        // The drag came back to its start, so nothing is selected and nothing goes on the undo
        // stack.
        if (drag_current == drag_start)
            return Release::refresh;
        // Saved as given, not widened, so undo restores exactly these extents.
        stack.push_back(extents);
        // The selection is measured on the extents as they were drawn.
        const Extents old = drawable(extents);
        const int x1 = std::min(drag_start.x, drag_current.x) - plot.x;
        const int x2 = std::max(drag_start.x, drag_current.x) - plot.x;
        const int y1 = std::min(drag_start.y, drag_current.y) - plot.y;
        const int y2 = std::max(drag_start.y, drag_current.y) - plot.y;
        // With x drawn from 0 to 100 at 2 pixels a unit, dragging from pixel 50 to 150 selects 25
        // to 75. A perfectly level drag leaves equal y limits, which drawable widens at the next
        // drawing.
        extents.min_x = old.min_x + x1 / scales.x;
        extents.max_x = old.min_x + x2 / scales.x;
        extents.max_y = old.max_y - y1 / scales.y;
        extents.min_y = old.max_y - y2 / scales.y;
        return Release::zoomed;
    }
    // A click without motion is no zoom but goes on to the undo button test below.
    if (current_state == State::armed) {
        current_state = State::idle;
        release_capture = true;
    }
    if (!stack.empty() && undo_button.contains(at.x, at.y)) {
        extents = stack.back();
        stack.pop_back();
        return Release::undone;
    }
    return Release::none;
}

} // namespace Tev::Tunevo::Plot
