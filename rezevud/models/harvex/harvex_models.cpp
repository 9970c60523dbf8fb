/*
 * Gives the "Harvex" family a maker that builds a new DevHarvex from the id alone, whatever type
 * code it is asked for.
 */
#include "rezevud/models/harvex/harvex_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/harvex/dev_harvex.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_harvex(uint4 type_code, uint4 id)
{
    (void)type_code;
    return SharedPtr<DeviceBase>(new DevHarvex(id));
}

} // namespace

void register_harvex_models()
{
    bind_device_family("Harvex", make_harvex);
}

} // namespace Tev::Rezevud
