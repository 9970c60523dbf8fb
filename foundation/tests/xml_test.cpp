/*
 * Puts the XML element tree through its public operations: building, searching, typed access to
 * attributes and text, writing, reading, comparison, protected and binary text, and the input
 * offsets of elements. The helper write renders an element to a string and read parses a string
 * into a new element, so many tests send one's output through the other and compare the result
 * with the start. Tables of rows drive much of it, usually with a fresh element per row so that no
 * state carries over. Tests that change the global locale create a LocaleGuard first, and those
 * that encode protected text create a TestSecretKey first. Trees hundreds of thousands of levels
 * deep depend on walks that keep their place outside the call stack.
 */
#include "foundation/xml.h"
#include "foundation/xml_spans.h"

#include "foundation/protected_text.h"
#include "foundation/tests/support/test_secret_key.h"
#include "foundation/tests/support/xml_samples.h"
#include "testsupport/locale_guard.h"
#include "testsupport/process.h"
#include "testsupport/stream_buffers.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Tev::SharedPtr;
using Tev::Xml::Element;
using Tev::Xml::ParsingError;
using ElementPtr = SharedPtr<Element>;
using namespace Tev::Testing::XmlSamples;

// The defaults are part of many expected strings: indented layout from level 0, CR LF line ends
// and no declaration. A root with one child thus comes out as "<root>\r\n  <child />\r\n</root>",
// with nothing after the last tag.
std::string write(Element& e, bool format = true, bool crlf = true, bool declaration = false)
{
    std::ostringstream out;
    e.output(out, format, 0, crlf, declaration);
    return out.str();
}

// The root starts with an empty name, which input replaces by the document's own. A ParsingError
// passes straight through and takes the half-read tree with it, so tests that look at what was
// read before a failure call input on an element they own.
ElementPtr read(const std::string& text)
{
    ElementPtr root(new Element(StrUni()));
    std::istringstream in(text);
    root->input(in);
    return root;
}

// Hands back the pointer that add_child returns, so a test can fill the new child further or keep
// it beyond its parent.
ElementPtr child(Element& parent, const char* name, const char* text = "")
{
    return parent.add_child(ElementPtr(new Element(U(name), U(text))));
}

// ---- ParsingError ---------------------------------------------------------------

TEST(XmlParsingError, TextIsFourQuotedFieldsWithoutTheFirstQuote)
{
    // The text starts without a quote but ends with one. Whoever puts a single quote in front gets
    // four complete quoted fields: title, message, line and column.
    ParsingError e("Invalid character", 0, 1);
    EXPECT_STREQ(e.what(), "XML Parsing Error\",\"Invalid character\",\"0\",\"1\"");
    EXPECT_EQ(e.get_line(), 0u);
    EXPECT_EQ(e.get_column(), 1u);
    // An exception may be copied on its way to a handler, so the copy has to carry the same text
    // and position.
    ParsingError copy(e);
    EXPECT_STREQ(copy.what(), e.what());
    EXPECT_EQ(copy.get_column(), 1u);
    // A null message must give the same empty field as an empty one, instead of being read as a
    // string.
    EXPECT_STREQ(ParsingError(nullptr, 12, 34).what(), "XML Parsing Error\",\"\",\"12\",\"34\"");
    EXPECT_STREQ(ParsingError("", 1, 2).what(), "XML Parsing Error\",\"\",\"1\",\"2\"");
}

// ---- the tree ---------------------------------------------------------------------

TEST(XmlElementTree, ChildrenKnowTheirParentUntilItDies)
{
    // Declared outside the block so that the child outlives its parent, which dies at the closing
    // brace.
    ElementPtr kept;
    {
        Element parent(u"parent");
        kept = child(parent, "a");
        ElementPtr b = child(parent, "b");
        EXPECT_EQ(kept->get_parent(), &parent);
        EXPECT_EQ(parent.child_count(), 2u);
        // Erasing returns the iterator to the following child, here b, and cuts the erased child's
        // link to its parent. The child itself lives on because kept still holds it.
        auto next = parent.erase_child(parent.find_child(u"a"));
        EXPECT_EQ(kept->get_parent(), nullptr);
        EXPECT_EQ((*next)->get_name().view(), u"b");
        // Added again so that the parent link is set when the block ends. Without this the check
        // after the block would pass even if the parent's destructor cleared nothing.
        parent.add_child(kept);
        EXPECT_EQ(kept->get_parent(), &parent);
    }
    EXPECT_EQ(kept->get_parent(), nullptr);
    EXPECT_EQ(kept->get_name().view(), u"a");
}

TEST(XmlElementTree, EmptyChildPointerIsRefused)
{
    // The refusal has to come before the list changes, which is why the count is checked after the
    // exception.
    Element e(u"e");
    EXPECT_THROW(e.add_child(ElementPtr()), Tev::SharedPtrException<Element>);
    EXPECT_EQ(e.child_count(), 0u);
}

TEST(XmlElementTree, FindChildCountsMatchesWithoutCase)
{
    // The index counts from 0 among children whose whole name matches without regard to case:
    // "Item" is 0 and "ITEM" is 1. "items" must not count for "item", nor "item" for "ite", so a
    // match on a common beginning would show.
    Element e(u"e");
    child(e, "Item", "0");
    child(e, "other");
    child(e, "ITEM", "1");
    child(e, "items");
    // An assertion that stops the test, because the next line dereferences the iterator and end()
    // must not be dereferenced.
    ASSERT_NE(e.find_child(u"item", 1), e.end());
    EXPECT_EQ(utf8((*e.find_child(u"item", 1))->get_cdata()), "1");
    EXPECT_EQ(e.find_child(u"item", 2), e.end());
    EXPECT_EQ(e.find_child(u"ite"), e.end());
    EXPECT_EQ(utf8(e.find_elem(u"iTeM")->get_cdata()), "0");
}

TEST(XmlElementTree, FindElemCreatesTheMissingOnesOnlyWhenAsked)
{
    Element e(u"e");
    // Creation is off by default, and a missing child is then an exception and not an empty
    // pointer.
    try {
        e.find_elem(u"item");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& x) {
        EXPECT_STREQ(x.what(), "Specified element does not exist");
    }
    ElementPtr first = e.find_elem(u"item", 0, true);
    EXPECT_EQ(e.child_count(), 1u);
    EXPECT_EQ(first->get_parent(), &e);
    // Index 2 is asked for while one match exists, so two children are added, for index 1 and
    // index 2. The count goes from 1 to 3 and the last one is returned.
    ElementPtr third = e.find_elem(u"item", 2, true);
    ASSERT_EQ(e.child_count(), 3u);
    EXPECT_EQ(third.get(), e.find_elem(u"item", 2).get());
    EXPECT_NE(third.get(), e.find_elem(u"item", 1).get());
    // With the flag set an existing match is still returned as it is, and the count stays at 3.
    EXPECT_EQ(e.find_elem(u"item", 0, true).get(), first.get());
    EXPECT_EQ(e.child_count(), 3u);
}

TEST(XmlElementTree, DeepTreeIsReleasedWithoutRecursion)
{
    // Held by a plain pointer so that the test decides when the chain dies; the levels below
    // belong to their parents.
    auto root = new Element(u"root");
    Element* at = root;
    // A destructor that called itself once per level would need 300000 nested calls here and run
    // out of stack.
    for (int i = 0; i < 300000; ++i)
        at = at->add_child(ElementPtr(new Element(u"n"))).get();
    // Keeps the second level alive from outside. The release must stop there: this element loses
    // its parent but keeps the long chain beneath it.
    ElementPtr held = root->find_elem(u"n")->find_elem(u"n");
    delete root;
    EXPECT_EQ(held->get_parent(), nullptr);
    EXPECT_TRUE(held->has_children());
}

// ---- namespaces ---------------------------------------------------------------------

TEST(XmlNamespaces, QualifiedNamesFollowTheNearestDeclaration)
{
    // Two prefixes stand for the same URI: c on root and d on inner. Which one is used therefore
    // depends on the element the search starts from.
    Element root(u"root");
    root.get_attr_str(u"xmlns:c") = u"urn:x";
    root.get_attr_str(u"xmlns") = u"urn:default";
    ElementPtr inner = child(root, "inner");
    inner->get_attr_str(u"xmlns:d") = u"urn:x";
    // A prefix already on the name is dropped and worked out anew, so "other:item" becomes
    // "c:item". The URI compares without case. A URI that is the default namespace, or that no
    // element declares, gives the bare name: "p:item" with urn:nowhere becomes "item". From inner
    // the nearer d wins over c, while the default is still found one level up.
    struct Case {
        const Element* from;
        const char16_t* name;
        const char16_t* ns;
        const char16_t* expected;
    } cases[] = {
        {&root, u"item", u"urn:x", u"c:item"},
        {&root, u"other:item", u"urn:x", u"c:item"},
        {&root, u"item", u"URN:X", u"c:item"},
        {&root, u"item", u"urn:default", u"item"},
        {&root, u"p:item", u"urn:nowhere", u"item"},
        {inner.get(), u"item", u"urn:x", u"d:item"},
        {inner.get(), u"item", u"urn:default", u"item"},
    };
    for (const auto& c : cases) {
        // Starts with other text to show that the result replaces what the string held and is not
        // appended.
        StrUni out(u"junk");
        Element::make_qualified_name(c.from, out, c.name, c.ns);
        EXPECT_EQ(utf8(out), utf8(c.expected)) << utf8(c.name) << " in " << utf8(c.ns);
    }
}

TEST(XmlNamespaces, LookupsAndCreationUseThePrefix)
{
    Element root(u"root");
    root.get_attr_str(u"xmlns:c") = u"urn:x";
    ElementPtr item = child(root, "c:item");
    // With a URI the wanted name is qualified before it is compared, so both "item" and
    // "other:item" look for "c:item". Without a URI the stored name is compared as it stands, and
    // "item" does not match "c:item".
    EXPECT_EQ(root.find_elem(u"item", 0, false, u"urn:x").get(), item.get());
    EXPECT_EQ(root.find_elem(u"other:item", 0, false, u"urn:x").get(), item.get());
    EXPECT_THROW(root.find_elem(u"item"), std::invalid_argument);

    // A declaration on the child itself counts for the child.
    ElementPtr own = child(root, "q:own");
    // Root declares nothing for urn:q. A name qualified once from root would be plain "own" and
    // miss "q:own", so the name has to be worked out from the child as well.
    own->get_attr_str(u"xmlns:q") = u"urn:q";
    EXPECT_EQ(root.find_elem(u"own", 0, false, u"urn:q").get(), own.get());

    // A created child gets the prefix that is declared for its URI. Where none is declared, as on
    // bare below, no prefix is made up and the child is named plain "item".
    Element empty(u"root");
    empty.get_attr_str(u"xmlns:c") = u"urn:x";
    EXPECT_EQ(utf8(empty.find_elem(u"item", 0, true, u"urn:x")->get_name()), "c:item");
    Element bare(u"root");
    EXPECT_EQ(utf8(bare.find_elem(u"item", 0, true, u"urn:x")->get_name()), "item");

    // The prefix c is declared on the parent and not on item, so attribute names are qualified
    // through the ancestors too.
    item->get_attr_str(u"c:a") = u"1";
    EXPECT_TRUE(item->has_attr(u"a", u"urn:x"));
    EXPECT_EQ(item->get_attr_int4(u"a", u"urn:x"), 1);
    EXPECT_FALSE(item->has_attr(u"a"));
    // Stored under "c:b", because setting qualifies the name by the same rule as reading.
    item->set_attr_int4(2, u"b", u"urn:x");
    EXPECT_EQ(utf8(item->get_attr_str(u"c:b")), "2");
}

// ---- attributes -----------------------------------------------------------------------

TEST(XmlAttributes, NamesIgnoreCaseAndSortWithoutIt)
{
    Element e(u"e");
    // The name keeps the letter case it was first given, as the listing below shows, while
    // look-ups ignore case.
    e.set_attr_int4(7, u"Version");
    EXPECT_TRUE(e.has_attr(u"version"));
    EXPECT_EQ(utf8(e.get_attr_str(u"VERSION")), "7");
    // get_attr_str adds a missing attribute as an empty one and returns a reference to its value,
    // so assigning to the result sets it.
    e.get_attr_str(u"b") = u"2";
    e.get_attr_str(u"A") = u"1";
    e.get_attr_str(u"c") = u"3";
    std::string names;
    for (auto it = e.attr_begin(); it != e.attr_end(); ++it)
        names += utf8(it->first) + " ";
    // Plain code unit order would put the capitals first and give "A Version b c".
    EXPECT_EQ(names, "A b c Version ");
    EXPECT_NE(e.find_attr(u"C"), e.attr_end());
    EXPECT_TRUE(e.remove_attr(u"C"));
    EXPECT_FALSE(e.has_attr(u"c"));
    EXPECT_EQ(e.find_attr(u"c"), e.attr_end());
}

// Room for fewer attributes than the element gets, or for as many: the
// element holds, writes and compares as one made plainly, through removals.
TEST(XmlAttributes, RoomForAttributesHoldsAnyNumberOfThem)
{
    // Five names are added below, so 1 and 3 are too little room and 70 is more than enough.
    for (uint4 room : {1u, 3u, 70u}) {
        SCOPED_TRACE(room);
        ElementPtr made = Element::make_with_attributes(u"setting", room);
        Element plain(u"setting");
        for (Element* e : {made.get(), &plain}) {
            for (const char16_t* name : {u"id", u"b", u"A", u"c", u"Version"})
                e->get_attr_str(name) = name;
            // Taking b out and putting it back makes the count fall and rise again. The new value
            // 55 differs from the old "b", so a stale value left in a reused place would show.
            EXPECT_TRUE(e->remove_attr(u"b"));
            e->set_attr_uint4(55, u"b");
            e->get_cdata() = u"true";
        }
        EXPECT_TRUE(made->equals_exact(plain));
        EXPECT_EQ(write(*made), write(plain));
        // Comparing with a fixed text as well keeps two elements that are wrong in the same way
        // from passing.
        EXPECT_EQ(write(*made), "<setting A=\"A\" b=\"55\" c=\"c\" id=\"id\" Version=\"Version\">true</setting>");
    }
}

// A name given as text is looked up in place, one given as a string by the
// string's comparison: both find the same attribute, by any case.
TEST(XmlAttributes, NamesAsTextAndAsStringsFindTheSameAttribute)
{
    Element e(u"e");
    for (const char16_t* name : {u"activity-interval", u"id", u"Type-Id", u"a", u"long-attribute-name-beyond-sixteen"})
        e.get_attr_str(StrUni(name)) = StrUni(name);
    // The first five exist under another letter case. The rest are missing: a beginning of a
    // stored name, a stored name with one letter more, an empty name and two others. Both kinds of
    // look-up must agree on misses too, by returning the same end iterator.
    for (const char16_t* name : {u"ACTIVITY-INTERVAL", u"Id", u"type-id", u"A", u"long-attribute-NAME-beyond-sixteen",
                                 u"activity", u"activity-intervals", u"", u"b", u"ie"}) {
        EXPECT_EQ(e.has_attr(name), e.has_attr(StrUni(name))) << utf8(StrUni(name));
        EXPECT_EQ(e.find_attr(name), e.find_attr(StrUni(name))) << utf8(StrUni(name));
    }
    // A missing one is added empty, in its place among the others.
    e.get_attr_str(u"B") = u"x";
    EXPECT_EQ(utf8(e.get_attr_str(StrUni(u"b"))), "x");
    std::string names;
    for (auto it = e.attr_begin(); it != e.attr_end(); ++it)
        names += utf8(it->first) + " ";
    // B keeps the letter case of the look-up that added it and stands between "activity-interval"
    // and "id".
    EXPECT_EQ(names, "a activity-interval B id long-attribute-name-beyond-sixteen Type-Id ");
    e.get_attr_str(u"id") = u"12";
    EXPECT_EQ(e.get_attr_uint4(u"ID"), 12u);
}

TEST(XmlAttributes, IntegerGetters)
{
    // The getters follow stream extraction: leading white space is skipped and digits are taken up
    // to the first other character, so "12abc" gives 12. Having no digits to take is a failure,
    // and so is a value outside the type: 65535 fits an unsigned 16-bit integer and 65536 does
    // not. A minus sign on an unsigned type wraps as it does in a stream, so "-1" gives 4294967295
    // for 32 bits and 65535 for 16.
    struct Case {
        const char* text;
        // Returns long long so that one table serves all the getters; it holds the whole range of
        // the types used here, from INT64_MIN to INT64_MAX.
        std::function<long long(Element&)> get;
        long long expected; // ignored when it fails
        bool fails;
    } cases[] = {
        {"12abc", [](Element& e) { return e.get_attr_int2(u"x"); }, 12, false},
        {" 7", [](Element& e) { return e.get_attr_int2(u"x"); }, 7, false},
        {"-32768", [](Element& e) { return e.get_attr_int2(u"x"); }, -32768, false},
        {"40000", [](Element& e) { return e.get_attr_int2(u"x"); }, 0, true},
        {"65535", [](Element& e) { return e.get_attr_uint2(u"x"); }, 65535, false},
        {"65536", [](Element& e) { return e.get_attr_uint2(u"x"); }, 0, true},
        {"-2147483648", [](Element& e) { return e.get_attr_int4(u"x"); }, -2147483648LL, false},
        {"2147483648", [](Element& e) { return e.get_attr_int4(u"x"); }, 0, true},
        {"abc", [](Element& e) { return e.get_attr_int4(u"x"); }, 0, true},
        {"", [](Element& e) { return e.get_attr_int4(u"x"); }, 0, true},
        {"4294967295", [](Element& e) { return e.get_attr_uint4(u"x"); }, 4294967295LL, false},
        {"4294967296", [](Element& e) { return e.get_attr_uint4(u"x"); }, 0, true},
        {"-9223372036854775808", [](Element& e) { return e.get_attr_int8(u"x"); }, INT64_MIN, false},
        {"9223372036854775808", [](Element& e) { return e.get_attr_int8(u"x"); }, 0, true},
        // Plain digits are read without a stream; these edges must read as the stream reads them.
        {"9223372036854775807", [](Element& e) { return e.get_attr_int8(u"x"); }, INT64_MAX, false},
        {"999999999999999999", [](Element& e) { return e.get_attr_int8(u"x"); }, 999999999999999999LL, false},
        {"-1000000000000000000", [](Element& e) { return e.get_attr_int8(u"x"); }, -1000000000000000000LL, false},
        {"007", [](Element& e) { return e.get_attr_int4(u"x"); }, 7, false},
        {"-0", [](Element& e) { return e.get_attr_int4(u"x"); }, 0, false},
        {"+5", [](Element& e) { return e.get_attr_int4(u"x"); }, 5, false},
        {"12 ", [](Element& e) { return e.get_attr_uint4(u"x"); }, 12, false},
        {"-", [](Element& e) { return e.get_attr_int4(u"x"); }, 0, true},
        {"-32769", [](Element& e) { return e.get_attr_int2(u"x"); }, 0, true},
        {"-1", [](Element& e) { return e.get_attr_uint4(u"x"); }, 4294967295LL, false},
        {"-1", [](Element& e) { return e.get_attr_uint2(u"x"); }, 65535, false},
        {"\xd9\xa3", [](Element& e) { return e.get_attr_int4(u"x"); }, 0, true},   // an Arabic-Indic digit
    };
    for (const auto& c : cases) {
        Element e(u"e");
        e.get_attr_str(u"x") = U(c.text);
        try {
            // The fails flag is tested on both paths, so a row that should fail but returns is
            // reported, and so is one that should return but throws.
            long long got = c.get(e);
            EXPECT_FALSE(c.fails) << c.text << " gave " << got;
            EXPECT_EQ(got, c.expected) << c.text;
        } catch (const Tev::MsgExcept& x) {
            EXPECT_TRUE(c.fails) << c.text << ": " << x.what();
            // Text without a number and a number out of range give the same message, which names
            // the attribute and the element.
            EXPECT_STREQ(x.what(), "Failed to get attribute \"x\" from element \"e\"") << c.text;
        }
    }
}

TEST(XmlAttributes, FloatingPointGetters)
{
    // A German number has a comma as its decimal sign. A getter that followed the global locale
    // would read "1,5" as 1.5, while the table expects 1.0. Where the locale is missing the rows
    // still run but cannot show this.
    Tev::Testing::LocaleGuard german(Tev::Testing::german_locale);
    if (german.available())
        std::locale::global(std::locale(Tev::Testing::german_locale));
    // Empty text gives 0 here, whereas the integer getters refuse it. Reading stops at the first
    // character that does not belong to the number, so " -2.5e3x" is -2500, and infinity is
    // accepted in either letter case. Text that holds no number throws.
    struct Case {
        const char* text;
        double expected; // NaN: fails when strict reading refuses the text
        bool fails;
    } cases[] = {
        {"", 0.0, false},          {"1.5", 1.5, false},         {"1,5", 1.0, false},
        {" -2.5e3x", -2500.0, false}, {"-INF", -HUGE_VAL, false}, {"inf", HUGE_VAL, false},
        {"xyz", 0.0, true},
    };
    for (const auto& c : cases) {
        Element e(u"e");
        e.get_attr_str(u"d") = U(c.text);
        try {
            double d = e.get_attr_double(u"d");
            float f = e.get_attr_float(u"d");
            EXPECT_FALSE(c.fails) << c.text;
            // Exact comparison is sound because 0, 1, 1.5, -2500 and the infinities have exact
            // forms in both double and float.
            EXPECT_EQ(d, c.expected) << c.text;
            EXPECT_EQ(f, float(c.expected)) << c.text;
        } catch (const std::invalid_argument& x) {
            EXPECT_TRUE(c.fails) << c.text;
            EXPECT_STREQ(x.what(), "invalid floating point conversion");
        }
    }
    Element e(u"e");
    // The missing attribute is added empty, and empty text reads as 0, so there is no exception.
    EXPECT_EQ(e.get_attr_double(u"missing"), 0.0);
    EXPECT_TRUE(e.has_attr(u"missing"));
    e.get_attr_str(u"n") = u"NaN";
    // NaN is unequal to itself and so could not be a row in the table, which compares with
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(e.get_attr_double(u"n")));
    e.get_attr_str(u"big") = u"-1e300";
    // -1e300 is beyond the range of a float. The float getter gives negative infinity instead of
    // failing, while the double getter keeps the value.
    EXPECT_EQ(e.get_attr_float(u"big"), -HUGE_VALF);
    EXPECT_EQ(e.get_attr_double(u"big"), -1e300);
}

TEST(XmlAttributes, FailedGetterLeavesTheAttributeBehind)
{
    // An accented name shows that the message is UTF-8, each é as the two bytes C3 A9.
    Element e(u"élément");
    try {
        e.get_attr_int4(u"x");
        FAIL() << "no exception";
    } catch (const Tev::MsgExcept& x) {
        EXPECT_STREQ(x.what(), "Failed to get attribute \"x\" from element \"\xC3\xA9l\xC3\xA9ment\"");
    }
    // The getter adds the missing attribute before it converts the empty text, so the attribute
    // stays when the conversion throws. has_attr has to be asked first, because get_attr_str on
    // the next line would add the attribute itself and hide the answer.
    ASSERT_TRUE(e.has_attr(u"x"));
    EXPECT_TRUE(e.get_attr_str(u"x").empty());
    EXPECT_THROW(e.get_attr_bool(u"y"), std::invalid_argument);
    EXPECT_TRUE(e.has_attr(u"y"));
}

TEST(XmlAttributes, BooleanTexts)
{
    // The whole text has to be true, false, 1 or 0, in any letter case. Unlike the integer getters
    // this skips no white space and allows nothing after the value, so " true" and "10" fail.
    struct Case {
        const char* text;
        int expected; // -1: fails
    } cases[] = {{"TRUE", 1}, {"False", 0}, {"1", 1}, {"0", 0}, {" true", -1}, {"yes", -1}, {"", -1}, {"10", -1}};
    for (const auto& c : cases) {
        Element e(u"e");
        // The same text goes into an attribute and the character data: both readers accept the
        // same words but report a failure with different messages.
        e.get_attr_str(u"b") = U(c.text);
        e.set_cdata(U(c.text));
        if (c.expected < 0) {
            try {
                e.get_attr_bool(u"b");
                // ADD_FAILURE lets the test go on to the remaining rows, where FAIL would leave it
                // at once.
                ADD_FAILURE() << c.text;
            } catch (const std::invalid_argument& x) {
                EXPECT_STREQ(x.what(), "Unable to interpret attribute as boolean");
            }
            try {
                e.get_cdata_bool();
                ADD_FAILURE() << c.text;
            } catch (const std::invalid_argument& x) {
                EXPECT_STREQ(x.what(), "Cannot read cdata bool");
            }
        } else {
            EXPECT_EQ(e.get_attr_bool(u"b"), c.expected == 1) << c.text;
            EXPECT_EQ(e.get_cdata_bool(), c.expected == 1) << c.text;
        }
    }
}

TEST(XmlAttributes, SettersStoreTheirTexts)
{
    Element e(u"e");
    e.set_attr_int4(-5, u"i");
    e.set_attr_bool(true, u"t");
    e.set_attr_bool(false, u"f");
    e.set_attr_uint2(65535, u"u2");
    e.set_attr_uint4(4294967295u, u"u4");
    // INT64_MIN has no positive counterpart in its type, so its digits cannot be had by negating
    // it first.
    e.set_attr_int8(INT64_MIN, u"i8");
    // The final e is written as \x65 because a plain e after \x9F would be taken as another digit
    // of that escape.
    e.set_attr_str("gr\xC3\xBC\xC3\x9F\x65", u"s");
    e.set_attr_str("caf\xE9", u"ansi");
    EXPECT_EQ(utf8(e.get_attr_str(u"i")), "-5");
    EXPECT_EQ(utf8(e.get_attr_str(u"t")), "true");
    EXPECT_EQ(utf8(e.get_attr_str(u"f")), "false");
    EXPECT_EQ(utf8(e.get_attr_str(u"u2")), "65535");
    EXPECT_EQ(utf8(e.get_attr_str(u"u4")), "4294967295");
    EXPECT_EQ(utf8(e.get_attr_str(u"i8")), "-9223372036854775808");
    EXPECT_EQ(utf8(e.get_attr_str(u"s")), "gr\xC3\xBC\xC3\x9F\x65");
    EXPECT_EQ(utf8(e.get_attr_str(u"ansi")), "caf\xC3\xA9"); // not UTF-8: taken as Windows-1252
    // Holds old text to show that this form of the getter replaces the string it fills, and that
    // "S" finds the attribute set as "s".
    StrAsc out("old");
    EXPECT_STREQ(e.get_attr_str(out, u"S").c_str(), "gr\xC3\xBC\xC3\x9F\x65");
    // Two UTF-16 units, a surrogate pair, have to come out as a single four-byte UTF-8 sequence
    // and not as two of three bytes.
    e.get_attr_str(u"emoji") = u"\U0001F600";
    EXPECT_STREQ(e.get_attr_str(out, u"emoji").c_str(), "\xF0\x9F\x98\x80");
    // Setting under another letter case changes the existing attribute and adds no second one.
    e.set_attr_int4(3, u"I");
    EXPECT_EQ(utf8(e.get_attr_str(u"i")), "3");
}

TEST(XmlAttributes, DatesInAndOut)
{
    // The fraction is written without trailing zeros and left out when it is zero: 500000000
    // becomes ".5", 123456789 keeps its nine digits, and midnight ends at "00:00:00".
    struct Case {
        Tev::ZirDate date;
        const char* text;
    } cases[] = {
        {Tev::ZirDate(2020, 1, 5, 10, 20, 30, 500000000), "2020-01-05T10:20:30.5"},
        {Tev::ZirDate(1989, 12, 31, 23, 59, 59, 123456789), "1989-12-31T23:59:59.123456789"},
        {Tev::ZirDate(2038, 6, 1), "2038-06-01T00:00:00"},
        {Tev::ZirDate(1850, 6, 15), "1850-06-15T00:00:00"},   // before 1900, as it is
    };
    for (const auto& c : cases) {
        Element e(u"e");
        e.set_attr_date(c.date, u"when");
        e.set_cdata_date(c.date);
        EXPECT_EQ(utf8(e.get_attr_str(u"when")), c.text);
        EXPECT_EQ(utf8(e.get_cdata()), c.text);
        // Compares the counts and not only the texts, so a fraction lost on the way back would
        // show.
        EXPECT_EQ(e.get_attr_date(u"WHEN").get_count(), c.date.get_count()) << c.text;
        EXPECT_EQ(e.get_cdata_date().get_count(), c.date.get_count()) << c.text;
    }
    Element e(u"e", u"hello");
    try {
        // The missing attribute is added empty and then refused as a date, so it is there
        // afterwards although the call threw.
        e.get_attr_date(u"missing");
        FAIL() << "no exception";
    } catch (const Tev::MsgExcept& x) {
        EXPECT_STREQ(x.what(), "Unknown date format");
    }
    EXPECT_TRUE(e.has_attr(u"missing"));
    EXPECT_THROW(e.get_cdata_date(), Tev::MsgExcept);
}

// ---- character data ----------------------------------------------------------------------

TEST(XmlCdata, NumbersInAndOut)
{
    Element e(u"e");
    e.set_cdata_uint2(65535);
    EXPECT_EQ(e.get_cdata_uint2(), 65535);
    e.set_cdata_int4(-12);
    EXPECT_EQ(utf8(e.get_cdata()), "-12");
    EXPECT_EQ(e.get_cdata_int4(), -12);
    // 4000000000 is above 2147483647, so this value would not survive a detour through a signed
    // 32-bit integer.
    e.set_cdata_uint4(4000000000u);
    EXPECT_EQ(e.get_cdata_uint4(), 4000000000u);
    e.set_cdata_bool(false);
    EXPECT_EQ(utf8(e.get_cdata()), "false");
    e.set_cdata(u"abc");
    // The message for character data names neither the element nor the text, unlike the one for
    // attributes.
    try {
        e.get_cdata_uint2();
        FAIL() << "no exception";
    } catch (const Tev::MsgExcept& x) {
        EXPECT_STREQ(x.what(), "XML cdata extraction error");
    }
    // One type's limit again: 70000 is above 65535, and out of range fails just as text without a
    // number does.
    e.set_cdata(u"70000");
    EXPECT_THROW(e.get_cdata_uint2(), Tev::MsgExcept);
    // White space before the number and words after it are allowed, as for attributes.
    e.set_cdata(u" 42 rest");
    EXPECT_EQ(e.get_cdata_int4(), 42);
}

TEST(XmlCdata, DoublesUseSixSignificantDigitsWhateverTheLocale)
{
    Tev::Testing::LocaleGuard german(Tev::Testing::german_locale);
    // Skips where the floating-point getter test would go on, since every check here is about what
    // the German locale must not change.
    if (!german.available())
        GTEST_SKIP() << "locale missing";
    std::locale::global(std::locale(Tev::Testing::german_locale));
    // Six significant digits, trailing zeros dropped and an exponent for large values: 123456789
    // becomes "1.23457e+08" and 3.14159265 becomes "3.14159". A value therefore need not read back
    // as the same double. A German stream would write "1234,5" for the last row.
    struct Case {
        double value;
        const char* text;
    } cases[] = {{0.1, "0.1"}, {123456789.0, "1.23457e+08"}, {3.14159265, "3.14159"}, {-2.5, "-2.5"}, {1234.5, "1234.5"}};
    for (const auto& c : cases) {
        Element e(u"e", u"old");
        e.set_cdata_double(c.value);
        EXPECT_EQ(utf8(e.get_cdata()), c.text);
    }
    Element e(u"e");
    // Plain digits without separators must still read as one number when the locale has rules for
    // grouping digits.
    e.get_attr_str(u"n") = u"1234567";
    EXPECT_EQ(e.get_attr_int4(u"n"), 1234567);
}

TEST(XmlStreams, ReadInPlaceAndAppend)
{
    Element e(u"e", u"10 20");
    e.get_attr_str(u"a") = u"1 2";
    {
        // One stream reads both numbers, so it keeps its place between extractions. The block ends
        // the stream before another one is opened on the same element.
        Tev::Xml::IAttributeStream in(e, u"a");
        int x = 0, y = 0;
        in >> x >> y;
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 2);
    }
    {
        Tev::Xml::IElementStream in(e);
        int x = 0, y = 0;
        in >> x >> y;
        EXPECT_EQ(x + y, 30);
    }
    {
        // The output streams add to what is there: "1 2" grows by " 3 " and the emoji, and the
        // text "10 20" followed by 1.5 becomes "10 201.5" with no space between.
        Tev::Xml::OAttributeStream out(e, u"a");
        out << L' ' << 3 << L" \U0001F600";
        Tev::Xml::OElementStream text(e);
        text << 1.5;
    }
    EXPECT_EQ(utf8(e.get_attr_str(u"a")), "1 2 3 \xF0\x9F\x98\x80");
    EXPECT_EQ(utf8(e.get_cdata()), "10 201.5");
    // A stream on a missing attribute creates it. The stream is still alive when the value is
    // checked below, so what was written must already stand in the element.
    Tev::Xml::OAttributeStream fresh(e, u"new");
    fresh << 7;
    EXPECT_EQ(utf8(e.get_attr_str(u"new")), "7");
}

// ---- entities -------------------------------------------------------------------------------

TEST(XmlEntities, EncodeEveryKindOfUnit)
{
    // The five markup characters get names, other printable ASCII stays as it is, and the rest
    // become decimal references. A surrogate pair is one reference to its code point: D83D DE00
    // gives 0x10000 + 61 * 1024 + 512 = 128512. A surrogate without its partner gets a reference
    // to the unit itself.
    struct Case {
        // A string and not a pointer, because one row holds a zero unit, which would end a text
        // given by pointer.
        std::u16string text;
        const char* encoded;
    } cases[] = {
        {u"a<b & \"c\"\n\u00e9", "a&lt;b &amp; &quot;c&quot;&#10;&#233;"},
        {u"'>", "&apos;&gt;"},
        {u"\t\r\x7f", "&#9;&#13;&#127;"},
        {u"\U0001F600", "&#128512;"},
        {u"\u20ac\ud7ff\ue000\ufffd", "&#8364;&#55295;&#57344;&#65533;"},
        // Units XML 1.0 has no place for still get a reference: a plain
        // "U+0001" would not read back as the unit.
        {std::u16string(1, u'\0') + u"\x01\x1f", "&#0;&#1;&#31;"},
        {u"\xd800x\xdc00", "&#55296;x&#56320;"},
        {u"\xfffe\xffff", "&#65534;&#65535;"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        Tev::Xml::encode_entities(out, S(c.text));
        EXPECT_EQ(out.str(), c.encoded);
        std::wostringstream wide;
        Tev::Xml::encode_entities(wide, S(c.text));
        // The encoded form is pure ASCII, so widening it byte by byte gives the right wide text.
        std::string narrow(c.encoded);
        EXPECT_EQ(wide.str(), std::wstring(narrow.begin(), narrow.end())) << "the wide stream gets the same text";
    }
}

TEST(XmlEntities, Decode)
{
    // References may be decimal or hexadecimal with either x, and the five names match in any
    // letter case. The semicolon may be missing at the very end of the text, so "tail &amp" is
    // accepted while "a&" is not. 1114112 is 0x110000, one past the last code point, and fails; a
    // reference to a lone surrogate is accepted so that such units can be read back.
    struct Case {
        const char* text;
        std::u16string decoded;
        bool fails;
    } cases[] = {
        {"&#65;&#x41;&#X42;", u"AAB", false},
        {"&AMP;&lt;&GT;&Apos;&quot;", u"&<>'\"", false},
        {"x&#128512;y", u"x\U0001F600y", false},
        {"caf\xC3\xA9 &amp; caf\xE9", u"caf\u00e9 & caf\u00e9", false},
        {"tail &amp", u"tail &", false},
        {"&nbsp;", u"", true},
        {"&;", u"", true},
        // What comes before a bad reference is kept.
        {"a & b", u"a ", true},
        {"x&lt;caf\xC3\xA9&#65;&bogus;y", u"x<caf\u00e9A", true},
        {"a&", u"a", true},
        {"&#;", u"", true},
        {"&#x;", u"", true},
        {"&#0;&#x1;&#55296;", std::u16string(1, u'\0') + u"\x01\xd800", false},
        {"&#65a;", u"", true},
        {"&# 65;", u"", true},
        {"&#1114112;", u"", true},
        {"&#99999999999;", u"", true},
    };
    for (const auto& c : cases) {
        // Begins with "<" to show that decoding appends, and that a failure leaves the earlier
        // content in place.
        StrUni out(u"<");
        try {
            Tev::Xml::decode_entity(out, c.text, uint4(std::strlen(c.text)));
            EXPECT_FALSE(c.fails) << c.text;
            EXPECT_EQ(out.view(), u"<" + c.decoded) << c.text;
        } catch (const std::invalid_argument& x) {
            EXPECT_TRUE(c.fails) << c.text;
            EXPECT_STREQ(x.what(), "invalid XML entity");
            EXPECT_EQ(out.view(), u"<" + c.decoded) << c.text;
        }
    }
    StrAsc ascii("=");
    // The length covers both references, 9 characters and 6. A narrow string receives the
    // characters as UTF-8.
    Tev::Xml::decode_entity(ascii, "&#128512;&#233;", 15);
    EXPECT_STREQ(ascii.c_str(), "=\xF0\x9F\x98\x80\xC3\xA9");
}

// ---- writer ------------------------------------------------------------------------------------

TEST(XmlWriter, LayoutOfTheFlags)
{
    Element root(u"root");
    root.get_attr_str(u"b") = u"2";
    root.get_attr_str(u"A") = u"1";
    // An attribute with an empty name could not be written as XML. The writer leaves it out, as
    // none of the expected texts contains it.
    root.get_attr_str(StrUni()) = u"dropped";
    child(root, "empty");
    ElementPtr list = child(root, "list");
    child(*list, "item", "x");
    child(root, "text", "hi");
    // format adds the line ends and two spaces per level between elements, crlf chooses the kind
    // of line end, and the declaration is followed by a line end even when format is off. An
    // element that has text and no children stays on one line.
    struct Case {
        bool format, crlf, declaration;
        const char* expected;
    } cases[] = {
        {true, true, false,
         "<root A=\"1\" b=\"2\">\r\n  <empty />\r\n  <list>\r\n    <item>x</item>\r\n  </list>\r\n"
         "  <text>hi</text>\r\n</root>"},
        {true, false, true,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root A=\"1\" b=\"2\">\n  <empty />\n  <list>\n"
         "    <item>x</item>\n  </list>\n  <text>hi</text>\n</root>"},
        {false, true, true,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<root A=\"1\" b=\"2\"><empty /><list><item>x</item></list>"
         "<text>hi</text></root>"},
        {false, false, false, "<root A=\"1\" b=\"2\"><empty /><list><item>x</item></list><text>hi</text></root>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(write(root, c.format, c.crlf, c.declaration), c.expected)
            << c.format << c.crlf << c.declaration;

    std::ostringstream nested;
    // Level 2 indents the element by four spaces and its child by six. The first line is indented
    // too, and no line end follows the last tag.
    list->output(nested, true, 2, false, false);
    EXPECT_EQ(nested.str(), "    <list>\n      <item>x</item>\n    </list>");
}

TEST(XmlWriter, MarkupCharactersAreEscapedInValuesAndText)
{
    Element e(u"e", u"a<b & \"c\"\n\u00e9");
    // Attribute values and text are escaped alike. The reference for the line feed matters in the
    // attribute, where XML readers turn a raw line feed into a space.
    e.get_attr_str(u"v") = e.get_cdata();
    EXPECT_EQ(write(e), "<e v=\"a&lt;b &amp; &quot;c&quot;&#10;&#233;\">a&lt;b &amp; &quot;c&quot;&#10;&#233;</e>");
}

TEST(XmlWriter, CdataSectionsOnlyWhereTheTextFits)
{
    // A section has no escapes, so a text that cannot stand in one as it is falls back to entities
    // although the flag is set. Two brackets without the ">" do no harm and keep the section.
    struct Case {
        std::u16string text;
        const char* expected;
    } cases[] = {
        {u"x<y&z", "<e><![CDATA[x<y&z]]></e>"},
        {u"\u00e9\U0001F600", "<e><![CDATA[\xC3\xA9\xF0\x9F\x98\x80]]></e>"},
        // "]]>" would end the section early; control characters and a lone
        // surrogate cannot stand in one; a CR would be read back as LF by
        // other readers.
        {u"a]]>b", "<e>a]]&gt;b</e>"},
        {u"a\x01", "<e>a&#1;</e>"},
        {u"\xd800", "<e>&#55296;</e>"},
        {u"a\r\nb", "<e>a&#13;&#10;b</e>"},
        {u"a]]b", "<e><![CDATA[a]]b]]></e>"},
    };
    for (const auto& c : cases) {
        Element e(u"e", S(c.text));
        e.set_cdata_section(true);
        std::string written = write(e);
        EXPECT_EQ(written, c.expected);
        // Whichever form was chosen, the text read back has to be the same.
        ElementPtr back = read(written);
        EXPECT_EQ(back->get_cdata().view(), c.text) << written;
    }
}

// Whatever a value holds reads back as it was: a summary's or a session
// key's text must not change by being saved.
TEST(XmlWriter, EveryUnitReadsBackAsWritten)
{
    std::u16string every;
    // The counter is wider than 16 bits: a char16_t would wrap from 0xFFFF to 0 and the loop would
    // not end. Counting upwards also puts DBFF right before DC00, which makes a genuine pair,
    // U+10FC00, in the middle of the lone surrogates.
    for (uint4 u = 0; u <= 0xFFFF; ++u)
        every.push_back(char16_t(u));
    every += u"\U0001F600\xdc00\xd800";   // a pair, then a low and a high surrogate alone
    struct Row {
        const char* what;
        std::u16string text;
    } rows[] = {
        {"every unit in turn", every},
        {"control characters between letters", std::u16string(u"a\x01b\x1f") + u'\0' + u"c"},
        {"a lone surrogate at the end", u"x\xd83d"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (bool cdata : {false, true}) {
            Element e(u"e", S(row.text));
            e.set_cdata_section(cdata);
            e.get_attr_str(u"v") = S(row.text);
            ElementPtr back = read(write(e));
            // Compared inside EXPECT_TRUE so that a failure does not print both texts of more than
            // 65000 units.
            EXPECT_TRUE(back->get_cdata().view() == row.text) << "text, CDATA " << cdata;
            EXPECT_TRUE(back->get_attr_str(u"v").view() == row.text) << "attribute, CDATA " << cdata;
        }
    }
}

TEST(XmlWriter, EmptyChildPointerThrows)
{
    Element holder(u"h");
    ElementPtr bad = child(holder, "x");
    // Empties just the test's own pointer; the list still holds the element until its entry is
    // cleared below.
    bad.clear();
    // A list entry that holds nothing, as only a bug elsewhere could leave.
    auto pos = holder.begin();
    pos->clear();
    // Both the writer and the search look into the entry and throw, instead of passing over it in
    // silence.
    EXPECT_THROW(write(holder), Tev::SharedPtrException<Element>);
    EXPECT_THROW(holder.find_child(u"x"), Tev::SharedPtrException<Element>);
}

TEST(XmlWriter, RewritingAFormattedFileKeepsTheParentsText)
{
    Element root(u"root");
    child(root, "child");
    std::string first = write(root);
    EXPECT_EQ(first, "<root>\r\n  <child />\r\n</root>");
    ElementPtr back = read(first);
    // Text after a child replaces the text before it. Root therefore keeps the "\r\n" that stood
    // before its end tag, and not the "\r\n  " before the child.
    EXPECT_EQ(utf8(back->get_cdata()), "\r\n");
    // With white space as a text of its own, root no longer gets a line end before its end tag, so
    // the second writing differs from the first.
    EXPECT_EQ(write(*back), "<root>\r\n  <child /></root>");
}

// Texts far longer than the writer's buffer, with every kind of unit at
// every offset, come out as the pieces do one by one: nothing is lost or
// doubled where the buffer is handed on.
TEST(XmlWriter, LongTextsAsTheirPiecesOneByOne)
{
    const std::u16string pieces[] = {u"plain", u"<", u"&", u"\"", u"'", u">", u"\u00e9", u"\u20ac",
                                     u"\U0001F600", u"\n", u"\t", u"\x01", u"\xd800", u"\xdc00",
                                     u"\x7f", u"]]", u"x"};
    // A fixed seed gives the same text on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::u16string text, name;
    std::string encoded;
    while (text.size() < 100000) {
        const std::u16string& piece = pieces[rng() % std::size(pieces)];
        // Between 0 and 39 letters go before each piece, which moves the pieces to ever different
        // offsets in the writer's buffer.
        for (std::size_t n = rng() % 40; n > 0; --n)
            text += char16_t(u'a' + n % 26);
        text += piece;
    }
    // Entity by entity: the short texts, whose forms the table above pins.
    for (std::size_t i = 0; i < text.size();) {
        // A high surrogate directly followed by a low one is a single character and has to be
        // handed over as two units, or it would get two references. Besides the emoji, the lone
        // surrogate pieces can meet this way when no letters fall between them.
        std::size_t n = (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                         text[i + 1] <= 0xDFFF)
                            ? 2
                            : 1;
        std::ostringstream one;
        Tev::Xml::encode_entities(one, S(text.substr(i, n)));
        encoded += one.str();
        i += n;
    }
    std::ostringstream whole;
    Tev::Xml::encode_entities(whole, S(text));
    EXPECT_EQ(whole.str(), encoded);

    Element e(u"e", S(text));
    e.get_attr_str(u"v") = S(text);
    EXPECT_EQ(write(e, false, false), "<e v=\"" + encoded + "\">" + encoded + "</e>");

    // Names and CDATA sections as UTF-8, also beyond the buffer.
    for (int i = 0; i < 40000; ++i)
        name += i % 7 == 0 ? u"\u00e9" : i % 11 == 0 ? u"\U0001F600" : u"n";
    // Keeps what may stand in a section: no control characters, no surrogates and no ">", without
    // which "]]>" cannot occur. A single unfit unit would make the writer use entities for the
    // whole text.
    std::u16string section;
    for (const char16_t c : text)
        if (c >= 0x20 && c != '>' && (c < 0xD800 || c > 0xDFFF))
            section += c;
    Element big(S(name), S(section));
    big.set_cdata_section(true);
    std::string written = write(big, false, false);
    EXPECT_EQ(written, "<" + utf8(S(name)) + "><![CDATA[" + utf8(S(section)) + "]]></" + utf8(S(name)) + ">");
    EXPECT_EQ(read(written)->get_cdata().view(), section);
}

// A child of a class of its own writes itself to the stream: what the
// writer holds for the stream goes there first, and the writing goes on
// after it in order.
TEST(XmlWriter, ChildOfItsOwnClassWritesInOrder)
{
    class Signed : public Element {
    public:
        Signed() : Element(u"signed") {}
        // Ignores everything but the level and so writes no indentation of its own. That is why
        // its line starts at the margin in the expected text while its neighbours have two spaces.
        void output(std::ostream& out, bool, int level, bool, bool) override
        {
            out << "<signed level=\"" << level << "\" />";
        }
    };
    Element root(u"root");
    child(root, "before", "1");
    root.add_child(ElementPtr(new Signed));
    child(root, "after", "2");
    EXPECT_EQ(write(root, true, false),
              "<root>\n  <before>1</before>\n<signed level=\"1\" />\n  <after>2</after>\n</root>");
}

// ---- reader ------------------------------------------------------------------------------------

TEST(XmlReader, ConfigurationDocument)
{
    // The byte order mark, the declaration, the document type and the comment before the root are
    // all passed over. Either kind of quote, spaces around the equal sign and a raw "<" in a value
    // are accepted, and end tags match without regard to case.
    const char* text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                       "<!DOCTYPE settings>\r\n"
                       "<!-- written by hand -->\r\n"
                       "<Settings version = '2.1' Name=\"a &quot;b&quot; 'c' <d>\">\r\n"
                       "  <!-- window -->\r\n"
                       "  <window x=\"10\" y=\"-20\" maximised=\"TRUE\"/>\r\n"
                       "  <recent>\r\n"
                       "    <file>C:\\data\\caf\xC3\xA9.dat</file>\r\n"
                       "    <file>&lt;none&gt; &#233;&#x20AC;&#128512;</file>\r\n"
                       "    <?editor keep?>\r\n"
                       "  </recent>\r\n"
                       "  <script><![CDATA[if (a < b && c) { x = \"]]\"; }]]></script>\r\n"
                       "  <empty></EMPTY >\r\n"
                       "</settings>trailing bytes";
    std::istringstream in(text);
    // Starts with a name, an attribute and a child of its own, to show that reading replaces all
    // three.
    Element root(u"old");
    root.get_attr_str(u"stale") = u"1";
    child(root, "stale");
    root.input(in);
    EXPECT_EQ(utf8(root.get_name()), "Settings");
    EXPECT_FALSE(root.has_attr(u"stale"));
    EXPECT_EQ(utf8(root.get_attr_str(u"VERSION")), "2.1");
    EXPECT_EQ(utf8(root.get_attr_str(u"name")), "a \"b\" 'c' <d>");
    // Window, recent, script and empty: the stale child is gone, and comments do not count as
    // children.
    ASSERT_EQ(root.child_count(), 4u);
    ElementPtr window = root.find_elem(u"window");
    EXPECT_EQ(window->get_attr_int4(u"y"), -20);
    EXPECT_TRUE(window->get_attr_bool(u"maximised"));
    EXPECT_EQ(window->get_parent(), &root);
    ElementPtr recent = root.find_elem(u"recent");
    EXPECT_EQ(utf8(recent->find_elem(u"file")->get_cdata()), "C:\\data\\caf\xC3\xA9.dat");
    EXPECT_EQ(utf8(recent->find_elem(u"file", 1)->get_cdata()), "<none> \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // The text before the processing instruction: white space after it is skipped.
    EXPECT_EQ(utf8(recent->get_cdata()), "\r\n    ");
    ElementPtr script = root.find_elem(u"script");
    // The two brackets inside the section are text, because the section ends at "]]>" and not
    // before.
    EXPECT_EQ(utf8(script->get_cdata()), "if (a < b && c) { x = \"]]\"; }");
    EXPECT_TRUE(script->is_cdata_section());
    EXPECT_FALSE(recent->is_cdata_section());
    EXPECT_FALSE(root.find_elem(u"empty")->has_children());
    EXPECT_TRUE(root.find_elem(u"empty")->get_cdata().empty());
    std::string rest;
    // The reader stops right after the root's end tag and takes nothing more from the stream, so a
    // caller can go on reading from there.
    std::getline(in, rest);
    EXPECT_EQ(rest, "trailing bytes");
}

TEST(XmlReader, TextAndCdata)
{
    // Text and sections that follow each other are joined, so x and a section of a]]b give
    // "xa]]b", but text after a child replaces what came before it: before<b/>after leaves
    // "after". References are decoded in text and left alone in a section. In "a]]]>" the last two
    // brackets belong to the end mark and the first is text.
    struct Case {
        const char* xml;
        const char* text;
        // Set as soon as the element had a section, even an empty one or one between pieces of
        // ordinary text.
        bool cdata_section;
    } cases[] = {
        {"<a> two\n lines\t</a>", " two\n lines\t", false},
        {"<a>x<![CDATA[a]]b]]></a>", "xa]]b", true},
        {"<a><![CDATA[x&amp;y]]></a>", "x&amp;y", true},
        {"<a><![CDATA[a]]]></a>", "a]", true},
        {"<a><![CDATA[a]]]]></a>", "a]]", true},
        {"<a>x<![CDATA[<y>]]>z&amp;</a>", "x<y>z&", true},
        {"<a><![CDATA[a]]><![CDATA[b]]></a>", "ab", true},
        {"<a><![CDATA[]]></a>", "", true},
        {"<a>before<b/>after</a>", "after", false},
        {"<a>text<!-- note --></a>", "text", false},
        {"<a><!-- x -- y --></a>", "", false},
        {"<a>&#65;&#x41;&AMP;</a>", "AA&", false},
        {"<a>caf\xE9</a>", "caf\xC3\xA9", false},
    };
    for (const auto& c : cases) {
        ElementPtr e = read(c.xml);
        EXPECT_EQ(utf8(e->get_cdata()), c.text) << c.xml;
        EXPECT_EQ(e->is_cdata_section(), c.cdata_section) << c.xml;
    }
}

TEST(XmlReader, MalformedInput)
{
    struct Case {
        // A string because one row has a zero byte; its length, 6, is given there since the
        // literal would otherwise end at that byte.
        std::string xml;
        const char* message;
        uint4 line, column;
    } cases[] = {
        {"", "Element never started", 0, 0},
        {"  \n ", "Element never started", 1, 1},
        {"x<a/>", "Invalid character", 0, 1},
        {"\n\n  x", "Invalid character", 2, 3},
        {std::string("\xEF\x00<a/>", 6), "Invalid character in byte order mark", 0, 2},
        {"\xEF\xBB<a/>", "Invalid character in byte order mark", 0, 3},
        {"<a", "Element never started", 0, 2},
        {"<a><b>", "Element started but not stopped", 0, 6},
        {"<a>\n<b>text", "Element started but not stopped", 1, 7},
        {"<a>\n<b></b>\n", "Element never started", 2, 0},
        {"<a b c='1'/>", "No equal sign for an attribute", 0, 6},
        {"<a b=1/>", "Attribute value improperly quoted", 0, 6},
        {"<a></b>", "End tag mismatch", 0, 7},
        {"<a>\n<b></c>\n</a>", "End tag mismatch", 1, 7},
        {"<a></a x>", "Invalid content in end tag", 0, 8},
        {"<a/x>", "Invalid content in end tag", 0, 4},
        {"<a>x &nbsp; y</a>", "invalid XML entity", 0, 14},
        {"<a b='&bogus;'/>", "invalid XML entity", 0, 14},
        {"<a>&#xZZ;</a>", "invalid XML entity", 0, 10},
        {"<a><!-- c -->text</a>", "Invalid character", 0, 14},
        {"<a><?pi?>\n x</a>", "Invalid character", 1, 2},
        {"<![CDATA[x]]>y<a/>", "Invalid character", 0, 14},
    };
    for (const auto& c : cases) {
        try {
            read(c.xml);
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const ParsingError& e) {
            // The expected text is built from the same numbers that the getters are checked
            // against, so the text and the getters cannot drift apart.
            std::string expected = "XML Parsing Error\",\"" + std::string(c.message) + "\",\"" +
                                   std::to_string(c.line) + "\",\"" + std::to_string(c.column) + "\"";
            EXPECT_EQ(e.what(), expected) << c.xml;
            EXPECT_EQ(e.get_line(), c.line) << c.xml;
            EXPECT_EQ(e.get_column(), c.column) << c.xml;
        }
    }
}

TEST(XmlReader, FailedStreamAndPartialTree)
{
    std::istringstream failed("<a/>");
    // The text is well-formed, so the exception can come only from the state of the stream.
    failed.setstate(std::ios_base::failbit);
    Element e(u"e");
    EXPECT_THROW(e.input(failed), ParsingError);

    // What was read before the failure stays.
    Element partial(u"p");
    std::istringstream in("<root a='1'><one/><two>");
    EXPECT_THROW(partial.input(in), ParsingError);
    EXPECT_EQ(utf8(partial.get_name()), "root");
    // The second child counts although its end tag is missing: a child is attached to its parent
    // before its content is read.
    EXPECT_EQ(partial.child_count(), 2u);
}

TEST(XmlReader, WhatWasReadBeforeAFailureStays)
{
    // An attribute stays once its value has been read and decoded in full; z, which fails in
    // various places, is absent. A repeated name keeps the spelling it first had and takes the
    // last value, so x='1' X='2' x='4' leaves x=4.
    struct Case {
        const char* xml;
        const char* attributes;   // of the element that failed, in order
        // A run of text is added as a whole or not at all. After "x" and the section "y", the run
        // "z &bogus;" adds nothing, not even the z, although decode_entity by itself keeps what
        // comes before a bad reference.
        const char* text;         // of that element
    } cases[] = {
        {"<a x='1' y=\"2\" z='&bogus;'/>", "x=1 y=2 ", ""},
        {"<a x='1' y='2'", "x=1 y=2 ", ""},
        {"<a x='1' y='2' z", "x=1 y=2 ", ""},
        {"<a x='1' y='2' z=", "x=1 y=2 ", ""},
        {"<a x='1' y='2' z='3", "x=1 y=2 ", ""},
        {"<a x='1' y='2' z=3/>", "x=1 y=2 ", ""},
        {"<a x='1' X='2' y='3' x='4' w", "x=4 y=3 ", ""},
        {"<r><c p='1' q='2' r='&#xZZ;'/></r>", "p=1 q=2 ", ""},
        {"<r><c/><c p='1' q='2'", "p=1 q=2 ", ""},
        // A text that fails leaves the text before it.
        {"<a x='1'>caf\xC3\xA9 &bogus; y</a>", "x=1 ", ""},
        {"<a>x<!-- c -->y &bogus;</a>", "", "x"},
        {"<a>x<![CDATA[y]]>z &bogus;</a>", "", "xy"},
    };
    for (const auto& c : cases) {
        Element root(u"old");
        root.get_attr_str(u"stale") = u"1";
        std::istringstream in(c.xml);
        EXPECT_THROW(root.input(in), ParsingError) << c.xml;
        // Reading stopped inside the newest element, which is the last child on each level, so
        // following last children from the root leads to it.
        const Element* failed = &root;
        while (failed->has_children())
            failed = std::prev(failed->end())->get();
        std::string attributes;
        for (auto it = failed->attr_begin(); it != failed->attr_end(); ++it)
            attributes += utf8(it->first) + "=" + utf8(it->second) + " ";
        EXPECT_EQ(attributes, c.attributes) << c.xml;
        EXPECT_EQ(utf8(failed->get_cdata()), c.text) << c.xml;
    }
}

TEST(XmlReader, AttributeValuesStayPutWhileOthersComeAndGo)
{
    // However many attributes a read element has (the root, or a child made
    // by the reader), a value held by reference stays where it is while
    // others are removed and added, and an element read into again holds
    // only the new attributes.
    auto name = [](const char* prefix, int i) { return StrUni((prefix + std::to_string(i)).c_str(), true); };
    for (int count : {1, 2, 3, 64, 70}) {
        std::string attributes;
        for (int i = 0; i < count; ++i)
            attributes += " n" + std::to_string(i) + "='" + std::to_string(i) + "'";
        ElementPtr root = read("<r" + attributes + "><c" + attributes + "/></r>");
        // Both the element that input was called on and one the reader made itself are tested.
        for (Element* e : {root.get(), root->begin()->get()}) {
            const std::string where = utf8(e->get_name()) + " with " + std::to_string(count) + " attributes";
            // Holds the addresses of the values before anything changes. The addresses of
            // even-numbered values are dead once those attributes are removed and are not used
            // after that.
            std::vector<StrUni*> held;
            for (int i = 0; i < count; ++i)
                held.push_back(&e->get_attr_str(name("n", i)));
            // The even names go, then as many new names as there were at first are added, then the
            // even ones come back. Freed places can be filled again while the odd values are still
            // held by address.
            for (int i = 0; i < count; i += 2)
                EXPECT_TRUE(e->remove_attr(name("n", i))) << where;
            for (int i = 0; i < count; ++i)
                e->get_attr_str(name("m", i)) = name("new", i);
            for (int i = 0; i < count; i += 2)
                e->set_attr_int4(-i, name("n", i));
            for (int i = 0; i < count; ++i) {
                StrUni& value = e->get_attr_str(name("n", i));
                if (i % 2 == 1) {
                    // Comparing addresses shows that the value was not moved; comparing its text
                    // on the next line shows that nothing was written over it.
                    EXPECT_EQ(&value, held[i]) << where << ", n" << i;
                    EXPECT_EQ(utf8(value), std::to_string(i)) << where << ", n" << i;
                } else {
                    EXPECT_EQ(utf8(value), std::to_string(-i)) << where << ", n" << i;
                }
                EXPECT_EQ(utf8(e->get_attr_str(name("m", i))), "new" + std::to_string(i)) << where;
            }
            // The original names are all back and an equal number of new ones came in, so 70
            // attributes become 140.
            EXPECT_EQ(std::distance(e->attr_begin(), e->attr_end()), 2 * count) << where;
        }

        // The child outlives its parent's reading of another document.
        ElementPtr child = *root->begin();
        // Shares the name n1 with what root holds. The listing below must show its new value 4,
        // none of the old names beside it, and the order by name instead of the order in the
        // document.
        std::istringstream again("<b q='1' p='2' o='3' n1='4'/>");
        root->input(again);
        std::string read_again;
        for (auto it = root->attr_begin(); it != root->attr_end(); ++it)
            read_again += utf8(it->first) + "=" + utf8(it->second) + " ";
        EXPECT_EQ(read_again, "n1=4 o=3 p=2 q=1 ") << count << " attributes before";
        // Reading again dropped root's children, so the pointer held here keeps this one alive,
        // without a parent but with its attributes intact.
        EXPECT_EQ(child->get_parent(), nullptr);
        EXPECT_EQ(std::distance(child->attr_begin(), child->attr_end()), 2 * count);
    }
}

TEST(XmlReader, DeeplyNestedDocumentReadsWritesAndDies)
{
    // Reading, writing and the release of the tree at the end of the test each have to handle this
    // depth without a nested call per level.
    const int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<n>";
    text += "x";
    for (int i = 0; i < depth; ++i)
        text += "</n>";
    ElementPtr root = read(text);
    // Written without indentation, since at two spaces a level the output would grow with the
    // square of the depth.
    std::string written = write(*root, false, false, false);
    EXPECT_EQ(written, text);
}

// ---- random trees written, read back and cross-checked ------------------------------------------

void expect_same_tree(const Element& a, const Element& b, const std::string& where)
{
    // A failed assertion leaves this function but not the test that called it. The dumps below
    // turn each tree into lines, so a difference anywhere in the tree shows up in one comparison
    // of lists.
    ASSERT_EQ(utf8(a.get_name()), utf8(b.get_name())) << where;
    std::vector<std::string> da, db;
    dump_tree(a, 0, da);
    dump_tree(b, 0, db);
    EXPECT_EQ(da, db) << where;
}

TEST(XmlRoundTrip, RandomTreesAgainstXmllintAndElementTree)
{
    // Lives until the end of the test, because the outside programs read the files from it.
    Tev::Testing::TempDir dir;
    std::mt19937 rng(20240611);
    std::vector<std::string> files;
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        ElementPtr tree = random_tree(rng, 4);
        // Trees 0 to 3 already cover the four combinations of layout and line end, and the rest
        // repeat them.
        bool format = i % 2 == 0, crlf = i % 3 == 0;
        std::string text = write(*tree, format, crlf, true);
        std::string where = "tree " + std::to_string(i) + ":\n" + text;
        ElementPtr back = read(text);
        expect_same_tree(*tree, *back, where);
        // Without line ends between elements the tree read back writes the
        // same bytes again (formatted, parents keep the line-end white space).
        if (!format) {
            EXPECT_EQ(write(*back, false, crlf, true), text) << where;
        }
        files.push_back(dir.write("t" + std::to_string(i) + ".xml", text).string());
        // Collects what the Python program is to print: a line with the file's number, then the
        // dump of that tree in the form dump_tree gives it.
        expected.push_back("FILE " + std::to_string(i));
        dump_tree(*tree, 0, expected);
    }
    // The checks within this process are done by now; a missing program skips the comparison with
    // the outside parsers and nothing else.
    if (!Tev::Testing::have_program("xmllint"))
        GTEST_SKIP() << "xmllint missing";
    std::vector<std::string> lint{"xmllint", "--noout"};
    // The files go to a single run of the program instead of one run each.
    lint.insert(lint.end(), files.begin(), files.end());
    auto linted = Tev::Testing::run_process(lint);
    EXPECT_EQ(linted.exit_code, 0) << linted.err;

    std::vector<std::string> peer{Tev::Testing::python_program(), TEV_TEST_DIR "/peers/xml_tree_dump.py"};
    peer.insert(peer.end(), files.begin(), files.end());
    auto python = Tev::Testing::run_process(peer);
    ASSERT_EQ(python.exit_code, 0) << python.err;
    std::vector<std::string> lines = Tev::Testing::lines_of(python.out);
    // Checked before the loop so that the same index is valid in both lists.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], expected[i]) << "line " << i;
}

} // namespace

// ---- comparison, protected attributes and predicate search ----

namespace {

std::string xml_utf8(const StrUni& text)
{
    StrAsc bytes = text.to_utf8_joined();
    // Takes the length along, so a text with a zero byte inside is compared whole and not cut off
    // there.
    return std::string(bytes.c_str(), bytes.length());
}

TEST(XmlEquals, PairsOfTrees)
{
    // equals ignores letter case in element names, attribute names, attribute values and leaf
    // text, while equals_exact does not. Both ignore the text of an element that has children,
    // which is why <d>one<c/></d> and <d>two<c/></d> match even exactly. The order of the children
    // counts.
    struct Row {
        const char* what;
        std::string a;
        std::string b;
        bool equal;
        bool exact;
    } rows[] = {
        {"the same tree", "<d name='a' type='5'><s id='1'>x</s></d>", "<d name='a' type='5'><s id='1'>x</s></d>", true, true},
        {"names in another letter case", "<Device/>", "<device/>", true, false},
        {"attribute values in another letter case", "<d name='Station'/>", "<d name='STATION'/>", true, false},
        {"leaf text in another letter case", "<d>abc</d>", "<d>ABC</d>", true, false},
        {"attribute names in another letter case are one attribute", "<d Name='a'/>", "<d name='a'/>", true, false},
        {"elements with children compare without their text", "<d>one<c/></d>", "<d>two<c/></d>", true, true},
        {"leaves with different text", "<d>one</d>", "<d>two</d>", false, false},
        {"another name", "<d/>", "<e/>", false, false},
        {"the same values under other attribute names", "<d a='1' b='2'/>", "<d a='1' c='2'/>", false, false},
        {"another attribute count", "<d a='1'/>", "<d a='1' b='2'/>", false, false},
        {"another child count", "<d a='1'><c/></d>", "<d a='1'><c/><c/></d>", false, false},
        {"children compared in order", "<d><a/><b/></d>", "<d><b/><a/></d>", false, false},
        {"a difference deep down", "<d><c><e x='1'/></c></d>", "<d><c><e x='2'/></c></d>", false, false},
        {"a text that differs in length only", "<d>ab</d>", "<d>ab </d>", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ElementPtr a = read(row.a), b = read(row.b);
        EXPECT_EQ(a->equals(*b), row.equal);
        // Asked both ways round, so that something present on one side and absent on the other
        // cannot be missed.
        EXPECT_EQ(b->equals(*a), row.equal);
        EXPECT_EQ(a->equals_exact(*b), row.exact);
    }
}

TEST(XmlEquals, ChildCountsDecideBeforeTheChildrenAreWalked)
{
    // An empty child pointer would throw if it were looked at.
    Element a(u"d"), b(u"d");
    a.add_child(ElementPtr(new Element(u"c")));
    b.add_child(ElementPtr(new Element(u"c")));
    b.add_child(ElementPtr(new Element(u"c")));
    // Reach the list through an element the reader made, then break a child.
    ElementPtr with_hole = read("<d><c/><c/></d>");
    *with_hole->begin() = ElementPtr();
    // One child against two: the counts differ, so the answer is there before the empty pointer is
    // reached. With two against two in the next line the children are walked, and the empty one
    // throws.
    EXPECT_FALSE(a.equals(*with_hole));
    EXPECT_THROW(b.equals(*with_hole), Tev::SharedPtrException<Element>);
}

TEST(XmlEquals, DeepTreesWithoutRecursion)
{
    std::string open, close;
    for (int i = 0; i < 200000; ++i) {
        open += "<a>";
        close += "</a>";
    }
    // The trees differ only in the letter case of the innermost text, so neither comparison can
    // decide before it reaches the bottom.
    ElementPtr a = read(open + "x" + close), b = read(open + "X" + close);
    EXPECT_TRUE(a->equals(*b));
    EXPECT_FALSE(a->equals_exact(*b));
}

// The name of each element the search tries, in order.
struct Recorder {
    // A pointer to the test's own list, so that a copy of the predicate still records into the
    // same place.
    std::vector<std::string>* tried;
    const char* wanted;
    bool operator()(const ElementPtr& e) const
    {
        std::string name = xml_utf8(e->get_name());
        tried->push_back(name);
        // Compares with letter case, unlike find_elem; the names in these trees are all lower
        // case.
        return name == wanted;
    }
};

TEST(XmlFindElemIf, OrderOfTheSearch)
{
    ElementPtr root = read("<r><a><x/><m/></a><b><m/><y/></b><m/></r>");
    // The direct children a, b, m are tried first. Then each child's subtree follows in turn: x
    // and m below a, m and y below b. That gives a, b, m, x, m, m, y in full, and a search for "m"
    // ends at the third name although a holds an m further up in the document.
    struct Row {
        const char* what;
        const char* wanted;
        bool descendants;
        std::vector<std::string> tried;
        bool found;
    } rows[] = {
        {"a direct child wins over an earlier grandchild", "m", true, {"a", "b", "m"}, true},
        {"without the flag nothing deeper is looked at", "x", false, {"a", "b", "m"}, false},
        {"subtrees child by child, each one's children first", "y", true,
         {"a", "b", "m", "x", "m", "m", "y"}, true},
        {"nothing matches", "z", true, {"a", "b", "m", "x", "m", "m", "y"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> tried;
        ElementPtr found = root->find_elem_if(Recorder{&tried, row.wanted}, row.descendants);
        EXPECT_EQ(tried, row.tried);
        // A search without a match returns an empty pointer and does not throw, unlike find_elem.
        // The found element is therefore looked at only when one is expected.
        EXPECT_EQ(!found.is_null(), row.found);
        if (row.found) {
            EXPECT_EQ(xml_utf8(found->get_name()), row.wanted);
        }
    }
}

TEST(XmlFindElemIf, ThePlannersPredicates)
{
    // Neither the settings nor the modem have a complete attribute, which counts as incomplete.
    // The settings come first in the document but lie one level deeper than the second logger, so
    // the search for the first incomplete element tells the two orders apart.
    ElementPtr plan = read(
        "<plan complete='true'>"
        "<station name='s1' complete='1'>"
        "<device name='Logger' type='7' complete='true'><setting id='12'>a</setting><setting id='34'>b</setting></device>"
        "<device name='logger' type='9' complete='false'/>"
        "<custom-modem name='My Modem'/>"
        "</station></plan>");
    // Names match without case, so "LOGGER" fits both devices and the type 9 picks the second; by
    // name alone the first one wins.
    struct Row {
        const char* what;
        // A function per row, because each predicate is a type of its own and could not be stored
        // in one field.
        std::function<ElementPtr()> search;
        std::string expected;   // the found element written out, empty: none
    } rows[] = {
        {"device by name and type", [&] { return plan->find_elem_if(Tev::Xml::DeviceByNameAndType{"LOGGER", 9}, true); },
         "<device complete=\"false\" name=\"logger\" type=\"9\" />"},
        {"device by name: the first in letter case too",
         [&] { return plan->find_elem_if(Tev::Xml::DeviceByName{"logger"}, true); }, "device 7"},
        {"no such device", [&] { return plan->find_elem_if(Tev::Xml::DeviceByName{"other"}, true); }, ""},
        {"custom modem by name", [&] { return plan->find_elem_if(Tev::Xml::CustomModemByName{"my modem"}, true); },
         "<custom-modem name=\"My Modem\" />"},
        {"setting by identifier", [&] { return plan->find_elem_if(Tev::Xml::SettingById{34}, true); },
         "<setting id=\"34\">b</setting>"},
        {"first incomplete element: the station's children before the settings of its first device",
         [&] { return plan->find_elem_if(Tev::Xml::FirstIncomplete{}, true); },
         "<device complete=\"false\" name=\"logger\" type=\"9\" />"},
        {"without the flag only the station is tried, and it is complete",
         [&] { return plan->find_elem_if(Tev::Xml::FirstIncomplete{}, false); }, ""},
        {"an element without complete is incomplete",
         [&] {
             return plan->find_elem_if(Tev::Xml::DeviceByName{"Logger"}, true)
                 ->find_elem_if(Tev::Xml::FirstIncomplete{}, false);
         },
         "<setting id=\"12\">a</setting>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ElementPtr found = row.search();
        if (row.expected.empty()) {
            EXPECT_TRUE(found.is_null());
        } else if (row.expected == "device 7") {
            ASSERT_FALSE(found.is_null());
            // The text "device 7" is a marker and not an expected output: this device has settings
            // inside, and its type is enough to tell it from the other logger.
            EXPECT_EQ(found->get_attr_int4(u"type"), 7);
        } else {
            ASSERT_FALSE(found.is_null());
            EXPECT_EQ(write(*found, false, false), row.expected);
        }
    }
}

TEST(XmlFindElemIf, ReadersErrorsPassOutAndTheTreeStaysAsItWas)
{
    // A predicate reads a number only after the name fits, so the rows use matching names to get
    // that far. The exception then leaves the search instead of counting as no match.
    struct Row {
        const char* what;
        std::string xml;
        std::function<ElementPtr(Element&)> search;
        std::string error;
    } rows[] = {
        {"a type that is no number", "<r><device name='a' type='x'/></r>",
         [](Element& r) { return r.find_elem_if(Tev::Xml::DeviceByNameAndType{"a", 1}, true); },
         "Failed to get attribute \"type\" from element \"device\""},
        {"a device without a type", "<r><device name='a'/></r>",
         [](Element& r) { return r.find_elem_if(Tev::Xml::DeviceByNameAndType{"a", 1}, true); },
         "Failed to get attribute \"type\" from element \"device\""},
        {"an id that is no number", "<r><x><setting id='one'/></x></r>",
         [](Element& r) { return r.find_elem_if(Tev::Xml::SettingById{1}, true); },
         "Failed to get attribute \"id\" from element \"setting\""},
        {"complete of yes", "<r><x complete='yes'/></r>",
         [](Element& r) { return r.find_elem_if(Tev::Xml::FirstIncomplete{}, false); },
         "Unable to interpret attribute as boolean"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ElementPtr root = read(row.xml);
        // The ordinary getters leave an empty attribute behind when one is missing. Comparing the
        // written tree before and after shows that a search does not: the device without a type
        // must not gain type="".
        std::string before = write(*root, false, false);
        try {
            row.search(*root);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), row.error);
        }
        EXPECT_EQ(write(*root, false, false), before) << "the search added nothing";
    }

    ElementPtr holed = read("<r><a/><b/></r>");
    *std::next(holed->begin()) = ElementPtr();
    // The first child is tried and does not match, so the search goes on to the empty entry and
    // throws there.
    EXPECT_THROW(holed->find_elem_if(Tev::Xml::DeviceByName{"x"}, false), Tev::SharedPtrException<Element>);
}

TEST(XmlFindElemIf, DeepTreesWithoutRecursion)
{
    std::string open, close;
    for (int i = 0; i < 200000; ++i) {
        open += "<a>";
        close += "</a>";
    }
    // The one match lies below 200000 levels, so the search has to go all the way down and keep
    // its place without nested calls.
    ElementPtr root = read("<r>" + open + "<setting id='5'/>" + close + "</r>");
    ElementPtr found = root->find_elem_if(Tev::Xml::SettingById{5}, true);
    ASSERT_FALSE(found.is_null());
    EXPECT_EQ(found->get_attr_uint4(u"id"), 5u);
}

TEST(XmlProtectedAttributes, SetThenGet)
{
    // Has to exist before the first value is encoded and stay until the last one is decoded.
    Tev::Testing::TestSecretKey key;
    struct Row {
        const char* what;
        StrUni value;
        std::string utf8;
    } rows[] = {
        {"ASCII", StrUni(u"pass word"), "pass word"},
        {"non-ASCII", StrUni(u"gr\u00fc\u00df \u5bc6"), "gr\xc3\xbc\xc3\x9f \xe5\xaf\x86"},
        {"beyond U+FFFF", StrUni(L"key\U0001F600"), "key\xf0\x9f\x98\x80"},
        {"empty", StrUni(), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Element e(u"device");
        e.set_attr_protected(row.value, u"pelgram-encryption-key");
        std::string stored = xml_utf8(e.get_attr_str(u"pelgram-encryption-key"));
        // The stored form is lower-case hexadecimal, and its length is a multiple of sixteen
        // digits, that is of eight bytes. The empty value meets both checks because it is stored
        // as an empty text.
        EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos) << stored;
        EXPECT_EQ(stored.size() % 16, 0u);
        // The same value and key give the same text each time, so the attribute can be compared
        // directly with the output of the encoding function.
        EXPECT_EQ(stored, std::string(encode_protected_text(row.value).c_str())) << "the one codec";
        StrAsc back = e.get_attr_protected(u"PELGRAM-ENCRYPTION-KEY");
        // Built with the length, so bytes left over after the text would make the comparison fail.
        EXPECT_EQ(std::string(back.c_str(), back.length()), row.utf8);
    }
}

TEST(XmlProtectedAttributes, WhatIsNotProtectedText)
{
    Tev::Testing::TestSecretKey key;
    ElementPtr e = read("<d odd='abc' word='not hex' big='" + std::string(1 << 20, '5') + "' empty=''/>");
    // Unlike the integer, boolean and string getters, this one does not add the missing attribute.
    EXPECT_EQ(e->get_attr_protected(u"absent").length(), 0u);
    EXPECT_FALSE(e->has_attr(u"absent")) << "reading adds nothing";
    EXPECT_EQ(e->get_attr_protected(u"empty").length(), 0u);
    EXPECT_EQ(e->get_attr_protected(u"word").length(), 0u) << "no digit pairs";
    // These texts do hold digit pairs but did not come from the encoder, so their decoded content
    // is not fixed here. What is fixed is that the length ends at the first zero byte and stays
    // within half the number of digits plus 8: the 2^20 digits of big are 2^19 bytes.
    for (const char16_t* name : {u"odd", u"big"}) {
        StrAsc text = e->get_attr_protected(name);
        EXPECT_EQ(std::strlen(text.c_str()), text.length()) << "ends at the first zero byte";
        EXPECT_LE(text.length(), (1u << 19) + 8);
    }
}

TEST(XmlProtectedAttributes, WithoutAKeyNothingIsWrittenInClear)
{
    // The argument false sets up the case in which no key can be found.
    Tev::Testing::TestSecretKey no_key(false);
    Element e(u"device");
    e.set_attr_str("old", u"password");
    try {
        // The exception has to come before the attribute is touched; the value "old" set above
        // shows whether it did.
        e.set_attr_protected(StrUni(u"open sesame"), u"password");
        ADD_FAILURE() << "no exception";
    } catch (const Tev::MsgExcept& error) {
        // Looks for the file's name in the message, so that a user can tell which key is missing,
        // and leaves the wording around it open.
        EXPECT_NE(std::string(error.what()).find("no-such.key"), std::string::npos) << error.what();
    }
    EXPECT_EQ(xml_utf8(e.get_attr_str(u"password")), "old") << "left as it was";
    e.set_attr_protected(StrUni(), u"other");
    EXPECT_EQ(e.get_attr_protected(u"other").length(), 0u) << "empty text needs no key";
}

// ---- colours, binary text, protected text and namespaces ----

std::string string_of_bin(const StrBin& b) { return std::string(reinterpret_cast<const char*>(b.data()), b.length()); }

TEST(XmlBinaryText, HexReading)
{
    // Digits are taken in pairs in either letter case, and reading ends at the first bad pair with
    // the bytes before it kept: "0a f" and "0a1" both leave 0a. White space is not skipped.
    struct Row {
        const char16_t* text;
        std::string bytes;   // what dest holds afterwards
        bool fails;
    } rows[] = {
        {u"0aFF", "\x0a\xff", false},
        {u"", "", false},
        {u"0a f", "\x0a", true},
        {u"0a1", "\x0a", true},
        {u" 0a", "", true},
        {u"0g", "", true},
        {u"0\u0130", "", true},   // a unit whose low byte is a digit
        {u"\uff10\uff10", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(xml_utf8(StrUni(row.text)));
        Element e(u"blob", StrUni(row.text));
        // Holds three bytes beforehand to show that the old content goes even when the first pair
        // is already bad.
        StrBin dest(reinterpret_cast<const unsigned char*>("old"), 3);
        if (row.fails) {
            try {
                e.get_cdata_hex(dest);
                ADD_FAILURE() << "no exception";
            } catch (const Tev::MsgExcept& error) {
                EXPECT_STREQ(error.what(), "Invalid binary content");
            }
        } else {
            e.get_cdata_hex(dest);
        }
        EXPECT_EQ(string_of_bin(dest), row.bytes);
    }
}

TEST(XmlBinaryText, HexAndBase64RoundTrips)
{
    Element e(u"blob", u"earlier text");
    // Hexadecimal is written in lower case although the reader takes both, and it replaces the
    // earlier text.
    e.set_cdata_hex(StrBin("\x0a\xff", 2));
    EXPECT_EQ(xml_utf8(e.get_cdata()), "0aff");
    // One byte of each value, so that zero bytes and bytes above 127 are covered; the Base64 rows
    // below take their input from the start of it.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    e.set_cdata_hex(StrBin(all.data(), uint4(all.size())));
    StrBin back;
    e.get_cdata_hex(back);
    EXPECT_EQ(string_of_bin(back), all);

    // Three bytes become four characters, and 48 bytes fill a line of 64, after which a line feed
    // follows even when nothing comes next. With 49 bytes the last one, 0x30, stands alone on the
    // second line as "MA==".
    struct Row {
        uint4 count;
        std::string text;   // written for the bytes 0, 1, 2, ...
    } rows[] = {
        {0, ""},
        {3, "AAEC"},
        {48, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v\n"},
        {49, "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4v\nMA=="},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        // Put back for each row, so that writing no bytes at all is seen to clear the text.
        e.set_cdata(u"earlier text");
        e.set_cdata_base64(all.data(), row.count);
        EXPECT_EQ(xml_utf8(e.get_cdata()), row.text);
        StrBin decoded(reinterpret_cast<const unsigned char*>("old"), 3);
        e.get_cdata_base64(decoded);
        EXPECT_EQ(string_of_bin(decoded), all.substr(0, row.count));
    }
    // Read as it stands in a file: indented lines and CR LF.
    ElementPtr read_back = read("<b>\r\n  AAEC\r\n  AwQF\r\n</b>");
    StrBin decoded;
    // White space between the groups is skipped here, unlike in hexadecimal text, so AAEC and AwQF
    // give the six bytes 0 to 5.
    read_back->get_cdata_base64(decoded);
    EXPECT_EQ(string_of_bin(decoded), all.substr(0, 6));
}

TEST(XmlColours, AttributesAndText)
{
    Element e(u"shape");
    // A missing attribute gives the colour value 0 and is added empty, as with the numeric
    // getters.
    EXPECT_EQ(e.get_attr_colour(u"fill").get_value(), 0u);
    ASSERT_TRUE(e.has_attr(u"fill")) << "an absent attribute is added";
    EXPECT_EQ(e.get_attr_str(u"fill").length(), 0u);

    // The value holds alpha in its top byte, then red, green and blue: RGBA(1,2,3,1) is ff 01 02
    // 03, an alpha of 1 being the full 255. The hexadecimal form comes out with full alpha, and
    // text that is no colour gives 0 without an exception.
    struct Row {
        const char* text;
        uint4 value;
    } rows[] = {
        {"RGBA(1,2,3,1)", 0xff010203},
        {"RGBA(1,2,3)", 0x00010203},      // alpha left as read from 0
        {"0x10203", 0xff010203},
        {"nonsense", 0},
        {"", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        e.get_attr_str(u"FILL") = StrUni(row.text, true);
        EXPECT_EQ(e.get_attr_colour(u"fill").get_value(), row.value);
        e.set_cdata(StrUni(row.text, true));
        EXPECT_EQ(e.get_cdata_colour().get_value(), row.value);
    }

    // Three components make an opaque colour, as the alpha of 1 in the written text shows.
    Tev::RgbaColour opaque(200, 100, 50);
    e.get_attr_str(u"fill") = u"some older text";
    e.set_attr_colour(opaque, u"fill");
    EXPECT_EQ(xml_utf8(e.get_attr_str(u"fill")), "RGBA(200,100,50,1)");
    EXPECT_EQ(e.get_attr_colour(u"fill"), opaque);
    e.set_cdata(u"older");
    e.set_cdata_colour(opaque);
    EXPECT_EQ(xml_utf8(e.get_cdata()), "RGBA(200,100,50,1)");
    EXPECT_EQ(e.get_cdata_colour(), opaque);
}

TEST(XmlProtectedText, CharacterDataRoundTrip)
{
    Tev::Testing::TestSecretKey key;
    Element e(u"secret", u"in clear");
    e.set_cdata_protected(StrUni(u"gr\u00fc\u00df"));
    std::string stored = xml_utf8(e.get_cdata());
    // Character data uses the same encoding as attributes, so its text too must equal the output
    // of the encoding function.
    EXPECT_EQ(stored, std::string(encode_protected_text(StrUni(u"gr\u00fc\u00df")).c_str()));
    EXPECT_EQ(stored.size() % 16, 0u);
    StrAsc back = e.get_cdata_protected();
    EXPECT_EQ(std::string(back.c_str(), back.length()), "gr\xc3\xbc\xc3\x9f");
    // Text that is not in the encoded form reads as empty instead of throwing.
    e.set_cdata(u"not hex");
    EXPECT_EQ(e.get_cdata_protected().length(), 0u);
}

TEST(XmlProtectedText, WithoutAKeyNothingIsWrittenInClear)
{
    Tev::Testing::TestSecretKey key(false);
    Element e(u"secret", u"before");
    // Encoding fails before the text is replaced, so the old content must still be there
    // afterwards.
    EXPECT_THROW(e.set_cdata_protected(StrUni(u"password")), Tev::MsgExcept);
    EXPECT_EQ(xml_utf8(e.get_cdata()), "before");
}

TEST(XmlNamespaces, UriOfAPrefix)
{
    // The prefix x is declared on three levels with three URIs, so each row shows which
    // declaration was reached. The one on c is spelt in capitals, and q sets the default namespace
    // to nothing.
    ElementPtr root = read("<r xmlns='urn:default' xmlns:x='urn:outer'>"
                           "<p xmlns:x='urn:parent'><c XMLNS:X='urn:own'/><d/></p>"
                           "<q xmlns=''><e/></q><s><t/></s></r>");
    // Follows the names down from the root; an empty path gives the root itself. The plain
    // pointers stay valid because root owns the tree for the whole test.
    auto at = [&](std::initializer_list<const char16_t*> path) {
        Element* e = root.get_rep();
        for (const char16_t* name : path)
            e = e->find_elem(name).get_rep();
        return e;
    };
    // The search climbs from the element itself and stops at the nearest declaration, even an
    // empty one, so e below q gets no URI although the root has a default. Without a colon the
    // default applies, while a colon with nothing before it finds nothing. The part after the
    // colon plays no role: "x:" resolves like "x:item".
    struct Row {
        std::initializer_list<const char16_t*> path;
        const char16_t* name;
        const char* uri;
    } rows[] = {
        {{u"p", u"d"}, u"x:item", "urn:parent"},
        {{u"p", u"c"}, u"x:item", "urn:own"},
        {{u"p", u"c"}, u"X:item", "urn:own"},
        {{u"s", u"t"}, u"x:item", "urn:outer"},
        {{u"s", u"t"}, u"item", "urn:default"},
        {{u"q", u"e"}, u"item", ""},          // the nearest declaration is empty
        {{u"s", u"t"}, u"y:item", ""},
        {{u"s", u"t"}, u"x:", "urn:outer"},
        {{}, u":item", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(xml_utf8(StrUni(row.name)));
        EXPECT_EQ(xml_utf8(at(row.path)->get_namespace_uri(StrUni(row.name))), row.uri);
    }
    Element lone(u"lone");
    EXPECT_EQ(lone.get_namespace_uri(u"x:a").length(), 0u);
}

TEST(XmlNamespaces, DeepTreeAndHugeText)
{
    // Two hundred thousand levels: the look-up climbs without recursion, and
    // a text of a million digits decodes in one pass.
    std::string open, close;
    for (int i = 0; i < 200000; ++i) {
        open += "<a>";
        close += "</a>";
    }
    ElementPtr root = read("<r xmlns:x='urn:top'>" + open + "<leaf>" + std::string(1 << 20, 'f') + "</leaf>" +
                           close + "</r>");
    Element* e = root.get_rep();
    // Follows first children to the innermost element, the leaf with the long text.
    while (e->has_children())
        e = e->begin()->get_rep();
    EXPECT_EQ(xml_utf8(e->get_namespace_uri(u"x:leaf")), "urn:top");
    StrBin bytes;
    e->get_cdata_hex(bytes);
    // Two digits make a byte, so 2^20 digits give 2^19 bytes.
    EXPECT_EQ(bytes.length(), 1u << 19);
}

// ---- where the reader found each element ----

// Each element's text as its offsets cut it from the input, in document order.
void collect_spans(Element& e, const std::string& input, Tev::Xml::ElementSpans& spans, std::vector<std::string>& texts)
{
    Tev::Xml::ElementSpan span = spans[&e];
    // last is the offset of the final byte itself and not one past it, hence the + 1. Both offsets
    // count bytes from the start of the input, the byte order mark included.
    texts.push_back(input.substr(std::size_t(span.first), std::size_t(span.last - span.first + 1)));
    for (const ElementPtr& child : e)
        collect_spans(*child, input, spans, texts);
}

TEST(XmlSpans, EachElementCutsOutItsOwnText)
{
    // Holds markup that is not an element: <x/> in a comment, "<" in a value and <h/> in a
    // section. A space after the opening "<" and one before the closing ">" are part of an
    // element's span.
    const std::string input = "\xEF\xBB\xBF<?xml version='1.0'?>\r\n<!-- <x/> -->\n"
                              "<r a='<&gt;'>\n  <e>t &amp; u</e>< f b=\"1\" />"
                              "<g><![CDATA[<h/>]]></g >\n<i>\xC3\xA9<j/></i></r>";
    // In document order, parents before their children. The span of r runs to the end of the input
    // and encloses the others.
    const std::vector<std::string> expected = {
        input.substr(input.find("<r a")),
        "<e>t &amp; u</e>",
        "< f b=\"1\" />",
        "<g><![CDATA[<h/>]]></g >",
        "<i>\xC3\xA9<j/></i>",
        "<j/>",
    };
    using Tev::Testing::TrickleBuffer;
    using Tev::Testing::UnbufferedBuffer;
    // The offsets must not depend on how much of the input the stream has at hand, so the same
    // document is read through three kinds of buffer.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        // In place, a byte per refill, and one byte at a time without a buffer.
        std::unique_ptr<std::streambuf> buffer;
        if (way == 0)
            buffer = std::make_unique<std::stringbuf>(input);
        else if (way == 1)
            buffer = std::make_unique<TrickleBuffer>(input);
        else
            buffer = std::make_unique<UnbufferedBuffer>(input);
        std::istream in(buffer.get());
        Element root(u"");
        // Starts with a leftover entry under a null key. It has to be gone after reading, or the
        // count below would be seven.
        Tev::Xml::ElementSpans spans{{nullptr, {}}};
        Tev::Xml::input_with_spans(root, in, spans);
        // Checked before collect_spans runs, because its look-up by spans[&e] could add an entry
        // for an element that has none.
        EXPECT_EQ(spans.size(), expected.size()) << "one span an element, nothing else";
        std::vector<std::string> texts;
        collect_spans(root, input, spans, texts);
        EXPECT_EQ(texts, expected);
    }
    // A document cut short: the element not ended has no end.
    std::istringstream cut("<r><a/><b>");
    Element root(u"");
    Tev::Xml::ElementSpans spans;
    EXPECT_THROW(Tev::Xml::input_with_spans(root, cut, spans), ParsingError);
    EXPECT_EQ(spans[&root].first, 0);
    // The value -1 marks an element whose end was not reached; its start is recorded all the same.
    EXPECT_EQ(spans[&root].last, -1);
    // A child that was complete before the failure has both offsets: <r> takes bytes 0 to 2 and
    // <a/> bytes 3 to 6.
    EXPECT_EQ(spans[root.begin()->get_rep()].last, 6);
}

} // namespace

