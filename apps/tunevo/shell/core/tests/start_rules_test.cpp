#include "apps/tunevo/shell/core/start_rules.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev::Tunevo;

TEST(StartRules, FactoryModeOnlyForOneOrTrue)
{
    const std::pair<const char*, bool> rows[] = {
        {"1", true}, {"true", true}, {"TRUE", true}, {"True", true},
        {"yes", false}, {"0", false}, {"", false}, {"true ", false}, {"11", false},
    };
    for (const auto& [value, on] : rows)
        EXPECT_EQ(on, is_factory_value(value)) << '"' << value << '"';
}

TEST(StartRules, CustomisationEntriesGetTheirMimeTypeFromTheName)
{
    const std::pair<const char*, const char*> rows[] = {
        {"Page.HTML", "text/html"},
        {"logo.PNG", "image/png"},
        {"photo.jpeg", "image/jpeg"},
        {"photo.JPG", "image/jpeg"},
        {"index.html.png", "text/html"},
        {"readme.txt", "application/octet-stream"},
        {"pictures/a.png", "image/png"},
        {"", "application/octet-stream"},
    };
    for (const auto& [name, type] : rows)
        EXPECT_STREQ(type, customisation_mime_type(name)) << name;
}

TEST(StartRules, AFrameIsCentredOnTheDisplaysClientArea)
{
    struct Row {
        ScreenRect area;
        int width, height;
        ScreenPoint expected;
    };
    const Row rows[] = {
        {{0, 0, 1280, 1024}, 1024, 768, {128, 128}},
        {{0, 27, 1920, 1053}, 1024, 768, {448, 169}},   // odd difference rounds down
        {{0, 0, 800, 600}, 1025, 769, {-112, -84}},     // larger than the area: -112.5 -> -112
        {{1280, 0, 1024, 768}, 1024, 768, {1280, 0}},   // the area of a display to the right
    };
    for (const auto& row : rows) {
        const auto point = centred_on(row.area, row.width, row.height);
        EXPECT_EQ(row.expected.x, point.x);
        EXPECT_EQ(row.expected.y, point.y);
    }
}

TEST(StartRules, ASavedBrowserRectangleOffEveryDisplayComesOntoThePrimaryOne)
{
    // The primary display (its work area below a 27-pixel panel) and one to
    // its left.
    const std::vector<ScreenRect> displays = {{0, 0, 1280, 1024}, {-1920, 0, 1920, 1080}};
    const ScreenRect work_area{0, 27, 1280, 997};
    struct Row {
        const char* name;
        ScreenRect saved;
        ScreenRect expected;
    };
    const Row rows[] = {
        {"on the primary display", {30, 40, 700, 500}, {30, 40, 700, 500}},
        {"on the display to the left", {-1900, 100, 700, 500}, {-1900, 100, 700, 500}},
        {"the primary's last pixel", {1279, 1023, 700, 500}, {1279, 1023, 700, 500}},
        {"just right of the primary", {1280, 40, 700, 500}, {290, 275, 700, 500}},
        {"below every display", {30, 1080, 700, 500}, {290, 275, 700, 500}},
        {"left of every display", {-1921, 40, 700, 500}, {290, 275, 700, 500}},
        {"far out", {2147483000, 2147483000, 700, 500}, {290, 275, 700, 500}},
        {"larger than the work area", {5000, 5000, 1500, 1200}, {0, 27, 1500, 1200}},
        {"never saved", {-1, -1, -1, -1}, {-1, -1, -1, -1}},
        {"without a height", {5000, 5000, 700, 0}, {5000, 5000, 700, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ScreenRect placed = placed_on_displays(row.saved, displays, work_area);
        EXPECT_EQ(row.expected.x, placed.x);
        EXPECT_EQ(row.expected.y, placed.y);
        EXPECT_EQ(row.expected.width, placed.width);
        EXPECT_EQ(row.expected.height, placed.height);
    }
    // Without a display listed (none attached) it still lands on the area.
    const ScreenRect alone = placed_on_displays({30, 40, 700, 500}, {}, work_area);
    EXPECT_EQ(alone.x, 290);
    EXPECT_EQ(alone.y, 275);
}
