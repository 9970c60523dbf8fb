/*
 * Binds the "GenericRadio" family to a factory that builds a DevGenericRadio from the id alone, so
 * the type code makes no difference to the result.
 */
#include "rezevud/models/genericradio/genericradio_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/genericradio/generic_radio.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_generic_radio(uint4 type_code, uint4 id)
{
    (void)type_code;
    return SharedPtr<DeviceBase>(new DevGenericRadio(id));
}

} // namespace

void register_generic_radio_models()
{
    bind_device_family("GenericRadio", make_generic_radio);
}

} // namespace Tev::Rezevud
