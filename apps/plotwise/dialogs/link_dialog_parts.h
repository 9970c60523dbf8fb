// What the add-peripheral and add-station-link dialogs share: the details
// of a candidate link as HTML, and the OK sequence (submit the step; ask
// the properties of what it joined; take the step back when that is
// cancelled).
#pragma once

#include "apps/plotwise/commands/plan_command_processor.h"
#include "apps/plotwise/core/app_config.h"
#include "rezevud/framework/device_link.h"
#include "rezevud/model/model.h"
#include "rezevud/framework/property_owner.h"

#include <wx/string.h>

#include <functional>
#include <vector>

class wxHtmlWindow;
class wxCommand;
class wxWindow;

namespace Plotwise {

// Shows the details both end devices give of the link, the second end's
// first, each under the heading made by heading (device name, stack name).
void show_link_details(wxHtmlWindow* window, const Tev::Rezevud::DeviceLink& link, const char* section_name,
                       uint4 heading_text);

// Where the link dialogs keep their "show all" choice and hand their steps.
struct LinkDialogHost {
    AppConfig& config;
    Command::PlanCommandProcessor& history;
    Tev::Rezevud::Model* model;
};

enum class LinkOkOutcome { refused, withdrawn, done };

// What the properties after the step ask of the user. The owners are
// listed once the step is made: a layer may have something to set only
// once it is linked (a call's phone numbers).
struct LinkProperties {
    // Anything to set at all (counted before the step).
    bool ask = false;
    // The owners, in the dialog's order.
    std::function<std::vector<Tev::Rezevud::PropertyOwnerBase*>()> owners;
    // The owners whose first page the dialog opens on (empty: its first).
    std::function<std::vector<Tev::Rezevud::PropertyOwnerBase*>()> opened;
};

// Submits the command to the host's history; a refused one is told to the
// user with its text. When there is something to ask, the owners get a
// properties dialog with the title, open on the page of the owners opened
// (unless another page has a problem to show); its Cancel withdraws the
// step again (a withdrawal that fails is told and leaves the step in the
// history).
LinkOkOutcome submit_link_step(LinkDialogHost& host, wxWindow* parent, wxCommand* command,
                               const LinkProperties& asked, const wxString& title);

} // namespace Plotwise
