/*
 * Hands the type table one maker for the family; the type code passed through picks the variant in
 * the device's constructor.
 */
#include "rezevud/models/kv36xpg/kv36xpg_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/kv36xpg/dev_kv36xpg.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_kv36xpg(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevKv36XPg(type_code, id));
}

} // namespace

void register_kv36xpg_models()
{
    bind_device_family("KV36X-PG", make_kv36xpg);
}

} // namespace Tev::Rezevud
