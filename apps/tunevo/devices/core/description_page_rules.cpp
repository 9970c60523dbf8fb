#include "apps/tunevo/devices/core/description_page_rules.h"

#include "foundation/file_system.h"
#include "transport/uri.h"

#include <exception>
#include <string>

namespace Tev::Tunevo {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

} // namespace

StrAsc description_location(const StrAsc& folder, const StrAsc& file)
{
    if (folder.length() == 0)
        return file;
    StrAsc location = folder;
    const bool file_has_one = file.length() && is_separator(file.c_str()[0]);
    if (!file_has_one)
        add_path_separator(location);
    location.append(file);
    return location;
}

DescriptionLink classify_description_link(const StrAsc& address)
{
    try {
        const Uri uri(address);
        if (uri.get_host().length())
            return DescriptionLink::pass_on;
        return uri.find_param("cmd") == StrAsc("install-usb-driver") ? DescriptionLink::install_usb_driver
                                                                      : DescriptionLink::pass_on;
    } catch (const std::exception&) {
        return DescriptionLink::ignore;
    }
}

StrAsc library_file(const StrAsc& folder, std::string_view relative)
{
    std::string path(folder.view());
    std::string rest(relative);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    while (!path.empty() && path.back() == '/' && path.size() > 1)
        path.pop_back();
    std::size_t start = 0;
    while (start < rest.size() && rest[start] == '/')
        ++start;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += rest.substr(start);
    return StrAsc(path.c_str(), uint4(path.size()));
}

} // namespace Tev::Tunevo
