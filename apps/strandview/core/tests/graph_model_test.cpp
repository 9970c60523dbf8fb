/*
 * Feeds hand-made node records to a graph model as link and node reports and checks the nodes,
 * links, labels and selection that result. What a report did is read from the GraphChanges passed
 * to it: log lines, touched and removed ids, announcements and requests for layout or a sweep. A
 * GraphChanges gathers across calls, so a test that wants the effect of one report gives it a
 * fresh one. Most tests build on the state their earlier steps left, so the order of the calls
 * matters. The later tests cover the node list drawn from such records: its texts, picture codes,
 * order and search by typing.
 */
#include "apps/strandview/core/graph_model.h"
#include "apps/strandview/core/node_list_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Strandview::GraphChanges;
using Strandview::GraphModel;
using Strandview::NodeRecord;

// Without a name the record has no device and the type is dropped. An empty name still makes a
// device record, which the list texts below tell apart from having none.
NodeRecord router(uint2 address, const char* name = nullptr, int4 type = 40)
{
    NodeRecord record;
    record.address = address;
    record.is_router = true;
    if (name) {
        record.has_device = true;
        record.device_name = name;
        record.device_type = type;
    }
    return record;
}

// Built through router() so that the device fields follow the same rule; just the router flag
// differs.
NodeRecord leaf(uint2 address, const char* name = nullptr, int4 type = 40)
{
    NodeRecord record = router(address, name, type);
    record.is_router = false;
    return record;
}

// The server's record is a router's too, and has no device until a test fills one in.
NodeRecord server(uint2 address)
{
    NodeRecord record = router(address);
    record.is_server = true;
    return record;
}

// Keeps the model's own order, so comparisons with it check the position of the nodes as well as
// their presence.
std::vector<uint2> addresses(const GraphModel& model)
{
    std::vector<uint2> out;
    for (const auto& node : model.nodes())
        out.push_back(node.record.address);
    return out;
}

TEST(GraphModel, LinkReportsMakeChangeAndRemoveNodesAndLinks)
{
    GraphModel model;
    GraphChanges added;
    model.link_added(router(4094), leaf(1), 250, true, added);
    // The log names the lower address first: the ends came in as 4094 and 1, yet the line reads
    // from 1 to 4094. The link itself keeps the order given, so its first end is 4094.
    EXPECT_EQ(added.log_lines, std::vector<std::string>{"static link added from 1(leaf) to 4094(router) with 250 msec"});
    EXPECT_EQ(addresses(model), (std::vector<uint2>{4094, 1}));
    EXPECT_EQ(model.nodes()[0].label, " [4094] ");
    ASSERT_EQ(model.links().size(), 1u);
    EXPECT_EQ(model.links()[0].first, 4094);
    EXPECT_TRUE(added.layout);
    EXPECT_TRUE(added.route_hidden);
    // One announcement for each of the two nodes the link brought in.
    EXPECT_EQ(added.announcements.size(), 2u);

    // Links are added without a duplicate check; a dynamic one logs so.
    GraphChanges again;
    model.link_added(leaf(1), router(4094), 90, false, again);
    EXPECT_EQ(again.log_lines, std::vector<std::string>{"dynamic link added from 1(leaf) to 4094(router) with 90 msec"});
    EXPECT_EQ(model.links().size(), 2u);
    EXPECT_EQ(model.nodes().size(), 2u);

    GraphChanges changed;
    // Two links now join these nodes. The report gives the ends in the other order than the first
    // link has them, and still it is that one which changes, from 250 to 300, not the second with
    // its 90. The records in the report also replace the nodes' own, which turns 4094 into a leaf.
    model.link_changed(leaf(1), leaf(4094), 300, false, changed);
    EXPECT_EQ(changed.log_lines, std::vector<std::string>{"link changed from 1(leaf) to 4094(leaf) from 250 to 300 msec"});
    EXPECT_EQ(model.links()[0].response_time, 300u);
    EXPECT_FALSE(model.links()[0].is_static);
    EXPECT_FALSE(model.find_node(4094)->record.is_router);
    EXPECT_TRUE(changed.route_recompute);
    EXPECT_FALSE(changed.layout);

    // A change of a link the canvas never had adds it, logging that first.
    GraphChanges unknown;
    model.link_changed(router(7, "Ridge"), leaf(12), 300, true, unknown);
    // With no earlier time to compare, the second line gives the new time alone, without a "to"
    // part.
    EXPECT_EQ(unknown.log_lines, (std::vector<std::string>{"static link added from 7(router) to 12(leaf) with 300 msec",
                                                           "link changed from 7(router) to 12(leaf) from 300 msec"}));
    EXPECT_EQ(model.find_node(7)->label, " [7] Ridge ");

    // A leaf goes with its last link; deleting an unknown link logs nothing.
    GraphChanges deleted;
    // Node 7 goes as well, though it is reported as a router: this was its last link too, and it
    // is not the server's node.
    model.link_deleted(leaf(12), router(7), deleted);
    EXPECT_EQ(deleted.log_lines, std::vector<std::string>{"link deleted from 7 to 12"});
    EXPECT_EQ(addresses(model), (std::vector<uint2>{4094, 1}));
    GraphChanges nothing;
    model.link_deleted(leaf(30), leaf(31), nothing);
    EXPECT_TRUE(nothing.log_lines.empty());
    EXPECT_EQ(model.links().size(), 2u);

    // One of two parallel links goes: both ends stay.
    GraphChanges first;
    model.link_deleted(leaf(1), leaf(4094), first);
    EXPECT_EQ(model.links().size(), 1u);
    EXPECT_EQ(model.nodes().size(), 2u);
}

TEST(GraphModel, OnlyTheServersOwnNodeIsMadeByItsReport)
{
    GraphModel model;
    GraphChanges changes;
    model.node_added(router(7), changes);
    EXPECT_TRUE(model.nodes().empty());
    model.node_added(server(4094), changes);
    ASSERT_EQ(model.nodes().size(), 1u);
    // Two spaces follow the address here, where a node without a device made by a link report has
    // one.
    EXPECT_EQ(model.nodes()[0].label, " [4094]  ");
    EXPECT_FALSE(changes.layout);
    EXPECT_TRUE(changes.log_lines.empty());
    model.node_added(server(4094), changes);
    EXPECT_EQ(model.nodes().size(), 1u) << "one node per address";
    {
        // A server with its own device record shows its name.
        GraphModel named;
        NodeRecord record = server(4094);
        record.has_device = true;
        record.device_name = "DemoServer";
        named.node_added(record, changes);
        ASSERT_EQ(named.nodes().size(), 1u);
        EXPECT_EQ(named.nodes()[0].label, " [4094] DemoServer ");
    }

    // It stays without links; its own report takes it away with its links.
    model.link_added(server(4094), leaf(1), 10, false, changes);
    model.link_added(server(4094), router(2), 20, false, changes);
    model.link_added(router(2), leaf(3), 30, false, changes);
    model.link_deleted(server(4094), leaf(1), changes);
    EXPECT_NE(model.find_node(4094), nullptr);
    GraphChanges gone;
    // Takes the link to 2 along with the server. Node 2 outlives it through its link to 3, and
    // leaf 1 had already gone with its own link.
    model.node_deleted(server(4094), gone);
    EXPECT_EQ(gone.log_lines, std::vector<std::string>{"link deleted from 2 to 4094"});
    EXPECT_EQ(model.find_node(4094), nullptr);
    EXPECT_EQ(addresses(model), (std::vector<uint2>{2, 3}));
    GraphChanges ignored;
    // A deletion report for a node other than the server's is ignored; such nodes go when their
    // last link does.
    model.node_deleted(router(2), ignored);
    EXPECT_NE(model.find_node(2), nullptr);
}

TEST(GraphModel, ChangedNodesTakeTheirNewRecordAndLabel)
{
    GraphModel model;
    GraphChanges changes;
    model.link_added(router(9, "Ridge"), leaf(12), 10, false, changes);
    GraphChanges renamed;
    // The quotes and the backslash must reach the label as they are, without escaping.
    model.node_changed(leaf(12, "Creek \"east\"\\"), renamed);
    EXPECT_EQ(model.find_node(12)->label, " [12] Creek \"east\"\\ ");
    ASSERT_EQ(renamed.announcements.size(), 1u);
    EXPECT_TRUE(renamed.layout);
    GraphChanges unknown;
    // Unlike a changed link, a changed node that the model does not know is not added.
    model.node_changed(leaf(44), unknown);
    EXPECT_EQ(model.nodes().size(), 2u);
}

TEST(GraphModel, DepartingSelectionFallsBackToThePreviousNode)
{
    GraphModel model;
    GraphChanges changes;
    model.link_added(router(1), leaf(2), 10, false, changes);
    model.link_added(router(1), leaf(3), 10, false, changes);
    // This third link keeps router 1 in the graph once 2 and 3 are gone; without it the router
    // would leave with its last link and could not stay selected.
    model.link_added(router(1), leaf(4), 10, false, changes);
    model.select(2);
    model.select(3);
    EXPECT_EQ(model.selected(), 3);
    EXPECT_EQ(model.previous(), 2);
    GraphChanges gone;
    // Leaf 3, the selected node, leaves with its link. Node 2 moves up from previous to selected,
    // which leaves no previous node.
    model.link_deleted(router(1), leaf(3), gone);
    EXPECT_EQ(model.selected(), 2);
    EXPECT_FALSE(model.previous());
    EXPECT_TRUE(gone.link_colours_reset);
    model.select(1);
    GraphChanges previous_gone;
    // Here the previous node leaves instead: the selection stays at 1 and the previous one is
    // merely forgotten.
    model.link_deleted(router(1), leaf(2), previous_gone);
    EXPECT_EQ(model.selected(), 1);
    EXPECT_FALSE(model.previous());
}

// A node found by typing on takes the selected node's place: the previous
// node stays the one the user chose before, never the selected one itself.
TEST(GraphModel, AReselectedNodeKeepsThePreviousOne)
{
    GraphModel model;
    GraphChanges changes;
    model.link_added(router(1), leaf(2), 10, false, changes);
    model.link_added(router(1), leaf(3), 10, false, changes);
    model.reselect(2);
    EXPECT_EQ(model.selected(), 2) << "nothing selected: as a selection";
    EXPECT_FALSE(model.previous());
    model.select(3);
    // The selection moves from 3 to 1 while 2 stays the previous node; select(1) would have made 3
    // the previous one.
    model.reselect(1);
    EXPECT_EQ(model.selected(), 1);
    EXPECT_EQ(model.previous(), 2);
    model.reselect(2);
    EXPECT_EQ(model.selected(), 2);
    EXPECT_FALSE(model.previous()) << "not the selected node itself";
    model.reselect(99);
    EXPECT_EQ(model.selected(), 2) << "an unknown node changes nothing";
}

TEST(GraphModel, AHeldNodeWaitsForTheSweepWhichTakesOneNodeARun)
{
    GraphModel model;
    GraphChanges changes;
    model.node_added(server(4094), changes);
    model.link_added(server(4094), leaf(1), 10, false, changes);
    model.link_added(server(4094), leaf(2), 10, false, changes);
    // A held node may not be removed, so losing its last link leaves it in the model until a sweep
    // finds it released.
    model.find_node(1)->held = true;
    model.find_node(2)->held = true;
    GraphChanges gone;
    model.link_deleted(server(4094), leaf(1), gone);
    model.link_deleted(server(4094), leaf(2), gone);
    EXPECT_TRUE(gone.arm_sweep);
    EXPECT_EQ(addresses(model), (std::vector<uint2>{4094, 1, 2}));
    // The departures are announced when the links go, not when the sweep later takes the nodes.
    ASSERT_EQ(gone.announcements.size(), 2u);
    EXPECT_FALSE(gone.announcements[0].arriving);

    GraphChanges sweep;
    EXPECT_FALSE(model.sweep(sweep)) << "both still held";
    model.find_node(1)->held = false;
    model.find_node(2)->held = false;
    // A sweep returns the address of the node it removed, or nothing if there was none to take.
    EXPECT_EQ(model.sweep(sweep), 1);
    EXPECT_EQ(model.sweep(sweep), 2);
    // The server's node has no link left but stays.
    EXPECT_FALSE(model.sweep(sweep));
    EXPECT_EQ(addresses(model), std::vector<uint2>{4094});
}

TEST(GraphModel, EachReportNamesWhatItMadeChangedOrRemoved)
{
    // The canvas brings only the named shapes in step, so a report that
    // leaves out a node or link it touched leaves a stale shape.
    using Nodes = std::vector<uint2>;
    using Links = std::vector<uint4>;
    GraphModel model;
    GraphChanges made;
    model.node_added(server(4094), made);
    model.link_added(server(4094), leaf(1), 10, false, made);
    model.link_added(leaf(1), router(7), 10, false, made);
    // Node 1 is an end of both links but is named once. Link ids count up from 1 in the order the
    // links were added.
    EXPECT_EQ(made.nodes_touched, (Nodes{4094, 1, 7}));
    EXPECT_EQ(made.links_touched, (Links{1, 2}));
    EXPECT_TRUE(made.nodes_removed.empty());

    // The cases run in order on one model and lean on each other: the third makes node 9 and link
    // 3, which the fourth removes again. Node 7 survives that through link 2, and so does node 1
    // when the server goes with link 1. The server is listed both as touched and as removed.
    const struct {
        const char* report;
        std::function<void(GraphChanges&)> make;
        Nodes touched, removed;
        Links links_touched, links_removed;
    } cases[] = {
        {"node changed", [&](GraphChanges& c) { model.node_changed(router(7, "Ridge"), c); }, {7}, {}, {}, {}},
        {"link changed", [&](GraphChanges& c) { model.link_changed(leaf(1), leaf(7), 30, true, c); }, {1, 7}, {}, {2}, {}},
        {"unknown link changed", [&](GraphChanges& c) { model.link_changed(leaf(7), leaf(9), 30, true, c); },
         {7, 9}, {}, {3}, {}},
        {"leaf leaves with its link", [&](GraphChanges& c) { model.link_deleted(leaf(7), leaf(9), c); }, {}, {9}, {},
         {3}},
        {"server goes", [&](GraphChanges& c) { model.node_deleted(server(4094), c); }, {4094}, {4094}, {}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        GraphChanges changes;
        c.make(changes);
        EXPECT_EQ(changes.nodes_touched, c.touched);
        EXPECT_EQ(changes.nodes_removed, c.removed);
        EXPECT_EQ(changes.links_touched, c.links_touched);
        EXPECT_EQ(changes.links_removed, c.links_removed);
    }

    // Found by address and by id after removals moved the others.
    EXPECT_EQ(addresses(model), (Nodes{1, 7}));
    EXPECT_EQ(model.find_node(7)->record.address, 7);
    EXPECT_EQ(model.find_node(1)->record.address, 1);
    EXPECT_EQ(model.find_node(4094), nullptr);
    EXPECT_EQ(model.find_node(9), nullptr);
    // Link 2 keeps its id although links 1 and 3 are gone, and holds the 30 msec set by the second
    // case.
    EXPECT_EQ(model.find_link_by_id(2)->response_time, 30u);
    EXPECT_EQ(model.find_link_by_id(1), nullptr);
    EXPECT_EQ(model.find_link_by_id(3), nullptr);
    model.clear();
    EXPECT_EQ(model.find_node(7), nullptr) << "cleared";
}

TEST(NodeList, TextsPicturesAndOrder)
{
    struct TextCase {
        NodeRecord record;
        bool sorted;
        const char* text;
        int4 picture;
    };
    NodeRecord server_node = server(4094);
    NodeRecord named_server = server(4093);
    named_server.has_device = true;
    named_server.device_name = "Hub";
    named_server.device_type = 54;
    // Sorted texts put the device's name first, and fall back to the address alone if the name is
    // empty. For the picture code, the device type 999 gives 0 while -1 passes through; a server
    // without a device gives -1, a leaf without one 0.
    const TextCase cases[] = {
        {leaf(1), false, " [1] ", 0},
        {leaf(1), true, " [1] ", 0},
        {router(4094, "Tower3", 44), true, "Tower3  [4094] ", 44},
        {router(4094, "Tower3", 44), false, " [4094] Tower3 ", 44},
        {router(5, "", 73), true, " [5] ", 73},
        {router(5, "", 73), false, " [5]  ", 73},
        {leaf(6, "Odd", 999), false, " [6] Odd ", 0},
        {leaf(6, "Odd", -1), false, " [6] Odd ", -1},
        {server_node, false, " [4094] ", -1},
        {named_server, false, " [4093] Hub ", 54},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Strandview::node_list_text(c.record, c.sorted), c.text);
        EXPECT_EQ(Strandview::node_picture_code(c.record), c.picture);
    }

    GraphModel model;
    GraphChanges changes;
    model.link_added(router(4094, "Tower3"), leaf(1), 1, false, changes);
    model.link_added(router(4094, "Tower3"), leaf(20, "Alpha"), 1, false, changes);
    model.link_added(router(4094, "Tower3"), leaf(3), 1, false, changes);
    // Unsorted, the list follows the model: 4094, 1, 20, 3. The numbers are positions in the
    // model's nodes, not addresses.
    EXPECT_EQ(Strandview::node_list_order(model, false), (std::vector<std::size_t>{0, 1, 2, 3}));
    // Unnamed nodes first (their text begins with a space), then by name.
    EXPECT_EQ(Strandview::node_list_order(model, true), (std::vector<std::size_t>{1, 3, 2, 0}));
    EXPECT_TRUE(Strandview::node_list_order(GraphModel(), true).empty());
}

// Typing finds a node by the start of its address or of its device's name,
// whatever the list shows first: " [12] Tower3 " is found by "12" and by
// "tow".
TEST(NodeList, TypingFindsANodeByItsAddressOrNameFromTheOneShown)
{
    const NodeRecord records[] = {leaf(1), router(12, "Tower3"), leaf(120, "Creek"), leaf(7, "tower9"),
                                  leaf(4094, "Hub")};
    // Points into the records above, so they have to outlive it.
    std::vector<const NodeRecord*> order;
    for (const NodeRecord& record : records)
        order.push_back(&record);
    struct TypedCase {
        const char* typed;
        std::optional<std::size_t> from;   // the item shown now
        std::optional<std::size_t> found;
    };
    // A single character searches from the item after the one shown and wraps round, so "1" at
    // item 2 passes 7 and 4094 and comes back to item 0. Longer text starts at the shown item
    // itself, so "12" stays at item 1. Letter case is ignored.
    const TypedCase cases[] = {
        {"1", std::nullopt, 0},   // nothing shown: from the first
        {"1", 0, 1},              // one character again: the next it names
        {"1", 2, 0},              // ... the first after the last
        {"12", 1, 1},             // more characters: at the one shown if it fits
        {"120", 1, 2},
        {"T", 0, 1},
        {"tow", 1, 1},
        {"TOWER9", 1, 3},
        {"t", 1, 3},
        {"40", 0, 4},
        {"hub", 4, 4},
        {"x", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"2", 0, std::nullopt},   // an address's start, not any digit in it
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\" from " + (c.from ? std::to_string(*c.from) : "none"));
        EXPECT_EQ(Strandview::type_ahead_match(order, c.from, c.typed), c.found);
    }
    EXPECT_EQ(Strandview::type_ahead_match({}, std::nullopt, "1"), std::nullopt);

    // Keys within a second of each other make one text; a pause starts anew.
    Strandview::TypeAhead typing;
    EXPECT_EQ(typing.add(U'1', 10000), "1");
    EXPECT_EQ(typing.add(U'2', 10500), "12");
    // The pause is counted from the previous key, not the first: this one comes 1500 ms after the
    // "1" but exactly 1000 ms after the "2", which still joins. The next comes after 1001 ms and
    // starts anew.
    EXPECT_EQ(typing.add(U'0', 11500), "120");
    EXPECT_EQ(typing.add(U'7', 12501), "7");
    // Keys arrive as code points and the text is UTF-8, so this one character adds two bytes.
    EXPECT_EQ(typing.add(U'\u00e9', 12600), "7\xc3\xa9");
}

TEST(GraphLink, OtherEnd)
{
    Strandview::GraphLink link;
    link.first = 4094;
    link.second = 1;
    EXPECT_EQ(link.other_end(4094), 1);
    EXPECT_EQ(link.other_end(1), 4094);
    // 0 stands for an address that is neither end of the link.
    EXPECT_EQ(link.other_end(7), 0);
}

} // namespace
