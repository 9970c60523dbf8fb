// Strandview against large networks and a server that stops answering: the
// stand-in's generated network (harvex-standin --network N, router 4090),
// whose nodes outnumber what the server's sessions could watch, is listed
// and drawn whole, with one line in the log for the nodes not watched; a
// stand-in stopped by SIGSTOP shows silent in the pane and the log, and
// says so again when SIGCONT lets it answer.
#include "apps/strandview/tests/support/graph_fixture.h"

#include "apps/strandview/core/view_rules.h"
#include "apps/strandview/login_dialog.h"
#include "apps/strandview/node_list.h"
#include "foundation/login_manager.h"
#include "testsupport/gui/desktop_print_dialog.h"
#include "testsupport/gui/menu_opener.h"

#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>

namespace {

namespace fs = std::filesystem;
using Strandview::MyCanvas;

// A timer of the window's loop every 20 ms while it lives, as keys typed at
// that pace are answered by the same loop: the longest stall is the longest
// time between two of its ticks less the 20 ms.
class LoopProbe : public wxTimer {
public:
    LoopProbe() : last(std::chrono::steady_clock::now()) { Start(period_ms); }
    ~LoopProbe() override { Stop(); }
    void Notify() override
    {
        const auto now = std::chrono::steady_clock::now();
        longest = std::max(longest, now - last);
        last = now;
    }
    std::chrono::milliseconds longest_stall() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(longest) - std::chrono::milliseconds(period_ms);
    }

private:
    static constexpr int period_ms = 20;
    std::chrono::steady_clock::time_point last;
    std::chrono::steady_clock::duration longest{};
};
using Tev::Testing::pump_until;

class NetworkScale : public Strandview::Testing::GraphTest {
protected:
    ~NetworkScale() override
    {
        // A stand-in left stopped would never end.
        if (server && server->running())
            server->signal(SIGCONT);
    }

    std::string pane() { return frame->get_status_bar()->get_pane()->get_text().ToStdString(); }

    // The first log line that starts with the text; empty when none does
    // within the limit.
    std::string logged_starting(const std::string& start,
                                std::chrono::milliseconds limit = std::chrono::milliseconds(15000))
    {
        std::string found;
        pump_until([&] {
            for (const std::string& line : log_lines())
                if (line.rfind(start, 0) == 0) {
                    found = line;
                    return true;
                }
            return false;
        }, limit);
        return found;
    }

    // Every node of the generated network (addresses 1 to nodes, and the
    // router's own) is in the model, in the node list and drawn by a pass
    // that came after all of them.
    bool whole(std::size_t nodes)
    {
        Strandview::ComponentList* list = frame->get_node_list();
        bool done = pump_until([&] {
            return canvas().get_model().nodes().size() == nodes + 1 &&
                   std::size_t(list->GetItemCount()) == nodes + 1 &&
                   canvas().get_connection_timers().is_network_started() && canvas().layout_passes() > passes_before &&
                   !canvas().is_layout_running() && canvas().get_connection_timers().layout_timer() == 0;
        }, std::chrono::milliseconds(120000));
        if (!done) {
            ADD_FAILURE() << "nodes " << canvas().get_model().nodes().size() << ", listed " << list->GetItemCount()
                          << ", passes " << canvas().layout_passes() << ", pane " << pane();
            for (const std::string& line : log_lines())
                ADD_FAILURE() << line;
            return false;
        }
        for (uint2 address = 1; address <= nodes; ++address) {
            Strandview::MyNode* node = canvas().find_node(address);
            if (node == nullptr) {
                ADD_FAILURE() << "node " << address << " has no shape";
                return false;
            }
            EXPECT_EQ(node->get_label(), " [" + std::to_string(address) + "] Station" + std::to_string(address) + " ");
        }
        return canvas().find_node(4090) != nullptr;
    }

    // The frame's menus, each opened: the Pelgram Network menu is offered
    // once the routers are listed, which a session (a retry too) begins
    // again without.
    void open_menus(bool routers_listed = true)
    {
        constexpr std::size_t network_menu = 2;
        EXPECT_TRUE(pump_until([&] { return frame->GetMenuBar()->IsEnabledTop(network_menu) == routers_listed; },
                               std::chrono::seconds(20)));
        Tev::Testing::MenuOpener menus(frame);
        const std::vector<std::string> offered =
            routers_listed ? std::vector<std::string>{"File", "View", "Pelgram Network", "Help"}
                           : std::vector<std::string>{"File", "View", "Help"};
        EXPECT_EQ(menus.open_each([](std::size_t) {}), offered);
    }

    // What the view shows of the graph: the nodes whose boxes stand in it at
    // least the least box height tall (a fit to 1 % once left specks of a
    // pixel and an empty-looking canvas).
    std::size_t boxes_in_view()
    {
        const wxRect view = canvas().GetClientRect();
        std::size_t shown = 0;
        for (const auto& node : canvas().get_model().nodes()) {
            const wxRect box = canvas().find_node(node.record.address)->get_window_rect();
            if (view.Contains(box) && box.height >= Strandview::least_box_pixels)
                ++shown;
        }
        return shown;
    }

    // More nodes than the server's 256 sessions could watch at two a node
    // (the program once stayed empty and "Connected" past 121 nodes): the
    // graph comes whole, and the nodes whose changes are not watched are
    // named once, with why.
    void track_whole(uint2 nodes, const std::string& unwatched, const std::string& shot)
    {
        write_config("4090");
        ASSERT_TRUE(start_tracking({"--network", std::to_string(nodes)}));
        ASSERT_TRUE(whole(nodes));
        EXPECT_EQ(frame->get_router_choice()->GetStringSelection(), "4090");
        EXPECT_EQ(pane(), "Connected: " + host);
        // Refusals may come in one report or a few, as they arrive.
        EXPECT_TRUE(pump_until([&] {
            for (const std::string& line : log_lines())
                if (line.find(unwatched) != std::string::npos)
                    return true;
            return false;
        })) << unwatched;
        for (const std::string& line : log_lines())
            EXPECT_EQ(line.find("could not be followed"), std::string::npos) << line;
        Tev::Testing::save_screenshot(frame, shot);
        // The first layout's fit and the pad's Fit show boxes, the server's
        // among them.
        const wxRect view = canvas().GetClientRect();
        EXPECT_GE(boxes_in_view(), 4u) << "zoom " << canvas().get_scale();
        EXPECT_TRUE(view.Contains(canvas().find_node(4090)->get_window_rect()));
        open_menus();
        press_fit();
        ASSERT_TRUE(redrawn(&canvas()));
        EXPECT_GE(boxes_in_view(), 4u) << "zoom " << canvas().get_scale();
        EXPECT_TRUE(view.Contains(canvas().find_node(4090)->get_window_rect()));
        Tev::Testing::save_screenshot(frame, shot + "-fitted");
    }
};

// The tracker's own limit keeps the server's sessions for the rest.
TEST_F(NetworkScale, FiveHundredNodesAreListedAndDrawnWholeAndTheUnwatchedNamedOnce)
{
    track_whole(500,
                "401 nodes are not watched for changes (101, 102, 103, 104, 105, 106, 107, 108 and 393 more): at "
                "most 100 nodes are watched at once, so that the server's sessions suffice. They stay in the graph; "
                "their changes show when the node list is next read, every 3 s",
                "network-500");
    int told = 0;
    int links_told = 0;
    for (const std::string& line : log_lines()) {
        told += line.find("not watched") != std::string::npos ? 1 : 0;
        links_told += line.find("link added") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(told, 1) << "said once";
    // The network as first read is one line, not one a link (once 1,007).
    EXPECT_EQ(links_told, 0);
    EXPECT_EQ(logged_starting("Router 4090: "),
              "Router 4090: 501 nodes and 500 links (0 static, 500 dynamic), as the network is first read");
}

// A network of 2,000 nodes, first read and after a switch to another router
// and back: the window answers all the while (it once stopped for most of a
// second applying the first picture, and for seconds clearing a big graph).
// The bound leaves a loaded machine room; the benchmark holds 100 ms.
TEST_F(NetworkScale, TheWindowAnswersThroughABigNetworksFirstStartAndASwitchOfRouters)
{
    port = start_server({}, {"--demo", "--network", "2000"});
    ASSERT_NE(port, 0);
    host = "127.0.0.1:" + std::to_string(port);
    std::optional<LoopProbe> probe;
    probe.emplace();
    ASSERT_TRUE(start("strandview --server=" + host + " --user=op --password=pw"));
    ASSERT_TRUE(whole(2000));
    const auto first_start = probe->longest_stall();
    Tev::Testing::save_screenshot(frame, "network-2000-first-start");

    probe.emplace();
    passes_before = canvas().layout_passes();
    pick_router("4094");
    ASSERT_TRUE(pump_until([&] {
        return canvas().get_tracked_router() == StrAsc("4094") && canvas().get_model().nodes().size() > 1 &&
               canvas().layout_passes() > passes_before && !canvas().is_layout_running();
    }, std::chrono::seconds(60)));
    passes_before = canvas().layout_passes();
    pick_router("4090");
    ASSERT_TRUE(whole(2000));
    const auto switching = probe->longest_stall();
    Tev::Testing::save_screenshot(frame, "network-2000-switched-back");
    open_menus();

    constexpr std::chrono::milliseconds bound(400);
    EXPECT_LT(first_start, bound) << "the first start";
    EXPECT_LT(switching, bound) << "the switch of routers";

    // A node among 2,000 is found by typing its address on the graph, and
    // shown; Page Down goes on from it.
    ASSERT_TRUE(Tev::Testing::focus(&canvas()));
    ASSERT_TRUE(input.type(&canvas(), "1999"));
    ASSERT_TRUE(pump_until([&] { return canvas().get_model().selected() == std::optional<uint2>(1999); }));
    EXPECT_FALSE(canvas().get_model().previous()) << "the nodes found on the way (1, 19, 199) were not chosen";
    ASSERT_TRUE(redrawn(&canvas()));
    const wxRect found = canvas().find_node(1999)->get_window_rect();
    EXPECT_TRUE(canvas().GetClientRect().Contains(wxPoint(found.x + found.width / 2, found.y + found.height / 2)));
    Tev::Testing::save_screenshot(frame, "network-2000-found");
    ASSERT_TRUE(input.key(&canvas(), WXK_PAGEDOWN));
    EXPECT_TRUE(pump_until([&] {
        const auto now = canvas().get_model().selected();
        return now && *now != 1999;
    }));
}

// A big network's first layout waits for its timer, half a second after the
// first picture: dot lays the picture out meanwhile (once the user waited
// for the timer and then for dot), and the timer's pass takes what it gave
// unless the network changed in between, when dot runs again on the network
// as it is.
TEST_F(NetworkScale, TheFirstLayoutsDotRunsWhileItsTimerWaitsAndAChangeMeanwhileIsLaidOutAnew)
{
    // dot, counting its runs.
    const fs::path runs = dir / "dot-runs";
    const fs::path counting = dir / "counting-dot";
    std::ofstream(counting) << "#!/bin/sh\necho run >> \"" << runs.string() << "\"\nexec dot \"$@\"\n";
    fs::permissions(counting, fs::perms::owner_all);
    env.set("TEV_DOT_PROGRAM", counting.string());
    auto dot_runs = [&] {
        std::ifstream in(runs);
        return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
    };
    constexpr uint2 nodes = 300;
    write_config("4090");
    ASSERT_TRUE(start_tracking({"--network", std::to_string(nodes)}));
    const Strandview::CanvasConnection& timers = canvas().get_connection_timers();
    ASSERT_TRUE(pump_until([&] { return timers.is_network_started(); }));
    const auto runs_before = dot_runs();
    const int passes_then = canvas().layout_passes();
    ASSERT_TRUE(pump_until([&] {
        return (dot_runs() > runs_before && !canvas().is_layout_running()) || timers.layout_timer() == 0;
    }));
    EXPECT_NE(timers.layout_timer(), 0u) << "dot ended while the layout timer ran";
    EXPECT_EQ(canvas().layout_passes(), passes_then) << "the graph waits for the timer";
    ASSERT_TRUE(whole(nodes));
    EXPECT_EQ(dot_runs(), runs_before + 1) << "one run of dot for the first layout";
    for (const auto& node : canvas().get_model().nodes())
        EXPECT_TRUE(canvas().find_node(node.record.address)->is_placed()) << node.record.address;
    EXPECT_GE(boxes_in_view(), 4u);
    Tev::Testing::save_screenshot(frame, "network-300-first-layout");

    // Followed anew, the network changes before its timer ends.
    passes_before = canvas().layout_passes();
    pick_router("4093");
    ASSERT_TRUE(tracked(1));
    const auto runs_then = dot_runs();
    pick_router("4090");
    ASSERT_TRUE(pump_until([&] {
        return timers.is_network_started() && canvas().get_model().nodes().size() == nodes + 1u &&
               dot_runs() > runs_then && !canvas().is_layout_running();
    }));
    passes_before = canvas().layout_passes();
    server_command("map rename Station300 Renamed");
    ASSERT_TRUE(pump_until([&] { return canvas().find_node(300)->get_label() == " [300] Renamed "; },
                           std::chrono::milliseconds(15000)));
    ASSERT_TRUE(pump_until([&] {
        return canvas().layout_passes() > passes_before && !canvas().is_layout_running() &&
               timers.layout_timer() == 0;
    }));
    EXPECT_EQ(dot_runs(), runs_then + 2) << "dot ran again on the changed network";
    const std::string laid_out = Tev::Testing::read_file(fs::path(canvas().get_work_folder()) / "temp.dot");
    EXPECT_NE(laid_out.find("Renamed"), std::string::npos);
    for (const auto& node : canvas().get_model().nodes())
        EXPECT_TRUE(canvas().find_node(node.record.address)->is_placed()) << node.record.address;
    Tev::Testing::save_screenshot(frame, "network-300-changed-before-its-first-layout");
}

// Another router picked while dot lays out the first picture ahead of its
// timer: that dot is ended, and the router picked is laid out without
// waiting for it.
TEST_F(NetworkScale, APickedRouterIsLaidOutWithoutWaitingForDotOnTheNetworkLeft)
{
    // dot, which on the big network's first run outlasts the test.
    const fs::path pid_file = dir / "dot.pid";
    const fs::path stuck = dir / "stuck-dot";
    std::ofstream(stuck) << "#!/bin/sh\nif grep -q Station300 \"$4\" && [ ! -e \"" << pid_file.string()
                         << "\" ]; then echo $$ > \"" << pid_file.string()
                         << "\"; exec sleep 120; fi\nexec dot \"$@\"\n";
    fs::permissions(stuck, fs::perms::owner_all);
    env.set("TEV_DOT_PROGRAM", stuck.string());
    write_config("4090");
    ASSERT_TRUE(start_tracking({"--network", "300"}));
    ASSERT_TRUE(pump_until([&] { return fs::exists(pid_file) && fs::file_size(pid_file) > 0; }));
    const pid_t pid = std::stoi(Tev::Testing::read_file(pid_file));
    ASSERT_EQ(::kill(pid, 0), 0) << "dot works on the first picture";
    EXPECT_NE(canvas().get_connection_timers().layout_timer(), 0u) << "before its timer";

    passes_before = canvas().layout_passes();
    pick_router("4093");
    ASSERT_TRUE(tracked(1)) << "laid out without waiting for the dot left";
    EXPECT_TRUE(pump_until([&] { return ::kill(pid, 0) != 0; }, std::chrono::milliseconds(5000)))
        << "the dot left was ended";
    EXPECT_EQ(canvas().get_tracked_router(), StrAsc("4093"));
}

// File > Print of a big network gives readable pages: the part the view
// shows first, then the graph in tiles at a readable size (it once gave one
// page with a faint line of specks).
TEST_F(NetworkScale, PrintingABigNetworkGivesReadablePages)
{
    write_config("4090");
    ASSERT_TRUE(start_tracking({"--network", "500"}));
    ASSERT_TRUE(whole(500));
    const fs::path folder = dir / "printed";
    fs::create_directories(folder);
    auto printed = Tev::Testing::print_to_file(canvas().get_print_data(), folder, frame, [&] {
        wxCommandEvent print(wxEVT_MENU, Strandview::MyFrame::id_print);
        frame->GetEventHandler()->ProcessEvent(print);
    });
    ASSERT_TRUE(printed.dialog_seen);
    // Written whole, and read once the file has its end.
    std::string content;
    ASSERT_TRUE(pump_until([&] {
        content = Tev::Testing::read_file(folder / "output.pdf");
        return content.find("%%EOF") != std::string::npos;
    }, std::chrono::seconds(60)));
    const std::size_t count = content.find("/Count ");
    ASSERT_NE(count, std::string::npos) << content.substr(0, 200);
    const int pages = std::atoi(content.c_str() + count + 7);
    // The graph's width at the readable zoom, a tile a page, and the view.
    EXPECT_GE(pages, 10) << "pages";
    EXPECT_LE(pages, 200) << "pages";
}

// A server that refuses every session beside the log-on's (all its sessions
// in use) is said to refuse it, not to have lost one, and tracking is tried
// again as the log says; once it takes sessions again the graph comes.
TEST_F(NetworkScale, AServerThatRefusesEverySessionIsSaidToRefuse)
{
    app().limits.reconnect_ms = 1000;
    write_config();
    ASSERT_TRUE(start_tracking({}, {"sessions refuse"}));
    const std::string line = logged_starting("Router 4094 could not be followed (");
    EXPECT_EQ(line, "Router 4094 could not be followed (the server refused a session: all it has are in use); it "
                    "is tried again in 1 s");
    for (const std::string& logged_line : log_lines())
        EXPECT_EQ(logged_line.find("was lost"), std::string::npos) << logged_line;
    Tev::Testing::save_screenshot(frame, "sessions-refused");
    open_menus();
    server_command("sessions take");
    EXPECT_TRUE(tracked(6)) << "tracked once the server takes sessions again";
}

// A limit beyond what the server gives: the server's refusals are said, and
// the graph is whole all the same.
TEST_F(NetworkScale, NodesWhoseWatcherTheServerRefusesStayInTheGraph)
{
    app().limits.watcher_limit = 1000;
    track_whole(300, "the server refused a session to watch with (a server limits its sessions)",
                "network-300-refused");
}

// A server that stops answering (its process stopped) turns the pane to
// silent and says so in the log; once it answers again both say that too,
// and the graph goes on being tracked.
TEST_F(NetworkScale, AStoppedServerIsShownSilentAndSaidToAnswerAgain)
{
    app().limits.quiet_limit_ms = 1500;
    write_config();
    // Heart beats every 300 ms: only a stopped server is quiet that long.
    ASSERT_TRUE(start_tracking({"--heart-beat", "300"}));
    ASSERT_TRUE(tracked(6));
    ASSERT_EQ(pane(), "Connected: " + host);

    ASSERT_TRUE(server->signal(SIGSTOP));
    ASSERT_TRUE(pump_until([&] { return pane() == "Silent: " + host; }, std::chrono::milliseconds(15000))) << pane();
    const std::string silent = logged_starting("The server " + host + " is silent: nothing has come from it for ");
    EXPECT_FALSE(silent.empty());
    Tev::Testing::save_screenshot(frame, "server-stopped");
    open_menus();

    ASSERT_TRUE(server->signal(SIGCONT));
    ASSERT_TRUE(pump_until([&] { return pane() == "Connected: " + host; }, std::chrono::milliseconds(15000))) << pane();
    EXPECT_FALSE(logged_starting("The server " + host + " answers again, after ").empty());
    for (const std::string& line : log_lines())
        EXPECT_EQ(line.find("was lost"), std::string::npos) << "the connection outlived the silence: " << line;
    Tev::Testing::save_screenshot(frame, "server-answers-again");
    open_menus();
    passes_before = canvas().layout_passes();
    server_command("pelgram drop-node 4094 20");
    server_command("pelgram drop-link 4094 7 20");
    ASSERT_TRUE(tracked(5)) << "tracking goes on";
}

// Without automatic log-on, a connection lost after tracking ran is said
// to be tried again, and it is: the log's word is what happens.
TEST_F(NetworkScale, WithoutAutomaticLogOnALostConnectionIsTriedAgainAsTheLogSays)
{
    app().limits.silence_limit_ms = 2000;
    app().limits.reconnect_ms = 1000;
    app().limits.logon_timeout_ms = 3000;
    write_config();
    port = start_server({}, {"--scenario", scenario(), "--heart-beat", "300"});
    ASSERT_NE(port, 0);
    host = "127.0.0.1:" + std::to_string(port);
    Tev::LoginManager("Harvex", "4.7").add_login(host.c_str(), u"op", u"pw", true, false);
    int dialogs = 0;
    wxTEST_DIALOG(
        {
            ASSERT_TRUE(start());
            ASSERT_TRUE(tracked(6));
            ASSERT_FALSE(app().get_logins()->automatic);
            ASSERT_TRUE(server->signal(SIGSTOP));
            EXPECT_TRUE(logged("The connection to " + host + " was lost; it is tried again in 1 s",
                               std::chrono::milliseconds(20000)));
            Tev::Testing::save_screenshot(frame, "manual-log-on-lost");
            // The retry a second later asks a stopped server: no routers.
            open_menus(false);
            ASSERT_TRUE(server->signal(SIGCONT));
            passes_before = canvas().layout_passes();
            EXPECT_TRUE(pump_until([&] { return pane() == "Connected: " + host; }, std::chrono::milliseconds(20000)))
                << pane();
            EXPECT_TRUE(tracked(6));
            EXPECT_TRUE(logged("The connection to the server is back: " + host));
            Tev::Testing::save_screenshot(frame, "manual-log-on-back");
            open_menus();
        },
        Strandview::Testing::DriveModal<Strandview::DlgLogin>([&](Strandview::DlgLogin& dialog) {
            ++dialogs;
            wxCommandEvent ok(wxEVT_BUTTON, Strandview::DlgLogin::id_ok);
            ok.SetEventObject(dialog.FindWindow(Strandview::DlgLogin::id_ok));
            dialog.FindWindow(Strandview::DlgLogin::id_ok)->GetEventHandler()->ProcessEvent(ok);
            EXPECT_TRUE(pump_until([&] { return !dialog.is_testing(); }, std::chrono::seconds(20)));
            return dialog.GetReturnCode();
        }));
    EXPECT_EQ(dialogs, 1) << "the retry asked no log-on";
}

} // namespace
