/*
 * Checks, with tables of cases, which commands a node's menu offers and which lines report how a
 * command ended. menu_text flattens what node_menu returns into one string, so a single comparison
 * covers labels, order, separators and the enabled state. The second test feeds numeric outcomes
 * to the text functions and compares whole lines, because the commands differ in numbering and
 * wording. Rows share no state, so one can be added or moved freely.
 */
#include "apps/strandview/core/node_commands.h"
#include "apps/strandview/core/strandview_strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Strandview;

// The menu as text: "-" a separator, "(label)" a disabled item.
std::string menu_text(const NodeMenuContext& context)
{
    std::string text;
    for (const NodeMenuItem& item : node_menu(context)) {
        // The joiner goes in front of every item but the first, separators included, so a divider
        // between two groups reads " | - | " in the expected menus.
        if (!text.empty())
            text += " | ";
        // An id of 0 marks a separator. It is handled before the string lookup, so a separator's
        // text and enabled members are not read here.
        if (item.id == 0) {
            text += "-";
            continue;
        }
        // The label is copied in the same expression that fetches it, so it stays valid even if
        // get_string returns a temporary.
        std::string label = canvas_strings().get_string(item.text).c_str();
        text += item.enabled ? label : "(" + label + ")";
    }
    return text;
}

// Access and version act differently: too low an access leaves an item in place but disabled,
// while a version that cannot verify takes Verify Routing Table out of the menu altogether. The
// server's node and a locked node each add a group behind its own separator.
TEST(NodeMenu, ItemsOrderSeparatorsAndEnablingFollowTheNodeTheAccountAndTheServer)
{
    const struct {
        const char* name;
        bool server_node;
        bool locked;
        // The rows step through the levels: Ping Node is off at 1999 and on at 2000, Edit Settings
        // is on at 3000, and Reset Node is still off at 3000 but on at 4000. Search For Neighbors
        // is already on at 2000.
        uint4 access;
        const char* version;
        std::string menu;
    } cases[] = {
        {"an ordinary node, full access, an older server", false, false, 5000, "1.3.6.4",
         "Edit Settings | Ping Node | Reset Node"},
        {"the server from 1.3.6.5 verifies", false, false, 5000, "1.3.6.5",
         "Edit Settings | Ping Node | Verify Routing Table | Reset Node"},
        {"access 2000 pings only", false, false, 2000, "1.3.14.2",
         "(Edit Settings) | Ping Node | (Verify Routing Table) | (Reset Node)"},
        {"access 1999 nothing", false, false, 1999, "1.3.6.4", "(Edit Settings) | (Ping Node) | (Reset Node)"},
        {"access 3000 edits", false, false, 3000, "1.3.6.4", "Edit Settings | Ping Node | (Reset Node)"},
        {"access 4000 everything", true, true, 4000, "1.3.6.5",
         "Edit Settings | Ping Node | Verify Routing Table | Reset Node | - | Change Pelgram Address | "
         "Search For Neighbors | Broadcast Reset | - | Unlock Position"},
        {"the server's node at access 2000", true, false, 2000, "1.3.6.4",
         "(Edit Settings) | Ping Node | (Reset Node) | - | (Change Pelgram Address) | Search For Neighbors | "
         "(Broadcast Reset)"},
        {"a locked node unlocks at any access", false, true, 0, "1.3.6.4",
         "(Edit Settings) | (Ping Node) | (Reset Node) | - | Unlock Position"},
        {"no version known", false, false, 5000, "", "Edit Settings | Ping Node | Reset Node"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NodeMenuContext context;
        context.server_node = c.server_node;
        context.locked = c.locked;
        context.access_level = c.access;
        context.interface_version = c.version;
        EXPECT_EQ(menu_text(context), c.menu);
    }
    // The text form shows no ids, so these two are checked directly. Positions 0 and 1 can be
    // relied on because Edit Settings and Ping Node lead every menu in the table, enabled or not.
    EXPECT_EQ(node_menu({})[0].id, command_edit_settings);
    EXPECT_EQ(node_menu({})[1].id, command_ping_node);
}

// Outcome 1 is success in all five columns. From 2 on the meaning depends on the command, so a
// code has to go to the text function of the command that produced it.
TEST(NodeCommandTexts, EachOutcomeHasItsLine)
{
    const struct {
        // The last row is the largest 32-bit value: a code far beyond the known ones must still
        // give the unknown text, which a table indexed without a bounds check would not.
        uint4 outcome;
        const char* reset;
        const char* verify;
        // The wording is close to the reset column but not equal: outcome 6 reads "communication
        // failed" here and "communications failed" there, so the two cannot share their strings.
        const char* broadcast;
        const char* server_setter;
        // From "server security blocked" on, these codes run one higher than the server setter's:
        // that text is 4 there and 5 here, and "network locked" is 9 there and 10 here.
        const char* device_setter;
    } cases[] = {
        {0, "Reset Node Failed: unknown failure", "Verify Routing Tables failed: unknown failure",
         "Broadcast reset failed: unknown", "Change server address failed: unknown failure",
         "Change server address failed: unknown failure"},
        {1, "Reset node succeeded", "Verify Routing Tables succeeded", "Broadcast reset succeeded",
         "Change server address succeeded", "Change server address succeeded"},
        {2, "Reset Node Failed: invalid login", "Verify Routing Tables failed: invalid login",
         "Broadcast reset failed: invalid logon", "Change server address failed: session failed",
         "Change server address failed: invalid logon"},
        {3, "Reset Node Failed: invalid router id", "Verify Routing Tables failed: invalid router id",
         "Broadcast reset failed: invalid router id", "Change server address failed: invalid logon",
         "Change server address failed: invalid device name"},
        {4, "Reset Node Failed: invalid server permissions", "Verify Routing Tables failed: invalid server permissions",
         "Broadcast reset failed: server permissions denied", "Change server address failed: server security blocked",
         "Change server address failed: session failed"},
        {5, "Reset Node Failed: server session failed", "Verify Routing Tables failed: server session failed",
         "Broadcast reset failed: server session failed", "Change server address failed: unsupported transaction",
         "Change server address failed: server security blocked"},
        {6, "Reset Node Failed: communications failed", "Verify Routing Tables failed: communications failed",
         "Broadcast reset failed: communication failed", "Change server address failed: unsupported setting",
         "Change server address failed: unsupported transaction"},
        {7, "Reset Node Failed: transaction not supported", "Verify Routing Tables failed: transaction not supported",
         "Broadcast reset failed: unsupported", "Change server address failed: invalid value",
         "Change server address failed: unsupported setting"},
        {8, "Reset Node Failed: invalid Pelgram address specified",
         "Verify Routing Tables failed: invalid Pelgram address specified",
         "Broadcast reset failed: invalid pelgram address", "Change server address failed: read only",
         "Change server address failed: invalid value"},
        {9, "Reset Node Failed: unknown failure", "Verify Routing Tables failed: unknown failure",
         "Broadcast reset failed: unknown", "Change server address failed: network locked",
         "Change server address failed: read only"},
        {10, "Reset Node Failed: unknown failure", "Verify Routing Tables failed: unknown failure",
         "Broadcast reset failed: unknown", "Change server address failed: unknown failure",
         "Change server address failed: network locked"},
        {11, "Reset Node Failed: unknown failure", "Verify Routing Tables failed: unknown failure",
         "Broadcast reset failed: unknown", "Change server address failed: unknown failure",
         "Change server address failed: unknown failure"},
        {4294967295u, "Reset Node Failed: unknown failure", "Verify Routing Tables failed: unknown failure",
         "Broadcast reset failed: unknown", "Change server address failed: unknown failure",
         "Change server address failed: unknown failure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        // The flag picks the command, true for a reset and false for verifying. With no node name
        // passed, the line has no "for" part.
        EXPECT_EQ(reset_outcome_text(true, c.outcome), c.reset);
        EXPECT_EQ(reset_outcome_text(false, c.outcome), c.verify);
        EXPECT_EQ(broadcast_reset_text(c.outcome), c.broadcast);
        EXPECT_EQ(server_setter_text(c.outcome), c.server_setter);
        EXPECT_EQ(device_setter_text(c.outcome), c.device_setter);
    }
    // The node that answered is named.
    EXPECT_EQ(reset_outcome_text(true, 1, "[9] Ridge"), "Reset node succeeded for [9] Ridge");
    EXPECT_EQ(reset_outcome_text(false, 1, "[31]"), "Verify Routing Tables succeeded for [31]");
    // In a failure the name goes before the colon, so the reason stays last; in a success it ends
    // the line.
    EXPECT_EQ(reset_outcome_text(true, 2, "[9] Ridge"), "Reset Node Failed for [9] Ridge: invalid login");
    EXPECT_EQ(reset_outcome_text(false, 6, "[9] Ridge"), "Verify Routing Tables failed for [9] Ridge: communications failed");
    EXPECT_EQ(reset_pending_text(true), "Failed to start resetting router: Transaction already pending");
    EXPECT_EQ(reset_pending_text(false), "Failed to start verify routing tables: Transaction already pending");
    // The reason is appended as given. This sentence has its own wording, "verify routing table",
    // unlike the pending one above with "start verify routing tables".
    EXPECT_EQ(reset_start_failure_text(false, "x"), "Failed to verify routing table: x");
}

} // namespace
