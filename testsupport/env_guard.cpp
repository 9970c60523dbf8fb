#include "testsupport/env_guard.h"

#include <cstdlib>

namespace Tev::Testing {

EnvGuard::~EnvGuard()
{
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void EnvGuard::set(const char* name, const std::string& value)
{
    remember(name);
    setenv(name, value.c_str(), 1);
}

void EnvGuard::unset(const char* name)
{
    remember(name);
    unsetenv(name);
}

void EnvGuard::remember(const char* name)
{
    const char* old = std::getenv(name);
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
}

} // namespace Tev::Testing
