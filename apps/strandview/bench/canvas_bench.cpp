// Strandview's canvas on generated networks of 50, 500 and 2,000 nodes (a
// tree below the server's router, a fifth more cross links), in a real
// frame:
// - a burst: every node's and link's report reaching the canvas, then the
//   layout pass the layout timer would start, up to the laid-out graph
//   drawn; against `dot -Tplain` alone on the same file (goal <= 1.1x);
// - the same burst as a user meets it, while tracking runs: the reports
//   come as the program receives them, events of the window's loop
//   delivered together, and the pass comes of the reports themselves (the
//   layout timer's, or sooner when nothing else arrives), against dot alone
//   (goal <= 1.1x);
// - one change: one link's report on the laid-out graph, through the real
//   layout timer (500 ms after the report), up to the graph drawn again;
//   against dot alone plus that 500 ms (goal <= 1.1x);
// - from 500 nodes on, the window's answers during one change's pass: a
//   timer of its loop every 100 ms (as a key pressed every 100 ms is
//   answered by the same loop) and the longest stall between its ticks,
//   against a limit of 100 ms.
// Run by hand (it needs a display and dot):
//   scripts/bench.sh canvas_bench
//   testsupport/gui/xvfb_test_launcher.sh build-release/apps/strandview/bench/canvas_bench [--rounds=N] [--nodes=N]...
#include "apps/strandview/bench/graph_bench_support.h"
#include "apps/strandview/canvas.h"
#include "apps/strandview/main_frame.h"
#include "apps/strandview/tests/support/no_server_connection.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/program_runner.h"
#include "foundation/registry_manager.h"
#include "gui/app_base.h"
#include "platform/registry.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/gui/bench_toolkit.h"
#include "testsupport/temp_dir.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Strandview::Bench::AnswerProbe;
using Strandview::Bench::run_dot;
using Tev::Testing::pump;
using Clock = std::chrono::steady_clock;
using Veyra::PgRouter::TrackedNode;

struct Report {
    TrackedNode first;
    TrackedNode second;
    uint4 value;
    bool is_static;
};

TrackedNode tracked(uint2 address, bool router)
{
    TrackedNode node;
    node.address = address;
    node.router_flag = router;
    node.is_server_router = address == 1;
    return node;
}

// A tree of `nodes` nodes below router 1, plus a fifth as many cross links
// between routers.
std::vector<Report> network(int nodes)
{
    std::mt19937 random{unsigned(nodes)};
    std::vector<Report> reports;
    for (int i = 2; i <= nodes; ++i) {
        int parent = 1 + int(random() % unsigned(i - 1));
        reports.push_back({tracked(uint2(parent), true), tracked(uint2(i), i % 4 != 0), uint4(100 + random() % 400),
                           i % 5 == 0});
    }
    for (int i = 0; i < nodes / 5; ++i) {
        int a = 1 + int(random() % unsigned(nodes));
        int b = 1 + int(random() % unsigned(nodes));
        if (a != b)
            reports.push_back({tracked(uint2(a), true), tracked(uint2(b), true), uint4(100 + random() % 400), false});
    }
    return reports;
}

// Runs the loop until the canvas has ended one more layout pass than
// `before`; false after two minutes.
bool pass_ended(Strandview::MyCanvas& canvas, int before)
{
    return Strandview::Bench::run_until([&] { return canvas.layout_passes() > before; }, std::chrono::minutes(2));
}

// A tracker's report as the program receives it: an event posted to the
// window's thread, delivered by its loop with the others that came with it.
// (Called straight in a row, the reports left the loop to paint the graph
// before the pass that nothing else was arriving for, which the program's
// delivery does not do.)
class PostedReport : public Tev::Event {
public:
    static constexpr uint4 event_id = Tev::register_event_type("StrandviewBench", "PostedReport");
    PostedReport(Tev::EventReceiver* receiver, const Report& report) : Tev::Event(event_id, receiver), report(report)
    {
    }
    const Report& report;
};

class ReportDelivery : public Tev::EventReceiver {
public:
    explicit ReportDelivery(Strandview::MyCanvas& canvas) : canvas(canvas) {}
    void receive(Tev::SharedPtr<Tev::Event>& event) override
    {
        const Report& r = static_cast<PostedReport&>(*event).report;
        canvas.on_link_added(nullptr, r.first, r.second, r.value, r.is_static);
        ++received;
        idle_passes_at_last = canvas.idle_layout_passes();
    }

    // A pass begun before the last report would leave the row timing
    // only a part of the graph.
    int received = 0;
    int idle_passes_at_last = 0;

private:
    Strandview::MyCanvas& canvas;
};

} // namespace

int main(int argc, char** argv)
{
    Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    // --nodes=N (again for more): only those sizes.
    const std::vector<int> sizes = Tev::Testing::take_sizes(argc, argv, "--nodes=", {50, 500, 2000});
    Tev::Testing::BenchToolkit toolkit(argc, argv);
    if (!toolkit.started())
        return 1;
    // The program's loop is running while it works: without an active loop
    // the toolkit's waits return at once and draw nothing.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    int status = 0;
    {
        Strandview::Bench::BenchProgram bench("StrandviewBench::MessageWindow");
        const Tev::Testing::TempDir& dir = bench.dir;
        Tev::Gui::ProgramServices& program = bench.program;
        Strandview::MyFrame::Services services;
        services.logins.bind(new Tev::LoginManager("Harvex", "4.7"));
        services.config.bind(new Strandview::AppConfig((dir / "sv").string().c_str(), services.logins));
        services.timer = &program.get_timer();
        services.limits = &bench.limits;
        // The benchmark feeds the graph itself.
        services.canvas_connection = Strandview::Testing::NoServerConnection::maker();
        auto* frame = new Strandview::MyFrame(services, "bench", wxPoint(0, 0), wxSize(880, 560));
        frame->Show();
        pump();
        Strandview::MyCanvas& canvas = *frame->get_canvas();
        const std::string folder = canvas.get_work_folder();

        for (int nodes : sizes) {
            std::vector<Report> reports = network(nodes);
            bool failed = false;
            auto burst = [&] {
                canvas.clear_graph();
                pump();
                int before = canvas.layout_passes();
                return Tev::Testing::time_shown(frame, [&] {
                    for (const Report& r : reports)
                        canvas.on_link_added(nullptr, r.first, r.second, r.value, r.is_static);
                    canvas.run_layout();
                    failed = !pass_ended(canvas, before) || failed;
                });
            };
            auto times = Tev::Testing::time_pair(options.rounds, burst, [&] { return run_dot(folder); });
            std::string size = std::to_string(nodes) + " nodes, " + std::to_string(reports.size()) + " links";
            Tev::Testing::print_row(std::cout, "strandview burst to the drawn graph, " + size, "dot -Tplain alone",
                                    times, {1.1});

            // The same burst while tracking runs: its reports ask for the pass.
            ReportDelivery delivery(canvas);
            auto tracked_burst = [&] {
                canvas.clear_graph();
                canvas.get_connection_timers().on_tracker_started();
                failed = !pass_ended(canvas, canvas.layout_passes()) || failed;
                pump();
                int before = canvas.layout_passes();
                delivery.received = 0;
                const int idle_before = canvas.idle_layout_passes();
                double seconds = Tev::Testing::time_shown(frame, [&] {
                    for (const Report& r : reports)
                        (new PostedReport(&delivery, r))->post(false);
                    failed = !pass_ended(canvas, before) || failed;
                });
                if (delivery.received != int(reports.size()) || delivery.idle_passes_at_last != idle_before) {
                    std::cerr << "canvas_bench: a pass began before the burst's last report at " << nodes
                              << " nodes\n";
                    status = 1;
                }
                return seconds;
            };
            times = Tev::Testing::time_pair(options.rounds, tracked_burst, [&] { return run_dot(folder); });
            Tev::Testing::print_row(std::cout, "strandview burst while tracking, to the drawn graph, " + size,
                                    "dot -Tplain alone", times, {1.1});

            // One change on the laid-out graph, through the layout timer.
            uint2 next = uint2(nodes + 1);
            // The probe's longest wait of each round (the untimed first one left out).
            Tev::Testing::PairTimes answers;
            int changes = 0;
            auto change = [&] {
                int before = canvas.layout_passes();
                Report r{tracked(uint2(1 + next % 7), true), tracked(next, false), 200, false};
                ++next;
                std::optional<AnswerProbe> probe;
                if (nodes >= 500)
                    probe.emplace();
                double seconds = Tev::Testing::time_shown(frame, [&] {
                    canvas.on_link_added(nullptr, r.first, r.second, r.value, r.is_static);
                    failed = !pass_ended(canvas, before) || failed;
                });
                if (probe) {
                    if (changes > 0) {
                        answers.ours.push_back(probe->longest_stall());
                        answers.peer.push_back(0.1);
                    }
                    probe.reset();
                    pump();
                }
                ++changes;
                return seconds;
            };
            times = Tev::Testing::time_pair(options.rounds, change, [&] {
                return run_dot(folder) + Strandview::CanvasConnection::layout_delay_ms / 1000.0;
            });
            Tev::Testing::print_row(std::cout, "strandview one change to the drawn graph, " + size,
                                    "dot -Tplain alone + 500 ms", times, {1.1});
            if (!answers.ours.empty())
                Tev::Testing::print_row(std::cout,
                                        "strandview longest stall of a 100 ms timer during one change's pass, " +
                                            size,
                                        "limit 100 ms", answers, {1.0});
            // No longer tracked (clear_graph's way): the next burst starts no
            // timer of its own. start_tracking would arm the tracking retry,
            // whose clearing of the graph 30 s on cut a later row short.
            canvas.get_connection_timers().graph_cleared();
            pump();
            if (failed) {
                std::cerr << "canvas_bench: a layout pass did not end at " << nodes << " nodes\n";
                status = 1;
            }
        }
        frame->Destroy();
        pump();
    }
    return status;
}
