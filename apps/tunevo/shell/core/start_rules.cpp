#include "apps/tunevo/shell/core/start_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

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

ScreenPoint centred_on(const ScreenRect& area, int width, int height)
{
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2};
}

ScreenRect placed_on_displays(const ScreenRect& saved, const std::vector<ScreenRect>& displays,
                              const ScreenRect& primary_work_area)
{
    if (saved.width <= 0 || saved.height <= 0)
        return saved;
    const bool on_a_display = std::any_of(displays.begin(), displays.end(), [&](const ScreenRect& display) {
        // In 64 bits: a corner far out must not wrap onto a display.
        return saved.x >= display.x && std::int64_t(saved.x) < std::int64_t(display.x) + display.width &&
               saved.y >= display.y && std::int64_t(saved.y) < std::int64_t(display.y) + display.height;
    });
    if (on_a_display)
        return saved;
    const ScreenPoint centred = centred_on(primary_work_area, saved.width, saved.height);
    return {std::max(centred.x, primary_work_area.x), std::max(centred.y, primary_work_area.y), saved.width,
            saved.height};
}

} // namespace Tev::Tunevo
