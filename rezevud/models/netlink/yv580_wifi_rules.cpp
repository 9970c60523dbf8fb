#include "rezevud/models/netlink/yv580_wifi_rules.h"

#include "foundation/base64.h"
#include "rezevud/framework/device_texts.h"
#include "rezevud/models/netlink/dev_yv580.h"

namespace Tev::Rezevud {

StrAsc yv580_text(uint4 id)
{
    const LocalStringLoader* texts = find_device_text_section("YV580");
    return texts != nullptr ? texts->get_string(id) : StrAsc();
}

std::vector<Yv580ConfigItem> yv580_config_items()
{
    return {{Yv580Wifi::join, yv580_text(15)},
            {Yv580Wifi::open_adhoc, yv580_text(16)},
            {Yv580Wifi::wep_adhoc, yv580_text(17)}};
}

int yv580_config_index(int4 code)
{
    return code >= Yv580Wifi::join && code <= Yv580Wifi::wep_adhoc ? int(code) : -1;
}

std::vector<StrAsc> yv580_wifi_messages(int4 config, const StrAsc& password)
{
    if (config == Yv580Wifi::wep_adhoc && !valid_wep_password(password))
        return {yv580_text(11)};
    return {};
}

} // namespace Tev::Rezevud
