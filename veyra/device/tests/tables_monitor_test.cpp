// The tables enumerator and the scheduled tables monitor against the
// stand-in server, over TCP and in process: a logger's tables with their
// collection state and changes, the monitor on both sides of the version
// gate, notices cut short and failures.
#include "veyra/device/tables_monitor.h"

#include "foundation/tests/support/text_forms.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Veyra::ClientBase;
using Veyra::Device::ScheduledTablesMonitor;
using Veyra::Device::ScheduledTablesMonitorClient;
using Veyra::Device::TablesEnumerator;
using Veyra::Device::TablesEnumeratorClient;
using Veyra::Testing::Heard;
using Veyra::Testing::u4_hex;
using Veyra::Testing::wide_hex;

namespace {

std::string joined_names(const std::vector<StrUni>& names)
{
    std::string text;
    for (const StrUni& name : names)
        text += (text.empty() ? "" : ",") + Tev::Testing::utf8(name);
    return text;
}

class TablesHeard : public TablesEnumeratorClient, public Heard {
public:
    void on_started(TablesEnumerator*) override { add("started"); }
    void on_failure(TablesEnumerator*, uint4 failure) override { this->failure(failure); }
    void on_table_added(TablesEnumerator*, const StrUni& name, bool enabled, const std::vector<StrUni>& areas) override
    {
        add("added " + Tev::Testing::utf8(name) + " " + std::to_string(enabled) + " " + joined_names(areas));
    }
    void on_table_deleted(TablesEnumerator*, const StrUni& name) override
    {
        add("deleted " + Tev::Testing::utf8(name));
    }
    void on_table_enabled(TablesEnumerator*, const StrUni& name, bool enabled) override
    {
        add("enabled " + Tev::Testing::utf8(name) + " " + std::to_string(enabled));
    }
    void on_table_areas_changed(TablesEnumerator*, const StrUni& name, const std::vector<StrUni>& areas) override
    {
        add("areas " + Tev::Testing::utf8(name) + " " + joined_names(areas));
    }
};

class MonitorHeard : public ScheduledTablesMonitorClient, public Heard {
public:
    void on_started(ScheduledTablesMonitor*) override { add("started"); }
    void on_failure(ScheduledTablesMonitor*, uint4 failure) override { this->failure(failure); }
    void on_table_added(ScheduledTablesMonitor*, const StrUni& name, bool scheduled) override
    {
        add("added " + Tev::Testing::utf8(name) + " " + std::to_string(scheduled));
    }
    void on_table_deleted(ScheduledTablesMonitor*, const StrUni& name) override
    {
        add("deleted " + Tev::Testing::utf8(name));
    }
    void on_table_scheduled(ScheduledTablesMonitor*, const StrUni& name, bool scheduled) override
    {
        add("scheduled " + Tev::Testing::utf8(name) + " " + std::to_string(scheduled));
    }
};

// Hex of a name set's value bytes.
std::string name_set_hex(const std::vector<std::u16string>& names)
{
    std::string hex = u4_hex(uint4(names.size()));
    for (const std::u16string& name : names)
        hex += wide_hex(name);
    return hex;
}

class LoggerTables : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }
    // A logger whose station broker has two tables, Hourly disabled and
    // excluded, with input locations named.
    std::vector<std::string> server_objects() const override
    {
        return {"device logger",
                "broker 5 logger 1",
                "table logger Public 3",
                "table logger Hourly 2",
                "table-enable logger Hourly 0",
                "table-areas logger Public Main Extra",
                "setting logger 19 " + name_set_hex({u"hourly"}),
                "setting logger 38 " + u4_hex(1) + "0003" + wide_hex(u"Batt")};
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, LoggerTables, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(LoggerTables, EnumeratorListsTheTablesThenReportsTheirChanges)
{
    TablesHeard client;
    TablesEnumerator enumerator;
    enumerator.set_device_name(u"logger");
    std::size_t before = log().size();
    enumerator.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 3));
    EXPECT_EQ(client.events,
              (std::vector<std::string>{"added Public 1 Main,Extra", "added Hourly 0 ", "started"}));
    EXPECT_EQ(await_bodies("in", 341, before).at(0), u4_hex(enumerator.get_transaction_no()) + "00");

    script({"table logger Daily 0", "table-enable logger public 0", "table-areas logger Public Main",
            "drop-table logger Hourly"});
    ASSERT_TRUE(await_events(client.events, 7));
    EXPECT_EQ(std::vector<std::string>(client.events.begin() + 3, client.events.end()),
              (std::vector<std::string>{"added Daily 1 ", "enabled Public 0", "areas Public Main", "deleted Hourly"}));
    EXPECT_EQ(enumerator.get_transaction_state(), uint4(TablesEnumerator::tran_sent));

    // A notice cut inside its list of areas ends the enumeration.
    std::string const session = std::to_string(enumerator.get_device_session_no());
    script({"send " + session + " 344 " + u4_hex(1) + wide_hex(u"Cut") + "ff" + u4_hex(2) + wide_hex(u"One")});
    ASSERT_TRUE(await_events(client.events, 8));
    EXPECT_EQ(client.events.at(7), "failure 0");
    EXPECT_EQ(enumerator.get_transaction_state(), 0u);
}

TEST_P(LoggerTables, EnumeratorFailures)
{
    struct EnumeratorFailureRow {
        std::vector<std::string> lines;
        const char16_t* device;
        std::string heard;
    } rows[] = {
        {{"fault 341 outcome 2"}, u"logger", "failure 1"},
        {{}, u"nowhere", "failure 4"},
        {{"fault 341 reject 4"}, u"logger", "failure 0"},
    };
    for (const EnumeratorFailureRow& row : rows) {
        SCOPED_TRACE(row.heard);
        script({"fault 341 none"});
        script(row.lines);
        TablesHeard client;
        TablesEnumerator enumerator;
        enumerator.set_device_name(row.device);
        enumerator.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events.at(0), row.heard);
        EXPECT_EQ(enumerator.get_transaction_state(), 0u);
    }
}

TEST_P(LoggerTables, MonitorReportsScheduledTablesOnBothSidesOfTheVersionGate)
{
    struct MonitorGateRow {
        const char* version;
        uint4 asked;       // the command that lists the tables
        uint4 not_asked;
    } rows[] = {
        {"1.3.14.2", 341, 400},
        {"1.2.1", 341, 400},
        {"1.2.0.9", 400, 341},
    };
    for (const MonitorGateRow& row : rows) {
        SCOPED_TRACE(row.version);
        start_at(row.version);
        MonitorHeard client;
        ScheduledTablesMonitor monitor;
        monitor.set_device_name(u"logger");
        monitor.set_table_lister_flag(false);
        std::size_t before = log().size();
        monitor.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 3));
        EXPECT_EQ(client.events, (std::vector<std::string>{"added Public 1", "added Hourly 0", "started"}));
        EXPECT_EQ(await_bodies("in", row.asked, before).size(), 1u);
        EXPECT_TRUE(bodies("in", row.not_asked, before).empty());
        ASSERT_TRUE(monitor.has_inloc_ids());
        ASSERT_EQ(monitor.get_inloc_ids()->elements.size(), 1u);
        EXPECT_EQ(monitor.get_inloc_ids()->elements[0].field_name, StrUni(u"Batt"));
        EXPECT_EQ(monitor.get_tables().size(), 2u);
        monitor.finish();
        EXPECT_TRUE(monitor.get_tables().empty());
    }
}

TEST_P(LoggerTables, OldServersScheduleByTheExcludedTables)
{
    start_at("1.2.0.9");
    MonitorHeard client;
    ScheduledTablesMonitor monitor;
    monitor.set_device_name(u"logger");
    std::size_t before = log().size();
    monitor.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 3));
    // A server this old gets the lister's command without its flag.
    EXPECT_EQ(await_bodies("in", 400, before).at(0).substr(8), "");

    script({"setting logger 19 " + name_set_hex({u"Public"})});
    ASSERT_TRUE(await_events(client.events, 5));
    EXPECT_EQ(std::vector<std::string>(client.events.begin() + 3, client.events.end()),
              (std::vector<std::string>{"scheduled Hourly 1", "scheduled Public 0"}));
    // The same setting again changes nothing.
    script({"setting logger 19 " + name_set_hex({u"Public"}), "table logger Daily 1"});
    ASSERT_TRUE(await_events(client.events, 6));
    EXPECT_EQ(client.events.at(5), "added Daily 1");
    script({"drop-table logger Daily"});
    ASSERT_TRUE(await_events(client.events, 7));
    EXPECT_EQ(client.events.at(6), "deleted Daily");
    monitor.finish();
}

TEST_P(LoggerTables, NewServersTakeTheTablesStateFromTheEnumerator)
{
    MonitorHeard client;
    ScheduledTablesMonitor monitor;
    monitor.set_device_name(u"logger");
    monitor.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 3));
    std::size_t before = log().size();
    // Area changes tell the monitor's client nothing; the excluded tables
    // neither, on a server that says which tables are enabled.
    script({"table-areas logger Public Other", "setting logger 19 " + name_set_hex({u"Public"}),
            "table-enable logger Hourly 1"});
    ASSERT_TRUE(await_only_events(client.events, 4));
    EXPECT_EQ(std::vector<std::string>(client.events.begin() + 3, client.events.end()),
              std::vector<std::string>{"scheduled Hourly 1"});
    EXPECT_TRUE(bodies("in", 400, before).empty());
    EXPECT_TRUE(monitor.get_tables().at(StrUni(u"hourly")));
    monitor.finish();
}

TEST_P(LoggerTables, MonitorFailuresAndStartChecks)
{
    struct MonitorFailureRow {
        const char* version;
        std::vector<std::string> lines;
        const char16_t* device;
        std::string heard;
    } rows[] = {
        {"1.3.14.2", {}, u"nowhere", "failure 2"},
        {"1.3.14.2", {"fault 341 outcome 2"}, u"logger", "failure 5"},
        {"1.3.14.2", {"fault 304 outcome 2"}, u"logger", "failure 5"},
        {"1.2.0.9", {"fault 400 outcome 3"}, u"logger", "failure 5"},
    };
    for (const MonitorFailureRow& row : rows) {
        SCOPED_TRACE(row.heard + " " + ::testing::PrintToString(row.lines));
        start_at(row.version);
        script(row.lines);
        MonitorHeard client;
        ScheduledTablesMonitor monitor;
        monitor.set_device_name(row.device);
        monitor.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events.at(0), row.heard);
        EXPECT_EQ(monitor.get_transaction_state(), 0u) << "a failure finishes the monitor";
    }

    start_at("1.3.14.2");
    ScheduledTablesMonitor monitor;
    monitor.set_device_name(u"logger");
    EXPECT_THROW(monitor.start(static_cast<ScheduledTablesMonitorClient*>(nullptr), &owner), std::invalid_argument);
    MonitorHeard client;
    monitor.start(&client, &owner);
    EXPECT_THROW(monitor.set_table_lister_flag(true), ClientBase::exc_invalid_state);
    EXPECT_THROW(monitor.start(&client, &owner), ClientBase::exc_invalid_state);
    ASSERT_TRUE(await_events(client.events, 3));
}
