/*
 * Registers under the name "KV690" one maker for all variants, since the DevKv690 constructor
 * itself reads the type code.
 */
#include "rezevud/models/kv690/kv690_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/kv690/dev_kv690.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_kv690(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevKv690(type_code, id));
}

} // namespace

void register_kv690_models()
{
    bind_device_family("KV690", make_kv690);
}

} // namespace Tev::Rezevud
