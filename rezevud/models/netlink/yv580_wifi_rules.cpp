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

int yv580_char_count(const StrAsc& text)
{
    int count = 0;
    for (std::size_t i = 0; i < text.length(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80)
            ++count;
    return count;
}

std::vector<StrAsc> yv580_wifi_messages(int4 config, const StrAsc& ssid, const StrAsc& password)
{
    std::vector<StrAsc> messages;
    if (yv580_char_count(ssid) > yv580_ssid_max_chars)
        messages.emplace_back("<p>The SSID is longer than 32 characters.</p>");
    if (yv580_char_count(password) > yv580_password_max_chars)
        messages.emplace_back("<p>The password is longer than 62 characters.</p>");
    if (config == Yv580Wifi::wep_adhoc && !valid_wep_password(password))
        messages.push_back(yv580_text(11));
    return messages;
}

} // namespace Tev::Rezevud
