/*
 * Binds the planner's device types by calling the registration functions of the model families in
 * a fixed order. The type table comes first and the families follow, so the whole set is in place
 * when the call returns. Nothing here keeps state; what is registered lives behind the functions
 * called.
 */
#include "rezevud/models/model_families.h"

#include "rezevud/framework/dev_notes.h"
#include "rezevud/framework/device_types.h"
#include "rezevud/models/analogradio/analogradio_models.h"
#include "rezevud/models/bz4xx/dev_bz4xx.h"
#include "rezevud/models/cellular/cellular_models.h"
#include "rezevud/models/dx370/dev_dx370.h"
#include "rezevud/models/genericradio/genericradio_models.h"
#include "rezevud/models/goes/goes_models.h"
#include "rezevud/models/harvex/harvex_models.h"
#include "rezevud/models/hz731v/hz731_models.h"
#include "rezevud/models/kv2700x/kv2700x_models.h"
#include "rezevud/models/kv36xpg/kv36xpg_models.h"
#include "rezevud/models/kv5xx/kv5xx_models.h"
#include "rezevud/models/kv640/kv640_models.h"
#include "rezevud/models/kv690/kv690_models.h"
#include "rezevud/models/kv9/kv9_models.h"
#include "rezevud/models/kvx700/kvx700_models.h"
#include "rezevud/models/netlink/netlink_models.h"
#include "rezevud/models/phone/phone_models.h"
#include "rezevud/models/pv820/pv820_models.h"
#include "rezevud/models/repeaterradio/repeaterradio_models.h"
#include "rezevud/models/serial/serial_models.h"
#include "rezevud/models/ssradio/ssradio_models.h"
#include "rezevud/models/torvex7/torvex7_models.h"
#include "rezevud/models/wsn/wsn_models.h"
#include "rezevud/models/zjm/zjm_models.h"

namespace Tev::Rezevud {

// A model family takes part only if its header is included above and its function is called here,
// so a new one needs both lines.
void register_model_families()
{
    // Stays first: it sets up the table of types that the later calls bind their makers to.
    register_device_types();
    register_cellular_models();
    register_notes_model();
    register_kvx700_models();
    register_kv2700x_models();
    register_kv9_models();
    register_kv640_models();
    register_kv690_models();
    register_harvex_models();
    register_netlink_models();
    register_repeater_radio_models();
    register_wsn_models();
    register_torvex7_models();
    register_ssradio_models();
    register_pv820_models();
    register_bz4xx_models();
    register_dx370_models();
    register_serial_models();
    register_hz731_models();
    register_kv5xx_models();
    register_kv36xpg_models();
    register_phone_models();
    register_generic_radio_models();
    register_goes_models();
    register_zjm_models();
    register_analogradio_models();
}

} // namespace Tev::Rezevud
