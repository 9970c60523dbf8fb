#include "gui/window_placement.h"

#include "gui/core/screen_placement.h"

#include <wx/display.h>

#include <vector>

namespace Tev::Gui {

namespace {

ScreenRect from_wx(const wxRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

} // namespace

wxRect placed_on_displays(const wxRect& saved)
{
    std::vector<DisplayArea> displays;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxDisplay display(i);
        const DisplayArea area{from_wx(display.GetGeometry()), from_wx(display.GetClientArea())};
        if (display.IsPrimary())
            displays.insert(displays.begin(), area);
        else
            displays.push_back(area);
    }
    const ScreenRect placed = placed_on_displays(from_wx(saved), displays);
    return wxRect(placed.x, placed.y, placed.width, placed.height);
}

} // namespace Tev::Gui
