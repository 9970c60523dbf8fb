// The server's device settings that the models and the activities write
// into their elements of the network map exported to the data-collection
// server, by identifier, named as the server's device-setting name table
// names them (veyra/settings/setting_names.cpp), so that an export reads as
// the settings it writes.
#pragma once

#include "foundation/int_types.h"

namespace Tev::Rezevud::MapSetting {

inline constexpr uint4 max_packet_size = 3;
inline constexpr uint4 collect_schedule = 5;
inline constexpr uint4 security_code = 6;
inline constexpr uint4 do_hole_collect = 10;
inline constexpr uint4 switch_id = 12;
inline constexpr uint4 low_level_poll_schedule = 14;
inline constexpr uint4 com_port_id = 15;
inline constexpr uint4 dial_string_list = 24;
inline constexpr uint4 phone_modem_type = 25;
inline constexpr uint4 callback_enabled = 36;
inline constexpr uint4 pelgram_node_identifier = 55;
inline constexpr uint4 max_baud_rate = 70;
inline constexpr uint4 pelgram_beacon_interval = 71;
inline constexpr uint4 pelgram_is_dialed_link = 72;
inline constexpr uint4 pelgram_computer_id = 79;
inline constexpr uint4 block_mode_callback_enabled = 80;
inline constexpr uint4 tcp_callback_port = 82;
inline constexpr uint4 user_description = 90;
inline constexpr uint4 allowed_pelgram_neighbours = 93;
inline constexpr uint4 pelgram_tcp_maintained_nodes = 110;
inline constexpr uint4 tcp_password = 116;
inline constexpr uint4 pelgram_encryption_key = 130;

} // namespace Tev::Rezevud::MapSetting
