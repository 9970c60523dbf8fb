// The commands a user gives a node of the graph, without the toolkit: the
// node's context menu (items, order, separators, and which are enabled for
// the account's access level and the server's interface version) and the
// log lines of the server operations behind them: a node's routing reset
// or verification, the broadcast reset of the whole network and the change
// of the server's Pelgram address (by the server-wide setter or by the
// router device's setter, which number their outcomes differently).
#pragma once

#include "foundation/int_types.h"
#include "foundation/version_number.h"

#include <string>
#include <vector>

namespace Strandview {

// The context menu's command ids.
enum NodeCommand : int {
    command_reset_node = 7000,
    command_edit_settings = 7001,
    command_broadcast_reset = 7002,
    command_ping_node = 7003,
    command_change_address = 7004,
    command_search_neighbours = 7005,
    command_unlock_position = 7006,
    command_verify_routing = 7007,
};

// The server's own global Pelgram router.
inline constexpr const char* global_router_name = "__global__";
inline constexpr uint2 broadcast_address = 4095;
inline constexpr uint2 lowest_address = 1;
inline constexpr uint2 highest_address = 4094;

struct NodeMenuContext {
    bool server_node = false;
    bool locked = false;
    uint4 access_level = 5000;
    Tev::VersionNumber interface_version;
};

// One menu entry; id 0 is a separator. text is the "MyCanvas" string id.
struct NodeMenuItem {
    int id = 0;
    uint4 text = 0;
    bool enabled = true;
};

std::vector<NodeMenuItem> node_menu(const NodeMenuContext& context);
// The access level a command needs (0: always enabled).
uint4 required_access(int command);
// "Verify Routing Table" needs interface version 1.3.6.5 or later.
bool verify_supported(const Tev::VersionNumber& version);

// A node's reset (true) or verification (false), naming the node (its
// label without the spaces round it, "[9] Ridge") unless node is empty.
std::string reset_outcome_text(bool reset, uint4 outcome, const std::string& node = std::string());
std::string reset_pending_text(bool reset);
std::string reset_start_failure_text(bool reset, const std::string& reason);
// The reasons shared by resets, verifications and pings (outcomes 2 to 8).
std::string router_outcome_reason(uint4 outcome);

std::string broadcast_reset_text(uint4 outcome);
inline constexpr const char* broadcast_reset_pending_text =
    "Failed to start broadcast reset: Transaction already pending";
inline constexpr const char* broadcast_reset_start_failure = "Failed to start broadcast reset: ";

// The server-wide setter's outcomes (setting 11) and the router device's
// (setting 79); outcomes above 10 of the latter are unknown.
std::string server_setter_text(uint4 outcome);
std::string device_setter_text(uint4 outcome);
inline constexpr const char* address_change_start_failure = "Failed to set server address: ";
inline constexpr const char* setting_creating_failed = "Setting creating failed";

} // namespace Strandview
