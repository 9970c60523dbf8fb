/*
 * Registers one maker under the family name "ZJM"; that maker builds a DevZjm from a type code and
 * an id.
 */
#include "rezevud/models/zjm/zjm_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/zjm/dev_zjm.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_zjm(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevZjm(type_code, id));
}

} // namespace

void register_zjm_models()
{
    bind_device_family("ZJM", make_zjm);
}

} // namespace Tev::Rezevud
