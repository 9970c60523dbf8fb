#include "foundation/strings.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(StrAscGrowth, InlineThenDoubling)
{
    StrAsc s;
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(s.capacity(), 16u);
    EXPECT_STREQ(s.c_str(), "");
    s.append("123456789012345", 15);
    EXPECT_EQ(s.capacity(), 16u);
    s.append('x');
    EXPECT_EQ(s.capacity(), 32u);
    EXPECT_EQ(s.c_str()[16], 0);
}

TEST(StrAscGrowth, ReserveFortyOnEmpty)
{
    StrAsc a;
    a.reserve(40);
    EXPECT_EQ(a.capacity(), 57u);
    StrBin b;
    b.reserve(40);
    EXPECT_EQ(b.capacity(), 56u);
}

TEST(StrAscCompare, CaseRules)
{
    StrAsc upper("ABC"), lower("abc");
    EXPECT_TRUE(upper == lower);
    EXPECT_EQ(upper.compare(lower, true), -1);
    EXPECT_EQ(upper.compare(lower, false), 0);
    EXPECT_EQ(StrAsc("ab").compare("abc", true), -1);
    EXPECT_EQ(StrAsc("ab").compare("abc", false), -1);
    EXPECT_EQ(StrAsc("\xE9").compare("A", true), -1);
}

TEST(StrUniUtf8, SurrogatesAreNotCombined)
{
    StrUni u;
    u.append_utf8("\xF0\x9F\x98\x80", 4);
    ASSERT_EQ(u.length(), 2u);
    EXPECT_EQ(u[0], 0xD83D);
    EXPECT_EQ(u[1], 0xDE00);
    StrAsc back = u.to_utf8();
    EXPECT_EQ(back.view(), std::string_view("\xED\xA0\xBD\xED\xB8\x80", 6));
}

TEST(StrAscStream, StopsAtEmbeddedZero)
{
    std::ostringstream out;
    out << StrAsc("a\0b", 3);
    EXPECT_EQ(out.str(), "a");
}

} // namespace

#include "testsupport/process.h"

namespace {

TEST(StrUniUtf8, AgreesWithPythonCodecs)
{
    auto r = Tev::Testing::run_python("import sys; sys.stdout.write('caf\\u00e9 \\u20ac'.encode('utf-8').hex())");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "636166c3a920e282ac");
    StrUni u(u"caf\u00e9 \u20ac");
    StrAsc utf8 = u.to_utf8();
    std::string hex;
    for (unsigned char c : utf8.view()) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", c);
        hex += b;
    }
    EXPECT_EQ(hex, r.out);
}

} // namespace
