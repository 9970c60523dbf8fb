/*
 * Ties the family name DevKV5xx to a maker that builds a DevKv5xx from a type code and an id.
 */
#include "rezevud/models/kv5xx/kv5xx_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/kv5xx/dev_kv5xx.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_kv5xx(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevKv5xx(type_code, id));
}

} // namespace

void register_kv5xx_models()
{
    bind_device_family("DevKV5xx", make_kv5xx);
}

} // namespace Tev::Rezevud
