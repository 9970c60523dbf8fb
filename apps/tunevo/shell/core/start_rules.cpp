#include "apps/tunevo/shell/core/start_rules.h"

#include "foundation/checksums.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace Tev::Tunevo {

namespace {

bool same_no_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool contains_no_case(std::string_view text, std::string_view part)
{
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           }) != text.end();
}

} // namespace

bool is_factory_value(std::string_view value) { return value == "1" || same_no_case(value, "true"); }

const char* customisation_mime_type(std::string_view entry_name)
{
    if (contains_no_case(entry_name, ".html"))
        return "text/html";
    if (contains_no_case(entry_name, ".png"))
        return "image/png";
    if (contains_no_case(entry_name, ".jpg") || contains_no_case(entry_name, ".jpeg"))
        return "image/jpeg";
    return "application/octet-stream";
}

std::string instance_guard_name(std::string_view program, std::string_view work_dir)
{
    while (work_dir.size() > 1 && (work_dir.back() == '/' || work_dir.back() == '\\'))
        work_dir.remove_suffix(1);
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", unsigned(Tev::crc32(work_dir)));
    return std::string(program) + "-" + hex;
}

} // namespace Tev::Tunevo
