// Start-up rules of the Tunevo program that need no toolkit.
#pragma once

#include <string_view>
#include <vector>

namespace Tev::Tunevo {

// The "factory" option's value turns factory mode on when it is "1" or
// "true" in any case; anything else leaves it off.
bool is_factory_value(std::string_view value);

// The MIME type under which a customisation archive's entry is served from
// the in-memory file system, chosen from the entry's name: ".html" anywhere
// first, then ".png", then ".jpg" or ".jpeg", in any case.
const char* customisation_mime_type(std::string_view entry_name);

struct ScreenRect {
    int x;
    int y;
    int width;
    int height;
};

struct ScreenPoint {
    int x;
    int y;
};

// The top-left corner that centres a frame of the saved size on a display's
// client area (integer division toward zero, so a frame larger than the area
// starts left of or above it).
ScreenPoint centred_on(const ScreenRect& area, int width, int height);

// Where a saved dialog rectangle is shown: as saved while its top-left
// corner lies on one of the displays; otherwise centred on the primary
// display's work area, with its corner kept inside that area so that the
// title bar can be reached. A rectangle never saved (no width or height)
// stays as it is: the dialog takes its own size and place.
ScreenRect placed_on_displays(const ScreenRect& saved, const std::vector<ScreenRect>& displays,
                              const ScreenRect& primary_work_area);

} // namespace Tev::Tunevo
