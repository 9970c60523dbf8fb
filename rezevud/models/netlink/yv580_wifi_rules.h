// What the YV580's Wi-Fi page knows without its window: the configuration
// choice (texts 15-17 of the "YV580" section, codes 0-2), the field limits
// and the WEP key check, which applies only while the device is to create a
// WEP-secured ad-hoc network.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <vector>

namespace Tev::Rezevud {

inline constexpr int yv580_ssid_max_chars = 32;
inline constexpr int yv580_password_max_chars = 62;

struct Yv580ConfigItem {
    int4 code;
    StrAsc text;
};

// The choice's items in order; an item's index is its code.
std::vector<Yv580ConfigItem> yv580_config_items();
// The index of the item with the code, -1 (nothing selected) for another.
int yv580_config_index(int4 code);
// The text of the id in the "YV580" section.
StrAsc yv580_text(uint4 id);
// The messages that refuse the page's values (empty: accepted). config is
// the chosen item's code, -1 when none is chosen; texts are UTF-8. A plan
// may hold an SSID or password longer than the fields take: the page shows
// it whole and refuses it here rather than cutting it.
std::vector<StrAsc> yv580_wifi_messages(int4 config, const StrAsc& ssid, const StrAsc& password);
// The number of characters of a UTF-8 text.
int yv580_char_count(const StrAsc& text);

} // namespace Tev::Rezevud
