/*
 * Checks the arithmetic and texts behind pinging a node and searching for neighbors. A PingSeries
 * is started with a count and a delay, takes one record call per finished ping, and then gives its
 * statistics until it is reset. The remaining tests cover the rules that turn dialog input into
 * those values, the list of originators, the trimming of message rows and the search messages.
 * They call the rules directly, with no window or server involved.
 */
#include "apps/strandview/core/node_dialog_rules.h"
#include "apps/strandview/core/ping_series.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Strandview;

// One finished ping as handed to record: outcome 1 is a reply, any other value a failure.
struct Ping {
    uint4 outcome;
    uint4 round_trip;
};

// Average, minimum and maximum come from replies alone. In the first row the failed ping carries a
// round trip of 0, yet the minimum stays 20 and the average is (20 + 40) / 2 = 30. Loss is rounded
// to the nearest percent: 2 of 3 is 66.7 and shows as 67, where integer division would give 66.
TEST(PingSeries, CountsRepliesAndFailuresAndWritesItsStatistics)
{
    const struct {
        const char* name;
        uint4 count;
        std::vector<Ping> pings;
        std::vector<std::string> lines;
        std::string statistics;
    } cases[] = {
        {"two replies and an unreachable node", 3, {{1, 20}, {10, 0}, {1, 40}},
         {"Reply from 7: bytes=12 time=20 msec", "Pinging 7  Ping failed: Unreachable node",
          "Reply from 7: bytes=12 time=40 msec"},
         "Ping statistics for 7:\n     Packets: Sent = 3,   Received = 2,   Lost = 1 (33% loss),\n"
         "Approximate round trip times in milli-seconds:\n     Minimum = 20ms,   Maximum = 40ms,   Average = 30ms"},
        {"no reply", 2, {{6, 0}, {9, 0}},
         {"Pinging 7  Ping failed: communications failed", "Pinging 7  Ping failed: Corrupt echo"},
         "Ping statistics for 7:\n     Packets: Sent = 2,   Received = 0,   Lost = 2 (100% loss),\n"
         "Approximate round trip times in milli-seconds:\n     Minimum = 0ms,   Maximum = 0ms,   Average = 0ms"},
        {"two in three lost rounds to 67%", 3, {{0, 0}, {1, 5}, {3, 0}},
         {"Pinging 7  Ping failed: unknown failure", "Reply from 7: bytes=12 time=5 msec",
          "Pinging 7  Ping failed: invalid router id"},
         "Ping statistics for 7:\n     Packets: Sent = 3,   Received = 1,   Lost = 2 (67% loss),\n"
         "Approximate round trip times in milli-seconds:\n     Minimum = 5ms,   Maximum = 5ms,   Average = 5ms"},
        {"nothing counted", 3, {}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PingSeries series;
        series.start(c.count, 250);
        std::vector<std::string> lines;
        for (const Ping& ping : c.pings) {
            // The series must still ask for a ping before each record, so it may not end before
            // the count is reached.
            EXPECT_TRUE(series.wants_another());
            lines.push_back(series.record(7, ping.outcome, ping.round_trip, 12));
        }
        EXPECT_EQ(lines, c.lines);
        // A row holds either as many pings as its count or none. The series is therefore finished
        // in the first case, and in the second still waiting for all 3.
        EXPECT_EQ(series.wants_another(), c.pings.empty());
        EXPECT_EQ(series.delay_ms(), 250);
        EXPECT_EQ(series.statistics(7), c.statistics);
        series.reset();
        // A reset series writes no statistics, just like one that has recorded nothing, and its
        // minimum returns to the no_minimum marker.
        EXPECT_EQ(series.statistics(7), "");
        EXPECT_EQ(series.get_minimum(), PingSeries::no_minimum);
    }
}

TEST(PingSeries, ASeriesUntilStoppedNeverRunsOutAndLongRoundTripsDoNotWrapTheAverage)
{
    PingSeries series;
    // The typed count of 3 is ignored when pinging until stopped. Exactly three pings follow, so a
    // series that used the 3 would end here and fail the check below.
    series.start(ping_count_for(true, 3), 0);
    for (int i = 0; i < 3; ++i)
        series.record(9, 1, 4000000000u, 12);
    EXPECT_TRUE(series.wants_another());
    // The round trips add up to 12,000,000,000, more than 32 bits hold. A 32-bit sum would wrap to
    // 3,410,065,408 and show an average of 1136688469ms, so the total needs a wider type.
    EXPECT_NE(series.statistics(9).find("Average = 4000000000ms"), std::string::npos) << series.statistics(9);
}

TEST(PingSeries, FailureLinesNameEachOutcome)
{
    // Outcomes 2 to 8 read as they do for a node reset, but 9 and 10 have texts of their own here.
    // Outcome 1 is absent because it is a reply.
    const std::pair<uint4, const char*> cases[] = {
        {2, "invalid login"},           {3, "invalid router id"},
        {4, "invalid server permissions"}, {5, "server session failed"},
        {6, "communications failed"},   {7, "transaction not supported"},
        {8, "invalid Pelgram address specified"}, {9, "Corrupt echo"},
        {10, "Unreachable node"},       {11, "unknown failure"},
        {0, "unknown failure"},
    };
    for (const auto& [outcome, reason] : cases)
        EXPECT_EQ(ping_failure_line(31, outcome), std::string("Pinging 31  Ping failed: ") + reason) << outcome;
}

TEST(PingDialogValues, CountDelayAndRangesAsTheNodeIsAskedForThem)
{
    EXPECT_EQ(ping_count_for(true, 5), 4294967295u);
    EXPECT_EQ(ping_count_for(false, 5), 5u);
    const struct {
        int4 value;
        // Unit 1 multiplies by 1000 and unit 2 by 60,000; 0 and an unlisted unit such as 9 leave
        // the value as it is. The cap starts between 35791 x 60,000 = 2,147,460,000, which fits a
        // signed 32-bit value, and 35792 x 60,000 = 2,147,520,000, which does not.
        int4 unit;
        int4 ms;
    } delays[] = {
        {2, 1, 2000}, {0, 1, 0}, {250, 0, 250}, {3, 2, 180000},
        {65535, 2, 2147483647},   // 3,932,100,000 ms: capped, not negative
        {35791, 2, 2147460000}, {35792, 2, 2147483647}, {7, 9, 7},
    };
    for (const auto& d : delays)
        EXPECT_EQ(ping_delay_ms(d.value, d.unit), d.ms) << d.value << " x unit " << d.unit;

    const struct {
        IntRange range;
        int4 current;
        // A remembered value outside the range is dropped, not moved to the nearest limit: a
        // packet size of 5000 leaves the current 12 standing.
        int4 remembered;
        int4 shown;
    } remembered[] = {
        {packet_size_range, 12, 10, 12},   {packet_size_range, 12, 5000, 12}, {packet_size_range, 12, 1000, 1000},
        {ping_count_range, 1, 0, 1},       {ping_count_range, 1, 65535, 65535}, {ping_count_range, 1, 65536, 1},
        {ping_delay_range, 0, -1, 0},      {ping_delay_range, 0, 100, 100},
    };
    for (const auto& r : remembered)
        EXPECT_EQ(accept_in_range(r.range, r.current, r.remembered), r.shown) << r.remembered;
}

TEST(PingDialogValues, TheOriginatorListHoldsOneEntryPerAddressWithTheNewestLabel)
{
    // The list starts with this label at address 0, so the first node added sits at index 1.
    OriginatorList list("server");
    auto entries = [&] {
        std::string text;
        for (const auto& entry : list.get_entries())
            text += entry.label + "=" + std::to_string(entry.address) + ";";
        return text;
    };
    EXPECT_TRUE(list.update(" [7] ", 7, true).appended);
    auto same = list.update(" [7] ", 7, true);
    EXPECT_FALSE(same.appended);
    EXPECT_FALSE(same.removed);
    list.update(" [9] ", 9, true);
    EXPECT_EQ(entries(), "server=0; [7] =7; [9] =9;");
    auto renamed = list.update(" [7] Hilltop ", 7, true);
    // A new label means removal at the old place and an append at the end, which moves [7] behind
    // [9]. The index returned is the place the entry had, counting the server's as 0.
    EXPECT_EQ(renamed.removed, std::optional<std::size_t>(1));
    EXPECT_TRUE(renamed.appended);
    EXPECT_EQ(entries(), "server=0; [9] =9; [7] Hilltop =7;");
    // With false as the last argument the entry is looked up by address alone, so the label can be
    // empty.
    EXPECT_EQ(list.update("", 9, false).removed, std::optional<std::size_t>(1));
    EXPECT_FALSE(list.update("", 31, false).removed) << "an unknown node leaving changes nothing";
    EXPECT_EQ(entries(), "server=0; [7] Hilltop =7;");
}

TEST(MessageGrids, MoreThanAThousandRowsDropTheFirstHundredBeforeTheNextRow)
{
    // The algorithm both dialogs share: 1001 rows held → 100 go, then one
    // row comes (902 rows), so at most 1001 are ever shown.
    const std::pair<int, int> cases[] = {{0, 0}, {999, 0}, {1000, 0}, {1001, 100}, {5000, 100}};
    for (const auto& [rows, dropped] : cases)
        EXPECT_EQ(grid_rows_to_drop(rows), dropped) << rows;
    int rows = 0;
    int most = 0;
    // The first drop comes at the 1002nd line and then every 100 lines, so 1500 lines pass through
    // it five times and would show a count that creeps upward.
    for (int line = 0; line < 1500; ++line) {
        rows -= grid_rows_to_drop(rows);
        ++rows;
        most = std::max(most, rows);
    }
    EXPECT_EQ(most, 1001);
}

TEST(NeighbourSearchTexts, MessagesByOutcome)
{
    // These codes are numbered apart from the ping outcomes: 1 is a failure here. An unlisted code
    // leaves the reason empty, and the line then ends in a colon and a space.
    const std::pair<uint4, const char*> failures[] = {
        {1, "Search For Neighbors Failed on PortA: Connection Failed"},
        {2, "Search For Neighbors Failed on PortA: Invalid Logon"},
        {3, "Search For Neighbors Failed on PortA: invalid device name"},
        {4, "Search For Neighbors Failed on PortA: invalid device name"},
        {5, "Search For Neighbors Failed on PortA: Communication Disabled"},
        {6, "Search For Neighbors Failed on PortA: Link Failed"},
        {7, "Search For Neighbors Failed on PortA: Other Transaction Pending"},
        {8, "Search For Neighbors Failed on PortA: "},
        {0, "Search For Neighbors Failed on PortA: "},
    };
    for (const auto& [failure, text] : failures)
        EXPECT_EQ(search_failed_text("PortA", failure), text) << failure;
    EXPECT_EQ(search_started_text("PortA"), "Search For Neighbors Started on PortA");
    EXPECT_EQ(search_stopped_text("PortA"), "Search For Neighbors Stopped on PortA");
    std::string port = "PortA";
    EXPECT_EQ(search_continuing_text(&port), "... continuing search for neighbors on PortA ... ");
    // A null pointer stands for no known port and drops the "on" part along with the closing dots.
    EXPECT_EQ(search_continuing_text(nullptr), "... continuing search for neighbors ");
    for (uint4 type : {36u, 49u, 50u, 59u})
        EXPECT_TRUE(is_port_device(type)) << type;
    // 40 and 44 lie between the accepted 36 and 49, so the port types are single values and not a
    // range.
    for (uint4 type : {0u, 40u, 44u, 60u})
        EXPECT_FALSE(is_port_device(type)) << type;
}

} // namespace
