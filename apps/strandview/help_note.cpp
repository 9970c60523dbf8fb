/*
 * Supplies a fixed text saying that help needs Windows and shows it in a modal information box
 * over the given parent.
 */
#include "apps/strandview/help_note.h"
#include "gui/modal.h"

#include <wx/msgdlg.h>

namespace Strandview {

wxString help_note_text()
{
    return "Help is not available on this platform: the help files need a viewer that only Windows has.";
}

void show_help_note(wxWindow* parent)
{
    Tev::Gui::message_box(help_note_text(), "Strandview Help", wxOK | wxICON_INFORMATION, parent);
}

} // namespace Strandview
