// What the YV581's Wi-Fi page knows without its window: its two choices'
// items (the device's codes and the "YV581" section's text ids, in order),
// which item a stored code selects, the code a selection stores, and which
// controls the configuration enables.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <vector>

namespace Tev::Rezevud {

// The row of the "YV581" section (empty when it is not registered).
StrAsc yv581_text(uint4 id);

struct Yv581Item {
    int4 code;
    uint4 text_id;
};

// "Join an Existing Network" (0), then "Create a Network" (1).
const std::vector<Yv581Item>& yv581_config_items();
// "PEAP" (4), then "TTLS" (2).
const std::vector<Yv581Item>& yv581_method_items();
// The position of the item with the code; -1 (nothing selected) for a code
// no item has.
int yv581_item_index(const std::vector<Yv581Item>& items, int4 code);
// The code the selected position stores; -1 while nothing is selected.
int4 yv581_item_code(const std::vector<Yv581Item>& items, int index);

// The enterprise controls (EAP user, EAP password, EAP method) serve only
// a joined network; nothing selected disables them too. The Show boxes
// stay enabled.
struct Yv581Enables {
    bool eap_user;
    bool eap_password;
    bool eap_method;
};
Yv581Enables yv581_enables(int4 config_code);

} // namespace Tev::Rezevud
