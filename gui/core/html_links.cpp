#include "gui/core/html_links.h"

#include <cctype>
#include <vector>

namespace Tev::Gui {

namespace {

bool starts_with_no_case(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// A scheme: letters, digits, "+", "-" or "." after a letter, then ":".
bool has_scheme(std::string_view address)
{
    std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    if (!std::isalpha(static_cast<unsigned char>(address[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        char c = address[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

} // namespace

LinkTarget html_link_target(std::string_view address, std::string_view page_folder)
{
    if (starts_with_no_case(address, "http://") || starts_with_no_case(address, "https://"))
        return {LinkAction::browser, std::string(address)};
    if (has_scheme(address) || page_folder.empty())
        return {LinkAction::refuse, {}};

    std::string path(address.substr(0, address.find_first_of("?#")));
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.empty() || path.front() == '/')
        return {LinkAction::refuse, {}};

    // Resolved by name, so ".." may not leave the page's folder.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty())
                return {LinkAction::refuse, {}};
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty())
        return {LinkAction::refuse, {}};

    std::string result(page_folder);
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    for (const auto& part : parts) {
        if (result.empty() || result.back() != '/')
            result += '/';
        result += part;
    }
    return {LinkAction::file, result};
}

} // namespace Tev::Gui
