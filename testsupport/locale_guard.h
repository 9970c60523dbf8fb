// Switches the process locale (C and C++) for a scope, so tests can show that
// text and number handling does not depend on it. GTEST_SKIP when the locale
// is not installed is left to the caller: check available() first.
#pragma once

#include <locale>
#include <optional>
#include <string>

namespace Tev::Testing {

class LocaleGuard {
public:
    explicit LocaleGuard(const char* name);
    ~LocaleGuard();
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

    bool available() const { return ok_; }

private:
    std::string old_c_;
    std::locale old_cpp_;
    bool ok_ = false;
};

// The named C++ locale, or nothing when it is not installed (the caller
// then skips its test).
std::optional<std::locale> installed_locale(const char* name);

// The German locale the test scripts make ("de_DE.UTF-8").
constexpr const char* german_locale = "de_DE.UTF-8";

} // namespace Tev::Testing
