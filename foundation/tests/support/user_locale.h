// Stands in for the user's default locale (what get_language_locale(-1)
// answers) for a scope, and goes back to the environment's when it goes.
#pragma once

#include "foundation/local_strings.h"

#include <locale>
#include <optional>

namespace Tev::Testing {

class UserLocale {
public:
    explicit UserLocale(const std::locale& locale) { set_user_locale(locale); }
    ~UserLocale() { set_user_locale(std::nullopt); }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;
};

} // namespace Tev::Testing
