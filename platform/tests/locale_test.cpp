/*
 * Checks the language and territory part cut out of a locale name, the user's locale name with its
 * test setting, and the English names for a numeric language id.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

using namespace Tev::Platform;

namespace {

TEST(LocaleCode, LanguageAndTerritoryPart)
{
    struct Row {
        const char* name;
        const char* code;
    } rows[] = {
        {"de_CH.UTF-8", "de_CH"}, {"en_US@euro", "en_US"}, {"fr_FR.ISO-8859-1@euro", "fr_FR"},
        {"de", "de"},             {"C", ""},               {"POSIX", ""},
        {"C.UTF-8", ""},          {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(locale_language_code(row.name), row.code) << "locale " << row.name;
}

TEST(LocaleName, TestsCanSetIt)
{
    Testing::set_user_locale_name("de_CH.UTF-8");
    EXPECT_EQ(user_locale_name(), "de_CH.UTF-8");
    // An empty name is not handed back as such: the lookup must still give a non-empty one.
    Testing::set_user_locale_name("");
    EXPECT_FALSE(user_locale_name().empty());
}

TEST(LanguageNames, EnglishLanguageAndCountry)
{
    // The low ten bits are the language and the bits above them the country variant: 2055 is 2 *
    // 1024 + 7, 1031 is 1 * 1024 + 7, and a bare 7 has no country.
    struct Row {
        std::uint32_t id;
        const char* language;
        const char* country;
    } rows[] = {
        {1033, "English", "United States"}, {2055, "German", "Switzerland"}, {1031, "German", "Germany"},
        {7, "German", ""},                  {3098, "Serbian", "Serbia"},     {1050, "Croatian", "Croatia"},
        {0x10000 | 1036, "French", "France"},
    };
    for (const Row& row : rows) {
        std::string language, country;
        EXPECT_TRUE(language_english_names(row.id, language, country)) << row.id;
        EXPECT_EQ(language, row.language) << row.id;
        EXPECT_EQ(country, row.country) << row.id;
    }
    // Filled beforehand, to show that a failed lookup empties both outputs.
    std::string language = "x", country = "y";
    EXPECT_FALSE(language_english_names(0x3FF, language, country));
    EXPECT_TRUE(language.empty());
    EXPECT_TRUE(country.empty());
}

} // namespace
