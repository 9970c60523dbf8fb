/*
 * Ties the camera into the program by adding its texts and binding a maker that builds a new
 * camera for each id given.
 */
#include "rezevud/models/pv820/pv820_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/pv820/dev_pv820.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_pv820(uint4 type_code, uint4 id)
{
    (void)type_code;
    return SharedPtr<DeviceBase>(new DevPv820(id));
}

} // namespace

void register_pv820_models()
{
    add_pv820_texts();
    bind_device_family("PV820", make_pv820);
}

} // namespace Tev::Rezevud
