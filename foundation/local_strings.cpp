/*
 * Keeps the program's text sections, each a map from string ids to an English text and an optional
 * translation, and works out which language to show them in. A section enters a shared, sorted
 * list when it is constructed and leaves it when destroyed; get_sections exposes that list so that
 * translations can be filled in with set_translation. The StringLoader functions convert between
 * numeric language ids, codes and names through one table. get_language_locale hands out cached
 * C++ locales. Only that cache is locked: the section list and the current language are plain
 * globals.
 */
#include "foundation/local_strings.h"

#include "foundation/critical_section.h"
#include "foundation/registry_manager.h"
#include "foundation/string_files.h"
#include "platform/locale.h"

#include <boost/format.hpp>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Tev {

namespace {

// Created by the first registration and deleted when the last section leaves;
// a plain pointer so that it is ready before any static initialiser runs.
std::vector<LocalStringLoader*>* section_list = nullptr;

// Stays 0 until set_current_language is called; get_language_id works out a language but does not
// store it here.
uint4 current_language = 0;

// Orders by project, then by section within a project. The constructor's binary search relies on
// the list always being sorted this way.
bool section_less(const LocalStringLoader* a, const LocalStringLoader* b)
{
    int c = a->get_project().compare(b->get_project(), false);
    if (c != 0)
        return c < 0;
    return a->get_section().compare(b->get_section(), false) < 0;
}

// The low ten bits of an id are the primary language and the higher bits tell its variants apart:
// de-CH is 2055 = 2 * 1024 + 7, and plain de is 7.
struct CodeRow {
    const char* code;
    uint4 id;
};

// Looked up in this order; the first row whose code matches wins.
const CodeRow code_table[] = {
    {"af", 54},        {"ar", 1},         {"ar-SA", 1025},   {"ar-IQ", 2049},   {"ar-EG", 3073},
    {"ar-LY", 4097},   {"ar-DZ", 5121},   {"ar-MA", 6145},   {"ar-TN", 7169},   {"ar-OM", 8193},
    {"ar-YE", 9217},   {"ar-SY", 10241},  {"ar-JO", 11265},  {"ar-LB", 12289},  {"ar-KW", 13313},
    {"ar-AE", 14337},  {"ar-BH", 15361},  {"ar-QA", 16385},  {"as", 77},        {"az-latin", 1068},
    {"az-cyrillic", 2092}, {"be", 35},    {"bg", 2},         {"bn", 69},        {"ca", 3},
    {"cs", 5},         {"da", 6},         {"de", 7},         {"de-CH", 2055},   {"de-LI", 5127},
    {"de-LU", 4103},   {"div", 101},      {"el", 8},         {"en", 9},         {"en-AU", 3081},
    {"en-US", 1033},   {"en-BZ", 10249},  {"en-CA", 4105},   {"en-GB", 2057},   {"en-IE", 6153},
    {"en-JM", 8201},   {"en-NZ", 5129},   {"en-PH", 13321},  {"en-TT", 11273},  {"en-ZA", 7177},
    {"en-ZW", 12297},  {"et", 37},        {"eu", 45},        {"es", 10},        {"es-AR", 11274},
    {"es-BO", 16394},  {"es-CL", 13322},  {"es-CO", 9226},   {"es-CR", 5130},   {"es-DO", 7178},
    {"es-EC", 12298},  {"es-GT", 4106},   {"es-HN", 18442},  {"es-MX", 2058},   {"es-NI", 19466},
    {"es-PA", 6154},   {"es-PE", 10250},  {"es-PR", 20490},  {"es-PY", 15370},  {"es-UY", 14346},
    {"es-SV", 17418},  {"es-VE", 8202},   {"fr", 12},        {"fr-BE", 2060},   {"fr-CA", 3084},
    {"fr-CH", 4108},   {"fr-LU", 5132},   {"fr-MC", 6156},   {"fi", 11},        {"fo", 56},
    {"gu", 71},        {"he", 13},        {"hi", 57},        {"hr", 26},        {"hu", 14},
    {"hy", 43},        {"id", 33},        {"is", 15},        {"it", 16},        {"it-CH", 2064},
    {"ja", 17},        {"ka", 55},        {"kk", 63},        {"kn", 75},        {"ko", 18},
    {"ko-KR", 1042},   {"ks", 96},        {"ks-IN", 2144},   {"ky", 64},        {"lt", 39},
    {"lv", 38},        {"mk", 47},        {"mn", 80},        {"mr", 78},        {"ms", 62},
    {"ms-MY", 1086},   {"ms-BN", 2110},   {"ne", 97},        {"ne-IN", 2145},   {"nl", 19},
    {"nl-BE", 2067},   {"no", 20},        {"or", 72},        {"pl", 21},        {"pt", 22},
    {"pt-BR", 1046},   {"ro", 24},        {"ru", 25},        {"sa", 79},        {"sd", 89},
    {"sk", 27},        {"sl", 36},        {"sq", 28},        {"sr", 26},        {"sv", 29},
    {"sv-FI", 2077},   {"sw", 65},        {"ta", 73},        {"te", 74},        {"th", 30},
    {"tr", 31},        {"tt", 68},        {"uk", 34},        {"ur", 32},        {"ur-PK", 1056},
    {"ur-IN", 2080},   {"uz", 67},        {"vi", 42},        {"zh-TW", 1028},   {"zh-CN", 2052},
    {"zh-HK", 3076},   {"zh-SG", 4100},   {"zh-MC", 5124},
};

} // namespace

LocalStringLoader::LocalStringLoader(const StrAsc& project, const StrAsc& version, const StrAsc& section,
                                     const EnglishRow* table)
    : project(project), version(version), section(section), language(0)
{
    add_english(table);
    if (!section_list)
        section_list = new std::vector<LocalStringLoader*>;
    // The comparison reads project and section, so both must be set by now. upper_bound places a
    // section with equal names after those already listed. The list holds bare pointers and owns
    // none of them.
    auto at = std::upper_bound(section_list->begin(), section_list->end(), this, section_less);
    section_list->insert(at, this);
}

LocalStringLoader::~LocalStringLoader()
{
    if (!section_list)
        return;
    section_list->erase(std::remove(section_list->begin(), section_list->end(), this), section_list->end());
    if (section_list->empty()) {
        // Resetting the pointer lets a later registration start a new list, and lets the
        // destructor's first check work.
        delete section_list;
        section_list = nullptr;
    }
}

// The table ends at a row with id 0, so 0 cannot be a string's id; a null table adds nothing. An
// id already present keeps its first English text, its context and any translation.
void LocalStringLoader::add_english(const EnglishRow* table)
{
    for (const EnglishRow* row = table; row && row->id != 0; ++row) {
        if (strings.count(row->id))
            continue;
        Entry entry;
        entry.english = row->english;
        entry.context = row->context ? row->context : "";
        strings.emplace(row->id, std::move(entry));
    }
}

// An empty translation counts as none and gives the English text. The reference points into the
// entry, so a later set_translation or clear_translations can change what it shows.
const StrAsc& LocalStringLoader::get_string(uint4 id) const
{
    auto it = strings.find(id);
    if (it == strings.end())
        throw std::invalid_argument("Invalid key value");
    return it->second.translated.length() ? it->second.translated : it->second.english;
}

StrAsc LocalStringLoader::format(uint4 id, std::initializer_list<const char*> arguments) const
{
    boost::format text(get_string(id).c_str());
    // With the error bits off, a wrong number of arguments does not throw: surplus ones are
    // ignored and unfilled places come out empty, so "%1% of %2%" given only "3" yields "3 of ".
    text.exceptions(boost::io::no_error_bits);
    for (const char* argument : arguments)
        text % argument;
    return StrAsc(text.str().c_str());
}

void LocalStringLoader::clear_translations()
{
    language = 0;
    for (auto& [id, entry] : strings)
        entry.translated.clear();
}

// An unknown id changes nothing and returns false, so translations cannot add strings that have no
// English text. Setting an empty text brings the English back.
bool LocalStringLoader::set_translation(uint4 id, const StrAsc& text)
{
    auto it = strings.find(id);
    if (it == strings.end())
        return false;
    it->second.translated = text;
    return true;
}

namespace StringLoader {

// The reference is good only until the last section leaves, when the list is deleted. One taken
// while no section exists refers to the static empty list and will not show later registrations.
const std::vector<LocalStringLoader*>& get_sections()
{
    static const std::vector<LocalStringLoader*> none;
    return section_list ? *section_list : none;
}

uint4 get_current_language() { return current_language; }

void set_current_language(uint4 language_id) { current_language = language_id; }

// Tries the full code first, then the language alone: de_AT has no row, so de gives 7. An empty or
// unknown code ends at 1033, the en-US row.
uint4 get_user_default_language()
{
    std::string code = Platform::locale_language_code(Platform::user_locale_name());
    if (code.empty())
        return 1033;
    if (uint4 id = language_id_from_code(StrAsc(code.c_str())))
        return id;
    // A territory the table lacks: the neutral id of the language.
    std::string language = code.substr(0, code.find('_'));
    // The table lists Norwegian only as no, so nb_NO becomes no and gives 20.
    if (language == "nb" || language == "nn")
        language = "no";
    if (uint4 id = language_id_from_code(StrAsc(language.c_str())))
        return id;
    return 1033;
}

uint4 get_language_id()
{
    uint4 result = get_user_default_language();
    uint4 chosen = 0;
    // A stored 0 counts as no choice and leaves the user's default in place.
    if (read_registry_uint4(chosen, "Language", HKEY_CURRENT_USER) && chosen != 0)
        result = chosen;
    return result;
}

StrAsc get_installed_languages()
{
    StrAsc folder;
    read_registry_string(folder, "Languages", HKEY_LOCAL_MACHINE);
    return folder;
}

// Tells whether candidate should replace best while looking for wanted. With wanted 2055 and best
// 0, candidate 7 is taken for its primary language; 2055 then replaces 7 as the exact match, and
// 5127 cannot replace 2055.
bool language_matches(uint4 wanted, uint4 candidate, uint4 best)
{
    auto primary = [](uint4 id) { return id & 0x3FF; };
    if (primary(candidate) != primary(wanted))
        return false;
    if (primary(best) != primary(candidate))
        return true;
    return candidate != best && (best == 0 || candidate == wanted);
}

StrAsc get_language_name(uint4 language_id)
{
    std::string language, country;
    if (!Platform::language_english_names(language_id & 0xFFFF, language, country))
        return StrAsc();
    StrAsc result(language.c_str());
    if (!country.empty()) {
        result.append(' ');
        result.append(country.c_str());
    }
    return result;
}

// 3079 has no row, but its primary language is 7, so the result is de. Id 4 has no neutral row and
// gives zh-TW, the first row of that language. An unlisted language gives an empty string.
StrAsc language_tag(uint4 language_id)
{
    // The table's own row of the id, else the first row of its primary
    // language (the neutral one where the table has it).
    const uint4 primary = language_id & 0x3FF;
    const CodeRow* found = nullptr;
    for (const CodeRow& row : code_table) {
        if ((row.id & 0x3FF) != primary)
            continue;
        if (row.id == language_id)
            return StrAsc(row.code);
        if (found == nullptr)
            found = &row;
    }
    return found ? StrAsc(found->code) : StrAsc();
}

// The table's codes use hyphens, so de_CH is looked up as de-CH and gives 2055. No row has id 0,
// which leaves 0 free to mean not found.
uint4 language_id_from_code(const StrAsc& code)
{
    StrAsc wanted(code);
    wanted.replace("_", "-");
    for (const CodeRow& row : code_table)
        if (wanted.compare(row.code, false) == 0)
            return row.id;
    return 0;
}

} // namespace StringLoader

namespace {

// Built on first use and never destroyed, like every process-wide table.
struct LocaleCache {
    Win32::Win32CriticalSection lock;
    std::map<int, std::locale> built;
    std::optional<std::locale> user_override;   // tests only
};

LocaleCache& locale_cache()
{
    static LocaleCache* cache = new LocaleCache;
    return *cache;
}

} // namespace

// Selector 0 is the classic locale; any other value means the user's locale, cached separately for
// each selector.
std::locale get_language_locale(int selector)
{
    LocaleCache& cache = locale_cache();
    LockGuard guard(cache.lock);
    // Checked before the cache and never stored in it, so clearing the override brings back the
    // locales built earlier.
    if (selector != 0 && cache.user_override)
        return *cache.user_override;
    auto it = cache.built.find(selector);
    if (it != cache.built.end())
        return it->second;
    std::locale built = std::locale::classic();
    if (selector != 0) {
        try {
            built = std::locale("");
        } catch (const std::runtime_error&) {
            // The environment names a locale that is not installed.
        }
    }
    // The classic fallback is cached too, so a failed lookup of the environment's locale is not
    // tried again for that selector.
    cache.built.emplace(selector, built);
    return built;
}

namespace Testing {
// Passing nullopt removes the override. Selector 0 is unaffected either way.
void set_user_locale(std::optional<std::locale> locale)
{
    LocaleCache& cache = locale_cache();
    LockGuard guard(cache.lock);
    cache.user_override = std::move(locale);
}
} // namespace Testing

} // namespace Tev
