#include "platform/clock.h"
#include "platform/wall_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using namespace Tev::Platform;

TEST(TickCount, MillisecondsFromAMonotonicClock)
{
    auto wall_start = std::chrono::steady_clock::now();
    std::uint32_t start = tick_count();
    std::uint32_t previous = start;
    // Spin until the count has moved by 20 ms, checking it never goes back.
    while (std::uint32_t(tick_count() - start) < 20) {
        std::uint32_t now = tick_count();
        ASSERT_LE(std::uint32_t(now - start), 10000u) << "the count jumped";
        ASSERT_GE(std::uint32_t(now - start), std::uint32_t(previous - start)) << "the count went back";
        previous = now;
        ASSERT_LT(std::chrono::steady_clock::now() - wall_start, std::chrono::seconds(10));
    }
    auto wall_ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wall_start);
    EXPECT_GE(wall_ms.count(), 19);
}

TEST(TickCount, OffsetPlacesTheCountNearTheWrap)
{
    std::uint32_t now = tick_count();
    set_tick_offset(std::int64_t(0x100000000ll) - now - 30);
    std::uint32_t near_wrap = tick_count();
    // Within a minute on either side of the wrap, even on a loaded machine.
    EXPECT_TRUE(near_wrap >= 0xFFFF0000u || near_wrap < 60000u) << near_wrap;
    auto wall_start = std::chrono::steady_clock::now();
    std::uint32_t after = near_wrap;
    while (after >= 0x80000000u && std::chrono::steady_clock::now() - wall_start < std::chrono::seconds(10))
        after = tick_count();
    set_tick_offset(0);
    EXPECT_LT(after, 60000u) << "the 32-bit count wraps to small values";
    EXPECT_LT(std::uint32_t(after - near_wrap), 60000u) << "and counts on across the wrap";
}

// The zone is the process's TZ as it is now: a change shows in the very
// next reading, however soon it comes after the one before.
TEST(LocalTime, FollowsTheZoneAsSoonAsTZChanges)
{
    const char* was = std::getenv("TZ");
    const std::optional<std::string> saved = was ? std::optional<std::string>(was) : std::nullopt;
    const std::int64_t new_year = 1767225600; // 2026-01-01 00:00 UTC
    Testing::set_fixed_now(new_year * 1000000000);
    struct Case {
        const char* tz;
        int hours_east; // of UTC
        const char* name;
    };
    for (int twice = 0; twice < 2; ++twice) {
        for (const Case& c : {Case{"UTC0", 0, "UTC"}, Case{"XST-5", 5, "XST"}, Case{"YST3", -3, "YST"}}) {
            setenv("TZ", c.tz, 1);
            EXPECT_EQ(local_time().hour, (24 + c.hours_east) % 24) << c.tz;
            // New year's midnight in UTC, as that zone's clock reads it.
            std::tm tm{};
            tm.tm_year = 126;
            tm.tm_mday = 1;
            tm.tm_hour = c.hours_east;
            tm.tm_isdst = -1;
            EXPECT_EQ(local_to_epoch(tm), new_year) << c.tz;
            EXPECT_EQ(time_zone_name(tm), c.name);
        }
    }
    Testing::set_fixed_now(std::nullopt);
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    local_time();
}

} // namespace
