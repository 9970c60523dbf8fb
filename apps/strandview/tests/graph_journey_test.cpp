#include "apps/strandview/tests/support/strandview_fixture.h"

#include "apps/strandview/canvas.h"
#include "apps/strandview/graph_shapes.h"
#include "apps/strandview/node_list.h"
#include "foundation/registry_manager.h"
#include "gui/controls.h"
#include "testsupport/process.h"

#include <wx/grid.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using Strandview::MyCanvas;
using Strandview::MyFrame;
using Strandview::MyNode;
using Strandview::Testing::StrandviewTest;
using Tev::Testing::pump_until;

const std::string scenario = TEV_SOURCE_DIR "/apps/strandview/tests/scenarios/graph_network.txt";

class Graph : public StrandviewTest {
protected:
    Graph() { MyCanvas::offline = false; }
    ~Graph() override
    {
        MyCanvas::layout_limit_for_tests = 0;
        MyCanvas::reconnect_ms_for_tests = 0;
    }

    // The configuration of the server "localhost": the saved router, and
    // node 20 of router 4094 pinned at (250, 120).
    void write_config()
    {
        fs::create_directories(config_dir());
        std::ofstream(config_dir() / "localhost.xml")
            << "<strandview version=\"2.24.03 Beta\" last-language=\"1033\"><frame>"
               "<xpos>40</xpos><ypos>40</ypos><width>880</width><height>560</height><maximized>false</maximized>"
               "<internal-layout></internal-layout><show-pan-btns>true</show-pan-btns>"
               "<show-nav-window>true</show-nav-window><show_metrics>true</show_metrics>"
               "<sort_by_name>true</sort_by_name><search_width>400</search_width><search_height>300</search_height>"
               "<search_xpos>100</search_xpos><search_ypos>100</search_ypos><last_log_file_dir></last_log_file_dir>"
               "<router_selection>4094</router_selection></frame><networks><network name=\"4094\">"
               "<node address=\"20\"><value name=\"is-locked\">true</value><value name=\"locked-x\">250</value>"
               "<value name=\"locked-y\">120</value></node>"
               "<node address=\"31\"><value name=\"locked-x\">nonsense</value><value name=\"locked-y\">1e300</value></node>"
               "</network></networks></strandview>";
    }

    // Starts the stand-in with the journeys' network and Strandview logged on to it.
    bool start_tracking(const std::vector<std::string>& options = {})
    {
        std::vector<std::string> all = {"--scenario", scenario};
        all.insert(all.end(), options.begin(), options.end());
        port = start_server({}, all);
        if (port == 0)
            return false;
        host = "127.0.0.1:" + std::to_string(port);
        return start("strandview --server=" + host + " --user=op --password=pw") != nullptr;
    }

    MyCanvas& canvas() { return *frame->get_canvas(); }

    bool tracked(std::size_t nodes)
    {
        bool done = pump_until([&] {
            return canvas().get_model().nodes().size() == nodes && canvas().layout_passes() > passes_before &&
                   canvas().get_connection_timers().is_network_started() &&
                   canvas().get_connection_timers().layout_timer() == 0;
        }, std::chrono::milliseconds(15000));
        if (!done) {
            ADD_FAILURE() << "nodes " << canvas().get_model().nodes().size() << ", passes " << canvas().layout_passes()
                          << ", started " << canvas().get_connection_timers().is_network_started() << ", timer "
                          << canvas().get_connection_timers().layout_timer();
            for (const std::string& line : log_lines())
                ADD_FAILURE() << line;
        }
        return done;
    }

    std::vector<std::string> log_lines()
    {
        std::vector<std::string> lines;
        wxGrid* grid = frame->get_log_grid();
        for (int row = 0; row < grid->GetNumberRows(); ++row)
            lines.push_back(grid->GetCellValue(row, 0).ToStdString(wxConvUTF8));
        return lines;
    }

    bool logged(const std::string& text)
    {
        return pump_until([&] {
            for (const std::string& line : log_lines())
                if (line == text)
                    return true;
            return false;
        });
    }

    std::map<uint2, std::pair<double, double>> places()
    {
        std::map<uint2, std::pair<double, double>> out;
        for (const auto& node : canvas().get_model().nodes()) {
            MyNode* shape = canvas().find_node(node.record.address);
            out[node.record.address] = {shape->get_position().x, shape->get_position().y};
        }
        return out;
    }

    void server_command(const std::string& line)
    {
        std::size_t before = server->line_count();
        server->send(line);
        ASSERT_TRUE(pump_until([&] {
            return server->find("ok", before).size() != 0 || server->find("error", before).size() != 0;
        })) << line;
        ASSERT_TRUE(server->find("error", before).empty()) << line << ": " << server->find("error", before);
    }

    uint2 port = 0;
    std::string host;
    int passes_before = 0;
};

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
    EXPECT_TRUE(logged("dynamic link added from 7(router) to 4094(router) with 120 msec"));

    // The node list, sorted by name: unnamed nodes first.
    Strandview::ComponentList* list = frame->get_node_list();
    ASSERT_EQ(list->GetItemCount(), 6);
    std::vector<std::string> items;
    for (int i = 0; i < list->GetItemCount(); ++i)
        items.push_back(list->GetItemText(i).ToStdString());
    EXPECT_EQ(items, (std::vector<std::string>{" [31] ", "Creek  [12] ", "Hilltop  [7] ", "PelgramServer  [4094] ",
                                               "Ridge  [9] ", "Tower3  [20] "}));
    Tev::Testing::save_screenshot(frame, "graph-tracked");

    // A layout pass keeps the pinned node where it is.
    passes_before = canvas().layout_passes();
    canvas().run_layout();
    EXPECT_EQ(places()[20], std::make_pair(250.0, 120.0));

    // Changes made on the server mid-run.
    passes_before = canvas().layout_passes();
    server_command("pelgram drop-node 4094 20");
    server_command("pelgram drop-link 4094 7 20");
    EXPECT_TRUE(logged("link deleted from 7 to 20"));
    ASSERT_TRUE(tracked(5)) << "the leaf went with its link";
    server_command("pelgram link 4094 9 4 1 12 5 0 300");
    EXPECT_TRUE(logged("link changed from 9(router) to 12(leaf) from 250 to 300 msec"));
    passes_before = canvas().layout_passes();
    server_command("map rename Creek Brook");
    ASSERT_TRUE(pump_until([&] { return canvas().find_node(12)->get_label() == " [12] Brook "; }, std::chrono::milliseconds(15000)));
    ASSERT_TRUE(tracked(5));
    EXPECT_EQ(canvas().find_link(9, 12)->get_label(), "300");
    server_command("pelgram drop-router 4093");
    ASSERT_TRUE(pump_until([&] { return choice->GetCount() == 1; }));
    EXPECT_EQ(choice->GetStringSelection(), "4094");
    Tev::Testing::save_screenshot(frame, "graph-changed");

    // On close the server's file holds the router and the placement.
    frame->Close();
    ASSERT_TRUE(pump_until([&] { return app().get_frame() == nullptr; }));
    frame = nullptr;
    app().release_program();
    std::string saved = Tev::Testing::read_file(config_dir() / "localhost.xml");
    EXPECT_NE(saved.find("<router_selection>4094</router_selection>"), std::string::npos);
    EXPECT_NE(saved.find("<xpos>"), std::string::npos);
    EXPECT_NE(saved.find("name=\"locked-x\">250<"), std::string::npos);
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
    MyCanvas::layout_limit_for_tests = 400;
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
        canvas().run_layout();
        canvas().run_layout();
        EXPECT_EQ(places(), before) << "the last placement stays";
        std::vector<std::string> now = log_lines();
        ASSERT_EQ(now.size(), lines + 1) << "one line per cause";
        EXPECT_NE(now.back().find(c.says), std::string::npos) << now.back();
    }
    EXPECT_TRUE(frame->IsShown());

    // Negative coordinates land inside the graph.
    env.set("TEV_DOT_PROGRAM", script("negative", "printf 'graph 1 3 2\\nnode 7 -1 5 1 1 x\\nnode 9 1 9 1 1 x\\nstop\\n' > \"$3\""));
    canvas().run_layout();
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

TEST_F(Graph, AnUnsupportedRoutersEnumerationShowsItsConflictAndEndsTheProgram)
{
    const struct {
        std::vector<std::string> faults;
        const char* text;
    } cases[] = {
        {{"fault 177 reject 1", "fault 192 reject 1"},
         "Pelgram Routers Enumerate Transaction not supported by current server."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        port = start_server({});
        for (const std::string& fault : c.faults)
            server_command(fault);
        host = "127.0.0.1:" + std::to_string(port);
        server_command("pelgram router 4094");
        std::vector<std::string> shown;
        wxTEST_DIALOG(
            {
                ASSERT_TRUE(start("strandview --server=" + host + " --user=op --password=pw"));
                pump_until([&] { return app().get_frame() == nullptr; }, std::chrono::milliseconds(10000));
            },
            Strandview::Testing::DriveModal<wxMessageDialog>([&](wxMessageDialog& box) {
                shown.push_back(box.GetCaption().ToStdString() + ": " + box.GetMessage().ToStdString());
                return wxID_OK;
            }));
        EXPECT_EQ(shown, std::vector<std::string>{std::string("Version Conflict: ") + c.text});
        EXPECT_EQ(app().get_frame(), nullptr) << "the frame closed for good";
        frame = nullptr;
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
