// Strandview's whole road on a generated network of 500 and 2,000 nodes
// (harvex-standin --network N: router 4090, a tree of three branches a
// node, every node a map station): from the frame's start, which logs on to
// the stand-in over TCP, through the routers list, the tracker's first
// picture and the layout pass after the last node, to the laid-out graph
// drawn; against `dot -Tplain` alone on the same graph (the canvas's own
// temp.dot of that run). The goal (<= 2x) leaves room for the server's
// round trips and the layout timer's 500 ms, which dot alone has not.
// Run by hand (it needs a display, dot and the stand-in of its build tree):
//   scripts/bench.sh tracking_bench
//   testsupport/gui/xvfb_test_launcher.sh build-release/apps/strandview/bench/tracking_bench [--rounds=N] [--nodes=N]... [--stages]
#include "apps/strandview/bench/graph_bench_support.h"
#include "apps/strandview/canvas.h"
#include "apps/strandview/main_frame.h"
#include "apps/strandview/node_list.h"
#include "apps/strandview/status_bar.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/gui/bench_toolkit.h"
#include "testsupport/peer_process.h"

#include <wx/evtloop.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Strandview::Bench::run_dot;
using Strandview::Bench::run_until;
using Tev::Testing::pump;
using Clock = std::chrono::steady_clock;

} // namespace

int main(int argc, char** argv)
{
    Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    const std::vector<int> sizes = Tev::Testing::take_sizes(argc, argv, "--nodes=", {500, 2000});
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
        std::string folder;

        for (int nodes : sizes) {
            Tev::Testing::PeerProcess server({TEV_BINARY_DIR "/standins/engine/harvex-standin", "--port", "0",
                                              "--network", std::to_string(nodes)});
            const std::string port = server.wait_for("port ", 0, 60000);
            if (port.empty()) {
                std::cerr << "tracking_bench: the stand-in did not start with " << nodes << " nodes\n";
                return 1;
            }
            bool failed = false;
            auto whole_road = [&] {
                Strandview::MyFrame::Services services;
                services.logins.bind(new Tev::LoginManager("Harvex", "4.7"));
                services.logins->add_login(StrAsc(("127.0.0.1:" + port.substr(5)).c_str()), StrUni("op", true),
                                           StrUni("pw", true), true, true);
                services.config.bind(new Strandview::AppConfig((dir / "sv").string().c_str(), services.logins));
                services.timer = &program.get_timer();
                services.limits = &bench.limits;
                Strandview::MyFrame* frame = nullptr;
                double seconds = Tev::Testing::time_call([&] {
                    frame = new Strandview::MyFrame(services, "bench", wxPoint(0, 0), wxSize(880, 560));
                    frame->Show();
                    Strandview::MyCanvas& canvas = *frame->get_canvas();
                    // Every node in the model and the list, and no pass running
                    // or waiting: the last node's change armed the layout timer,
                    // or began a pass at once, and only its end clears both.
                    // Where the time goes, told with --stages: connected, every
                    // node reported, the last pass begun.
                    const auto began = Clock::now();
                    double connected = -1, reported = -1, laying_out = -1;
                    auto since = [&] { return std::chrono::duration<double>(Clock::now() - began).count(); };
                    bool ok = run_until([&] {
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
                    if (!ok)
                        std::cerr << "tracking_bench: " << canvas.get_model().nodes().size() << " of " << nodes + 1
                                  << " nodes, pane \""
                                  << frame->get_status_bar()->get_pane()->get_text().ToStdString() << "\", passes "
                                  << canvas.layout_passes() << ", running "
                                  << canvas.is_layout_running() << ", timer "
                                  << canvas.get_connection_timers().layout_timer() << "\n";
                    failed = !ok || failed;
                    if (stages)
                        std::cerr << "tracking_bench: " << nodes << " nodes: tracking at " << connected
                                  << " s, every node at " << reported << " s, last pass running at " << laying_out
                                  << " s, drawn at " << since() << " s\n";
                    Tev::Testing::time_shown(frame, [] {});
                });
                folder = frame->get_canvas()->get_work_folder();
                frame->get_canvas()->set_closing();
                frame->Destroy();
                pump();
                return seconds;
            };
            auto times = Tev::Testing::time_pair(options.rounds, whole_road, [&] { return run_dot(folder); });
            Tev::Testing::print_row(std::cout,
                                    "strandview log-on to the last node drawn, from the stand-in over TCP, " +
                                        std::to_string(nodes) + " nodes",
                                    "dot -Tplain alone", times, {2.0});
            if (failed) {
                std::cerr << "tracking_bench: the graph of " << nodes << " nodes was not drawn whole\n";
                status = 1;
            }
        }
    }
    return status;
}
