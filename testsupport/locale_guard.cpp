/*
 * Switches the C locale first and the C++ one second, and puts both old ones back when the guard
 * goes.
 */
#include "testsupport/locale_guard.h"

#include <clocale>

namespace Tev::Testing {

LocaleGuard::LocaleGuard(const char* name)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    old_c_ = old ? old : "C";
    if (std::setlocale(LC_ALL, name) != nullptr) {
        try {
            std::locale::global(std::locale(name));
            ok_ = true;
        } catch (const std::exception&) {
            std::setlocale(LC_ALL, old_c_.c_str());
        }
    }
}

std::optional<std::locale> installed_locale(const char* name)
{
    try {
        return std::locale(name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

LocaleGuard::~LocaleGuard()
{
    if (ok_)
        std::locale::global(old_cpp_);
    // This comes last because std::locale::global also sets the C locale when the C++ locale has a
    // name.
    std::setlocale(LC_ALL, old_c_.c_str());
}

} // namespace Tev::Testing
