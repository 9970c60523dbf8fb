// The send page's rules: every emulator failure code's text (unknown codes
// as code 0) and the gauge a status event moves.
#include "apps/tunevo/devices/core/os_send_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tev::Tunevo::os_send_gauge;
using Tev::Tunevo::terminal_failure_text;

TEST(OsSendRules, EveryEmulatorFailureCodeHasItsText)
{
    struct FailureTextCase {
        uint4 code;
        const char* text;
    };
    const std::vector<FailureTextCase> cases = {
        {0, "Unknown failure"},
        {1, "server connection failed"},
        {2, "invalid server logon"},
        {3, "blocked by server security"},
        {4, "device name is invalid"},
        {5, "terminal emulation in progress"},
        {6, "communication is disabled"},
        {7, "send data failed"},
        {8, "Unknown failure"},
        {9, "Unknown failure"},
        {0xFFFFFFFF, "Unknown failure"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminal_failure_text(c.code).to_string(), c.text) << "code " << c.code;
}

TEST(OsSendRules, TheGaugeFollowsTheShareSent)
{
    struct GaugeCase {
        uint4 done;
        uint4 total;
        int current;
        int expected;
    };
    const std::vector<GaugeCase> cases = {
        {512, 2048, 0, 25},
        {0, 2048, 40, 0},
        {2047, 2048, 0, 99},    // truncated, never rounded up
        {2048, 2048, 0, 100},
        {1, 3, 0, 33},
        {5, 0, 42, 42},         // no total: left as it was
        {0, 0, 7, 7},
        {4000000000u, 4294967295u, 0, 93},
        {3000, 2048, 10, 100},  // a status beyond its total
    };
    for (const auto& c : cases)
        EXPECT_EQ(os_send_gauge(c.done, c.total, c.current), c.expected) << c.done << " of " << c.total;
}

} // namespace
