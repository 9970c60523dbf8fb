// The links enumerator and the nodes lister against the stand-in's routers,
// over TCP and in process: the first list and the changes after it, the
// node list, failures of the router and of the server, lists whose counts
// promise more than follows, and a client that has gone.
#include "veyra/pgrouter/router_listers.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Veyra::PgRouter::LinksEnumerator;
using Veyra::PgRouter::LinksEnumeratorClient;
using Veyra::PgRouter::NodeRecords;
using Veyra::PgRouter::NodesLister;
using Veyra::PgRouter::NodesListerClient;
using Veyra::Testing::u4_hex;

namespace {

std::string link_flag(bool router)
{
    return router ? "r" : "l";
}

class LinksRecorder : public LinksEnumeratorClient, public Veyra::Testing::Heard {
public:
    void on_started(LinksEnumerator*) override { add("started"); }
    void on_failure(LinksEnumerator*, uint4 failure) override { this->failure(failure); }
    void on_link_added(LinksEnumerator*, uint2 a, uint4 a_device, bool a_router, uint2 b, uint4 b_device,
                       bool b_router, uint4 value) override
    {
        add("added " + std::to_string(a) + "/" + std::to_string(a_device) + link_flag(a_router) + " " +
            std::to_string(b) + "/" + std::to_string(b_device) + link_flag(b_router) + " " + std::to_string(value));
    }
    void on_link_deleted(LinksEnumerator*, uint2 a, uint4 a_device, uint2 b, uint4 b_device) override
    {
        add("deleted " + std::to_string(a) + "/" + std::to_string(a_device) + " " + std::to_string(b) + "/" +
            std::to_string(b_device));
    }
    void on_link_changed(LinksEnumerator*, uint2 a, uint4 a_device, bool a_router, uint2 b, uint4 b_device,
                         bool b_router, uint4 value) override
    {
        add("changed " + std::to_string(a) + "/" + std::to_string(a_device) + link_flag(a_router) + " " +
            std::to_string(b) + "/" + std::to_string(b_device) + link_flag(b_router) + " " + std::to_string(value));
    }
};

class NodesRecorder : public NodesListerClient, public Veyra::Testing::Heard {
public:
    void on_complete(NodesLister*, uint4 outcome, const NodeRecords& nodes) override
    {
        std::string line = "complete " + std::to_string(outcome);
        for (const auto& node : nodes) {
            StrAsc name = node.name.to_utf8();
            line += " " + std::to_string(node.address) + "<" + std::to_string(node.via) + ":" +
                    std::to_string(node.value) + "'" + name.c_str() + "'";
        }
        add(line);
    }
};

class RouterListing : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    std::vector<std::string> server_objects() const override
    {
        return {"pelgram router 4094",
                "pelgram node 4094 7 7 120 station7",
                "pelgram node 4094 9 7 300",
                "pelgram link 4094 4094 0 1 7 12 1 120",
                "pelgram link 4094 7 12 1 9 0 0 180"};
    }
    void start_links(LinksEnumerator& enumerator, LinksRecorder& client, const char* router = "4094")
    {
        enumerator.set_router_name(StrUni(router, true));
        enumerator.start(&client, &owner);
    }
    void start_nodes(NodesLister& lister, NodesRecorder& client, const char* router = "4094")
    {
        lister.set_router_name(StrUni(router, true));
        lister.start(&client, &owner);
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, RouterListing, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST(RouterListers, EventsAreRegisteredUnderTheirNames)
{
    EXPECT_EQ(Veyra::PgRouter::LinksEnumeratorHelpers::event_start, 0x16f6f120u);
    EXPECT_EQ(Veyra::PgRouter::LinksEnumeratorHelpers::event_failure, 0xd9bf4d99u);
    EXPECT_EQ(Veyra::PgRouter::LinksEnumeratorHelpers::event_link_not, 0x21368dc6u);
    EXPECT_EQ(Veyra::PgRouter::NodesListerHelpers::event_complete, 0x46fb5be1u);
}

TEST_P(RouterListing, LinksThenStartedThenEveryChange)
{
    LinksEnumerator enumerator;
    LinksRecorder client;
    std::size_t before = log().size();
    start_links(enumerator, client);
    ASSERT_TRUE(await_events(client.events, 3));
    EXPECT_EQ(client.events, (std::vector<std::string>{"added 4094/0r 7/12r 120", "added 7/12r 9/0l 180", "started"}));
    std::vector<std::string> asked = await_bodies("in", 507, before);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].size(), 8u);   // the transaction alone

    script({"pelgram link 4094 9 0 0 11 0 0 50", "pelgram link 4094 9 0 0 7 12 1 190", "pelgram drop-link 4094 11 9",
            // A kind the enumerator does not know reaches no callback.
            "pelgram notice 4094 4 1 0 0 2 0 0 5", "pelgram link 4094 1 0 0 2 0 0 5"});
    ASSERT_TRUE(await_events(client.events, 7));
    EXPECT_EQ(client.events[3], "added 9/0l 11/0l 50");
    EXPECT_EQ(client.events[4], "changed 9/0l 7/12r 190");
    EXPECT_EQ(client.events[5], "deleted 9/0 11/0");
    EXPECT_EQ(client.events[6], "added 1/0l 2/0l 5");
    EXPECT_EQ(enumerator.get_transaction_state(), 2u);

    // Finished, it hears no more and may start again.
    enumerator.finish();
    script({"pelgram link 4094 3 0 0 4 0 0 5"});
    LinksRecorder again;
    start_links(enumerator, again);
    ASSERT_TRUE(await_events(again.events, 5));
    EXPECT_EQ(again.events.back(), "started");
    EXPECT_EQ(client.events.size(), 7u);
}

TEST_P(RouterListing, EmptyLinkListGivesStartedOnly)
{
    script({"pelgram router 17"});
    LinksEnumerator enumerator;
    LinksRecorder client;
    start_links(enumerator, client, "17");
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"started"});
}

TEST_P(RouterListing, EnumeratorFailures)
{
    struct EnumeratorRow {
        std::string router;
        std::vector<std::string> lines;
        std::string expected;
    };
    const EnumeratorRow rows[] = {
        {"18", {}, "failure 4"},
        {"4094", {"fault 507 reject 1"}, "failure 6"},
        {"4094", {"fault 507 reject 4"}, "failure 3"},
        {"4094", {"fault 507 truncate 20"}, "failure 0"},   // the first link cut off
        {"4094", {"fault 507 truncate 6"}, "failure 0"},
    };
    for (const EnumeratorRow& row : rows) {
        SCOPED_TRACE(row.expected + " " + (row.lines.empty() ? row.router : row.lines[0]));
        script(row.lines);
        LinksEnumerator enumerator;
        LinksRecorder client;
        start_links(enumerator, client, row.router.c_str());
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{row.expected});
        EXPECT_EQ(enumerator.get_transaction_state(), 0u);
        script({"fault 507 none"});
    }
}

TEST_P(RouterListing, ServerEndsTheEnumeration)
{
    LinksEnumerator enumerator;
    LinksRecorder client;
    start_links(enumerator, client);
    ASSERT_TRUE(await_events(client.events, 3));
    script({"send " + std::to_string(enumerator.get_router_session_no()) + " 511"});
    ASSERT_TRUE(await_events(client.events, 4));
    EXPECT_EQ(client.events[3], "failure 0");
    EXPECT_EQ(enumerator.get_transaction_state(), 0u);

    // Losing the router session is the enumerator's failure 5.
    LinksRecorder again;
    start_links(enumerator, again);
    ASSERT_TRUE(await_events(again.events, 3));
    script({"close " + std::to_string(enumerator.get_router_session_no()) + " 2"});
    ASSERT_TRUE(await_events(again.events, 4));
    EXPECT_EQ(again.events[3], "failure 5");
}

TEST_P(RouterListing, LinkCountBeyondTheBytesReportsNoLink)
{
    script({"fault 507 drop"});
    LinksEnumerator enumerator;
    LinksRecorder client;
    std::size_t before = log().size();
    start_links(enumerator, client);
    ASSERT_FALSE(await_bodies("in", 507, before).empty());
    std::string one_link = "0001" + u4_hex(0) + "00" + "0002" + u4_hex(0) + "00" + u4_hex(5);
    script({"send " + std::to_string(enumerator.get_router_session_no()) + " 508 " + u4_hex(1) + "7fffffff" +
            one_link});
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"failure 0"});
}

TEST_P(RouterListing, EnumeratorWhoseClientHasGoneFinishesAtTheNextReport)
{
    LinksEnumerator enumerator;
    auto client = std::make_unique<LinksRecorder>();
    start_links(enumerator, *client);
    ASSERT_TRUE(await_events(client->events, 3));
    client.reset();
    script({"pelgram link 4094 5 0 0 6 0 0 5"});
    ASSERT_TRUE(poll_until([&] { return enumerator.get_transaction_state() == 0; }, 30000));
    EXPECT_EQ(enumerator.get_router_session_no(), 0u);
}

TEST_P(RouterListing, NodesInTheRoutersOrder)
{
    NodesLister lister;
    NodesRecorder client;
    std::size_t before = log().size();
    start_nodes(lister, client);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 1 7<7:120'station7' 9<7:300''"});
    EXPECT_EQ(lister.get_transaction_state(), 0u);
    EXPECT_EQ(lister.get_router_session_no(), 0u);
    std::vector<std::string> asked = await_bodies("in", 501, before);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].size(), 8u);
}

TEST_P(RouterListing, NodeListFailures)
{
    struct ListerRow {
        std::string router;
        std::string fault;
        std::string expected;
    };
    const ListerRow rows[] = {
        {"18", "fault 501 none", "complete 3"},
        {"4094", "fault 501 reject 1", "complete 5"},
        {"4094", "fault 501 reject 4", "complete 4"},
        {"4094", "fault 501 close 2", "complete 6"},
        {"4094", "fault 501 truncate 30", "complete 0"},   // the second node's name cut off
        {"4094", "fault 501 truncate 7", "complete 0"},
    };
    for (const ListerRow& row : rows) {
        SCOPED_TRACE(row.fault);
        script({row.fault});
        NodesLister lister;
        NodesRecorder client;
        start_nodes(lister, client, row.router.c_str());
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{row.expected});
        script({"fault 501 none"});
    }
}

TEST_P(RouterListing, NodeCountBeyondTheBytesListsNothing)
{
    script({"fault 501 drop"});
    NodesLister lister;
    NodesRecorder client;
    std::size_t before = log().size();
    start_nodes(lister, client);
    ASSERT_FALSE(await_bodies("in", 501, before).empty());
    script({"send " + std::to_string(lister.get_router_session_no()) + " 502 " + u4_hex(1) + "ffffffff" + "0007" +
            "0007" + u4_hex(1) + u4_hex(0)});
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 0"});
}
