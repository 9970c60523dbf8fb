/*
 * Checks the arithmetic under the canvas: coordinate conversion, zoom limits, grips and ports,
 * line hits, the overview panel, tool tips, the wheel, printing and clipping. Many tests are
 * tables of inputs and expected results run through one loop, with the row's name or numbers
 * streamed so that a failure tells which row broke. The code under test is called directly,
 * without making a window, and the tests share nothing but two constants. Many expected values are
 * literals, so changing a limit, a margin or a rounding rule in the geometry code means working
 * those rows out again.
 */
#include "shapes/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Shapes;

namespace {
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
} // namespace

TEST(Transform, ModelToWindowTruncatesTowardZeroAndSaturates)
{
    struct Case {
        double model, origin, zoom;
        int expected;
    };
    const Case cases[] = {
        {10, 0, 1, 10},   {10.9, 0, 1, 10},  {-1.5, 0, 1, -1},       {-0.5, 0, 1, 0},
        {15, 10, 2, 10},  {15.3, 10, 2, 10}, {0, 10, 0.01, 0},       {1000, 0, 0.01, 10},
        {1e300, 0, 1, INT_MAX}, {-1e300, 0, 1, INT_MIN}, {nan_value, 0, 1, 0}, {5, 0, infinity, INT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(to_window(c.model, c.origin, c.zoom), c.expected)
            << c.model << " at origin " << c.origin << ", zoom " << c.zoom;
}

TEST(Transform, WindowToModelIsTheInverse)
{
    struct Case {
        wxPoint window;
        Point origin;
        double zoom;
        Point expected;
    };
    const Case cases[] = {
        {{5, 8}, {10, 20}, 2, {12.5, 24}},
        {{0, 0}, {-3, 4}, 1, {-3, 4}},
        {{-100, 50}, {0, 0}, 0.5, {-200, 100}},
    };
    for (const Case& c : cases) {
        Point model = to_model(c.window, c.origin, c.zoom);
        EXPECT_DOUBLE_EQ(model.x, c.expected.x);
        EXPECT_DOUBLE_EQ(model.y, c.expected.y);
        // The zooms are powers of two, so the division leaves no rounding error. With truncation,
        // a value a hair under a whole pixel would come back one pixel short.
        EXPECT_EQ(to_window(model, c.origin, c.zoom), c.window) << "and back";
    }
}

TEST(Transform, WindowAndDrawingUnits)
{
    struct Case {
        wxPoint window;
        double zoom;
        wxPoint drawing;
    };
    // Division by the zoom rounds down here, not toward zero as to_window does: -3 / 2 = -1.5
    // gives -2. The last row would be a hundred times INT_MAX and is held at the limit.
    const Case points[] = {
        {{10, 20}, 1, {10, 20}},  {{10, 20}, 0.25, {40, 80}},  {{11, 21}, 2, {5, 10}},
        {{-1, -3}, 2, {-1, -2}},  {{7, 0}, 0.5, {14, 0}},      {{INT_MAX, 0}, 0.01, {INT_MAX, 0}},
    };
    for (const Case& c : points)
        EXPECT_EQ(to_drawing(c.window, c.zoom), c.drawing) << c.window.x << "," << c.window.y << " at " << c.zoom;

    struct RectCase {
        wxRect drawing;
        double zoom;
        wxRect window;
    };
    // Near edges round down, far edges round up, and the size is their difference. In the third
    // row left 50.5 becomes 50 and right 161 * 0.5 = 80.5 becomes 81, so the width is 31 although
    // 60 * 0.5 is 30.
    const RectCase rects[] = {
        {{100, 40, 60, 30}, 1, {100, 40, 60, 30}},
        {{100, 40, 60, 30}, 0.25, {25, 10, 15, 8}},   // 7.5 high: the edge rounds outward
        {{101, 41, 60, 30}, 0.5, {50, 20, 31, 16}},
        {{-10, -10, 10, 10}, 2, {-20, -20, 20, 20}},
        {{0, 0, INT_MAX, 10}, 4, {0, 0, INT_MAX, 40}},
    };
    for (const RectCase& c : rects)
        EXPECT_EQ(drawing_to_window(c.drawing, c.zoom), c.window) << c.drawing.x << " at " << c.zoom;
}

TEST(RectUnite, EmptyTakesTheOtherAndInvalidOthersAreIgnored)
{
    struct Case {
        const char* name;
        Rect self, other, expected;
    };
    // The two operands are judged differently: a self without width or height is replaced, while
    // an other of zero size still stretches the result to its position. In "both hold" the right
    // edge is max(10, 25), the top min(0, -5) and the bottom stays at 10, which gives 25 x 15.
    const Case cases[] = {
        {"empty takes the other", {0, 0, 0, 0}, {5, 6, 7, 8}, {5, 6, 7, 8}},
        {"no height counts as empty", {1, 1, 10, 0}, {5, 6, 7, 8}, {5, 6, 7, 8}},
        {"both hold", {0, 0, 10, 10}, {5, -5, 20, 5}, {0, -5, 25, 15}},
        {"inside stays", {0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}},
        {"a point other still counts", {0, 0, 10, 10}, {20, 30, 0, 0}, {0, 0, 20, 30}},
        {"negative width is ignored", {0, 0, 10, 10}, {50, 50, -1, 5}, {0, 0, 10, 10}},
        {"NaN is ignored", {0, 0, 10, 10}, {50, 50, nan_value, 5}, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        Rect r = c.self;
        r.unite(c.other);
        EXPECT_DOUBLE_EQ(r.x, c.expected.x) << c.name;
        EXPECT_DOUBLE_EQ(r.y, c.expected.y) << c.name;
        EXPECT_DOUBLE_EQ(r.width, c.expected.width) << c.name;
        EXPECT_DOUBLE_EQ(r.height, c.expected.height) << c.name;
    }
}

TEST(Zoom, ClampAndFit)
{
    struct Clamp {
        double requested, current, expected;
    };
    // Finite requests, negative ones included, are held between 0.01 and 64. NaN and both
    // infinities return the current zoom instead, so infinity does not mean the upper limit.
    for (const Clamp& c : {Clamp{0.001, 1, 0.01}, Clamp{3, 1, 3}, Clamp{-5, 1, 0.01}, Clamp{0, 2, 0.01},
                           Clamp{64, 1, 64}, Clamp{64.5, 1, 64}, Clamp{1e7, 1, 64}, Clamp{nan_value, 2, 2},
                           Clamp{infinity, 2, 2}, Clamp{-infinity, 2, 2}})
        EXPECT_DOUBLE_EQ(clamp_zoom(c.requested, c.current), c.expected) << c.requested;

    struct Fit {
        const char* name;
        wxSize client;
        Rect extent;
        std::optional<double> expected;
    };
    // The smaller ratio wins so that both axes fit: 800 / 400 = 2 against 600 / 100 = 6 gives 2. A
    // zero or infinite side, or a client without size, gives nullopt rather than a zoom of
    // infinity or zero.
    const Fit fits[] = {
        {"width limits", {800, 600}, {0, 0, 400, 100}, 2.0},
        {"height limits", {800, 600}, {-50, -50, 100, 1200}, 0.5},
        {"no width", {800, 600}, {10, 10, 0, 50}, std::nullopt},
        {"no height", {800, 600}, {10, 10, 50, 0}, std::nullopt},
        {"nothing shown", {0, 0}, {0, 0, 10, 10}, std::nullopt},
        {"infinite extent", {800, 600}, {0, 0, infinity, 10}, std::nullopt},
    };
    for (const Fit& f : fits)
        EXPECT_EQ(fit_zoom(f.client, f.extent), f.expected) << f.name;
}

TEST(Centring, OriginAndAnimatedSteps)
{
    // Half the client in model units is 200 / 2 / 2 = 50 by 100 / 2 / 2 = 25, taken off the wanted
    // centre.
    Point origin = centred_origin({500, 300}, {200, 100}, 2);
    EXPECT_DOUBLE_EQ(origin.x, 450);
    EXPECT_DOUBLE_EQ(origin.y, 275);

    struct Case {
        Point from, to;
        int steps;
    };
    const Case cases[] = {
        {{0, 0}, {100, -40}, 8},   // x: 50, 75, 87.5, 93.75, 96.875, 98.4375, 99.21875, then 100
        {{0, 0}, {0.5, 1}, 1},     // within one unit: at once
        {{10, 10}, {10, 10}, 1},
    };
    for (const Case& c : cases) {
        Point at = c.from;
        int steps = 0;
        // The step runs before the comparison, so a start that is already the target counts one
        // step. The limit of 100 makes a step that never lands fail the test instead of hanging
        // it.
        do {
            at = centring_step(at, c.to);
            ++steps;
        } while ((at.x != c.to.x || at.y != c.to.y) && steps < 100);
        EXPECT_EQ(at.x, c.to.x) << "ends exactly on the target";
        EXPECT_EQ(at.y, c.to.y);
        EXPECT_EQ(steps, c.steps);
    }

    EXPECT_TRUE(shows({0, 0}, {0, 0}, {100, 50}, 1));
    EXPECT_TRUE(shows({99, 49}, {0, 0}, {100, 50}, 1)) << "edges included";
    // Pixel 99 is the last of a client 100 wide. At zoom 2 the model point 49.5 below lands on
    // that same pixel.
    EXPECT_FALSE(shows({100, 10}, {0, 0}, {100, 50}, 1));
    EXPECT_TRUE(shows({49.5, 10}, {0, 0}, {100, 50}, 2));
    // to_window would cut -0.1 to pixel 0, which is on the window, so shows has to judge the value
    // before truncation.
    EXPECT_FALSE(shows({-0.1, 10}, {0, 0}, {100, 50}, 1));
}

// Offsets run from the shape's top left to the grip's top left. A centred grip starts (50 - 24) /
// 2 = 13 across and (20 - 24) / 2 = -2 down, negative because the grip is taller than the shape. A
// side of 0 gets the centre's offset.
TEST(Grips, OffsetsOfEverySide)
{
    struct Case {
        int side;
        wxPoint expected;
    };
    // A 50 x 20 shape with 24-pixel grips.
    const Case cases[] = {
        {side_top_left, {-24, -24}}, {side_top, {13, -24}},   {side_top_right, {50, -24}},
        {side_right, {50, -2}},      {side_bottom_right, {50, 20}}, {side_bottom, {13, 20}},
        {side_bottom_left, {-24, 20}}, {side_left, {-24, -2}}, {side_centre, {13, -2}},
        {0, {13, -2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grip_offset(c.side, 50, 20, 24), c.expected) << std::hex << c.side;
}

TEST(Ports, FreeSideInOrderThenTheCentre)
{
    std::set<int> used;
    std::vector<int> taken;
    // Ten rounds for nine sides: once all are taken the answer stays 0xF0, so a caller can be
    // given a side that is already in use.
    for (int i = 0; i < 10; ++i) {
        int side = choose_free_side(used);
        taken.push_back(side);
        used.insert(side);
    }
    EXPECT_EQ(taken, (std::vector<int>{0x50, 0x40, 0x60, 0x20, 0xA0, 0x80, 0x90, 0x10, 0xF0, 0xF0}));
    EXPECT_EQ(choose_free_side({0x50, 0x60}), 0x40) << "a gap is filled first";
}

TEST(Ports, NearestSideAmongTheFreeOnesAndTheCurrent)
{
    // A 50 x 20 shape, grips of 24; q is relative to the rectangle, less half a grip.
    struct Case {
        const char* name;
        wxPoint q;
        std::set<int> used;
        int current;
        int expected;
    };
    // The point is compared with each candidate's grip offset. From (-20, -20) the top-left at
    // (-24, -24) is nearest; once that is used, the left at (-24, -2) beats the top at (13, -24).
    // From (50, 9) right and bottom-right are both 11 away. A current of -1 means no side is held.
    const Case cases[] = {
        {"near the middle: the centre", {13, -2}, {0x50}, 0x50, 0xF0},
        {"near the top-left", {-20, -20}, {}, -1, 0x50},
        {"a used side is passed over", {-20, -20}, {0x50}, 0x40, 0x10},
        {"the current side stays a candidate", {-20, -20}, {0x50}, 0x50, 0x50},
        {"near the right", {60, 0}, {}, -1, 0x20},
        {"exactly between right and bottom-right: the earlier", {50, 9}, {}, -1, 0x20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearest_side(c.q, c.used, c.current, 50, 20, 24), c.expected) << c.name;

    // With all nine sides used and none held, the result is -1, unlike choose_free_side, which
    // falls back to the centre. A caller has to check for it before treating the result as a side.
    std::set<int> all(std::begin(outer_sides), std::end(outer_sides));
    all.insert(side_centre);
    EXPECT_EQ(nearest_side({0, 0}, all, -1, 50, 20, 24), -1) << "no candidates";
}

TEST(Lines, TheFivePixelRule)
{
    // Across the line the distance must stay under 5, but along it nothing is allowed past the
    // ends: (101, 0) misses although it is one pixel from the end.
    struct Case {
        const char* name;
        wxPoint point;
        bool hit;
    };
    // From (0, 0) to (100, 0).
    const Case cases[] = {
        {"on the line", {50, 0}, true},
        {"4 pixels off the middle", {50, 4}, true},
        {"5 pixels off", {50, 5}, false},
        {"4 pixels the other way", {50, -4}, true},
        {"at the start", {0, 3}, true},
        {"at the end", {100, -3}, true},
        {"beyond the end", {101, 0}, false},
        {"before the start", {-1, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line_hit(c.point, {0, 0}, {100, 0}), c.hit) << c.name;
    EXPECT_TRUE(line_hit({3, 4}, {0, 0}, {60, 80})) << "on a slanted line";
    EXPECT_FALSE(line_hit({10, 10}, {10, 10}, {10, 10})) << "a line whose ends coincide is never hit";
}

TEST(Overview, MapsTheExtentOntoItsPixels)
{
    // One model unit is one pixel here and the mapping starts at pixel 1, so the far corner 149
    // lands on 150.
    auto square = overview_map({0, 0, 149, 149});
    ASSERT_TRUE(square);
    EXPECT_EQ(square->to_overview({0, 0}), wxPoint(1, 1));
    EXPECT_EQ(square->to_overview({149, 149}), wxPoint(150, 150)) << "fills 149 x 149 from (1, 1)";

    auto wide = overview_map({-100, 50, 1490, 149});
    ASSERT_TRUE(wide);
    EXPECT_DOUBLE_EQ(wide->scale_x, 0.1);
    EXPECT_DOUBLE_EQ(wide->scale_y, 1.0) << "stretched: each axis on its own";
    EXPECT_EQ(wide->to_overview({-100, 50}), wxPoint(1, 1));
    EXPECT_EQ(wide->to_overview({1390, 199}), wxPoint(150, 150));
    // The way back takes 2 off each pixel before dividing: (76 - 2) / 0.1 - 100 = 640 and (76 - 2)
    // / 1 + 50 = 124. The tolerance is needed because 0.1 has no exact binary form.
    Point back = wide->to_model(wxPoint(76, 76));
    EXPECT_NEAR(back.x, 640, 1e-9);
    EXPECT_NEAR(back.y, 124, 1e-9);

    for (Rect empty : {Rect{0, 0, 0, 0}, Rect{5, 5, 0, 10}, Rect{5, 5, 10, 0}, Rect{0, 0, nan_value, 1}})
        EXPECT_FALSE(overview_map(empty)) << "no mapping without width and height";
}

// The dots shrink as the places they take would cover more than a quarter
// of the panel's 149 x 149 mapped pixels: a plan of 1,761 stations gets
// dots of a pixel.
TEST(Overview, DotsShrinkAsTheyCrowdThePanel)
{
    struct DotCase {
        std::size_t dots;
        int side;
    };
    // The rows sit on both sides of each change. The quarter is 149 * 149 / 4 = 5550.25: 346 dots
    // of side 4 take 346 * 16 = 5536 and fit, while 347 would take 5552 and drop to side 3.
    const DotCase cases[] = {{0, 4}, {1, 4}, {346, 4}, {347, 3}, {616, 3}, {617, 2}, {1387, 2}, {1388, 1},
                             {1761, 1}, {22201, 1}, {1000000, 1}};
    const double quarter = 149.0 * 149.0 / 4;
    for (const DotCase& c : cases) {
        EXPECT_EQ(overview_dot_side(c.dots), c.side) << c.dots << " dots";
        // Dots of side 1 cannot shrink further, so they may pass the quarter: 22201 of them equal
        // all the mapped pixels.
        if (c.side > 1) {
            EXPECT_LE(double(c.dots) * c.side * c.side, quarter) << c.dots << " dots cover more than a quarter";
        }
    }
}

// A tool tip stands below and right of the pointer, off it; at the bounds'
// far edge before it instead, unless that would pass the near edge.
TEST(ToolTip, PlacedBesideThePointerWithinTheBounds)
{
    const wxRect bounds(100, 50, 800, 600);   // right 899, bottom 649
    struct PlaceCase {
        const char* name;
        wxPoint pointer;
        wxSize size;
        wxPoint expected;
    };
    // Each axis decides by itself. At (700, 100) a tip 300 wide would pass 899, so it goes before
    // the pointer at 700 - 300 = 400. In the last row 350 + 600 passes the edge too, but 350 - 600
    // = -250 lies left of 100, so the tip stays on the right and overhangs.
    const PlaceCase cases[] = {
        {"where it fits", {200, 100}, {300, 100}, {200 + tooltip_gap, 100 + tooltip_gap}},
        {"at the right edge", {700, 100}, {300, 100}, {400, 100 + tooltip_gap}},
        {"at the bottom", {200, 600}, {300, 100}, {200 + tooltip_gap, 500}},
        {"in the corner", {880, 640}, {300, 100}, {580, 540}},
        {"too wide to go before it", {350, 100}, {600, 100}, {350 + tooltip_gap, 100 + tooltip_gap}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const wxPoint at = tooltip_position(c.pointer, c.size, bounds);
        EXPECT_EQ(at, c.expected);
        // A wxRect covers x to x + width - 1, so a tip at 400 that is 300 wide ends at 699 and
        // leaves the pointer at 700 free without a gap.
        EXPECT_FALSE(wxRect(at, c.size).Contains(c.pointer)) << "the pointer lies on it";
    }
}

// A notch of the wheel scrolls the same part of the window at every zoom;
// Ctrl's zoom keeps the point under the pointer; numbers that are no
// numbers change nothing.
TEST(Wheel, ScrollAndZoomKeepTheirPlaces)
{
    const Point origin{100, 50};
    struct ScrollCase {
        double notches;
        bool sideways;
        double zoom;
        Point expected;
    };
    // The origin moves by notches * step / zoom, against the sign of the notches: half a notch at
    // zoom 0.5 is one whole step in model units. For NaN or a zoom of 0 that formula would leave
    // an origin that is no usable number, so the origin has to stay.
    const ScrollCase scrolls[] = {
        {1, false, 1, {100, 50 - wheel_step_pixels}},
        {-1, false, 2, {100, 50 + wheel_step_pixels / 2}},
        {0.5, true, 0.5, {100 - wheel_step_pixels, 50}},
        {nan_value, false, 1, {100, 50}},
        {1, false, 0, {100, 50}},
    };
    for (const ScrollCase& c : scrolls) {
        SCOPED_TRACE(std::to_string(c.notches) + " at zoom " + std::to_string(c.zoom));
        const Point moved = wheel_scrolled_origin(origin, c.notches, c.sideways, c.zoom);
        EXPECT_DOUBLE_EQ(moved.x, c.expected.x);
        EXPECT_DOUBLE_EQ(moved.y, c.expected.y);
    }
    for (double to : {2.0, 0.25, 64.0}) {
        const wxPoint pointer(300, 200);
        // The model point under the pointer is (400, 250). At zoom 2 the pointer lies 150 by 100
        // model units from the origin, so the origin has to become (250, 150) for that point to
        // stay put.
        const Point kept = zoomed_origin(origin, pointer, 1.0, to);
        const Point before = to_model(pointer, origin, 1.0);
        const Point after = to_model(pointer, kept, to);
        EXPECT_NEAR(after.x, before.x, 1e-9) << to;
        EXPECT_NEAR(after.y, before.y, 1e-9) << to;
    }
    const Point unchanged = zoomed_origin(origin, wxPoint(300, 200), 1.0, 0.0);
    EXPECT_EQ(unchanged.x, origin.x);
    EXPECT_EQ(unchanged.y, origin.y);
    EXPECT_DOUBLE_EQ(wheel_zoom(1, true), 1.25);
    EXPECT_DOUBLE_EQ(wheel_zoom(1.25, false), 1);
    EXPECT_DOUBLE_EQ(wheel_zoom(max_zoom, true), max_zoom);
    EXPECT_DOUBLE_EQ(wheel_zoom(min_zoom, false), min_zoom);
}

TEST(Printout, ScaleWithItsMargin)
{
    // Both sheets work out as if the extent's width of 1000 counted as 1100: 3300 / 1100 = 3 and
    // 1100 / 1100 = 1. The height would allow a larger scale in both, so the width decides.
    EXPECT_DOUBLE_EQ(printout_scale({3300, 2550}, {0, 0, 1000, 500}), 3.0);
    EXPECT_DOUBLE_EQ(printout_scale({1100, 5000}, {-20, -20, 1000, 10}), 1.0);
}

TEST(Drawing, OnlyWhatIsNearTheViewIsDrawn)
{
    wxRect view(0, 0, 640, 480);
    struct Case {
        const char* name;
        wxRect rect;
        wxRect expected;
    };
    // The cut is made against the view grown by 64 on every side. Across, that is -64 to 704,
    // hence the width of 768.
    const Case cases[] = {
        {"inside: as it is", {10, 10, 100, 50}, {10, 10, 100, 50}},
        {"within the margin: as it is", {-60, -60, 100, 50}, {-60, -60, 100, 50}},
        {"huge: cut to the view and margin", {-2000000000, -5, 2100000000, 20}, {-64, -5, 768, 20}},
        {"far away: nothing", {5000, 5000, 10, 10}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawable_part(c.rect, view, 64), c.expected) << c.name;
}

TEST(Drawing, OnlySegmentsPassingNearTheAreaAreDrawn)
{
    wxRect area(100, 100, 200, 100);
    struct SegmentCase {
        const char* name;
        wxPoint a;
        wxPoint b;
        bool near;
    };
    // Grown by 10, the area runs from 90 to 310 across and 90 to 210 down. On the first diagonal x
    // + y is 170, short of the corner's 180; on the second it is 190. The segment from (0, 400) to
    // (400, 205) is still at about 249 where x is 310, so comparing boxes alone would accept it.
    // The differences in the last row do not fit an int.
    const SegmentCase cases[] = {
        {"inside", {150, 150}, {250, 120}, true},
        {"crossing the whole area", {0, 150}, {1000, 150}, true},
        {"one end inside", {200, 150}, {5000, 9000}, true},
        {"within the margin", {50, 95}, {400, 95}, true},
        {"beyond the margin", {50, 80}, {400, 80}, false},
        {"diagonal past the corner", {0, 170}, {170, 0}, false},
        {"diagonal through the corner's margin", {0, 190}, {190, 0}, true},
        {"its box meets the area, the segment does not", {0, 400}, {400, 205}, false},
        {"upright through the area", {200, -1000000}, {200, 1000000}, true},
        {"upright beside it", {311, -1000000}, {311, 1000000}, false},
        {"a point inside", {120, 180}, {120, 180}, true},
        {"a point outside", {10, 10}, {10, 10}, false},
        {"ends at the int range", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, true},
    };
    for (const SegmentCase& c : cases) {
        EXPECT_EQ(segment_near(c.a, c.b, area, 10), c.near) << c.name;
        EXPECT_EQ(segment_near(c.b, c.a, area, 10), c.near) << c.name << ", reversed";
    }
}

// Every point within the reach of the segment lies in one of the pieces, no
// piece reaches further along the segment than asked (but for its reach and
// a pixel of rounding), and a band along a slanting line covers far less
// than the rectangle of its ends; segments from a file cannot make it huge.
TEST(Drawing, ABandOfPiecesCoversASegment)
{
    struct CoverCase {
        const char* name;
        wxPoint a;
        wxPoint b;
        int reach;
        std::size_t pieces;
    };
    // The count follows the longer axis, not the length: 1280 by 960 is 1600 long but takes 1280 /
    // 64 = 20 pieces, and 193 / 64 rounds up to 4. A point still gets one piece, and the int range
    // stops at 256.
    const CoverCase cases[] = {
        {"a point", {40, 40}, {40, 40}, 3, 1},
        {"shorter than a piece", {0, 0}, {50, 20}, 4, 1},
        {"level", {0, 10}, {640, 10}, 2, 10},
        {"upright, upward", {30, 700}, {30, 60}, 2, 10},
        {"slanting", {0, 0}, {1280, 960}, 5, 20},
        {"slanting backward", {1280, 0}, {0, 960}, 5, 20},
        {"no reach", {7, 9}, {200, 71}, 0, 4},
        {"ends at the int range", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 2, 256},
    };
    for (const CoverCase& c : cases) {
        std::vector<wxRect> cover;
        segment_cover(c.a, c.b, c.reach, 64, cover);
        EXPECT_EQ(cover.size(), c.pieces) << c.name;
        const double dx = static_cast<double>(c.b.x) - c.a.x;
        const double dy = static_cast<double>(c.b.y) - c.a.y;
        for (int step = 0; step <= 100; ++step) {
            const double t = step / 100.0;
            const double x = c.a.x + dx * t;
            const double y = c.a.y + dy * t;
            for (const wxPoint& off : {wxPoint(0, 0), wxPoint(c.reach, 0), wxPoint(-c.reach, 0), wxPoint(0, c.reach),
                                       wxPoint(0, -c.reach)}) {
                const double px = x + off.x;
                const double py = y + off.y;
                // Only the int-range row gets here; its samples from step 27 to step 73 are still
                // checked.
                if (std::abs(px) > 1e9 || std::abs(py) > 1e9)
                    continue;
                const bool held = std::any_of(cover.begin(), cover.end(), [&](const wxRect& r) {
                    return px >= r.x && px <= double(r.x) + r.width && py >= r.y && py <= double(r.y) + r.height;
                });
                EXPECT_TRUE(held) << c.name << ": " << px << "," << py;
            }
        }
        // At the cap of 256 the pieces are far longer than 64, so the size limit cannot hold for
        // them.
        if (cover.size() < 256) {
            wxRect together;
            for (const wxRect& r : cover) {
                EXPECT_LE(r.width, 64 + 2 * c.reach + 2) << c.name;
                EXPECT_LE(r.height, 64 + 2 * c.reach + 2) << c.name;
                together.Union(r);
            }
            // A paint that finds the box off the part it draws skips the pieces.
            EXPECT_EQ(segment_cover_bounds(c.a, c.b, c.reach), together) << c.name << ": the pieces' box";
        }
    }
    // The entry already present shows that segment_cover adds to the vector, so a caller that
    // reuses one has to clear it. It is erased below to keep it out of the sum.
    std::vector<wxRect> band{wxRect(1, 2, 3, 4)};
    segment_cover({0, 0}, {1280, 960}, 5, 64, band);
    EXPECT_EQ(band.front(), wxRect(1, 2, 3, 4)) << "appended";
    band.erase(band.begin());
    long long area = 0;
    for (const wxRect& r : band)
        area += static_cast<long long>(r.width) * r.height;
    // Each of the 20 pieces spans 64 x 48 of the diagonal plus 5 on every side, 74 x 58 before
    // rounding: about 86,000 together, against a limit of 122,880.
    EXPECT_LT(area, 1280LL * 960 / 10) << "a band, not the ends' rectangle";
}
