// The network browse that a Wi-Fi page's "..." button opens: given the
// page as parent, the SSID in the field, the description type of the device
// and its SSID setting, it shows the browse dialog (DlgBrowseSsid) and
// answers its end code (browse_ssid_ok when a network was chosen) and the
// network chosen.
// It may throw (no device, an engine error, a device type the description
// library does not know: std::invalid_argument "unrecognised device type");
// the page shows the text and goes on.
//
// The program sets it once at start, where that dialog is built; tests set
// fakes. Until one is set, the browse says that it is not available.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"

#include <functional>

class wxWindow;

namespace Plotwise {

inline constexpr int browse_ssid_ok = 5100;

struct BrowseSsidResult {
    int code;
    Tev::StrAsc ssid;   // UTF-8
};

using BrowseSsid = std::function<BrowseSsidResult(wxWindow* parent, const Tev::StrAsc& ssid, uint2 device_type,
                                                  uint2 ssid_setting_id)>;

// Replaces the browse (an empty one: none).
void set_browse_ssid(BrowseSsid browse);
// Runs the browse set, or throws std::runtime_error saying none is.
BrowseSsidResult browse_ssid(wxWindow* parent, const Tev::StrAsc& ssid, uint2 device_type, uint2 ssid_setting_id);

} // namespace Plotwise
