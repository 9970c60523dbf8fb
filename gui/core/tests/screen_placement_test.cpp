#include "gui/core/screen_placement.h"

#include <gtest/gtest.h>

using namespace Tev::Gui;

TEST(ScreenPlacement, ASavedPlaceThatDoesNotFitADisplayIsMovedOntoOne)
{
    // The primary display (its work area below a 27-pixel panel) and one to
    // its left.
    const std::vector<DisplayArea> displays = {{{0, 0, 1280, 1024}, {0, 27, 1280, 997}},
                                               {{-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1080}}};
    struct Row {
        const char* name;
        ScreenRect saved;
        ScreenRect expected;
    };
    const Row rows[] = {
        {"on the primary display", {30, 40, 700, 500}, {30, 40, 700, 500}},
        {"on the display to the left", {-1900, 100, 700, 500}, {-1900, 100, 700, 500}},
        {"filling the primary", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
        // A corner on the display is not enough: the rest must be on it too.
        {"the corner at the primary's centre", {640, 512, 1024, 768}, {256, 256, 1024, 768}},
        {"the corner on the primary's last pixel", {1279, 1023, 700, 500}, {580, 524, 700, 500}},
        {"mostly on the primary, over the left one", {-300, 100, 700, 500}, {0, 100, 700, 500}},
        {"mostly on the left one", {-1000, 100, 1200, 500}, {-1200, 100, 1200, 500}},
        {"over the left display's outer edge", {-1921, 40, 700, 500}, {-1920, 40, 700, 500}},
        {"just right of the primary", {1280, 40, 700, 500}, {290, 275, 700, 500}},
        {"below every display", {30, 1080, 700, 500}, {290, 275, 700, 500}},
        {"left of every display", {-2700, 40, 700, 500}, {290, 275, 700, 500}},
        {"far out", {2147483000, 2147483000, 700, 500}, {290, 275, 700, 500}},
        {"larger than the work area", {5000, 5000, 1500, 1200}, {0, 27, 1280, 997}},
        {"never saved", {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {"without a height", {5000, 5000, 700, 0}, {5000, 5000, 700, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ScreenRect placed = placed_on_displays(row.saved, displays);
        EXPECT_EQ(row.expected.x, placed.x);
        EXPECT_EQ(row.expected.y, placed.y);
        EXPECT_EQ(row.expected.width, placed.width);
        EXPECT_EQ(row.expected.height, placed.height);
    }
    // Without a display listed there is nothing to place it on.
    EXPECT_EQ(placed_on_displays({5000, 40, 700, 500}, {}), (ScreenRect{5000, 40, 700, 500}));
}

TEST(ScreenPlacement, CentringOnAnAreaRoundsTowardItsCorner)
{
    EXPECT_EQ(centred_on({0, 27, 1280, 997}, 700, 500), (ScreenPoint{290, 275}));
    EXPECT_EQ(centred_on({0, 0, 1280, 1024}, 1281, 1025), (ScreenPoint{0, 0}));
    EXPECT_EQ(centred_on({100, 0, 800, 600}, 1000, 700), (ScreenPoint{0, -50}));
}

TEST(ScreenPlacement, AWindowWithoutASavedPlaceOpensCentredOnThePrimarysWorkArea)
{
    const std::vector<DisplayArea> displays = {{{0, 0, 1600, 900}, {0, 27, 1600, 873}},
                                               {{-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1080}}};
    EXPECT_EQ(centred_on_primary(1024, 768, displays), (ScreenRect{288, 79, 1024, 768}));
    EXPECT_EQ(centred_on_primary(1024, 900, displays), (ScreenRect{288, 27, 1024, 873})) << "shrunk to the work area";
    EXPECT_EQ(centred_on_primary(1024, 768, {}), (ScreenRect{0, 0, 1024, 768}));
}

// What a frame that can be maximized keeps as its normal place, through
// what the toolkit reports of it, and when it is put back there.
TEST(ScreenPlacement, AFrameKeepsItsNormalPlaceThroughMaximizingAndComesBackToIt)
{
    const ScreenRect normal{100, 100, 800, 600};
    const ScreenRect work_area{0, 0, 1280, 1024};
    const ScreenRect filling{0, 0, 1280, 1024};
    // One report of the frame: a place seen (maximized, minimised), or the
    // maximize notice; what it gives back and the normal place after it.
    struct Step {
        enum Kind { seen, maximized_notice, placed, opening } kind;
        ScreenRect at;
        bool maximized;
        bool minimised;
        std::optional<ScreenRect> put_back;
        ScreenRect normal_after;
    };
    struct Journey {
        const char* name;
        bool shown_maximized;
        std::vector<Step> steps;
    };
    const Journey journeys[] = {
        {"shown maximized, un-maximized by the window manager to the least size",
         true,
         {{Step::seen, {100, 100, 800, 600}, false, false, std::nullopt, normal},
          {Step::seen, {100, 100, 4, 26}, false, false, std::nullopt, normal},
          {Step::maximized_notice, {}, false, false, std::nullopt, normal},
          {Step::seen, filling, true, false, std::nullopt, normal},
          {Step::seen, {0, 0, 240, 131}, false, false, normal, normal},
          // The toolkit's way back is no place of the user's; once there
          // the frame's reports count again.
          {Step::seen, {100, 100, 240, 131}, false, false, std::nullopt, normal},
          {Step::seen, {100, 100, 4, 26}, false, false, std::nullopt, normal},
          {Step::seen, {101, 102, 800, 600}, false, false, std::nullopt, {101, 102, 800, 600}},
          {Step::seen, {101, 102, 640, 480}, false, false, std::nullopt, {101, 102, 640, 480}}}},
        {"un-maximized with the state before the size",
         true,
         {{Step::maximized_notice, {}, false, false, std::nullopt, normal},
          {Step::seen, filling, true, false, std::nullopt, normal},
          {Step::seen, filling, false, false, normal, normal},
          {Step::seen, {0, 0, 264, 156}, false, false, std::nullopt, normal},
          {Step::seen, {100, 100, 800, 600}, false, false, std::nullopt, normal}}},
        {"maximized again before it got back",
         true,
         {{Step::maximized_notice, {}, false, false, std::nullopt, normal},
          {Step::seen, {0, 0, 240, 131}, false, false, normal, normal},
          {Step::seen, filling, true, false, std::nullopt, normal},
          {Step::seen, {0, 0, 240, 131}, false, false, normal, normal}}},
        {"maximized by the user, un-maximized to where it stood",
         false,
         {{Step::seen, {300, 200, 800, 600}, false, false, std::nullopt, {300, 200, 800, 600}},
          {Step::seen, filling, true, false, std::nullopt, {300, 200, 800, 600}},
          {Step::maximized_notice, {}, false, false, std::nullopt, {300, 200, 800, 600}},
          {Step::seen, {301, 201, 800, 600}, false, false, std::nullopt, {301, 201, 800, 600}}}},
        {"the maximized size told before the maximized state",
         false,
         {{Step::seen, filling, false, false, std::nullopt, filling},
          {Step::maximized_notice, {}, false, false, std::nullopt, normal},
          {Step::seen, filling, true, false, std::nullopt, normal},
          {Step::seen, {0, 0, 300, 200}, false, false, normal, normal}}},
        {"moved and resized by the user, minimised and back",
         false,
         {{Step::seen, {120, 130, 800, 600}, false, false, std::nullopt, {120, 130, 800, 600}},
          {Step::seen, {120, 130, 640, 480}, false, false, std::nullopt, {120, 130, 640, 480}},
          {Step::seen, {0, 0, 0, 0}, false, true, std::nullopt, {120, 130, 640, 480}},
          {Step::seen, {0, 0, 0, 0}, false, false, std::nullopt, {120, 130, 640, 480}},
          {Step::seen, {120, 130, 640, 480}, false, false, std::nullopt, {120, 130, 640, 480}}}},
        {"given another place by the program while maximized",
         false,
         {{Step::maximized_notice, {}, false, false, std::nullopt, normal},
          {Step::seen, filling, true, false, std::nullopt, normal},
          {Step::placed, {50, 60, 700, 500}, false, false, std::nullopt, {50, 60, 700, 500}},
          {Step::seen, {100, 100, 800, 600}, false, false, ScreenRect{50, 60, 700, 500}, {50, 60, 700, 500}}}},
        // The toolkit maps a new frame before it moves it to its place, and
        // a window manager may put it elsewhere: it goes back, and the
        // toolkit's report off by the title bar on the way is put back too,
        // until the frame stands where it was asked.
        {"opened, placed elsewhere by the window manager",
         false,
         {{Step::opening, {}, false, false, std::nullopt, normal},
          {Step::seen, {100, 100, 800, 600}, false, false, std::nullopt, normal},
          {Step::seen, {100, 100, 4, 26}, false, false, std::nullopt, {100, 100, 4, 26}},
          {Step::seen, {0, 0, 4, 26}, false, false, std::nullopt, {0, 0, 4, 26}},
          {Step::seen, {0, 0, 242, 150}, false, false, std::nullopt, {0, 0, 242, 150}},
          {Step::seen, {99, 80, 800, 600}, false, false, normal, normal},
          {Step::seen, {0, 0, 800, 600}, false, false, normal, normal},
          {Step::seen, {100, 100, 800, 600}, false, false, std::nullopt, normal},
          {Step::seen, {0, 0, 800, 600}, false, false, std::nullopt, {0, 0, 800, 600}}}},
        // A window left near the corner, which the manager puts in the
        // corner: as near as a title bar is still elsewhere.
        {"opened near the corner, placed in it",
         false,
         {{Step::placed, {10, 20, 800, 600}, false, false, std::nullopt, {10, 20, 800, 600}},
          {Step::opening, {}, false, false, std::nullopt, {10, 20, 800, 600}},
          {Step::seen, {10, 20, 800, 600}, false, false, std::nullopt, {10, 20, 800, 600}},
          {Step::seen, {10, 20, 4, 26}, false, false, std::nullopt, {10, 20, 4, 26}},
          {Step::seen, {0, 0, 4, 26}, false, false, std::nullopt, {0, 0, 4, 26}},
          {Step::seen, {0, 0, 800, 600}, false, false, ScreenRect{10, 20, 800, 600}, {10, 20, 800, 600}},
          {Step::seen, {10, 20, 800, 600}, false, false, std::nullopt, {10, 20, 800, 600}},
          {Step::seen, {12, 24, 800, 600}, false, false, std::nullopt, {12, 24, 800, 600}}}},
        // A manager that puts the client where the frame was asked: the
        // frame a title bar higher goes back down.
        {"opened with its client at the place asked",
         false,
         {{Step::opening, {}, false, false, std::nullopt, normal},
          {Step::seen, {100, 100, 4, 26}, false, false, std::nullopt, {100, 100, 4, 26}},
          {Step::seen, {100, 78, 800, 600}, false, false, normal, normal},
          {Step::seen, {100, 100, 800, 600}, false, false, std::nullopt, normal}}},
        // One that will not have it there wins in the end: its place is
        // then the frame's.
        {"opened where the window manager insists on another place",
         false,
         {{Step::opening, {}, false, false, std::nullopt, normal},
          {Step::seen, {0, 0, 800, 600}, false, false, normal, normal},
          {Step::seen, {0, 0, 800, 600}, false, false, normal, normal},
          {Step::seen, {0, 0, 800, 600}, false, false, normal, normal},
          {Step::seen, {0, 0, 800, 600}, false, false, std::nullopt, {0, 0, 800, 600}}}},
        // A resize while it opens is the user's or the program's: no stale
        // place or size comes back over it.
        {"resized while it opened",
         false,
         {{Step::opening, {}, false, false, std::nullopt, normal},
          {Step::seen, {100, 100, 1200, 700}, false, false, std::nullopt, {100, 100, 1200, 700}},
          {Step::seen, {40, 30, 1200, 700}, false, false, std::nullopt, {40, 30, 1200, 700}}}},
        {"maximized while it opened",
         false,
         {{Step::opening, {}, false, false, std::nullopt, normal},
          {Step::seen, filling, true, false, std::nullopt, normal},
          {Step::maximized_notice, {}, false, false, std::nullopt, normal},
          {Step::seen, {0, 0, 800, 600}, false, false, std::nullopt, {0, 0, 800, 600}}}},
    };
    for (const Journey& journey : journeys) {
        SCOPED_TRACE(journey.name);
        NormalPlace place(normal, journey.shown_maximized);
        int index = 0;
        for (const Step& step : journey.steps) {
            SCOPED_TRACE(index++);
            std::optional<ScreenRect> put_back;
            if (step.kind == Step::seen)
                put_back = place.seen(step.at, step.maximized, step.minimised);
            else if (step.kind == Step::maximized_notice)
                place.maximized(work_area);
            else if (step.kind == Step::opening)
                place.opening();
            else
                place.placed(step.at);
            EXPECT_EQ(put_back, step.put_back);
            EXPECT_EQ(place.get(), step.normal_after);
        }
    }
}
