// What one poll added costs the plan's core (the model told, its agents run)
// in a plan of 1,600 polled loggers (1,761 stations, polled_plan.h) beside
// the same in one of 200 (8x fewer), timed in turns in one run: a sample of
// the plan's polls, each taken away (untimed) and put back (timed). Goal:
// the larger plan costs at most 3x the smaller.
//   poll_cost_bench [--rounds=N] [--loggers=200 --loggers=1600] [--sample=N]
#include "rezevud/framework/activity.h"
#include "rezevud/model/model.h"
#include "rezevud/models/model_families.h"
#include "rezevud/models/tests/support/polled_plan.h"
#include "testsupport/bench_pairs.h"

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Rezevud::ActivityBase;
using Tev::Rezevud::Model;

std::string loggers_text(std::size_t count)
{
    return count >= 1000 ? std::to_string(count / 1000) + "," + std::to_string(count % 1000 + 1000).substr(1)
                         : std::to_string(count);
}

// A plan and the polls a round puts back, spread over it.
struct PolledPlan {
    PolledPlan(std::size_t loggers, std::size_t sample)
    {
        Tev::Rezevud::Testing::build_polled_plan(*model, loggers);
        const auto& all = model->get_activities();
        const std::size_t step = std::max<std::size_t>(1, all.size() / std::max<std::size_t>(1, sample));
        for (std::size_t i = step / 2; i < all.size() && polls.size() < sample; i += step)
            polls.push_back(all[i]);
    }
    // Seconds the additions of one round take.
    double add_again()
    {
        double total = 0;
        for (const auto& poll : polls) {
            model->remove_activity(*poll);
            total += Tev::Testing::time_call([&] { model->add_activity(poll); });
        }
        return total;
    }

    std::unique_ptr<Model> model = std::make_unique<Model>();
    std::vector<SharedPtr<ActivityBase>> polls;
};

} // namespace

int main(int argc, char** argv)
{
    const Tev::Testing::RowOptions options = Tev::Testing::take_row_options(argc, argv);
    const std::vector<int> sizes = Tev::Testing::take_sizes(argc, argv, "--loggers=", {200, 1600});
    const std::size_t sample = std::size_t(std::max(1, Tev::Testing::take_sizes(argc, argv, "--sample=", {50}).back()));
    if (sizes.size() != 2) {
        std::cerr << "poll_cost_bench: two sizes, the small one first\n";
        return 2;
    }
    Tev::Rezevud::register_model_families();
    PolledPlan small(std::size_t(sizes[0]), sample);
    PolledPlan large(std::size_t(sizes[1]), sample);
    std::cout << "plans of " << sizes[0] << " and " << sizes[1] << " polled loggers: " << small.model->get_stations().size()
              << " and " << large.model->get_stations().size() << " stations; " << small.polls.size() << " and "
              << large.polls.size() << " polls put back a round\n";
    const Tev::Testing::PairTimes times =
        Tev::Testing::time_pair(options.rounds, [&] { return large.add_again() / double(large.polls.size()); },
                                [&] { return small.add_again() / double(small.polls.size()); });
    Tev::Testing::print_row(std::cout,
                            "rezevud one poll added at " + loggers_text(std::size_t(sizes[1])) + " polled loggers",
                            "the same at " + loggers_text(std::size_t(sizes[0])) + " (8x fewer stations)", times,
                            Tev::Testing::Goal{3.0}, "us", 1e6);
    std::cout << "load " << Tev::Testing::load_average() << "\n";
    return 0;
}
