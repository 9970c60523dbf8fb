#include "gui/window_placement.h"

#include "gui/core/screen_placement.h"

#include <wx/display.h>

#include <vector>

namespace Tev::Gui {

namespace {

ScreenRect from_wx(const wxRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }
wxRect to_wx(const ScreenRect& rect) { return wxRect(rect.x, rect.y, rect.width, rect.height); }

// The displays attached now, the primary first.
std::vector<DisplayArea> attached_displays()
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
    return displays;
}

} // namespace

wxRect placed_on_displays(const wxRect& saved) { return to_wx(placed_on_displays(from_wx(saved), attached_displays())); }

wxRect centred_on_primary_display(const wxSize& size)
{
    return to_wx(centred_on_primary(size.x, size.y, attached_displays()));
}

} // namespace Tev::Gui
