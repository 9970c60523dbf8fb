// The string sections of the TCP/IP hosts and their IP, Wi-Fi, PPP and
// cellular interfaces and TCP layers. They are sections of this module like
// those of rezevud_strings.h (which registers them with its own and finds
// them by name); they stand apart only to keep that table short.
#pragma once

#include "rezevud/rezevud_strings.h"

namespace Tev::Rezevud {

inline constexpr const char* section_tcpip_host = "TCP/IP Host";
inline constexpr const char* section_tcp_member = "TCP Stack Member";
inline constexpr const char* section_wifi_interface = "Wifi Interface";
inline constexpr const char* section_gx800 = "GX800";
inline constexpr const char* section_ip_interface = "IP Interface";
inline constexpr const char* section_ppp_interface = "PPP Interface";

// The text ids the model's hosts, layers and interfaces raise themselves
// (the pages' labels and help are numbered where the pages use them).
namespace TcpipHostText {
inline constexpr uint4 address_used_by = 15, address_on_two_pages = 16;
} // namespace TcpipHostText
namespace TcpMemberText {
inline constexpr uint4 port_not_unique = 6, password_unsupported = 9;
} // namespace TcpMemberText
namespace WifiText {
inline constexpr uint4 page_title = 1, join_network = 12, create_adhoc_network = 13, create_network = 14, peap = 21,
                       ttls = 22;
} // namespace WifiText
namespace PppText {
inline constexpr uint4 page_title = 1;
} // namespace PppText

// Makes the sections (idempotent).
void register_ip_texts();
// The section of that name, made first when needed; null for another name.
const LocalStringLoader* find_ip_section(const char* name);

} // namespace Tev::Rezevud
