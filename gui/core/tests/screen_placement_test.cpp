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
