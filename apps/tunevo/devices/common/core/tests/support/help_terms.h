// What the deployment pages' help texts name: the terms they set in bold,
// and a button's caption as a user reads it, so that a test can hold a help
// text to the buttons of its page.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace DeploymentTesting {

// The texts between "<b>" and "</b>", in order.
inline std::vector<std::string> bold_terms(std::string_view html)
{
    std::vector<std::string> terms;
    for (std::size_t at = html.find("<b>"); at != std::string_view::npos; at = html.find("<b>", at)) {
        const std::size_t end = html.find("</b>", at);
        if (end == std::string_view::npos)
            break;
        terms.emplace_back(html.substr(at + 3, end - at - 3));
        at = end;
    }
    return terms;
}

// The bold terms that name a range button ("Add Range", "Remove Range").
inline std::vector<std::string> bold_range_terms(std::string_view html)
{
    std::vector<std::string> terms;
    for (std::string& term : bold_terms(html))
        if (term.size() > 6 && term.compare(term.size() - 6, 6, " Range") == 0)
            terms.push_back(std::move(term));
    return terms;
}

// The terms that are none of the captions, in order.
inline std::vector<std::string> not_among(const std::vector<std::string>& terms,
                                          const std::vector<std::string>& captions)
{
    std::vector<std::string> missing;
    for (const std::string& term : terms) {
        bool found = false;
        for (const std::string& caption : captions)
            found = found || caption == term;
        if (!found)
            missing.push_back(term);
    }
    return missing;
}

// The caption without its mnemonic marks and the blanks that pad it.
inline std::string shown_caption(std::string_view caption)
{
    std::string shown;
    for (char c : caption)
        if (c != '&')
            shown += c;
    const std::size_t first = shown.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return shown.substr(first, shown.find_last_not_of(' ') - first + 1);
}

} // namespace DeploymentTesting
