// The setting identifiers that several datalogger summaries share, named as
// the device descriptions and Tunevo's pages name the settings, so that a
// summary reads as the settings it writes. A model's own identifiers sit in
// a table beside its summary.
#pragma once

#include "foundation/int_types.h"

namespace Tev::Rezevud {

// The current dataloggers' catalogue 5: the KV9 (descriptions 55 and 92),
// the KV2700X (78), the TORVEX 7 and 12 (76, 94) and the KVx700 (12, 15, 18).
namespace CurrentLoggerSetting {
inline constexpr uint2 station_name = 2;
inline constexpr uint2 pelgram_address = 3;
inline constexpr uint2 security_codes = 4;
inline constexpr uint2 is_router = 5;
inline constexpr uint2 encryption_key = 96;
// The Ethernet interface.
inline constexpr uint2 ip_address = 51;
inline constexpr uint2 subnet_mask = 53;
inline constexpr uint2 ip_gateway = 52;
inline constexpr uint2 tcp_clients = 65;
inline constexpr uint2 max_packet_size = 49;
inline constexpr uint2 files_manager = 50;
inline constexpr uint2 usr_drive_size = 55;
inline constexpr uint2 ppp = 56;
// The QR I/O ME port and the SDC addresses.
inline constexpr uint2 me_baud_rate = 8;
inline constexpr uint2 me_beacon = 18;
inline constexpr uint2 me_verify = 28;
inline constexpr uint2 me_neighbours = 38;
inline constexpr uint2 sdc7_beacon = 20;
inline constexpr uint2 sdc7_verify = 30;
inline constexpr uint2 sdc7_neighbours = 40;
inline constexpr uint2 sdc8_beacon = 21;
inline constexpr uint2 sdc8_verify = 31;
inline constexpr uint2 sdc8_neighbours = 41;
inline constexpr uint2 sdc10_beacon = 74;
inline constexpr uint2 sdc10_verify = 77;
inline constexpr uint2 sdc10_neighbours = 80;
inline constexpr uint2 sdc11_beacon = 75;
inline constexpr uint2 sdc11_verify = 78;
inline constexpr uint2 sdc11_neighbours = 81;
// The first RS-232 connector (the CPI's; the TORVEX's RS-232A, whose rate
// has a setting of its own).
inline constexpr uint2 rs232_baud_rate = 7;
inline constexpr uint2 rs232_beacon = 17;
inline constexpr uint2 rs232_verify = 27;
inline constexpr uint2 rs232_neighbours = 37;
// The COMC terminals.
inline constexpr uint2 comc1_baud_rate = 98;
inline constexpr uint2 comc1_beacon = 108;
inline constexpr uint2 comc1_verify = 118;
inline constexpr uint2 comc1_neighbours = 128;
inline constexpr uint2 comc3_baud_rate = 99;
inline constexpr uint2 comc3_beacon = 109;
inline constexpr uint2 comc3_verify = 119;
inline constexpr uint2 comc3_neighbours = 129;
inline constexpr uint2 comc1_mode = 142;
inline constexpr uint2 comc3_mode = 143;
// COMC5 and COMC7 of the KV2700X and the TORVEX (the KV9 has its COMU
// terminals there).
inline constexpr uint2 comc5_baud_rate = 100;
inline constexpr uint2 comc5_beacon = 110;
inline constexpr uint2 comc5_verify = 120;
inline constexpr uint2 comc5_neighbours = 130;
inline constexpr uint2 comc7_baud_rate = 101;
inline constexpr uint2 comc7_beacon = 111;
inline constexpr uint2 comc7_verify = 121;
inline constexpr uint2 comc7_neighbours = 131;
// The Wi-Fi interface.
inline constexpr uint2 wifi_configuration = 257;
inline constexpr uint2 wifi_network_name = 268;
inline constexpr uint2 wifi_password = 267;
inline constexpr uint2 wifi_ip_address = 196;
inline constexpr uint2 wifi_subnet_mask = 198;
inline constexpr uint2 wifi_ip_gateway = 197;
inline constexpr uint2 eap_user = 265;
inline constexpr uint2 eap_password = 266;
inline constexpr uint2 eap_method = 263;
// The attached GX800 modem's summary.
inline constexpr uint2 cell_apn = 340;
inline constexpr uint2 cell_power_schedule = 349;
} // namespace CurrentLoggerSetting

// The KV640's and KV690's catalogue 1 (descriptions 69 and 96).
namespace Kv6xxSetting {
inline constexpr uint2 station_name = 5;
inline constexpr uint2 pelgram_address = 10;
inline constexpr uint2 security_codes = 11;
inline constexpr uint2 encryption_key = 13;
inline constexpr uint2 is_router = 121;
inline constexpr uint2 tcp_clients = 101;
inline constexpr uint2 max_packet_size = 130;
inline constexpr uint2 ppp = 40;
inline constexpr uint2 goes = 700;
inline constexpr uint2 rs232_baud_rate = 50;
inline constexpr uint2 rs232_beacon = 51;
inline constexpr uint2 rs232_verify = 52;
inline constexpr uint2 rs232_neighbours = 53;
// COM1 on the KV690, COMC1 on the KV640.
inline constexpr uint2 com1_baud_rate = 60;
inline constexpr uint2 com1_beacon = 61;
inline constexpr uint2 com1_verify = 62;
inline constexpr uint2 com1_neighbours = 63;
// The Wi-Fi interface.
inline constexpr uint2 wifi_configuration = 301;
inline constexpr uint2 wifi_network_name = 308;
inline constexpr uint2 wifi_password = 307;
inline constexpr uint2 wifi_ip_address = 90;
inline constexpr uint2 wifi_subnet_mask = 91;
inline constexpr uint2 wifi_ip_gateway = 92;
inline constexpr uint2 eap_user = 305;
inline constexpr uint2 eap_password = 306;
inline constexpr uint2 eap_method = 304;
// The built-in cell modem.
inline constexpr uint2 cell_modem_enabled = 500;
inline constexpr uint2 cell_apn = 501;
inline constexpr uint2 cell_ppp_user_name = 502;
inline constexpr uint2 cell_ppp_password = 503;
inline constexpr uint2 cell_power_schedule = 520;
// The low-power radio.
inline constexpr uint2 radio_network_id = 213;
inline constexpr uint2 radio_protocol = 218;
inline constexpr uint2 radio_power_mode = 201;
inline constexpr uint2 radio_retry_level = 200;
inline constexpr uint2 radio_beacon = 221;
inline constexpr uint2 radio_verify = 222;
inline constexpr uint2 radio_neighbours = 223;
inline constexpr uint2 radio_hop_sequence = 202;
} // namespace Kv6xxSetting

} // namespace Tev::Rezevud
