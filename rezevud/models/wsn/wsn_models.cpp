#include "rezevud/models/wsn/wsn_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/wsn/dev_hkb300.h"
#include "rezevud/models/wsn/dev_hks.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_hks410(uint4 type_code, uint4 id)
{
    (void)type_code;
    return SharedPtr<DeviceBase>(new DevHks410(id));
}

SharedPtr<DeviceBase> make_hks830(uint4 type_code, uint4 id)
{
    (void)type_code;
    return SharedPtr<DeviceBase>(new DevHks830(id));
}

SharedPtr<DeviceBase> make_hks970(uint4 type_code, uint4 id)
{
    (void)type_code;
    return SharedPtr<DeviceBase>(new DevHks970(id));
}

SharedPtr<DeviceBase> make_hkb300(uint4 type_code, uint4 id)
{
    (void)type_code;
    return SharedPtr<DeviceBase>(new DevHkb300(id));
}

} // namespace

void register_wsn_models()
{
    hks_texts();
    add_hkb300_texts();
    bind_device_family("HKB300", make_hkb300);
    bind_device_family("Tev::Rezevud::HKS410", make_hks410);
    bind_device_family("Tev::Rezevud::HKS830", make_hks830);
    bind_device_family("Tev::Rezevud::HKS970", make_hks970);
}

} // namespace Tev::Rezevud
