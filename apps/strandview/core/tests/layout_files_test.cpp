/*
 * Follows a graph to dot and back: the model is written as dot text and compared with golden
 * files, dot's plain output is read into a PlainLayout, and apply_layout puts places and link
 * labels into the model. Reading scales and flips coordinates without knowing the model; applying
 * then decides from the locked and settled flags which nodes may move. The last test covers the
 * limit taken from a setting.
 */
#include "apps/strandview/core/layout_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Strandview::GraphChanges;
using Strandview::GraphModel;
using Strandview::NodeRecord;
using Strandview::PlainLayout;

// The name pointer alone decides has_device: null leaves the record without a device, while an
// empty string would still give it one. Tests that need a server set is_server themselves.
NodeRecord record(uint2 address, const char* name = nullptr)
{
    NodeRecord r;
    r.address = address;
    r.is_router = true;
    if (name) {
        r.has_device = true;
        r.device_name = name;
    }
    return r;
}

std::string golden(const char* name)
{
    // Binary mode keeps line endings as stored, so the comparison is byte for byte on Windows too.
    // A file that cannot be opened gives an empty string and shows up as a mismatch.
    std::ifstream in(std::string(TEV_TEST_DIR) + "/golden/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DotFile, WritesTheGraphAsTheGoldenFilesHoldIt)
{
    auto attributes = Strandview::make_graph_attributes(12, "Sans");
    GraphChanges changes;

    GraphModel empty;
    EXPECT_EQ(Strandview::write_dot_text(empty, attributes), golden("empty.dot"));

    GraphModel one;
    one.node_added([] { NodeRecord r = record(1); r.is_server = true; return r; }(), changes);
    EXPECT_EQ(Strandview::write_dot_text(one, attributes), golden("node_without_device.dot"));

    GraphModel locked;
    locked.node_added([] { NodeRecord r = record(7); r.is_server = true; return r; }(), changes);
    locked.nodes()[0].locked = true;
    locked.nodes()[0].x = 120.5;
    locked.nodes()[0].y = 80;
    EXPECT_EQ(Strandview::write_dot_text(locked, attributes), golden("locked_node.dot"));

    GraphModel names;
    // link_added creates both end nodes, so clearing the links afterwards leaves two named nodes
    // and no edge in the text.
    names.link_added(record(4094, "Tower3"), record(12, "Say \"hi\" C:\\x Gr\u00fc\u00dfe \u5854"), 5, false, changes);
    names.links().clear();
    EXPECT_EQ(Strandview::write_dot_text(names, attributes), golden("device_names.dot"));

    GraphModel link;
    link.link_added(record(4094), record(1), 250, true, changes);
    EXPECT_EQ(Strandview::write_dot_text(link, attributes), golden("link.dot"));
}

TEST(DotFile, EscapesEveryNameItWrites)
{
    // Quotes and backslashes gain a backslash; line breaks and tabs become one space each, which
    // is why the fifth result ends in two spaces. With bare quotes the fourth name would end its
    // string early and add an edge.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"a\"b", "a\\\"b"},
        {"back\\", "back\\\\"},
        {"\"]; \"x\" -- \"y", "\\\"]; \\\"x\\\" -- \\\"y"},
        {"two\nlines\r\t", "two lines  "},
        {"", ""},
    };
    for (const auto& [name, escaped] : cases)
        EXPECT_EQ(Strandview::dot_escape(name), escaped) << name;
    auto attributes = Strandview::make_graph_attributes(9, "Odd \"Face\"");
    EXPECT_NE(attributes.node.find("fontname = \"Odd \\\"Face\\\"\"\n"), std::string::npos);
    EXPECT_NE(attributes.node.find("fontsize = \"9\"\n"), std::string::npos);
}

TEST(PlainOutput, SplitsFields)
{
    using Fields = std::vector<std::string>;
    // Runs of spaces separate fields, and a quote starts or ends one as well. An empty pair of
    // quotes still counts as a field, which keeps the columns after an edge's blank label in
    // place. Without a closing quote the rest of the line is the last field.
    const std::pair<const char*, Fields> cases[] = {
        {"node 4094 1.5 2 0.9 0.5 \"  4094  Tower3  \" solid box black lightgrey",
         {"node", "4094", "1.5", "2", "0.9", "0.5", "  4094  Tower3  ", "solid", "box", "black", "lightgrey"}},
        {"edge 1 4094 2 1 1 2 2 \"\" 1.5 1.5 solid black", {"edge", "1", "4094", "2", "1", "1", "2", "2", "", "1.5", "1.5", "solid", "black"}},
        {"  graph   1  2.5 3  ", {"graph", "1", "2.5", "3"}},
        {"a\"b c\"d", {"a", "b c", "d"}},
        {"", {}},
        {"\"unclosed to the end", {"unclosed to the end"}},
    };
    for (const auto& [line, fields] : cases)
        EXPECT_EQ(Strandview::split_plain_fields(line), fields) << line;
}

TEST(PlainOutput, ScalesFlipsAndPlacesTheNodesItKnows)
{
    // Inches times 96 give pixels, so 2.5 by 3 becomes 240 by 288. Plain output counts y from the
    // bottom and the places count it from the top: node 7 at y 1 lands at 288 - 96 = 192. The
    // lines end in CR LF, and the CR must not stick to the last field.
    PlainLayout layout = Strandview::read_plain_layout(
        "graph 1 2.5 3\r\nnode 7 1 1 0.5 0.3 \"  7   \" solid rectangle black lightgrey\r\n"
        "edge 1 4094 2 1 1 2 2 250 1.5 1.5 solid black\r\nstop\r\nnode 8 1 1\n",
        96, 96, nullptr);
    ASSERT_TRUE(layout.width && layout.height);
    EXPECT_EQ(*layout.width, 240);
    EXPECT_EQ(*layout.height, 288);
    ASSERT_EQ(layout.places.size(), 1u) << "nothing after stop";
    EXPECT_EQ(layout.places[0].address, 7);
    EXPECT_DOUBLE_EQ(layout.places[0].x, 96);
    EXPECT_DOUBLE_EQ(layout.places[0].y, 192);

    GraphModel model;
    GraphChanges changes;
    model.link_added(record(4094), record(1), 250, false, changes);
    model.link_added(record(4094), record(7), 90, false, changes);
    model.find_node(4094)->locked = true;
    model.find_node(4094)->x = 120.5;
    model.find_node(4094)->y = 80;
    // Node 4094 is locked, 99 is not in the model and 5 to 6 is no link of it, so one node is
    // placed and one link labelled. The number after an edge's two ends counts its points: with 0
    // the label follows at once, with 2 it comes after four coordinates.
    PlainLayout all = Strandview::read_plain_layout(
        "graph 1 2 2\nnode 4094 1 1\nnode 1 0.5 0.5\nnode 99 1 1\nedge 1 4094 0 250 0 0 solid black\n"
        "edge 5 6 0 17 0 0 solid black\n",
        100, 100, nullptr);
    Strandview::AppliedLayout applied = Strandview::apply_layout(model, all);
    EXPECT_EQ(applied.placed, std::vector<uint2>{1});
    EXPECT_EQ(applied.relabelled, std::vector<uint4>{model.find_link(4094, 1)->id});
    EXPECT_DOUBLE_EQ(model.find_node(4094)->x, 120.5) << "locked nodes stay";
    // The graph is 200 high, so half an inch from the bottom is 200 - 50 = 150.
    EXPECT_DOUBLE_EQ(model.find_node(1)->y, 150);
    EXPECT_EQ(model.find_link(4094, 1)->text, "250") << "the edge 1 to 4094 is the link made as 4094-1";
    EXPECT_EQ(model.find_link(4094, 7)->text, "");
    // The same layout again: the text stands, so no link's shape is
    // labelled again.
    EXPECT_TRUE(Strandview::apply_layout(model, all).relabelled.empty());
}

// A node that stood where an earlier pass put it keeps its place however
// dot shifts the picture; the others follow dot less the shift most kept
// nodes share, unless that puts one on a kept node's box.
TEST(PlainOutput, SettledNodesKeepTheirPlaces)
{
    struct Start {
        uint2 address;
        double x, y;
        bool settled;
    };
    struct Place {
        uint2 address;
        double x, y;
    };
    struct KeptPlaceCase {
        const char* what;
        std::vector<Start> start;
        std::vector<Place> laid_out;   // boxes of 60 x 30
        std::vector<Place> expected;
    };
    // A kept node's shift is its new place less its old one, compared in whole pixels. In the
    // third case the x shifts are -53, -72 and -72, so -72 wins and node 4 goes to 104 + 72 = 176.
    // In the fourth, 38.2 and 37.9 both count as 38. In the fifth, -38 wins and node 4 would land
    // at 362 + 38 = 400, on kept node 3; so node 3 moves to 300 + 38 = 338, while node 2 stays at
    // 300 instead of going to 300.4.
    const KeptPlaceCase cases[] = {
        {"the whole picture 38 to the left: nothing moves",
         {{1, 100, 50, true}, {2, 300, 50, true}, {3, 200, 150, true}},
         {{1, 62, 50}, {2, 262, 50}, {3, 162, 150}},
         {{1, 100, 50}, {2, 300, 50}, {3, 200, 150}}},
        {"a new node comes where dot puts it, less the shift",
         {{1, 100, 50, true}, {2, 300, 50, true}, {3, 0, 0, false}},
         {{1, 62, 60}, {2, 262, 60}, {3, 162, 160}},
         {{1, 100, 50}, {2, 300, 50}, {3, 200, 150}}},
        {"dot shifts parts of the picture apart (a node changes rank): the kept ones stay",
         {{1, 100, 50, true}, {2, 300, 50, true}, {3, 400, 50, true}, {4, 200, 150, false}},
         {{1, 47, 50}, {2, 228, 50}, {3, 328, 50}, {4, 104, 263}},
         {{1, 100, 50}, {2, 300, 50}, {3, 400, 50}, {4, 176, 263}}},
        {"the shift is shared to the pixel: rounding does not split it",
         {{1, 100.2, 50, true}, {2, 300.4, 50, true}},
         {{1, 138.4, 50}, {2, 338.3, 50}},
         {{1, 100.2, 50}, {2, 300.4, 50}}},
        {"a moved node would lie on a kept one: the layout less the shift, the near ones still",
         {{1, 100, 50, true}, {2, 300, 50, true}, {3, 400, 50, true}, {4, 0, 0, false}},
         {{1, 62, 50}, {2, 262.4, 50}, {3, 300, 50}, {4, 362, 50}},
         {{1, 100, 50}, {2, 300, 50}, {3, 338, 50}, {4, 400, 50}}},
        {"nothing laid out before: dot's own places",
         {{1, 0, 0, false}, {2, 0, 0, false}},
         {{1, 62, 50}, {2, 262, 50}},
         {{1, 62, 50}, {2, 262, 50}}},
    };
    for (const KeptPlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        GraphModel model;
        GraphChanges changes;
        // Each node comes in through a link to 4094, which is locked and has no place in the
        // layout, so it adds no shift of its own.
        for (const Start& start : c.start)
            model.link_added(record(4094), record(start.address), 100, false, changes);
        model.find_node(4094)->locked = true;
        // Places and flags go in after the links, because adding a link to a node takes its
        // settled flag away.
        for (const Start& start : c.start) {
            Strandview::GraphNode* node = model.find_node(start.address);
            node->x = start.x;
            node->y = start.y;
            node->settled = start.settled;
        }
        PlainLayout layout;
        for (const Place& place : c.laid_out)
            layout.places.push_back({place.address, place.x, place.y, 60, 30});
        Strandview::apply_layout(model, layout);
        for (const Place& want : c.expected) {
            SCOPED_TRACE(want.address);
            EXPECT_DOUBLE_EQ(model.find_node(want.address)->x, want.x);
            EXPECT_DOUBLE_EQ(model.find_node(want.address)->y, want.y);
            EXPECT_TRUE(model.find_node(want.address)->settled);
        }
    }

    // The reports say which nodes dot may move: a link made or gone at a
    // node, or its new label; a changed response time leaves both ends.
    GraphModel model;
    GraphChanges changes;
    model.link_added(record(4094), record(1), 100, false, changes);
    model.link_added(record(1), record(2), 100, false, changes);
    model.link_added(record(2), record(3), 100, false, changes);
    // Clears the traces of one step before the next. Where the list has just been shown empty, the
    // next step needs no reset.
    auto settle_all = [&] {
        for (Strandview::GraphNode& node : model.nodes())
            node.settled = true;
    };
    // The addresses come in the model's node order, and the comparisons below depend on it.
    auto unsettled = [&] {
        std::vector<uint2> addresses;
        for (const Strandview::GraphNode& node : model.nodes())
            if (!node.settled)
                addresses.push_back(node.record.address);
        return addresses;
    };
    EXPECT_EQ(unsettled(), (std::vector<uint2>{4094, 1, 2, 3})) << "new nodes";
    settle_all();
    model.link_changed(record(1), record(2), 300, true, changes);
    EXPECT_EQ(unsettled(), std::vector<uint2>{});
    model.link_added(record(1), record(3), 100, false, changes);
    EXPECT_EQ(unsettled(), (std::vector<uint2>{1, 3}));
    settle_all();
    model.link_deleted(record(2), record(3), changes);
    EXPECT_EQ(unsettled(), (std::vector<uint2>{2, 3}));
    settle_all();
    model.node_changed(record(2, "Ridge"), changes);
    EXPECT_EQ(unsettled(), std::vector<uint2>{2});
    settle_all();
    model.node_changed(record(2, "Ridge"), changes);
    EXPECT_EQ(unsettled(), std::vector<uint2>{}) << "the same label";
    NodeRecord server = record(4094);
    server.is_server = true;
    model.node_deleted(server, changes);
    EXPECT_EQ(unsettled(), std::vector<uint2>{1}) << "the server's link went";
}

TEST(PlainOutput, NegativeCoordinatesBecomeRandomPlacesInsideTheGraph)
{
    std::minstd_rand engine(7);
    auto random = [&engine] { return int(engine() % 32768); };
    // For y it is the flipped value that counts: node 3 is written with a positive 5, but 200 -
    // 500 is -300, so its y is drawn at random while its x of 100 stands. Node 4 is negative both
    // ways.
    PlainLayout layout = Strandview::read_plain_layout(
        "node 1 -1 1\ngraph 1 2 2\nnode 2 -1 1\nnode 3 1 5\nnode 4 -0.5 9\n", 100, 100, random);
    ASSERT_EQ(layout.places.size(), 4u);
    // Before any graph line there is no size to place it in.
    EXPECT_DOUBLE_EQ(layout.places[0].x, 0);
    EXPECT_DOUBLE_EQ(layout.places[0].y, 0);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_GE(layout.places[i].x, 0);
        EXPECT_LT(layout.places[i].x, 200);
        EXPECT_GE(layout.places[i].y, 0);
        EXPECT_LT(layout.places[i].y, 200);
    }
    EXPECT_DOUBLE_EQ(layout.places[2].x, 100);
}

TEST(PlainOutput, LinesItCannotReadAreSkipped)
{
    // Each line has one fault: too few fields, text or nan for a number, a negative size or point
    // count, or a value too large. In the edge with count 3, six coordinates should come before
    // the label, but two fields follow.
    const char* lines[] = {
        "graph 1 2.5",
        "graph 1 x 3",
        "graph 1 -2 3",
        "graph 1 1e300 3",
        "node",
        "node 7 1",
        "node seven 1 1",
        "node 7 nan 1",
        "node 7 1e308 1",
        "edge 1 2",
        "edge 1 2 3 0 0",
        "edge 1 2 -1 x",
        "edge 1 2 99999999999999999999 0",
    };
    for (const char* line : lines) {
        PlainLayout layout = Strandview::read_plain_layout(std::string(line) + "\n", 96, 96, nullptr);
        EXPECT_EQ(layout.bad_lines, 1u) << line;
        // A bad line leaves nothing half read: a graph line without height does not set the width
        // either.
        EXPECT_TRUE(layout.places.empty() && layout.labels.empty() && !layout.width) << line;
    }
    // Unknown keywords and blank lines are passed over without counting as bad. The last node is
    // taken although no line break ends it.
    PlainLayout other = Strandview::read_plain_layout("stranger 1 2 3\n\n\nnode 7 1 1", 96, 96, nullptr);
    EXPECT_EQ(other.bad_lines, 0u);
    EXPECT_EQ(other.places.size(), 1u) << "a file without stop is read to its end";
}

} // namespace

TEST(LayoutLimit, TheSettingRaisesTheLimitAndNothingElseChangesIt)
{
    // Only a plain whole number from 30000 to 3600000 is taken. Anything else falls back to 30000
    // and is not clamped, so 3600001 gives 30000 and not 3600000; 6e4 is not read as 60000 either.
    const struct {
        const char* setting;
        unsigned limit;
    } cases[] = {
        {nullptr, 30000},     {"", 30000},           {"120000", 120000}, {"30000", 30000},
        {"3600000", 3600000}, {"29999", 30000},      {"3600001", 30000}, {"99999999999999999999", 30000},
        {"90 s", 30000},      {"-60000", 30000},     {"6e4", 30000},     {"0", 30000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Strandview::layout_limit_from(c.setting), c.limit) << (c.setting ? c.setting : "(unset)");
}
