// The Add Activity dialog on a plan of 1,761 stations (1,600 polled
// loggers, polled_plan.h) open in the planner's real frame: the dialog made
// and shown with the server as its source, drawn, and each of its two
// lists dropped down and drawn, each against the goal of 200 ms. Run by
// hand (it needs a display):
//   scripts/bench.sh add_activity_bench
//   testsupport/gui/xvfb_test_launcher.sh build-release/apps/plotwise/bench/add_activity_bench [--rounds=N]
#include "apps/plotwise/bench/planner_bench.h"
#include "apps/plotwise/core/app_config.h"
#include "apps/plotwise/dialogs/dlg_add_activity.h"
#include "apps/plotwise/dialogs/party_choice.h"
#include "apps/plotwise/files/plan_archive.h"
#include "apps/plotwise/frame/my_frame.h"
#include "rezevud/models/tests/support/polled_plan.h"
#include "testsupport/bench_pairs.h"
#include "testsupport/gui/bench_toolkit.h"

#include <wx/evtloop.h>

#include <iostream>
#include <string>

// Rounds run one after another on the same frame and plan, each with a new dialog. Times are in
// seconds. The return value is 1 only when the toolkit does not start; a time over the goal shows
// in the printed rows, not in the exit code.
int main(int argc, char** argv)
{
    Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    Tev::Testing::BenchToolkit toolkit(argc, argv);
    if (!toolkit.started())
        return 1;
    // The loop is made active but never run: code that asks for the active loop finds one, while
    // events are handled only where pump is called.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    {
        // Made inside the block, so the program's services go down before the loop and the
        // toolkit, which were made earlier.
        Plotwise::Bench::PlannerBench bench("AddActivityBench::MessageWindow");
        const Tev::Testing::TempDir& dir = bench.dir;
        const StrAsc file((dir / "polled.plw").string().c_str());
        {
            // This model ends with its block once the file is written, so only the plan the frame
            // reads back is in memory while the dialog is timed.
            Tev::Rezevud::Model model;
            Tev::Rezevud::Testing::build_polled_plan(model, 1600);
            Plotwise::write_plan_file(file, model, Plotwise::ViewState{}, Plotwise::BackgroundPicture());
        }
        AppConfig config(StrAsc(((dir / "work").string() + "/").c_str()));
        FrameServices frame_services;
        // The services keep only the address, so the configuration has to outlive the frame.
        frame_services.config = &config;
        // The chooser answers false at once, so the run never waits for a user to pick a file.
        frame_services.choose_plan_file = [](bool, const wxString&, wxString&) { return false; };
        auto* frame = new MyFrame(frame_services, "Plotwise 2.15", wxPoint(0, 0), wxSize(1200, 860));
        frame->Show();
        Tev::Testing::pump();
        frame->open_model(file);
        Tev::Testing::pump();
        auto model = frame->get_model();
        const std::size_t stations = model->get_stations().size();
        // The source is the first device of the first station, so the plan builder has to put the
        // server there; the line printed below names the device that was taken.
        Tev::SharedPtr<Tev::Rezevud::DeviceBase> server = model->get_stations().front()->get_devices().front();
        std::cout << "plan of " << stations << " stations, the source " << server->get_name().c_str() << "\n";

        // The goal stands in for the peer: every round is held to it.
        const double goal = 0.2;
        Tev::Testing::PairTimes opening;
        Tev::Testing::PairTimes sources_down;
        Tev::Testing::PairTimes targets_down;
        // One pass more than asked for: with 5 rounds the body runs 6 times and 5 times are
        // recorded.
        for (int round = 0; round < options.rounds + 1; ++round) {
            DlgAddActivity* dialog = nullptr;
            const double opened = Tev::Testing::time_call([&] {
                // Shown with Show and not as a modal dialog, so the timed call returns once the
                // dialog is drawn.
                dialog = new DlgAddActivity(frame, {config, frame->get_command_processor(), model.get()}, model,
                                            server, {});
                dialog->Show();
                // Update paints at once instead of leaving the paint event in the queue, so the
                // drawing falls within the measured time.
                dialog->Update();
                Tev::Testing::pump();
            });
            auto drop = [&](PartyChoice* list) {
                const double took = Tev::Testing::time_call([&] {
                    list->Popup();
                    Tev::Testing::pump();
                });
                // The list is closed outside the timed call, and before the other list is opened.
                list->Dismiss();
                Tev::Testing::pump();
                return took;
            };
            const double sources = drop(dialog->get_source_choice());
            const double targets = drop(dialog->get_target_choice());
            // A top-level window is deleted later, when events are handled, so the pump after it
            // keeps the old dialog out of the next round.
            dialog->Destroy();
            Tev::Testing::pump();
            // The untimed first round faults in what the dialog touches.
            if (round == 0)
                continue;
            opening.ours.push_back(opened);
            sources_down.ours.push_back(sources);
            targets_down.ours.push_back(targets);
            // The goal goes in once for each recorded time, so both columns stay equally long.
            for (auto* times : {&opening, &sources_down, &targets_down})
                times->peer.push_back(goal);
        }
        // The peer is the limit itself, so 1.0 means no slower than 0.2 s: a time of 0.15 s is
        // 0.75 of it.
        const Tev::Testing::Goal within{1.0};
        Tev::Testing::print_row(std::cout, "plotwise Add Activity opened at 1,761 stations, drawn", "limit 200 ms",
                                opening, within);
        Tev::Testing::print_row(std::cout, "plotwise Add Activity source list dropped down at 1,761 stations",
                                "limit 200 ms", sources_down, within);
        Tev::Testing::print_row(std::cout, "plotwise Add Activity target list dropped down at 1,761 stations",
                                "limit 200 ms", targets_down, within);
        std::cout << "load " << Tev::Testing::load_average() << "\n";
        // The canvas marks the plan changed on a zoom or a pan, so the mark is cleared before the
        // frame goes.
        model->set_changed(false);
        // Destroy is also deferred; the pump lets the frame go while the configuration and the
        // services it uses still exist.
        frame->Destroy();
        Tev::Testing::pump();
    }
    return 0;
}
