// Every modal dialog of the programs is shown through here, so that the
// count of open modal dialogs (gui/core/modal_dialog_counter.h) is raised
// for as long as it runs: a frame then refuses to close, the launcher's close
// request is answered no, and timed polls skip their turn. A bare ShowModal,
// message box or wizard run elsewhere in product code fails the "modal" test
// (scripts/check_modal.py).
#pragma once

#include "gui/core/modal_dialog_counter.h"

#include <wx/msgdlg.h>

#include <utility>

class wxDialog;
class wxWindow;
class wxWizard;
class wxWizardPage;

namespace Tev::Gui {

// How a modal run is counted. yes: a close waits and the timed polls wait.
// beside_polls: a close waits, polls go on (a network link's Wi-Fi channel
// and network pickers, beside the Wi-Fi page's status poll). no: only for a
// dialog that must let the program close behind it, Tunevo's update
// dialog, whose installer waits for the program to end, and which the
// frame's close ends first.
enum class Counted { yes, beside_polls, no };

// Shows the dialog modally (its own ShowModal, an override too) and returns
// its end code. The desktop's file dialog keeps an Enter typed while it
// checks its name field (gui/file_dialog_enter.h).
int show_modal(wxDialog& dialog, Counted counted = Counted::yes);

// wxMessageBox, counted: the same arguments in the same order.
int message_box(const wxString& message, const wxString& caption = wxASCII_STR(wxMessageBoxCaptionStr),
                long style = wxOK | wxCENTRE, wxWindow* parent = nullptr);

// Runs the wizard from its first page; true when it ended with Finish.
bool run_wizard(wxWizard& wizard, wxWizardPage* first);

// Runs a call that shows a modal dialog of the toolkit's own (a print or
// page set-up dialog, a file or text question), counted; its result.
template <class Call>
decltype(auto) counted_modal(Call&& call)
{
    ModalDialogCounter counting;
    return std::forward<Call>(call)();
}

} // namespace Tev::Gui
