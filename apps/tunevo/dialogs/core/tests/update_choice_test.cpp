/*
 * Checks how an update is chosen from a service reply and how download progress maps to the gauge.
 * Small helpers build the reply as JSON text, entry by entry, and parse it, so the cases run
 * through the real parser. Table-driven tests name the failing case through SCOPED_TRACE.
 */
#include "apps/tunevo/dialogs/core/update_choice.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Tev::Tunevo;

namespace {

Tev::Json::Object parse(const std::string& text)
{
    Tev::Json::Object object;
    std::istringstream in(text);
    object.parse(in);
    return object;
}

// The arguments go in unescaped, so they must hold no quotes or backslashes. The default date
// matters: an entry with an empty one is skipped.
std::string record(const char* version, const char* build, const char* date = "2024-05-01")
{
    return std::string("{\"model\":\"TUNEVO\",\"version\":\"") + version + "\",\"build\":\"" + build +
           "\",\"release_date\":\"" + date + "\",\"file_size\":1048576,\"checksum\":\"ab\"}";
}

// The comma goes before each record but the first; no records give an empty array, which is a
// valid reply.
std::string reply(const std::vector<std::string>& records)
{
    std::string text = "{\"versions\":[";
    for (std::size_t i = 0; i < records.size(); ++i)
        text += (i ? "," : "") + records[i];
    return text + "]}";
}

// Copies the queue front to back, so comparing the result checks order as well as content.
std::vector<std::string> queue_of(const UpdateChoice& choice)
{
    std::vector<std::string> queue;
    for (const auto& version : choice.changelog_queue)
        queue.push_back(version.c_str());
    return queue;
}

} // namespace

TEST(UpdateChoice, OffersTheNewestNewerVersionAndQueuesEveryNewerChangeLog)
{
    struct ChoiceCase {
        const char* name;
        const char* running;
        std::vector<std::string> records;
        // The expected text includes the build, padded to two digits: version 2.30 with build 4
        // reads 2.30.04. The queue holds the version text alone, 2.30.
        std::string newest;   // empty: none
        std::vector<std::string> queue;
    };
    const ChoiceCase cases[] = {
        {"only older", "2.25.0", {record("2.24", "3"), record("2.20", "9")}, "", {}},
        {"equal is not newer", "2.25.7", {record("2.25", "7")}, "", {}},
        {"several newer, list order kept",
         "2.25.0",
         {record("2.26", "1"), record("2.30", "4"), record("2.24", "1"), record("2.27", "2")},
         "2.30.04",
         {"2.26", "2.30", "2.27"}},
        {"10.1 is newer than 9.9", "9.0.0", {record("9", "9"), record("10", "1")}, "10.01", {"9", "10"}},
        {"empty release date skipped",
         "1.0.0",
         {record("3", "0", ""), record("2", "0")},
         "2.00",
         {"2"}},
        {"only empty release dates", "1.0.0", {record("3", "0", ""), record("4", "0", "")}, "", {}},
        {"empty list", "1.0", {}, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateChoice choice = choose_update(parse(reply(c.records)), Tev::VersionNumber(c.running));
        // When nothing is newer, the version's text must be empty and the record null; the two are
        // checked separately.
        EXPECT_EQ(choice.newest_version.to_str(true).c_str(), c.newest);
        EXPECT_EQ(bool(choice.newest), !c.newest.empty());
        EXPECT_EQ(queue_of(choice), c.queue);
    }
}

TEST(UpdateChoice, OfTwoEqualVersionsTheFirstIsKept)
{
    // The records differ only in their date, so the date shows which was kept: the later one does
    // not win.
    auto first = record("3", "1", "2024-01-01");
    auto second = record("3", "1", "2024-02-02");
    UpdateChoice choice = choose_update(parse(reply({first, second})), Tev::VersionNumber("2.0"));
    // Must be an ASSERT, as the next line dereferences the record.
    ASSERT_TRUE(choice.newest);
    EXPECT_STREQ(choice.newest->get_property_str("release_date").c_str(), "2024-01-01");
}

TEST(UpdateChoice, RepliesOfTheWrongShapeThrow)
{
    struct BadCase {
        const char* name;
        std::string reply;
    };
    const BadCase cases[] = {
        {"versions not an array", "{\"versions\":{\"a\":1}}"},
        {"versions missing", "{\"other\":[]}"},
        {"element not an object", "{\"versions\":[1]}"},
        {"version a number", "{\"versions\":[{\"model\":\"T\",\"version\":3,\"build\":\"1\",\"release_date\":\"x\"}]}"},
        {"build missing", "{\"versions\":[{\"model\":\"T\",\"version\":\"3\",\"release_date\":\"x\"}]}"},
        {"version text not a number", reply({record("abc", "1")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsing happens inside the expectation too, so each text must be valid JSON; otherwise
        // the case would pass without reaching choose_update.
        EXPECT_THROW(choose_update(parse(c.reply), Tev::VersionNumber("1.0")), std::exception);
    }
}

TEST(UpdateChoice, DownloadGaugeIn64BitArithmetic)
{
    constexpr int8 gib = 1LL << 30;
    struct GaugeCase {
        int8 received, size;
        int position;
    };
    // The gauge runs from 0 to 1000. An unknown size of 0 gives 0 whatever was received, 3 of 4
    // GiB gives 750, 5 of 4 GiB stops at 1000 instead of 1250, and a negative count gives 0.
    const GaugeCase cases[] = {
        {0, 0, 0},           {500, 0, 0},        {0, 1000, 0},       {1, 1000, 1},
        {999, 1000, 999},    {1000, 1000, 1000}, {3 * gib, 4 * gib, 750},   // past 32 bits
        {5 * gib, 4 * gib, 1000}, {-1, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.received) + " of " + std::to_string(c.size));
        EXPECT_EQ(download_gauge(c.received, c.size), c.position);
    }
}
