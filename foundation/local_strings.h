// Localised string sections: every class or dialog keeps its user-visible
// texts in one LocalStringLoader, made by an explicit call at start-up under
// (project, text version, section name) with its English table (the shared
// library's through foundation/veyratools_strings.h), and fetches them by
// number. Once the string files of a language have been applied
// (foundation/string_files.h) the translated texts come back instead.
//
// Also here: the language functions of Tev::StringLoader (the user's language,
// the languages folder, the current language, which language file fits a
// wanted language, display names, the language code table) and the cache of
// standard-library locales.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <initializer_list>
#include <locale>
#include <map>
#include <optional>
#include <vector>

namespace Tev {

class LocalStringLoader {
public:
    // One row of an English table; a row whose id is 0 ends the table.
    struct EnglishRow {
        uint4 id;
        const char* english;   // UTF-8; may hold %1% placeholders or HTML
        const char* context;   // note for translators, or null
    };

    struct Entry {
        StrAsc english;
        StrAsc translated;     // empty: no translation
        StrAsc context;
    };
    using strings_type = std::map<uint4, Entry>;

    // Registers the section in the process-wide list (at program start-up).
    // A repeated id keeps its first row.
    LocalStringLoader(const StrAsc& project, const StrAsc& version, const StrAsc& section,
                      const EnglishRow* table);
    virtual ~LocalStringLoader();
    LocalStringLoader(const LocalStringLoader&) = delete;
    LocalStringLoader& operator=(const LocalStringLoader&) = delete;

    // The translated text of the id when there is one, else the English text.
    // The reference lives as long as the section; loading a language changes
    // what it holds. An unknown id throws std::invalid_argument "Invalid key value".
    const StrAsc& get_string(uint4 id) const;
    // get_string with %1%, %2% ... filled by the arguments in order; a
    // translation with fewer or more placeholders still gives a text.
    StrAsc format(uint4 id, std::initializer_list<const char*> arguments = {}) const;

    const StrAsc& get_project() const { return project; }
    const StrAsc& get_version() const { return version; }
    const StrAsc& get_section() const { return section; }
    // The language of the last string file that supplied texts here; 0 = none.
    uint4 get_language() const { return language; }
    const strings_type& get_strings() const { return strings; }

    // Adds the rows of a further English table, as the constructor takes
    // them: an id the section has already keeps its text.
    void add_english(const EnglishRow* table);

    // For the string-file loader: drops every translation and the language.
    void clear_translations();
    // Sets the translation of an id the section has; false when it has none.
    bool set_translation(uint4 id, const StrAsc& text);
    void set_language(uint4 language_id) { language = language_id; }

private:
    StrAsc project;
    StrAsc version;
    StrAsc section;
    strings_type strings;
    uint4 language;
};

namespace StringLoader {

// Every registered section, ordered by project and then section name (both
// ignoring letter case); equal ones in registration order.
const std::vector<LocalStringLoader*>& get_sections();

// The language of the last translated text applied; 0 until then.
uint4 get_current_language();
void set_current_language(uint4 language_id);

// The user's language: the DWORD "Language" under the current user's maker
// key when it is set and not 0, else the language of the user's locale.
uint4 get_language_id();

// The language of the user's locale (what Windows calls GetUserDefaultLangID).
uint4 get_user_default_language();

// The languages folder: "Languages" under the local machine's maker key
// (empty when missing). A path, not a list.
StrAsc get_installed_languages();

// Whether a string file of the candidate language should be applied when the
// wanted language is asked for and the best language applied so far is best
// (0 = none yet). Symmetric in wanted and candidate.
bool language_matches(uint4 wanted, uint4 candidate, uint4 best);

// English display name: the language, and a space and the country when known.
StrAsc get_language_name(uint4 language_id);

// The id of a code such as "de-CH", "de_ch" or "de"; 0 when not in the table.
uint4 language_id_from_code(const StrAsc& code);

} // namespace StringLoader

// Standard-library locales by selector: 0 the classic "C" locale, -1 (and any
// other selector) the user's default locale. Each is built once.
std::locale get_language_locale(int selector);

namespace Testing {
// Stands in for the user's default locale (tests only); nullopt goes back to it.
void set_user_locale(std::optional<std::locale> locale);
} // namespace Testing

} // namespace Tev
