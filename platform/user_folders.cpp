/*
 * Finds the user's folders: an absolute environment variable wins, then a default below the home
 * folder. The runtime folder is stricter, because each candidate must be a real folder owned by
 * the user and closed to others. Candidates are tried in turn: XDG_RUNTIME_DIR, tev-<uid> in the
 * shared temporary folder, then .cache/tev-runtime under the home. Overrides set through the
 * Testing functions are read under one lock.
 */
#include "platform/user_folders.h"

#include "platform/last_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tev::Platform {

namespace {

std::mutex runtime_folder_lock;
std::optional<std::string> runtime_folder_override;
std::optional<std::string> shared_temp_override;

// The variable's value when it is an absolute path.
std::optional<std::string> absolute_variable(const char* name)
{
    const char* value = std::getenv(name);
    // An empty value fails this test as well, so it counts as unset.
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    return std::string(value);
}

std::string below(const std::string& folder, const char* relative)
{
    // The root already ends in a slash: "/" and ".config" give "/.config", not "//.config".
    return (folder == "/" ? std::string() : folder) + "/" + relative;
}

// A folder that only this user can enter and that is the user's own. When
// it is not, why goes to the text.
bool is_private_folder(const std::string& path, std::string* why = nullptr)
{
    struct stat info {};
    // lstat rather than stat, so a link is judged as a link and refused even when it leads to a
    // private folder.
    if (::lstat(path.c_str(), &info) != 0) {
        capture_errno();
        if (why)
            *why = path + " cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    // 077 covers all rights of group and others: 0700 passes, 0750 leaves 050 and fails.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        set_last_error(EACCES);
        if (why) {
            char mode[8];
            // The mask leaves at most four octal digits, which fit the buffer with their
            // terminator.
            std::snprintf(mode, sizeof mode, "%04o", unsigned(info.st_mode & 07777));
            *why = path + (S_ISDIR(info.st_mode) ? " is a folder" : " is no folder") + " of owner " +
                   std::to_string(info.st_uid) + " with mode " + mode + ", not a private folder of user " +
                   std::to_string(::getuid());
        }
        return false;
    }
    return true;
}

// The folder made private when missing; true when it is then a private
// folder of the user's.
bool private_folder_made(const std::string& path, std::string* why)
{
    // An existing entry is no failure yet: mkdir leaves it as it is, and the check below decides
    // whether it will do.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        capture_errno();
        if (why)
            *why = path + " cannot be made (" + std::strerror(errno) + ")";
        return false;
    }
    return is_private_folder(path, why);
}

} // namespace

std::string home_folder()
{
    if (auto home = absolute_variable("HOME"))
        return *home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    // A user without an entry gives a return of 0 with found still null, so both are tested. The
    // path lies in the local buffer and is copied into the returned string.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return "/";
}

std::string user_config_folder()
{
    // The argument of value_or is evaluated first, so the home folder is looked up even when the
    // variable is set.
    return absolute_variable("XDG_CONFIG_HOME").value_or(below(home_folder(), ".config"));
}

std::string user_data_folder()
{
    return absolute_variable("XDG_DATA_HOME").value_or(below(home_folder(), ".local/share"));
}

std::string user_runtime_folder(std::string* passed_over)
{
    if (passed_over)
        passed_over->clear();
    std::string shared_temp = "/tmp";
    {
        // The lock covers only the reading of the overrides and is released before any folder is
        // touched.
        std::lock_guard<std::mutex> guard(runtime_folder_lock);
        // Returned as given, without the privacy check and without making the folder.
        if (runtime_folder_override)
            return *runtime_folder_override;
        if (shared_temp_override)
            shared_temp = *shared_temp_override;
    }
    auto runtime = absolute_variable("XDG_RUNTIME_DIR");
    if (runtime && is_private_folder(*runtime))
        return *runtime;
    // Anyone may make this name first in the shared folder: it is taken only
    // when it turns out the user's own and closed to others.
    std::string why;
    std::string fallback = shared_temp + "/tev-" + std::to_string(::getuid());
    if (private_folder_made(fallback, &why))
        return fallback;
    std::string cache = below(home_folder(), ".cache");
    std::string own = cache + "/tev-runtime";
    // A failure here does not end the call; making the folder inside then fails too and supplies
    // the reason.
    if (::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST)
        capture_errno();
    std::string own_why;
    const bool usable = private_folder_made(own, &own_why);
    // Both forms begin with why the shared folder was refused. A refused XDG_RUNTIME_DIR is not
    // mentioned.
    if (passed_over)
        *passed_over = usable ? why + ": " + own + " is used instead" : why + "; " + own_why;
    // An empty string tells the caller that no private folder could be had.
    return usable ? own : std::string();
}

std::string system_config_folder() { return "/etc"; }

std::string system_ca_bundle() { return "/etc/ssl/certs/ca-certificates.crt"; }

namespace Testing {

void set_runtime_folder(std::optional<std::string> folder)
{
    std::lock_guard<std::mutex> guard(runtime_folder_lock);
    runtime_folder_override = std::move(folder);
}

void set_shared_temp_folder(std::optional<std::string> folder)
{
    std::lock_guard<std::mutex> guard(runtime_folder_lock);
    // An empty optional brings /tmp back.
    shared_temp_override = std::move(folder);
}

} // namespace Testing

} // namespace Tev::Platform
