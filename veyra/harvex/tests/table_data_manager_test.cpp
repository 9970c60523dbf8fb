// The table data manager against the stand-in server, over TCP and in
// process: views sharing one advice, late views served from the newest
// record, views gone without a word, and retries every 10000 ms on a timer
// that runs on test time.
#include "veyra/harvex/table_data_manager.h"

#include "foundation/tests/support/text_forms.h"
#include "foundation/tests/support/virtual_timers.h"
#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Veyra::Harvex;
using Veyra::ClientBase;
using Veyra::Broker::RecordHandle;
using Veyra::Testing::Heard;

namespace {

class View : public DataManagerAdviseClient, public Heard {
public:
    void on_advise_ready(TableDataAdvisor* advisor, const StrUni& broker, const StrUni& table,
                         const RecordHandle& record) override
    {
        last_advisor = advisor;
        names = Tev::Testing::utf8(broker) + "/" + Tev::Testing::utf8(table);
        // The data advice's current record: the blank one of its start, or
        // the first advised when records came before this notice went out.
        ready_record = record->get_record_no();
        add("ready");
    }
    void on_advise_record(TableDataAdvisor* advisor, const StrUni&, const StrUni&, const records_type& records) override
    {
        last_advisor = advisor;
        std::string numbers;
        for (const RecordHandle& record : records)
            numbers += " " + std::to_string(record->get_record_no());
        add("records" + numbers);
        held.insert(held.end(), records.begin(), records.end());
    }
    void on_advise_failure(TableDataAdvisor* advisor, const StrUni&, const StrUni&, uint4 failure) override
    {
        last_advisor = advisor;
        this->failure(failure);
    }
    TableDataAdvisor* last_advisor = nullptr;
    std::string names;
    std::vector<RecordHandle> held;
    uint4 ready_record = 0;
};

class TableDataManagerTest : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override
    {
        start_at("1.3.14.2");
        manager = std::make_unique<DataManager>(timers.service);
    }
    void TearDown() override { manager.reset(); }

    std::vector<std::string> server_objects() const override
    {
        return {"broker 7 station", "table station Public 5 Temp:9 Count:6"};
    }

    void start_manager()
    {
        manager_router = new_router();
        manager->start(manager_router);
    }

    // The start commands the server has logged after `before` lines, once
    // there are at least n (its log can trail the answers over TCP).
    std::size_t starts(std::size_t before, std::size_t n = 1) { return await_bodies("in", 405, before, n).size(); }

    Tev::Testing::VirtualTimers timers;
    std::unique_ptr<DataManager> manager;
    Tev::SharedPtr<Tev::Messaging::Router> manager_router;
    DataManager::StartInfo newest;
};

INSTANTIATE_TEST_SUITE_P(Fronts, TableDataManagerTest, ::testing::Values("tcp", "in_process"),
                         Veyra::Testing::front_name);

} // namespace

TEST_P(TableDataManagerTest, RequestsThatAreRefused)
{
    View view;
    auto gone = std::make_unique<View>();
    View* dead = gone.get();
    gone.reset();
    struct Row {
        const char16_t* broker;
        const char16_t* table;
        DataManagerAdviseClient* client;
        std::string text;
    } rows[] = {
        {u"", u"", &view, "Invalid Broker Name"},
        {u"", u"Public", &view, "Invalid Broker Name"},
        {u"station", u"", &view, "Invalid Table Name"},
        {u"station", u"Public", dead, "Invalid DataManagerAdviseClient @ DataManager::add_data_request()"},
        {u"station", u"Public", nullptr, "Invalid DataManagerAdviseClient @ DataManager::add_data_request()"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        try {
            manager->add_data_request(row.broker, row.table, newest, row.client);
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), row.text);
        }
        EXPECT_EQ(manager->find_broker(u"station"), nullptr) << "nothing changed";
    }
    // Removing never throws.
    manager->remove_data_request(u"station", u"Public", newest, dead);
    manager->remove_data_request(u"nowhere", u"Public", newest, &view);
    manager->remove_data_request(u"", u"", newest, &view);

    start_manager();
    EXPECT_THROW(manager->start(manager_router), ClientBase::exc_invalid_state);
    EXPECT_THROW(DataManager().start(manager_router), std::invalid_argument) << "a router with sessions";
}

TEST_P(TableDataManagerTest, ViewsShareOneAdvicePerStart)
{
    View first;
    View second;
    std::size_t before = log().size();
    // Requests before the start wait for the log-on.
    manager->add_data_request(u"station", u"Public", newest, &first);
    start_manager();
    manager->add_data_request(u"STATION", u"public", newest, &second);
    ASSERT_TRUE(await_events(first.events, 2));
    ASSERT_TRUE(await_events(second.events, 2));
    EXPECT_EQ(first.events, (std::vector<std::string>{"ready", "records 4"}));
    EXPECT_EQ(second.events, first.events);
    EXPECT_EQ(first.names, "station/Public");
    EXPECT_EQ(starts(before), 1u) << "one advice for both views";
    EXPECT_EQ(first.last_advisor, second.last_advisor);

    script({"table-records station Public 2"});
    ASSERT_TRUE(await_events(first.events, 4));
    ASSERT_TRUE(await_events(second.events, 4));
    EXPECT_EQ(first.events.at(2), "records 5");
    EXPECT_EQ(first.events.at(3), "records 6");
    EXPECT_EQ(second.events.at(3), "records 6");
    // Every record each view still holds kept its values while later ones came.
    EXPECT_EQ(first.held.at(0)->get_record_no(), 4u);

    // Another cache size shares the advice; another start option does not.
    DataManager::StartInfo bigger_cache = newest;
    bigger_cache.cache_size = 50;
    DataManager::StartInfo from_first;
    from_first.start_option = 1;
    View third;
    View fourth;
    manager->add_data_request(u"station", u"Public", bigger_cache, &third);
    manager->add_data_request(u"station", u"Public", from_first, &fourth);
    ASSERT_TRUE(await_events(third.events, 2));
    ASSERT_TRUE(await_events(fourth.events, 2));
    EXPECT_EQ(third.events, (std::vector<std::string>{"ready", "records 6"})) << "the newest record, at once";
    EXPECT_EQ(third.ready_record, 6u);
    EXPECT_EQ(fourth.events.at(0), "ready");
    EXPECT_EQ(starts(before, 2), 2u);
    TableDataManager* table = manager->find_broker(u"Station")->find_table(u"PUBLIC");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->get_advisors().size(), 2u);
    EXPECT_EQ(table->get_advisors()[0]->client_count(), 3u);

    // Removing the last view of an advice discards it; a later request makes a new one.
    manager->remove_data_request(u"station", u"Public", from_first, &fourth);
    EXPECT_EQ(table->get_advisors().size(), 1u);
    manager->add_data_request(u"station", u"Public", from_first, &fourth);
    EXPECT_EQ(starts(before, 3), 3u);
    EXPECT_EQ(table->get_advisors().size(), 2u);
}

TEST_P(TableDataManagerTest, AViewGoneWithoutAWordIsDropped)
{
    start_manager();
    View stays;
    auto gone = std::make_unique<View>();
    manager->add_data_request(u"station", u"Public", newest, &stays);
    manager->add_data_request(u"station", u"Public", newest, gone.get());
    ASSERT_TRUE(await_events(gone->events, 2));
    TableDataAdvisor* advisor = stays.last_advisor;
    ASSERT_NE(advisor, nullptr);
    EXPECT_EQ(advisor->client_count(), 2u);
    gone.reset();
    script({"table-records station Public 1"});
    ASSERT_TRUE(await_events(stays.events, 3));
    EXPECT_EQ(advisor->client_count(), 1u);
    // With no view left that way, the advice runs on.
    manager->remove_data_request(u"station", u"Public", newest, &stays);
    EXPECT_TRUE(manager->find_broker(u"station")->find_table(u"Public")->get_advisors().empty());
}

TEST_P(TableDataManagerTest, FailedAdviceIsStartedAgainEveryTenSeconds)
{
    start_manager();
    View view;
    std::size_t before = log().size();
    manager->add_data_request(u"station", u"Hourly", newest, &view);
    ASSERT_TRUE(await_events(view.events, 1));
    EXPECT_EQ(view.events, std::vector<std::string>{"failure 4"});
    EXPECT_EQ(starts(before), 1u);
    TableDataAdvisor* advisor = view.last_advisor;
    EXPECT_NE(advisor->get_retry_id(), 0u);
    // Short of the last 10 ms, when the timer thread polls instead of sleeping.
    timers.advance(9990);
    nothing_more();
    EXPECT_EQ(starts(before), 1u) << "not before the interval";
    timers.advance(10);
    ASSERT_TRUE(await_events(view.events, 2));
    EXPECT_EQ(view.events.at(1), "failure 4");
    EXPECT_EQ(starts(before, 2), 2u);

    // The table appears: the next retry starts the advice.
    script({"table station Hourly 3 Max:9"});
    timers.advance(10000);
    ASSERT_TRUE(await_events(view.events, 4));
    EXPECT_EQ(view.events.at(2), "ready");
    EXPECT_EQ(view.events.at(3), "records 2");
    EXPECT_TRUE(advisor->is_ready());
    EXPECT_EQ(advisor->get_retry_id(), 0u);

    // A broker that is not there fails with the broker's failure.
    View elsewhere;
    manager->add_data_request(u"nowhere", u"Public", newest, &elsewhere);
    ASSERT_TRUE(await_events(elsewhere.events, 1));
    EXPECT_EQ(elsewhere.events.at(0), "failure 3");

    // Without auto-restart a failure stays.
    elsewhere.last_advisor->set_auto_restart(false);
    EXPECT_EQ(elsewhere.last_advisor->get_retry_id(), 0u);
}

TEST_P(TableDataManagerTest, StoppingFinishesEveryAdvice)
{
    start_manager();
    View view;
    manager->add_data_request(u"station", u"Public", newest, &view);
    ASSERT_TRUE(await_events(view.events, 2));
    TableDataAdvisor* advisor = view.last_advisor;
    EXPECT_EQ(advisor->get_data_advisor().get_transaction_state(), 3u);
    manager->stop();
    EXPECT_FALSE(manager->is_started());
    EXPECT_EQ(manager->find_broker(u"station"), nullptr);
    script({"table-records station Public 3"});
    nothing_more();
    EXPECT_EQ(view.events.size(), 2u) << "nothing after the stop";
}

TEST_P(TableDataManagerTest, InputLocationsThroughACollectArea)
{
    using Veyra::Testing::u4_hex;
    using Veyra::Testing::wide_hex;
    script({"device station",
            "setting station 38 " + u4_hex(2) + "0001" + wide_hex(u"Batt") + "0007" + wide_hex(u"Temp")});
    View all_values;
    StrUni table(u"unchanged");
    manager->get_inlocs_table_name(u"station", table);
    EXPECT_EQ(Tev::Testing::utf8(table), "unchanged") << "no inlocs request yet";
    std::size_t before = log().size();
    manager->add_data_request(u"station", u"__INLOCS__", newest, &all_values);
    manager->get_inlocs_table_name(u"station", table);
    EXPECT_EQ(Tev::Testing::utf8(table), "Inlocs");
    start_manager();
    ASSERT_TRUE(await_events(all_values.events, 2));
    EXPECT_EQ(all_values.events, (std::vector<std::string>{"ready", "records 0"}));
    EXPECT_EQ(all_values.names, "station/__inlocs__");
    // The area was made with both input locations, then advised on.
    std::string made = await_bodies("in", 326, before).at(0);
    EXPECT_NE(made.find("0001" + wide_hex(u"Batt") + "0007" + wide_hex(u"Temp")), std::string::npos) << made;
    TableDataManager* inlocs = manager->find_broker(u"Station")->find_table(u"__inlocs__");
    ASSERT_NE(inlocs, nullptr);
    EXPECT_EQ(inlocs->get_state(), uint4(TableDataManager::state_area_ready));
    EXPECT_EQ(Tev::Testing::utf8(inlocs->get_table_name()), "Inlocs");
    auto* area = inlocs->get_maintainer();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->get_reference_count(7), 1u);

    // A request for one input location the area holds counts it once.
    View temp_only;
    manager->add_data_request(u"station", u"__inlocs__", newest, &temp_only, u"temp");
    EXPECT_EQ(area->get_reference_count(7), 2u);
    EXPECT_EQ(area->get_value_count(), 2u);
    ASSERT_TRUE(await_events(temp_only.events, 2));
    EXPECT_EQ(temp_only.events, (std::vector<std::string>{"ready", "records 0"})) << "the area's newest record";
    EXPECT_EQ(inlocs->get_advisors().size(), 1u);
    manager->remove_data_request(u"station", u"__inlocs__", newest, &temp_only, u"Temp");
    EXPECT_EQ(area->get_reference_count(7), 1u);
    manager->remove_data_request(u"station", u"__inlocs__", newest, &all_values);
    EXPECT_EQ(area->get_value_count(), 0u);
    EXPECT_TRUE(inlocs->get_advisors().empty());
}

TEST_P(TableDataManagerTest, UnnamedInputLocationsUpToTheLimit)
{
    using Veyra::Testing::u4_hex;
    script({"device station", "setting station 38 " + u4_hex(0), "setting station 35 " + u4_hex(3)});
    View view;
    View named;
    manager->add_data_request(u"station", u"__inlocs__", newest, &view);
    // Asked for before the area is ready: held back until it is.
    manager->add_data_request(u"station", u"__inlocs__", newest, &named, u"InputLocation_2");
    manager->remove_data_request(u"station", u"__inlocs__", newest, &named, u"InputLocation_2");
    start_manager();
    ASSERT_TRUE(await_events(view.events, 2));
    TableDataManager* inlocs = manager->find_broker(u"station")->find_table(u"__inlocs__");
    ASSERT_NE(inlocs, nullptr);
    EXPECT_EQ(inlocs->get_value_limit(), 3u);
    const auto& names = inlocs->get_inloc_names();
    ASSERT_EQ(names.size(), 28u);
    EXPECT_EQ(Tev::Testing::utf8(names.at(1)), "InputLocation_1");
    EXPECT_EQ(Tev::Testing::utf8(names.at(28)), "InputLocation_28");
    auto* area = inlocs->get_maintainer();
    ASSERT_EQ(area->get_value_count(), 3u);
    EXPECT_EQ(Tev::Testing::utf8(area->get_values()[2].name), "InputLocation_3");
    EXPECT_EQ(area->get_reference_count(2), 1u) << "the request taken back before the area was made counts nothing";

    // Beyond the limit a new input location is not added; one held is counted.
    manager->add_data_request(u"station", u"__inlocs__", newest, &named, u"InputLocation_9");
    EXPECT_EQ(area->get_value_count(), 3u);
    manager->add_data_request(u"station", u"__inlocs__", newest, &named, u"InputLocation_2");
    EXPECT_EQ(area->get_reference_count(2), 2u);
}
