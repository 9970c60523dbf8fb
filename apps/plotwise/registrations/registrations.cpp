/*
 * Fills the registries that the rest of the planner reads: texts, device types, property pages and
 * the openers of dialogs. The first three functions are plain runs of calls into the modules' own
 * registration functions. The last one hands over structs of callbacks instead, through which the
 * dialogs' code gets the application's config, timer, parent window and library names when it
 * needs them.
 */
#include "apps/plotwise/registrations/registrations.h"

#include "apps/plotwise/app/my_app.h"
#include "apps/plotwise/canvas/text_shape.h"
#include "apps/plotwise/dialogs/dlg_harvex_setup.h"
#include "apps/plotwise/dialogs/dlg_tunevo_setup.h"
#include "apps/plotwise/core/plotwise_texts.h"
#include "apps/plotwise/pages/property_pages.h"
#include "apps/plotwise/pages/netlink/dlg_browse_ssid.h"
#include "apps/plotwise/pages/netlink/netlink_pages.h"
#include "apps/plotwise/pages/pv820/pv820_pages.h"
#include "apps/plotwise/pages/zjm/zjm_pages.h"
#include "apps/plotwise/pages/wsn/send_config_dialog.h"
#include "apps/plotwise/pages/wsn/wsn_pages.h"
#include "foundation/veyratools_strings.h"
#include "gui/common_strings.h"
#include "gui/dialogs/dialog_strings.h"
#include "rezevud/live/browse_texts.h"
#include "rezevud/live/live_setup_texts.h"
#include "rezevud/models/model_families.h"
#include "rezevud/models/wsn/wsn_models.h"
#include "rezevud/rezevud_strings.h"
#include "transport/transport_texts.h"

namespace Plotwise {

void register_program_texts()
{
    Tev::Veyratools::register_sections(Tev::Veyratools::Deliverable::plotwise);
    Tev::supply_transport_texts();
    Tev::Gui::register_string_sections();
    Tev::Gui::register_dialog_string_sections();
    Tev::Rezevud::register_texts();
    Tev::Rezevud::register_live_setup_texts();
    Tev::Rezevud::register_browse_texts();
    // Unqualified, so it is looked up from this namespace outwards and is not the Rezevud function
    // of the same name called above.
    register_texts();
}

void register_device_types()
{
    Tev::Rezevud::register_model_families();
    register_text_shape();
}

void register_pages()
{
    register_property_pages();
    register_wsn_pages();
    register_pv820_pages();
    register_netlink_pages();
    register_zjm_pages();
}

void register_openers()
{
    // The callbacks capture nothing and ask wxGetApp() when they are called, so registering them
    // touches no config, timer or window yet.
    Tev::Rezevud::LiveSetupServices services;
    services.config = [] { return &wxGetApp().get_config(); };
    services.timer = [] { return wxGetApp().get_services().get_timer_ptr(); };
    // Asked anew at each call, so a dialog gets the top window of that moment, which is null while
    // the application has none.
    services.parent = []() -> wxWindow* { return wxGetApp().GetTopWindow(); };
    services.engine_library = [] { return MyApp::get_server_library_name(); };
    Tev::Rezevud::register_live_setup_opener(services);
    Tev::Rezevud::HarvexSetupServices harvex;
    harvex.config = [] { return &wxGetApp().get_config(); };
    harvex.parent = []() -> wxWindow* { return wxGetApp().GetTopWindow(); };
    Tev::Rezevud::register_harvex_setup_opener(harvex);
    Tev::Rezevud::SendConfigServices send_config;
    // The same callbacks are copied from the first struct, so a change to one there reaches this
    // opener and the SSID browser too.
    send_config.config = services.config;
    send_config.timer = services.timer;
    send_config.parent = services.parent;
    send_config.engine_library = services.engine_library;
    Tev::Rezevud::register_send_config_opener(send_config);
    Tev::Rezevud::BrowseSsidServices browse;
    browse.config = services.config;
    browse.timer = services.timer;
    browse.library = [] { return wxGetApp().get_library(); };
    browse.engine_library = services.engine_library;
    Tev::Rezevud::register_browse_ssid(browse);
}

} // namespace Plotwise
