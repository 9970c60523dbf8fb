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
