// The network tracker against the stand-in's router and network map, over
// TCP and in process, its re-listing driven by a virtual clock: the first
// picture, link and node changes, renames, setting 55, failures of its
// parts, and clients or trackers gone while its events are queued.
#include "veyra/pgrouter/network_tracker.h"

#include "foundation/timer_clock.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using Veyra::PgRouter::NetworkTracker;
using Veyra::PgRouter::NetworkTrackerClient;
using Veyra::PgRouter::TrackedNode;

namespace {

std::string tracked_node_text(const TrackedNode& node)
{
    std::string text = std::to_string(node.address) + (node.router_flag ? "r" : "l");
    if (node.is_server_router)
        text += "*";
    if (node.device.get_rep() != nullptr)
        text += std::string(":") + node.device->get_name().to_utf8().c_str();
    return text;
}

class TrackerRecorder : public NetworkTrackerClient, public Veyra::Testing::Heard {
public:
    void on_started(NetworkTracker* tracker) override
    {
        add("started");
        after(tracker);
    }
    void on_failure(NetworkTracker* tracker, uint4 failure) override
    {
        this->failure(failure);
        after(tracker);
    }
    void on_node_added(NetworkTracker* tracker, const TrackedNode& node) override
    {
        add("node+ " + tracked_node_text(node));
        after(tracker);
    }
    void on_node_deleted(NetworkTracker* tracker, const TrackedNode& node) override
    {
        add("node- " + tracked_node_text(node));
        after(tracker);
    }
    void on_node_changed(NetworkTracker* tracker, const TrackedNode& node) override
    {
        add("node~ " + tracked_node_text(node));
        after(tracker);
    }
    void on_link_added(NetworkTracker* tracker, const TrackedNode& one, const TrackedNode& two, uint4 value,
                       bool derived) override
    {
        add("link+ " + tracked_node_text(one) + " " + tracked_node_text(two) + " " + std::to_string(value) +
            (derived ? " derived" : ""));
        after(tracker);
    }
    void on_link_deleted(NetworkTracker* tracker, const TrackedNode& one, const TrackedNode& two) override
    {
        add("link- " + tracked_node_text(one) + " " + tracked_node_text(two));
        after(tracker);
    }
    void on_link_changed(NetworkTracker* tracker, const TrackedNode& one, const TrackedNode& two, uint4 value,
                         bool derived) override
    {
        add("link~ " + tracked_node_text(one) + " " + tracked_node_text(two) + " " + std::to_string(value) +
            (derived ? " derived" : ""));
        after(tracker);
    }
    void on_nodes_unwatched(NetworkTracker* tracker, const std::vector<uint2>& addresses, uint4 reason) override
    {
        std::string line = "unwatched " + std::to_string(reason);
        for (std::size_t i = 0; i < addresses.size(); ++i)
            line += (i == 0 ? " " : ",") + std::to_string(addresses[i]);
        add(line);
        after(tracker);
    }
    // Runs after each callback once set (a test that ends the tracker there).
    std::function<void(NetworkTracker*)> then;

private:
    void after(NetworkTracker* tracker)
    {
        if (then)
            then(tracker);
    }
};

class TrackerNetwork : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        start_at("1.3.14.2");
        router_id = map_add("router4094 40");
        station7_id = map_add("station7 10 router4094");
        station9_id = map_add("station9 10 router4094");
        script({"pelgram router 4094", "pelgram node 4094 7 7 120 station7", "pelgram node 4094 9 7 300 station9",
                "pelgram link 4094 4094 " + router_id + " 1 7 " + station7_id + " 1 120"});
        clock = Tev::SharedPtr<Tev::TimerClock>(virtual_clock = new Tev::VirtualTimerClock(1000));
    }
    std::string map_add(const std::string& words)
    {
        std::string reply = front->command("map add " + words);
        EXPECT_EQ(reply.substr(0, 3), "ok ") << words;
        return reply.size() > 3 ? reply.substr(3) : "0";
    }
    void start_tracker(NetworkTracker& tracker, TrackerRecorder& client, const char* router = "4094")
    {
        tracker.set_router_name(StrUni(router, true));
        tracker.set_timer_clock(clock);
        tracker.start(&client, &owner);
    }
    // Waits for the first picture; its lines.
    std::vector<std::string> await_snapshot(TrackerRecorder& client, std::size_t lines)
    {
        EXPECT_TRUE(await_events(client.events, lines));
        return client.events;
    }
    // Moves the virtual clock on by the re-listing period once the timer
    // thread sleeps on it.
    void next_period()
    {
        ASSERT_TRUE(poll_until([&] { return virtual_clock->sleepers() > 0; }, 30000));
        virtual_clock->advance(NetworkTracker::relist_interval);
    }
    // The next node list derives the link 7 to 9 and brings nothing else:
    // no node told unwatched again, no failure.
    void expect_next_period_quiet(TrackerRecorder& client)
    {
        const std::size_t before = client.events.size();
        next_period();
        ASSERT_TRUE(await_events(client.events, before + 1));
        EXPECT_EQ(client.events[before], "link+ 7r:station7 9l:station9 300 derived");
        EXPECT_FALSE(await_events(client.events, before + 2, 300)) << client.events.back();
        EXPECT_EQ(client.events.size(), before + 1);
    }
    // The nodes told unwatched so far, by reason: "R: A B ..." (ascending), a
    // line a reason.
    static std::string unwatched_nodes(const TrackerRecorder& client)
    {
        std::map<std::string, std::set<uint4>> told;
        for (const std::string& event : client.events) {
            std::istringstream words(event);
            std::string word, reason, list;
            words >> word >> reason >> list;
            if (word != "unwatched")
                continue;
            std::istringstream addresses(list);
            std::set<uint4>& nodes = told[reason];
            for (std::string address; std::getline(addresses, address, ',');)
                nodes.insert(uint4(std::stoul(address)));
        }
        std::string text;
        for (const auto& entry : told) {
            text += (text.empty() ? "" : "\n") + entry.first + ":";
            for (uint4 address : entry.second)
                text += " " + std::to_string(address);
        }
        return text;
    }
    std::size_t node_lists_asked(std::size_t skip) { return bodies("in", 501, skip).size(); }

    std::string router_id, station7_id, station9_id;
    Tev::VirtualTimerClock* virtual_clock = nullptr;
    Tev::SharedPtr<Tev::TimerClock> clock;
};

INSTANTIATE_TEST_SUITE_P(Fronts, TrackerNetwork, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

const std::vector<std::string> tracker_snapshot = {
    "node+ 7r:station7",
    "node+ 9l:station9",
    "node+ 4094r*:router4094",
    "link+ 4094r*:router4094 7r:station7 120",
    "started",
};

} // namespace

// Each event under the tracker's class name and its own, two colons apart.
TEST(NetworkTrackerEvents, RegisteredUnderTheirNames)
{
    namespace H = Veyra::PgRouter::NetworkTrackerHelpers;
    Veyra::Testing::expect_zlib_crc32({
        {H::event_started, "Veyra::PgRouter::NetworkTracker::event_started"},
        {H::event_failure, "Veyra::PgRouter::NetworkTracker::event_failure"},
        {H::event_node_added, "Veyra::PgRouter::NetworkTracker::event_node_added"},
        {H::event_node_deleted, "Veyra::PgRouter::NetworkTracker::event_node_deleted"},
        {H::event_node_changed, "Veyra::PgRouter::NetworkTracker::event_node_changed"},
        {H::event_link_added, "Veyra::PgRouter::NetworkTracker::event_link_added"},
        {H::event_link_changed, "Veyra::PgRouter::NetworkTracker::event_link_changed"},
        {H::event_link_deleted, "Veyra::PgRouter::NetworkTracker::event_link_deleted"},
        {H::event_nodes_unwatched, "Veyra::PgRouter::NetworkTracker::event_nodes_unwatched"},
    });
}

TEST_P(TrackerNetwork, FirstPictureThenChangesAsTheyHappen)
{
    NetworkTracker tracker;
    TrackerRecorder client;
    start_tracker(tracker, client);
    EXPECT_EQ(await_snapshot(client, 5), tracker_snapshot);
    EXPECT_EQ(tracker.get_transaction_state(), 3u);
    // Every map device that is a node is watched.
    EXPECT_EQ(tracker.get_watched_devices().size(), 3u);

    // The next node list derives the link the router did not report.
    next_period();
    ASSERT_TRUE(await_events(client.events, 6));
    EXPECT_EQ(client.events[5], "link+ 7r:station7 9l:station9 300 derived");

    // The router reports it with the same value: no longer derived. Reported
    // twice, a link is added once and not changed.
    std::string link_to_11 = "pelgram notice 4094 1 7 " + station7_id + " 1 11 0 0 40";
    script({"pelgram node 4094 11 7 40", "pelgram link 4094 9 " + station9_id + " 0 7 " + station7_id + " 1 300",
            link_to_11, link_to_11});
    ASSERT_TRUE(await_events(client.events, 9));
    EXPECT_EQ(client.events[6], "link~ 7r:station7 9l:station9 300");
    EXPECT_EQ(client.events[7], "node+ 11l");
    EXPECT_EQ(client.events[8], "link+ 7r:station7 11l 40");

    // A deleted link goes and the node list is read again, which derives it
    // anew.
    std::size_t before = log().size();
    script({"pelgram drop-link 4094 7 9"});
    ASSERT_TRUE(await_events(client.events, 10));
    EXPECT_EQ(client.events[9], "link- 7r:station7 9l:station9");
    ASSERT_FALSE(await_bodies("in", 501, before).empty());
    ASSERT_TRUE(await_events(client.events, 11));
    EXPECT_EQ(client.events[10], "link+ 7r:station7 9l:station9 300 derived");

    // A node the router reaches directly gets a derived link to the router.
    script({"pelgram node 4094 12 12 55 station12"});
    next_period();
    ASSERT_TRUE(await_events(client.events, 13));
    EXPECT_EQ(client.events[11], "node+ 12l");
    EXPECT_EQ(client.events[12], "link+ 4094r*:router4094 12l 55 derived");

    // A node the list lacks goes after its links; the router's own node,
    // never in the list, stays.
    script({"pelgram drop-node 4094 9"});
    next_period();
    ASSERT_TRUE(await_events(client.events, 15));
    EXPECT_EQ(client.events[13], "link- 9l:station9 7r:station7");
    EXPECT_EQ(client.events[14], "node- 9l:station9");
    EXPECT_EQ(tracker.get_nodes().count(4094), 1u);
    EXPECT_EQ(tracker.get_watched_devices().size(), 2u);
    EXPECT_FALSE(await_events(client.events, 16, 300)) << client.events.back();
}

TEST_P(TrackerNetwork, RenamesAndSetting55)
{
    NetworkTracker tracker;
    TrackerRecorder client;
    start_tracker(tracker, client);
    ASSERT_EQ(await_snapshot(client, 5), tracker_snapshot);

    script({"map rename station7 station7b"});
    ASSERT_TRUE(await_events(client.events, 6));
    EXPECT_EQ(client.events[5], "node~ 7r:station7b");

    // A change of setting 55 of a watched device reads the node list again
    // at once, without waiting for the period.
    std::size_t lists = node_lists_asked(0);
    ASSERT_TRUE(poll_until([&] { return !bodies("in", 304, 0).empty(); }, 30000));
    script({"setting station9 55 0005"});
    ASSERT_TRUE(poll_until([&] { return node_lists_asked(0) > lists; }, 30000));
}

TEST_P(TrackerNetwork, MapChangesReachTheNodes)
{
    NetworkTracker tracker;
    TrackerRecorder client;
    start_tracker(tracker, client);
    ASSERT_EQ(await_snapshot(client, 5), tracker_snapshot);
    next_period();
    ASSERT_TRUE(await_events(client.events, 6));
    EXPECT_EQ(client.events[5], "link+ 7r:station7 9l:station9 300 derived");

    // A device gone from the map takes its node along; the node list, read
    // again, brings the node back without it.
    script({"map delete station9"});
    ASSERT_TRUE(await_events(client.events, 10));
    EXPECT_EQ(std::vector<std::string>(client.events.begin() + 6, client.events.begin() + 10),
              (std::vector<std::string>{"link- 9l:station9 7r:station7", "node- 9l:station9", "node+ 9l",
                                        "link+ 7r:station7 9l 300 derived"}));

    // A device of that name again: the next node list ties it to the node.
    script({"map add station9 10 router4094"});
    next_period();
    ASSERT_TRUE(await_events(client.events, 11));
    EXPECT_EQ(client.events[10], "node~ 9l:station9");

    // Moved in the map, a node whose first link was only derived is taken
    // afresh from the node list.
    script({"map move station9 station7"});
    ASSERT_TRUE(await_events(client.events, 15));
    EXPECT_EQ(std::vector<std::string>(client.events.begin() + 11, client.events.begin() + 15),
              (std::vector<std::string>{"link- 9l:station9 7r:station7", "node- 9l:station9", "node+ 9l:station9",
                                        "link+ 7r:station7 9l:station9 300 derived"}));

    // A router's station added to the map reads the node list again.
    std::size_t lists = node_lists_asked(0);
    script({"map add router2 41"});
    ASSERT_TRUE(poll_until([&] { return node_lists_asked(0) > lists; }, 30000));
    EXPECT_FALSE(await_events(client.events, 16, 300)) << client.events.back();
}

TEST_P(TrackerNetwork, WatcherFailuresOfItsDeviceDropThatWatcherOnly)
{
    NetworkTracker tracker;
    TrackerRecorder client;
    start_tracker(tracker, client);
    ASSERT_EQ(await_snapshot(client, 5), tracker_snapshot);
    // The watchers' device sessions, from their list requests.
    ASSERT_TRUE(poll_until([&] { return bodies("in", 304, 0).size() >= 3; }, 30000));
    std::vector<std::string> sessions;
    for (const std::string& line : log_lines("in ", 0)) {
        std::istringstream words(line);
        std::string direction, session, type;
        words >> direction >> session >> type;
        if (type == "304")
            sessions.push_back(session);
    }
    ASSERT_EQ(sessions.size(), 3u);
    script({"close " + sessions[0] + " 1"});
    ASSERT_TRUE(poll_until([&] { return tracker.get_watched_devices().size() == 2; }, 30000));
    EXPECT_EQ(tracker.get_transaction_state(), 3u);
    // Its node is told unwatched, once (the server closed the session as
    // for a device it does not know), and the tracker goes on.
    ASSERT_TRUE(await_events(client.events, 6));
    EXPECT_EQ(client.events[5].rfind("unwatched 4 ", 0), 0u) << client.events[5];
    expect_next_period_quiet(client);
}

// Whatever a watcher meets stays with its node: the tracker keeps
// tracking, tells the nodes once with the reason, and asks no more of them.
TEST_P(TrackerNetwork, WatcherFailuresStayWithTheirNodes)
{
    struct Row {
        std::vector<std::string> lines;
        std::string expected;
    };
    // The failures may come in more than one report: their nodes together.
    const Row rows[] = {
        {{"fault 304 reject 4"}, "5: 7 9 4094"},
        {{"fault 304 reject 1"}, "5: 7 9 4094"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines[0]);
        script(row.lines);
        NetworkTracker tracker;
        TrackerRecorder client;
        start_tracker(tracker, client);
        ASSERT_TRUE(poll_until([&] { return unwatched_nodes(client) == row.expected; }, 30000))
            << unwatched_nodes(client);
        EXPECT_EQ(std::vector<std::string>(client.events.begin(), client.events.begin() + 5), tracker_snapshot);
        EXPECT_EQ(tracker.get_transaction_state(), 3u);
        EXPECT_TRUE(tracker.get_watched_devices().empty());
        script({"fault 304 none"});
        expect_next_period_quiet(client);
    }
}

// Past its limit the tracker watches no more devices; the rest are told
// in one report and stay nodes.
TEST_P(TrackerNetwork, WatchersBeyondTheLimitAreToldOnce)
{
    NetworkTracker tracker;
    TrackerRecorder client;
    tracker.set_watcher_limit(1);
    start_tracker(tracker, client);
    ASSERT_TRUE(await_events(client.events, 6));
    EXPECT_EQ(std::vector<std::string>(client.events.begin(), client.events.begin() + 5), tracker_snapshot);
    EXPECT_EQ(client.events[5], "unwatched 0 9,4094");
    EXPECT_EQ(tracker.get_watched_devices(), std::vector<uint4>{uint4(std::stoul(station7_id))});
    expect_next_period_quiet(client);
}

// A network with more nodes than the server has sessions left (two a node
// once overran the stand-in's 256): every node is reported and tracking
// goes on; nodes whose watcher the server refused are told once.
TEST_P(TrackerNetwork, ANetworkLargerThanTheServersSessionsIsTrackedWhole)
{
    const int count = 300;
    std::vector<std::string> lines;
    for (int node = 100; node < 100 + count; ++node) {
        const std::string name = "big" + std::to_string(node);
        map_add(name + " 10 router4094");
        lines.push_back("pelgram node 4094 " + std::to_string(node) + " 4094 50 " + name);
    }
    script(lines);
    NetworkTracker tracker;
    TrackerRecorder client;
    tracker.set_watcher_limit(1000);
    start_tracker(tracker, client);
    ASSERT_TRUE(poll_until([&] {
        return std::find(client.events.begin(), client.events.end(), "started") != client.events.end();
    }, 60000));
    EXPECT_EQ(tracker.get_nodes().size(), std::size_t(count + 3));
    ASSERT_TRUE(poll_until([&] {
        return std::any_of(client.events.begin(), client.events.end(),
                           [](const std::string& e) { return e.rfind("unwatched 1 ", 0) == 0; });
    }, 60000));
    EXPECT_EQ(tracker.get_transaction_state(), 3u);
    EXPECT_LT(tracker.get_watched_devices().size(), std::size_t(count));
    EXPECT_GT(tracker.get_watched_devices().size(), 100u);
    // The next reading of the node list still has its sessions.
    std::size_t before = log().size();
    next_period();
    EXPECT_FALSE(await_bodies("in", 501, before).empty());
    ASSERT_TRUE(poll_until([&] { return client.events.back().rfind("link+", 0) == 0; }, 30000))
        << client.events.back();
    EXPECT_EQ(tracker.get_transaction_state(), 3u);
    for (const std::string& event : client.events)
        EXPECT_NE(event.rfind("failure", 0), 0u) << event;

}

TEST_P(TrackerNetwork, FailuresOfItsParts)
{
    struct TrackerFailureRow {
        std::string router;
        std::vector<std::string> lines;
        std::string expected;
    };
    const TrackerFailureRow rows[] = {
        {"17", {}, "failure 4"},
        {"4094", {"fault 501 reject 4"}, "failure 3"},
        {"4094", {"fault 501 truncate 10"}, "failure 0"},
        {"4094", {"fault 507 reject 1"}, "failure 6"},
        {"4094", {"fault 104 reject 4"}, "failure 3"},
        // A server whose sessions are all in use refuses the tracker's own:
        // said as a refusal, not as a session lost.
        {"4094", {"sessions refuse"}, "failure 7"},
    };
    for (const TrackerFailureRow& row : rows) {
        SCOPED_TRACE(row.expected + " " + (row.lines.empty() ? row.router : row.lines[0]));
        script(row.lines);
        NetworkTracker tracker;
        TrackerRecorder client;
        start_tracker(tracker, client, row.router.c_str());
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{row.expected});
        EXPECT_EQ(tracker.get_transaction_state(), 0u);
        EXPECT_TRUE(tracker.get_nodes().empty());
        for (uint4 type : {501u, 507u, 104u})
            script({"fault " + std::to_string(type) + " none"});
        script({"sessions take"});
    }
}

TEST_P(TrackerNetwork, LinksEnumeratorLosingItsSessionEndsTracking)
{
    NetworkTracker tracker;
    TrackerRecorder client;
    start_tracker(tracker, client);
    ASSERT_EQ(await_snapshot(client, 5), tracker_snapshot);
    std::vector<std::string> asked = await_bodies("in", 507, 0);
    ASSERT_EQ(asked.size(), 1u);
    std::string session;
    for (const std::string& line : log_lines("in ", 0)) {
        std::istringstream words(line);
        std::string direction, number, type;
        words >> direction >> number >> type;
        if (type == "507")
            session = number;
    }
    script({"close " + session + " 2"});
    ASSERT_TRUE(await_events(client.events, 6));
    EXPECT_EQ(client.events[5], "failure 1");
    EXPECT_EQ(tracker.get_transaction_state(), 0u);

    // Finished, the tracker starts again from nothing.
    TrackerRecorder again;
    start_tracker(tracker, again);
    EXPECT_EQ(await_snapshot(again, 5), tracker_snapshot);
}

TEST_P(TrackerNetwork, DestroyedInsideItsCallbackWhileItsEventsAreQueued)
{
    // The first node's report ends the tracker with the rest of the picture
    // still queued: nothing more arrives, nothing breaks.
    auto* tracker = new NetworkTracker;
    TrackerRecorder client;
    client.then = [&](NetworkTracker* done) {
        client.then = nullptr;
        delete done;
    };
    start_tracker(*tracker, client);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_FALSE(await_events(client.events, 2, 300));
    EXPECT_EQ(client.events, std::vector<std::string>{"node+ 7r:station7"});

    // Finishing inside the callback is as safe, and the tracker starts again.
    NetworkTracker second;
    TrackerRecorder finisher;
    finisher.then = [&](NetworkTracker* done) {
        finisher.then = nullptr;
        done->finish();
    };
    start_tracker(second, finisher);
    ASSERT_TRUE(await_events(finisher.events, 1));
    EXPECT_FALSE(await_events(finisher.events, 2, 300));
    TrackerRecorder after;
    start_tracker(second, after);
    EXPECT_EQ(await_snapshot(after, 5), tracker_snapshot);
}

TEST_P(TrackerNetwork, ClientGoneEndsTheTracker)
{
    NetworkTracker tracker;
    auto client = std::make_unique<TrackerRecorder>();
    start_tracker(tracker, *client);
    client.reset();
    ASSERT_TRUE(poll_until([&] { return tracker.get_transaction_state() == 0; }, 30000));
    EXPECT_TRUE(tracker.get_nodes().empty());
}
