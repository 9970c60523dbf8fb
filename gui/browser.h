// Opening an address with the system's default browser in a new window: the
// one place hyperlinks and HTML views go through, so that tests can see what
// would be opened instead of starting a browser.
#pragma once

#include <wx/string.h>

#include <functional>

namespace Tev::Gui {

// Returns what the launch reported (false: it could not be started).
bool open_in_browser(const wxString& address);

// Replaces the launch (tests); an empty function puts the toolkit's back.
void set_browser_launcher(std::function<bool(const wxString& address)> launcher);

} // namespace Tev::Gui
