// The displays attached now, for windows that come back to a saved place:
// the shared rule of gui/core/screen_placement.h over wxDisplay.
#pragma once

#include <wx/gdicmn.h>

namespace Tev::Gui {

// Where a window saved at that rectangle is shown on the displays attached
// now (placed_on_displays): as saved when it fits on one, else moved onto
// one. A rectangle without a width or height comes back unchanged.
wxRect placed_on_displays(const wxRect& saved);
// Where a window of that size opens when no place was saved
// (centred_on_primary): centred on the primary display's work area.
wxRect centred_on_primary_display(const wxSize& size);

} // namespace Tev::Gui
