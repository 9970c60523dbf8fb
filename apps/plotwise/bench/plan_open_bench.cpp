// Opening a large plan in the planner's real frame, as File > Open does (the
// file read into a model, every station, link and poll drawn on the canvas,
// the lists and panes filled, the window drawn), beside the core's
// read_plan_file of the same file timed in turns in the same run; plans of
// 200, 1,000 and 1,600 polled KV9 loggers (polled_plan.h). Then the growth
// from 200 to 1,600 loggers (the rounds of the two open rows, round by
// round), and one edit at 1,600: a poll removed and, as the next edit, put
// back, each through the command processor up to what the edit made the
// window draw again drawn (as a user sees it change: the canvas and the
// panes that show the poll, not the palette and the rest of the frame),
// against a limit of 100 ms. Then additions at 1,600 beside the core's own
// model of the same file (read_plan_file's, with its agents and a command
// processor of its own): one poll put back, drawn, against the core's same
// step; and every poll of the plan in turn taken away (untimed) and put
// back, each drawn, the 1,600 additions against the core's, in
// --addition-rounds=N turns (1: a round takes minutes; 0 leaves the row
// out). Run by hand (it needs
// a display):
//   scripts/bench.sh plan_open_bench
//   testsupport/gui/xvfb_test_launcher.sh build-release/apps/plotwise/bench/plan_open_bench [--rounds=N] [--loggers=N]...
#include "apps/plotwise/bench/planner_bench.h"
#include "apps/plotwise/commands/plan_commands.h"
#include "apps/plotwise/core/app_config.h"
#include "apps/plotwise/files/plan_archive.h"
#include "apps/plotwise/frame/my_frame.h"
#include "rezevud/framework/activity.h"
#include "rezevud/models/tests/support/polled_plan.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/gui/bench_toolkit.h"

#include <wx/evtloop.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using Tev::Testing::PairTimes;
using Tev::Testing::pump;

std::string loggers_text(std::size_t count)
{
    return count >= 1000 ? std::to_string(count / 1000) + "," + std::to_string(count % 1000 + 1000).substr(1)
                         : std::to_string(count);
}

// Seconds of 1,600 additions at the plan's size: each poll in turn taken
// away (untimed) and put back through the command processor, the addition
// timed by `timed` (the frame's with what it made the window draw drawn).
// The plan ends as it was; the history is cleared.
double add_every_poll(const Tev::SharedPtr<Tev::Rezevud::Model>& model, Command::PlanCommandProcessor& commands,
                      const std::function<double(const std::function<void()>&)>& timed, bool& failed)
{
    const Tev::Rezevud::Model::activities_type polls = model->get_activities();
    double total = 0;
    for (const auto& poll : polls) {
        timed([&] { failed = !commands.submit_checked(new Command::DeleteActivity(model, poll)) || failed; });
        total += timed([&] { failed = !commands.submit_checked(new Command::AddActivity(model, poll)) || failed; });
    }
    commands.ClearCommands();
    return total;
}

} // namespace

int main(int argc, char** argv)
{
    Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    // --loggers=N (again for more): only those sizes.
    std::vector<std::size_t> sizes;
    for (int count : Tev::Testing::take_sizes(argc, argv, "--loggers=", {200, 1000, 1600}))
        sizes.push_back(std::size_t(count));
    const int addition_rounds = std::max(0, Tev::Testing::take_sizes(argc, argv, "--addition-rounds=", {1}).back());
    Tev::Testing::BenchToolkit toolkit(argc, argv);
    if (!toolkit.started())
        return 1;
    // The program's loop is running while it works, as in the program.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    int status = 0;
    {
        Plotwise::Bench::PlannerBench bench("PlanOpenBench::MessageWindow");
        const Tev::Testing::TempDir& dir = bench.dir;
        std::map<std::size_t, std::string> files;
        for (std::size_t count : sizes) {
            Tev::Rezevud::Model model;
            Tev::Rezevud::Testing::PolledPlanCounts made;
            const double built =
                Tev::Testing::time_call([&] { made = Tev::Rezevud::Testing::build_polled_plan(model, count); });
            files[count] = (dir / ("polled-" + std::to_string(count) + ".plw")).string();
            Plotwise::write_plan_file(StrAsc(files[count].c_str()), model, Plotwise::ViewState{},
                                      Plotwise::BackgroundPicture());
            std::cout << "plan of " << count << " polled loggers: " << made.stations << " stations, " << made.links
                      << " links, " << made.polls << " polls, built in " << built << " s" << std::endl;
        }

        AppConfig config(StrAsc(((dir / "work").string() + "/").c_str()));
        config.frame_x = 0;
        config.frame_y = 0;
        config.frame_width = 1200;
        config.frame_height = 860;
        FrameServices frame_services;
        frame_services.config = &config;
        frame_services.choose_plan_file = [](bool, const wxString&, wxString&) { return false; };
        auto* frame = new MyFrame(frame_services, "Plotwise 2.15", wxPoint(0, 0), wxSize(1200, 860));
        frame->Show();
        pump();

        auto open = [&](const std::string& path) {
            return Tev::Testing::time_shown(frame, [&] { frame->open_model(StrAsc(path.c_str())); });
        };
        std::map<std::size_t, PairTimes> opened;
        for (std::size_t count : sizes) {
            const std::string& path = files[count];
            PairTimes times = Tev::Testing::time_pair(options.rounds, [&] { return open(path); }, [&] {
                return Tev::Testing::time_call([&] { Plotwise::read_plan_file(StrAsc(path.c_str())); });
            });
            Tev::Testing::print_row(std::cout,
                                    "plotwise open of " + loggers_text(count) + " polled loggers, drawn in the frame",
                                    "read_plan_file alone, same file", times, Tev::Testing::Goal{2.0});
            opened[count] = times;
        }
        if (opened.count(200) && opened.count(1600)) {
            PairTimes grown{opened[1600].ours, opened[200].ours};
            Tev::Testing::print_row(std::cout, "plotwise open of 1,600 polled loggers",
                                    "the same open of 200 (8x the stations)", grown, Tev::Testing::Goal{10});
        }

        // One edit on the largest plan: a poll taken away, then put back.
        if (!sizes.empty()) {
            open(files[sizes.back()]);
            auto model = frame->get_model();
            Command::PlanCommandProcessor& commands = frame->get_command_processor();
            Tev::SharedPtr<Tev::Rezevud::ActivityBase> poll = model->get_activities().at(model->get_activities().size() / 2);
            bool failed = false;
            PairTimes edits;
            const Tev::Testing::Goal limit{1.0};
            for (int round = 0; round < options.rounds + 1; ++round) {
                // The untimed first round faults in what the edit touches.
                double removed = Tev::Testing::time_drawn(frame, [&] {
                    failed = !commands.submit_checked(new Command::DeleteActivity(model, poll)) || failed;
                });
                double added = Tev::Testing::time_drawn(frame, [&] {
                    failed = !commands.submit_checked(new Command::AddActivity(model, poll)) || failed;
                });
                if (round == 0)
                    continue;
                edits.ours.push_back(removed);
                edits.ours.push_back(added);
                edits.peer.push_back(0.1);
                edits.peer.push_back(0.1);
            }
            Tev::Testing::print_row(std::cout,
                                    "plotwise one edit (a poll removed or added) at " + loggers_text(sizes.back()) +
                                        " polled loggers, drawn",
                                    "limit 100 ms", edits, limit);

            // The same addition on the core's model of the same file.
            Plotwise::PlanFileContent core = Plotwise::read_plan_file(StrAsc(files[sizes.back()].c_str()));
            Command::PlanCommandProcessor core_commands;
            Tev::SharedPtr<Tev::Rezevud::ActivityBase> core_poll =
                core.model->get_activities().at(core.model->get_activities().size() / 2);
            PairTimes additions = Tev::Testing::time_pair(
                options.rounds,
                [&] {
                    Tev::Testing::time_drawn(frame, [&] {
                        failed = !commands.submit_checked(new Command::DeleteActivity(model, poll)) || failed;
                    });
                    return Tev::Testing::time_drawn(frame, [&] {
                        failed = !commands.submit_checked(new Command::AddActivity(model, poll)) || failed;
                    });
                },
                [&] {
                    failed = !core_commands.submit_checked(new Command::DeleteActivity(core.model, core_poll)) || failed;
                    return Tev::Testing::time_call([&] {
                        failed = !core_commands.submit_checked(new Command::AddActivity(core.model, core_poll)) || failed;
                    });
                });
            Tev::Testing::print_row(std::cout,
                                    "plotwise addition of a poll at " + loggers_text(sizes.back()) +
                                        " polled loggers, drawn in the frame",
                                    "the core's same addition on its model of the file", additions,
                                    Tev::Testing::Goal{2.0});

            const auto frame_timed = [&](const std::function<void()>& work) {
                return Tev::Testing::time_drawn(frame, work);
            };
            const auto core_timed = [](const std::function<void()>& work) { return Tev::Testing::time_call(work); };
            if (addition_rounds > 0) {
                PairTimes all = Tev::Testing::time_pair(
                    addition_rounds, [&] { return add_every_poll(model, commands, frame_timed, failed); },
                    [&] { return add_every_poll(core.model, core_commands, core_timed, failed); }, false);
                Tev::Testing::print_row(std::cout,
                                        "plotwise " + loggers_text(sizes.back()) +
                                            " additions of a poll, one at a time, drawn in the frame",
                                        "the core's same additions on its model of the file", all,
                                        Tev::Testing::Goal{3.0}, "s", 1.0);
            }
            if (failed) {
                std::cerr << "plan_open_bench: an edit was refused\n";
                status = 1;
            }
        }
        std::cout << "load " << Tev::Testing::load_average() << "\n";
        frame->get_model()->set_changed(false);
        frame->Destroy();
        pump();
    }
    return status;
}
