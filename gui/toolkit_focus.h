// Where the toolkit's keyboard focus really is. GTK gives the focus of some
// native controls (a choice's button) to an inner part it does not tell the
// toolkit's windows about, so wxWindow::FindFocus misses it.
#pragma once

class wxWindow;

namespace Tev::Gui {

// The window at or below w that holds the toolkit's focus widget (the
// innermost of ours around it); null when the focus is elsewhere.
wxWindow* toolkit_focus_within(wxWindow* w);

} // namespace Tev::Gui
