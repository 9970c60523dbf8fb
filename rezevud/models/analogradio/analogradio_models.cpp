/*
 * Connects the family names JX620 and JX700 to the functions that build their devices, once the
 * type table and the texts are in place.
 */
#include "rezevud/models/analogradio/analogradio_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/analogradio/dev_jx620.h"
#include "rezevud/models/analogradio/dev_jx700.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_jx620(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevJx620(type_code, id));
}

// The type code is accepted so that both makers share one signature; DevJx700 is built from the id
// alone.
SharedPtr<DeviceBase> make_jx700(uint4 type_code, uint4 id)
{
    (void)type_code;
    return SharedPtr<DeviceBase>(new DevJx700(id));
}

} // namespace

void register_analogradio_models()
{
    register_device_types();
    add_jx620_texts();
    bind_device_family("JX620", make_jx620);
    add_jx700_texts();
    bind_device_family("JX700", make_jx700);
}

} // namespace Tev::Rezevud
