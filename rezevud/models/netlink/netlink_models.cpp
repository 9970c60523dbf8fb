/*
 * Binds four family names to factories, so that a device can be made from its family and id
 * without the caller knowing the class. The factories share one signature, the form in which
 * register_netlink_models passes them to bind_device_family. They ignore the type code, because
 * the family name has already settled which class to build.
 */
#include "rezevud/models/netlink/netlink_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/netlink/dev_yv310.h"
#include "rezevud/models/netlink/dev_yv520.h"
#include "rezevud/models/netlink/dev_yv580.h"
#include "rezevud/models/netlink/dev_yv581.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_yv520(uint4 type_code, uint4 id)
{
    (void)type_code;
    return SharedPtr<DeviceBase>(new DevYv520(id));
}

SharedPtr<DeviceBase> make_yv310(uint4 type_code, uint4 id)
{
    (void)type_code;
    return SharedPtr<DeviceBase>(new DevYv310(id));
}

SharedPtr<DeviceBase> make_yv580(uint4 type_code, uint4 id)
{
    (void)type_code;
    return SharedPtr<DeviceBase>(new DevYv580(id));
}

SharedPtr<DeviceBase> make_yv581(uint4 type_code, uint4 id)
{
    (void)type_code;
    return SharedPtr<DeviceBase>(new DevYv581(id));
}

} // namespace

void register_netlink_models()
{
    bind_device_family("YV520", make_yv520);
    bind_device_family("YV310", make_yv310);
    bind_device_family("YV580", make_yv580);
    bind_device_family("YV581", make_yv581);
}

} // namespace Tev::Rezevud
