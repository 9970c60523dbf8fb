/*
 * Registers the family's texts and binds one maker to it, which hands the type code to DevTorvex7,
 * so both variants share one class.
 */
#include "rezevud/models/torvex7/torvex7_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/torvex7/dev_torvex7.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_torvex7(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevTorvex7(type_code, id));
}

} // namespace

void register_torvex7_models()
{
    add_torvex7_texts();
    bind_device_family("TORVEX 7", make_torvex7);
}

} // namespace Tev::Rezevud
