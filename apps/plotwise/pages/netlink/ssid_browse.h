// What the network links' Wi-Fi pages share: the "..." button beside the
// SSID, and the browse it opens filling the SSID field.
#pragma once

#include "foundation/int_types.h"

class wxTextCtrl;

namespace Tev::Gui {
class MyButton;
}

namespace Plotwise {

class PropertySheetBase;

// The "..." button, wide enough for its dots.
Tev::Gui::MyButton* make_browse_button(PropertySheetBase* page, int id);

// Browses for the device type and its SSID setting over the field's SSID
// (browse_ssid.h): a
// network chosen replaces the field's text, which raises its change; any
// other end leaves it. A browse that cannot start says why in a message
// box titled after the page, and the page goes on.
void browse_into_ssid(PropertySheetBase& page, wxTextCtrl& ssid, uint2 device_type, uint2 ssid_setting_id);

} // namespace Plotwise
