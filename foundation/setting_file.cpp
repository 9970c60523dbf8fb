#include "foundation/setting_file.h"

#include "platform/text.h"

#include <mbedtls/platform_util.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace Tev::SettingFile {

namespace {

std::filesystem::path user_file(const char* file_name)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config)
        return std::filesystem::path(config) / "tev" / file_name;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "tev" / file_name;
}

} // namespace

std::filesystem::path locate(const char* variable, const char* file_name)
{
    const char* named = std::getenv(variable);
    if (named && *named)
        return named;
    std::filesystem::path user = user_file(file_name);
    std::error_code ec;
    if (std::filesystem::exists(user, ec))
        return user;
    std::filesystem::path system = std::filesystem::path("/etc/tev") / file_name;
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

} // namespace Tev::SettingFile
