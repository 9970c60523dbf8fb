// Help on this platform: the compiled help files need a viewer that Linux
// does not have, so every way to help says so plainly.
#pragma once

#include <wx/window.h>

namespace Strandview {

wxString help_note_text();
void show_help_note(wxWindow* parent);

} // namespace Strandview
