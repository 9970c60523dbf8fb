// The user's language as the system asks Windows for it: the locale named by
// the process environment (LC_ALL, else LC_MESSAGES, else LANG, as the C
// library reads them), which tests can replace; and the English display names
// of Windows language ids (GetLocaleInfoW with LOCALE_SENGLANGUAGE and
// LOCALE_SENGCOUNTRY), from our own table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tev::Platform {

// The user's locale name ("de_CH.UTF-8"); "C" when the environment names none.
std::string user_locale_name();

// The language-and-territory part of a locale name, with "_" kept
// ("de_CH.UTF-8@euro" gives "de_CH"); empty for "C", "POSIX" and names of the
// form "C.UTF-8".
std::string locale_language_code(std::string_view locale_name);

// English names of a language id: the language ("German") and, for an id with
// a sub-language, its country ("Switzerland"). False when the id is unknown;
// the country stays empty for a neutral id.
bool language_english_names(std::uint32_t language_id, std::string& language, std::string& country);

namespace Testing {
// Stands in for the environment's locale name (tests only); empty goes back to it.
void set_user_locale_name(const std::string& name);
} // namespace Testing

} // namespace Tev::Platform
