#include "platform/user_folders.h"

#include "platform/last_error.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tev::Platform {

namespace {

std::mutex runtime_folder_lock;
std::optional<std::string> runtime_folder_override;

// The variable's value when it is an absolute path.
std::optional<std::string> absolute_variable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    return std::string(value);
}

std::string below(const std::string& folder, const char* relative)
{
    return (folder == "/" ? std::string() : folder) + "/" + relative;
}

// A folder that only this user can enter and that is the user's own.
bool is_private_folder(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        capture_errno();
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        set_last_error(EACCES);
        return false;
    }
    return true;
}

} // namespace

std::string home_folder()
{
    if (auto home = absolute_variable("HOME"))
        return *home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return "/";
}

std::string user_config_folder()
{
    return absolute_variable("XDG_CONFIG_HOME").value_or(below(home_folder(), ".config"));
}

std::string user_data_folder()
{
    return absolute_variable("XDG_DATA_HOME").value_or(below(home_folder(), ".local/share"));
}

std::string user_runtime_folder()
{
    {
        std::lock_guard<std::mutex> guard(runtime_folder_lock);
        if (runtime_folder_override)
            return *runtime_folder_override;
    }
    auto runtime = absolute_variable("XDG_RUNTIME_DIR");
    if (runtime && is_private_folder(*runtime))
        return *runtime;
    std::string fallback = "/tmp/tev-" + std::to_string(::getuid());
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        capture_errno();
        return {};
    }
    if (!is_private_folder(fallback))
        return {};
    return fallback;
}

std::string system_config_folder() { return "/etc"; }

std::string system_ca_bundle() { return "/etc/ssl/certs/ca-certificates.crt"; }

namespace Testing {

void set_runtime_folder(std::optional<std::string> folder)
{
    std::lock_guard<std::mutex> guard(runtime_folder_lock);
    runtime_folder_override = std::move(folder);
}

} // namespace Testing

} // namespace Tev::Platform
