// Program statistics and collect areas
// against the stand-in server, over TCP and in process, on both sides of
// the version gates.
#include "veyra/device/program_stats.h"

#include "veyra/tests/support/transaction_test.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using Veyra::Testing::outcome_text;

using namespace Veyra::Device;
using Veyra::ClientBase;
using Veyra::Testing::Heard;
using Veyra::Testing::ServerSetup;
using Veyra::Testing::str_hex;
using Veyra::Testing::u4_hex;

namespace {

class StatsClient : public ProgramStatsGetterClient, public Heard {
public:
    void on_complete(ProgramStatsGetter*, uint4 outcome, const program_stats_type& got) override
    {
        stats = got;
        add("complete " + std::to_string(outcome));
    }
    program_stats_type stats;
};

class AreasClient : public CollectAreasEnumeratorClient, public Heard {
public:
    void on_area_added(CollectAreasEnumerator*, const StrUni& name, uint4 value1, uint4 value2) override
    {
        add("added " + std::string(name.to_utf8().c_str()) + " " + std::to_string(value1) + " " +
            std::to_string(value2));
    }
    void on_area_deleted(CollectAreasEnumerator*, const StrUni& name) override
    {
        add("deleted " + std::string(name.to_utf8().c_str()));
    }
    void on_started(CollectAreasEnumerator*) override { add("started"); }
    void on_failure(CollectAreasEnumerator*, uint4 outcome) override { add("failure " + std::to_string(outcome)); }
};

class ProgramStats : public Veyra::Testing::TransactionTest {
protected:
    void SetUp() override { start_at("1.3.14.2"); }

    std::vector<std::string> server_objects() const override
    {
        return {"device logger", "program logger 1 CPU:run.kv9 CPU:boot.kv9 Compiled"};
    }

    template <typename Transaction>
    void on_logger(Transaction& transaction, const char16_t* device = u"logger")
    {
        transaction.set_device_name(device);
    }
};

INSTANTIATE_TEST_SUITE_P(Fronts, ProgramStats, ::testing::Values("tcp", "in_process"), Veyra::Testing::front_name);

} // namespace

TEST_P(ProgramStats, ReadsTheStatisticsOnBothSidesOfTheOptionGate)
{
    struct Row {
        const char* version;
        bool flag;
        std::string request;   // 1030 after the transaction number
        bool flag_kept;
    } rows[] = {
        {"1.3.14.2", true, "ff", true},
        {"1.3.9.4", false, "00", false},
        {"1.3.9.4", true, "ff", true},
        {"1.3.9.3", true, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        start_at(row.version);
        StatsClient client;
        ProgramStatsGetter getter;
        on_logger(getter);
        getter.set_option_flag(row.flag);
        std::size_t before = log().size();
        getter.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete 1"});
        EXPECT_EQ(await_bodies("in", 1030, before).at(0), u4_hex(1) + row.request);
        EXPECT_EQ(getter.get_option_flag(), row.flag_kept);
        const program_stats_type& stats = client.stats;
        EXPECT_EQ(std::string(stats.os_version.c_str()), "Std.32.05");
        EXPECT_EQ(stats.first_number, 7);
        EXPECT_EQ(std::string(stats.second_text.c_str()), "std");
        EXPECT_EQ(std::string(stats.power_up_program.c_str()), "CPU:boot.kv9");
        EXPECT_EQ(stats.program_state, 1u);
        EXPECT_EQ(std::string(stats.running_program.c_str()), "CPU:run.kv9");
        EXPECT_EQ(stats.second_number, 3);
        EXPECT_EQ(stats.compile_time.get_count(), 1'000'000'000'000'000'000LL);
        EXPECT_EQ(std::string(stats.compile_result.c_str()), "Compiled");
        EXPECT_EQ(std::string(stats.last_text.c_str()), "");
    }
}

TEST_P(ProgramStats, OutcomesAndShortAnswers)
{
    struct Row {
        const char* what;
        std::vector<std::string> script;
        uint4 outcome;
        std::string text;
        std::string last_text;
        std::string running;
    } rows[] = {
        {"with the last text", {"program logger 3 CPU:a.kv9 - - tail"}, 1, "success", "tail", "CPU:a.kv9"},
        {"comm failed", {"fault 1030 outcome 2"}, 5, "communication failed", "", ""},
        {"security", {"fault 1030 outcome 3"}, 7, "blocked by datalogger security", "", ""},
        {"outcome 4", {"fault 1030 outcome 4"}, 0, "An unrecognized failure has occurred", "", ""},
        {"disabled", {"fault 1030 outcome 5"}, 6, "communication is disabled", "", ""},
        {"unlisted", {"fault 1030 outcome 9"}, 0, "An unrecognized failure has occurred", "", ""},
        // OS version (4 + 9), first number (2), second text (4 + 3), power-up
        // program (4 + 12), state (4), and the running program's length alone.
        {"cut in the running program", {"fault 1030 truncate 54"}, 1, "success", "", ""},
        {"cut before the outcome", {"fault 1030 truncate 6"}, 0, "An unrecognized failure has occurred", "", ""},
        {"device not defined", {"fault 114 outcome 0"}, 8, "Specified device is not defined", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script(row.script);
        StatsClient client;
        ProgramStatsGetter getter;
        on_logger(getter);
        getter.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 1));
        EXPECT_EQ(client.events, std::vector<std::string>{"complete " + std::to_string(row.outcome)});
        EXPECT_EQ(outcome_text<ProgramStatsGetter>(row.outcome), row.text);
        EXPECT_EQ(std::string(client.stats.last_text.c_str()), row.last_text);
        EXPECT_EQ(std::string(client.stats.running_program.c_str()), row.running);
        if (row.outcome != 1) {
            EXPECT_EQ(client.stats.program_state, 0u) << "an empty record";
        }
    }
}

TEST_P(ProgramStats, Report)
{
    program_stats_type stats;
    stats.running_program = "CPU:run.kv9";
    stats.power_up_program = "CPU:boot.kv9";
    stats.os_version = "Std.32.05";
    stats.compile_result = "Compiled OK";
    stats.compile_time = Tev::ZirDate(2024, 3, 4, 5, 6, 7);
    std::ostringstream compiled;
    stats.compile_time.format(compiled, "%c");
    for (uint4 state : {0u, 1u, 2u, 3u, 7u}) {
        stats.program_state = state;
        const char* texts[] = {"no program running", "program running", "compile error", "program stopped", ""};
        std::ostringstream report;
        ProgramStatsGetter::format_report(report, stats);
        EXPECT_EQ(report.str(), std::string("Running Program: CPU:run.kv9\nRun on Power Up Program: CPU:boot.kv9\n"
                                            "Program State: ") +
                                    texts[state < 4 ? state : 4] + "\nCompile Time: " + compiled.str() +
                                    "\nOS Version: Std.32.05\n====================\nCompiled OK");
    }
}

TEST_P(ProgramStats, CollectAreasAreListedThenWatched)
{
    struct Row {
        const char* version;
        std::string request;   // 314 after the transaction number
        std::string value2;
    } rows[] = {
        {"1.3.9.1", "ff", "20"},
        {"1.3.9.0", "", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        start_at(row.version);
        script({"area logger Public 1 20", "area logger Hourly 2 20"});
        AreasClient client;
        CollectAreasEnumerator areas;
        on_logger(areas);
        std::size_t before = log().size();
        areas.start(&client, &owner);
        ASSERT_TRUE(await_events(client.events, 3));
        EXPECT_EQ(client.events, (std::vector<std::string>{"added Public 1 " + row.value2,
                                                           "added Hourly 2 " + row.value2, "started"}));
        EXPECT_EQ(await_bodies("in", 314, before).at(0), u4_hex(1) + row.request);
        EXPECT_EQ(areas.get_extended_answers(), !row.request.empty());

        script({"area logger Daily 3 20", "drop-area logger Hourly"});
        ASSERT_TRUE(await_events(client.events, 5));
        EXPECT_EQ(client.events.at(3), "added Daily 3 " + row.value2);
        EXPECT_EQ(client.events.at(4), "deleted Hourly");
        EXPECT_EQ(areas.get_transaction_state(), CollectAreasEnumerator::tran_watching);

        // A failure notice once the list is in changes nothing.
        script({"send " + std::to_string(areas.get_device_session_no()) + " 318"});
        nothing_more();
        EXPECT_EQ(client.events.size(), 5u);
        areas.finish();
    }
}

TEST_P(ProgramStats, CollectAreaFailures)
{
    struct Row {
        const char* what;
        std::vector<std::string> faults;
        std::vector<std::string> pushed;   // 315 and 316 bodies after a dropped 314
        std::vector<std::string> heard;
    } rows[] = {
        {"refused (318)", {"fault 314 outcome 2"}, {}, {"failure 0"}},
        {"a deletion before the list is ignored",
         {"fault 314 drop"},
         {"316 " + u4_hex(1) + Veyra::Testing::wide_hex(u"X"), "315 " + u4_hex(1) + u4_hex(0)},
         {"started"}},
        {"a count beyond the areas",
         {"fault 314 drop"},
         {"315 " + u4_hex(1) + u4_hex(2) + Veyra::Testing::wide_hex(u"A") + u4_hex(1) + u4_hex(2)},
         {"failure 0"}},
        {"a huge count", {"fault 314 drop"}, {"315 " + u4_hex(1) + "ffffffff"}, {"failure 0"}},
        {"no access", {"access 114 9"}, {}, {"failure 3"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_at("1.3.14.2");
        script({"access 114 0"});
        std::string who = row.faults.at(0).rfind("access", 0) == 0 ? "Admin:1" : "";
        if (!who.empty()) {
            ServerSetup setup;
            setup.accounts = {"Admin:Secret"};
            setup.access = {who};
            start_owner(setup);
            script({"device logger"});
        }
        script(row.faults);
        AreasClient client;
        CollectAreasEnumerator areas;
        on_logger(areas);
        std::size_t before = log().size();
        areas.start(&client, &owner);
        if (!row.pushed.empty()) {
            ASSERT_FALSE(await_bodies("in", 314, before).empty());
            for (const std::string& push : row.pushed)
                script({"send " + std::to_string(areas.get_device_session_no()) + " " + push});
        }
        ASSERT_TRUE(await_only_events(client.events, row.heard.size()));
        EXPECT_EQ(client.events, row.heard);
        if (row.heard.back().rfind("failure", 0) == 0) {
            EXPECT_EQ(areas.get_transaction_state(), 0u) << "a failure finishes the enumerator";
        }
    }
}

TEST_P(ProgramStats, AStartRefusedForItsDeviceNameLeavesTheGetterReadyToSetUp)
{
    StatsClient client;
    ProgramStatsGetter getter;
    EXPECT_THROW(getter.start(&client, &owner), std::invalid_argument);
    EXPECT_EQ(getter.get_transaction_state(), 0u);
    EXPECT_EQ(getter.get_client(), nullptr);
    on_logger(getter);
    getter.start(&client, &owner);
    ASSERT_TRUE(await_events(client.events, 1));
    EXPECT_EQ(client.events, std::vector<std::string>{"complete 1"});
}
