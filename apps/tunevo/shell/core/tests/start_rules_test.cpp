/*
 * Checks the two start-up text rules against tables of inputs and expected answers.
 */
#include "apps/tunevo/shell/core/start_rules.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tev::Tunevo;

TEST(StartRules, FactoryModeOnlyForOneOrTrue)
{
    // The whole value has to match: a trailing blank or a second 1 leaves factory mode off.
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
    // The function returns const char*, so EXPECT_STREQ is needed to compare the characters;
    // EXPECT_EQ would compare addresses.
    for (const auto& [name, type] : rows)
        EXPECT_STREQ(type, customisation_mime_type(name)) << name;
}
