// Ctrl+Q, the desktop's key that ends a program, from wherever the keyboard
// focus is among the program's windows: a field, a list, a page that takes
// every key for itself, or a modeless dialog. The key is taken before the
// focused window sees it (the toolkit's key hook, which every window of the
// program passes on to the application), so no control can keep it; while a
// modal dialog runs it is left to the dialog, as the menus are out of reach
// then too.
#pragma once

#include <functional>

class wxWindow;

namespace Tev::Gui {

// Until the window goes, Ctrl+Q runs quit: the program's own Exit command,
// with the questions it asks before it ends.
void bind_quit_key(wxWindow* owner, std::function<void()> quit);

} // namespace Tev::Gui
