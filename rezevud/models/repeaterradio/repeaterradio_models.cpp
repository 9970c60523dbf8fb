#include "rezevud/models/repeaterradio/repeaterradio_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/repeaterradio/dev_jx293.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_jx293(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevJx293(type_code, id));
}

} // namespace

void register_repeater_radio_models()
{
    bind_device_family("JX293", make_jx293);
}

} // namespace Tev::Rezevud
