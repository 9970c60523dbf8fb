/*
 * Connects the KVx700 family names to the functions that build their devices, so that a type code
 * from the type table ends up as a datalogger or a module object.
 */
#include "rezevud/models/kvx700/kvx700_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/kvx700/dev_kvx700.h"
#include "rezevud/models/kvx700/dev_modules.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_kvx700(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(SharedPtr<DevKvx700>::make(type_code, id));
}

SharedPtr<DeviceBase> make_kvx700_module(uint4 type_code, uint4 id)
{
    // Every other code makes the Ethernet module, which keeps the code it was given, so 26 and 48
    // share one class.
    if (type_code == tpd300_type_code)
        return SharedPtr<DeviceBase>(new DevTpd300(id));
    return SharedPtr<DeviceBase>(new DevYv340(type_code, id));
}

} // namespace

void register_kvx700_models()
{
    add_kvx700_texts();
    bind_device_family("KVx700", make_kvx700);
    bind_device_family("KVx700 modules", make_kvx700_module);
}

} // namespace Tev::Rezevud
