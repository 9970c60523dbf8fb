#include "apps/strandview/core/server_names.h"
#include "apps/strandview/core/view_rules.h"

#include "testsupport/locale_guard.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

namespace {

using Strandview::RouterList;

std::string text_of(const StrAsc& s) { return std::string(s.c_str(), s.length()); }

TEST(ServerNames, StatusTextAndConfigFileName)
{
    // The file is the host's and the port's; the host's alone is the name
    // an earlier version kept the settings under.
    struct NameCase {
        const char* address;
        const char* status;
        const char* file;
        const char* host_file;
    };
    const NameCase cases[] = {
        {"localhost", "localhost", "localhost_6789", "localhost"},
        {"127.0.0.1:6790", "127.0.0.1:6790", "localhost_6790", "localhost"},
        {"::1", "::1", "localhost_6789", "localhost"},
        {"[::1]:6789", "::1", "localhost_6789", "localhost"},
        {"server.example:6789", "server.example", "server.example_6789", "server.example"},
        // Letter case names no other server.
        {"LOCALHOST", "LOCALHOST", "localhost_6789", "localhost"},
        {"Server.Example:7000", "Server.Example:7000", "server.example_7000", "server.example"},
        {"server:0", "server", "server_6789", "server"},
        {"[fe80::1]:6789", "fe80::1", "fe80__1_6789", "fe80__1"},
        {"[fe80::1]:7000", "[fe80::1]:7000", "fe80__1_7000", "fe80__1"},
        // A typed host never names a file outside the folder.
        {"../../etc/passwd", "../../etc/passwd", ".._.._etc_passwd_6789", ".._.._etc_passwd"},
        {"a\\b", "a\\b", "a_b_6789", "a_b"},
        {"..", "..", "localhost_6789", "localhost"},
        {".", ".", "localhost_6789", "localhost"},
        {"", "", "localhost_6789", "localhost"},
        {"tab\there", "tab", "tab_6789", "tab"},
        {"bell\x07", "bell\x07", "bell__6789", "bell_"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(text_of(Strandview::status_server_text(c.address)), c.status);
        EXPECT_EQ(text_of(Strandview::config_server_name(c.address)), c.file);
        EXPECT_EQ(text_of(Strandview::config_host_name(c.address)), c.host_file);
    }
}

TEST(ZoomRules, StepsAndTypedText)
{
    struct StepCase {
        double scale, in, out;
    };
    const StepCase steps[] = {
        {0.3, 0.5, 0.25}, {64.0, 64.0, 32.0}, {0.25, 0.5, 0.25}, {1.0, 1.25, 0.5}, {100.0, 100.0, 64.0}, {0.1, 0.25, 0.1},
    };
    for (const StepCase& c : steps) {
        SCOPED_TRACE(c.scale);
        EXPECT_DOUBLE_EQ(Strandview::zoom_in_scale(c.scale), c.in);
        EXPECT_DOUBLE_EQ(Strandview::zoom_out_scale(c.scale), c.out);
    }

    // A locale with a decimal comma, as GTK may set from the user's, changes nothing.
    Tev::Testing::LocaleGuard locale(Tev::Testing::german_locale);
    struct TextCase {
        const char* text;
        double scale;   // 0: does not read
    };
    const TextCase texts[] = {
        {"150", 1.5}, {"150%", 1.5}, {"12.5%", 0.125}, {" 200 %", 2.0}, {"abc", 0}, {"", 0}, {"%", 0}, {"-50", 0}, {"0", 0},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.text);
        auto scale = Strandview::scale_from_zoom_text(c.text);
        if (c.scale == 0)
            EXPECT_FALSE(scale.has_value());
        else {
            ASSERT_TRUE(scale.has_value());
            EXPECT_DOUBLE_EQ(*scale, c.scale);
        }
    }
    EXPECT_EQ(text_of(Strandview::zoom_text(1.5)), "150%");
    EXPECT_EQ(text_of(Strandview::zoom_text(0.3)), "30%");
}

// Every zoom the list offers is one a saved view comes back at; the text
// of a node (16 pixels high) is drawn up to where the font library would
// fail, and left out beyond.
TEST(ZoomRules, WhatIsRestoredAndWhichTextIsDrawn)
{
    for (const Strandview::ZoomStep& step : Strandview::zoom_table)
        EXPECT_TRUE(Strandview::restorable_zoom(step.scale)) << step.label;
    const double not_restored[] = {0.0, -1.0, 64.5, 1e9, std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN()};
    for (double scale : not_restored)
        EXPECT_FALSE(Strandview::restorable_zoom(scale)) << scale;
    EXPECT_DOUBLE_EQ(Strandview::largest_zoom(), 64.0);

    const struct {
        double height;
        double scale;
        bool drawn;
    } texts[] = {
        {16, 1, true}, {16, 32, true}, {16, 44, true}, {16, 48, false}, {16, 64, false}, {32, 32, false},
        {16, std::numeric_limits<double>::infinity(), false},
    };
    for (const auto& c : texts)
        EXPECT_EQ(Strandview::text_drawable(c.height, c.scale), c.drawn) << c.height << " at " << c.scale;
}

TEST(RouterRules, RemovalKeepsASensibleSelection)
{
    struct RemovalCase {
        std::vector<const char*> names;
        int selection;
        const char* removed;
        std::vector<const char*> left;
        int selection_after;
    };
    const RemovalCase cases[] = {
        // The selected entry leaves: entry 0 is selected first.
        {{"a", "b", "c"}, 2, "C", {"a", "b"}, 0},
        // One left: it is selected.
        {{"a", "b"}, -1, "a", {"b"}, 0},
        {{"a", "b"}, 0, "A", {"b"}, 0},
        // Entry 0 selected and removed with more left: nothing selected.
        {{"a", "b", "c"}, 0, "a", {"b", "c"}, -1},
        // An entry before the selected one: the selection stays on its name.
        {{"a", "b", "c"}, 2, "a", {"b", "c"}, 1},
        {{"a", "b", "c"}, 1, "x", {"a", "b", "c"}, 1},
        {{"a"}, 0, "a", {}, -1},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.removed);
        RouterList routers;
        for (const char* name : c.names)
            routers.names.push_back(name);
        routers.selection = c.selection;
        bool found = Strandview::remove_router(routers, c.removed);
        EXPECT_EQ(found, c.left.size() != c.names.size());
        std::vector<std::string> left;
        for (const StrAsc& name : routers.names)
            left.push_back(text_of(name));
        EXPECT_EQ(left, std::vector<std::string>(c.left.begin(), c.left.end()));
        EXPECT_EQ(routers.selection, c.selection_after);
    }

    RouterList routers;
    EXPECT_EQ(text_of(Strandview::selected_router(routers)), "");
    routers.names = {"r1", "r2"};
    EXPECT_EQ(text_of(Strandview::selected_router(routers)), "r1");
    routers.selection = 1;
    EXPECT_EQ(text_of(Strandview::selected_router(routers)), "r2");
}

// A router is listed once, whatever the server repeats.
TEST(RouterRules, ARouterIsListedOnceAndTheListHasAnEnd)
{
    struct AdditionCase {
        const char* name;
        bool added;
    };
    const AdditionCase additions[] = {
        {"4093", true}, {"4093", false}, {"4094", true}, {"4093", false}, {"__GLOBAL__", true}, {"__global__", false},
        {"", false},
    };
    RouterList added;
    for (const AdditionCase& c : additions) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Strandview::add_router(added, c.name), c.added);
    }
    EXPECT_EQ(added.names.size(), 3u);
    // A flood of new names stops at the most a server has.
    for (std::size_t i = 0; i < Strandview::max_routers + 10; ++i)
        Strandview::add_router(added, StrAsc(("r" + std::to_string(i)).c_str()));
    EXPECT_EQ(added.names.size(), Strandview::max_routers);
}

// The panes beside the graph in frames of 880 and 480 pixels: a third of
// the frame stays the graph's.
TEST(PaneSizes, ThePanesGiveWayOnlyWhenTheGraphWouldGetLessThanAThird)
{
    struct PaneCase {
        const char* name;
        int extent;
        std::vector<int> wanted;
        std::vector<int> sizes;
    };
    const PaneCase cases[] = {
        {"both as wanted in the default frame", 880, {262, 252}, {262, 252}},
        {"exactly two thirds", 900, {300, 300}, {300, 300}},
        {"shrunk in proportion in a small frame", 480, {262, 252}, {163, 156}},
        {"one pane alone", 480, {400}, {320}},
        {"never below the least size", 150, {262, 252}, {50, 50}},
        {"a wish below the least size counts as the least", 480, {10, 100}, {50, 100}},
        {"no panes", 480, {}, {}},
        {"no room at all", 0, {262}, {50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Strandview::fitted_pane_sizes(c.extent, c.wanted, 50), c.sizes);
    }
}

// The pan pad (92 x 92 at the top left) in views of several shapes, with a
// 20-pixel margin, for a tall graph (200 x 400) and a wide one (400 x 100).
TEST(GraphArea, AFittedGraphStaysClearOfThePad)
{
    using Strandview::ViewRect;
    struct AreaCase {
        const char* name;
        int width;
        int height;
        ViewRect pad;
        double graph_width;
        double graph_height;
        ViewRect area;
    };
    const ViewRect pad{2, 2, 92, 92};
    const AreaCase cases[] = {
        {"tall graph, tall view: right of the pad", 340, 460, pad, 200, 400, {114, 20, 206, 420}},
        {"wide graph, tall view: below the pad", 340, 460, pad, 400, 100, {20, 114, 300, 326}},
        {"wide graph, wide view: below the pad", 800, 460, pad, 800, 100, {20, 114, 760, 326}},
        {"wide graph, low view: right of the pad", 800, 260, pad, 400, 100, {114, 20, 666, 220}},
        {"tall graph, small view: below the pad", 176, 224, pad, 200, 400, {20, 114, 136, 90}},
        {"no extent: the larger room", 340, 460, pad, 0, 0, {20, 114, 300, 326}},
        {"pad hidden: the whole inside", 340, 460, {}, 200, 400, {20, 20, 300, 420}},
        {"only the toggle, inside the margin", 340, 460, {2, 2, 14, 14}, 200, 400, {20, 20, 300, 420}},
        {"no room beside or below: the whole inside", 120, 120, pad, 200, 400, {20, 20, 80, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewRect area = Strandview::graph_area(c.width, c.height, 20, c.pad, c.graph_width, c.graph_height);
        EXPECT_EQ(std::vector<int>({area.x, area.y, area.width, area.height}),
                  std::vector<int>({c.area.x, c.area.y, c.area.width, c.area.height}));
    }
}

// The navigation window (150 x 150 in a 600 x 400 view) leaves its corner
// for the next free one when a pinned node lies under it.
TEST(NavigationPlace, NeverOverAPinnedNodeWhileACornerIsFree)
{
    using Strandview::ViewRect;
    struct PlaceCase {
        const char* name;
        std::vector<ViewRect> pinned;
        int x;
        int y;
    };
    const ViewRect under_bottom_right{500, 300, 60, 24};
    const ViewRect under_top_right{470, 20, 60, 24};
    const ViewRect under_bottom_left{20, 350, 60, 24};
    const PlaceCase cases[] = {
        {"nothing pinned", {}, 450, 250},
        {"a node elsewhere", {{200, 100, 60, 24}}, 450, 250},
        {"a node touching the corner's edge", {{390, 250, 60, 24}}, 450, 250},
        {"a node under the bottom right", {under_bottom_right}, 450, 0},
        {"under the two right corners", {under_bottom_right, under_top_right}, 0, 250},
        {"under all three, one each", {under_bottom_right, under_top_right, under_bottom_left}, 450, 250},
        {"the bottom left still free", {under_bottom_right, {420, 380, 60, 24}, under_top_right}, 0, 250},
        {"all covered, the top right least",
         {under_bottom_right, {420, 380, 60, 24}, under_top_right, under_bottom_left},
         450,
         0},
        {"an empty rectangle covers nothing", {{500, 300, 0, 0}}, 450, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewRect place = Strandview::navigation_place(600, 400, 150, 150, c.pinned);
        EXPECT_EQ(place.x, c.x);
        EXPECT_EQ(place.y, c.y);
        EXPECT_EQ(place.width, 150);
        EXPECT_EQ(place.height, 150);
    }
}

} // namespace
