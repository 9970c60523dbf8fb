#include "foundation/base64.h"
#include "testsupport/hex.h"
#include "testsupport/process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string encode(const std::string& bytes, bool line_breaks = false)
{
    std::ostringstream out;
    Tev::base64_encode(out, bytes.data(), uint4(bytes.size()), line_breaks);
    return out.str();
}

std::string decode(const std::string& text)
{
    StrBin bytes;
    Tev::base64_decode(bytes, text.data(), uint4(text.size()));
    return {reinterpret_cast<const char*>(bytes.data()), bytes.length()};
}

struct Vector {
    const char* bytes;
    const char* text;
};

// RFC 4648 section 10, plus the byte values that need the top of the alphabet.
const Vector vectors[] = {
    {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},           {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
    {"\xFF", "/w=="},   {"\xFB\xEF", "++8="},
};

TEST(Base64Encode, PublishedVectors)
{
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.text);
        EXPECT_EQ(encode(v.bytes), v.text);
        EXPECT_EQ(decode(v.text), v.bytes);
        StrAsc dest("left over");
        Tev::base64_encode(dest, v.bytes, uint4(std::strlen(v.bytes)));
        EXPECT_EQ(dest.to_string(), v.text);
    }
    EXPECT_EQ(encode(std::string("\0\1", 2)), "AAE=");
}

TEST(Base64Encode, LineBreaksEverySixtyFourCharacters)
{
    struct Row {
        uint4 count;
        std::string expected_tail;
        uint4 breaks;
    } rows[] = {
        {45, "", 0},                  // 60 characters: no break
        {48, "\r\n", 1},              // exactly 64: a break after the last group too
        {51, "\r\nAAAA", 1},          // 64, break, four more without a final break
        {96, "\r\n", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        std::string text = encode(std::string(row.count, '\0'), true);
        uint4 breaks = 0;
        for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) {
            EXPECT_EQ((p - breaks * 2) % 64, 0u);
            ++breaks;
        }
        EXPECT_EQ(breaks, row.breaks);
        EXPECT_EQ(text.substr(text.size() - row.expected_tail.size()), row.expected_tail);
        EXPECT_EQ(decode(text), std::string(row.count, '\0'));
    }

    std::wostringstream wide;
    std::string bytes(51, 'x');
    Tev::base64_encode(wide, bytes.data(), uint4(bytes.size()), true);
    std::wstring w = wide.str();
    ASSERT_EQ(w.size(), 64u + 1u + 4u);
    EXPECT_EQ(w[64], L'\n');
    EXPECT_EQ(std::string(w.begin(), w.end()), [&] {
        std::string narrow = encode(bytes, true);
        return narrow.replace(64, 2, "\n");
    }());
}

TEST(Base64Decode, Lenient)
{
    struct Row {
        const char* text;
        std::string bytes;
    } rows[] = {
        {"YWJj", "abc"},
        {"  YWJj\r\n", "abc"},                       // space skipped where a group begins
        {"YW Jj", std::string("ap\t\x8C\0\0", 6)},   // but not inside a group
        {"YQ", std::string("a\0\0", 3)},             // missing characters count as "A"
        {"YQ==", "a"},
        {"YWI=", "ab"},
        {"Y!Jj", "d\x02" "c"},                    // "!" counts as 64
        {"====", "\x04"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(decode(row.text), row.bytes);
        std::u16string units(row.text, row.text + std::strlen(row.text));
        StrBin wide("junk", 4);
        Tev::base64_decode(wide, units.data(), uint4(units.size()));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(wide.data()), wide.length()), row.bytes) << "UTF-16";
    }
    StrBin dest("junk", 4);
    Tev::base64_decode(dest, "Zg==", 4);
    EXPECT_EQ(dest.length(), 1u);
}

// UTF-16 units beyond a byte count by their low 8 bits, while white space and
// "=" are told by the whole unit.
TEST(Base64Decode, Utf16UnitsBeyondAByte)
{
    struct UnitRow {
        std::u16string text;
        std::string bytes;
    } rows[] = {
        {u"QQ", std::string("A\0\0", 3)},
        {u"QQ==", "A"},
        {std::u16string(u"Y") + char16_t(0x157) + u"Jj", "abc"},          // 0x157: its low byte "W"
        {std::u16string(u"YQ") + char16_t(0x13D) + char16_t(0x13D), "a\x10@"},   // 0x13D is no "="
        // 0x120 is no blank: a group begins with it (its low byte counts as 64).
        {std::u16string(1, char16_t(0x120)) + u"YWJj", std::string("\x01\x85\x89\x8c\0\0", 6)},
        {u"\u00a0YWJj", std::string("\x01\x85\x89\x8c\0\0", 6)},
    };
    for (const UnitRow& row : rows) {
        StrBin out;
        Tev::base64_decode(out, row.text.data(), uint4(row.text.size()));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), out.length()), row.bytes);
    }
}

// Random data of every length up to 200, encoded here and by Python's base64;
// Python's text (and ours line-broken) decoded here gives the data back.
TEST(Base64Encode, AgreesWithPython)
{
    if (!Tev::Testing::have_program("python3"))
        GTEST_SKIP() << "python3 missing";
    std::mt19937 gen(4648);
    std::vector<std::string> samples;
    std::string input;
    for (uint4 n = 0; n <= 200; ++n) {
        std::string s(n, '\0');
        for (char& c : s)
            c = char(gen() & 0xFF);
        samples.push_back(s);
        input += Tev::Testing::hex_of(s) + "\n";
    }
    auto result = Tev::Testing::run_python(
        "import sys, base64\n"
        "for line in sys.stdin.read().split('\\n')[:-1]:\n"
        "    print(base64.b64encode(bytes.fromhex(line)).decode())\n",
        {}, input);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    std::istringstream lines(result.out);
    for (const auto& s : samples) {
        SCOPED_TRACE(s.size());
        std::string python;
        ASSERT_TRUE(std::getline(lines, python));
        EXPECT_EQ(encode(s), python);
        EXPECT_EQ(decode(python), s);
        EXPECT_EQ(decode(encode(s, true)), s);
    }
}

TEST(WepKey, Check)
{
    struct Row {
        std::string key;
        bool valid;
    } rows[] = {
        {"abcde", true},
        {"a b~!", true},
        {"0123456789abc", true},
        {"0123456789", true},
        {"0123456789ABCDEFabcdef0123", true},
        {"012345678g", false},        // ten characters, one not hex
        {"0123456789abcdef", false},  // sixteen hex digits
        {"abcd", false},
        {"", false},
        {"abc\td", false},
        {"abc\x7F" "d", false},
        {"abc\xE9" "d", false},
        {std::string("ab\0de", 5), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(Tev::valid_wep_password(StrAsc(row.key.data(), uint4(row.key.size()))), row.valid);
    }
}

} // namespace
