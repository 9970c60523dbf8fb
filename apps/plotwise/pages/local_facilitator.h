// The launcher toolbar's local server asked to lend a port to one of the
// planner's device dialogs (the browse, the live setup, the configuration
// send), with the log-on the user gave last.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "gui/connect/facilitator_dialog.h"

#include <wx/string.h>

class AppConfig;

namespace Tev::Rezevud {

// Runs the facilitator dialog modally for the port (purpose names what the
// port is for) with config's stored log-on. True when the port may be used:
// the dialog ended with OK or with also_accepted (the caller's own button),
// and config then holds the log-on typed. facilitator holds the dialog while
// the port is lent and is cleared when it is not.
bool run_local_facilitator(SharedPtr<Gui::Connect::DlgLocalCommsFacilitator>& facilitator, wxWindow* parent,
                           const wxString& title, const StrAsc& purpose, const StrAsc& port, AppConfig& config,
                           int also_accepted = wxID_OK);

} // namespace Tev::Rezevud
