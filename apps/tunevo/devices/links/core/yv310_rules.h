// What the YV310's deployment panel decides without the toolkit: the
// settings its controls edit (by catalogue major version), which controls
// the choices' option positions turn on, the neighbour ranges as the text
// the device stores, and the check of the settings no one setting can make.
// A choice is read by the position of its selected option (0 the first,
// -1 none), never by its text.
#pragma once

#include "apps/tunevo/devices/common/core/setting_id_table.h"
#include "foundation/int_types.h"
#include "foundation/range_list.h"
#include "foundation/strings.h"

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace DevYv::Yv310 {

using Tev::StrAsc;

// The panel's control ids.
enum ControlId : int {
    id_apply = 1,
    id_cancel = 2,
    id_factory_defaults = 3,
    id_read_file = 4,
    id_summary = 5,
    id_help = 6,
    id_notebook = 7,
    id_telnet_password = 101,
    id_security_code = 102,
    id_ethernet_port = 103,
    id_ip_address = 104,
    id_net_mask = 105,
    id_default_gateway = 106,
    id_os_version = 107,
    id_pelgram_address = 201,
    id_tcp_server = 202,
    id_tcp_server_port = 203,
    id_tcp_client = 204,
    id_tcp_client_address = 205,
    id_tcp_client_port = 206,
    id_modbus_gateway = 207,
    id_rs485_configuration = 301,
    id_rs485_baud_rate = 302,
    id_rs485_beacon = 303,
    id_rs485_verify = 304,
    id_rs485_server_port = 305,
    id_rs485_app_id = 306,
    id_rs485_list = 308,
    id_rs485_begin = 309,
    id_rs485_end = 310,
    id_rs485_add = 311,
    id_rs485_remove = 312,
    id_rs232_configuration = 401,
    id_rs232_baud_rate = 402,
    id_rs232_beacon = 403,
    id_rs232_verify = 404,
    id_rs232_server_port = 405,
    id_rs232_app_id = 406,
    id_rs232_list = 408,
    id_rs232_begin = 409,
    id_rs232_end = 410,
    id_rs232_add = 411,
    id_rs232_remove = 412,
    id_qrio_configuration = 501,
    id_qrio_sdc_address = 502,
    id_qrio_beacon = 503,
    id_qrio_verify = 504,
    id_qrio_server_port = 505,
    id_qrio_app_id = 506,
    id_wendrel_configuration = 601,
    id_wendrel_server_port = 602,
    id_wendrel_bridge_baud_rate = 603,
};

// The panel's logical rows, one per edited setting.
enum Row : uint4 {
    row_os_version = 1,
    row_wendrel_configuration,
    row_wendrel_server_port,
    row_wendrel_bridge_baud_rate,
    row_rs485_configuration,
    row_rs485_baud_rate,
    row_rs485_beacon,
    row_rs485_verify,
    row_rs485_neighbours,
    row_rs485_server_port,
    row_rs485_app_id,
    row_qrio_configuration,
    row_qrio_sdc_address,
    row_qrio_beacon,
    row_qrio_verify,
    row_qrio_server_port,
    row_qrio_app_id,
    row_rs232_configuration,
    row_rs232_baud_rate,
    row_rs232_beacon,
    row_rs232_verify,
    row_rs232_neighbours,
    row_rs232_server_port,
    row_rs232_app_id,
    row_ethernet_port,
    row_ip_address,
    row_net_mask,
    row_default_gateway,
    row_pelgram_address,
    row_tcp_server,
    row_tcp_server_port,
    row_tcp_client,
    row_tcp_client_address,
    row_tcp_client_port,
    row_modbus_gateway,
    row_telnet_password,
    row_security_code,
    row_count_end,
};

// The rows of catalogue major versions 1 and 2.
const DeploymentKit::SettingIdTable& yv310_setting_ids();
// The row's setting identifier at that major version; 0xFFFF
// (DeploymentKit::no_setting_id) when the table has none.
uint2 get_yv31x_setting_id(uint1 major, uint4 row);

// ---- enable rules ----

// The selected option positions of the panel's choices.
struct Positions {
    int ethernet = -1;
    int tcp_server = -1;
    int tcp_client = -1;
    int modbus_gateway = -1;
    int rs485 = -1;
    int rs232 = -1;
    int qrio = -1;
    int wendrel = -1;
};

// The IP stack is on while the EtherNet Port choice is on its first option.
inline bool is_ip_enabled(const Positions& p) { return p.ethernet == 0; }

// Control id to enabled, for the controls a rule touches; a later rule's
// entries replace an earlier one's.
using Enables = std::map<int, bool>;

Enables server_rule(const Positions& p);
Enables client_rule(const Positions& p);
Enables rs485_rule(const Positions& p);
Enables rs232_rule(const Positions& p);
Enables qrio_rule(const Positions& p);
Enables wendrel_rule(const Positions& p);
// Every rule after the values were loaded, in order; the Telnet Password
// only with its setting.
Enables rules_after_load(const Positions& p, bool has_telnet);
// The EtherNet Port changed: the IP list and the serial servers it names.
Enables rules_after_ethernet(const Positions& p, bool has_telnet);
// The Wendrel Configuration changed: its rule, the RS-232 page on or off
// with it, then the RS-232 rule.
Enables rules_after_wendrel(const Positions& p);

// ---- neighbour ranges ----

// The most characters the device keeps of a neighbours text.
inline constexpr std::size_t range_text_limit = 20;

// "1-5 7": the ranges in ascending order, one blank apart; a range is its
// begin alone when it ends there.
StrAsc range_text(const Tev::RangeList& ranges);
// The ranges of a stored text: digits make a number, "-" after a number
// opens a range, white space or the end closes the number (the range it
// ends, or the number alone); anything else is skipped. 0 is no address:
// alone it adds nothing, and a range opened at 0 starts at 1. A reversed
// pair is taken the right way round; a number too large for 32 bits stops
// at the largest.
Tev::RangeList parse_range_text(std::string_view text);

// What the Add and Remove buttons allow for Begin..End over the ranges
// shown: nothing when End is below Begin; Add while the text with the
// candidate appended stays within the limit; Remove while the candidate
// overlaps a range.
struct RangeButtons {
    bool add;
    bool remove;
    bool operator==(const RangeButtons&) const = default;
};
RangeButtons range_buttons(const Tev::RangeList& ranges, uint4 begin, uint4 end);

// The text to store, or nothing when it would be longer than the limit.
std::optional<StrAsc> storable_range_text(const Tev::RangeList& ranges);

// ---- the settings check ----

struct CheckAddress {
    StrAsc text;           // as the control holds it
    StrAsc setting_name;   // the setting's name, for the message
};

struct CheckInputs {
    Positions positions;
    // IP Address, Net Mask, Default Gateway, Pelgram/TCP Client Address.
    CheckAddress addresses[4];
    int rs485_port = 1;
    int rs232_port = 1;
    int qrio_port = 1;
    int wendrel_port = 1;
    int server_port = 1;
    // Only with the Telnet Password setting: its longest value.
    std::optional<std::size_t> telnet_max;
    StrAsc telnet_text;
    int rs485_app_id = 1;
    int rs232_app_id = 1;
    int qrio_app_id = 1;
};

// The port the ModBus/TCP gateway always takes.
inline constexpr int gateway_port = 502;

// The messages, in order (already markup): incomplete or bad addresses
// (an empty one is not typed yet, not bad);
// with the IP stack on, every pair of services on one port and a Telnet
// Password too long, else each TCP service that is on; AppIds shared by two
// serial servers.
std::vector<StrAsc> check_yv31x(const CheckInputs& in);

// The help window's page: the help text with the block of the messages
// after its body tag (the block is empty without messages).
StrAsc help_page(const StrAsc& help_text, const std::vector<StrAsc>& messages);

} // namespace DevYv::Yv310
