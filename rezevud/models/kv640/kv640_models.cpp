/*
 * One function makes a DevKv640 for whatever type code it gets, and registration binds it under
 * the family name KV640.
 */
#include "rezevud/models/kv640/kv640_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/kv640/dev_kv640.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_kv640(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevKv640(type_code, id));
}

} // namespace

void register_kv640_models()
{
    bind_device_family("KV640", make_kv640);
}

} // namespace Tev::Rezevud
