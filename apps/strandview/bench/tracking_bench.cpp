// Strandview's whole road on a generated network of 500, 2,000 and 4,000
// nodes (harvex-standin --demo --network N: router 4090, a tree of three
// branches a node, every node a map station, listed first): from the log-on
// (the pane says it connects, 10 ms after the frame's start) to the stand-in
// over TCP, through the routers list, the tracker's first picture and the
// layout pass after the last node, to the laid-out graph drawn; against
// `dot -Tplain` alone on the same graph (the canvas's own temp.dot of that
// run).
//
// Each round is a first start (a fresh configuration, as a new user meets
// it) and a restart on the configuration that start left (its router
// saved, its nodes placed). The road keeps two timers of 500 ms that dot
// alone has not: the routers menu's, after which a first start follows the
// first router (a restart follows its saved router at once), and the
// first layout's. The rows give the road beyond them (the goals are a first
// start's; a restart's row stands beside each):
// - at 2,000 and 4,000 nodes against dot alone (goal <= 1.3x);
// - at 500 nodes against 0.25 s (goal <= 1x);
// and
// - the longest stall of the window's loop from the frame's start to the
//   graph drawn (a timer of its loop every 10 ms, as keys pressed at that
//   pace are answered by the same loop), against 100 ms (goal <= 1x);
// - from 1,000 nodes, after the restart, the same stall while the user
//   switches to the demonstration's router and back to the network.
// Run by hand (it needs a display, dot and the stand-in of its build tree):
//   scripts/bench.sh tracking_bench
//   testsupport/gui/xvfb_test_launcher.sh build-release/apps/strandview/bench/tracking_bench [--rounds=N] [--nodes=N]... [--stages]
#include "apps/strandview/bench/graph_bench_support.h"
#include "apps/strandview/canvas.h"
#include "apps/strandview/main_frame.h"
#include "apps/strandview/node_list.h"
#include "apps/strandview/status_bar.h"
#include "gui/controls.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/gui/bench_toolkit.h"
#include "testsupport/peer_process.h"

#include <wx/evtloop.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Strandview::Bench::AnswerProbe;
using Strandview::Bench::run_dot;
using Strandview::Bench::run_until;
using Tev::Testing::pump;
using Clock = std::chrono::steady_clock;

// What one road took: its seconds, the loop's longest stall, and the
// canvas's work folder (where its temp.dot is).
struct Road {
    double seconds = 0;
    double stall = 0;
    std::string folder;
    bool whole = false;
    // With a switch: the loop's longest stall from picking the demonstration's
    // router to its graph drawn and back to the big network drawn again.
    double switch_stall = -1;
};

// Picks the router in the toolbar's choice, as a user picks it.
void pick_router(Strandview::MyFrame& frame, const wxString& name)
{
    Tev::Gui::MyChoice* choice = frame.get_router_choice();
    choice->SetStringSelection(name);
    wxCommandEvent picked(wxEVT_CHOICE, choice->GetId());
    picked.SetInt(choice->GetSelection());
    picked.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(picked);
}

} // namespace

int main(int argc, char** argv)
{
    Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    const std::vector<int> sizes = Tev::Testing::take_sizes(argc, argv, "--nodes=", {500, 2000, 4000});
    bool stages = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--stages")
            stages = true;
    Tev::Testing::BenchToolkit toolkit(argc, argv);
    if (!toolkit.started())
        return 1;
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    int status = 0;
    {
        Strandview::Bench::BenchProgram bench("StrandviewTrackingBench::MessageWindow");
        const Tev::Testing::TempDir& dir = bench.dir;
        Tev::Gui::ProgramServices& program = bench.program;

        for (int nodes : sizes) {
            // The demonstration's routers beside the network, to switch to.
            Tev::Testing::PeerProcess server({TEV_BINARY_DIR "/standins/engine/harvex-standin", "--port", "0", "--demo",
                                              "--network", std::to_string(nodes)});
            const std::string port = server.wait_for("port ", 0, 60000);
            if (port.empty()) {
                std::cerr << "tracking_bench: the stand-in did not start with " << nodes << " nodes\n";
                return 1;
            }
            // The configuration's folder of the road (a fresh one for each
            // first start, kept for the restart after it).
            int configurations = 0;
            std::string config_folder;
            auto road = [&](const char* kind, bool switching) {
                Road done;
                Strandview::MyFrame::Services services;
                services.logins.bind(new Tev::LoginManager("Harvex", "4.7"));
                services.logins->add_login(StrAsc(("127.0.0.1:" + port.substr(5)).c_str()), StrUni("op", true),
                                           StrUni("pw", true), true, true);
                services.config.bind(new Strandview::AppConfig(config_folder.c_str(), services.logins));
                services.timer = &program.get_timer();
                services.limits = &bench.limits;
                Strandview::MyFrame* frame = nullptr;
                std::optional<AnswerProbe> probe;
                {
                    frame = new Strandview::MyFrame(services, "bench", wxPoint(0, 0), wxSize(880, 560));
                    frame->Show();
                    probe.emplace(10);
                    Strandview::MyCanvas& canvas = *frame->get_canvas();
                    // From the log-on, which begins when the pane says it
                    // connects (the canvas's connect timer, 10 ms after the
                    // frame's start), to every node in the model and the list
                    // and no pass running or waiting: the last node's change
                    // armed the layout timer, or began a pass at once, and only
                    // its end clears both. Where the time goes, told with
                    // --stages: tracking, every node reported, the end of dot's
                    // last run (on a network's first layout dot runs while the
                    // layout timer waits, so it may end before the timer).
                    std::optional<Clock::time_point> logging_on;
                    auto since = [&] {
                        return logging_on ? std::chrono::duration<double>(Clock::now() - *logging_on).count() : 0.0;
                    };
                    double connected = -1, reported = -1, laying_out = -1;
                    done.whole = run_until([&] {
                        if (!logging_on && frame->get_status_bar()->get_state() == 0)
                            logging_on = Clock::now();
                        if (connected < 0 && canvas.get_connection_timers().is_connected_once())
                            connected = since();
                        if (reported < 0 && canvas.get_model().nodes().size() == std::size_t(nodes + 1))
                            reported = since();
                        if (reported >= 0 && canvas.is_layout_running())
                            laying_out = since();
                        return canvas.get_model().nodes().size() == std::size_t(nodes + 1) &&
                               frame->get_node_list()->GetItemCount() == nodes + 1 && canvas.layout_passes() > 0 &&
                               !canvas.is_layout_running() && canvas.get_connection_timers().layout_timer() == 0;
                    }, std::chrono::seconds(300));
                    if (!done.whole)
                        std::cerr << "tracking_bench: " << canvas.get_model().nodes().size() << " of " << nodes + 1
                                  << " nodes, pane \""
                                  << frame->get_status_bar()->get_pane()->get_text().ToStdString() << "\", passes "
                                  << canvas.layout_passes() << ", running "
                                  << canvas.is_layout_running() << ", timer "
                                  << canvas.get_connection_timers().layout_timer() << "\n";
                    // The loop's longest wait up to the graph laid out, and the
                    // drawing of what the last pass changed after it, which is
                    // one wait of its own.
                    done.stall = probe->longest_stall();
                    const double drawing = Tev::Testing::time_drawn(frame, [] {});
                    done.stall = std::max(done.stall, drawing);
                    done.seconds = since();
                    if (stages)
                        std::cerr << "tracking_bench: " << nodes << " nodes, " << kind << ": tracking at " << connected
                                  << " s, every node at " << reported << " s, dot last ran until " << laying_out
                                  << " s, drawn at " << since() << " s; longest stall of the loop "
                                  << probe->longest_stall() * 1000 << " ms, ended at " << probe->longest_stall_end()
                                  << " s; the window drawn in " << drawing * 1000 << " ms\n";
                }
                probe.reset();
                if (switching && done.whole) {
                    Strandview::MyCanvas& graph = *frame->get_canvas();
                    // dot alone lays out the road's graph, not the one
                    // switched to.
                    std::filesystem::copy_file(graph.get_work_folder() + "temp.dot",
                                               graph.get_work_folder() + "road.dot",
                                               std::filesystem::copy_options::overwrite_existing);
                    // Away to the demonstration's small network and back.
                    AnswerProbe switched(10);
                    auto drawn_after_pick = [&](const wxString& router, std::size_t least, std::size_t most) {
                        const int before = graph.layout_passes();
                        pick_router(*frame, router);
                        return run_until([&] {
                            const std::size_t count = graph.get_model().nodes().size();
                            return count >= least && count <= most && graph.layout_passes() > before &&
                                   !graph.is_layout_running() && !graph.is_making_shapes() &&
                                   graph.get_connection_timers().is_network_started() &&
                                   graph.get_connection_timers().layout_timer() == 0;
                        }, std::chrono::seconds(120));
                    };
                    const bool back = drawn_after_pick("4094", 2, 100) &&
                                      drawn_after_pick("4090", std::size_t(nodes + 1), std::size_t(nodes + 1));
                    if (!back)
                        std::cerr << "tracking_bench: the switch of routers did not come back, "
                                  << graph.get_model().nodes().size() << " nodes\n";
                    done.switch_stall = back ? std::max(switched.longest_stall(),
                                                        Tev::Testing::time_shown(frame, [] {}))
                                             : 1e9;
                }
                done.folder = frame->get_canvas()->get_work_folder();
                frame->get_canvas()->set_closing();
                frame->Destroy();
                pump();
                // The configuration is written as the program's exit writes it.
                services.config.clear();
                return done;
            };
            auto fresh_configuration = [&] {
                config_folder = (dir / ("sv" + std::to_string(nodes) + "-" + std::to_string(++configurations))).string();
            };
            // Each side once untimed, so that both meet code already loaded.
            fresh_configuration();
            std::string folder = road("warm-up", false).folder;
            run_dot(folder);

            // The road's two timers, on a first start; a restart waits for
            // the first layout's alone.
            constexpr double first_start_timers = 1.0;
            constexpr double restart_timers = 0.5;
            Tev::Testing::PairTimes first, restart, first_stall, restart_stall, first_small, restart_small, switch_stall;
            bool failed = false;
            for (int round = 0; round < options.rounds; ++round) {
                fresh_configuration();
                const Road started = road("first start", false);
                const Road again = road("restart", nodes >= 1000);
                const double dot = run_dot(again.folder, again.switch_stall >= 0 ? "road.dot" : "temp.dot");
                failed = failed || !started.whole || !again.whole;
                first.ours.push_back(std::max(0.0, started.seconds - first_start_timers));
                first.peer.push_back(dot);
                restart.ours.push_back(std::max(0.0, again.seconds - restart_timers));
                restart.peer.push_back(dot);
                first_small.ours.push_back(first.ours.back());
                first_small.peer.push_back(0.25);
                restart_small.ours.push_back(restart.ours.back());
                restart_small.peer.push_back(0.25);
                first_stall.ours.push_back(started.stall);
                first_stall.peer.push_back(0.1);
                restart_stall.ours.push_back(again.stall);
                restart_stall.peer.push_back(0.1);
                if (again.switch_stall >= 0) {
                    switch_stall.ours.push_back(again.switch_stall);
                    switch_stall.peer.push_back(0.1);
                }
            }
            const std::string size = std::to_string(nodes) + " nodes";
            auto row = [&](const std::string& path, const char* peer, const Tev::Testing::PairTimes& times,
                           double goal) { Tev::Testing::print_row(std::cout, path + ", " + size, peer, times, {goal}); };
            const std::string drawn = "strandview log-on to the last node drawn beyond its ";
            const std::string stall = "strandview longest stall of its loop from the frame shown to the graph drawn, ";
            if (nodes >= 1000) {
                row(drawn + "1 s of timers, first start, from the stand-in over TCP", "dot -Tplain alone", first, 1.3);
                row(drawn + "0.5 s of timers, restart, from the stand-in over TCP", "dot -Tplain alone", restart, 1.3);
            } else {
                row(drawn + "1 s of timers, first start, from the stand-in over TCP", "0.25 s", first_small, 1.0);
                row(drawn + "0.5 s of timers, restart, from the stand-in over TCP", "0.25 s", restart_small, 1.0);
            }
            row(stall + "first start", "limit 100 ms", first_stall, 1.0);
            row(stall + "restart", "limit 100 ms", restart_stall, 1.0);
            if (!switch_stall.ours.empty())
                row("strandview longest stall of its loop switching from the graph to another router's and back",
                    "limit 100 ms", switch_stall, 1.0);
            if (failed) {
                std::cerr << "tracking_bench: the graph of " << nodes << " nodes was not drawn whole\n";
                status = 1;
            }
        }
    }
    return status;
}
