/*
 * Wraps the toolkit's blocking calls so that a counter object lives exactly as long as each
 * counted call.
 */
#include "gui/modal.h"

#include "gui/file_dialog_enter.h"

#include <wx/dialog.h>
#include <wx/wizard.h>

namespace Tev::Gui {

int show_modal(wxDialog& dialog, Counted counted)
{
    // A file dialog's Enter typed while it checks the name is kept for it.
    FileDialogEnter enter(dialog);
    // An uncounted dialog still has the Enter helper above; only the counter is left out.
    if (counted == Counted::no)
        return dialog.ShowModal();
    // A local object, so the count drops again however ShowModal is left, by an exception too.
    ModalDialogCounter counting(counted == Counted::beside_polls ? ModalDialogCounter::Polls::go_on
                                                                 : ModalDialogCounter::Polls::wait);
    return dialog.ShowModal();
}

int message_box(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    ModalDialogCounter counting;
    return wxMessageBox(message, caption, style, parent);
}

bool run_wizard(wxWizard& wizard, wxWizardPage* first)
{
    ModalDialogCounter counting;
    return wizard.RunWizard(first);
}

} // namespace Tev::Gui
