// The neighbour finder against the stand-in server, over TCP and in
// process: the search started and kept until finished, the server's
// failures, a device that is not there, and a client that has gone.
#include "veyra/device/neighbour_finder.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Veyra::Device::PelgramNeighbourFinder;
using Veyra::Device::PelgramNeighbourFinderClient;

namespace {

class NeighbourRecorder : public PelgramNeighbourFinderClient, public Veyra::Testing::Heard {
public:
    void on_started(PelgramNeighbourFinder*) override { add("started"); }
    void on_failure(PelgramNeighbourFinder*, uint4 failure) override { this->failure(failure); }
};

class NeighbourSearch : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override { return {"device logger"}; }
    void start_search(PelgramNeighbourFinder& finder, NeighbourRecorder& client, const char16_t* device = u"logger")
    {
        finder.set_device_name(device);
        finder.start(&client, &owner);
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, NeighbourSearch, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

} // namespace

TEST(NeighbourFinder, EventsAndStartChecks)
{
    EXPECT_EQ(Veyra::Device::PelgramNeighbourFinderHelpers::event_started, 0x72ee816au);
    EXPECT_EQ(Veyra::Device::PelgramNeighbourFinderHelpers::event_failure, 0xe7e31471u);
    PelgramNeighbourFinder finder;
    Veyra::Testing::RecordingClient other;
    try {
        finder.start(nullptr, &other);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid client pointer");
    }
    EXPECT_EQ(finder.get_transaction_state(), 0u);
}

TEST_P(NeighbourSearch, RunsUntilFinished)
{
    PelgramNeighbourFinder finder;
    NeighbourRecorder client;
    std::size_t before = log().size();
    start_search(finder, client);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});
    EXPECT_EQ(finder.get_transaction_state(), 2u);
    std::vector<std::string> asked = await_bodies("in", 1012, before);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].size(), 8u);

    // Finishing ends the search: the device session closes.
    uint4 device_session = finder.get_device_session_no();
    std::size_t closing = log().size();
    finder.finish();
    EXPECT_FALSE(await_log("in " + std::to_string(device_session) + " 2", closing).empty());
    EXPECT_EQ(finder.get_transaction_state(), 0u);
}

TEST_P(NeighbourSearch, FailuresLeaveItReadyToStartAgain)
{
    struct NeighbourRow {
        std::vector<std::string> lines;
        const char16_t* device;
        std::string expected;
    };
    const NeighbourRow rows[] = {
        {{"pelgram neighbours logger 3"}, u"logger", "failure 5"},
        {{"pelgram neighbours logger 4"}, u"logger", "failure 6"},
        {{"pelgram neighbours logger 5"}, u"logger", "failure 7"},
        {{"pelgram neighbours logger 1"}, u"logger", "failure 0"},
        {{"pelgram neighbours logger 2"}, u"logger", "failure 0"},
        {{"pelgram neighbours logger 3", "fault 1012 truncate 4"}, u"logger", "failure 0"},   // outcome cut off
        {{"fault 1012 none"}, u"nowhere", "failure 4"},
        {{"fault 1012 reject 1"}, u"logger", "failure 0"},
        {{"fault 1012 close 2"}, u"logger", "failure 1"},
    };
    PelgramNeighbourFinder finder;
    for (const NeighbourRow& row : rows) {
        SCOPED_TRACE(row.lines.back());
        script(row.lines);
        NeighbourRecorder client;
        start_search(finder, client, row.device);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{row.expected});
        EXPECT_EQ(finder.get_transaction_state(), 0u);
        EXPECT_EQ(finder.get_device_session_no(), 0u);
    }
}

TEST_P(NeighbourSearch, ClientGoneHearsNothing)
{
    script({"pelgram neighbours logger 3"});
    PelgramNeighbourFinder finder;
    auto client = std::make_unique<NeighbourRecorder>();
    std::size_t before = log().size();
    start_search(finder, *client);
    client.reset();
    ASSERT_FALSE(await_bodies("out", 1015, before).empty());
    ASSERT_TRUE(poll_until([&] { return finder.get_transaction_state() == 0; }, 30000));
}
