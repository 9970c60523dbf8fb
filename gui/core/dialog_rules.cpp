#include "gui/core/dialog_rules.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace Tev::Gui {

std::string about_version_line(const Tev::VersionNumber& version, std::string_view version_word,
                               std::string_view unknown_word)
{
    std::string line(version_word);
    line += ' ';
    if (version.empty()) {
        line += unknown_word;
        return line;
    }
    // The padded form writes digits and full stops in the classic way.
    line += version.to_str(true).c_str();
    line += ' ';
    line += version.get_suffix().c_str();
    return line;
}

IconSize about_icon_size(int width, int height, bool valid)
{
    if (!valid)
        return {0, 0};
    return {std::clamp(width, 0, 64), std::clamp(height, 0, 64)};
}

std::string elapsed_text(int8 elapsed_nanoseconds, std::string_view minutes_word, std::string_view seconds_word,
                         const std::locale& locale)
{
    constexpr int8 per_minute = 60'000'000'000;
    constexpr int8 per_second = 1'000'000'000;
    int8 elapsed = std::max<int8>(elapsed_nanoseconds, 0);
    std::ostringstream out;
    out.imbue(locale);
    out << elapsed / per_minute << ' ' << minutes_word << ' ' << (elapsed % per_minute) / per_second << ' '
        << seconds_word;
    return out.str();
}

bool redirect_under_base(std::string_view base_url, std::string_view url)
{
    return !base_url.empty() && !url.starts_with(base_url) && url.find(':') == std::string_view::npos;
}

} // namespace Tev::Gui
