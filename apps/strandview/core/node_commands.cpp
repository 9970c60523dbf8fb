#include "apps/strandview/core/node_commands.h"

#include "apps/strandview/core/strandview_strings.h"

namespace Strandview {

uint4 required_access(int command)
{
    switch (command) {
    case command_ping_node:
    case command_search_neighbours:
        return 2000;
    case command_edit_settings:
        return 3000;
    case command_verify_routing:
    case command_reset_node:
    case command_change_address:
    case command_broadcast_reset:
        return 4000;
    default:
        return 0;
    }
}

bool verify_supported(const Tev::VersionNumber& version) { return version >= Tev::VersionNumber("1.3.6.5"); }

std::vector<NodeMenuItem> node_menu(const NodeMenuContext& context)
{
    std::vector<NodeMenuItem> items;
    auto add = [&](int id, uint4 text) { items.push_back({id, text, context.access_level >= required_access(id)}); };
    auto separator = [&] { items.push_back({0, 0, true}); };
    add(command_edit_settings, canvas_show_settings);
    add(command_ping_node, canvas_ping_node);
    if (verify_supported(context.interface_version))
        add(command_verify_routing, canvas_verify_routing_table);
    add(command_reset_node, canvas_reset_node);
    if (context.server_node) {
        separator();
        add(command_change_address, canvas_change_pelgram_address);
        add(command_search_neighbours, canvas_search_for_neighbours);
        add(command_broadcast_reset, canvas_broadcast_reset);
    }
    if (context.locked) {
        separator();
        add(command_unlock_position, canvas_unlock_pos);
    }
    return items;
}

std::string router_outcome_reason(uint4 outcome)
{
    switch (outcome) {
    case 2: return "invalid login";
    case 3: return "invalid router id";
    case 4: return "invalid server permissions";
    case 5: return "server session failed";
    case 6: return "communications failed";
    case 7: return "transaction not supported";
    case 8: return "invalid Pelgram address specified";
    default: return "unknown failure";
    }
}

std::string reset_outcome_text(bool reset, uint4 outcome, const std::string& node)
{
    // Several nodes may be reset at once: the line says which one answered.
    const std::string which = node.empty() ? std::string() : " for " + node;
    if (outcome == 1)
        return (reset ? "Reset node succeeded" : "Verify Routing Tables succeeded") + which;
    return (reset ? "Reset Node Failed" : "Verify Routing Tables failed") + which + ": " +
           router_outcome_reason(outcome);
}

std::string reset_pending_text(bool reset)
{
    return reset ? "Failed to start resetting router: Transaction already pending"
                 : "Failed to start verify routing tables: Transaction already pending";
}

std::string reset_start_failure_text(bool reset, const std::string& reason)
{
    return (reset ? "Failed to start resetting router: " : "Failed to verify routing table: ") + reason;
}

std::string broadcast_reset_text(uint4 outcome)
{
    static const char* const reasons[] = {nullptr,
                                          nullptr,
                                          "invalid logon",
                                          "invalid router id",
                                          "server permissions denied",
                                          "server session failed",
                                          "communication failed",
                                          "unsupported",
                                          "invalid pelgram address"};
    if (outcome == 1)
        return "Broadcast reset succeeded";
    std::string text = "Broadcast reset failed: ";
    return text + (outcome < std::size(reasons) && reasons[outcome] ? reasons[outcome] : "unknown");
}

namespace {

std::string address_change_text(const char* reason)
{
    if (!reason)
        return "Change server address succeeded";
    return std::string("Change server address failed: ") + reason;
}

} // namespace

std::string server_setter_text(uint4 outcome)
{
    static const char* const reasons[] = {"unknown failure",       nullptr,
                                          "session failed",        "invalid logon",
                                          "server security blocked", "unsupported transaction",
                                          "unsupported setting",   "invalid value",
                                          "read only",             "network locked"};
    return address_change_text(outcome < std::size(reasons) ? reasons[outcome] : reasons[0]);
}

std::string device_setter_text(uint4 outcome)
{
    static const char* const reasons[] = {"unknown failure",     nullptr,
                                          "invalid logon",       "invalid device name",
                                          "session failed",      "server security blocked",
                                          "unsupported transaction", "unsupported setting",
                                          "invalid value",       "read only",
                                          "network locked"};
    return address_change_text(outcome < std::size(reasons) ? reasons[outcome] : reasons[0]);
}

} // namespace Strandview
