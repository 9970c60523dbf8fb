/*
 * Checks the 8-bit, UTF-16 and raw byte strings, and the stream adapters built on them, against
 * fixed results, mostly through tables of cases run in a loop. Small helpers turn a string into a
 * standard one by pointer and length, so embedded zeros take part in the comparisons. The tests
 * share no objects and can run in any order. One of them sends its inputs to a Python process and
 * compares the answers line by line, so requests and answers must stay in the same order. Two
 * others depend on named locales being installed: one skips without them, the other reports a
 * failure.
 */
#include "foundation/strings.h"

#include "foundation/tests/support/user_locale.h"
#include "testsupport/hex.h"
#include "testsupport/locale_guard.h"
#include "testsupport/process.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cwctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Built from pointer and length, not from c_str(), so a string such as "a\0b" compares with all
// three bytes and a wrong length shows up as a failure.
std::string bytes_of(const StrAsc& s) { return std::string(s.data(), s.length()); }
std::u16string units_of(const StrUni& s) { return std::u16string(s.data(), s.length()); }

// True when the items live inside the object itself (no heap storage).
template <typename S>
bool is_inline(const S& s)
{
    // Both addresses are viewed as char pointers so that the range test below counts in bytes,
    // whatever the item type of S is.
    auto p = reinterpret_cast<const char*>(s.data());
    auto o = reinterpret_cast<const char*>(&s);
    // The object covers the bytes from o up to, but not including, o + sizeof s. Items on the heap
    // have an address outside that range.
    return p >= o && p < o + sizeof s;
}

using Tev::Testing::hex_of;

// ---- growth and storage ------------------------------------------------------

TEST(StrGrowth, InlineThenDoubling)
{
    StrAsc s;
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(s.capacity(), 16u);
    EXPECT_STREQ(s.c_str(), "");
    // 15 characters and the terminator fill the 16 inline items exactly; the next character needs
    // a 17th item and moves the text to the heap.
    s.append("123456789012345", 15);
    EXPECT_EQ(s.capacity(), 16u);
    EXPECT_TRUE(is_inline(s)) << "15 characters need no heap memory";
    s.append('x');
    EXPECT_EQ(s.capacity(), 32u);
    EXPECT_FALSE(is_inline(s));
    EXPECT_EQ(bytes_of(s), "123456789012345x");
    // Index 16 is the item just after the 16 characters, so this reads the terminator in the new
    // heap storage.
    EXPECT_EQ(s.c_str()[16], 0);

    StrBin b;
    // With no terminator to store, 16 bytes still fit inline, one more than the 8-bit string can
    // hold. The 17th byte triggers the growth.
    b.append("0123456789abcdef", 16);
    EXPECT_EQ(b.capacity(), 16u) << "bytes keep no terminator";
    EXPECT_TRUE(is_inline(b));
    b.append(static_cast<unsigned char>('g'));
    EXPECT_EQ(b.capacity(), 32u);
}

// Pins the exact growth arithmetic. The argument of reserve() is room for further items beyond
// those held, not a total. Where the request doesn't fit, the rows agree with the larger of twice
// the old capacity and old capacity + request + terminator: 40 on an empty text string gives 16 +
// 40 + 1 = 57, and 1 with 15 used gives max(32, 18) = 32.
TEST(StrGrowth, ReserveSteps)
{
    struct Case {
        const char* what;
        uint4 capacity;
        uint4 expected;
    };
    // Fills the string with pre characters first, so the same request can be tried on an empty and
    // on a full inline buffer.
    auto asc = [](uint4 pre, uint4 n) {
        StrAsc s;
        s.append(std::string(pre, 'a').c_str());
        s.reserve(n);
        return s.capacity();
    };
    auto uni = [](uint4 n) {
        StrUni s;
        s.reserve(n);
        return s.capacity();
    };
    // The byte string has no terminator in the sum: 17 on an empty one gives 16 + 17 = 33, where
    // the text strings would reach 34.
    auto bin = [](uint4 pre, uint4 n) {
        StrBin s;
        s.append(std::string(pre, 'a').data(), pre);
        s.reserve(n);
        return s.capacity();
    };
    // The lambdas run while the table is being built, so each row already holds the measured
    // capacity and the loop only compares.
    Case cases[] = {
        {"StrAsc reserve 40 on empty", asc(0, 40), 57},
        {"StrUni reserve 40 on empty", uni(40), 57},
        {"StrBin reserve 40 on empty", bin(0, 40), 56},
        {"StrAsc reserve 0", asc(0, 0), 16},
        {"StrAsc reserve 15 on empty fits", asc(0, 15), 16},
        {"StrAsc reserve 16 on empty", asc(0, 16), 33},
        {"StrAsc reserve 1 with 15 used", asc(15, 1), 32},
        {"StrAsc reserve 31 on empty", asc(0, 31), 48},
        {"StrBin reserve 16 on empty fits", bin(0, 16), 16},
        {"StrBin reserve 17 on empty", bin(0, 17), 33},
        {"StrBin reserve 1 with 16 used", bin(16, 1), 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.capacity, c.expected) << c.what;

    // One item at a time: the capacity doubles.
    StrAsc s;
    StrUni u;
    // Each list starts with the initial capacity and gains an entry only when the capacity
    // changes, so it records the growth steps and not the 100 appends.
    std::vector<uint4> seen{s.capacity()}, seen_uni{u.capacity()};
    for (int i = 0; i < 100; ++i) {
        s.append('x');
        u.append(u'x');
        if (s.capacity() != seen.back())
            seen.push_back(s.capacity());
        if (u.capacity() != seen_uni.back())
            seen_uni.push_back(u.capacity());
    }
    // 100 characters and a terminator need 101 items, so growth stops at 128.
    EXPECT_EQ(seen, (std::vector<uint4>{16, 32, 64, 128}));
    EXPECT_EQ(seen_uni, seen);
}

TEST(StrGrowth, EveryChangeKeepsTheTerminator)
{
    StrAsc s("0123456789");
    s.append("abcdefghij");
    // Reads the item after the last character through data(), since c_str() of an empty string
    // points to a separate static text and would not show the string's own storage.
    EXPECT_EQ(s.data()[s.length()], 0);
    // Arguments are position and count: this removes "3456" and leaves "012789abcdefghij".
    s.cut(3, 4);
    EXPECT_EQ(s.data()[s.length()], 0);
    // Arguments are text and position, giving "01XYZ2789abcdefghij". The replace that follows then
    // removes the single "a".
    s.insert("XYZ", 2);
    EXPECT_EQ(s.data()[s.length()], 0);
    s.replace("a", "", 0, StrAsc::npos, true);
    EXPECT_EQ(s.data()[s.length()], 0);
    EXPECT_EQ(bytes_of(s), "01XYZ2789bcdefghij");

    StrUni u(u"abcdefghijklmnopqrstuvwxyz");
    // The 6 units left are moved to the front, so the terminator must be written again at index 6;
    // the old one stood at index 26.
    u.cut(0, 20);
    EXPECT_EQ(u.data()[u.length()], 0);
}

// Emptying a string sets the length to zero but gives no memory back, so a string that is reused
// keeps the room it has grown to. Its c_str() then no longer points at its own items, which
// matters to code that compares or keeps the two pointers.
TEST(StrGrowth, CutAllGivesStaticEmptyAndKeepsCapacity)
{
    StrAsc s("a text longer than sixteen");
    uint4 cap = s.capacity();
    s.cut(0, s.length());
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(s.capacity(), cap);
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_NE(static_cast<const void*>(s.c_str()), static_cast<const void*>(s.data()))
        << "an empty string gives the static empty text";
    // For two char pointers EXPECT_EQ compares addresses, not text. Equality here means that two
    // separate empty strings hand out the same static terminator.
    EXPECT_EQ(StrAsc().c_str(), StrAsc("").c_str());
    EXPECT_EQ(StrUni().c_str()[0], 0);
    s.clear();
    EXPECT_EQ(s.capacity(), cap);
}

TEST(StrCopy, DeepCopiesAndSelfAssignment)
{
    StrAsc a("a string that lives on the heap");
    StrAsc b(a);
    StrAsc c;
    c = a;
    // Writing through the original after both copies were made shows that neither copy shares its
    // heap storage.
    a[0] = 'A';
    EXPECT_EQ(b.c_str()[0], 'a');
    EXPECT_EQ(c.c_str()[0], 'a');
    EXPECT_NE(b.data(), a.data());

    // The reference makes source and target the same object, so an operator that released its
    // storage before copying would lose the text.
    StrAsc& self = a;
    a = self;
    EXPECT_EQ(bytes_of(a), "A string that lives on the heap");

    // Assigning the string's own storage changes nothing, embedded zeros included.
    StrAsc z("a\0b", 3);
    // Only a pointer arrives here, with no length. Reading it as NUL-terminated text would cut the
    // string to "a"; since it points to the string's own storage, all three bytes stay.
    z = z.c_str();
    EXPECT_EQ(bytes_of(z), std::string("a\0b", 3));

    StrAsc moved(std::move(b));
    EXPECT_EQ(bytes_of(moved), "a string that lives on the heap");
    StrAsc short_moved(StrAsc("short"));
    EXPECT_EQ(bytes_of(short_moved), "short");
    EXPECT_TRUE(is_inline(short_moved));

    StrBin bin("\x01\x00\x02", 3);
    StrBin bin2 = bin;
    bin[1] = 9;
    EXPECT_EQ(bin2[1], 0);
}

TEST(StrConstruct, Sources)
{
    // The cast selects the const char* constructor. A null pointer counts as an empty text, in
    // construction and in the assignment below.
    EXPECT_EQ(StrAsc(static_cast<const char*>(nullptr)).length(), 0u);
    EXPECT_EQ(bytes_of(StrAsc("ab\0cd", 5)), std::string("ab\0cd", 5)) << "count copies zero bytes";
    EXPECT_EQ(bytes_of(StrAsc("ab\0cd")), "ab") << "a NUL-terminated source stops at the zero";
    StrAsc assigned("old");
    assigned = static_cast<const char*>(nullptr);
    EXPECT_EQ(assigned.length(), 0u);

    EXPECT_EQ(StrUni(static_cast<const char16_t*>(nullptr)).length(), 0u);
    // A count is an upper limit for the wide constructor: it ends at the first zero unit or at the
    // count, whichever comes first. The 8-bit constructor above copies zeros, so the two differ on
    // the same kind of input.
    EXPECT_EQ(units_of(StrUni(u"ab\0cd", 5)), u"ab") << "a wide buffer stops at a zero unit";
    EXPECT_EQ(units_of(StrUni(u"abcd", 2)), u"ab");
    EXPECT_EQ(units_of(StrUni(L"a\U0001F600")), u"a\xD83D\xDE00") << "32-bit wide text becomes pairs";

    // The flag chooses the decoding: true reads the bytes as UTF-8, so C3 A9 is one character;
    // false reads each byte through the ANSI page, which gives two.
    EXPECT_EQ(units_of(StrUni(StrAsc("caf\xC3\xA9"), true)), u"caf\u00E9");
    EXPECT_EQ(units_of(StrUni(StrAsc("caf\xC3\xA9"), false)), u"caf\u00C3\u00A9");
    // Byte 0x80 tells cp1252 from Latin-1: the first maps it to the euro sign, the second would
    // give U+0080.
    EXPECT_EQ(units_of(StrUni("\x80", false)), u"\u20AC");
    StrUni u(u"old");
    u = StrAsc("\xE2\x82\xAC");
    EXPECT_EQ(units_of(u), u"\u20AC") << "assignment from 8-bit text decodes UTF-8";
    u = "x\xE9";
    EXPECT_EQ(units_of(u), u"x\u00E9");
}

TEST(StrAccess, SubscriptAndLast)
{
    StrAsc s("abc");
    // Valid subscripts end at length() - 1. The terminator at index 3 exists in memory, yet asking
    // for it throws, so a loop must not rely on s[length()] to find the end.
    EXPECT_EQ(s[2], 'c');
    try {
        (void)s[3];
        FAIL() << "no exception at the length";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "subscript out of range");
    }
    EXPECT_EQ(s.last(), 'c');
    // The last character of an empty string is reported as 0 and not as an exception, unlike a
    // subscript out of range.
    EXPECT_EQ(StrAsc().last(), 0);
}

// ---- comparison --------------------------------------------------------------

TEST(StrCompare, StrAscTable)
{
    // Results are exactly -1, 0 or 1, and a shorter string orders before a longer one that begins
    // with it. Signed bytes put the upper half below ASCII: 0xE9 is -23 and sorts before 'A' (65),
    // and 0x80 is -128 and sorts before a zero byte. The row with '[' and '{' guards the folding:
    // the two differ by 0x20 just as letter cases do, but must stay different.
    struct Case {
        std::string a;
        std::string b;
        bool case_sensitive;
        int expected;
    } cases[] = {
        {"ABC", "abc", true, -1},
        {"ABC", "abc", false, 0},
        {"abc", "ABC", true, 1},
        {"ab", "abc", true, -1},
        {"ab", "abc", false, -1},
        {"abc", "ab", false, 1},
        {"", "", true, 0},
        {"", "a", false, -1},
        {"a", "", false, 1},
        {"\xE9", "A", true, -1},        // bytes compare as signed values
        {"\xE9", "A", false, -1},       // and fold through ASCII rules only
        {"\x80", std::string(1, '\0'), true, -1},
        {"\xE9", "\xC9", false, 1},     // no folding above 0x7F
        {"a[", "A{", false, -1},
        {std::string("a\0b", 3), std::string("a\0c", 3), true, -1},
        {"same", "same", true, 0},
    };
    for (const auto& c : cases) {
        // The counted constructor is needed for the rows with embedded zeros; from a plain pointer
        // both of those strings would become "a" and compare equal.
        StrAsc a(c.a.data(), uint4(c.a.size()));
        int got = a.compare(c.b.data(), uint4(c.b.size()), c.case_sensitive);
        EXPECT_EQ(got, c.expected) << "'" << c.a << "' vs '" << c.b << "' case " << c.case_sensitive;
        // The overload taking a string object must agree with the one taking pointer and count.
        EXPECT_EQ(a.compare(StrAsc(c.b.data(), uint4(c.b.size())), c.case_sensitive), c.expected) << c.a;
        if (!c.case_sensitive) {
            // The ordering predicate has to match the sign of the case-blind comparison, as sorted
            // containers rely on it.
            EXPECT_EQ(StrAsc::less_no_case(a, StrAsc(c.b.data(), uint4(c.b.size()))), c.expected < 0) << c.a;
        }
    }
    EXPECT_EQ(StrAsc("abc").compare("abd"), -1) << "NUL-terminated, case-sensitive by default";
}

TEST(StrCompare, EqualityIgnoresCase)
{
    // The == and != operators fold ASCII case, unlike compare(), which is case-sensitive unless
    // told otherwise. So a == b can hold while a.compare(b) is not 0.
    EXPECT_TRUE(StrAsc("ABC") == StrAsc("abc"));
    EXPECT_FALSE(StrAsc("ABC") != StrAsc("abc"));
    EXPECT_FALSE(StrAsc("ab") == StrAsc("abc"));
    EXPECT_FALSE(StrAsc("\xE9") == StrAsc("\xC9"));
    EXPECT_TRUE(StrUni(u"Tunevo") == StrUni(u"TUNEVO"));
    EXPECT_FALSE(StrUni(u"\u00E9") == StrUni(u"\u00C9"));
    // This returns true for equal texts, not an ordering like compare(), so 0 here means
    // different. Null matches no text, "Port" included.
    EXPECT_TRUE(StrAsc("Port").compare_no_case("PORT"));
    EXPECT_FALSE(StrAsc("Port").compare_no_case("PORTS"));
    EXPECT_FALSE(StrAsc("Port").compare_no_case(nullptr));

    // With this comparator, keys that differ only in ASCII case are one key. "BAUD" therefore
    // overwrites the value stored under "Baud", and "Address" sorts first.
    std::map<StrAsc, int, Tev::LessNoCase> options;
    options["Baud"] = 1;
    options["BAUD"] = 2;
    options["Address"] = 3;
    EXPECT_EQ(options.size(), 2u);
    EXPECT_EQ(options.begin()->second, 3);
    EXPECT_EQ(options["baud"], 2);
}

TEST(StrCompare, StrUniTable)
{
    struct Case {
        std::u16string a;
        std::u16string b;
        bool case_sensitive;
        int expected;
    } cases[] = {
        {u"ABC", u"abc", true, -1},
        {u"ABC", u"abc", false, 0},
        {u"ab", u"abc", false, -1},
        {u"", u"", true, 0},
        {u"", u"x", true, -1},
        {u"\u00E9", u"A", true, 1},         // units are unsigned
        {u"\u00E9", u"\u00C9", false, 1},   // ASCII folding only
        {u"\xD83D", u"\xFF21", true, -1},
    };
    for (const auto& c : cases) {
        StrUni a(c.a.data(), uint4(c.a.size()));
        // A std::u16string can't be written to the narrow message stream, so the row's index,
        // taken from its address in the table, names the failing case.
        EXPECT_EQ(a.compare(StrUni(c.b.data(), uint4(c.b.size())), c.case_sensitive), c.expected)
            << "row " << (&c - cases);
        EXPECT_EQ(a.compare(c.b.data(), uint4(c.b.size()), c.case_sensitive), c.expected) << "row " << (&c - cases);
    }
    EXPECT_TRUE(StrUni::less_no_case(StrUni(u"alpha"), StrUni(u"BETA")));
}

// ---- search and editing --------------------------------------------------------

TEST(StrFind, FindAndRfindTable)
{
    // A search that finds nothing returns the length of the text, not npos, so callers must
    // compare the result with length(). An empty or null pattern counts as not found, and so does
    // a start beyond the end. In reverse, the limit is where a match may end: "bc" stands at 1 and
    // 4 in "abcabc", and with limit 5 the match at 4 would end at 6, so 1 is returned.
    struct Case {
        const char* text;
        const char* pattern;
        uint4 from;       // start for find, limit for rfind
        bool case_sensitive;
        bool reverse;
        uint4 expected;
    } cases[] = {
        {"abcabc", "bc", 0, true, false, 1},
        {"abcabc", "bc", 2, true, false, 4},
        {"abcabc", "bc", 5, true, false, 6},    // pattern longer than the rest
        {"abcabc", "BC", 0, true, false, 6},
        {"abcabc", "BC", 0, false, false, 1},
        {"abcabc", "", 0, true, false, 6},
        {"abcabc", nullptr, 0, true, false, 6},
        {"abc", "abcd", 0, true, false, 3},
        {"abc", "abc", 0, true, false, 0},
        {"abcabc", "c", 99, true, false, 6},
        {"abcabc", "bc", StrAsc::npos, true, true, 4},
        {"abcabc", "bc", 5, true, true, 1},     // a match must end at or before the limit
        {"abcabc", "bc", 6, true, true, 4},
        {"abcabc", "BC", 6, false, true, 4},
        {"abcabc", "BC", 6, true, true, 6},
        {"abcabc", "ab", 1, true, true, 6},     // span shorter than the pattern
        {"abcabc", "ab", 2, true, true, 0},
        {"abcabc", "", 6, true, true, 6},
        {"abcabc", "x", 6, true, true, 6},
    };
    for (const auto& c : cases) {
        StrAsc s(c.text);
        // The same number means different things in the two calls: the first index tried by
        // find(), the end of the searched span for rfind().
        uint4 got = c.reverse ? s.rfind(c.pattern, c.from, c.case_sensitive) : s.find(c.pattern, c.from, c.case_sensitive);
        EXPECT_EQ(got, c.expected) << (c.reverse ? "rfind '" : "find '") << (c.pattern ? c.pattern : "(null)")
                                   << "' in '" << c.text << "' from " << c.from;
    }

    StrUni u(u"Strandview");
    // "view" begins at index 6 of the 10 units. The case-sensitive search below finds nothing and
    // returns 10, the length.
    EXPECT_EQ(u.find(u"VIEW", 0, false), 6u);
    EXPECT_EQ(u.find(u"VIEW", 0, true), 10u);
    EXPECT_EQ(u.find(u"", 0, true), 10u);

    StrBin b("\x00\x01\x02\x01\x02", 5);
    // The byte form takes the pattern's length, as zeros are ordinary data, and then the start.
    // Starting at 4 leaves one byte for a two-byte pattern, so the length 5 comes back.
    EXPECT_EQ(b.find("\x01\x02", 2, 0), 1u);
    EXPECT_EQ(b.find("\x01\x02", 2, 2), 3u);
    EXPECT_EQ(b.find("\x01\x02", 2, 4), 5u);
    StrBin letters("xAbC", 4);
    EXPECT_EQ(letters.find("abc", 3, 0, true), 4u);
    EXPECT_EQ(letters.find("abc", 3, 0, false), 1u) << "StrBin honours the case flag too";
}

TEST(StrEdit, SubCutInsert)
{
    StrAsc s("0123456789");
    StrAsc d("junk");
    // This form of sub() replaces the contents of its first argument with up to 3 characters from
    // index 2. The wide string further down uses a form that returns a new string.
    s.sub(d, 2, 3);
    EXPECT_EQ(bytes_of(d), "234");
    s.sub(d, 8, 10);
    EXPECT_EQ(bytes_of(d), "89") << "clamped at the end";
    s.sub(d, 10, 1);
    EXPECT_EQ(d.length(), 0u) << "start at the length gives an empty result";
    StrAsc self("abcdef");
    // Source and destination share storage here, so the wanted characters must survive the
    // overwriting of the object they come from.
    self.sub(self, 1, 3);
    EXPECT_EQ(bytes_of(self), "bcd") << "the destination may be the source";

    StrAsc c("0123456789");
    // A count that reaches past the end is clamped. A start beyond the end, as in the cut at 10 on
    // five characters, changes nothing and does not throw.
    c.cut(8, 100);
    EXPECT_EQ(bytes_of(c), "01234567");
    c.cut(2, 3);
    EXPECT_EQ(bytes_of(c), "01567");
    c.cut(10, 1);
    EXPECT_EQ(bytes_of(c), "01567");

    StrAsc i("abc");
    i.insert("XY", 3);
    EXPECT_EQ(bytes_of(i), "abcXY") << "position = length appends";
    i.insert("-", 0);
    EXPECT_EQ(bytes_of(i), "-abcXY");
    // With three arguments the order is text, count, position: two bytes, the first of them zero,
    // go in at index 1. Without the count the text would end at its first byte.
    i.insert("\0z", 2, 1);
    EXPECT_EQ(bytes_of(i), std::string("-\0zabcXY", 8));
    uint4 cap = i.capacity();
    // The length is 8, so 8 is the last valid position and 9 is refused. The error is
    // std::bad_alloc, not std::out_of_range as for subscripts, and text and capacity stay as they
    // were.
    EXPECT_THROW(i.insert("q", 9), std::bad_alloc);
    EXPECT_EQ(bytes_of(i), std::string("-\0zabcXY", 8)) << "unchanged after the failed insert";
    EXPECT_EQ(i.capacity(), cap);
    StrAsc own("abcdefghijklmnop");
    // The 15 inserted characters, "b" to "p", lie in the very storage that the insert has to shift
    // or replace. Shifting the tail before saving the source would insert characters already
    // moved.
    own.insert(own.c_str() + 1, 1);
    EXPECT_EQ(bytes_of(own), "abcdefghijklmnopbcdefghijklmnop") << "inserting the string's own text";

    StrUni u(u"ace");
    u.insert(u"b", 1);
    u.insert(u"d", 3);
    EXPECT_EQ(units_of(u), u"abcde");
    EXPECT_THROW(u.insert(u"x", 6), std::bad_alloc);
    EXPECT_EQ(units_of(u.sub(1, 3)), u"bcd");
    u.cut(0, 2);
    EXPECT_EQ(units_of(u), u"cde");

    // With a count: exactly that many units, zero units included.
    StrUni xyz(u"XYZ");
    // A counted insert keeps zero units, in contrast to the counted wide constructor, which stops
    // at one.
    xyz.insert(u"ab\0", 3, 0);
    EXPECT_EQ(units_of(xyz), std::u16string(u"ab\0XYZ", 6));
    xyz.insert(u"cde", 3, 6);
    EXPECT_EQ(units_of(xyz), std::u16string(u"ab\0XYZcde", 9)) << "at the end it appends";
    EXPECT_EQ(xyz.c_str()[9], u'\0') << "terminated";
    EXPECT_THROW(xyz.insert(u"q", 1, 10), std::bad_alloc);
    EXPECT_EQ(units_of(xyz), std::u16string(u"ab\0XYZcde", 9)) << "unchanged after the failed insert";
}

TEST(StrEdit, ReplaceTable)
{
    // Replacement goes on after the text just inserted, so "aa" put in place of "a" is not
    // searched again: three matches in "aaa" give six letters. A null or empty search text matches
    // nothing, while a null replacement deletes the match. The max column limits the number of
    // replacements, and zero means none.
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        uint4 start;
        uint4 max;
        bool case_sensitive;
        uint4 count;
        const char* result;
    } cases[] = {
        {"aaa", "a", "aa", 0, StrAsc::npos, false, 3, "aaaaaa"},    // no endless loop
        {"aaa", "a", "b", 0, 0, false, 0, "aaa"},
        {"aaa", "a", "b", 0, 2, false, 2, "bba"},
        {"aaa", "a", "b", 1, StrAsc::npos, false, 2, "abb"},
        {"a-A-a", "a", "x", 0, StrAsc::npos, false, 3, "x-x-x"},
        {"a-A-a", "a", "x", 0, StrAsc::npos, true, 2, "x-A-x"},
        {"path\\to\\file", "\\", "/", 0, StrAsc::npos, false, 2, "path/to/file"},
        {"one, two", ", ", "", 0, StrAsc::npos, false, 1, "onetwo"},
        {"abc", "", "x", 0, StrAsc::npos, false, 0, "abc"},
        {"abc", nullptr, "x", 0, StrAsc::npos, false, 0, "abc"},
        {"abc", "b", nullptr, 0, StrAsc::npos, false, 1, "ac"},
        {"abab", "ab", "ba", 0, StrAsc::npos, false, 2, "baba"},
        {"xyz", "q", "r", 0, StrAsc::npos, false, 0, "xyz"},
    };
    for (const auto& c : cases) {
        StrAsc s(c.text);
        EXPECT_EQ(s.replace(c.find, c.with, c.start, c.max, c.case_sensitive), c.count) << c.text;
        EXPECT_EQ(bytes_of(s), c.result) << c.text << " find " << (c.find ? c.find : "(null)");
    }
    StrAsc s("a.b.c");
    // The replacement is ".b.c", a part of the string being edited. Both dots receive that
    // original text: a + .b.c + b + .b.c + c. Reading it from the storage during the edit could
    // pick up text already changed.
    EXPECT_EQ(s.replace(".", s.c_str() + 1, 0, StrAsc::npos, false), 2u) << "the texts may point into the string";
    EXPECT_EQ(bytes_of(s), "a.b.cb.b.cc");

    // The wide strings follow the same rules.
    for (const auto& c : cases) {
        StrUni u(c.text, true);
        // Null entries are passed as empty wide strings here. The table expects the same result
        // for both, so its rows serve the two classes unchanged.
        EXPECT_EQ(u.replace(StrUni(c.find ? c.find : "", true), StrUni(c.with ? c.with : "", true), c.start, c.max,
                            c.case_sensitive),
                  c.count)
            << c.text;
        EXPECT_EQ(u.to_utf8().to_string(), c.result) << c.text << " find " << (c.find ? c.find : "(null)");
    }
    StrUni wide(u"\u00e9t\u00e9T\u00c9t");
    // The two-argument call covers the whole string and ignores ASCII case: the unit pairs ending
    // in t and T both match, but the capital U+00C9 doesn't fold to U+00E9, so the last pair
    // stays.
    EXPECT_EQ(wide.replace(u"\u00e9t", u"\u20ac"), 2u) << "units beyond a byte, the t in either case";
    EXPECT_EQ(units_of(wide), u"\u20ac\u20ac\u00c9t");
}

TEST(StrEdit, ColonsCommasAndConcatenation)
{
    // The first colon divides the text, so later ones belong to the second part. Without a colon
    // the whole text is the first part and the second is empty.
    struct Case {
        const char* text;
        const char* before;
        const char* after;
    } cases[] = {
        {"CPU:prog.kv9", "CPU", "prog.kv9"},
        {"noColon", "noColon", ""},
        {":lead", "", "lead"},
        {"a:b:c", "a", "b:c"},
        {"trail:", "trail", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytes_of(StrAsc(c.text).before_colon()), c.before) << c.text;
        EXPECT_EQ(bytes_of(StrAsc(c.text).after_colon()), c.after) << c.text;
    }

    StrAsc list;
    Tev::append_with_comma(&list, "a");
    Tev::append_with_comma(&list, "b,c");
    // An empty item still gets its separator, which leaves the trailing comma. The first item got
    // none, because the list was empty at that point.
    Tev::append_with_comma(&list, "");
    EXPECT_EQ(bytes_of(list), "a,b,c,") << "items are not quoted";
    // A null list is accepted and the call does nothing.
    Tev::append_with_comma(nullptr, "ignored");

    EXPECT_EQ(bytes_of(StrAsc("ab") + StrAsc("cd")), "abcd");
    EXPECT_EQ(units_of(StrUni(u"ab") + StrUni(u"cd")), u"abcd");
}

TEST(StrRead, ReadFromFile)
{
    Tev::Testing::TempDir dir;
    // The explicit size keeps the zero byte and the four characters after it; the file is 9 bytes
    // long.
    auto path = dir.write("f.bin", std::string("head\0tail", 9));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    StrAsc s("previous contents");
    // Each read replaces the old contents and goes on from the file's current position: 6 bytes,
    // then the remaining 3, then none. The zero byte doesn't end the read.
    s.read_from_file(f, 6);
    EXPECT_EQ(bytes_of(s), std::string("head\0t", 6));
    s.read_from_file(f, 100);
    EXPECT_EQ(bytes_of(s), "ail") << "the length is the number read";
    s.read_from_file(f, 100);
    EXPECT_EQ(s.length(), 0u);
    std::fclose(f);
}

TEST(StrRead, LinesAndTokens)
{
    // Line reads end at LF and drop CR wherever it stands; token reads skip leading white space
    // and end at the next one. Empty lines are returned as empty strings, so a caller can't take
    // an empty result for the end of the input.
    struct Case {
        std::string input;
        bool lines;
        std::vector<std::string> expected;
    } cases[] = {
        {"abc\r\ndef", true, {"abc", "def"}},
        {"a\rb\nc\n", true, {"ab", "c"}},            // CR anywhere is dropped
        {"\n\nx", true, {"", "", "x"}},
        {"  alpha beta", false, {"alpha", "beta"}},
        {"\t\r\n one\v\ftwo\n", false, {"one", "two"}},
        {"single", false, {"single"}},
        {"caf\xE9 \xA0x", false, {"caf\xE9", "\xA0x"}},  // only ASCII white space separates
    };
    for (const auto& c : cases) {
        // One stream serves all reads of a row, so each read depends on where the previous one
        // stopped.
        std::istringstream in(c.input);
        for (const auto& want : c.expected) {
            // Starts with old contents, so a read that appended instead of replacing would fail
            // the comparison.
            StrAsc got("stale");
            if (c.lines)
                got.read_line(in);
            else
                got.read_token(in);
            EXPECT_EQ(bytes_of(got), want) << "input '" << c.input << "'";
        }
    }

    std::istringstream in("  alpha beta");
    StrAsc token;
    token.read_token(in);
    EXPECT_EQ(bytes_of(token), "alpha");
    // The standard extraction into std::string leaves the separator in the stream. This one takes
    // it, so the next character seen is already the start of "beta".
    EXPECT_EQ(in.peek(), 'b') << "the separating space is consumed";
    in >> token;
    EXPECT_EQ(bytes_of(token), "beta");
    token.read_token(in);
    EXPECT_EQ(token.length(), 0u) << "a read at the end leaves the string empty";

    std::istringstream bad("abc");
    bad.setstate(std::ios::failbit);
    StrAsc line("x");
    // A stream already in a failed state still clears the target, so old text is not mistaken for
    // a line just read.
    line.read_line(bad);
    EXPECT_EQ(line.length(), 0u) << "nothing is read from a stream in a bad state";
}

// ---- UTF-8 and the ANSI code page ---------------------------------------------

StrUni decoded(const std::string& bytes)
{
    // Starts from an empty string and passes the byte count, so zero bytes reach the decoder and
    // the result holds nothing but this input.
    StrUni u;
    u.append_utf8(bytes.data(), uint4(bytes.size()));
    return u;
}

TEST(StrUniUtf8, DecodingRules)
{
    // Decoding is all or nothing: one malformed sequence makes the whole input cp1252, so C3 A9 FF
    // gives three characters although its first two bytes are valid UTF-8. The decoder is wider
    // than the standard: it takes overlong forms, single encoded surrogates and five- and six-byte
    // leads. Example: F8 80 80 81 81 carries the low bits 1 and 1, so its value is 1 * 64 + 1 =
    // 65, 'A'. Values above U+10FFFF are refused.
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {"four-byte form gives a pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"six-byte encoded pair reads back", "\xED\xA0\xBD\xED\xB8\x80", u"\xD83D\xDE00"},
        {"overlong zero", std::string("\xC0\x80", 2), std::u16string(1, u'\0')},
        {"encoded surrogate", "\xED\xA0\x80", u"\xD800"},
        {"bit 6 of a continuation byte is not tested", "\xE2\xC0\x80", u"\u2000"},
        {"five-byte form of a small value", "\xF8\x80\x80\x81\x81", u"A"},
        {"largest value", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"truncated at the end: all ANSI", "caf\xE9", u"caf\u00E9"},
        {"lone continuation byte: all ANSI", "\x80", u"\u20AC"},
        {"valid head, bad tail: all ANSI", "\xC3\xA9\xFF", u"\u00C3\u00A9\u00FF"},
        {"continuation without its top bit", "\xC3\x29", u"\u00C3)"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"},
        {"0xFE is a six-byte lead", "\xFE\x80\x80\x80\x80\x80", std::u16string(1, u'\0')},
        {"0xFF is a six-byte lead", "\xFF\x80\x80\x80\x80", u"\u00FF\u20AC\u20AC\u20AC\u20AC"},
        {"undefined cp1252 bytes", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
        {"empty", "", u""},
    };
    for (const auto& c : cases) {
        StrUni u = decoded(c.bytes);
        EXPECT_EQ(units_of(u), c.units) << c.what;
    }

    StrUni kept(u"kept ");
    // The choice between UTF-8 and cp1252 is made for the bytes of this one call. Text already
    // held is neither decoded again nor removed.
    kept.append_utf8("\xE9t\xE9", 3);
    EXPECT_EQ(units_of(kept), u"kept \u00E9t\u00E9") << "the fallback appends; it does not replace";
    kept.append_utf8(" and ASCII", 10);
    EXPECT_EQ(units_of(kept), u"kept \u00E9t\u00E9 and ASCII") << "plain ASCII appends too";
}

TEST(StrUniUtf8, EncodingNeverCombinesSurrogates)
{
    // The values sit at the edges of the encoded lengths: 0x7F is the last with one byte, 0x7FF
    // with two, 0xFFFF with three. A surrogate value is encoded like other three-byte values, and
    // a value beyond 0x10FFFF becomes a single question mark.
    struct Case {
        uint4 code_point;
        std::string bytes;
    } cases[] = {
        {0x00, std::string(1, '\0')},
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD800, "\xED\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, "?"},
        {0xFFFFFFFF, "?"},
    };
    for (const auto& c : cases) {
        StrAsc s;
        s.append_utf8_char(c.code_point);
        EXPECT_EQ(bytes_of(s), c.bytes) << "U+" << std::hex << c.code_point;
    }

    StrUni pair(u"\xD83D\xDE00");
    // to_utf8() encodes unit by unit, so a pair takes two three-byte sequences, six bytes, where
    // standard UTF-8 has four. Text meant for a strict UTF-8 reader needs the joined form tested
    // below.
    StrAsc utf8 = pair.to_utf8();
    EXPECT_EQ(bytes_of(utf8), "\xED\xA0\xBD\xED\xB8\x80");
    EXPECT_EQ(units_of(decoded(bytes_of(utf8))), u"\xD83D\xDE00");

    // The joined form: a whole pair as one character, lone surrogates alone.
    struct Joined {
        std::u16string units;
        std::string bytes;
    } joined[] = {
        {u"a\xD83D\xDE00" u"b", "a\xF0\x9F\x98\x80" "b"},
        {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
        {u"\xD83D", "\xED\xA0\xBD"},
        {u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD"},
        {u"\xD83Dx", "\xED\xA0\xBDx"},
        {u"\u00E9\u4E2D", "\xC3\xA9\xE4\xB8\xAD"},
    };
    for (const Joined& j : joined) {
        StrUni u(j.units.data(), uint4(j.units.size()));
        EXPECT_EQ(bytes_of(u.to_utf8_joined()), j.bytes) << bytes_of(u.to_utf8());
        // The decoder accepts both the four-byte form and single encoded surrogates, so even units
        // that don't form a pair survive the round trip.
        EXPECT_EQ(units_of(decoded(j.bytes)), j.units) << "decodes back to the same units";
    }
}

// One run of Python's codecs over a table of varied inputs. Each line sent is
// "<kind> <hex>"; each line back is the hex of the expected result:
//   d  bytes -> UTF-16LE of the strict UTF-8 decoding, or of the cp1252
//      decoding of the whole input when it is not UTF-8 (the five bytes
//      cp1252 leaves undefined are taken as the same code points)
//   m  bytes -> UTF-16LE of the cp1252 decoding
//   e  UTF-16LE units -> each unit encoded on its own (surrogatepass)
//   w  UTF-32LE code points -> UTF-16LE
constexpr const char* python_codecs = R"(
import sys
def cp1252(b):
    return ''.join(bytes([x]).decode('cp1252') if x not in (0x81, 0x8d, 0x8f, 0x90, 0x9d) else chr(x) for x in b)
for line in sys.stdin.read().splitlines():
    kind, _, h = line.partition(' ')
    data = bytes.fromhex(h)
    if kind == 'd':
        try:
            text = data.decode('utf-8')
        except UnicodeDecodeError:
            text = cp1252(data)
        out = text.encode('utf-16-le', 'surrogatepass')
    elif kind == 'm':
        out = cp1252(data).encode('utf-16-le')
    elif kind == 'e':
        units = [int.from_bytes(data[i:i+2], 'little') for i in range(0, len(data), 2)]
        out = ''.join(chr(u) for u in units).encode('utf-8', 'surrogatepass')
    elif kind == 'w':
        out = data.decode('utf-32-le').encode('utf-16-le')
    print(out.hex())
)";

TEST(StrUniUtf8, AgreesWithPythonCodecs)
{
    // UTF-8 inputs that Python's strict decoder and ours both accept or both
    // reject (overlong forms and encoded surrogates, which only ours accepts,
    // are covered by DecodingRules).
    std::vector<std::string> utf8_inputs = {
        "plain ASCII",
        "caf\xC3\xA9 \xE2\x82\xAC 100",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
        "\xF0\x9F\x98\x80 smile \xF0\x90\x8D\x88",
        "\xF4\x8F\xBF\xBF",
        "\xEF\xBB\xBF" "bom",
        std::string("zero\0inside", 11),
        "caf\xE9",
        "\x80",
        "\xC3",
        "\xE2\x82",
        "ok \xC3\x28 bad",
        "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80",
        "Gr\xFC\xDF" "e \x93quoted\x94 \x85 \x81\x8D\x8F\x90\x9D",
    };
    // Includes unpaired surrogates in both positions, which the Python side encodes with its
    // surrogatepass handler; the strict default would raise an error.
    std::vector<std::u16string> utf16_inputs = {
        u"ASCII",
        u"caf\u00E9 \u20AC",
        u"\xD83D\xDE00",
        u"\xD800 lone high",
        u"lone low \xDC00",
        u"\xDBFF\xDFFF\xFFFF",
        std::u16string(u"nul\0unit", 8),
    };
    std::vector<std::u32string> utf32_inputs = {
        U"abc",
        U"\U0001F600\U00010348",
        U"\U0010FFFF\u00E9\uFFFD",
    };
    std::string all_bytes;
    for (int b = 0; b < 256; ++b)
        all_bytes += char(b);

    // The request is built as UTF-8 inputs, the byte table, UTF-16 inputs, UTF-32 inputs. The
    // answers carry no labels, so the loops below must read them in this same order. Hex keeps
    // zeros and line ends in the data from breaking the line format.
    std::string request;
    for (const auto& s : utf8_inputs)
        request += "d " + hex_of(s.data(), s.size()) + "\n";
    request += "m " + hex_of(all_bytes.data(), all_bytes.size()) + "\n";
    for (const auto& s : utf16_inputs)
        request += "e " + hex_of(s.data(), s.size() * 2) + "\n";
    for (const auto& s : utf32_inputs)
        request += "w " + hex_of(s.data(), s.size() * 4) + "\n";

    auto r = Tev::Testing::run_python(python_codecs, {}, request);
    // Stops here if the script failed, showing its error output, as the answers would otherwise be
    // missing or incomplete.
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::istringstream answers(r.out);
    std::string want;

    for (const auto& s : utf8_inputs) {
        // A missing answer ends the test at once; going on would compare the input with the
        // previous answer.
        ASSERT_TRUE(std::getline(answers, want));
        StrUni u = decoded(s);
        EXPECT_EQ(hex_of(u.data(), u.length() * 2), want) << "UTF-8 decoding of " << hex_of(s.data(), s.size());
    }
    ASSERT_TRUE(std::getline(answers, want));
    StrUni ansi;
    // The explicit 256 carries the zero byte at the start of the table through the conversion;
    // each byte has to become one unit.
    ansi.append_mb(all_bytes.data(), 256);
    EXPECT_EQ(hex_of(ansi.data(), ansi.length() * 2), want) << "cp1252 of every byte";
    // Compared with the same answer as the append above, so no new line is read for it.
    StrUni ansi_ctor(StrAsc(all_bytes.data(), 256), false);
    EXPECT_EQ(hex_of(ansi_ctor.data(), ansi_ctor.length() * 2), want);
    for (const auto& s : utf16_inputs) {
        ASSERT_TRUE(std::getline(answers, want));
        StrUni u;
        // append() with a count keeps the zero unit of the "nul" input. The counted constructor
        // would stop there and lose the rest.
        u.append(s.data(), uint4(s.size()));
        StrAsc utf8 = u.to_utf8();
        EXPECT_EQ(hex_of(utf8.data(), utf8.length()), want) << "UTF-8 encoding of " << hex_of(s.data(), s.size() * 2);
        EXPECT_EQ(units_of(decoded(bytes_of(utf8))), s) << "reads back to the same units";
    }
    for (const auto& s : utf32_inputs) {
        ASSERT_TRUE(std::getline(answers, want));
        // Each code point is copied into one wchar_t, which needs a 32-bit wchar_t for the values
        // above U+FFFF.
        std::wstring w(s.begin(), s.end());
        StrUni u(w.c_str());
        EXPECT_EQ(hex_of(u.data(), u.length() * 2), want) << "UTF-16 of " << hex_of(s.data(), s.size() * 4);
        // Encodes the same code points one by one as UTF-8 and decodes them again. This ties the
        // two conversions to each other, beyond the comparison with Python.
        StrAsc four_byte_forms;
        for (char32_t c : s)
            four_byte_forms.append_utf8_char(uint4(c));
        EXPECT_EQ(units_of(decoded(bytes_of(four_byte_forms))), units_of(u))
            << "the four-byte forms decode to the same pairs";
    }
}

// ---- stream operators and adapters ---------------------------------------------

TEST(StrStreams, Operators)
{
    std::ostringstream out;
    out << StrAsc("a\0b", 3);
    EXPECT_EQ(out.str(), "a") << "8-bit output ends at an embedded zero";

    std::ostringstream wide_to_narrow;
    // Argument-dependent lookup can't find this operator, as neither the standard stream nor a
    // char16_t pointer belongs to Tev, so it is called by its qualified name. The pair comes out
    // as six bytes, one three-byte sequence per unit.
    Tev::operator<<(wide_to_narrow, u"\u00E9\xD83D\xDE00");
    wide_to_narrow << StrUni(u"!");
    EXPECT_EQ(wide_to_narrow.str(), "\xC3\xA9\xED\xA0\xBD\xED\xB8\x80!");

    Tev::OStrUniStream wout{StrUni()};
    // Each 8-bit string is decoded on its own: the first is valid UTF-8, the second is not and
    // falls back to cp1252, and both end as the same character.
    wout << StrUni(u"x\xD83D\xDE00") << StrAsc(" caf\xC3\xA9") << StrAsc(" caf\xE9") << L' ' << 42;
    EXPECT_EQ(units_of(wout.str()), u"x\xD83D\xDE00 caf\u00E9 caf\u00E9 42")
        << "StrAsc into a wide stream is UTF-8 with the ANSI fallback";

    std::istringstream in("  first second");
    StrAsc a, b;
    in >> a >> b;
    EXPECT_EQ(bytes_of(a), "first");
    EXPECT_EQ(bytes_of(b), "second");
}

TEST(StrStreams, OutputAdapters)
{
    // The text given to the constructor stays in front, and output is added after it. write()
    // passes a zero byte through by count, while the << operator for 8-bit strings stops at one.
    Tev::OStrAscStream out{StrAsc("start:")};
    out << 12 << ' ' << StrAsc("text") << std::string(100, 'z').c_str();
    out.write("\0w", 2);
    out.put('!');
    std::string expected = "start:12 text" + std::string(100, 'z') + std::string("\0w!", 3);
    EXPECT_EQ(bytes_of(out.str()), expected);
    EXPECT_TRUE(out.good());

    Tev::OStrUniStream wout;
    wout << L"wide \U0001F600 " << 3.5;
    EXPECT_EQ(units_of(wout.str()), u"wide \xD83D\xDE00 3.5") << "32-bit characters become pairs";
}

TEST(StrStreams, InputAdapterReadsInPlace)
{
    const char data[] = "line one\r\nline two\nlast";
    // One is subtracted to leave out the literal's terminator, which would otherwise be read as
    // part of the last line.
    Tev::IBuffStream in(data, uint4(sizeof data - 1));
    StrAsc line;
    line.read_line(in);
    EXPECT_EQ(bytes_of(line), "line one");
    line.read_line(in);
    EXPECT_EQ(bytes_of(line), "line two");
    line.read_line(in);
    EXPECT_EQ(bytes_of(line), "last");
    // The last line has no LF, so reading it runs into the end of the buffer and sets eof,
    // although text was delivered.
    EXPECT_TRUE(in.eof());

    // The length is ignored when the pointer is null, so no read through it takes place.
    Tev::IBuffStream nothing(nullptr, 10);
    EXPECT_EQ(nothing.get(), std::char_traits<char>::eof()) << "a null buffer is at its end from the start";

    const char numbers[] = "17 -4 2.5";
    Tev::IBuffStream nin(numbers, uint4(sizeof numbers - 1));
    int x = 0, y = 0;
    nin >> x >> y;
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, -4);
}

TEST(StrStreams, InputAdapterSeeking)
{
    const char data[] = "0123456789";
    Tev::IBuffStream in(data, 10);
    auto* buf = in.rdbuf();
    using pos = std::streampos;
    const auto fail = pos(std::streamoff(-1));
    // Valid targets run from 0 to the length inclusive: 10 is the end and reads as eof, 11 fails.
    // The buffer is for input, so a mode that includes output is refused even for a valid offset.
    struct Case {
        const char* what;
        std::streamoff off;
        std::ios_base::seekdir dir;
        std::ios_base::openmode mode;
        std::streamoff expected;   // -1: fails
        int next;                  // the character read next (eof at the end)
    } cases[] = {
        {"to 4", 4, std::ios_base::beg, std::ios_base::in, 4, '4'},
        {"to the end", 10, std::ios_base::beg, std::ios_base::in, 10, -1},
        {"past the end", 11, std::ios_base::beg, std::ios_base::in, -1, '0'},
        {"before the start", -1, std::ios_base::beg, std::ios_base::in, -1, '0'},
        {"for output", 2, std::ios_base::beg, std::ios_base::out, -1, '0'},
        {"for input and output", 2, std::ios_base::beg, std::ios_base::in | std::ios_base::out, -1, '0'},
        {"from the end", -3, std::ios_base::end, std::ios_base::in, 7, '7'},
        {"past the end from the end", 1, std::ios_base::end, std::ios_base::in, -1, '0'},
        {"from the current position", 5, std::ios_base::cur, std::ios_base::in, 5, '5'},
    };
    for (const auto& c : cases) {
        // Returns to the start before every row, so a seek that fails and keeps its position must
        // show '0' as the next character.
        buf->pubseekpos(0, std::ios_base::in);
        auto got = buf->pubseekoff(c.off, c.dir, c.mode);
        EXPECT_EQ(std::streamoff(got), c.expected) << c.what;
        // sgetc() looks at the next character without consuming it. The table's -1 is translated
        // to the eof value of the character traits.
        EXPECT_EQ(buf->sgetc(), c.next == -1 ? std::char_traits<char>::eof() : c.next) << c.what;
    }

    // Relative to the current position after some reading.
    buf->pubseekpos(0, std::ios_base::in);
    char two[2];
    in.clear();
    in.read(two, 2);
    // Two characters have been read, so 3 further on is position 5. The next seek would reach 5 +
    // 6 = 11, one past the end, and must fail.
    EXPECT_EQ(std::streamoff(buf->pubseekoff(3, std::ios_base::cur, std::ios_base::in)), 5);
    EXPECT_EQ(std::streamoff(in.tellg()), 5);
    EXPECT_EQ(buf->pubseekoff(6, std::ios_base::cur, std::ios_base::in), fail);
    EXPECT_EQ(buf->sgetc(), '5') << "a failed seek leaves the position";

    // Through the stream's own interface.
    in.seekg(0, std::ios_base::end);
    EXPECT_EQ(std::streamoff(in.tellg()), 10);
    // Through the stream the same refused seek shows up as the fail state, not as a returned
    // position.
    in.seekg(11);
    EXPECT_TRUE(in.fail());
}

TEST(StrStreams, WideInputAdapter)
{
    // sgetc() and sbumpc() return the wide int_type, so expected characters are converted to that
    // type before comparing.
    auto wi = [](wchar_t c) { return std::char_traits<wchar_t>::to_int_type(c); };
    const char16_t data[] = u"ab \xD83D\xDE00 cd";
    // Counts up to the terminator: 8 units, with the surrogate pair taking two of them, at 3 and
    // 4.
    const uint4 n = uint4(std::char_traits<char16_t>::length(data));
    Tev::IBuffStreamw in(data, n);
    std::wstring first, second, third;
    in >> first >> second >> third;
    EXPECT_EQ(first, L"ab");
    ASSERT_EQ(second.size(), 2u) << "surrogate units pass through one by one";
    EXPECT_EQ(second[0], wchar_t(0xD83D));
    EXPECT_EQ(third, L"cd");

    auto* buf = in.rdbuf();
    EXPECT_EQ(std::streamoff(buf->pubseekpos(3, std::ios_base::in)), 3);
    EXPECT_EQ(buf->sgetc(), wi(wchar_t(0xD83D)));
    // Two units before the end of 8 is position 6. Reading 'c' moves on to 7, so the relative seek
    // by -3 lands on 4, the second half of the pair.
    EXPECT_EQ(std::streamoff(buf->pubseekoff(-2, std::ios_base::end, std::ios_base::in)), 6);
    EXPECT_EQ(buf->sbumpc(), wi(L'c'));
    EXPECT_EQ(std::streamoff(buf->pubseekoff(-3, std::ios_base::cur, std::ios_base::in)), 4) << "positions in units";
    EXPECT_EQ(buf->sgetc(), wi(wchar_t(0xDE00)));
    // The length itself is the last valid position, so one more fails. The output mode fails as
    // well, and neither moves the read position.
    EXPECT_EQ(std::streamoff(buf->pubseekpos(n + 1, std::ios_base::in)), -1);
    EXPECT_EQ(std::streamoff(buf->pubseekpos(1, std::ios_base::out)), -1);
    EXPECT_EQ(buf->sgetc(), wi(wchar_t(0xDE00))) << "a failed seek leaves the position";
    EXPECT_EQ(std::streamoff(buf->pubseekpos(n, std::ios_base::in)), std::streamoff(n));
    EXPECT_EQ(buf->sgetc(), std::char_traits<wchar_t>::eof());

    // Longer than the adapter's window of widened units.
    std::u16string big(1000, u'x');
    // A different last unit shows that the token was read to its true end, and not only that 1000
    // characters were delivered.
    big[999] = u'y';
    Tev::IBuffStreamw long_in(big.data(), uint4(big.size()));
    std::wstring all;
    long_in >> all;
    EXPECT_EQ(all.size(), 1000u);
    EXPECT_EQ(all.back(), L'y');

    Tev::IBuffStreamw empty(nullptr, 5);
    EXPECT_EQ(empty.get(), std::char_traits<wchar_t>::eof());
}

// ---- locale independence ----------------------------------------------------------

TEST(StrLocale, FoldingIgnoresTheProcessLocale)
{
    // The string operations below must give the same results as without this locale. If it can't
    // be set the test is skipped, since it would prove nothing.
    Tev::Testing::LocaleGuard guard(Tev::Testing::german_locale);
    if (!guard.available())
        GTEST_SKIP() << "locale " << Tev::Testing::german_locale << " is not installed";
    ASSERT_EQ(std::towupper(0xE9), 0xC9u) << "the locale itself would fold e-acute";

    EXPECT_EQ(StrAsc("\xE9").compare("A", false), -1) << "byte 0xE9 orders below 'A'";
    EXPECT_TRUE(StrAsc::less_no_case("\xE9", "A"));
    EXPECT_EQ(StrAsc("\xC3\xA9").compare("\xC3\x89", false), 1);
    EXPECT_EQ(StrUni(u"\u00E9").compare(StrUni(u"\u00C9"), false), 1);
    // A search that folded through the locale would return 0; not found gives the length, 3.
    EXPECT_EQ(StrUni(u"\u00E9t\u00E9").find(u"\u00C9", 0, false), 3u);
    EXPECT_TRUE(StrAsc("Tunevo") == StrAsc("TUNEVO"));

    // The literal is split because a hex escape takes every hex digit that follows: "\xA0"
    // directly before b or c would become one larger, invalid escape. The bytes are no-break
    // spaces in UTF-8 and in cp1252, which must stay inside the token.
    std::istringstream in("a\xC2\xA0" "b\xA0" "c d");
    StrAsc token;
    token.read_token(in);
    EXPECT_EQ(bytes_of(token), "a\xC2\xA0" "b\xA0" "c") << "only ASCII white space separates tokens";

    StrUni u;
    u.append_utf8("\xE9t\xE9", 3);
    EXPECT_EQ(units_of(u), u"\u00E9t\u00E9") << "the ANSI page stays cp1252";
    u = StrUni("\x80", false);
    EXPECT_EQ(units_of(u), u"\u20AC");
}

} // namespace

// Hex digits are lower case, two per byte. The spaces stand between bytes only, with none before
// the first or after the last, so "x=" with one byte gives "x=0a". A count of zero leaves the text
// as it was.
TEST(StrAscHex, AppendsAfterWhatIsHeld)
{
    const unsigned char bytes[] = {0x0A, 0xFF, 0x00};
    struct HexRow {
        const char* before;
        uint4 count;
        bool spaced;
        const char* after;
    } rows[] = {
        {"", 2, true, "0a ff"},
        {"", 2, false, "0aff"},
        {"x=", 3, true, "x=0a ff 00"},
        {"x=", 1, true, "x=0a"},
        {"keep", 0, true, "keep"},
    };
    for (const HexRow& row : rows) {
        Tev::StrAsc text(row.before);
        text.append_hex(bytes, row.count, row.spaced);
        EXPECT_EQ(text.to_string(), row.after) << row.before << " " << row.count << " " << row.spaced;
    }
}

TEST(StrAscReadLine, FromACFile)
{
    // The result is the character that ended the line: 10 for LF, or EOF when the file ran out.
    // EOF can come together with text, as "cd" shows, so a loop must use the string before it
    // stops. CR bytes are dropped and zero bytes kept.
    struct LineRow {
        std::string content;
        std::vector<std::pair<std::string, int>> reads;   // text, result
    } rows[] = {
        {"ab\r\ncd", {{"ab", 10}, {"cd", EOF}}},
        {"", {{"", EOF}}},
        {"\n\n", {{"", 10}, {"", 10}, {"", EOF}}},
        {"a\rb\r\r\n", {{"ab", 10}, {"", EOF}}},
        {std::string("n\0l\n", 4), {{std::string("n\0l", 3), 10}}},
        {"no line end at all", {{"no line end at all", EOF}}},
    };
    for (const LineRow& row : rows) {
        Tev::Testing::TempDir dir;
        dir.write("lines.txt", row.content);
        // Binary mode matters: a text mode that translates line ends would hide the CR bytes from
        // the reader.
        std::FILE* file = std::fopen((dir / "lines.txt").c_str(), "rb");
        ASSERT_NE(file, nullptr);
        Tev::StrAsc line("old");
        for (const auto& [text, result] : row.reads) {
            EXPECT_EQ(line.read_line(file), result);
            EXPECT_EQ(line.to_string(), text);
        }
        std::fclose(file);
    }
}

TEST(StrUniTokens, ReadFromByteStreams)
{
    std::istringstream in("  alpha\tbeta caf\xE9\n\x80 last");
    std::vector<std::u16string> tokens;
    Tev::StrUni token(u"old");
    // The last token ends at the end of the stream but still counts as read, so it enters the
    // list. The next extraction finds nothing and ends the loop.
    while (in >> token)
        tokens.push_back(std::u16string(token.view()));
    // Bytes from 0x80 through the ANSI code page: 0xE9 is é, 0x80 the euro sign.
    EXPECT_EQ(tokens, (std::vector<std::u16string>{u"alpha", u"beta", u"caf\u00e9", u"\u20ac", u"last"}));
    std::istringstream empty("   ");
    // White space alone gives no token: the target is cleared and the stream is marked as failed,
    // which is what ends loops like the one above.
    empty >> token;
    EXPECT_EQ(token.length(), 0u);
    EXPECT_TRUE(empty.fail());
}

TEST(StrUniLocaleBytes, UnitByUnitThroughTheUserLocale)
{
    // Units are converted one at a time, and those the locale can't express are left out while the
    // rest is kept. A character beyond U+FFFF therefore vanishes even in a UTF-8 locale, as
    // neither half converts alone; the C locale drops the accented letter.
    struct LocaleRow {
        const char* locale;
        std::u16string text;
        std::string bytes;
    } rows[] = {
        {"de_DE.UTF-8", u"a\u00e9\u20ac", "a\xC3\xA9\xE2\x82\xAC"},
        // Each unit alone: a pair's halves and a lone surrogate are refused.
        {"de_DE.UTF-8", u"x\U0001F600y", "xy"},
        {"de_DE.UTF-8", std::u16string(u"a") + char16_t(0xD800) + u"b", "ab"},
        {"C", u"a\u00e9b", "ab"},
        {"C", u"", ""},
    };
    for (const LocaleRow& row : rows) {
        std::locale locale;
        try {
            // The constructor throws std::runtime_error for an unknown name. That is reported as a
            // failure, not a skip, and the remaining rows still run.
            locale = std::locale(row.locale);
        } catch (const std::runtime_error&) {
            ADD_FAILURE() << "locale " << row.locale << " is not installed (scripts/setup.sh makes it)";
            continue;
        }
        // Declared inside the loop, so each row has its own object, destroyed before the next
        // locale is tried.
        Tev::Testing::UserLocale user(locale);
        // The old contents show that the conversion replaces the target, even when the source is
        // empty.
        Tev::StrAsc out("old");
        Tev::StrUni(row.text.c_str()).to_locale_bytes(out);
        EXPECT_EQ(out.to_string(), row.bytes) << row.locale;
    }
}
