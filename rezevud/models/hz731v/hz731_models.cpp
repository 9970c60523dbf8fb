/*
 * Ties the family name HZ731 to a function that builds a DevHz731 from the type code and id it
 * gets.
 */
#include "rezevud/models/hz731v/hz731_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/hz731v/dev_hz731.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_hz731(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevHz731(type_code, id));
}

} // namespace

void register_hz731_models()
{
    bind_device_family("HZ731", make_hz731);
}

} // namespace Tev::Rezevud
