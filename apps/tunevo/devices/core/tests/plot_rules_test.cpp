// The plot's arithmetic: grid step (also against an independent Python
// version), ticks, extents, point mapping, metrics and zooming.
#include "apps/tunevo/devices/core/plot_rules.h"

#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <sstream>

using namespace Tev::Tunevo::Plot;

namespace {

const std::filesystem::path nice_step_script = std::filesystem::path(__FILE__).parent_path() / "peers" / "nice_step.py";

} // namespace

TEST(PlotRules, TheGridStepIsOneTwoOrFiveTimesAPowerOfTen)
{
    struct Case {
        double range, length, label;
        double step;
    } cases[] = {
        {0.0234, 1, 1, 0.05}, {1234, 1, 1, 2000}, {0.05, 1, 1, 0.05}, {0.02, 1, 1, 0.02}, {0.021, 1, 1, 0.05},
        {1, 1, 1, 1},         {1.5, 1, 1, 2},     {7, 1, 1, 10},       {100, 400, 20, 5},   {1e-9, 1, 1, 1e-9},
        {3e-8, 1, 1, 5e-8},   {0, 400, 20, 1},    {std::nan(""), 1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nice_step(c.range, c.length, c.label), c.step) << c.range << ' ' << c.length << ' ' << c.label;
}

TEST(PlotRules, TheGridStepAgreesWithAnIndependentVersion)
{
    std::mt19937_64 random(67);
    std::uniform_real_distribution<double> exponent(-12, 12), mantissa(1, 10);
    std::uniform_int_distribution<int> length(10, 3000), label(5, 120);
    std::ostringstream input;
    input.precision(17);
    std::vector<double> steps;
    for (int i = 0; i < 2000; ++i) {
        const double range = mantissa(random) * std::pow(10.0, exponent(random));
        const int pixels = length(random), size = label(random);
        // Seventeen digits read back as the same double on both sides.
        input << range << ' ' << pixels << ' ' << size << '\n';
        const double step = nice_step(range, pixels, size);
        const double raw = range / (double(pixels) / size);
        EXPECT_GE(step, raw);
        steps.push_back(step);
    }
    const auto result =
        Tev::Testing::run_process({Tev::Testing::python_program(), nice_step_script.string()}, input.str());
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto lines = Tev::Testing::lines_of(result.out);
    ASSERT_EQ(lines.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], std::stod(lines[i])) << "line " << i;
}

TEST(PlotRules, TicksStartAtAStepMultipleAndStayFinite)
{
    struct Case {
        double minimum, maximum, step;
        std::vector<double> values;
    } cases[] = {
        {0, 5, 1, {0, 1, 2, 3, 4}},
        {0.5, 3, 1, {0, 1, 2}},
        {-2.5, 1, 1, {-2, -1, 0}},
        {3, 3, 1, {}},
        {0, 1, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ticks(c.minimum, c.maximum, c.step, 1000), c.values) << c.minimum << ' ' << c.step;
    // A step below the values' precision does not move them: no endless loop.
    EXPECT_EQ(ticks(1e20, 1e20 + 65536, 1, 1000).size(), 1u);
    EXPECT_LE(ticks(0, 1e9, 1, 300).size(), 302u);
}

TEST(PlotRules, ExtentsTakeFinitePointsAndWidenAFlatAxis)
{
    Extents extents = Extents::cleared();
    EXPECT_FALSE(extents.has_points());
    EXPECT_EQ(extents.min_x, std::numeric_limits<double>::max());
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 5.0}, {20.0, 2.0}, {std::nan(""), 100.0},
                        {std::numeric_limits<double>::infinity(), 1.0}})
        extents.include(x, y);
    EXPECT_EQ(extents, (Extents{0, 20, 0, 5}));
    EXPECT_EQ(drawable(extents), extents);

    Extents flat = Extents::cleared();
    flat.include(1, 7);
    flat.include(2, 7);
    const Extents drawn = drawable(flat);
    EXPECT_EQ(drawn.min_x, 1);
    EXPECT_EQ(drawn.max_x, 2);
    EXPECT_LT(drawn.min_y, 7);
    EXPECT_GT(drawn.max_y, 7);
    const Scales scales = scales_for(drawn, {10, 10, 100, 50});
    EXPECT_TRUE(std::isfinite(scales.y));
    EXPECT_EQ(map_point(1.5, 7, drawn, scales, {10, 10, 100, 50}), (Point{60, 35}));
}

TEST(PlotRules, PointsMapIntoThePlotRectangle)
{
    const Extents extents{0, 20, 0, 5};
    const Rect plot{30, 20, 200, 100};
    const Scales scales = scales_for(extents, plot);
    EXPECT_EQ(scales.x, 10);
    EXPECT_EQ(scales.y, 20);
    struct Case {
        double x, y;
        Point pixel;
    } cases[] = {
        {0, 0, {30, 120}}, {20, 5, {230, 20}}, {10, 2.5, {130, 70}}, {0.05, 0.04, {30, 119}}, {1e300, -1e300, {1000000, 1000000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(map_point(c.x, c.y, extents, scales, plot), c.pixel) << c.x << ' ' << c.y;
}

TEST(PlotRules, MetricsFollowTheResolution)
{
    struct Case {
        int dpi;
        Metrics metrics;
    } cases[] = {
        {96, {10, 1, 12}}, {300, {10, 1, 12}}, {301, {50, 3, 64}}, {600, {50, 3, 64}}, {1000, {50, 3, 64}},
        {1001, {50, 5, 64}}, {1200, {50, 5, 64}},
    };
    for (const Case& c : cases) {
        const Metrics m = metrics_for(c.dpi);
        EXPECT_EQ(m.margin, c.metrics.margin) << c.dpi;
        EXPECT_EQ(m.line_width, c.metrics.line_width) << c.dpi;
        EXPECT_EQ(m.font_points, c.metrics.font_points) << c.dpi;
    }
}

TEST(PlotRules, ZoomingSelectsARectangleAndUndoRestoresTheExtents)
{
    const Extents start{0.1, 20.3, -1.7, 5.9};
    const Rect plot{30, 20, 200, 100};
    const Rect button{300, 0, 60, 25};
    Extents extents = start;
    Zoom zoom;
    bool release_capture = false;

    // Outside the plot, or without points, nothing arms.
    EXPECT_FALSE(zoom.press({5, 5}, true, plot));
    EXPECT_FALSE(zoom.press({50, 50}, false, plot));

    // A click without motion, and a drag back to its start, change nothing.
    EXPECT_TRUE(zoom.press({50, 50}, true, plot));
    EXPECT_EQ(zoom.release({50, 50}, extents, plot, scales_for(extents, plot), button, release_capture),
              Zoom::Release::none);
    EXPECT_TRUE(release_capture);
    EXPECT_TRUE(zoom.press({50, 50}, true, plot));
    zoom.motion({50, 50}, plot);
    EXPECT_EQ(zoom.release({50, 50}, extents, plot, scales_for(extents, plot), button, release_capture),
              Zoom::Release::refresh);
    EXPECT_EQ(zoom.state(), Zoom::State::idle);
    EXPECT_EQ(extents, start);
    EXPECT_FALSE(zoom.can_undo());

    // A drag past the plot is clamped to its edge.
    const Scales scales = scales_for(extents, plot);
    EXPECT_TRUE(zoom.press({130, 70}, true, plot));
    zoom.motion({500, -40}, plot);
    EXPECT_EQ(zoom.current(), (Point{229, 20}));
    EXPECT_EQ(zoom.release({500, -40}, extents, plot, scales, button, release_capture), Zoom::Release::zoomed);
    EXPECT_DOUBLE_EQ(extents.min_x, start.min_x + 100 / scales.x);
    EXPECT_DOUBLE_EQ(extents.max_x, start.min_x + 199 / scales.x);
    EXPECT_DOUBLE_EQ(extents.max_y, start.max_y);
    EXPECT_DOUBLE_EQ(extents.min_y, start.max_y - 50 / scales.y);
    const Extents first_zoom = extents;

    EXPECT_TRUE(zoom.press({40, 30}, true, plot));
    zoom.motion({60, 60}, plot);
    EXPECT_EQ(zoom.release({60, 60}, extents, plot, scales_for(extents, plot), button, release_capture),
              Zoom::Release::zoomed);
    EXPECT_EQ(zoom.depth(), 2u);

    // A release off the button undoes nothing; on it, one level at a time.
    EXPECT_EQ(zoom.release({10, 10}, extents, plot, scales, button, release_capture), Zoom::Release::none);
    EXPECT_EQ(zoom.release({310, 5}, extents, plot, scales, button, release_capture), Zoom::Release::undone);
    EXPECT_EQ(extents, first_zoom);
    EXPECT_EQ(zoom.release({310, 5}, extents, plot, scales, button, release_capture), Zoom::Release::undone);
    EXPECT_EQ(extents, start);
    EXPECT_FALSE(zoom.can_undo());
    EXPECT_EQ(zoom.release({310, 5}, extents, plot, scales, button, release_capture), Zoom::Release::none);
}
