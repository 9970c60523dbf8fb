// One network, from the stand-in's shipped scenario, answering the router
// clients side by side, over TCP and in process: the routers enumerator and
// the network tracker see the same routers, nodes and links, and a change
// typed while they run reaches both.
#include "veyra/harvex/pelgram_routers_enumerator.h"
#include "veyra/pgrouter/network_tracker.h"
#include "veyra/pgrouter/pinger.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Veyra::Harvex::PelgramRoutersEnumerator;
using Veyra::Harvex::PelgramRoutersEnumeratorClient;
using Veyra::PgRouter::NetworkTracker;
using Veyra::PgRouter::NetworkTrackerClient;
using Veyra::PgRouter::Pinger;
using Veyra::PgRouter::PingerClient;
using Veyra::PgRouter::TrackedNode;
using Veyra::Testing::Heard;

namespace {

std::string scenario_node_text(const TrackedNode& node)
{
    std::string text = std::to_string(node.address);
    if (node.device.get_rep() != nullptr)
        text += std::string(":") + node.device->get_name().to_utf8().c_str();
    return text;
}

class ScenarioRouters : public PelgramRoutersEnumeratorClient, public Heard {
public:
    void on_router_added(PelgramRoutersEnumerator*, const StrUni& name) override
    {
        add("router+ " + std::string(name.to_utf8().c_str()));
    }
    void on_router_deleted(PelgramRoutersEnumerator*, const StrUni& name) override
    {
        add("router- " + std::string(name.to_utf8().c_str()));
    }
    void on_started(PelgramRoutersEnumerator*) override { add("routers listed"); }
    void on_failure(PelgramRoutersEnumerator*, uint4 failure) override { this->failure(failure); }
};

class ScenarioTracker : public NetworkTrackerClient, public Heard {
public:
    void on_started(NetworkTracker*) override { add("tracking"); }
    void on_failure(NetworkTracker*, uint4 failure) override { this->failure(failure); }
    void on_node_added(NetworkTracker*, const TrackedNode& node) override { add("node+ " + scenario_node_text(node)); }
    void on_link_added(NetworkTracker*, const TrackedNode& one, const TrackedNode& two, uint4 value,
                       bool derived) override
    {
        add("link+ " + scenario_node_text(one) + " " + scenario_node_text(two) + " " + std::to_string(value) +
            (derived ? " derived" : ""));
    }
    void on_link_deleted(NetworkTracker*, const TrackedNode& one, const TrackedNode& two) override
    {
        add("link- " + scenario_node_text(one) + " " + scenario_node_text(two));
    }
};

class ScenarioPing : public PingerClient, public Heard {
public:
    void on_complete(Pinger*, uint4 outcome, uint4 round_trip_ms, uint2) override
    {
        add("ping " + std::to_string(outcome) + " " + std::to_string(round_trip_ms));
    }
};

class ScenarioNetwork : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        Veyra::Testing::ServerSetup setup;
        setup.scenario = TEV_SOURCE_DIR "/standins/engine/scenarios/pelgram_network.txt";
        start_owner(setup);
    }
    bool heard(const std::vector<std::string>& events, const std::string& event)
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, ScenarioNetwork, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

} // namespace

TEST_P(ScenarioNetwork, OneNetworkAnswersEveryClientAndChangesMidRun)
{
    PelgramRoutersEnumerator enumerator;
    ScenarioRouters routers;
    enumerator.start(&routers, &owner);
    ASSERT_TRUE(await_events(routers.events, 2));
    EXPECT_EQ(routers.events, (std::vector<std::string>{"routers listed", "router+ 4094"}))
        << "named routers follow the list's start";

    NetworkTracker tracker;
    ScenarioTracker network;
    tracker.set_router_name(u"4094");
    tracker.start(&network, &enumerator);
    ASSERT_TRUE(poll_until([&] { return heard(network.events, "tracking"); }, 30000));
    for (const char* expected : {"node+ 7:Hilltop", "node+ 9:Ridge", "node+ 12:Creek",
                                 "link+ 7:Hilltop 9:Ridge 180", "link+ 9:Ridge 12:Creek 150"})
        EXPECT_TRUE(heard(network.events, expected)) << expected;

    Pinger pinger;
    ScenarioPing ping;
    pinger.set_router_name(u"4094");
    pinger.set_target_address(12);
    pinger.start(&ping, &enumerator);
    ASSERT_TRUE(await_events(ping.events, 1));
    EXPECT_EQ(ping.events, std::vector<std::string>{"ping 1 240"}) << "the scenario's echo time";

    // Typed while they run: a link removed and a router added.
    std::size_t tracked = network.events.size();
    script({"pelgram drop-link 4094 7 9", "pelgram router 17"});
    ASSERT_TRUE(await_events(routers.events, 3));
    EXPECT_EQ(routers.events.back(), "router+ 17");
    ASSERT_TRUE(await_events(network.events, tracked + 1));
    EXPECT_EQ(network.events.at(tracked), "link- 7:Hilltop 9:Ridge");
}
