/*
 * Judges start-up option text and archive entry names by comparing characters without regard to
 * letter case, keeping no state.
 */
#include "apps/tunevo/shell/core/start_rules.h"

#include <algorithm>
#include <cctype>

namespace Tev::Tunevo {

namespace {

bool same_no_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, so a char that may be
               // signed is cast first.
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
    // A match may stand anywhere in the name, so the order of the checks decides: "index.html.png"
    // is text/html.
    if (contains_no_case(entry_name, ".html"))
        return "text/html";
    if (contains_no_case(entry_name, ".png"))
        return "image/png";
    if (contains_no_case(entry_name, ".jpg") || contains_no_case(entry_name, ".jpeg"))
        return "image/jpeg";
    return "application/octet-stream";
}

} // namespace Tev::Tunevo
