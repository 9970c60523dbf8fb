// Journeys on a tracked graph: selecting nodes and the route between them,
// dragging and panning, the node menu, and the node commands against the
// stand-in server (ping, reset and verification, broadcast reset, the
// address change, the neighbour search), with a screenshot of each state.
#include "apps/strandview/tests/support/graph_fixture.h"

#include "apps/strandview/core/node_commands.h"
#include "apps/strandview/core/node_list_rules.h"
#include "apps/strandview/message_grid.h"
#include "apps/strandview/node_finder_dialog.h"
#include "apps/strandview/node_list.h"
#include "apps/strandview/ping_dialog.h"
#include "gui/controls.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/spin_ctrl.h"
#include "shapes/navigation.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/gui/popup_menu_driver.h"

#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Strandview;
using Tev::Testing::pump_for;
using Tev::Testing::pump_until;

class Nodes : public Strandview::Testing::GraphTest {
protected:
    void SetUp() override
    {
        write_config();
        ASSERT_TRUE(start_tracking(options, script));
        ASSERT_TRUE(tracked(6));
        frame->Raise();
        // Clicks are aimed at the graph as drawn: laid out, fitted, drawn.
        ASSERT_TRUE(quiet());
        ASSERT_TRUE(redrawn(&canvas()));
    }

    // The button's click, as it reaches its dialog.
    static void press(wxButton* button)
    {
        wxCommandEvent pressed(wxEVT_BUTTON, button->GetId());
        pressed.SetEventObject(button);
        button->ProcessWindowEvent(pressed);
    }

    wxPoint centre(uint2 address)
    {
        wxRect rect = canvas().find_node(address)->get_window_rect();
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }

    // A point of the canvas with no shape and no control on it (at least 40
    // pixels away from the one given).
    wxPoint empty_point(wxPoint away_from = wxPoint(-1000, -1000))
    {
        wxSize size = canvas().GetClientSize();
        for (int y = size.y / 4; y < size.y * 3 / 4; y += 10) {
            for (int x = 10; x < size.x - 10; x += 10) {
                if (std::abs(x - away_from.x) < 40 && std::abs(y - away_from.y) < 40)
                    continue;
                if (canvas().find_shape_at(x, y, true))
                    continue;
                bool covered = false;
                for (wxWindow* child : canvas().GetChildren())
                    covered = covered || (child->IsShown() && child->GetRect().Inflate(4).Contains(x, y));
                if (!covered)
                    return wxPoint(x, y);
            }
        }
        ADD_FAILURE() << "no empty place on the canvas";
        return wxPoint(1, 1);
    }

    // The node's menu as the user sees it ("(label)" disabled), and the
    // command chosen from it; with a name, a screenshot of the shown menu.
    std::vector<std::string> menu_of(uint2 address, int choose = wxID_NONE, const char* screenshot = nullptr)
    {
        Tev::Testing::PopupMenuDriver menus([&](wxMenu&) {
            if (screenshot != nullptr) {
                // The popup is no window of ours to wait on: a moment to draw it.
                pump_for(std::chrono::milliseconds(200));
                Tev::Testing::save_screenshot(frame, screenshot);
            }
            return choose;
        });
        canvas().find_node(address)->on_right_click(centre(address));
        EXPECT_EQ(menus.shown(), 1) << "the node's menu did not pop up";
        std::vector<std::string> items;
        for (const Tev::Testing::PopupMenuDriver::Item& item : menus.items())
            items.push_back(item.enabled ? item.label : "(" + item.label + ")");
        return items;
    }

    void choose(uint2 address, int command) { menu_of(address, command); }

    // A point on the node's item of the node list (on its text); (-1, -1)
    // when the list has no such item.
    wxPoint list_item_point(uint2 address)
    {
        ComponentList* list = frame->get_node_list();
        wxRect rect;
        const long item = list->item_of(address);
        if (item == -1 || !list->GetItemRect(item, rect))
            return wxPoint(-1, -1);
        return wxPoint(rect.x + std::min(rect.width / 2, 40), rect.y + rect.height / 2);
    }

    std::size_t lines_starting(const std::string& start)
    {
        auto lines = log_lines();
        return std::size_t(std::count_if(lines.begin(), lines.end(),
                                         [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
    }

    std::vector<std::string> options;
    std::vector<std::string> script;
};

TEST_F(Nodes, TwoSelectedNodesShowTheRouteBetweenThemUntilAClickOnEmptyCanvas)
{
    const wxColour green(0, 255, 0);
    ASSERT_TRUE(input.click(&canvas(), centre(7)));
    EXPECT_EQ(canvas().get_model().selected(), std::optional<uint2>(7));
    EXPECT_EQ(canvas().find_node(7)->get_fill_colour(), *wxCYAN);
    EXPECT_EQ(lines_starting("Total Route Time"), 0u) << "one node has no route";

    ASSERT_TRUE(input.click(&canvas(), centre(9)));
    EXPECT_TRUE(logged("Total Route Time (7 to 9) = 180 msec"));
    EXPECT_EQ(canvas().find_node(7)->get_fill_colour(), *wxCYAN);
    EXPECT_EQ(canvas().find_node(9)->get_fill_colour(), *wxCYAN);
    EXPECT_EQ(canvas().find_link(7, 9)->get_outline_colour(), *wxCYAN);
    EXPECT_EQ(canvas().find_link(7, 9)->get_line_width(), 3);
    EXPECT_EQ(canvas().find_node(4094)->get_fill_colour(), green);
    Tev::Testing::save_screenshot(frame, "nodes-route-7-9");

    // The same node again changes nothing.
    ASSERT_TRUE(input.click(&canvas(), centre(9)));
    EXPECT_TRUE(quiet());
    EXPECT_EQ(canvas().get_model().previous(), std::optional<uint2>(7));
    EXPECT_EQ(lines_starting("Total Route Time"), 1u);

    // A third node: the selected one becomes the previous, the first goes back.
    ASSERT_TRUE(input.click(&canvas(), centre(12)));
    EXPECT_TRUE(logged("Total Route Time (9 to 12) = 250 msec"));
    EXPECT_EQ(canvas().find_node(7)->get_fill_colour(), *wxWHITE);
    EXPECT_EQ(canvas().find_link(7, 9)->get_outline_colour(), *wxBLACK);
    EXPECT_EQ(canvas().find_link(9, 12)->get_line_width(), 3);

    // Leaf to leaf through two routers.
    ASSERT_TRUE(input.click(&canvas(), centre(20)));
    EXPECT_TRUE(logged("Total Route Time (12 to 20) = 520 msec"));
    for (auto [a, b] : {std::pair<uint2, uint2>{12, 9}, {9, 7}, {7, 20}})
        EXPECT_EQ(canvas().find_link(a, b)->get_outline_colour(), *wxCYAN) << a << "-" << b;
    EXPECT_EQ(canvas().find_link(4094, 7)->get_line_width(), 1);
    Tev::Testing::save_screenshot(frame, "nodes-route-leaf-to-leaf");

    // 31 hangs off the leaf 12 alone: no route, standing colours, no line.
    ASSERT_TRUE(input.click(&canvas(), centre(31)));
    ASSERT_TRUE(pump_until([&] { return canvas().get_model().selected() == std::optional<uint2>(31); }));
    EXPECT_TRUE(quiet());
    EXPECT_EQ(lines_starting("Total Route Time"), 3u);
    EXPECT_TRUE(canvas().get_route_links().empty());
    EXPECT_EQ(canvas().find_link(12, 31)->get_outline_colour(), *wxRED);

    // A click on empty canvas ends both selections.
    ASSERT_TRUE(input.click(&canvas(), empty_point()));
    EXPECT_FALSE(canvas().get_model().selected());
    EXPECT_FALSE(canvas().get_model().previous());
    for (uint2 address : {7, 9, 12, 20, 31})
        EXPECT_EQ(canvas().find_node(address)->get_fill_colour(), *wxWHITE) << address;
    EXPECT_EQ(canvas().find_node(4094)->get_fill_colour(), green);

    // The node list selects on the canvas; Escape ends the selection.
    ComponentList* list = frame->get_node_list();
    long item = list->item_of(9);
    ASSERT_NE(item, -1);
    list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(pump_until([&] { return canvas().get_model().selected() == std::optional<uint2>(9); }));
    EXPECT_EQ(canvas().get_menu_node(), std::optional<uint2>(9));
    ASSERT_TRUE(Tev::Testing::focus(&canvas()));
    ASSERT_TRUE(input.key(&canvas(), WXK_ESCAPE));
    EXPECT_TRUE(pump_until([&] { return !canvas().get_model().selected(); }));
}

// A node pinned where the navigation window stands: the window moves to a
// corner where it covers no pinned node, and stays off it when the view
// scrolls or the window is collapsed and expanded.
TEST_F(Nodes, TheNavigationWindowNeverCoversAPinnedNode)
{
    canvas().set_tooltips_enabled(false);
    canvas().show_nav_window(true);
    Shapes::Navigation* navigation = canvas().get_navigation();
    ASSERT_NE(navigation, nullptr);
    const wxSize view = canvas().GetClientSize();
    EXPECT_TRUE(pump_until([&] {
        return navigation->is_expanded() && navigation->GetRect().GetBottomRight() == wxPoint(view.x - 1, view.y - 1);
    })) << "it starts in the bottom-right corner";
    const wxRect first = navigation->GetRect();
    auto covers = [&](uint2 address) {
        return navigation->GetRect().Intersects(canvas().find_node(address)->get_window_rect());
    };
    auto covers_none = [&] {
        for (uint2 address : {7, 9, 12, 20, 31, 4094})
            if (canvas().find_node(address)->is_locked() && covers(address))
                return false;
        return true;
    };

    // Dropped into the window's corner, the node stays there and the window goes.
    const wxPoint from = centre(12);
    const wxPoint to(first.x + first.width / 2, first.y + first.height / 2);
    ASSERT_TRUE(input.drag(&canvas(), from, to));
    ASSERT_TRUE(pump_until([&] { return canvas().find_node(12)->is_locked(); }));
    EXPECT_TRUE(canvas().find_node(12)->get_window_rect().Contains(to)) << "the node was not dropped there";
    EXPECT_TRUE(pump_until(covers_none)) << "the navigation window covers the pinned node";
    EXPECT_TRUE(navigation->IsShown());
    EXPECT_NE(navigation->GetRect(), first);
    Tev::Testing::save_screenshot(frame, "navigation-moved");

    // A new size of the view keeps it off the node.
    frame->SetSize(frame->GetSize() + wxSize(40, 30));
    EXPECT_TRUE(pump_until([&] { return canvas().GetClientSize() != view; }));
    ASSERT_TRUE(redrawn(&canvas()));
    EXPECT_TRUE(pump_until(covers_none)) << "after a new size";
    Tev::Testing::MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each([](std::size_t) {}),
              (std::vector<std::string>{"File", "View", "Pelgram Network", "Help"}));
    EXPECT_TRUE(covers_none());
}

TEST_F(Nodes, ADraggedNodeIsPinnedAndADragOnEmptyCanvasPansTheSavedView)
{
    AppConfig& config = *app().get_config();
    // A node's tool tip, shown while the pointer rests on it, would take the
    // next press.
    canvas().set_tooltips_enabled(false);
    wxPoint from = centre(9);
    auto before = places()[9];
    ASSERT_TRUE(input.drag(&canvas(), from, from + wxPoint(70, 40)));
    EXPECT_TRUE(pump_until([&] { return canvas().find_node(9)->is_locked(); }));
    EXPECT_EQ(canvas().find_node(9)->get_line_width(), 3);
    EXPECT_TRUE(config.get_node_bool(9, "is-locked"));
    auto pinned = places()[9];
    EXPECT_NE(pinned, before);
    // The layout pass the drag asked for keeps it there.
    passes_before = canvas().layout_passes();
    ASSERT_TRUE(tracked(6));
    EXPECT_EQ(places()[9], pinned);
    Tev::Testing::save_screenshot(frame, "nodes-dragged");

    // A click without a drag pins nothing.
    ASSERT_TRUE(input.click(&canvas(), centre(12)));
    EXPECT_FALSE(canvas().find_node(12)->is_locked());

    // The node menu frees one node; "Unlock All Positions" frees the rest.
    EXPECT_EQ(menu_of(9).back(), "Unlock Position");
    choose(9, command_unlock_position);
    EXPECT_FALSE(canvas().find_node(9)->is_locked());
    EXPECT_EQ(canvas().find_node(9)->get_line_width(), 1);
    EXPECT_FALSE(config.get_node_bool(9, "is-locked"));
    EXPECT_TRUE(canvas().find_node(20)->is_locked());
    passes_before = canvas().layout_passes();
    canvas().unlock_all();
    EXPECT_FALSE(canvas().find_node(20)->is_locked());
    EXPECT_FALSE(config.get_node_bool(20, "is-locked"));
    // The freed nodes are laid out again.
    ASSERT_TRUE(tracked(6));

    // Panning: the view follows the pointer and is saved for the router.
    wxPoint clicked = empty_point();
    ASSERT_TRUE(input.click(&canvas(), clicked));
    Shapes::Point origin = canvas().get_origin();
    // Elsewhere, and after the double-click time, so the press is a press:
    // a time, and nothing else, to wait for.
    wxPoint start = empty_point(clicked);
    const int double_click = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    pump_for(std::chrono::milliseconds((double_click > 0 ? double_click : 500) + 100));
    ASSERT_TRUE(input.drag(&canvas(), start, start + wxPoint(50, 30)));
    double scale = canvas().get_scale();
    EXPECT_NEAR(canvas().get_origin().x, origin.x - 50 / scale, 1.0 / scale);
    EXPECT_NEAR(canvas().get_origin().y, origin.y - 30 / scale, 1.0 / scale);
    EXPECT_DOUBLE_EQ(config.get_origin_x("4094"), canvas().get_origin().x);
    EXPECT_DOUBLE_EQ(config.get_origin_y("4094"), canvas().get_origin().y);
    EXPECT_FALSE(canvas().HasCapture());

    // The scale is saved as asked for, though the canvas shows at least 0.01.
    canvas().set_scale(0.005);
    EXPECT_DOUBLE_EQ(canvas().get_scale(), 0.01);
    EXPECT_DOUBLE_EQ(config.get_scale_factor("4094"), 0.005);
    EXPECT_EQ(frame->get_zoom_box()->GetValue(), "1%");
    canvas().set_scale(64.0);
    wxCommandEvent zoom_in(wxEVT_TOOL, MyFrame::id_zoom_in);
    frame->GetEventHandler()->ProcessEvent(zoom_in);
    EXPECT_DOUBLE_EQ(canvas().get_scale(), 64.0) << "6400% is the largest step";
    canvas().set_scale(0.3);
    frame->GetEventHandler()->ProcessEvent(zoom_in);
    EXPECT_GT(canvas().get_scale(), 0.3);
    EXPECT_DOUBLE_EQ(config.get_scale_factor("4094"), canvas().get_scale());
    wxCommandEvent restore(wxEVT_MENU, MyFrame::id_restore_view);
    frame->GetEventHandler()->ProcessEvent(restore);
    EXPECT_DOUBLE_EQ(canvas().get_scale(), 1.0);
    EXPECT_DOUBLE_EQ(config.get_origin_x("4094"), 0.0);
}

TEST_F(Nodes, TheNodeMenuFollowsTheNodeAndTheAccountsLevel)
{
    const std::vector<std::string> ordinary = {"Edit Settings", "Ping Node", "Verify Routing Table", "Reset Node"};
    EXPECT_EQ(menu_of(9, wxID_NONE, "node-menu"), ordinary);
    EXPECT_EQ(menu_of(20, wxID_NONE, "locked-node-menu"),
              (std::vector<std::string>{"Edit Settings", "Ping Node", "Verify Routing Table", "Reset Node", "-",
                                        "Unlock Position"}));
    EXPECT_EQ(menu_of(4094, wxID_NONE, "server-node-menu"),
              (std::vector<std::string>{"Edit Settings", "Ping Node", "Verify Routing Table", "Reset Node", "-",
                                        "Change Pelgram Address", "Search For Neighbors", "Broadcast Reset"}));

    // The keyboard's menu key opens the selected node's menu.
    ASSERT_TRUE(input.click(&canvas(), centre(12)));
    std::vector<std::string> shown;
    Tev::Testing::PopupMenuDriver menus([&](wxMenu& menu) {
        shown.push_back(menu.GetMenuItems()[0]->GetItemLabelText().ToStdString());
        return wxID_NONE;
    });
    ASSERT_TRUE(Tev::Testing::focus(&canvas()));
    ASSERT_TRUE(input.key(&canvas(), WXK_F10, wxMOD_SHIFT));
    EXPECT_TRUE(pump_until([&] { return !shown.empty(); })) << "Shift+F10 opened no menu";
    EXPECT_EQ(canvas().get_menu_node(), std::optional<uint2>(12));

    // A command chosen in the node list acts as on the canvas.
    menus.set_chooser([](wxMenu&) { return int(command_ping_node); });
    ComponentList* list = frame->get_node_list();
    long item = list->item_of(9);
    wxListEvent right(wxEVT_LIST_ITEM_RIGHT_CLICK, list->GetId());
    right.m_itemIndex = item;
    right.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(right);
    ASSERT_NE(canvas().find_node(9)->get_ping_dialog(), nullptr);
    EXPECT_TRUE(canvas().find_node(9)->get_ping_dialog()->IsShown());

    // A command for a node that went while its menu was open does nothing.
    // The node leaves the router's list before its link goes: one still
    // listed through 7 comes back on a derived link at the next relist.
    menus.set_chooser([&](wxMenu&) {
        server_command("pelgram drop-node 4094 20");
        server_command("pelgram drop-link 4094 7 20");
        EXPECT_TRUE(pump_until([&] { return canvas().find_node(20) == nullptr; })) << "node 20 did not go";
        return int(command_reset_node);
    });
    canvas().find_node(20)->on_right_click(centre(20));
    EXPECT_EQ(canvas().find_node(20), nullptr);
    EXPECT_EQ(lines_starting("Reset"), 0u);
}

// With one node selected, a right click on another opens the menu of the
// node under the pointer, and only that one: the toolkit's own context-menu
// notice of the same click opens none of the selected node's.
TEST_F(Nodes, ARightClickOpensTheMenuOfTheNodeUnderThePointer)
{
    ASSERT_TRUE(input.click(&canvas(), centre(7)));
    ASSERT_TRUE(pump_until([&] { return canvas().get_model().selected() == std::optional<uint2>(7); }));
    std::vector<std::optional<uint2>> opened;
    Tev::Testing::PopupMenuDriver menus([&](wxMenu&) {
        opened.push_back(canvas().get_menu_node());
        return int(wxID_NONE);
    });
    for (uint2 address : {9, 12}) {
        SCOPED_TRACE(address);
        opened.clear();
        ASSERT_TRUE(input.click(&canvas(), centre(address), wxMOUSE_BTN_RIGHT));
        EXPECT_TRUE(pump_until([&] { return !opened.empty(); })) << "no menu";
        // The toolkit's own notice of the click, were it to open a second.
        EXPECT_TRUE(quiet());
        EXPECT_EQ(opened, std::vector<std::optional<uint2>>{address});
    }
    // A command chosen there acts on that node.
    menus.set_chooser([](wxMenu&) { return int(command_ping_node); });
    ASSERT_TRUE(input.click(&canvas(), centre(9), wxMOUSE_BTN_RIGHT));
    EXPECT_TRUE(pump_until([&] { return canvas().find_node(9)->get_ping_dialog() != nullptr; }));
    EXPECT_EQ(canvas().find_node(7)->get_ping_dialog(), nullptr) << "the selected node's dialog opened";
    Tev::Testing::save_screenshot(frame, "right-click-other-node");
}

// The list's pictures come with its first items: every item shows its
// device's picture from the list's own set.
TEST_F(Nodes, TheNodeListShowsEachNodesDevicePicture)
{
    ComponentList* list = frame->get_node_list();
    ASSERT_EQ(list->GetItemCount(), long(canvas().get_model().nodes().size()));
    const wxImageList* pictures = list->GetImageList(wxIMAGE_LIST_SMALL);
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures->GetImageCount(), int(node_picture_codes().size()));
    for (const GraphNode& node : canvas().get_model().nodes()) {
        const long item = list->item_of(node.record.address);
        ASSERT_NE(item, -1) << node.record.address;
        wxListItem shown;
        shown.SetId(item);
        shown.SetMask(wxLIST_MASK_IMAGE);
        ASSERT_TRUE(list->GetItem(shown));
        EXPECT_EQ(shown.GetImage(), list->picture_of(node_picture_code(node.record))) << node.record.address;
    }
    EXPECT_NE(list->picture_of(-1), list->picture_of(0)) << "the server's node has a picture of its own";
}

// A right click on an item of the node list opens the node's menu at once,
// with no toolkit assertion first; one below the items opens none.
TEST_F(Nodes, ARightClickInTheNodeListOpensTheNodesMenu)
{
    ComponentList* list = frame->get_node_list();
    const wxPoint at = list_item_point(9);
    ASSERT_NE(at, wxPoint(-1, -1));
    std::vector<std::string> shown;
    Tev::Testing::PopupMenuDriver menus([&](wxMenu& menu) {
        shown.push_back(menu.GetMenuItems()[0]->GetItemLabelText().ToStdString());
        return int(wxID_NONE);
    });
    ASSERT_TRUE(input.click(list, at, wxMOUSE_BTN_RIGHT));
    EXPECT_TRUE(pump_until([&] { return !shown.empty(); })) << "no menu";
    EXPECT_EQ(canvas().get_menu_node(), std::optional<uint2>(9));
    Tev::Testing::save_screenshot(frame, "node-list-right-click");

    shown.clear();
    wxRect last;
    ASSERT_TRUE(list->GetItemRect(list->GetItemCount() - 1, last));
    wxPoint below(at.x, last.GetBottom() + 20);
    ASSERT_LT(below.y, list->GetClientSize().y);
    ASSERT_TRUE(input.click(list, below, wxMOUSE_BTN_RIGHT));
    EXPECT_TRUE(quiet());
    EXPECT_TRUE(shown.empty()) << "a menu for no node";
}

// In the node list the keyboard's menu key and Shift+F10 open the menu of
// the node whose item has the focus, as a right click does.
TEST_F(Nodes, TheMenuKeyAndShiftF10OpenTheNodesMenuInTheNodeList)
{
    ComponentList* list = frame->get_node_list();
    const wxPoint at = list_item_point(9);
    ASSERT_NE(at, wxPoint(-1, -1));
    ASSERT_TRUE(input.click(list, at));
    ASSERT_TRUE(pump_until([&] { return canvas().get_model().selected() == std::optional<uint2>(9); }));
    std::vector<std::optional<uint2>> opened;
    Tev::Testing::PopupMenuDriver menus([&](wxMenu& menu) {
        EXPECT_EQ(menu.GetMenuItems()[0]->GetItemLabelText(), "Edit Settings");
        opened.push_back(canvas().get_menu_node());
        return int(wxID_NONE);
    });
    const struct {
        int key;
        int modifiers;
        const char* name;
    } keys[] = {{WXK_F10, wxMOD_SHIFT, "Shift+F10"}, {WXK_MENU, wxMOD_NONE, "the menu key"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        opened.clear();
        ASSERT_TRUE(Tev::Testing::focus(list));
        input.key(list, k.key, k.modifiers);
        EXPECT_TRUE(pump_until([&] { return !opened.empty(); })) << "no menu";
        EXPECT_TRUE(quiet());
        EXPECT_EQ(opened, std::vector<std::optional<uint2>>{uint2(9)}) << "one menu, of the node with the focus";
    }
    Tev::Testing::save_screenshot(frame, "node-list-menu-key");
}

// The ping dialog closes with Escape and with its Close button.
TEST_F(Nodes, EscapeAndTheCloseButtonCloseThePingDialog)
{
    choose(9, command_ping_node);
    PingDialog* dialog = canvas().find_node(9)->get_ping_dialog();
    ASSERT_NE(dialog, nullptr);
    auto* close = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CLOSE));
    ASSERT_NE(close, nullptr) << "no Close button";
    Tev::Testing::save_screenshot(dialog, "ping-dialog");
    ASSERT_TRUE(Tev::Testing::focus(dialog->get_packet_size()));
    // The key's release finds no dialog any more.
    input.key(dialog, WXK_ESCAPE);
    EXPECT_TRUE(pump_until([&] { return canvas().find_node(9)->get_ping_dialog() == nullptr; })) << "Escape";

    choose(9, command_ping_node);
    dialog = canvas().find_node(9)->get_ping_dialog();
    ASSERT_NE(dialog, nullptr);
    close = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CLOSE));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(input.click(close, wxPoint(close->GetSize().x / 2, close->GetSize().y / 2)));
    EXPECT_TRUE(pump_until([&] { return canvas().find_node(9)->get_ping_dialog() == nullptr; })) << "Close";

    // Escape while a series runs: Start, which had the focus, is greyed then,
    // and the focus goes to Stop, so the key still reaches the dialog.
    server_command("echo-answer 4094 9 1 20000000");
    choose(9, command_ping_node);
    dialog = canvas().find_node(9)->get_ping_dialog();
    ASSERT_NE(dialog, nullptr);
    dialog->get_manual_stop()->SetValue(true);
    dialog->get_ping_delay()->set_value(200);
    wxButton* start = dialog->get_start();
    ASSERT_TRUE(input.click(start, wxPoint(start->GetSize().x / 2, start->GetSize().y / 2)));
    ASSERT_TRUE(pump_until([&] { return dialog->get_stop()->IsEnabled(); })) << "the series did not start";
    EXPECT_EQ(Tev::Testing::focused_within(dialog), dialog->get_stop());
    Tev::Testing::save_screenshot(dialog, "ping-running-focus");
    input.key(dialog, WXK_ESCAPE);
    EXPECT_TRUE(pump_until([&] { return canvas().find_node(9)->get_ping_dialog() == nullptr; }))
        << "Escape after Start";
    EXPECT_FALSE(canvas().find_node(9)->get_series().is_running()) << "closing stops the series";
}

class LowAccess : public Nodes {
protected:
    LowAccess() { script = {"account-level op 2000"}; }
};

TEST_F(LowAccess, OnlyPingAndSearchAreEnabled)
{
    EXPECT_EQ(canvas().get_access_level(), 2000u);
    EXPECT_EQ(menu_of(9, wxID_NONE, "low-access-node-menu"),
              (std::vector<std::string>{"(Edit Settings)", "Ping Node", "(Verify Routing Table)", "(Reset Node)"}));
    EXPECT_EQ(menu_of(4094), (std::vector<std::string>{"(Edit Settings)", "Ping Node", "(Verify Routing Table)",
                                                       "(Reset Node)", "-", "(Change Pelgram Address)",
                                                       "Search For Neighbors", "(Broadcast Reset)"}));
}

TEST_F(Nodes, ResetVerifyAndBroadcastResetLogEachOutcome)
{
    const struct {
        const char* answer;
        int command;
        uint2 node;
        const char* line;
    } cases[] = {
        // Each names the node that answered.
        {"reset-answer 4094 9 1", command_reset_node, 9, "Reset node succeeded for [9] Ridge"},
        {"reset-answer 4094 9 2", command_reset_node, 9,
         "Reset Node Failed for [9] Ridge: invalid Pelgram address specified"},
        {"reset-answer 4094 9 3", command_verify_routing, 9,
         "Verify Routing Tables failed for [9] Ridge: communications failed"},
        {"reset-answer 4094 12 1", command_verify_routing, 12, "Verify Routing Tables succeeded for [12] Creek"},
        {"fault 512 reject 1", command_reset_node, 12, "Reset Node Failed for [12] Creek: transaction not supported"},
        {"fault 512 none", command_broadcast_reset, 4094, "Broadcast reset succeeded"},
        {"reset-answer 4094 4095 3", command_broadcast_reset, 4094, "Broadcast reset failed: communication failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        server_command(c.answer);
        std::size_t before = lines_starting(c.line);
        choose(c.node, c.command);
        EXPECT_TRUE(pump_until([&] { return lines_starting(c.line) > before; }));
    }
    EXPECT_FALSE(canvas().is_broadcast_reset_pending());

    // A second request while one is on its way is refused.
    server_command("fault 512 delay 1500");
    choose(9, command_reset_node);
    choose(9, command_reset_node);
    EXPECT_TRUE(logged("Failed to start resetting router: Transaction already pending"));
    choose(4094, command_broadcast_reset);
    choose(4094, command_broadcast_reset);
    EXPECT_TRUE(logged("Failed to start broadcast reset: Transaction already pending"));
    EXPECT_TRUE(pump_until([&] { return !canvas().is_broadcast_reset_pending(); }));
    Tev::Testing::save_screenshot(frame, "nodes-resets");
}

TEST_F(Nodes, ChangePelgramAddressSetsTheRouterDevicesSetting)
{
    // The router's device, named as the router.
    server_command("map add 4094 40");
    server_command("setting 4094 79 0ffe");
    auto change_to = [&](int value, int answer) {
        wxTEST_DIALOG(choose(4094, command_change_address),
                      Strandview::Testing::DriveModal<Tev::Gui::IntEntryDialog>([&](Tev::Gui::IntEntryDialog& dialog) {
                          EXPECT_EQ(dialog.value, 4094) << "the server node's address is offered";
                          EXPECT_EQ(dialog.get_spin()->get_min(), 1);
                          EXPECT_EQ(dialog.get_spin()->get_max(), 4094);
                          EXPECT_FALSE(dialog.get_spin()->set_value(4095));
                          EXPECT_FALSE(dialog.get_spin()->set_value(0));
                          dialog.value = value;
                          return answer;
                      }));
    };
    change_to(4000, wxID_OK);
    EXPECT_TRUE(logged("Change server address succeeded"));
    EXPECT_EQ(server_reply("get-setting 4094 79"), "ok 0fa0");
    change_to(100, wxID_CANCEL);
    EXPECT_TRUE(quiet());
    EXPECT_EQ(server_reply("get-setting 4094 79"), "ok 0fa0") << "Cancel changes nothing";

    server_command("map delete 4094");
    change_to(4001, wxID_OK);
    EXPECT_TRUE(logged("Change server address failed: invalid device name"));
}

TEST_F(Nodes, PingSeriesReportInTheDialogAndTheLog)
{
    server_command("echo-answer 4094 9 1 20000000");
    choose(9, command_ping_node);
    PingDialog* dialog = canvas().find_node(9)->get_ping_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Ping Setup - Node 9");
    EXPECT_EQ(dialog->get_packet_size()->get_value(), 12) << "the remembered 10 is refused";
    EXPECT_EQ(dialog->get_ping_count()->get_value(), 10);
    EXPECT_EQ(dialog->get_ping_delay()->get_value(), 100);
    EXPECT_TRUE(dialog->get_keep_connection()->GetValue());
    // The originators: the server and every node, one entry each.
    EXPECT_EQ(dialog->get_originator()->GetCount(), 7u);
    EXPECT_EQ(dialog->get_originator()->GetString(0), "server");

    dialog->get_ping_count()->set_value(3);
    dialog->get_ping_delay()->set_value(0);
    dialog->get_keep_connection()->SetValue(false);
    press(dialog->get_start());
    EXPECT_FALSE(dialog->get_start()->IsEnabled());
    EXPECT_TRUE(dialog->get_stop()->IsEnabled());
    EXPECT_TRUE(pump_until([&] { return dialog->get_start()->IsEnabled(); })) << "the series ends";
    std::vector<std::string> shown = dialog->get_grid()->messages();
    ASSERT_EQ(shown.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shown[std::size_t(i)], "Reply from 9: bytes=12 time=20 msec");
    std::string statistics = "Ping statistics for 9:\n     Packets: Sent = 3,   Received = 3,   Lost = 0 (0% loss),\n"
                             "Approximate round trip times in milli-seconds:\n     Minimum = 20ms,   Maximum = 20ms,   "
                             "Average = 20ms";
    EXPECT_EQ(shown[3], statistics);
    EXPECT_TRUE(logged(statistics));
    EXPECT_EQ(dialog->GetTitle(), "Ping Setup - Node 9");
    Tev::Testing::save_screenshot(dialog, "ping-finished");
    EXPECT_TRUE(dialog->get_grid()->IsVisible(3, 0, true)) << "the statistics show whole at the dialog's own size";

    // A series of more replies than the grid shows: the statistics, the
    // newest row, still show whole (they once stood with only their first
    // line above the grid's edge).
    dialog->get_ping_count()->set_value(12);
    press(dialog->get_start());
    EXPECT_TRUE(pump_until([&] { return dialog->get_start()->IsEnabled(); })) << "the series ends";
    ASSERT_EQ(dialog->get_grid()->messages().size(), 13u);
    ASSERT_TRUE(quiet());
    ASSERT_TRUE(redrawn(dialog->get_grid()));
    EXPECT_TRUE(dialog->get_grid()->IsVisible(12, 0, true)) << "the statistics are cut at the grid's edge";
    Tev::Testing::save_screenshot(dialog, "ping-long-series-finished");
    dialog->get_ping_count()->set_value(3);

    // From another node: the stand-in hears a PelCtrl echo request.
    server_command("log on");
    std::size_t from = server->line_count();
    dialog->get_originator()->select_by_data(7);
    dialog->get_ping_count()->set_value(1);
    press(dialog->get_start());
    EXPECT_TRUE(pump_until([&] { return dialog->get_start()->IsEnabled(); }));
    EXPECT_TRUE(pump_until([&] {
        for (const std::string& line : server->lines())
            if (line.rfind("in ", 0) == 0 && line.find(" 522 ") != std::string::npos)
                return true;
        return false;
    })) << "no PelCtrl request after line " << from;
    server_command("log off");
    EXPECT_EQ(dialog->get_grid()->messages().front(), "Reply from 9: bytes=12 time=20 msec");

    // A node the echo cannot reach.
    server_command("fault 522 outcome 3");
    press(dialog->get_start());
    EXPECT_TRUE(pump_until([&] { return dialog->get_start()->IsEnabled(); }));
    EXPECT_EQ(dialog->get_grid()->messages().front(), "Pinging 9  Ping failed: Unreachable node");
    server_command("fault 522 none");

    // Keeping the node's link open.
    dialog->get_originator()->SetSelection(0);
    dialog->get_keep_connection()->SetValue(true);
    press(dialog->get_start());
    EXPECT_TRUE(logged("Started managing router connection."));
    EXPECT_TRUE(pump_until([&] { return dialog->get_start()->IsEnabled(); }));

    // Closing during an endless series stops it, writes its statistics and
    // stores the node's values.
    dialog->get_manual_stop()->SetValue(true);
    wxCommandEvent checked(wxEVT_CHECKBOX, PingDialog::id_manual_stop);
    dialog->GetEventHandler()->ProcessEvent(checked);
    EXPECT_FALSE(dialog->get_ping_count()->IsEnabled());
    dialog->get_ping_delay()->set_value(50);
    dialog->get_ping_count()->set_value(7);
    dialog->get_keep_connection()->SetValue(false);
    press(dialog->get_start());
    EXPECT_EQ(canvas().find_node(9)->get_series().get_count(), 4294967295u);
    EXPECT_TRUE(pump_until([&] { return dialog->get_grid()->messages().size() >= 2; }));
    Tev::Testing::save_screenshot(dialog, "ping-running");
    std::size_t statistics_lines = lines_starting("Ping statistics for 9:");
    dialog->Close();
    EXPECT_TRUE(pump_until([&] { return canvas().find_node(9)->get_ping_dialog() == nullptr; }));
    EXPECT_FALSE(canvas().find_node(9)->get_series().is_running());
    EXPECT_EQ(lines_starting("Ping statistics for 9:"), statistics_lines + 1);
    AppConfig& config = *app().get_config();
    EXPECT_EQ(config.get_node_int(9, "ping_count"), 7);
    EXPECT_EQ(config.get_node_int(9, "ping_delay"), 50);
    EXPECT_TRUE(config.get_node_bool(9, "ping_manual_stop"));
    EXPECT_FALSE(config.get_node_bool(9, "ping_maintain_connection", true));

    // Opened again, the dialog shows what was stored.
    choose(9, command_ping_node);
    dialog = canvas().find_node(9)->get_ping_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_ping_count()->get_value(), 7);
    EXPECT_TRUE(dialog->get_manual_stop()->GetValue());
    EXPECT_FALSE(dialog->get_ping_count()->IsEnabled());
}

TEST_F(Nodes, ANodeWithAShownDialogStaysUntilTheDialogCloses)
{
    choose(31, command_ping_node);
    ASSERT_NE(canvas().find_node(31)->get_ping_dialog(), nullptr);
    // 31's only link is derived through 12; 12 leaves the network.
    server_command("pelgram drop-node 4094 31");
    EXPECT_TRUE(pump_until([&] { return canvas().find_link(12, 31) == nullptr; }, std::chrono::milliseconds(15000)));
    EXPECT_TRUE(quiet());
    ASSERT_NE(canvas().find_node(31), nullptr) << "held by its dialog";
    canvas().find_node(31)->get_ping_dialog()->Close();
    EXPECT_TRUE(pump_until([&] { return canvas().find_node(31) == nullptr; }, std::chrono::milliseconds(8000)))
        << "swept within 5000 ms of the close";
}

TEST_F(Nodes, SearchForNeighborsOnTheRoutersPort)
{
    app().limits.continuing_ms = 200;
    server_command("map add 4094 40");
    EXPECT_TRUE(pump_until([&] {
        const auto& names = frame->get_port_names();
        return std::find(names.begin(), names.end(), "PelgramPortA") != names.end();
    })) << "the frame learns the server's ports from its map";

    choose(4094, command_search_neighbours);
    NodeFinderDialog* dialog = canvas().find_node(4094)->get_search_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Search For Neighbors");
    ASSERT_EQ(dialog->get_ports()->GetCount(), 1u);
    EXPECT_EQ(dialog->get_ports()->GetString(0), "4094");
    EXPECT_EQ(dialog->get_ports()->GetSelection(), 0);
    EXPECT_TRUE(dialog->get_start()->IsEnabled());
    EXPECT_FALSE(dialog->get_stop()->IsEnabled());
    dialog->get_ports()->SetSelection(wxNOT_FOUND);
    wxCommandEvent deselected(wxEVT_LISTBOX, dialog->get_ports()->GetId());
    deselected.SetInt(-1);
    dialog->get_ports()->GetEventHandler()->ProcessEvent(deselected);
    EXPECT_FALSE(dialog->get_start()->IsEnabled());
    dialog->get_ports()->SetSelection(0);
    dialog->get_ports()->GetEventHandler()->ProcessEvent(deselected);
    EXPECT_TRUE(dialog->get_start()->IsEnabled());

    press(dialog->get_start());
    EXPECT_FALSE(dialog->is_idle());
    EXPECT_TRUE(logged("Search For Neighbors Started on 4094"));
    EXPECT_TRUE(logged("... continuing search for neighbors on 4094 ... "));
    Tev::Testing::save_screenshot(dialog, "search-running");
    MessageGrid* messages = dialog->get_grid();
    EXPECT_TRUE(messages->IsVisible(messages->GetNumberRows() - 1, 0, true)) << "the newest message shows whole";
    press(dialog->get_stop());
    EXPECT_TRUE(logged("Search For Neighbors Stopped on 4094"));
    EXPECT_TRUE(dialog->get_start()->IsEnabled());
    std::size_t continuing = lines_starting("... continuing");
    // A line that must not come: longer than twice the time between them goes by.
    pump_for(std::chrono::milliseconds(2 * app().limits.continuing_ms + 100));
    EXPECT_EQ(lines_starting("... continuing"), continuing) << "none after stop";

    // A failure reason; closing while searching stops and tells the node.
    server_command("pelgram neighbours 4094 3");
    press(dialog->get_start());
    EXPECT_TRUE(logged("Search For Neighbors Failed on 4094: Communication Disabled"));
    std::size_t stopped = lines_starting("Search For Neighbors Stopped on 4094");
    dialog->Close();
    EXPECT_EQ(lines_starting("Search For Neighbors Stopped on 4094"), stopped + 1);
    EXPECT_TRUE(pump_until([&] { return canvas().find_node(4094)->get_search_dialog() == nullptr; }));
}

} // namespace

namespace {

// A node is found by typing the start of its address or of its name, in
// the node list (whose items begin with the address unless sorted by name)
// and on the graph; Page Down, Page Up, Home and End move the selection
// through the list's order on the graph too, and the node chosen is in view.
TEST_F(Nodes, TypingAndPageKeysFindANodeInTheListAndOnTheGraph)
{
    ComponentList* list = frame->get_node_list();
    auto selected = [&] { return canvas().get_model().selected().value_or(0); };
    auto listed = [&] { return list->address_of(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)); };
    // Its middle: at 400 % a box is wider than the view.
    auto in_view = [&](uint2 address) { return canvas().GetClientRect().Contains(centre(address)); };
    auto status = [&] { return frame->get_status_bar()->GetStatusText(0).utf8_string(); };
    // Keys more than the type-ahead's pause apart are each a search of their own.
    auto pause = [] { pump_for(std::chrono::milliseconds(Strandview::TypeAhead::pause_ms + 100)); };

    // Sorted by name (the saved configuration's).
    ASSERT_TRUE(Tev::Testing::focus(list));
    ASSERT_TRUE(input.type(list, "rid"));
    EXPECT_TRUE(pump_until([&] { return selected() == 9 && listed() == 9; })) << selected();
    EXPECT_EQ(status(), "Find: rid");
    // Unsorted the items begin with the address: its digits and the names still find.
    wxWindow* sort = frame->FindWindow(MyFrame::id_sort_by_name);
    ASSERT_TRUE(input.click(sort, wxPoint(8, sort->GetSize().y / 2)));
    ASSERT_TRUE(pump_until([&] { return !list->is_sorted_by_name(); }));
    ASSERT_TRUE(Tev::Testing::focus(list));
    pause();
    ASSERT_TRUE(input.type(list, "12"));
    EXPECT_TRUE(pump_until([&] { return selected() == 12 && listed() == 12; })) << selected();
    pause();
    ASSERT_TRUE(input.type(list, "Tow"));
    EXPECT_TRUE(pump_until([&] { return selected() == 20; })) << selected();
    pause();
    ASSERT_TRUE(input.type(list, "q"));
    EXPECT_TRUE(pump_until([&] { return status() == "Find: q (no node's address or name begins so)"; }));
    EXPECT_EQ(selected(), 20) << "nothing named: the selection stays";
    Tev::Testing::save_screenshot(frame, "found-in-list");

    // On the graph, zoomed in so that most nodes lie outside the view.
    ASSERT_TRUE(type_zoom("400"));
    ASSERT_TRUE(redrawn(&canvas()));
    EXPECT_FALSE(in_view(12));
    ASSERT_TRUE(Tev::Testing::focus(&canvas()));
    pause();
    ASSERT_TRUE(input.type(&canvas(), "cre"));
    EXPECT_TRUE(pump_until([&] { return selected() == 12 && listed() == 12; })) << selected();
    ASSERT_TRUE(redrawn(&canvas()));
    EXPECT_TRUE(in_view(12)) << "the node found is brought into view";
    Tev::Testing::save_screenshot(frame, "found-on-graph");
    // The list's order unsorted is the model's: 4094 7 9 12 20 31.
    ASSERT_TRUE(input.key(&canvas(), WXK_END));
    EXPECT_TRUE(pump_until([&] { return selected() == 31 && in_view(31); })) << selected();
    ASSERT_TRUE(input.key(&canvas(), WXK_HOME));
    EXPECT_TRUE(pump_until([&] { return selected() == 4094 && in_view(4094); })) << selected();
    ASSERT_TRUE(input.key(&canvas(), WXK_PAGEDOWN));
    EXPECT_TRUE(pump_until([&] { return selected() != 4094; })) << "Page Down moves the selection";
    const uint2 paged = selected();
    EXPECT_TRUE(in_view(paged));
    ASSERT_TRUE(input.key(&canvas(), WXK_PAGEUP));
    EXPECT_TRUE(pump_until([&] { return selected() == 4094; })) << selected();
    Tev::Testing::save_screenshot(frame, "paged-on-graph");
    Tev::Testing::MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each([](std::size_t) {}), (std::vector<std::string>{"File", "View", "Pelgram Network", "Help"}));
}

} // namespace
