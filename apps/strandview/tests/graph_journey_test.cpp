#include "apps/strandview/tests/support/graph_fixture.h"

#include "apps/strandview/canvas.h"
#include "apps/strandview/graph_shapes.h"
#include "apps/strandview/node_list.h"
#include "foundation/registry_manager.h"
#include "gui/controls.h"
#include "shapes/navigation.h"
#include "gui/file_questions.h"
#include "testsupport/gui/desktop_print_dialog.h"
#include "testsupport/gui/gtk_diagnostics.h"
#include "testsupport/gui/menu_opener.h"
#include "testsupport/process.h"

#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include <signal.h>

namespace {

namespace fs = std::filesystem;
using Strandview::MyCanvas;
using Strandview::MyFrame;
using Strandview::MyNode;
using Tev::Testing::pump_for;
using Tev::Testing::pump_until;

class Graph : public Strandview::Testing::GraphTest {};

TEST_F(Graph, TracksTheSavedRoutersNetworkLaysItOutAndFollowsItsChanges)
{
    write_config();
    ASSERT_TRUE(start_tracking());
    ASSERT_TRUE(pump_until([&] { return frame->get_status_bar()->get_pane()->get_text() == "Connected: " + host; }))
        << frame->get_status_bar()->get_pane()->get_text() << " / " << app().get_logins()->get_server_address().c_str();
    Tev::Gui::MyChoice* choice = frame->get_router_choice();
    ASSERT_TRUE(pump_until([&] { return choice->GetCount() == 2 && choice->GetStringSelection() == "4094"; }))
        << choice->GetCount() << " [" << choice->GetStringSelection() << "] saved "
        << app().get_config()->router_selection.c_str() << " " << app().get_config()->load_error.c_str();
    EXPECT_EQ(frame->GetTitle(), "Strandview - 4094");
    ASSERT_TRUE(tracked(6));

    // Six nodes: the server's green, the others white; the unlocked ones at
    // distinct places inside the graph, the pinned one where it was stored.
    std::set<std::pair<double, double>> seen;
    for (const auto& [address, place] : places()) {
        MyNode* node = canvas().find_node(address);
        EXPECT_EQ(node->get_fill_colour(), address == 4094 ? wxColour(0, 255, 0) : *wxWHITE) << address;
        if (address == 20)
            continue;
        EXPECT_TRUE(seen.insert(place).second) << address << " shares its place";
        EXPECT_GE(place.first, 0) << address;
        EXPECT_LE(place.first, canvas().get_graph_width()) << address;
        EXPECT_GE(place.second, 0) << address;
        EXPECT_LE(place.second, canvas().get_graph_height()) << address;
    }
    EXPECT_EQ(places()[20], std::make_pair(250.0, 120.0));
    EXPECT_EQ(canvas().find_node(20)->get_line_width(), 3);
    EXPECT_TRUE(canvas().find_node(20)->is_locked());
    EXPECT_EQ(canvas().find_node(7)->get_line_width(), 1);
    EXPECT_EQ(canvas().find_node(20)->get_label(), " [20] Tower3 ");
    EXPECT_EQ(canvas().find_node(31)->get_label(), " [31] ");
    EXPECT_EQ(canvas().find_link(4094, 7)->get_label(), "120");
    EXPECT_EQ(canvas().find_link(12, 31)->get_outline_colour(), *wxRED) << "derived: static";
    EXPECT_EQ(canvas().find_link(7, 9)->get_outline_colour(), *wxBLACK);
    // The network as first read is one line, not one a link; the link the
    // tracker derives later from the node list has its own.
    EXPECT_TRUE(logged("Router 4094: 5 nodes and 4 links (0 static, 4 dynamic), as the network is first read"));
    EXPECT_TRUE(logged("static link added from 12(leaf) to 31(leaf) with 500 msec"));
    for (const std::string& line : log_lines())
        EXPECT_EQ(line.find("dynamic link added"), std::string::npos) << line;

    // The node list, sorted by name: unnamed nodes first.
    Strandview::ComponentList* list = frame->get_node_list();
    // Each item's text with the address it stands for.
    auto listed = [&] {
        std::vector<std::string> items;
        for (int i = 0; i < list->GetItemCount(); ++i)
            items.push_back(list->GetItemText(i).ToStdString() + "=" + std::to_string(list->address_of(i)));
        return items;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{" [31] =31", "Creek  [12] =12", "Hilltop  [7] =7",
                                                  "PelgramServer  [4094] =4094", "Ridge  [9] =9", "Tower3  [20] =20"}));
    Tev::Testing::save_screenshot(frame, "graph-tracked");

    // A layout pass keeps the pinned node where it is.
    passes_before = canvas().layout_passes();
    lay_out();
    EXPECT_EQ(places()[20], std::make_pair(250.0, 120.0));
    // The layout files name the stations: the user's only.
    for (const char* name : {"temp.dot", "temp.stv"}) {
        fs::path file = fs::path(canvas().get_work_folder()) / name;
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
            << name;
    }

    // Changes made on the server mid-run.
    passes_before = canvas().layout_passes();
    const int idle_before = canvas().idle_layout_passes();
    server_command("pelgram drop-node 4094 20");
    server_command("pelgram drop-link 4094 7 20");
    EXPECT_TRUE(logged("link deleted from 7 to 20"));
    ASSERT_TRUE(tracked(5)) << "the leaf went with its link";
    // Laid out as soon as no more reports waited, in the layout timer's
    // place: half a second on, the timer lays nothing out again.
    EXPECT_GT(canvas().idle_layout_passes(), idle_before);
    const int passes_now = canvas().layout_passes();
    // A pass that must not come has nothing to wait for: the layout timer's
    // half second, and some, goes by.
    Tev::Testing::pump_for(std::chrono::milliseconds(700));
    EXPECT_EQ(canvas().layout_passes(), passes_now) << "one pass for the changes";
    EXPECT_EQ(listed(), (std::vector<std::string>{" [31] =31", "Creek  [12] =12", "Hilltop  [7] =7",
                                                  "PelgramServer  [4094] =4094", "Ridge  [9] =9"}));
    server_command("pelgram link 4094 9 4 1 12 5 0 300");
    EXPECT_TRUE(logged("link changed from 9(router) to 12(leaf) from 250 to 300 msec"));
    passes_before = canvas().layout_passes();
    server_command("map rename Creek Brook");
    ASSERT_TRUE(pump_until([&] { return canvas().find_node(12)->get_label() == " [12] Brook "; }, std::chrono::milliseconds(15000)));
    EXPECT_EQ(canvas().find_node(12)->get_record().device_name, "Brook") << "the node took the changed record";
    EXPECT_EQ(canvas().find_node(12)->get_record().address, 12);
    ASSERT_TRUE(tracked(5));
    EXPECT_EQ(canvas().find_link(9, 12)->get_label(), "300");
    // The renamed node's item alone changed, and stands in its new place.
    EXPECT_EQ(listed(), (std::vector<std::string>{" [31] =31", "Brook  [12] =12", "Hilltop  [7] =7",
                                                  "PelgramServer  [4094] =4094", "Ridge  [9] =9"}));
    server_command("pelgram drop-router 4093");
    ASSERT_TRUE(pump_until([&] { return choice->GetCount() == 1; }));
    EXPECT_EQ(choice->GetStringSelection(), "4094");
    Tev::Testing::save_screenshot(frame, "graph-changed");

    // On close the server's file holds the router and the placement.
    frame->Close();
    ASSERT_TRUE(pump_until([&] { return app().get_frame() == nullptr; }));
    frame = nullptr;
    app().release_program();
    // The server's own file, its host's and port's (the host's file the test
    // began from stays as it was).
    std::string saved = Tev::Testing::read_file(config_dir() / ("localhost_" + std::to_string(port) + ".xml"));
    EXPECT_NE(saved.find("<router_selection>4094</router_selection>"), std::string::npos);
    EXPECT_NE(saved.find("<xpos>"), std::string::npos);
    EXPECT_NE(saved.find("name=\"locked-x\">250<"), std::string::npos);
    EXPECT_NE(Tev::Testing::read_file(config_dir() / "localhost.xml").find("<xpos>40</xpos>"), std::string::npos);
}

// The demonstration's router 4094 read at 25%, 50%, 100% and 200%: boxes,
// their text and the link labels drawn at the view's scale, so no two boxes
// lie on one another and a box is hit where it is drawn; after the pad's
// Fit every node lies inside the canvas.
TEST_F(Graph, TheDemonstrationsGraphReadsAtEveryZoom)
{
    // A first start follows the first router (listed after the routers
    // enumeration started), which has a graph too.
    ASSERT_TRUE(start_demo());
    EXPECT_EQ(frame->get_router_choice()->GetStringSelection(), "4093");
    ASSERT_TRUE(tracked(3));
    // Small enough to be shown at 100%, and clear of the pan pad (which once
    // covered the server node's address) and of the navigation window.
    EXPECT_DOUBLE_EQ(canvas().get_scale(), 1.0);
    const wxRect overview = canvas().get_navigation()->GetRect();
    for (uint2 address : {4093, 21, 22}) {
        const wxRect box = canvas().find_node(address)->get_window_rect();
        EXPECT_FALSE(box.Intersects(pad_rect())) << address;
        EXPECT_FALSE(box.Intersects(overview)) << address;
    }
    Tev::Testing::save_screenshot(frame, "demo-first-router");
    passes_before = canvas().layout_passes();
    pick_router("4094");
    ASSERT_TRUE(tracked(13));
    EXPECT_EQ(canvas().find_node(4094)->get_label(), " [4094] DemoServer ");
    canvas().set_tooltips_enabled(false);
    auto boxes = [&] {
        std::map<uint2, wxRect> out;
        for (const auto& node : canvas().get_model().nodes())
            out[node.record.address] = canvas().find_node(node.record.address)->get_window_rect();
        return out;
    };
    for (double zoom : {0.25, 0.5, 1.0, 2.0}) {
        canvas().set_scale(zoom);
        MyNode* server = canvas().find_node(4094);
        canvas().centre_on(server->get_position(), false);
        auto shown = boxes();
        for (const auto& [address, rect] : shown) {
            MyNode* node = canvas().find_node(address);
            EXPECT_NEAR(rect.width, node->get_width() * zoom, 2.0) << address << " at " << zoom;
            EXPECT_NEAR(rect.height, node->get_height() * zoom, 2.0) << address << " at " << zoom;
            wxPoint middle(rect.x + rect.width / 2, rect.y + rect.height / 2);
            EXPECT_EQ(canvas().find_shape_at(middle.x, middle.y, false).get(), node) << address << " at " << zoom;
            for (const auto& [other, other_rect] : shown) {
                if (other > address) {
                    EXPECT_FALSE(rect.Intersects(other_rect)) << address << " and " << other << " at " << zoom;
                }
            }
        }
        canvas().Refresh();
        Tev::Testing::save_screenshot(frame, "demo-zoom-" + std::to_string(static_cast<int>(zoom * 100)));
    }

    press_fit();
    wxRect client(wxPoint(0, 0), canvas().GetClientSize());
    for (const auto& [address, rect] : boxes())
        EXPECT_TRUE(client.Contains(rect)) << address << " at " << canvas().get_scale() << ": " << rect.x << ","
                                           << rect.y << " " << rect.width << "x" << rect.height;
    canvas().Refresh();
    Tev::Testing::save_screenshot(frame, "demo-zoom-fit");
}

// The demonstration's link between 5 and 6 comes and goes every six
// seconds; dot lays the graph out afresh each time, which once shifted the
// whole picture some 38 pixels. The nodes the change does not touch stay
// where they were on the screen, so a click aimed at one a moment before
// still finds it.
TEST_F(Graph, NodesALinkChangeDoesNotTouchKeepTheirPlaceOnTheScreen)
{
    ASSERT_TRUE(start_demo());
    ASSERT_TRUE(tracked(3));
    passes_before = canvas().layout_passes();
    pick_router("4094");
    ASSERT_TRUE(tracked(13));
    canvas().set_tooltips_enabled(false);
    auto flapping = [&] { return canvas().find_link(5, 6) != nullptr; };
    auto boxes = [&] {
        std::map<uint2, wxRect> out;
        for (const auto& node : canvas().get_model().nodes())
            if (node.record.address != 5 && node.record.address != 6)
                out[node.record.address] = canvas().find_node(node.record.address)->get_window_rect();
        return out;
    };
    for (int change = 0; change < 2; ++change) {
        SCOPED_TRACE(change == 0 ? "the first change" : "the second change");
        const bool was = flapping();
        const auto before = boxes();
        // Laid out after the link came or went (the drifting links' passes
        // meanwhile move nothing either).
        passes_before = canvas().layout_passes();
        ASSERT_TRUE(pump_until([&] { return flapping() != was; }, std::chrono::milliseconds(20000)))
            << "the link between 5 and 6 did not change";
        ASSERT_TRUE(tracked(13));
        canvas().Refresh();
        Tev::Testing::save_screenshot(frame, std::string("flapping-link-") + (flapping() ? "came" : "went"));
        const auto after = boxes();
        for (const auto& [address, box] : before)
            EXPECT_EQ(after.at(address), box) << "node " << address << " moved from " << box.x << "," << box.y << " to "
                                              << after.at(address).x << "," << after.at(address).y;
        // A click where node 9 was a moment ago selects it.
        const wxRect aimed = before.at(9);
        ASSERT_TRUE(input.click(&canvas(), wxPoint(aimed.x + aimed.width / 2, aimed.y + aimed.height / 2)));
        EXPECT_TRUE(pump_until([&] { return canvas().get_model().selected() == uint2(9); }));
        ASSERT_TRUE(input.key(&canvas(), WXK_ESCAPE));
        ASSERT_TRUE(pump_until([&] { return !canvas().get_model().selected(); }));
    }
}

// Every zoom of the zoom box's list draws the graph and leaves the windows
// drawn: text too large for the font library is left out, never a window
// (6400% once blanked every pane, 100% did not bring them back, and the
// saved zoom blanked the next start too).
TEST_F(Graph, EveryZoomTheListOffersDrawsAndTheWindowsStayDrawn)
{
    write_config();
    Tev::Testing::GtkDiagnostics diagnostics;
    ASSERT_TRUE(start_tracking());
    ASSERT_TRUE(tracked(6));
    canvas().set_tooltips_enabled(false);
    wxComboBox* zoom = frame->get_zoom_box();
    auto failures = [&] {
        std::vector<std::string> bad;
        for (const std::string& line : diagnostics.take())
            if (line.find("drawing failure") != std::string::npos || line.find("scaled font") != std::string::npos)
                bad.push_back(line);
        return bad;
    };
    auto choose = [&](const wxString& label) {
        int index = zoom->FindString(label);
        ASSERT_NE(index, wxNOT_FOUND) << label;
        zoom->SetSelection(index);
        wxCommandEvent picked(wxEVT_COMBOBOX, zoom->GetId());
        picked.SetInt(index);
        picked.SetString(label);
        picked.SetEventObject(zoom);
        zoom->GetEventHandler()->ProcessEvent(picked);
        canvas().centre_on(canvas().find_node(4094)->get_position(), false);
        ASSERT_TRUE(redrawn(&canvas()));
        ASSERT_TRUE(redrawn(frame->get_node_list()));
    };
    for (unsigned i = 0; i < zoom->GetCount(); ++i) {
        const wxString label = zoom->GetString(i);
        SCOPED_TRACE(label.utf8_string());
        choose(label);
        EXPECT_EQ(zoom->GetValue(), label);
        if (label == "100%" || label == "1600%" || label == "6400%")
            Tev::Testing::save_screenshot(frame, "zoom-list-" + label.utf8_string().substr(0, label.length() - 1));
        EXPECT_EQ(failures(), std::vector<std::string>{});
    }
    // Back at 100% every pane draws: the node list and the log are not blank.
    choose("100%");
    EXPECT_FALSE(Tev::Testing::is_blank(Tev::Testing::capture(frame->get_node_list())));
    EXPECT_FALSE(Tev::Testing::is_blank(Tev::Testing::capture(&canvas())));
    Tev::Testing::MenuOpener menus(frame);
    EXPECT_EQ(menus.open_each([](std::size_t) {}).size(), 4u);
    EXPECT_EQ(failures(), std::vector<std::string>{});

    // A typed zoom above the list's largest is held to it.
    zoom->SetValue("1000000000");
    wxCommandEvent typed(wxEVT_TEXT_ENTER, zoom->GetId());
    typed.SetEventObject(zoom);
    zoom->GetEventHandler()->ProcessEvent(typed);
    EXPECT_DOUBLE_EQ(canvas().get_scale(), 64.0);
    EXPECT_EQ(zoom->GetValue(), "6400%");
}

// A typed zoom keeps the view's centre: after the pad's Fit, 25%, 50% and
// 100% still show the graph, and the overview always shows the view's frame,
// also for a view moved off the graph.
TEST_F(Graph, ATypedZoomKeepsTheCentreAndTheOverviewShowsTheView)
{
    write_config();
    ASSERT_TRUE(start_tracking());
    ASSERT_TRUE(tracked(6));
    canvas().set_tooltips_enabled(false);
    press_fit();
    const wxSize client = canvas().GetClientSize();
    auto view_centre = [&] {
        const Shapes::Point centre = canvas().shown_centre();
        return std::make_pair(centre.x, centre.y);
    };
    // The overview's frame is drawn in black; the nodes are red dots.
    auto overview_frame_shown = [&] {
        EXPECT_TRUE(redrawn(canvas().get_navigation()));
        wxImage shot = Tev::Testing::capture(canvas().get_navigation());
        int black = 0;
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
                black += shot.GetRed(x, y) < 40 && shot.GetGreen(x, y) < 40 && shot.GetBlue(x, y) < 40 ? 1 : 0;
        return black > 8;
    };
    ASSERT_TRUE(overview_frame_shown());
    const auto centre = view_centre();
    for (const char* typed : {"25", "50", "100"}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(type_zoom(typed)) << canvas().get_scale();
        EXPECT_NEAR(view_centre().first, centre.first, 1.0);
        EXPECT_NEAR(view_centre().second, centre.second, 1.0);
        int shown = 0;
        wxRect view(wxPoint(0, 0), client);
        for (const auto& node : canvas().get_model().nodes())
            shown += view.Intersects(canvas().find_node(node.record.address)->get_window_rect()) ? 1 : 0;
        EXPECT_EQ(shown, 6) << "nodes in the view";
        EXPECT_TRUE(overview_frame_shown());
        canvas().Refresh();
        Tev::Testing::save_screenshot(frame, std::string("typed-zoom-") + typed);
    }
    // A view far off the graph: its frame stands at the overview's edge.
    canvas().set_origin(-5000.0, -5000.0);
    EXPECT_TRUE(overview_frame_shown()) << "no frame for a view off the graph";
    Tev::Testing::save_screenshot(frame, "view-off-the-graph");
}

// A graph of 121 nodes fitted to the view (at some 5%): a zoom typed from
// there keeps the view's centre where it was on the graph, so 25%, 50% and
// 100% each show the nodes round it (they once showed a corner, one box and
// an empty canvas).
TEST_F(Graph, ATypedZoomFromAFitOfABigGraphKeepsTheCentreOnTheGraph)
{
    // A tree of routers, three below each.
    fs::path network = dir / "big_network.txt";
    {
        std::ofstream out(network);
        out << "pelgram router 4094\n";
        for (int node = 1; node <= 120; ++node) {
            const int parent = node <= 3 ? 4094 : (node - 4) / 3 + 1;
            out << "pelgram node 4094 " << node << " " << parent << " 100 Station" << node << "\n";
            out << "pelgram link 4094 " << parent << " 0 1 " << node << " 0 1 " << 100 + node << "\n";
        }
    }
    port = start_server({}, {"--scenario", network.string()});
    ASSERT_NE(port, 0);
    host = "127.0.0.1:" + std::to_string(port);
    ASSERT_NE(start("strandview --server=" + host + " --user=op --password=pw"), nullptr);
    ASSERT_TRUE(tracked(121));
    canvas().set_tooltips_enabled(false);
    press_fit();
    EXPECT_LT(canvas().get_scale(), 0.25) << "the graph was not big";
    Tev::Testing::save_screenshot(frame, "big-fitted");
    const wxSize client = canvas().GetClientSize();
    // The node nearest the middle of the graph, which the fit centred.
    const Shapes::Point centre = canvas().get_extent().centre();
    uint2 middle = 0;
    double nearest = 1e300;
    for (const auto& node : canvas().get_model().nodes()) {
        const double d = std::hypot(node.x - centre.x, node.y - centre.y);
        if (d < nearest) {
            nearest = d;
            middle = node.record.address;
        }
    }
    for (const char* typed : {"25", "50", "100"}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(type_zoom(typed)) << canvas().get_scale();
        ASSERT_TRUE(redrawn(&canvas()));
        Tev::Testing::save_screenshot(frame, std::string("big-typed-zoom-") + typed);
        int shown = 0;
        const wxRect view(wxPoint(0, 0), client);
        for (const auto& node : canvas().get_model().nodes())
            shown += view.Intersects(canvas().find_node(node.record.address)->get_window_rect()) ? 1 : 0;
        EXPECT_GE(shown, typed == std::string("25") ? 10 : 1) << "nodes in the view";
        // The node in the graph's middle is in the view, drawn: its box
        // holds dark pixels (its outline, its text).
        const wxRect box = canvas().find_node(middle)->get_window_rect();
        ASSERT_TRUE(view.Contains(box)) << "node " << middle << " at " << box.x << "," << box.y << " " << box.width
                                        << "x" << box.height;
        wxImage shot = Tev::Testing::capture(&canvas());
        int dark = 0;
        for (int y = box.y; y < box.GetBottom(); ++y)
            for (int x = box.x; x < box.GetRight(); ++x)
                dark += shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 3 * 128 ? 1 : 0;
        EXPECT_GT(dark, 0) << "node " << middle << " is not drawn at " << box.x << "," << box.y;
    }
}

// The zoom saved at 6400% is restored and draws; one that cannot be drawn
// (beyond the list) is not restored.
class SavedZoom : public Strandview::Testing::GraphTest {
protected:
    void start_with_saved_zoom(const std::string& saved)
    {
        write_config();
        std::string text = Tev::Testing::read_file(config_dir() / "localhost.xml");
        const std::string network = "<network name=\"4094\">";
        text.replace(text.find(network), network.size(),
                     "<network name=\"4094\" scale-factor=\"" + saved + "\" origin-x=\"0\" origin-y=\"0\">");
        std::ofstream(config_dir() / "localhost.xml") << text;
        ASSERT_TRUE(start_tracking());
        ASSERT_TRUE(tracked(6));
        ASSERT_TRUE(redrawn(&canvas()));
        ASSERT_TRUE(redrawn(frame->get_node_list()));
        Tev::Testing::save_screenshot(frame, "saved-zoom-" + saved);
    }
    void expect_drawn()
    {
        for (const std::string& line : diagnostics.take())
            EXPECT_EQ(line.find("drawing failure"), std::string::npos) << line;
        EXPECT_FALSE(Tev::Testing::is_blank(Tev::Testing::capture(frame->get_node_list())));
    }
    Tev::Testing::GtkDiagnostics diagnostics;
};

TEST_F(SavedZoom, AZoomOfTheListIsRestoredAndDraws)
{
    start_with_saved_zoom("64");
    EXPECT_DOUBLE_EQ(canvas().get_scale(), 64.0);
    expect_drawn();
}

TEST_F(SavedZoom, AZoomBeyondTheListIsNotRestored)
{
    start_with_saved_zoom("100000");
    EXPECT_LE(canvas().get_scale(), 64.0);
    expect_drawn();
}

// File > Print prints the graph through the desktop's print dialog: the
// file printer writes a page with the nodes' boxes on it.
TEST_F(Graph, FilePrintPrintsTheGraph)
{
    write_config();
    ASSERT_TRUE(start_tracking());
    ASSERT_TRUE(tracked(6));
    const double zoom = canvas().get_scale();
    const fs::path folder = dir / "printed";
    fs::create_directories(folder);
    // The file printer is offered a file where the program's file questions
    // start (here the folder a file was last saved to), not in the folder
    // the program was started from.
    Tev::Gui::remember_question_file(wxString::FromUTF8((folder / "strandview.log").string()));
    auto printed = Tev::Testing::print_to_file(canvas().get_print_data(), folder, frame, [&] {
        wxCommandEvent print(wxEVT_MENU, MyFrame::id_print);
        frame->GetEventHandler()->ProcessEvent(print);
    }, false);
    Tev::Gui::Testing::forget_question_folder();
    EXPECT_TRUE(printed.dialog_seen) << "File > Print showed no print dialog";
    EXPECT_EQ(printed.content.substr(0, 5), "%PDF-") << "nothing was written in " << folder;
    EXPECT_NE(printed.content.find("/Count 1"), std::string::npos) << "a graph that reads on one page is one page";
    EXPECT_DOUBLE_EQ(canvas().get_scale(), zoom) << "printing left the view at another zoom";
}

// A server that repeats "router added" lists the router once, and a flood of
// the notice leaves the window answering input.
TEST_F(Graph, ARouterAnnouncedAgainAndAgainIsListedOnceAndTheWindowAnswers)
{
    write_config();
    ASSERT_TRUE(start_tracking());
    Tev::Gui::MyChoice* choice = frame->get_router_choice();
    ASSERT_TRUE(pump_until([&] { return choice->GetCount() == 2 && choice->GetStringSelection() == "4094"; }));
    ASSERT_TRUE(tracked(6));

    std::size_t seen = canvas().router_notices();
    server_command("routers-repeat 4093 3");
    // The notices in, and past the network menu's rebuild, were one asked for.
    ASSERT_TRUE(pump_until([&] { return canvas().router_notices() == seen + 3 && !frame->is_router_menu_pending(); }));
    ASSERT_EQ(choice->GetCount(), 2u);
    EXPECT_EQ(choice->GetString(0), "4093");
    EXPECT_EQ(choice->GetString(1), "4094");
    EXPECT_EQ(frame->get_network_menu()->GetMenuItemCount(), 2u);

    // A flood: a key pressed while it comes is handled at once.
    const std::size_t flood = 1000000;
    seen = canvas().router_notices();
    // The stand-in answers once it has sent them all.
    server_command("routers-repeat 4093 " + std::to_string(flood), std::chrono::milliseconds(120000));
    ASSERT_TRUE(pump_until([&] { return canvas().router_notices() > seen + 1000; }));
    auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(input.key(&canvas(), WXK_ESCAPE));
    auto answered = std::chrono::steady_clock::now() - pressed;
    EXPECT_LT(answered, std::chrono::seconds(5)) << "the key waited behind the flood";
    Tev::Testing::save_screenshot(frame, "router-flood");
    ASSERT_TRUE(pump_until([&] { return canvas().router_notices() == seen + flood; }, std::chrono::milliseconds(120000)))
        << canvas().router_notices() - seen << " of " << flood;
    EXPECT_EQ(choice->GetCount(), 2u);
    EXPECT_EQ(choice->GetStringSelection(), "4094");
    EXPECT_EQ(canvas().get_model().nodes().size(), 6u);
}

TEST_F(Graph, AServerThatComesBackIsReconnectedSilently)
{
    app().limits.reconnect_ms = 300;
    write_config();
    ASSERT_TRUE(start_tracking());
    ASSERT_TRUE(tracked(6));
    auto pane = [&] { return frame->get_status_bar()->get_pane()->get_text(); };
    // A zoom at which the graph does not fit the view.
    canvas().set_scale(4.0);
    server.reset();
    ASSERT_TRUE(pump_until([&] { return pane() == "Disconnected: " + host; })) << pane();
    // Not the pane's colour alone: the log says so.
    EXPECT_TRUE(logged("The connection to " + host + " was lost; it is tried again in 1 s"));
    Tev::Testing::save_screenshot(frame, "graph-server-gone");
    // The same server again, on the same port: the graph returns without a
    // dialog (automatic log-on never asks).
    server = std::make_unique<Tev::Testing::PeerProcess>(std::vector<std::string>{
        TEV_BINARY_DIR "/standins/engine/harvex-standin", "--port", std::to_string(port), "--scenario", scenario()});
    ASSERT_FALSE(server->wait_for("port ").empty());
    passes_before = canvas().layout_passes();
    ASSERT_TRUE(pump_until([&] { return pane() == "Connected: " + host; }, std::chrono::milliseconds(15000))) << pane();
    ASSERT_TRUE(tracked(6));
    EXPECT_EQ(frame->GetTitle(), "Strandview - 4094");
    EXPECT_DOUBLE_EQ(canvas().get_scale(), 4.0) << "the saved zoom was fitted over";
    EXPECT_TRUE(logged("The connection to the server is back: " + host));
    EXPECT_TRUE(logged("The connection to " + host + " was lost; it is tried again in 1 s"))
        << "the reconnection emptied the log";
    Tev::Testing::save_screenshot(frame, "graph-server-back");
}

// A server that takes the connection and never answers the log-on does not
// leave the window "Connecting": the log-on ends with a line in the log and
// the reconnect comes; once the server answers, the graph comes back.
TEST_F(Graph, ALogOnWithoutAnswerEndsWithItsMessageAndIsTriedAgain)
{
    app().limits.logon_timeout_ms = 1500;
    app().limits.reconnect_ms = 1000;
    write_config();
    ASSERT_TRUE(start_tracking({}, {"fault 124 drop", "fault 927 drop"}));
    auto pane = [&] { return frame->get_status_bar()->get_pane()->get_text(); };
    ASSERT_TRUE(pump_until([&] { return pane() == "Connecting: " + host; })) << pane();
    ASSERT_TRUE(logged("The server did not answer the log-on in time")) << pane();
    ASSERT_TRUE(pump_until([&] { return pane() == "Disconnected: " + host; })) << pane();
    Tev::Testing::save_screenshot(frame, "graph-logon-timed-out");
    server_command("fault 124 none");
    server_command("fault 927 none");
    ASSERT_TRUE(pump_until([&] { return pane() == "Connected: " + host; }, std::chrono::milliseconds(15000))) << pane();
    ASSERT_TRUE(tracked(6));
}

// The server's heart beats keep an idle connection; a server that falls
// silent (it sends nothing, not even them) is given up with a line in the
// log, and once it speaks again the graph comes back.
TEST_F(Graph, AServerThatFallsSilentIsGivenUpAndSaidSo)
{
    app().limits.silence_limit_ms = 2000;
    app().limits.logon_timeout_ms = 3000;
    app().limits.reconnect_ms = 1000;
    write_config();
    ASSERT_TRUE(start_tracking({"--heart-beat", "300"}));
    ASSERT_TRUE(tracked(6));
    auto pane = [&] { return frame->get_status_bar()->get_pane()->get_text(); };
    // Time itself is what is waited for: more than twice the silence limit,
    // which would have ended a connection without heart beats.
    pump_for(std::chrono::milliseconds(5000));
    EXPECT_EQ(pane(), "Connected: " + host) << "heart beats keep an idle connection";

    server_command("mute on");
    ASSERT_TRUE(logged("The server has stopped answering: its connection was ended")) << pane();
    ASSERT_TRUE(pump_until([&] { return pane() == "Disconnected: " + host; })) << pane();
    Tev::Testing::save_screenshot(frame, "graph-server-silent");
    server_command("mute off");
    passes_before = canvas().layout_passes();
    ASSERT_TRUE(pump_until([&] { return pane() == "Connected: " + host; }, std::chrono::milliseconds(20000))) << pane();
    ASSERT_TRUE(tracked(6));
}

TEST_F(Graph, AFailedLayoutPassKeepsThePlacementAndSaysWhyOnce)
{
    write_config();
    ASSERT_TRUE(start_tracking());
    ASSERT_TRUE(tracked(6));
    auto before = places();
    fs::path fakes = dir / "fakes";
    fs::create_directories(fakes);
    auto script = [&](const std::string& name, const std::string& body) {
        fs::path path = fakes / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    };
    app().limits.layout_limit_ms = 400;
    const struct {
        std::string program;
        const char* says;
    } cases[] = {
        {(fakes / "missing").string(), "could not be started"},
        {script("fails", "exit 3"), "ended with code 3"},
        {script("slow", "sleep 5"), "took longer than 400 ms"},
        {script("garbage", "printf 'graph 1 x\\nnode 7\\nstop\\n' > \"$3\""), "cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        env.set("TEV_DOT_PROGRAM", c.program);
        std::size_t lines = log_lines().size();
        lay_out();
        lay_out();
        EXPECT_EQ(places(), before) << "the last placement stays";
        std::vector<std::string> now = log_lines();
        ASSERT_EQ(now.size(), lines + 1) << "one line per cause";
        EXPECT_NE(now.back().find(c.says), std::string::npos) << now.back();
    }
    EXPECT_TRUE(frame->IsShown());

    // Negative coordinates land inside the graph, for nodes the layout
    // places anew (their links changed).
    for (uint2 address : {7, 9})
        canvas().get_model().find_node(address)->settled = false;
    env.set("TEV_DOT_PROGRAM", script("negative", "printf 'graph 1 3 2\\nnode 7 -1 5 1 1 x\\nnode 9 1 9 1 1 x\\nstop\\n' > \"$3\""));
    lay_out();
    for (uint2 address : {7, 9}) {
        auto place = places()[address];
        EXPECT_GE(place.first, 0);
        EXPECT_LT(place.first, canvas().get_graph_width());
        EXPECT_GE(place.second, 0);
        EXPECT_LT(place.second, canvas().get_graph_height());
    }
    EXPECT_EQ(places()[12], before[12]);
    Tev::Testing::save_screenshot(frame, "graph-layout-failures");
}

TEST_F(Graph, TheWindowAnswersDuringALongLayoutPassAndAChangeMeanwhileIsLaidOutAfterIt)
{
    write_config();
    ASSERT_TRUE(start_tracking());
    ASSERT_TRUE(tracked(6));
    frame->Raise();
    // dot, after a long wait: the pass outlasts everything below.
    fs::path slow = dir / "slow-dot";
    std::ofstream(slow) << "#!/bin/sh\nsleep 8\nexec dot \"$@\"\n";
    fs::permissions(slow, fs::perms::owner_all);
    env.set("TEV_DOT_PROGRAM", slow.string());
    std::size_t lines = log_lines().size();
    int before = canvas().layout_passes();
    auto started = std::chrono::steady_clock::now();
    canvas().run_layout();
    ASSERT_TRUE(canvas().is_layout_running()) << "the pass runs beside the window";

    // A click selects, and the zoom box zooms, while dot works. The goal is
    // 100 ms an answer; the bounds allow a loaded machine.
    using Ms = std::chrono::milliseconds;
    auto since = [](std::chrono::steady_clock::time_point from) {
        return std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - from);
    };
    wxRect rect = canvas().find_node(12)->get_window_rect();
    auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(input.click(&canvas(), wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2)));
    ASSERT_TRUE(pump_until([&] { return canvas().get_model().selected() == uint2(12); }, Ms(3000)));
    Ms click = since(asked);
    wxComboBox* zoom = frame->get_zoom_box();
    zoom->SetValue("");
    asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(input.type(zoom, "150"));
    ASSERT_TRUE(input.key(zoom, WXK_RETURN));
    ASSERT_TRUE(pump_until([&] { return canvas().get_scale() == 1.5; }, Ms(3000))) << canvas().get_scale();
    Ms zoomed = since(asked);
    std::cout << "during the pass: click answered in " << click.count() << " ms, zoom in " << zoomed.count()
              << " ms\n";
    EXPECT_LT(click, Ms(1500));
    EXPECT_LT(zoomed, Ms(4000));
    EXPECT_TRUE(canvas().is_layout_running()) << "all of it while dot worked, " << since(started).count() << " ms";
    Tev::Testing::save_screenshot(frame, "graph-answers-during-layout");

    // A change meanwhile waits for the pass, then gets one of its own.
    canvas().run_layout();
    canvas().run_layout();
    EXPECT_EQ(canvas().layout_passes(), before);
    ASSERT_TRUE(pump_until([&] { return canvas().layout_passes() == before + 1; }, Ms(30000)));
    EXPECT_GE(since(started), Ms(8000)) << "the first pass waited for dot";
    EXPECT_TRUE(canvas().is_layout_running()) << "the next pass started after it";
    ASSERT_TRUE(pump_until([&] { return !canvas().is_layout_running(); }, Ms(30000)));
    EXPECT_EQ(canvas().layout_passes(), before + 2) << "two passes, never two at once";
    std::vector<std::string> now = log_lines();
    for (std::size_t i = lines; i < now.size(); ++i)
        EXPECT_EQ(now[i].find("not laid out"), std::string::npos) << now[i];
    EXPECT_EQ(canvas().get_model().selected(), uint2(12));
}

TEST_F(Graph, ClosingDuringALayoutPassEndsTheLayoutProgram)
{
    write_config();
    ASSERT_TRUE(start_tracking());
    ASSERT_TRUE(tracked(6));
    // A layout program that would outlast the test, saying who it is.
    fs::path pid_file = dir / "dot.pid";
    fs::path stuck = dir / "stuck-dot";
    std::ofstream(stuck) << "#!/bin/sh\necho $$ > \"" << pid_file.string() << "\"\nexec sleep 120\n";
    fs::permissions(stuck, fs::perms::owner_all);
    env.set("TEV_DOT_PROGRAM", stuck.string());
    canvas().run_layout();
    ASSERT_TRUE(pump_until([&] { return fs::exists(pid_file) && fs::file_size(pid_file) > 0; }));
    pid_t pid = std::stoi(Tev::Testing::read_file(pid_file));
    ASSERT_EQ(::kill(pid, 0), 0) << "the layout program runs";

    auto asked = std::chrono::steady_clock::now();
    frame->Close();
    ASSERT_TRUE(pump_until([&] { return app().get_frame() == nullptr; }, std::chrono::milliseconds(20000)))
        << "the window waited for the layout program";
    frame = nullptr;
    app().release_program();
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(20));
    EXPECT_TRUE(pump_until([&] { return ::kill(pid, 0) != 0; }, std::chrono::milliseconds(5000)))
        << "the layout program was ended with the window";
}

TEST_F(Graph, AnUnsupportedEnumerationShowsItsConflictAndEndsTheProgram)
{
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> script;
        const char* text;
    } cases[] = {
        {{}, {"fault 177 reject 1", "fault 192 reject 1", "pelgram router 4094"},
         "Pelgram Routers Enumerate Transaction not supported by current server."},
        {{"--scenario", scenario()}, {"fault 507 reject 1"},
         "Pelgram Links Enumerate Transaction is not supported by the current server."},
    };
    write_config();
    // A tracking start that fails otherwise under load is retried soon.
    app().limits.reconnect_ms = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        port = start_server({}, c.options);
        for (const std::string& line : c.script)
            server_command(line);
        host = "127.0.0.1:" + std::to_string(port);
        std::vector<std::string> shown;
        wxTEST_DIALOG(
            {
                ASSERT_TRUE(start("strandview --server=" + host + " --user=op --password=pw"));
                pump_until([&] { return app().get_frame() == nullptr; }, std::chrono::milliseconds(15000));
            },
            Strandview::Testing::DriveModal<wxMessageDialog>([&](wxMessageDialog& box) {
                shown.push_back(box.GetCaption().ToStdString() + ": " + box.GetMessage().ToStdString());
                return wxID_OK;
            }));
        EXPECT_EQ(shown, std::vector<std::string>{std::string("Version Conflict: ") + c.text});
        EXPECT_EQ(app().get_frame(), nullptr) << "the frame closed for good";
        end_frame();
        app().release_program();
        server.reset();
    }
}

TEST_F(Graph, AWorkFolderThatCannotBeMadeEndsTheStartWithItsMessage)
{
    // A folder below a plain file cannot be made.
    fs::path blocker = dir.write("blocker", "a file");
    Tev::Win32::RegistryManager("strandview", "2.24")
        .write_string((blocker / "sv").string().c_str(), "WorkDir", Tev::HKEY_LOCAL_MACHINE);
    std::vector<std::string> shown;
    auto answer = [&](wxMessageDialog& box) {
        shown.push_back(box.GetCaption().ToStdString() + ": " + box.GetMessage().ToStdString());
        return wxID_OK;
    };
    wxTEST_DIALOG(EXPECT_EQ(start(), nullptr), Strandview::Testing::DriveModal<wxMessageDialog>(answer),
                  Strandview::Testing::DriveModal<wxMessageDialog>(answer));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].rfind("Directory Creation Error: Unable to create working directory \"", 0), 0u) << shown[0];
    EXPECT_NE(shown[0].find("\" because: \n"), std::string::npos) << shown[0];
    EXPECT_EQ(app().get_frame(), nullptr);
}

} // namespace

namespace {

// The graph fitted to the view (the first layout's fit, and the pad's Fit at
// the default size and at the frame's least size) shows every node clear of
// the pan pad, which once covered the server node's label, and of the
// navigation window, which a view too small for it shows folded until the
// view grows again.
TEST_F(Graph, AFittedGraphLeavesThePanPadClear)
{
    write_config();
    ASSERT_TRUE(start_tracking());
    ASSERT_TRUE(tracked(6));
    canvas().set_tooltips_enabled(false);
    const wxRect pad = pad_rect();
    auto nodes_clear = [&](const std::string& state) {
        ASSERT_TRUE(redrawn(&canvas()));
        Tev::Testing::save_screenshot(frame, "pad-clear-" + state);
        const wxRect view(wxPoint(0, 0), canvas().GetClientSize());
        Shapes::Navigation* overview = canvas().get_navigation();
        const wxRect overview_rect(overview->GetPosition(), overview->GetSize());
        for (const auto& node : canvas().get_model().nodes()) {
            const wxRect box = canvas().find_node(node.record.address)->get_window_rect();
            EXPECT_FALSE(box.Intersects(pad)) << node.record.address << " " << state;
            EXPECT_FALSE(box.Intersects(overview_rect)) << node.record.address << " " << state;
            EXPECT_TRUE(view.Contains(box)) << node.record.address << " " << state;
        }
    };
    nodes_clear("first-layout");
    canvas().set_scale(2.0);
    press_fit();
    nodes_clear("fit");
    // Asked for 480 x 320, the frame stops at its least size.
    frame->SetSize(480, 320);
    const wxSize least(std::max(480, frame->GetMinSize().x), std::max(320, frame->GetMinSize().y));
    ASSERT_TRUE(pump_until([&] { return frame->GetSize() == least; }));
    // The view took its small size: it shows the navigation window folded.
    ASSERT_TRUE(pump_until([&] { return !canvas().get_navigation()->is_expanded(); }));
    press_fit();
    nodes_clear("fit-480");
    EXPECT_FALSE(canvas().get_navigation()->is_expanded());
    EXPECT_TRUE(canvas().nav_window_shown()) << "the user's wish stays, and is saved";
    frame->SetSize(880, 560);
    ASSERT_TRUE(pump_until([&] { return canvas().get_navigation()->is_expanded(); }));
    Tev::Testing::save_screenshot(frame, "pad-clear-grown");
}

} // namespace
