// Where the toolkit's keyboard focus really is, and the order Tab takes it
// in. GTK gives the focus of some native controls (a choice's button) to an
// inner part it does not tell the toolkit's windows about, so
// wxWindow::FindFocus misses it; and GTK moves it with Tab along focus
// chains that the toolkit copies from each window's children only when they
// change.
#pragma once

class wxWindow;

namespace Tev::Gui {

// The window at or below w that holds the toolkit's focus widget (the
// innermost of ours around it); null when the focus is elsewhere.
wxWindow* toolkit_focus_within(wxWindow* w);

// Has Tab reach every control in w again once w is back on. A chain copied
// while a panel inside held nothing that takes the focus (all of it off, a
// dialog opened over it and gone since) leaves that panel out, and Tab from
// inside it then jumps to whatever stands after it outside, however many
// fields follow. Renews the chains of w, of everything in it and of the
// windows around it up to its top-level window, at the next idle time.
void renew_tab_order(wxWindow* w);

} // namespace Tev::Gui
