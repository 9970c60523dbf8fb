#include "rezevud/models/netlink/yv581_wifi_rules.h"

#include "rezevud/framework/device_texts.h"
#include "rezevud/models/netlink/dev_yv581.h"

namespace Tev::Rezevud {

StrAsc yv581_text(uint4 id)
{
    const LocalStringLoader* texts = find_device_text_section("YV581");
    return texts != nullptr ? texts->get_string(id) : StrAsc();
}

const std::vector<Yv581Item>& yv581_config_items()
{
    static const std::vector<Yv581Item> items = {{Yv581Wifi::join, 11}, {Yv581Wifi::create, 10}};
    return items;
}

const std::vector<Yv581Item>& yv581_method_items()
{
    static const std::vector<Yv581Item> items = {{Yv581Wifi::peap, 24}, {Yv581Wifi::ttls, 25}};
    return items;
}

int yv581_item_index(const std::vector<Yv581Item>& items, int4 code)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].code == code)
            return int(i);
    return -1;
}

int4 yv581_item_code(const std::vector<Yv581Item>& items, int index)
{
    if (index < 0 || size_t(index) >= items.size())
        return -1;
    return items[size_t(index)].code;
}

Yv581Enables yv581_enables(int4 config_code)
{
    const bool join = config_code == Yv581Wifi::join;
    return {join, join, join};
}

} // namespace Tev::Rezevud
