// The YV581's Wi-Fi page (PageKind::yv581_wifi): configuration, SSID with
// "..." to browse, the password and, for enterprise security, the EAP user,
// password and method. register_netlink_pages() registers its maker.
#pragma once

#include "rezevud/framework/property_pages.h"

namespace Plotwise {

namespace Yv581PageIds {
// first and last bound the focus range only.
inline constexpr int first = 9449;
inline constexpr int configuration = 9450;
inline constexpr int ssid = 9451;
inline constexpr int browse = 9452;
inline constexpr int password = 9453;
inline constexpr int show_password = 9454;
inline constexpr int eap_user = 9455;
inline constexpr int eap_password = 9456;
inline constexpr int show_eap_password = 9457;
inline constexpr int eap_method = 9458;
inline constexpr int last = 9459;
} // namespace Yv581PageIds

// The description type and the SSID setting the browse asks the device for.
inline constexpr unsigned yv581_description_type = 80;
inline constexpr unsigned yv581_ssid_setting = 81;

// The page for a YV581 owner; null for any other.
Tev::Rezevud::PageHost* make_yv581_wifi_page(const Tev::Rezevud::PageRequest& request);

} // namespace Plotwise
