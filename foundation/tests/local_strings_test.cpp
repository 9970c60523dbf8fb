/*
 * Checks the string sections that LocalStringLoader adds to StringLoader's list: their order, how
 * an English table is read, and how translations and placeholders are applied. Further tests cover
 * language ids, from matching them to deriving one from a code, a locale name or a registry value,
 * and the cached locales. Sections join a shared list when built and leave it when destroyed, so
 * list tests use a project name of their own and filter by it. The registry folder and locale name
 * are shared state too, which the UserLanguage fixture resets after each test.
 */
#include "foundation/local_strings.h"

#include "foundation/registry_manager.h"
#include "foundation/utils_strings.h"
#include "foundation/veyratools_strings.h"
#include "platform/locale.h"
#include "testsupport/locale_guard.h"
#include "testsupport/temp_dir.h"
#include "veyratools_sections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

using namespace Tev;
using Row = LocalStringLoader::EnglishRow;

namespace {

// Registered by static initialisers, out of order, before main runs.
const Row startup_table[] = {{1, "one", nullptr}, {2, "two %1%", "%1% is a name"}, {0, nullptr, nullptr}};
// Built as Gamma, alpha, Beta, so construction order alone cannot give the expected list. The
// project's spelling varies to show that case does not split a project.
LocalStringLoader startup_c("startupproject", "1.0", "Gamma", startup_table);
LocalStringLoader startup_a("StartupProject", "1.0", "alpha", startup_table);
LocalStringLoader startup_b("startupPROJECT", "1.0", "Beta", startup_table);
// What a start-up section holds before any test runs: the string-file tests
// load translations into every registered section, so this is read before
// main, whatever order the tests run in.
const uint4 startup_language_before_main = startup_b.get_language();
// An object and not a reference, since a reference from get_string shows translations set later.
const StrAsc startup_text_before_main = startup_b.get_string(2);

// Picks one project's sections, ignoring case, and keeps the order of the full list. The pointers
// own nothing and hold only while the sections live.
std::vector<const LocalStringLoader*> sections_of(const char* project)
{
    std::vector<const LocalStringLoader*> result;
    for (const LocalStringLoader* s : StringLoader::get_sections())
        if (s->get_project().compare(project, false) == 0)
            result.push_back(s);
    return result;
}

TEST(StringSections, RegisteredAtStartUpInNameOrder)
{
    auto sections = sections_of("startupproject");
    // Stops the test here on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0], &startup_a);
    EXPECT_EQ(sections[1], &startup_b);
    EXPECT_EQ(sections[2], &startup_c);
    EXPECT_EQ(startup_text_before_main, "two %1%");
    EXPECT_EQ(startup_b.get_strings().at(2).context, "%1% is a name");
    EXPECT_EQ(startup_b.get_strings().at(1).context, "");
    EXPECT_EQ(startup_language_before_main, 0u);
}

TEST(StringSections, TableRules)
{
    // The first row for an id wins, and a row with id 0 ends the table even if it has a text. That
    // leaves ids 5 and 3 out of five rows.
    const Row table[] = {{5, "first five", nullptr}, {3, "three", nullptr}, {5, "second five", nullptr},
                         {0, "end", nullptr},        {7, "after the end", nullptr}};
    LocalStringLoader section("tablerules", "1", "S", table);
    EXPECT_EQ(section.get_string(5), "first five");
    EXPECT_EQ(section.get_strings().size(), 2u);
    // The strings are ordered by id, so 3 comes first although the table starts with 5.
    EXPECT_EQ(section.get_strings().begin()->first, 3u);
    try {
        section.get_string(7);
        FAIL() << "id 7 lies after the end of the table";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid key value");
    }
    EXPECT_THROW(section.get_string(0), std::invalid_argument);
}

TEST(StringSections, TranslationsAndReferences)
{
    const Row table[] = {{1, "English one", nullptr}, {2, "English two", nullptr}, {0, nullptr, nullptr}};
    LocalStringLoader section("translations", "1", "S", table);
    EXPECT_TRUE(section.set_translation(1, "Deutsch eins"));
    // Kept as a reference on purpose: the next translation must show through it without another
    // get_string call.
    const StrAsc& one = section.get_string(1);
    EXPECT_EQ(one, "Deutsch eins");
    EXPECT_TRUE(section.set_translation(1, "Schweizerdeutsch eins"));
    EXPECT_EQ(one, "Schweizerdeutsch eins");
    // Id 9 is not in the English table, and a translation cannot add it.
    EXPECT_FALSE(section.set_translation(9, "neun"));
    EXPECT_TRUE(section.set_translation(2, ""));
    EXPECT_EQ(section.get_string(2), "English two");
    // Sets a language other than 0, so that the check after clear_translations shows it being put
    // back.
    section.set_language(1031);
    section.clear_translations();
    EXPECT_EQ(section.get_language(), 0u);
    EXPECT_EQ(section.get_string(1), "English one");
}

TEST(StringSections, UtilsTextsWithTheirPlaceholdersFilled)
{
    using namespace UtilsStrings;
    supply_texts();
    LocalStringLoader& section = Veyratools::section("Tev::UtilsStrings");
    // The first argument replaces %1% and the second %2%.
    EXPECT_EQ(format(format_not_expected, {"TOA5", "TOB1"}),
              "the existing format, TOA5, is not the same as the expected format, TOB1");
    EXPECT_EQ(format(file_larger_than, {"1000"}), "the file is larger than 1000 bytes");
    EXPECT_EQ(format(invalid_target_header), "invalid target header");
    // A translation that lost or gained a placeholder still gives its text.
    ASSERT_TRUE(section.set_translation(file_larger_than, "zu gross"));
    EXPECT_EQ(format(file_larger_than, {"1000"}), "zu gross");
    ASSERT_TRUE(section.set_translation(file_larger_than, "%1% %2%"));
    // %2% has no argument and becomes nothing, which leaves the space after 1000.
    EXPECT_EQ(format(file_larger_than, {"1000"}), "1000 ");
    // The section was looked up, not built here, so it outlives this test and must go back to its
    // English texts.
    section.clear_translations();
}

TEST(StringSections, ListOrderIgnoresCaseAndKeepsRegistrationOrder)
{
    const Row table[] = {{1, "x", nullptr}, {0, nullptr, nullptr}};
    auto first = std::make_unique<LocalStringLoader>("Ordering", "1", "Beta", table);
    auto later = std::make_unique<LocalStringLoader>("ordering", "1", "charlie", table);
    // Differs from first in case alone, so the two compare equal and the earlier registration goes
    // first.
    auto twin = std::make_unique<LocalStringLoader>("ORDERING", "1", "BETA", table);
    auto early = std::make_unique<LocalStringLoader>("ordering", "1", "Alpha", table);
    auto sections = sections_of("ordering");
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0], early.get());
    EXPECT_EQ(sections[1], first.get());
    EXPECT_EQ(sections[2], twin.get());
    EXPECT_EQ(sections[3], later.get());
    // A section that goes leaves the list.
    twin.reset();
    sections = sections_of("ordering");
    EXPECT_EQ(sections.size(), 3u);
    // Removal must go by the object, not by its name: first has an equal name and has to stay.
    EXPECT_EQ(std::count(sections.begin(), sections.end(), first.get()), 1);
}

TEST(StringSections, SharedLibraryNamesSortInTheirListedOrder)
{
    const Row table[] = {{1, "x", nullptr}, {0, nullptr, nullptr}};
    std::vector<const char*> names(std::begin(Testing::veyratools_sections), std::end(Testing::veyratools_sections));
    ASSERT_EQ(names.size(), 65u);
    // The fixed seed repeats the same shuffle on each run of a build. Registering in shuffled
    // order means the expected order must come from sorting.
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    std::vector<std::unique_ptr<LocalStringLoader>> sections;
    for (const char* name : names)
        sections.push_back(std::make_unique<LocalStringLoader>("VeyraToolsOrder", "1.38", name, table));
    auto listed = sections_of("veyratoolsorder");
    ASSERT_EQ(listed.size(), 65u);
    for (std::size_t i = 0; i < 65; ++i)
        EXPECT_EQ(listed[i]->get_section(), Testing::veyratools_sections[i]) << "position " << i;
}

// The low ten bits of an id give its primary language: 3082 and 11274 both give 10, while 1036
// gives 12. A candidate must share the wanted primary language. It then matches if best is 0 or of
// another language, as with 2055, 1031 and 1036. If best shares the language too, the candidate
// must equal the wanted id and best must not.
TEST(LanguageMatching, PrimaryLanguageThenExactId)
{
    // Hides the file's Row alias within this test.
    struct Row {
        uint4 wanted, candidate, best;
        bool match;
    } rows[] = {
        {3082, 11274, 0, true},    {3082, 3082, 11274, true}, {3082, 11274, 3082, false},
        {3082, 3082, 3082, false}, {3082, 1036, 0, false},    {2055, 1031, 0, true},
        {2055, 2055, 1031, true},  {2055, 1031, 2055, false}, {1031, 2055, 0, true},
        {1031, 1031, 2055, true},  {1033, 1033, 0, true},     {1033, 2057, 1033, false},
        {7, 1031, 0, true},        {2055, 1031, 1036, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(StringLoader::language_matches(row.wanted, row.candidate, row.best), row.match)
            << "wanted " << row.wanted << " candidate " << row.candidate << " best " << row.best;
        // For these rows the answer stays the same when wanted and candidate change places.
        EXPECT_EQ(StringLoader::language_matches(row.candidate, row.wanted, row.best), row.match)
            << "swapped: wanted " << row.candidate << " candidate " << row.wanted << " best " << row.best;
    }
}

// The whole code must be in the table, with case ignored and an underscore equal to a hyphen:
// pt_BR and PT-br both give 1046. Otherwise the id is 0, with no fall back to the language part:
// de-DE gives 0 although de gives 7. Two codes may share an id, as sr and hr do.
TEST(LanguageCodes, TableLookup)
{
    struct Row {
        const char* code;
        uint4 id;
    } rows[] = {
        {"de", 7},        {"de-CH", 2055}, {"zh", 0},         {"en_us", 1033},   {"pt_BR", 1046},
        {"PT-br", 1046},  {"", 0},         {"az-LATIN", 1068}, {"div", 101},     {"de-DE", 0},
        {"zh-MC", 5124},  {"sr", 26},      {"hr", 26},        {"de_CH ", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(StringLoader::language_id_from_code(row.code), row.id) << "code \"" << row.code << "\"";
}

TEST(LanguageNames, EnglishDisplayNames)
{
    EXPECT_EQ(StringLoader::get_language_name(1033), "English United States");
    EXPECT_EQ(StringLoader::get_language_name(2055), "German Switzerland");
    // An id without a country part gives the language name alone.
    EXPECT_EQ(StringLoader::get_language_name(7), "German");
    EXPECT_EQ(StringLoader::get_language_name(0x3FF), "");
}

// Gives each test a registry store in its own temporary folder, so values written by one test do
// not reach the next.
class UserLanguage : public ::testing::Test {
protected:
    void SetUp() override { Platform::Testing::set_registry_folder(dir.str()); }
    // Runs before dir is destroyed, so the registry setting is changed while the folder's owner
    // still exists.
    void TearDown() override
    {
        Platform::Testing::set_registry_folder("");
        Platform::Testing::set_user_locale_name("");
    }
    Testing::TempDir dir;
};

// The encoding and the modifier are ignored, so fr_CH@euro gives 4108. A country without an entry
// falls back to its language: de_AT gives 7. C, POSIX and unknown names give 1033.
TEST_F(UserLanguage, FromTheLocale)
{
    struct Row {
        const char* locale;
        uint4 id;
    } rows[] = {
        {"de_CH.UTF-8", 2055}, {"C", 1033},        {"POSIX", 1033},    {"C.UTF-8", 1033},
        {"en_US.UTF-8", 1033}, {"pt_BR", 1046},    {"de_AT.UTF-8", 7}, {"nb_NO.UTF-8", 20},
        {"xx_YY", 1033},       {"fr_CH@euro", 4108},
    };
    for (const Row& row : rows) {
        Platform::Testing::set_user_locale_name(row.locale);
        EXPECT_EQ(StringLoader::get_user_default_language(), row.id) << "locale " << row.locale;
        // No language is stored in the fresh registry, so the locale decides here as well.
        EXPECT_EQ(StringLoader::get_language_id(), row.id) << "locale " << row.locale;
    }
}

TEST_F(UserLanguage, RegistryChoiceWinsUnlessZero)
{
    Platform::Testing::set_user_locale_name("de_CH.UTF-8");
    // A stored 0 counts as no choice, so the locale's 2055 is used.
    ASSERT_TRUE(write_registry_uint4(0, "Language", HKEY_CURRENT_USER));
    EXPECT_EQ(StringLoader::get_language_id(), 2055u);
    ASSERT_TRUE(write_registry_uint4(1031, "Language", HKEY_CURRENT_USER));
    EXPECT_EQ(StringLoader::get_language_id(), 1031u);
    // Changing the locale must not disturb the stored choice.
    Platform::Testing::set_user_locale_name("C");
    EXPECT_EQ(StringLoader::get_language_id(), 1031u);
    // The machine's root is another store.
    ASSERT_TRUE(write_registry_uint4(1036, "Language", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(StringLoader::get_language_id(), 1031u);
}

TEST_F(UserLanguage, LanguagesFolder)
{
    EXPECT_EQ(StringLoader::get_installed_languages(), "");
    Platform::HKEY key = nullptr;
    // An ASSERT, because the calls below need the key that this one fills in.
    ASSERT_EQ(Platform::registry_create_key(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorrel", Platform::KEY_WRITE, &key), 0);
    // The size of 10 counts the nine characters of the path and its terminating zero; the text
    // read back ends before that zero.
    ASSERT_EQ(Platform::registry_set_value(key, "Languages", Platform::REG_SZ, "/opt/lang\0", 10), 0);
    Platform::registry_close_key(key);
    EXPECT_EQ(StringLoader::get_installed_languages(), "/opt/lang");
}

TEST(LocaleCache, ClassicAndUserLocales)
{
    EXPECT_EQ(get_language_locale(0), std::locale::classic());
    // A copy taken before the override below, to compare with once the override is gone.
    std::locale user = get_language_locale(-1);
    EXPECT_EQ(get_language_locale(-1), user);
    // Asking for the user locale must not change what 0 returns.
    EXPECT_EQ(get_language_locale(0), std::locale::classic());

    auto german = Tev::Testing::installed_locale(Tev::Testing::german_locale);
    if (!german)
        GTEST_SKIP() << Tev::Testing::german_locale << " is not installed";
    // The user locale has already been requested above, so this must replace an answer that may be
    // cached.
    Tev::Testing::set_user_locale(*german);
    EXPECT_EQ(get_language_locale(-1), *german) << "a test's user locale";
    EXPECT_EQ(get_language_locale(0), std::locale::classic()) << "never the classic one";
    // Drops the override for the tests that follow. The checks before it are EXPECTs, so a failed
    // one still lets this line run.
    Tev::Testing::set_user_locale(std::nullopt);
    EXPECT_EQ(get_language_locale(-1), user);
}

} // namespace
