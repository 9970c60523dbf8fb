/*
 * Adds the logger's texts and binds its family name to a maker that returns each new device
 * already held in a SharedPtr.
 */
#include "rezevud/models/kv2700x/kv2700x_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/kv2700x/dev_kv2700x.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_kv2700x(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevKv2700x(type_code, id));
}

} // namespace

void register_kv2700x_models()
{
    add_kv2700x_texts();
    bind_device_family("KV2700X", make_kv2700x);
}

} // namespace Tev::Rezevud
