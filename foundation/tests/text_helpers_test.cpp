#include "foundation/text_helpers.h"

#include "platform/clock.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(MatchesWildcard, Table)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool expected;
    } cases[] = {
        {"ax", "?x", true},
        {"AX", "?x", true},
        {"x", "?x", false},
        {"abc", "a*", true},
        {"abc", "*c", true},
        {"abd", "*c", false},
        {"a.vw", "*.vw", true},
        {"A.VW", "*.vw", true},
        {"x.vw.vw", "*.vw", false},     // pattern used up while text remains
        {"aab", "*ab", true},           // the failed 'a' is offered to '*' again
        {"acab", "*ab", true},
        {"", "*", true},
        {"anything at all", "*", true},
        {"", "", true},
        {"a", "", false},
        {"", "a", false},
        {"", "?", false},
        {"abc", "abc", true},
        {"abc", "ABC", true},
        {"abc", "ab", false},
        {"ab", "abc", false},
        {"ab", "ab*", true},            // trailing '*' skipped after the text ends
        {"ab", "ab**", true},
        {"data_1.dat", "data_?.dat", true},
        {"\xE9t\xE9", "\xC9T\xC9", false},  // only ASCII letters fold
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tev::matches_wildcard(c.text, c.pattern), c.expected)
            << "text '" << c.text << "' pattern '" << c.pattern << "'";
}

TEST(ParseHostAndPort, Table)
{
    struct Case {
        const char* text;
        const char* address;
        uint2 port;
    } cases[] = {
        {"[fe80::1]:6789", "fe80::1", 6789},
        {"host:6789", "host", 6789},
        {"fe80::1%4", "fe80::1%4", 0},
        {"fe80::1%eth0 trailing", "fe80::1%eth0", 0},
        {"::1", "::1", 0},
        {"1.2.3.4:80", "1.2.3.4", 80},
        {"host", "host", 0},
        {"[::1]", "::1", 0},
        {"[::1]x", "::1", 0},
        {"[::1]:x", "::1", 0},
        {"host:", "host", 0},
        {"host 80", "host", 0},
        {"host:80x", "host", 80},
        {"h:99999", "h", 34463},                // kept to 16 bits
        {"h:4294967296", "h", 65535},           // saturates as strtol does
        {"", "", 0},
        {"2001:db8::1", "2001:db8::1", 0},      // a hex letter after a hex group is IPv6
        {"2001:0db8::1", "2001:0db8::1", 0},
        {"host:80a", "host", 80},               // a host name stops at the letter
    };
    for (const auto& c : cases) {
        StrAsc address("stale");
        uint2 port = 1;
        Tev::parse_host_and_port(address, port, c.text);
        EXPECT_EQ(address.view(), c.address) << "text '" << c.text << "'";
        EXPECT_EQ(port, c.port) << "text '" << c.text << "'";
    }
}

TEST(LooksLikeTimestamp, Table)
{
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"2021-03-04 1", true},
        {"2021-03-04T12:30", true},
        {"2021-03-04 12:30:15.5", true},
        {"2021-03-04 12:30:15.", true},
        {"2021-03-04 12:30:15.x", true},        // ends at the '.'
        {"2021-03-04 12:30:15", true},
        {"2021-03-04", false},                  // no separator after the day
        {"2021-03-04T", true},
        {"2021-13-01 00:00", false},
        {"2021-12-31 24:59:59", true},
        {"2021-02-31 00", true},                // no calendar check
        {"2021-03-32 00", false},
        {"2021-03-04 25:00", false},
        {"2021-03-04 12:60:00", false},
        {"2021-03-04 12:30:60.0", false},
        {"2021-03-04 12:99", true},             // a field is checked at its separator only
        {"12345-01-01 00", false},              // five year digits
        {"2021-003-04 00", false},
        {"2021-3-4 1", true},
        {"-03-04 1", true},                     // the year may be empty
        {"2021--04 1", false},                  // the month may not
        {"2021-03- 1", false},
        {"2021/03/04 1", false},
        {"2021-03-04 12:30 ", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tev::looks_like_timestamp(c.text), c.expected) << "text '" << c.text << "'";
    EXPECT_FALSE(Tev::looks_like_timestamp(nullptr));
}

TEST(LocateSubBuffer, Table)
{
    struct Case {
        std::string buffer;
        std::string pattern;
        uint4 expected;
    } cases[] = {
        {"abcd", "abcd", 0},                        // as long as the buffer: found
        {"abcd", "abce", 4},
        {"abcd", "cd", 2},
        {"abcd", "d", 3},
        {"aaab", "aab", 1},
        {"abcd", "x", 4},
        {"abcd", "", 4},
        {"abc", "abcd", 3},
        {"", "a", 0},
        {std::string("a\0b\0c", 5), std::string("\0c", 2), 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tev::locate_sub_buffer(c.buffer.data(), uint4(c.buffer.size()), c.pattern.data(),
                                         uint4(c.pattern.size())),
                  c.expected)
            << "buffer '" << c.buffer << "' pattern '" << c.pattern << "'";
}

TEST(ReverseByteOrder, Table)
{
    struct Case {
        std::string in;
        std::string out;
        uint4 swaps;
    } cases[] = {
        {"", "", 0},
        {"a", "a", 0},
        {"ab", "ba", 1},
        {"abc", "cba", 1},
        {"abcd", "dcba", 2},
        {"abcdefgh", "hgfedcba", 4},
    };
    for (auto c : cases) {
        EXPECT_EQ(Tev::reverse_byte_order(c.in.data(), uint4(c.in.size())), c.swaps) << c.out;
        EXPECT_EQ(c.in, c.out);
    }
}

TEST(CounterElapsed, TrueDifferenceAcrossTheWrap)
{
    struct Case {
        uint4 earlier;
        uint4 now;
        uint4 expected;
    } cases[] = {
        {100, 150, 50},
        {7, 7, 0},
        {0, 12345, 12345},
        {0xFFFFFFF0u, 16, 32},
        {0xFFFFFFFFu, 0, 1},
        {1, 0, 0xFFFFFFFFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(counter_elapsed(c.earlier, c.now), c.expected) << c.earlier << " to " << c.now;
}

TEST(CounterElapsed, UsesTheTickCount)
{
    // Place the tick count just past its wrap.
    uint4 now = Tev::Platform::tick_count();
    Tev::Platform::set_tick_offset(int8(0x100000000ll) - now + 16);
    const uint4 earlier = 0xFFFFFFF0u;
    uint4 before = Tev::Platform::tick_count();
    uint4 elapsed = counter_elapsed(earlier);
    uint4 after = Tev::Platform::tick_count();
    Tev::Platform::set_tick_offset(0);
    EXPECT_LT(before, 0x80000000u) << "the count has wrapped";
    EXPECT_GE(elapsed, uint4(before - earlier));
    EXPECT_LE(elapsed, uint4(after - earlier));

    before = Tev::Platform::tick_count();
    uint4 plain = counter_elapsed(0);
    after = Tev::Platform::tick_count();
    EXPECT_GE(plain, before) << "0 gives the current tick count";
    EXPECT_LE(plain, after) << "0 gives the current tick count";
}

TEST(MakeGuid, RandomVersionFourText)
{
    std::set<std::string> seen;
    std::string all;
    for (int i = 0; i < 20; ++i) {
        StrAsc out("old");
        StrAsc& r = Tev::make_guid(out);
        EXPECT_EQ(&r, &out);
        std::string g = out.to_string();
        ASSERT_EQ(g.size(), 36u) << g;
        for (std::size_t k = 0; k < g.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23)
                EXPECT_EQ(g[k], '-') << g;
            else
                EXPECT_TRUE((g[k] >= '0' && g[k] <= '9') || (g[k] >= 'a' && g[k] <= 'f')) << g;
        }
        EXPECT_EQ(g[14], '4') << g;
        EXPECT_NE(std::string("89ab").find(g[19]), std::string::npos) << g;
        seen.insert(g);
        all += g + "\n";
    }
    EXPECT_EQ(seen.size(), 20u);
    // Python's uuid reads them as random RFC 4122 identifiers.
    auto r = Tev::Testing::run_python(
        "import sys, uuid\n"
        "for line in sys.stdin.read().split():\n"
        "    u = uuid.UUID(line)\n"
        "    assert str(u) == line and u.version == 4 and u.variant == uuid.RFC_4122, line\n"
        "print('ok')",
        {}, all);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "ok\n");
}

TEST(IsWow64, NeverOnThisBuild) { EXPECT_FALSE(Tev::is_wow64()); }

} // namespace
