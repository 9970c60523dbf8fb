#include "rezevud/models/phone/phone_models.h"

#include "rezevud/framework/device_types.h"
#include "rezevud/models/common/dialed_phone_stack_member.h"
#include "rezevud/models/phone/phone_modem.h"

namespace Tev::Rezevud {

namespace {

SharedPtr<DeviceBase> make_modem(uint4 type_code, uint4 id)
{
    return SharedPtr<DeviceBase>(new DevPhoneModem(type_code, id));
}

} // namespace

void register_phone_models()
{
    register_device_types();
    add_phone_modem_texts();
    register_dialed_phone_texts();
    bind_device_family("PhoneModem", make_modem);
}

} // namespace Tev::Rezevud
