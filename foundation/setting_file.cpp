#include "foundation/setting_file.h"

#include "foundation/exceptions.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/user_folders.h"

#include <mbedtls/platform_util.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Tev::SettingFile {

namespace {

std::filesystem::path user_file(const char* file_name)
{
    return std::filesystem::path(Platform::user_config_folder()) / "tev" / file_name;
}

std::mutex& sink_lock()
{
    static std::mutex* lock = new std::mutex;   // never destroyed, like every process-wide object
    return *lock;
}

std::function<void(const StrAsc&)>& warning_sink()
{
    static auto* sink = new std::function<void(const StrAsc&)>;
    return *sink;
}

void warn(const StrAsc& text)
{
    std::lock_guard<std::mutex> guard(sink_lock());
    if (warning_sink())
        warning_sink()(text);
    else
        std::cerr << text.c_str() << std::endl;
}

} // namespace

void set_warning_sink(std::function<void(const StrAsc&)> sink)
{
    std::lock_guard<std::mutex> guard(sink_lock());
    warning_sink() = std::move(sink);
}

void check_trust(const std::filesystem::path& path)
{
    Platform::FileTrust file, folder;
    if (!Platform::examine_file_trust(path.string(), file, folder))
        throw Win32::OsException(("Cannot examine the file " + quoted(path).to_string()).c_str());
    const std::string name = quoted(path).to_string();
    const std::string folder_name = quoted(std::filesystem::path(path).parent_path()).to_string();
    auto refuse = [&](const std::string& why, const std::string& fix) {
        throw MsgExcept(("The file " + name + " is not used: " + why + ". " + fix).c_str());
    };
    if (!file.users_own && !file.roots_own)
        refuse("it belongs to another user", "Give it to this user or to root (chown).");
    if (file.others_may_write)
        refuse("other users may change it", "Make it writable by its owner only (chmod go-w " + name + ").");
    if (!folder.users_own && !folder.roots_own)
        refuse("its folder belongs to another user",
               "Keep it in a folder of this user or of root (the folder " + folder_name + " is not).");
    if (folder.others_may_write)
        refuse("other users may change its folder",
               "Make the folder writable by its owner only (chmod go-w " + folder_name + ").");
    if (file.users_own && !file.roots_own && file.others_may_read)
        warn(("The file " + name + " holds a secret that other users can read. "
              "Make it readable by its owner only (chmod 600 " + name + ").").c_str());
}

std::filesystem::path locate(const char* variable, const char* file_name)
{
    const char* named = std::getenv(variable);
    if (named && *named)
        return named;
    std::filesystem::path user = user_file(file_name);
    std::error_code ec;
    if (std::filesystem::exists(user, ec))
        return user;
    std::filesystem::path system = std::filesystem::path(Platform::system_config_folder()) / "tev" / file_name;
    if (std::filesystem::exists(system, ec))
        return system;
    return user;
}

bool read_text(const std::filesystem::path& path, StrBin& text, uint4 max_length)
{
    text.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    check_trust(path);
    std::ifstream in(path, std::ios::binary);
    // Room for the longest line worth reading plus its white space.
    std::vector<char> buffer(std::size_t(max_length) + 64);
    in.read(buffer.data(), std::streamsize(buffer.size()));
    std::size_t n = std::size_t(in.gcount());
    bool ok = !in.bad() && (in.eof() || n < buffer.size());
    std::size_t start = 0, end = n;
    while (start < end && Platform::is_space(static_cast<unsigned char>(buffer[start])))
        ++start;
    while (end > start && Platform::is_space(static_cast<unsigned char>(buffer[end - 1])))
        --end;
    ok = ok && end - start <= max_length;
    if (ok)
        text.append(buffer.data() + start, uint4(end - start));
    wipe(buffer.data(), buffer.size());
    return ok;
}

StrAsc quoted(const std::filesystem::path& path)
{
    return StrAsc(("\"" + path.string() + "\"").c_str());
}

void wipe(void* bytes, std::size_t count)
{
    mbedtls_platform_zeroize(bytes, count);
}

bool parse_uint2(std::string_view text, uint2& seed)
{
    uint4 base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.size() > 5)
        return false;
    uint4 value = 0;
    for (char c : text) {
        uint4 digit;
        if (c >= '0' && c <= '9')
            digit = uint4(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = uint4(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = uint4(c - 'A' + 10);
        else
            return false;
        value = value * base + digit;
    }
    if (value > 0xFFFF)
        return false;
    seed = uint2(value);
    return true;
}

} // namespace Tev::SettingFile
