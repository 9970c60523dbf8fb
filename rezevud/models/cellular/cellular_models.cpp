/*
 * Supplies the functions that construct a modem from its type code and id and return it already
 * held by a shared pointer, and binds each to its family's name in the type table.
 */
#include "rezevud/models/cellular/cellular_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/cellular/dev_cellular.h"
#include "rezevud/models/cellular/dev_gx8xx.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_gx8xx(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevGx8xx(type_code, id));
}

SharedPtr<DeviceBase> make_cellular(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevCellular(type_code, id));
}

} // namespace

void register_cellular_models()
{
    bind_device_family("GX800 Modem", make_gx8xx);
    bind_device_family("Other Cellular", make_cellular);
}

} // namespace Tev::Rezevud
