// The network links' pages: registers the makers of the YV580's Wi-Fi page
// (PageKind::yv580_wifi) and the YV581's (yv581_page.h); the program calls
// it at start. Its control ids
// are the ones below; "..." opens the SSID browse (browse_ssid.h) for the
// YV580's description type.
#pragma once

namespace Plotwise {

namespace Yv580PageIds {
inline constexpr int configuration = 9400;
inline constexpr int ssid = 9401;
inline constexpr int browse = 9402;
inline constexpr int password = 9403;
} // namespace Yv580PageIds

// The description type and the SSID setting the browse asks the device for.
inline constexpr unsigned yv580_description_type = 51;
inline constexpr unsigned yv580_ssid_setting = 81;

void register_netlink_pages();

} // namespace Plotwise
