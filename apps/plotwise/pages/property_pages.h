// The planner's property pages, made for the owners of the plan model
// through the page makers (rezevud/framework/property_pages.h) that
// register_property_pages() fills, once, at program start: the Pelgram page
// of a device, a station's notes, an RS-232 port's rate, a radio network's
// settings, a repeater radio network's and radio's, a data activity's interval, a scheduled poll's schedule, and the
// IP pages: a TCP/IP host's own, a TCP server's, and the IP, Wi-Fi, cellular
// and PPP interfaces' (browse_ssid.h: the Wi-Fi page's network browse). The
// page classes are private to their files; tests find their controls by
// the window ids below.
#pragma once

#include <functional>

class wxFontData;
class wxWindow;

namespace Plotwise {

// Registers the maker of every page kind (later calls do nothing new).
void register_property_pages();

// What a note's font button shows instead of the font dialog (tests: the
// toolkit's native dialog takes no scripted input); it answers whether the
// user chose, with the choice in the data. Empty: the font dialog.
void set_notes_font_chooser(std::function<bool(wxWindow*, wxFontData&)> chooser);

// Window ids of the pages' controls.
namespace PageIds {
inline constexpr int pelgram_address = 6000;
inline constexpr int pelgram_key = 6001;
inline constexpr int pelgram_key_confirm = 6002;
inline constexpr int pelgram_code1 = 6003;
inline constexpr int pelgram_code2 = 6004;
inline constexpr int pelgram_code3 = 6005;
inline constexpr int station_notes = 12899;
inline constexpr int rs232_rate = 6000;
inline constexpr int radio_hop = 6000;
inline constexpr int radio_net = 6001;
inline constexpr int radio_power = 6002;
inline constexpr int radio_retry = 6003;
inline constexpr int repeater_network_id = 6000;
inline constexpr int repeater_master_key = 6001;
inline constexpr int repeater_power = 6002;
inline constexpr int activity_interval = 6000;
inline constexpr int poll_normal = 6001;
inline constexpr int poll_primary = 6002;
inline constexpr int poll_count = 6003;
inline constexpr int poll_secondary = 6004;
inline constexpr int host_address = 6001;
inline constexpr int host_key = 6002;
inline constexpr int host_code1 = 6003;
inline constexpr int host_code2 = 6004;
inline constexpr int host_code3 = 6005;
inline constexpr int tcp_port = 6000;
inline constexpr int tcp_password = 6001;
inline constexpr int tcp_clients = 6002;
inline constexpr int ip_host_name = 9700;
inline constexpr int ip_address = 9701;
inline constexpr int ip_net_mask = 9702;
inline constexpr int ip_gateway = 9703;
// The line saying which of host name and address connecting devices are given.
inline constexpr int ip_connect_note = 9710;
inline constexpr int wifi_host_name = 9800;
inline constexpr int wifi_address = 9801;
inline constexpr int wifi_net_mask = 9802;
inline constexpr int wifi_gateway = 9803;
inline constexpr int wifi_configuration = 9804;
inline constexpr int wifi_ssid = 9805;
inline constexpr int wifi_browse = 9806;
inline constexpr int wifi_password = 9807;
inline constexpr int wifi_eap_user = 9808;
inline constexpr int wifi_eap_password = 9809;
inline constexpr int wifi_eap_method = 9810;
inline constexpr int cell_apn = 6501;
inline constexpr int cell_start = 6502;
inline constexpr int cell_duration = 6503;
inline constexpr int cell_repeat = 6504;
inline constexpr int cell_user = 6505;
inline constexpr int cell_password = 6506;
inline constexpr int ppp_host_name = 9850;
inline constexpr int ppp_address = 9851;
inline constexpr int ppp_user = 9852;
inline constexpr int ppp_password = 9853;
inline constexpr int ppp_dial = 9854;
inline constexpr int ppp_response = 9855;
inline constexpr int notes_width = 12949;
inline constexpr int notes_height = 12950;
inline constexpr int notes_font = 12951;
inline constexpr int notes_text = 12952;
inline constexpr int harvex_port = 6000;
inline constexpr int harvex_install_driver = 6001;
// The attached spread-spectrum radios' pages, by family.
inline constexpr int ss_jx263a_address = 19400;
inline constexpr int ss_jx263a_node = 19401;
inline constexpr int ss_jx271_address = 19450;
inline constexpr int ss_jx271_node = 19451;
inline constexpr int ss_node = 6000;
inline constexpr int ss_address = 6001;
inline constexpr int generic_radio_baud_rate = 6000;
inline constexpr int generic_radio_packet_size = 6001;
// The GOES page: an interval entry's parts take the ids after its own.
inline constexpr int goes_first = 10084;
inline constexpr int goes_platform_id = 10085;
inline constexpr int goes_self_timed_channel = 10086;
inline constexpr int goes_self_timed_rate = 10087;
inline constexpr int goes_self_timed_interval = 10088;
inline constexpr int goes_self_timed_offset = 10093;
inline constexpr int goes_random_channel = 10097;
inline constexpr int goes_random_rate = 10098;
inline constexpr int goes_random_tx_rate = 10099;
inline constexpr int goes_repeat_count = 10103;
inline constexpr int goes_last = 10104;
} // namespace PageIds

} // namespace Plotwise
