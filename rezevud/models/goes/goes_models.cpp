/*
 * Binds one factory to the family name "Tev::Rezevud::GoesRadio"; the type code is handed through,
 * so it makes both transmitter types.
 */
#include "rezevud/models/goes/goes_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/goes/goes_radio.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_goes_radio(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new GoesRadio(type_code, id));
}

} // namespace

void register_goes_models()
{
    bind_device_family("Tev::Rezevud::GoesRadio", make_goes_radio);
}

} // namespace Tev::Rezevud
