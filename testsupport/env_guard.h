// Sets or removes environment variables for a scope and puts back what was
// there before (tests of settings read from the environment).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tev::Testing {

class EnvGuard {
public:
    EnvGuard() = default;
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

    void set(const char* name, const std::string& value);
    void unset(const char* name);

private:
    void remember(const char* name);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

} // namespace Tev::Testing
