#include "apps/tunevo/devices/common/core/help_links.h"

#include "foundation/hex_text.h"
#include "gui/core/dialog_rules.h"
#include "gui/core/html_links.h"

namespace DeploymentKit {

namespace {

bool url_plain(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~' || c == '/';
}

std::string joined_folder(std::string_view library, std::string_view model_dir)
{
    std::string folder(library);
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string model(model_dir);
    for (char& c : model)
        if (c == '\\')
            c = '/';
    while (!model.empty() && model.back() == '/')
        model.pop_back();
    if (!model.empty())
        folder += "/" + model;
    return folder;
}

} // namespace

std::string file_url_of(std::string_view path)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string url = "file:";
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (url_plain(byte)) {
            url += c;
        } else {
            url += '%';
            url += digits[byte >> 4];
            url += digits[byte & 15];
        }
    }
    return url;
}

std::string path_of_file_url(std::string_view url)
{
    if (url.substr(0, 5) != "file:")
        return {};
    url.remove_prefix(5);
    std::string path;
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size()) {
            const int high = Tev::hex_digit_value(url[i + 1]);
            const int low = Tev::hex_digit_value(url[i + 2]);
            if (high >= 0 && low >= 0) {
                path += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        path += url[i];
    }
    return path;
}

HelpLinkTarget redirect_help_url(std::string_view library, std::string_view model_dir, std::string_view url)
{
    if (library.empty())
        return {HelpLink::keep, std::string(url)};
    const std::string folder = joined_folder(library, model_dir);
    const std::string base = file_url_of(folder);
    // A scheme (http:, mailto:, the file URL made here) or the base itself
    // goes on unchanged.
    if (!Tev::Gui::redirect_under_base(base, url))
        return {HelpLink::keep, std::string(url)};
    const Tev::Gui::LinkTarget target = Tev::Gui::html_link_target(url, folder);
    if (target.action != Tev::Gui::LinkAction::file)
        return {HelpLink::refuse, {}};
    std::string result = file_url_of(target.target);
    // What followed the name (an anchor) stays with it.
    const auto rest = url.find_first_of("?#");
    if (rest != std::string_view::npos)
        result += url.substr(rest);
    return {HelpLink::redirect, result};
}

} // namespace DeploymentKit
