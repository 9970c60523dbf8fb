// The broker lister and the broker browser against the stand-in server,
// over TCP and in process: the brokers of the types followed with their
// later changes, lists cut short, and a browser's brokers and tables for a
// client that wants details and for one that wants summaries.
#include "veyra/harvex/broker_browser.h"

#include "foundation/tests/support/text_forms.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Veyra::Harvex::BrokerBrowser2;
using Veyra::Harvex::BrokerBrowser2Client;
using Veyra::Harvex::BrokerInfoHandle;
using Veyra::Harvex::BrokerLister;
using Veyra::Harvex::BrokerListerClient;
using Veyra::Harvex::TableInfo;
using Veyra::Testing::Heard;
using Veyra::Testing::u4_hex;
using Veyra::Testing::wide_hex;

namespace {

class BrokersHeard : public BrokerListerClient, public Heard {
public:
    void on_started(BrokerLister*) override { add("started"); }
    void on_failure(BrokerLister*, uint4 failure) override { this->failure(failure); }
    void on_broker_added(BrokerLister*, const StrUni& name, uint4 id, uint4 type) override
    {
        add("added " + Tev::Testing::utf8(name) + " " + std::to_string(id) + " " + std::to_string(type));
    }
    void on_broker_deleted(BrokerLister*, const StrUni& name, uint4 id, uint4 type) override
    {
        add("deleted " + Tev::Testing::utf8(name) + " " + std::to_string(id) + " " + std::to_string(type));
    }
    void on_broker_renamed(BrokerLister*, const StrUni& old_name, const StrUni& new_name, uint4 id,
                           uint4 type) override
    {
        add("renamed " + Tev::Testing::utf8(old_name) + " " + Tev::Testing::utf8(new_name) + " " +
            std::to_string(id) + " " + std::to_string(type));
    }
};

class BrowserHeard : public BrokerBrowser2Client, public Heard {
public:
    explicit BrowserHeard(bool details) : details(details) {}
    void on_started(BrokerBrowser2*) override { add("started"); }
    void on_failure(BrokerBrowser2*, uint4 failure) override { this->failure(failure); }
    void on_brokers_changed() override { add("brokers changed"); }
    void on_broker_changed(const StrUni& broker) override { add("changed " + Tev::Testing::utf8(broker)); }
    void on_table_described(const StrUni& broker, const StrUni& table) override
    {
        add("described " + Tev::Testing::utf8(broker) + " " + Tev::Testing::utf8(table));
    }
    bool wants_details() override { return details; }
    void on_broker_added(const StrUni& broker) override { add("broker added " + Tev::Testing::utf8(broker)); }
    void on_broker_ready(const StrUni& broker) override { add("ready " + Tev::Testing::utf8(broker)); }
    void on_broker_deleted(const StrUni& broker) override { add("broker deleted " + Tev::Testing::utf8(broker)); }
    void on_table_added(const StrUni& broker, const StrUni& table) override
    {
        add("table " + Tev::Testing::utf8(broker) + " " + Tev::Testing::utf8(table));
    }
    void on_table_deleted(const StrUni& broker, const StrUni& table) override
    {
        add("table deleted " + Tev::Testing::utf8(broker) + " " + Tev::Testing::utf8(table));
    }
    bool details;
};

std::vector<std::string> column_names(const TableInfo& info)
{
    std::vector<std::string> names;
    for (const auto& column : info.get_table_desc()->columns)
        names.push_back(Tev::Testing::utf8(column->name) + ":" + std::to_string(column->data_type) + ":" +
                        std::to_string(column->modifying_cmd));
    return names;
}

class Brokers : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    // A logger broker with a table and named input locations, a broker of a
    // type not followed, and another kind of broker with a table.
    std::vector<std::string> server_objects() const override
    {
        return {"device alpha",
                "broker 1 alpha 1",
                "broker 2 beta 2",
                "broker 3 gamma 4",
                "table alpha Public 1",
                "table gamma Events 1",
                "setting alpha 38 " + u4_hex(2) + "0003" + wide_hex(u"Batt") + "0007" + wide_hex(u"Temp")};
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, Brokers, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(Brokers, ListerReportsTheFollowedTypesThenTheirChanges)
{
    BrokersHeard client;
    BrokerLister lister;
    std::size_t before = log().size();
    lister.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 3));
    EXPECT_EQ(client.events, (std::vector<std::string>{"added alpha 1 1", "added gamma 3 4", "started"}));
    EXPECT_EQ(await_bodies("in", 146, before).at(0), u4_hex(lister.get_transaction_no()));
    EXPECT_EQ(lister.get_brokers().size(), 3u) << "every broker is known, reported or not";

    script({"broker 4 delta 1", "broker-rename gamma Gamma2", "broker-rename beta Beta2", "drop-broker alpha",
            "drop-broker beta2"});
    ASSERT_TRUE(await_only_events(client.events, 6));
    EXPECT_EQ(std::vector<std::string>(client.events.begin() + 3, client.events.end()),
              (std::vector<std::string>{"added delta 4 1", "renamed gamma Gamma2 3 4", "deleted alpha 1 1"}));
    EXPECT_EQ(lister.get_brokers().size(), 2u);

    // A list cut short, and one whose outcome is not 1: failure 0, nothing
    // reported from them.
    struct CutListRow {
        std::string body;
    } rows[] = {
        {u4_hex(1) + u4_hex(1) + u4_hex(2) + u4_hex(1) + u4_hex(9) + u4_hex(1) + wide_hex(u"epsilon")},
        {u4_hex(1) + u4_hex(0) + u4_hex(1) + u4_hex(1) + u4_hex(9) + u4_hex(1) + wide_hex(u"epsilon")},
    };
    for (const CutListRow& row : rows) {
        SCOPED_TRACE(row.body);
        BrokersHeard cut_client;
        BrokerLister cut_lister;
        cut_lister.start(&cut_client, &owner);
        ASSERT_TRUE(await_events(cut_client.events, 3));
        EXPECT_EQ(cut_client.events, (std::vector<std::string>{"added Gamma2 3 4", "added delta 4 1", "started"}));
        script({"send " + std::to_string(cut_lister.get_session_no()) + " 147 " + row.body});
        ASSERT_TRUE(await_events(cut_client.events, 4));
        EXPECT_EQ(cut_client.events.back(), "failure 0");
        EXPECT_EQ(cut_lister.get_transaction_state(), 0u);
    }
}

TEST_P(Brokers, ListerFailures)
{
    script({"fault 146 outcome 3"});
    BrokersHeard refused;
    BrokerLister lister;
    lister.start(&refused, &owner);
    ASSERT_TRUE(await_events(refused.events, 1));
    EXPECT_EQ(refused.events, std::vector<std::string>{"failure 0"});

    script({"fault 146 none"});
    BrokersHeard cut_off;
    lister.start(&cut_off, &owner);
    ASSERT_TRUE(await_events(cut_off.events, 3));
    cut(*router);
    ASSERT_TRUE(await_events(cut_off.events, 4));
    EXPECT_EQ(cut_off.events.back(), "failure 1");
}

TEST_P(Brokers, BrowserInDetail)
{
    BrowserHeard client(true);
    BrokerBrowser2 browser;
    EXPECT_THROW(browser.start(nullptr, &owner), std::invalid_argument);
    browser.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 3));
    EXPECT_EQ(client.events, (std::vector<std::string>{"broker added alpha", "broker added gamma", "started"}));

    BrokerInfoHandle alpha = browser.find_broker(u"ALPHA");
    ASSERT_NE(alpha, nullptr);
    client.events.clear();
    alpha->start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 3));
    EXPECT_EQ(client.events, (std::vector<std::string>{"table alpha Public", "table alpha __inlocs__", "ready alpha"}));
    const TableInfo& inlocs = *alpha->get_tables().at(StrUni(u"__inlocs__"));
    EXPECT_EQ(column_names(inlocs), (std::vector<std::string>{"Batt:8:276", "Temp:8:276"}));
    EXPECT_FALSE(inlocs.get_generic_names());
    EXPECT_EQ(inlocs.get_table_desc()->number_a, 1);
    EXPECT_TRUE(alpha->get_tables().at(StrUni(u"public"))->get_scheduled());

    BrokerInfoHandle gamma = browser.find_broker(u"gamma");
    client.events.clear();
    gamma->start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 2));
    EXPECT_EQ(client.events, (std::vector<std::string>{"table gamma Events", "ready gamma"}));

    // Each source keeps its order; one step at a time, since the monitor's
    // reports come one hop later than the listers'.
    client.events.clear();
    script({"table alpha Daily 1", "table-enable alpha Public 0"});
    ASSERT_TRUE(await_events(client.events, 2));
    script({"drop-table gamma Events"});
    ASSERT_TRUE(await_events(client.events, 3));
    script({"broker-rename gamma Gamma2", "broker 5 ALPHA 1"});
    ASSERT_TRUE(await_only_events(client.events, 6));
    EXPECT_EQ(client.events,
              (std::vector<std::string>{"table alpha Daily", "changed alpha", "table deleted gamma Events",
                                        "broker deleted gamma", "broker added Gamma2", "broker added ALPHA"}));
    EXPECT_FALSE(alpha->get_tables().at(StrUni(u"Public"))->get_scheduled());
    EXPECT_EQ(browser.get_brokers().size(), 2u) << "names that differ in letter case are one entry";
}

TEST_P(Brokers, BrowserBySummary)
{
    BrowserHeard client(false);
    BrokerBrowser2 browser;
    browser.start(&client, &owner);
    ASSERT_TRUE(await_only_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"started"}) << "brokers before the list ends say nothing";

    client.events.clear();
    browser.find_broker(u"alpha")->start(&client, &owner);
    ASSERT_TRUE(await_only_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"changed alpha"}) << "one call once the tables are listed";

    client.events.clear();
    script({"broker-rename gamma Gamma2"});
    ASSERT_TRUE(await_events(client.events, 1));
    script({"table alpha Daily 1"});
    ASSERT_TRUE(await_events(client.events, 2));
    script({"drop-broker Gamma2"});
    ASSERT_TRUE(await_only_events(client.events, 3));
    EXPECT_EQ(client.events, (std::vector<std::string>{"brokers changed", "changed alpha", "brokers changed"}));
}

TEST_P(Brokers, ALoggerWithoutNamedInputLocationsHasGenericColumns)
{
    script({"setting alpha 38 " + u4_hex(0)});
    BrowserHeard client(true);
    BrokerBrowser2 browser;
    browser.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 3));
    BrokerInfoHandle alpha = browser.find_broker(u"alpha");
    client.events.clear();
    alpha->start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 3));
    const TableInfo& inlocs = *alpha->get_tables().at(StrUni(u"__inlocs__"));
    EXPECT_TRUE(inlocs.get_generic_names());
    std::vector<std::string> names = column_names(inlocs);
    ASSERT_EQ(names.size(), 28u);
    EXPECT_EQ(names.front(), "InputLocation_1:8:276");
    EXPECT_EQ(names.back(), "InputLocation_28:8:276");

    // A table that comes later tells a detailed client the locations' table
    // afresh, once.
    client.events.clear();
    script({"table alpha Daily 1", "table alpha Weekly 1"});
    ASSERT_TRUE(await_only_events(client.events, 4));
    EXPECT_EQ(client.events, (std::vector<std::string>{"table deleted alpha __inlocs__", "table alpha __inlocs__",
                                                       "table alpha Daily", "table alpha Weekly"}));

    // A source that fails takes every table with it.
    client.events.clear();
    cut(*router);
    ASSERT_TRUE(await_events(client.events, 4));
    EXPECT_TRUE(alpha->get_tables().empty());
    EXPECT_FALSE(alpha->get_started());
}
