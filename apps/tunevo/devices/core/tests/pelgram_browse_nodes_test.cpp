// The browse dialog's nodes: one read at a time in address order, the rows
// of the logger's device type in each sort order, and nodes that come, go
// and come back.
#include "apps/tunevo/devices/core/pelgram_browse_nodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tev;
using namespace Tev::Tunevo;

namespace {

std::vector<uint2> addresses(const std::vector<BrowseNodes::node_handle>& rows)
{
    std::vector<uint2> result;
    for (const auto& row : rows)
        result.push_back(row->address);
    return result;
}

// Reads every node in turn: type 7 except address 3 (type 9) and 4 (fails).
void read_all(BrowseNodes& nodes, std::vector<uint2>& order)
{
    for (auto node = nodes.start_next(); node; node = nodes.start_next()) {
        order.push_back(node->address);
        EXPECT_EQ(node->state, DiscoveredNode::reading);
        EXPECT_FALSE(nodes.start_next()) << "a second node read at once";
        if (node->address == 4) {
            nodes.read_failed();
            continue;
        }
        const std::string n = std::to_string(node->address);
        const char* models[] = {"", "kv2700", "KV1000", "other", "", "KV2700", "KV1000"};
        nodes.read_done(node->address == 3 ? 9 : 7, models[node->address % 7], ("SN" + n).c_str(),
                        ("Station " + std::string(1, char('z' - node->address))).c_str(), ("OS " + n).c_str());
        nodes.forget_reading();
    }
}

} // namespace

TEST(BrowseNodes, NodesAreReadOneAtATimeInAddressOrder)
{
    BrowseNodes nodes;
    for (uint2 address : {6, 2, 5, 1, 3, 4})
        nodes.add(address);
    std::vector<uint2> order;
    read_all(nodes, order);
    EXPECT_EQ(order, (std::vector<uint2>{1, 2, 3, 4, 5, 6}));

    // Other device types never show; a node that failed keeps type 0.
    EXPECT_EQ(addresses(nodes.displayed(7)), (std::vector<uint2>{1, 2, 5, 6}));
    EXPECT_EQ(addresses(nodes.displayed(9)), (std::vector<uint2>{3}));
    EXPECT_EQ(nodes.being_read(), BrowseNodes::node_handle());
}

TEST(BrowseNodes, RowsSortOnEachColumnWithoutRegardToCase)
{
    BrowseNodes nodes;
    for (uint2 address : {1, 2, 5, 6})
        nodes.add(address);
    std::vector<uint2> order;
    read_all(nodes, order);
    struct Case {
        int column;
        std::vector<uint2> rows;
    } cases[] = {
        {0, {1, 2, 5, 6}},   // address
        {1, {2, 6, 1, 5}},   // KV1000 KV1000 kv2700 KV2700: equal models together
        {2, {1, 2, 5, 6}},   // SN1 SN2 SN5 SN6
        {3, {6, 5, 2, 1}},   // Station t, u, x, y
        {4, {1, 2, 5, 6}},   // OS n
    };
    for (const Case& c : cases) {
        nodes.set_sort_column(c.column);
        EXPECT_EQ(addresses(nodes.displayed(7)), c.rows) << "column " << c.column;
    }
    nodes.set_sort_column(1);
    nodes.set_sort_column(9);
    EXPECT_EQ(nodes.sort_column(), 1);

    const std::vector<StrUni> names = {u"Address", u"Model", u"Serial No", u"Station Name", u"OS Version"};
    const auto labels = nodes.column_labels(names);
    EXPECT_EQ(labels[0], StrUni(u"Address"));
    EXPECT_EQ(labels[1], StrUni(u"Model \u25BC"));
    nodes.set_sort_column(3);
    EXPECT_EQ(nodes.column_labels(names)[1], StrUni(u"Model"));
    EXPECT_EQ(nodes.column_labels(names)[3], StrUni(u"Station Name \u25BC"));
}

TEST(BrowseNodes, NodesThatGoAndComeBackAreForgottenAndReadAgain)
{
    BrowseNodes nodes;
    nodes.add(1);
    nodes.add(2);
    auto first = nodes.start_next();
    ASSERT_TRUE(first);

    // The node being read goes: the reading is over, the next one starts.
    EXPECT_TRUE(nodes.remove(1));
    EXPECT_FALSE(nodes.being_read());
    EXPECT_FALSE(nodes.remove(99));
    auto second = nodes.start_next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->address, 2);
    nodes.read_done(7, "KV1000", "SN2", "S", "OS");
    nodes.forget_reading();

    // The selected node goes: no selection.
    nodes.select(nodes.displayed(7).at(0));
    EXPECT_TRUE(nodes.selected());
    EXPECT_FALSE(nodes.remove(2));
    EXPECT_FALSE(nodes.selected());
    EXPECT_TRUE(nodes.displayed(7).empty());

    // Added again, it is unread and read again.
    nodes.add(2);
    EXPECT_TRUE(nodes.displayed(7).empty());
    auto again = nodes.start_next();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->address, 2);
    EXPECT_EQ(again->state, DiscoveredNode::reading);

    // Added again while it is being read: the reading is dropped.
    nodes.add(2);
    EXPECT_FALSE(nodes.being_read());
    EXPECT_EQ(nodes.start_next()->address, 2);
    // An answer after the reading was dropped changes nothing.
    nodes.remove(2);
    nodes.read_done(7, "late", "", "", "");
    EXPECT_EQ(nodes.size(), 0u);
}
