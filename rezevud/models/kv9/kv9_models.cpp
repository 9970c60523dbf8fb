#include "rezevud/models/kv9/kv9_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/kv9/dev_kv9.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_kv9(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevKv9(type_code, id));
}

} // namespace

void register_kv9_models()
{
    add_kv9_texts();
    bind_device_family("KV9", make_kv9);
}

} // namespace Tev::Rezevud
