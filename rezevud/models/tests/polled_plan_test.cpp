// A poll added to a large plan raises only the activity intervals on its
// own route, without a whole pass of the agents: what that leaves in the
// plan (intervals, the discovery values that read them, roles, packet
// sizes) is what a whole pass over the same plan makes.
#include "rezevud/models/tests/support/polled_plan.h"

#include "rezevud/framework/activity_kinds.h"
#include "rezevud/framework/data_activities.h"
#include "rezevud/models/model_families.h"
#include "rezevud/tests/support/plan_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tev::Rezevud;
using Tev::SharedPtr;

TEST(PolledPlan, PollsAddedOneByOneLeaveWhatAWholePassMakes)
{
    register_model_families();
    Model model;
    const Testing::PolledPlanCounts counts = Testing::build_polled_plan(model, 200);
    ASSERT_EQ(counts.stations, 221u);
    ASSERT_EQ(counts.polls, 200u);
    model.notify_changed();
    // Every fifth poll away, then back one by one at intervals of their
    // own, longer and shorter than the others'.
    std::vector<SharedPtr<ActivityBase>> taken;
    for (std::size_t i = 0; i < model.get_activities().size(); i += 5)
        taken.push_back(model.get_activities()[i]);
    for (const auto& poll : taken)
        model.remove_activity(*poll);
    uint4 interval = 60000;
    for (const auto& poll : taken) {
        auto& scheduled = dynamic_cast<ActScheduledPoll&>(*poll);
        scheduled.set_schedule(interval, 120000, 3, 3600000);
        interval = interval == 60000 ? 900000 : interval == 900000 ? 30000 : 60000;
        model.add_activity(poll);
    }
    const std::string added = Testing::plan_text(model);
    model.notify_changed();
    EXPECT_EQ(Testing::plan_text(model), added) << "a whole pass changes nothing the additions left";
}

} // namespace
