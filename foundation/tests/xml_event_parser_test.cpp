/*
 * Exercises a pull parser for XML: each parse_next reads the stream up to one event and leaves
 * that event's names and value in the parser. Code 1 is a start tag, 2 an attribute, 3 the end of
 * an inner element and 4 the end of the root, which closes the document. The tests turn events
 * into text lines and compare them with hand-written lists or with Python's xml.sax. Start tags
 * are read twice, first for namespace declarations and then for attributes, so the same text also
 * goes through streams that cannot seek or that hold little at a time.
 */
#include "foundation/xml_event_parser.h"

#include "foundation/tests/support/xml_samples.h"
#include "testsupport/process.h"
#include "testsupport/stream_buffers.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <iomanip>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using Tev::Xml::EventParser;
using Tev::Xml::ParsingError;
using namespace Tev::Testing::XmlSamples;

// One line per event in the form of peers/xml_sax_events.py.
std::string describe(const EventParser& p, int event)
{
    // Names and values are written as hex, so that a line break or bar inside a value cannot upset
    // the line format that the Python side has to match.
    std::string line = std::to_string(event) + " " + hex(p.get_element_namespace()) + " | " + hex(p.get_element_name());
    if (event == EventParser::event_attribute)
        line += " | " + hex(p.get_attribute_namespace()) + " | " + hex(p.get_attribute_name()) + " | " +
                hex(p.get_value());
    else if (event != EventParser::event_start_element)
        line += " | " + hex(p.get_value());
    return line;
}

std::vector<std::string> events_of(std::istream& in)
{
    EventParser parser;
    std::vector<std::string> events;
    for (;;) {
        int event = parser.parse_next(in);
        events.push_back(describe(parser, event));
        if (event == EventParser::event_end_document)
            return events;
    }
}

std::vector<std::string> events_of(const std::string& text)
{
    std::istringstream in(text);
    return events_of(in);
}

// Events in a readable form: code, {namespace}name, attribute and value.
// The fields an event does not set are empty.
std::vector<std::string> readable_events(const std::string& text)
{
    std::istringstream in(text);
    EventParser p;
    std::vector<std::string> events;
    for (int event = 0; event != EventParser::event_end_document;) {
        event = p.parse_next(in);
        // The parser must empty the attribute fields for other events; a name left from an earlier
        // attribute would show here.
        if (event != EventParser::event_attribute) {
            EXPECT_TRUE(p.get_attribute_name().empty()) << text << ", event " << events.size();
            EXPECT_TRUE(p.get_attribute_namespace().empty()) << text << ", event " << events.size();
        }
        if (event == EventParser::event_start_element) {
            EXPECT_TRUE(p.get_value().empty()) << text << ", event " << events.size();
        }
        std::string line = std::to_string(event) + " {" + utf8(p.get_element_namespace()) + "}" +
                           utf8(p.get_element_name());
        if (event == EventParser::event_attribute)
            line += " {" + utf8(p.get_attribute_namespace()) + "}" + utf8(p.get_attribute_name()) + "=" +
                    utf8(p.get_value());
        else if (event != EventParser::event_start_element)
            line += " [" + utf8(p.get_value()) + "]";
        events.push_back(line);
    }
    return events;
}

using Lines = std::vector<std::string>;

TEST(XmlEventParser, DeclarationRootTwoAttributesAndAChild)
{
    // The white space before child is not reported, and the line break after it is dropped as
    // leading space, so the root ends with empty text.
    EXPECT_EQ(readable_events("<?xml version=\"1.0\"?>\n<root a=\"1\" b='two'>\n  <child>text</child>\n</root>"),
              (Lines{"1 {}root", "2 {}root {}a=1", "2 {}root {}b=two", "1 {}child", "3 {}child [text]",
                     "4 {}root []"}));
}

TEST(XmlEventParser, PrefixesResolveToTheirUris)
{
    // The prefix u is never declared: its element gets an empty namespace and no error.
    // Declarations give no attribute events of their own.
    EXPECT_EQ(readable_events("<c:item xmlns:c='urn:c' c:a='1' b='2'><u:x/><y/></c:item>"),
              (Lines{"1 {urn:c}item", "2 {urn:c}item {urn:c}a=1", "2 {urn:c}item {}b=2", "1 {}x", "3 {}x []",
                     "1 {}y", "3 {}y []", "4 {urn:c}item []"}));
    // A default namespace reaches descendants and attributes without a prefix.
    EXPECT_EQ(readable_events("<r xmlns=\"urn:d\"><i a=\"1\"/></r>"),
              (Lines{"1 {urn:d}r", "1 {urn:d}i", "2 {urn:d}i {urn:d}a=1", "3 {urn:d}i []", "4 {urn:d}r []"}));
    // Several colons: the name is the last part, the prefix the one before.
    EXPECT_EQ(readable_events("<a:b:c xmlns:b='urn:b'/>"), (Lines{"1 {urn:b}c", "4 {urn:b}c []"}));
}

// The namespace of names without a prefix follows the default declarations
// of the open elements, also where elements at one depth differ.
TEST(XmlEventParser, DefaultNamespaceFollowsTheOpenElements)
{
    // In the first case a, b, c and e are siblings: urn:1 ends with a, so b and its y have no
    // namespace, while d takes urn:2 from c.
    struct Case {
        const char* xml;
        Lines events;
    } cases[] = {
        {"<r><a xmlns='urn:1' x='1'/><b y='2'/><c xmlns='urn:2'><d z='3'/></c><e/></r>",
         {"1 {}r", "1 {urn:1}a", "2 {urn:1}a {urn:1}x=1", "3 {urn:1}a []", "1 {}b", "2 {}b {}y=2", "3 {}b []",
          "1 {urn:2}c", "1 {urn:2}d", "2 {urn:2}d {urn:2}z=3", "3 {urn:2}d []", "3 {urn:2}c []", "1 {}e",
          "3 {}e []", "4 {}r []"}},
        // An empty declaration takes the default away below it.
        {"<r xmlns='urn:r'><a xmlns=''><b/></a><c/></r>",
         {"1 {urn:r}r", "1 {}a", "1 {}b", "3 {}b []", "3 {}a []", "1 {urn:r}c", "3 {urn:r}c []",
          "4 {urn:r}r []"}},
        // Declared after the attribute, and again: the last one counts.
        {"<a x='1' xmlns='urn:late' xmlns='urn:later'/>", {"1 {urn:later}a", "2 {urn:later}a {urn:later}x=1",
                                                           "4 {urn:later}a []"}},
        // Attributes with and without a prefix in turn.
        {"<p:a xmlns:p='urn:p' xmlns='urn:d' b='1' p:c='2' d='3'/>",
         {"1 {urn:p}a", "2 {urn:p}a {urn:d}b=1", "2 {urn:p}a {urn:p}c=2", "2 {urn:p}a {urn:d}d=3",
          "4 {urn:p}a []"}},
        // Only the lower-case name declares; the upper-case one is still
        // passed over as a declaration.
        {"<a XMLNS='urn:x' b='1'/>", {"1 {}a", "2 {}a {}b=1", "4 {}a []"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readable_events(c.xml), c.events) << c.xml;
}

TEST(XmlEventParser, ResolvePrefixSearchesTheOpenElementsFromTheInside)
{
    // The inner declaration is written with a capital P and still answers for p, because prefixes
    // match without regard to case.
    std::istringstream in("<r xmlns:p='urn:outer' xmlns='urn:d'><s xmlns:P='urn:inner'><t/></s></r>");
    EventParser p;
    EXPECT_EQ(p.parse_next(in), EventParser::event_start_element);
    EXPECT_EQ(utf8(p.resolve_prefix(u"p")), "urn:outer");
    EXPECT_EQ(p.parse_next(in), EventParser::event_start_element);
    EXPECT_EQ(utf8(p.resolve_prefix(u"p")), "urn:inner");
    // An empty prefix asks for the default namespace, here inherited from r; an unknown prefix
    // gives an empty string.
    EXPECT_EQ(utf8(p.resolve_prefix(StrUni())), "urn:d");
    EXPECT_EQ(utf8(p.resolve_prefix(u"none")), "");
    EXPECT_EQ(p.parse_next(in), EventParser::event_start_element);
    EXPECT_EQ(p.parse_next(in), EventParser::event_end_element);
    // At the end event of s its declarations are already out of force, so p means the outer URI
    // again.
    EXPECT_EQ(p.parse_next(in), EventParser::event_end_element);
    EXPECT_EQ(utf8(p.resolve_prefix(u"p")), "urn:outer");
}

// A stream that cannot seek: the declarations are still found.
class OneWayBuffer : public std::streambuf {
public:
    // The get area has to point into the member, because the parameter of the same name has been
    // moved from. No seek function is overridden, so the defaults of std::streambuf make seeks
    // fail.
    explicit OneWayBuffer(std::string text) : text(std::move(text)) { setg(this->text.data(), this->text.data(), this->text.data() + this->text.size()); }

private:
    std::string text;
};

// A stream whose buffer holds one byte at a time.
using Tev::Testing::TrickleBuffer;

TEST(XmlEventParser, StartTagsAreReadTwiceOnAnyStream)
{
    // The root uses prefix p in its name and first attribute before declaring it, so the whole tag
    // must be read before its first event can be given.
    const std::string text = "<p:root p:first='1' xmlns:p='urn:late'>\n<p:in xmlns:p='urn:inner' p:a='2'/>\n</p:root>";
    const Lines expected{"1 {urn:late}root", "2 {urn:late}root {urn:late}first=1", "1 {urn:inner}in",
                         "2 {urn:inner}in {urn:inner}a=2", "3 {urn:inner}in []", "4 {urn:late}root []"};
    EXPECT_EQ(readable_events(text), expected);

    Tev::Testing::TempDir dir;
    // Binary mode keeps the bytes as written, without line-end translation on Windows.
    std::ifstream file(dir.write("late.xml", text), std::ios::binary);
    EXPECT_EQ(events_of(file), events_of(text));

    OneWayBuffer buffer(text);
    std::istream one_way(&buffer);
    EXPECT_EQ(events_of(one_way), events_of(text));

    TrickleBuffer trickle(text);
    std::istream trickled(&trickle);
    EXPECT_EQ(events_of(trickled), events_of(text));
}

TEST(XmlEventParser, TextValues)
{
    // Leading white space of a text is dropped and trailing space kept. A comment does not end the
    // text, but the space after it goes as well, whereas space after a CDATA section stays. A
    // child starts the text anew, so "before" is lost. An end tag A closes a, because case is
    // ignored in the match.
    struct Case {
        const char* xml;
        const char* value;
    } cases[] = {
        {"<a>  lead and trail  </a>", "lead and trail  "},
        {"<a>one <!-- note --> two</a>", "one two"},
        {"<a>x <![CDATA[ <raw> &amp; ]]> y</a>", "x  <raw> &amp;  y"},
        {"<a><![CDATA[a]]]></a>", "a]"},
        {"<a><?pi data?>after</a>", "after"},
        {"<a>&lt;&#233;&#x20AC;&#128512;&amp;</a>", "<\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80&"},
        {"<a>before<b/>after</a>", "after"},
        {"<a></A>", ""},
    };
    for (const auto& c : cases) {
        auto events = readable_events(c.xml);
        EXPECT_EQ(events.back(), std::string("4 {}a [") + c.value + "]") << c.xml;
    }
}

TEST(XmlEventParser, ValueConversions)
{
    // The words true and false count in either case; otherwise the leading number decides and what
    // follows it is ignored, so " -12x" is read as -12 and is true. Without a number the
    // conversion fails.
    struct Case {
        const char* value;
        int boolean; // -1: fails
    } cases[] = {{"TRUE", 1}, {"false", 0}, {"5", 1}, {"0", 0}, {" -12x", 1}, {"abc", -1}};
    for (const auto& c : cases) {
        std::istringstream in(std::string("<a v='") + c.value + "'/>");
        EventParser p;
        // Moves past the start tag; the value readers work on the current event, so each attribute
        // needs a parse_next of its own.
        p.parse_next(in);
        ASSERT_EQ(p.parse_next(in), EventParser::event_attribute);
        if (c.boolean < 0)
            EXPECT_THROW(p.get_value_bool(), std::invalid_argument) << c.value;
        else
            EXPECT_EQ(p.get_value_bool(), c.boolean == 1) << c.value;
    }
    // 70000 is above the 65535 of uint2 but fits int4; 4294967295 is the highest uint4 and above
    // the 2147483647 of int4.
    std::istringstream in("<a u='70000' n='-1' w='65535' big='4294967295'/>");
    EventParser p;
    p.parse_next(in);
    p.parse_next(in);
    EXPECT_EQ(p.get_value_int4(), 70000);
    try {
        p.get_value_uint2();
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "value conversion error");
    }
    p.parse_next(in);
    EXPECT_EQ(p.get_value_int4(), -1);
    p.parse_next(in);
    EXPECT_EQ(p.get_value_uint2(), 65535);
    p.parse_next(in);
    EXPECT_EQ(p.get_value_uint4(), 4294967295u);
    EXPECT_THROW(p.get_value_int4(), std::invalid_argument);
}

// The wider and floating readers of an attribute value; "err" marks the
// conversion error of the reader's kind.
TEST(XmlEventParser, WideAndFloatingValueConversions)
{
    // The integer readers stop at the first character after the digits, so 1.5e3 gives 1 while the
    // floating reader gives 1500. Numbers outside the range are errors and are not cut down: 40000
    // exceeds the 32767 of int2, and 9223372036854775808 is one above the int8 limit. An empty
    // value is an error for the integers but 0 for the floating reader.
    struct Case {
        const char* value;
        const char* int2;    // the result, or "err"
        const char* int8;
        const char* real;
    } cases[] = {
        {"12", "12", "12", "12"},
        {" 12abc", "12", "12", "12"},
        {"-32768", "-32768", "-32768", "-32768"},
        {"40000", "err", "40000", "40000"},
        {"-9223372036854775808", "err", "-9223372036854775808", "-9.22337e+18"},
        {"9223372036854775808", "err", "err", "9.22337e+18"},
        {"", "err", "err", "0"},
        {"abc", "err", "err", "err"},
        {"-Inf", "err", "err", "-inf"},
        {"1.5e3", "1", "1", "1500"},
        {"nan", "err", "err", "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::istringstream in(std::string("<a v='") + c.value + "'/>");
        EventParser p;
        p.parse_next(in);
        ASSERT_EQ(p.parse_next(in), EventParser::event_attribute);
        // Turns a result or a conversion error into text, so that one table column holds either;
        // the message is checked here, since integer and floating readers use different ones.
        auto text_of = [](auto read, const char* message) -> std::string {
            try {
                std::ostringstream out;
                out << std::setprecision(6) << read();
                return out.str();
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), message);
                return "err";
            }
        };
        EXPECT_EQ(text_of([&] { return p.get_value_int2(); }, "value conversion error"), c.int2);
        EXPECT_EQ(text_of([&] { return p.get_value_int8(); }, "value conversion error"), c.int8);
        EXPECT_EQ(text_of([&] { return p.get_value_double(); }, "invalid floating point conversion"), c.real);
        // The three readers above run on one event, so a conversion, even a failed one, must not
        // alter the value.
        EXPECT_EQ(p.get_value(), StrUni(c.value, true)) << "the value stays";
    }
}

TEST(XmlEventParser, DateValues)
{
    std::istringstream in("<a d='2012-02-03T12:30:45.25' bad='soon'/>");
    EventParser p;
    p.parse_next(in);
    p.parse_next(in);
    // The last argument is the fraction of the second in nanoseconds: .25 becomes 250000000.
    EXPECT_EQ(p.get_value_date(), Tev::ZirDate(2012, 2, 3, 12, 30, 45, 250000000));
    p.parse_next(in);
    EXPECT_THROW(p.get_value_date(), Tev::MsgExcept);
}

TEST(XmlEventParser, MalformedInput)
{
    // Line and column count from 0, and the column is the number of bytes read on that line, so 7
    // bytes without a line break end at 0, 7. An unquoted attribute is reported at the start of
    // its tag, column 1. A bad entity is found once its text or value is complete: &bogus; ends at
    // column 10 but is reported at 11, after the next "<" has been read.
    struct Case {
        std::string xml;
        const char* message;
        uint4 line, column;
    } cases[] = {
        {"", "invalid state tag", 0, 0},
        {" \nhello", "invalid state tag", 1, 1},
        {std::string("\xEF\xBB\x00<a/>", 7), "invalid state tag", 0, 3},
        {"<a>text", "incomplete tag", 0, 7},
        {"<a>\n<b", "incomplete tag", 1, 1},
        {"<a b=c>", "improperly quoted attribute", 0, 1},
        {"<a xmlns:p=x/>", "improperly quoted namespace", 0, 1},
        {"<a xmlns:p='x\"/>", "improperly quoted namespace", 0, 1},
        {"<a></b>", "wrong element termination name", 0, 7},
        {"<a></a x>", "improperly terminated element", 0, 8},
        {"<a/x>", "improperly terminated element", 0, 4},
        {"<a></a", "improperly terminated element", 0, 6},
        {"<a><!", "improper cdata encoding", 0, 5},
        {"<a><!-- x", "improper comment encoding", 0, 9},
        {"<a><!-- x -", "improper comment encoding", 0, 11},
        {"<a><![CDATA[x", "improperly encoded CDATA", 0, 13},
        {"<a><?pi", "incomplete tag", 0, 7},
        {"<a>&bogus;</a>", "invalid XML entity", 0, 11},
        {"<a b='&#;'/>", "invalid XML entity", 0, 10},
    };
    for (const auto& c : cases) {
        std::string expected = "XML Parsing Error\",\"" + std::string(c.message) + "\",\"" +
                               std::to_string(c.line) + "\",\"" + std::to_string(c.column) + "\"";
        // The whole text in the stream's buffer, and one byte at a time (the
        // parser takes bytes in place where the buffer holds them).
        std::istringstream whole(c.xml);
        TrickleBuffer trickle(c.xml);
        std::istream trickled(&trickle);
        // Both streams have to give the same message and position, so the counting must not depend
        // on how the buffer is filled.
        for (std::istream* in : {static_cast<std::istream*>(&whole), &trickled}) {
            EventParser p;
            try {
                for (int event = 0; event != EventParser::event_end_document;)
                    event = p.parse_next(*in);
                ADD_FAILURE() << "accepted: " << c.xml;
            } catch (const ParsingError& e) {
                EXPECT_EQ(e.what(), expected) << c.xml << (in == &whole ? "" : ", one byte at a time");
                // No event's fields are left behind.
                for (const StrUni* field : {&p.get_element_name(), &p.get_element_namespace(),
                                            &p.get_attribute_name(), &p.get_attribute_namespace(), &p.get_value()})
                    EXPECT_TRUE(field->empty()) << c.xml;
            }
        }
    }
}

// A tag whose name starts with ">" ends at once in the second pass, while the
// first pass ran on: the tags that start among the bytes kept for the second
// pass are read from them, and the rest follows.
TEST(XmlEventParser, TagsStartingAmongBytesReadAgain)
{
    // In each text the first tag opens an element with an empty name. The third text closes it,
    // which gives event 4; the first two leave it open and fail after the events listed. A null
    // error means that the text is accepted.
    struct Case {
        const char* xml;
        Lines events;
        const char* error;
    } cases[] = {
        {"<>x<y a='1'/>", {"1 {}", "1 {}y", "2 {}y {}a=1", "3 {}y []"}, "incomplete tag"},
        {"<> <y>b='1'>", {"1 {}", "1 {}y"}, "incomplete tag"},
        {"<> <y>b='1'></y></>", {"1 {}", "1 {}y", "3 {}y [b='1'>]", "4 {} []"}, nullptr},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.xml);
        EventParser p;
        Lines events;
        try {
            for (int event = 0; event != EventParser::event_end_document;) {
                event = p.parse_next(in);
                std::string line = std::to_string(event) + " {}" + utf8(p.get_element_name());
                if (event == EventParser::event_attribute)
                    line += " {}" + utf8(p.get_attribute_name()) + "=" + utf8(p.get_value());
                else if (event != EventParser::event_start_element)
                    line += " [" + utf8(p.get_value()) + "]";
                events.push_back(line);
            }
            EXPECT_EQ(c.error, nullptr) << c.xml;
        } catch (const ParsingError& e) {
            ASSERT_NE(c.error, nullptr) << c.xml << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.xml << ": " << e.what();
        }
        // Compared after a failure too, since the events before the error must have come out.
        EXPECT_EQ(events, c.events) << c.xml;
    }
}

TEST(XmlEventParser, NothingAfterTheEndOfTheDocument)
{
    std::istringstream in("<a/>");
    EventParser p;
    EXPECT_EQ(p.parse_next(in), EventParser::event_start_element);
    // An empty root gives its start and then at once the end of the document, with no event 3.
    EXPECT_EQ(p.parse_next(in), EventParser::event_end_document);
    EXPECT_THROW(p.parse_next(in), ParsingError);

    std::istringstream failed("<a/>");
    failed.setstate(std::ios_base::badbit);
    EventParser q;
    EXPECT_THROW(q.parse_next(failed), ParsingError);
}

// After the root's end the stream stands past the whole of the root's last
// start tag as the first pass read it, whether the tag lay in the stream's
// buffer or came a byte at a time: also where the second pass ended the tag
// sooner (an attribute named from "=", a name that starts with ">").
TEST(XmlEventParser, TheStreamStandsPastTheRootsTagAsTheFirstPassReadIt)
{
    // The member rest is what a later reader of the stream still finds. In the first case the
    // parser takes the four bytes of the tag and leaves "tail", so it must not read ahead for
    // good.
    struct Case {
        const char* xml;
        const char* rest;
    } cases[] = {
        {"<a/>tail", "tail"},
        {"<a b='1' c=\"2\" />tail", "tail"},
        {"<p:a xmlns:p='urn:p'>x</p:a>tail", "tail"},
        {"<r =' b=\"\" />'/>tail", ">tail"},
        {"<r b='1' =' c=\"\" />'/>tail", ">tail"},
        {"<> a='</>'/>tail", ">tail"},
    };
    for (const auto& c : cases) {
        std::istringstream in_place(c.xml);
        Tev::Testing::UnbufferedBuffer unbuffered(c.xml);
        std::istream byte_by_byte(&unbuffered);
        EXPECT_EQ(events_of(in_place), events_of(byte_by_byte)) << c.xml;
        in_place.clear();
        std::string rest((std::istreambuf_iterator<char>(in_place)), std::istreambuf_iterator<char>());
        EXPECT_EQ(rest, c.rest) << c.xml;
        EXPECT_EQ(unbuffered.rest(), c.rest) << c.xml;
    }
}

// The same documents through xml.sax give the same events.
TEST(XmlEventParser, SameEventsAsPythonSax)
{
    // The samples include a prefix used ahead of its declaration, a prefix declared again further
    // in, a byte order mark with non-ASCII names, and white space around "=" and before the ">" of
    // an end tag.
    std::vector<std::string> documents = {
        "<?xml version=\"1.0\"?>\n<root a=\"1\" b='two'>\n  <child>text</child>\n</root>",
        "<c:root xmlns:c=\"urn:c\" c:a=\"1\" plain=\"2\">\n"
        "  <item xmlns=\"urn:d\" x=\"3\"><c:sub c:y=\"4\">deep</c:sub></item>\n"
        "  <p:late p:attr=\"5\" xmlns:p=\"urn:late\"/>\n"
        "  <c:re xmlns:c=\"urn:other\"><c:in/></c:re>\n"
        "  <back c:z=\"6\"/>\n"
        "</c:root>",
        "<r xmlns=\"urn:d\"><s xmlns=\"urn:e\" a=\"1\"/><t/></r>",
        "<a>  lead and trail  <b/>  after  </a>",
        "<a>one <!-- c --> two<!-- d -->three</a>",
        "<a>x <![CDATA[ <raw> &amp; ]]> y<![CDATA[]]><![CDATA[a]]]></a>",
        "<a t=\"&lt;&#233;&#x20AC;&#128512;&quot;\">&amp;&apos;&gt; &#65;</a>",
        "<?xml version=\"1.0\"?><!DOCTYPE a><?pi data?><a><?inner x?>text</a><!-- tail -->",
        "<a x = \"it's\" y='say \"hi\"'\n   z\n=\n'3'/>",
        "\xEF\xBB\xBF<\xE5\x90\x8D\xE5\x89\x8D \xE5\xB1\x9E\xE6\x80\xA7=\"\xE5\x80\xA4\">"
        "\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88</\xE5\x90\x8D\xE5\x89\x8D>",
        "<list><i/><i></i><i>1</i><i><i>2</i></i></list>",
        "<a\n  b=\"1\"\n  c=\"2\"\n></a >",
    };
    // Documents as the writer makes them, leaf texts starting with a letter
    // (white space that starts a text is not reported, and a reference to a
    // white-space character would look the same to the Python side).
    std::mt19937 rng(7);
    for (int i = 0; i < 30; ++i) {
        auto tree = random_tree(rng, 3);
        std::vector<Tev::Xml::Element*> todo{tree.get()};
        while (!todo.empty()) {
            Tev::Xml::Element* e = todo.back();
            todo.pop_back();
            // A leaf text such as "  x" becomes "t  x", so its spaces no longer start the text.
            if (!e->has_children())
                e->set_cdata(U("t") + e->get_cdata());
            for (auto& c : *e)
                todo.push_back(c.get());
        }
        std::ostringstream out;
        // The two switches vary independently: i from 0 to 3 already gives the four combinations.
        tree->output(out, i % 2 == 0, 0, i % 3 == 0, true);
        documents.push_back(out.str());
    }

    Tev::Testing::TempDir dir;
    // Builds one command line, the script followed by a file for each document, so a single Python
    // process handles them.
    std::vector<std::string> peer{Tev::Testing::python_program(), TEV_TEST_DIR "/peers/xml_sax_events.py"};
    Lines expected;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        peer.push_back(dir.write("d" + std::to_string(i) + ".xml", documents[i]).string());
        // Each document's lines follow a FILE line with its number, which the script's output has
        // to match and which ties a difference to its document.
        expected.push_back("FILE " + std::to_string(i));
        for (auto& line : events_of(documents[i]))
            expected.push_back(line);
    }
    auto sax = Tev::Testing::run_process(peer);
    ASSERT_EQ(sax.exit_code, 0) << sax.err;
    Lines got = Tev::Testing::lines_of(sax.out);
    // The loop covers the shared length and stops at the first difference, since later lines may
    // differ as a consequence; the size check after it catches output that ends early or runs on.
    std::size_t n = std::min(got.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(expected[i], got[i]) << "line " << i;
    EXPECT_EQ(got.size(), expected.size());
}

} // namespace
