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
#include "rezevud/framework/dev_notes.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/live/browse_texts.h"
#include "rezevud/live/live_setup_texts.h"
#include "rezevud/models/bz4xx/dev_bz4xx.h"
#include "rezevud/models/cellular/cellular_models.h"
#include "rezevud/models/dx370/dev_dx370.h"
#include "rezevud/models/kv2700x/kv2700x_models.h"
#include "rezevud/models/kv640/kv640_models.h"
#include "rezevud/models/kv690/kv690_models.h"
#include "rezevud/models/kv9/kv9_models.h"
#include "rezevud/models/harvex/harvex_models.h"
#include "rezevud/models/kvx700/kvx700_models.h"
#include "rezevud/models/netlink/netlink_models.h"
#include "rezevud/models/pv820/pv820_models.h"
#include "rezevud/models/repeaterradio/repeaterradio_models.h"
#include "rezevud/models/serial/serial_models.h"
#include "rezevud/models/phone/phone_models.h"
#include "rezevud/models/genericradio/genericradio_models.h"
#include "rezevud/models/goes/goes_models.h"
#include "rezevud/models/analogradio/analogradio_models.h"
#include "rezevud/models/ssradio/ssradio_models.h"
#include "rezevud/models/wsn/wsn_models.h"
#include "rezevud/models/torvex7/torvex7_models.h"
#include "rezevud/models/hz731v/hz731_models.h"
#include "rezevud/models/zjm/zjm_models.h"
#include "rezevud/models/kv5xx/kv5xx_models.h"
#include "rezevud/models/kv36xpg/kv36xpg_models.h"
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
    register_texts();
}

void register_device_types()
{
    Tev::Rezevud::register_device_types();
    Tev::Rezevud::register_cellular_models();
    Tev::Rezevud::register_notes_model();
    register_text_shape();
    Tev::Rezevud::register_kvx700_models();
    Tev::Rezevud::register_kv2700x_models();
    Tev::Rezevud::register_kv9_models();
    Tev::Rezevud::register_kv640_models();
    Tev::Rezevud::register_kv690_models();
    Tev::Rezevud::register_harvex_models();
    Tev::Rezevud::register_netlink_models();
    Tev::Rezevud::register_repeater_radio_models();
    Tev::Rezevud::register_wsn_models();
    Tev::Rezevud::register_torvex7_models();
    Tev::Rezevud::register_ssradio_models();
    Tev::Rezevud::register_pv820_models();
    Tev::Rezevud::register_bz4xx_models();
    Tev::Rezevud::register_dx370_models();
    Tev::Rezevud::register_serial_models();
    Tev::Rezevud::register_hz731_models();
    Tev::Rezevud::register_kv5xx_models();
    Tev::Rezevud::register_kv36xpg_models();
    Tev::Rezevud::register_phone_models();
    Tev::Rezevud::register_generic_radio_models();
    Tev::Rezevud::register_goes_models();
    Tev::Rezevud::register_zjm_models();
    Tev::Rezevud::register_analogradio_models();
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
    Tev::Rezevud::LiveSetupServices services;
    services.config = [] { return &wxGetApp().get_config(); };
    services.timer = [] { return wxGetApp().get_services().get_timer_ptr(); };
    services.parent = []() -> wxWindow* { return wxGetApp().GetTopWindow(); };
    services.engine_library = [] { return MyApp::get_server_library_name(); };
    Tev::Rezevud::register_live_setup_opener(services);
    Tev::Rezevud::HarvexSetupServices harvex;
    harvex.config = [] { return &wxGetApp().get_config(); };
    harvex.parent = []() -> wxWindow* { return wxGetApp().GetTopWindow(); };
    Tev::Rezevud::register_harvex_setup_opener(harvex);
    Tev::Rezevud::SendConfigServices send_config;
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
