/*
 * Pins down the numeric, boolean and serial number components: what their descriptions read from
 * the catalogue, and how a value moves through text, binary, JSON, typed access and copying. Text
 * must fit the type and then the description's limits, setters convert first and check the limits
 * afterwards, and binary input skips the limits. Refusals are compared by kind through attempt(),
 * with the component's name as text where the exception is about its value. Python supplies the
 * reference for the byte order and the floating text, so those tests need its interpreter.
 */
#include "tunevo/settingcomp/comp_scalar.h"

#include "tunevo/settingcomp/tests/support/comp_fixture.h"
#include "testsupport/locale_guard.h"
#include "testsupport/process.h"
#include "tunevo/protocol/message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

namespace {

using namespace Tev::Tunevo::SettingComp;
using namespace Tev::Tunevo::SettingComp::Testing;
using Tev::SharedPtr;

// Limits are written with six digits whatever the description's own digits say: the smallest float
// reads 1.17549e-38 here and 1.175494e-38 in the component's text.
std::string min_text(const DescBase& desc)
{
    Tev::OStrAscStream out;
    desc.format_min(out);
    return out.str().to_string();
}

// Gives a text even when the XML sets no maximum, namely the largest value of the type.
std::string max_text(const DescBase& desc)
{
    Tev::OStrAscStream out;
    desc.format_max(out);
    return out.str().to_string();
}

// The outcome of the change; a refusal whose text is its own must name the
// component.
std::string refused_as_name(CompBase& comp, const std::function<void(CompBase&)>& change)
{
    Attempt result = attempt(comp, change);
    // Other kinds, such as read_error and bad_cast, are returned without a look at their text.
    // EXPECT is needed here, because an ASSERT can only be used in a function that returns
    // nothing.
    if (result.kind == "out_of_range" || result.kind == "invalid_argument") {
        EXPECT_EQ(result.text, comp.get_name().to_string()) << result.kind;
    }
    return result.kind;
}

TEST(ScalarDescriptions, KindsStartAtTheirDefaultMinimum)
{
    struct Case {
        const char* xml;
        uint4 code;
        // A new component starts at its minimum and not at zero, so a minimum of 10 gives 10. For
        // a floating kind without limits that is the smallest positive normal number; with a
        // maximum alone it becomes the lowest finite one.
        const char* first_value;
        const char* min;
        const char* max;
        // Zero for the whole number kinds and bool. A float has 7 and a double 15 unless the XML
        // sets digits, which changes the text and not the limits.
        int4 digits;
    } cases[] = {
        {"<int1 name='c'/>", 4, "-128", "-128", "127", 0},
        {"<uint1 name='c'/>", 1, "0", "0", "255", 0},
        {"<int2 name='c'/>", 5, "-32768", "-32768", "32767", 0},
        {"<uint2 name='c'/>", 2, "0", "0", "65535", 0},
        {"<int4 name='c'/>", 6, "-2147483648", "-2147483648", "2147483647", 0},
        {"<uint4 name='c'/>", 3, "0", "0", "4294967295", 0},
        {"<serial-no name='c'/>", 22, "0", "0", "4294967295", 0},
        {"<float name='c'/>", 8, "1.175494e-38", "1.17549e-38", "3.40282e+38", 7},
        {"<double name='c'/>", 9, "2.2250738585072e-308", "2.22507e-308", "1.79769e+308", 15},
        {"<bool name='c'/>", 7, "0", "0", "1", 0},
        // "bool" has no limits to read.
        {"<bool name='c' min='1' max='0'/>", 7, "0", "0", "1", 0},
        {"<uint2 name='c' min='10' max='20'/>", 2, "10", "10", "20", 0},
        {"<int1 name='c' min='-10'/>", 4, "-10", "-10", "127", 0},
        // 8-bit limits keep the low 8 bits of a 16-bit number.
        {"<uint1 name='c' max='300'/>", 1, "0", "0", "44", 0},
        {"<double name='c' digits='3' min='-1.5'/>", 9, "-1.5", "-1.5", "1.79769e+308", 3},
        // A maximum alone leaves zero and negative floating values allowed.
        {"<float name='c' max='100'/>", 8, "-3.402823e+38", "-3.40282e+38", "100", 7},
        // The lowest double: 15 digits would round past it (a text that does
        // not read back), so it shows the digits that do.
        {"<double name='c' max='1e3'/>", 9, "-1.7976931348623157e+308", "-1.79769e+308", "1000", 15},
    };
    for (const auto& c : cases) {
        SharedPtr<DescBase> desc = desc_of(c.xml);
        SharedPtr<CompBase> comp = comp_of(desc);
        EXPECT_EQ(desc->get_component_type(), c.code) << c.xml;
        EXPECT_EQ(text_of(*comp, false), c.first_value) << c.xml;
        EXPECT_EQ(min_text(*desc), c.min) << c.xml;
        EXPECT_EQ(max_text(*desc), c.max) << c.xml;
        EXPECT_EQ(comp->get_digits(), c.digits) << c.xml;
        // Worked out from the XML text, so that the rows need no column for it. One of the two
        // attributes is enough to count as having limits.
        bool has_limits = std::string(c.xml).find("min=") != std::string::npos ||
                          std::string(c.xml).find("max=") != std::string::npos;
        EXPECT_EQ(desc->has_max_min(), has_limits && desc->get_component_type() != type_bool) << c.xml;
    }
}

TEST(ScalarDescriptions, UnreadableLimitsFailTheCatalogue)
{
    struct Case {
        const char* xml;
        // 3000000000 is above the 2147483647 an int4 can hold and fails, whereas an 8-bit limit of
        // 300 is cut in the test above. Floating limits fail with the number parser's own message,
        // which names no attribute.
        const char* error;
    } cases[] = {
        {"<uint2 name='c' min='x'/>", "Failed to get attribute \"min\" from element \"uint2\""},
        {"<int4 name='c' max='3000000000'/>", "Failed to get attribute \"max\" from element \"int4\""},
        {"<float name='c' digits='many'/>", "Failed to get attribute \"digits\" from element \"float\""},
        {"<double name='c' max='abc'/>", "invalid floating point conversion"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_error(c.xml), c.error) << c.xml;
}

TEST(ScalarDescriptions, JsonFormAddsTheLimits)
{
    // Compared as one string, so the order of the members and the spacing between them are fixed
    // as well. A change to either breaks this test even when the values are right.
    EXPECT_EQ(json_of(*desc_of("<int2 name='Level' min='-5' max='7' read-only='1'/>")),
              "{\"name\": \"Level\",\"format_prefix\": \"\",\"format_postfix\": \"\",\"description\": \"\","
              "\"description_url\": \"\",\"description_is_file\": false,\"component_type\": 5,"
              "\"enable_expr\": \"\",\"read_only\": true,\"rules\": [],\"min_value\": -5,\"max_value\": 7,"
              "\"has_max_min\": true,\"digits\": 0}");
}

TEST(ScalarText, ParsingChecksTheLimits)
{
    struct Case {
        const char* xml;
        // White space in front is skipped, and a whole number ends at the first character that is
        // no digit, so "12abc" stores 12. A bool takes the whole word instead and refuses
        // "Truely". The letter of a serial number is refused here because it belongs to the
        // readable form.
        const char* text;
        // invalid_argument means that no value could be read from the text, out_of_range that one
        // was read but lies outside the limits. For uint2 with 10 to 20, empty text gives the
        // first and 25 the second.
        const char* outcome;
        const char* stored;   // the plain text afterwards, when stored
    } cases[] = {
        {"<uint2 name='speed' min='10' max='20'/>", "25", "out_of_range", nullptr},
        {"<uint2 name='speed' min='10' max='20'/>", "15", "stored", "15"},
        {"<uint2 name='speed' min='10' max='20'/>", "9", "out_of_range", nullptr},
        {"<uint2 name='speed'/>", "65535", "stored", "65535"},
        {"<uint2 name='speed'/>", "", "invalid_argument", nullptr},
        {"<uint2 name='speed'/>", "   ", "invalid_argument", nullptr},
        {"<int1 name='byte'/>", "-1", "stored", "-1"},
        {"<int1 name='byte' min='-10'/>", "-11", "out_of_range", nullptr},
        {"<int2 name='offset' min='-5' max='5'/>", "-6", "out_of_range", nullptr},
        {"<int4 name='count'/>", "12abc", "stored", "12"},
        {"<int4 name='count'/>", "  -7", "stored", "-7"},
        {"<uint4 name='count'/>", "4294967295", "stored", "4294967295"},
        {"<bool name='flag'/>", "1", "stored", "1"},
        {"<bool name='flag'/>", "0", "stored", "0"},
        {"<bool name='flag'/>", "yes", "invalid_argument", nullptr},
        // The words the summary pages show, as a summary edited by hand holds them.
        {"<bool name='flag'/>", "true", "stored", "1"},
        {"<bool name='flag'/>", "False", "stored", "0"},
        {"<bool name='flag'/>", "  TRUE", "stored", "1"},
        {"<bool name='flag'/>", "Truely", "invalid_argument", nullptr},
        {"<bool name='flag'/>", "", "invalid_argument", nullptr},
        {"<bool name='flag'/>", "2", "invalid_argument", nullptr},
        {"<float name='gain' max='100'/>", "-5", "stored", "-5"},
        {"<float name='gain' max='100'/>", "0", "stored", "0"},
        {"<float name='gain' max='100'/>", "150", "out_of_range", nullptr},
        {"<float name='gain' min='1' max='100'/>", "0.5", "out_of_range", nullptr},
        {"<float name='gain'/>", "0.1", "stored", "0.1"},
        {"<float name='gain'/>", "abc", "stored", "NAN"},
        {"<float name='gain'/>", "-inf", "stored", "-INF"},
        {"<float name='gain'/>", "", "invalid_argument", nullptr},
        // With limits, text that is no number is refused rather than stored as NaN.
        {"<float name='gain' min='0' max='1'/>", "abc", "out_of_range", nullptr},
        {"<double name='gain' min='0' max='1'/>", "inf", "out_of_range", nullptr},
        {"<double name='gain'/>", "-2.5e-3", "stored", "-0.0025"},
        {"<serial-no name='serial'/>", "1234", "stored", "1234"},
        {"<serial-no name='serial'/>", "A291", "invalid_argument", nullptr},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        std::string outcome = refused_as_name(*comp, [&](CompBase& x) { read_text(x, c.text, false); });
        EXPECT_EQ(outcome, c.outcome) << c.xml << " given '" << c.text << "'";
        // The test for null keeps a row that is wrongly accepted from being compared with a null
        // pointer.
        if (outcome == "stored" && c.stored) {
            EXPECT_EQ(text_of(*comp, false), c.stored) << c.xml << " given '" << c.text << "'";
            EXPECT_TRUE(comp->get_has_changed()) << c.xml;
        }
    }
}

TEST(ScalarText, NumbersTheTypeCannotHoldAreUnreadable)
{
    // Without limits as with them: a number beyond the kind's type is
    // refused as text the type cannot read (std::invalid_argument; the
    // description's limits alone give std::out_of_range), never cut to its
    // width or rounded to an infinity, and the value stays as it was.
    struct Case {
        const char* xml;
        // The rows sit at the edges of each type, such as 255 and 256 for uint1. "-1" is refused
        // for the unsigned kinds, where it would otherwise wrap to the largest value, while "-0"
        // is simply zero.
        const char* text;
        // The largest float is about 3.40282347e38, and rounding goes up to infinity from about
        // 3.40282357e38. So 3.40282356e38 still ends at the largest float, while 3.4028236e38 is
        // refused.
        const char* stored;   // the plain text afterwards, or nullptr when refused
    } cases[] = {
        {"<uint1 name='c'/>", "255", "255"},
        {"<uint1 name='c'/>", "256", nullptr},
        {"<uint1 name='c'/>", "300", nullptr},
        {"<uint1 name='c'/>", "70000", nullptr},
        {"<uint1 name='c'/>", "-1", nullptr},
        {"<uint1 name='c' max='200'/>", "300", nullptr},
        {"<int1 name='c'/>", "-128", "-128"},
        {"<int1 name='c'/>", "127", "127"},
        {"<int1 name='c'/>", "128", nullptr},
        {"<int1 name='c'/>", "-129", nullptr},
        {"<int1 name='c'/>", "40000", nullptr},
        {"<uint2 name='c'/>", "65535", "65535"},
        {"<uint2 name='c'/>", "65536", nullptr},
        {"<uint2 name='c'/>", "70000", nullptr},
        {"<uint2 name='c'/>", "-1", nullptr},
        {"<int2 name='c'/>", "-32768", "-32768"},
        {"<int2 name='c'/>", "32768", nullptr},
        {"<int2 name='c'/>", "-32769", nullptr},
        {"<uint4 name='c'/>", "4294967295", "4294967295"},
        {"<uint4 name='c'/>", "4294967296", nullptr},
        {"<uint4 name='c'/>", "-1", nullptr},
        {"<uint4 name='c'/>", "-0", "0"},
        {"<int4 name='c'/>", "-2147483648", "-2147483648"},
        {"<int4 name='c'/>", "2147483648", nullptr},
        {"<int4 name='c'/>", "-2147483649", nullptr},
        // Beyond 64 bits as well.
        {"<int4 name='c'/>", "99999999999999999999", nullptr},
        {"<uint4 name='c'/>", "-99999999999999999999", nullptr},
        {"<serial-no name='c'/>", "4294967296", nullptr},
        // The floating kinds: the largest finite values and what rounds to
        // them are taken; past them is out of range; what is too small to
        // hold becomes zero, and the infinities' own texts stay infinities.
        {"<float name='c'/>", "3.4028235e38", "3.402823e+38"},
        {"<float name='c'/>", "-3.40282356e38", "-3.402823e+38"},
        {"<float name='c'/>", "3.4028236e38", nullptr},
        {"<float name='c'/>", "1e40", nullptr},
        {"<float name='c'/>", "-1e39", nullptr},
        {"<float name='c'/>", "1e300", nullptr},
        {"<float name='c'/>", "1e-50", "0"},
        {"<float name='c'/>", "INF", "INF"},
        {"<float name='c'/>", "-inf", "-INF"},
        {"<double name='c'/>", "1.7976931348623157e308", "1.7976931348623157e+308"},
        {"<double name='c'/>", "1e309", nullptr},
        {"<double name='c'/>", "-1e400", nullptr},
        {"<double name='c'/>", ".5e999", nullptr},
        {"<double name='c'/>", "1e-400", "0"},
        {"<double name='c'/>", "nan", "NAN"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        // A new component holds its minimum, not an empty value, so this text is what a refused
        // row must still show.
        std::string before = text_of(*comp, false);
        // Cleared so that the mark afterwards tells whether this read set it: an accepted text has
        // to, a refused one must not.
        comp->set_has_changed(false);
        std::string outcome = refused_as_name(*comp, [&](CompBase& x) { read_text(x, c.text, false); });
        EXPECT_EQ(outcome, c.stored ? "stored" : "invalid_argument") << c.xml << " given '" << c.text << "'";
        // One branch is a std::string, so the pointer is converted only when it is not null.
        EXPECT_EQ(text_of(*comp, false), c.stored ? c.stored : before) << c.xml << " given '" << c.text << "'";
        EXPECT_EQ(comp->get_has_changed(), c.stored != nullptr) << c.xml << " given '" << c.text << "'";
    }
}

TEST(ScalarText, FloatingTextMatchesPrintfGeneralForm)
{
    struct Case {
        const char* xml;
        double value;
    } cases[] = {
        {"<double name='d' digits='3'/>", 1234.5},   {"<double name='d'/>", 0.1},
        {"<double name='d'/>", -123456789.125},      {"<double name='d' digits='17'/>", 1.0 / 3},
        {"<float name='f'/>", 0.1},                  {"<float name='f'/>", 3.0e-7},
        {"<float name='f' digits='2'/>", 65536},     {"<double name='d' digits='6'/>", 1e21},
    };
    std::string ours, values;
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        comp->set_double(c.value);
        ours += text_of(*comp, false) + "\n";
        char buffer[64];
        // Seventeen digits carry a double to Python without loss. The value is taken from the
        // component and not from the row, because a float holds 0.1 as 0.10000000149011612 and
        // Python has to format that same number.
        std::snprintf(buffer, sizeof buffer, "%d %.17g\n", comp->get_digits(), comp->get_double());
        values += buffer;
    }
    // Each line on standard input holds the digits and the value, and Python's %.*g follows the
    // general form of C's printf. The script prints one line for each, in the order in which ours
    // was built.
    auto py = Tev::Testing::run_python(
        "import sys\n"
        "for line in sys.stdin.read().split('\\n'):\n"
        "    if line:\n"
        "        d, v = line.split()\n"
        "        print('%.*g' % (int(d), float(v)))\n",
        {}, values);
    ASSERT_EQ(py.exit_code, 0) << py.err;
    EXPECT_EQ(ours, py.out);
}

// A logger's value at the ends of the range shows a text that reads back:
// where the description's digits would round past the largest number, the
// digits that read back exactly; elsewhere the digits stay the description's.
TEST(ScalarText, ValuesAtTheEndsOfTheRangeShowTextThatReadsBack)
{
    struct Case {
        const char* xml;
        const char* bytes;   // the logger's value
        // Fifteen digits would give 1.79769313486232e+308, which is above the largest double and
        // would be refused when read. A float cut to four digits would be 3.403e+38, also too
        // large, so nine digits are shown; seven give 3.402823e+38, which lies below the limit and
        // stays.
        const char* text;
        // False where the text rounds to a neighbouring number: 8.99e+307 can be read, but it is
        // not the value that was sent. Such rows only have to give the same text again.
        bool exact;          // the text reads back to the same bytes
    } cases[] = {
        {"<double name='c'/>", "7fefffffffffffff", "1.7976931348623157e+308", true},
        {"<double name='c'/>", "ffefffffffffffff", "-1.7976931348623157e+308", true},
        {"<double name='c' digits='3'/>", "7fefffffffffffff", "1.7976931348623157e+308", true},
        {"<double name='c' digits='17'/>", "7fefffffffffffff", "1.7976931348623157e+308", true},
        {"<double name='c'/>", "7fefffffffffffe0", "1.79769313486231e+308", false},
        {"<double name='c' digits='3'/>", "7fe0000000000000", "8.99e+307", false},
        {"<float name='c'/>", "7f7fffff", "3.402823e+38", false},
        {"<float name='c' digits='4'/>", "7f7fffff", "3.40282347e+38", true},
        {"<float name='c' digits='4'/>", "ff7fffff", "-3.40282347e+38", true},
        {"<float name='c' digits='8'/>", "7f7fffff", "3.4028235e+38", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xml) + " " + c.bytes);
        SharedPtr<CompBase> comp = comp_of(c.xml);
        // Set through the binary form, because these exact bit patterns could not be reached
        // through rounded text.
        read_binary(*comp, c.bytes);
        for (bool readable : {false, true}) {
            EXPECT_EQ(text_of(*comp, readable), c.text);
            SharedPtr<CompBase> back = comp_of(c.xml);
            EXPECT_EQ(attempt(*back, [&](CompBase& x) { read_text(x, c.text, readable); }).kind, "stored");
            EXPECT_EQ(text_of(*back, readable), c.text);
            if (c.exact) {
                EXPECT_EQ(binary_of(*back), c.bytes);
            }
        }
        SharedPtr<CompBase> back = comp_of(c.xml);
        // set_formatted is the other way in for text and has to accept what get_formatted gives,
        // just as the stream reader does above.
        EXPECT_EQ(attempt(*back, [&](CompBase& x) { x.set_formatted(comp->get_formatted(), true); }).kind, "stored");
        EXPECT_EQ(text_of(*back, false), c.text);
        // The JSON form reads back too: whole where the value is exact at its
        // digits, and always for a float, which travels as its double.
        SharedPtr<CompBase> from_json = comp_of(c.xml);
        EXPECT_EQ(attempt(*from_json, [&](CompBase& x) { read_json(x, json_of(*comp)); }).kind, "stored");
        if (c.exact || std::string(c.xml).starts_with("<float")) {
            EXPECT_EQ(binary_of(*from_json), c.bytes);
        }
    }
}

TEST(ScalarBinary, BigEndianFormsAgreeWithPythonStruct)
{
    struct Case {
        const char* xml;
        const char* text;
        // The ">" in the format asks Python for big-endian bytes without padding. The expression
        // is pasted into the script as it stands, so it has to be valid Python that yields bytes.
        const char* python;   // the same value packed by Python
    } cases[] = {
        {"<int1 name='c'/>", "-2", "struct.pack('>b', -2)"},
        {"<uint1 name='c'/>", "200", "struct.pack('>B', 200)"},
        {"<int2 name='c'/>", "-300", "struct.pack('>h', -300)"},
        {"<uint2 name='c'/>", "65000", "struct.pack('>H', 65000)"},
        {"<int4 name='c'/>", "-70000", "struct.pack('>i', -70000)"},
        {"<uint4 name='c'/>", "4000000000", "struct.pack('>I', 4000000000)"},
        {"<serial-no name='c'/>", "1090519331", "struct.pack('>I', 1090519331)"},
        {"<float name='c'/>", "1.5", "struct.pack('>f', 1.5)"},
        {"<float name='c'/>", "-0.1", "struct.pack('>f', -0.1)"},
        {"<double name='c'/>", "-2.25", "struct.pack('>d', -2.25)"},
        {"<double name='c'/>", "1e-300", "struct.pack('>d', 1e-300)"},
        {"<bool name='c'/>", "1", "struct.pack('>?', True)"},
        {"<bool name='c'/>", "0", "struct.pack('>?', False)"},
    };
    std::string program = "import struct\n";
    std::string ours;
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        read_text(*comp, c.text, false);
        std::string bytes = binary_of(*comp);
        ours += bytes + "\n";
        // Adds one printed line of hex for each row, in the same order as ours, so the two outputs
        // can be compared whole at the end.
        program += std::string("print(") + c.python + ".hex())\n";

        // Read back into a fresh component: the same value, the same bytes,
        // and the changed mark left as the component had it.
        SharedPtr<CompBase> back = comp_of(c.xml);
        back->set_has_changed(false);
        read_binary(*back, bytes);
        EXPECT_EQ(text_of(*back, false), text_of(*comp, false)) << c.xml << " " << c.text;
        EXPECT_EQ(binary_of(*back), bytes) << c.xml << " " << c.text;
        EXPECT_FALSE(back->get_has_changed()) << c.xml;
    }
    auto py = Tev::Testing::run_python(program);
    ASSERT_EQ(py.exit_code, 0) << py.err;
    EXPECT_EQ(ours, py.out);
}

TEST(ScalarBinary, ReadingTakesAnyValueAndRefusesCutMessages)
{
    // Device values are taken without the limits.
    SharedPtr<CompBase> speed = comp_of("<uint2 name='speed' min='10' max='20'/>");
    read_binary(*speed, "0019");
    // 0x0019 is 25, above the maximum of 20. The same number given as text is refused for this
    // description, so a component may show a value that it would not accept back.
    EXPECT_EQ(text_of(*speed, false), "25");
    // Any non-zero byte is true.
    SharedPtr<CompBase> flag = comp_of("<bool name='flag'/>");
    read_binary(*flag, "07");
    EXPECT_EQ(text_of(*flag, false), "1");

    // Each message is short of its kind's width, for example three bytes for a uint4, seven for a
    // double and none for a uint1. A cut message must not be filled up with zeros.
    struct Case {
        const char* xml;
        const char* bytes;
    } cases[] = {
        {"<uint4 name='c'/>", "000102"}, {"<double name='c'/>", "00010203040506"}, {"<int2 name='c'/>", "ff"},
        {"<uint1 name='c'/>", ""},       {"<float name='c'/>", "3f80"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        EXPECT_EQ(refused_as_name(*comp, [&](CompBase& x) { read_binary(x, c.bytes); }), "read_error") << c.xml;
    }
}

TEST(ScalarJson, NumbersAreCutTowardZeroToTheKindsWidth)
{
    Tev::Json::Array array;
    // One element for each row below, in the same order, because the reads walk through this array
    // one after the other.
    std::string text = "[3.9, -2.7, 70000.5, -1, 1e12, true]";
    Tev::IBuffStream in(text.data(), uint4(text.size()));
    array.parse(in);
    struct Case {
        const char* xml;
        // -2.7 becomes -2, whose low 8 bits are 254, and 70000.5 becomes 70000, which leaves 4464
        // in 16 bits. 1e12 is beyond even 32 bits and stops at the int4 maximum of 2147483647
        // instead of being cut.
        const char* value;
    } cases[] = {
        {"<int2 name='c'/>", "3"},          {"<uint1 name='c'/>", "254"},
        {"<uint2 name='c'/>", "4464"},      {"<uint4 name='c'/>", "4294967295"},
        {"<int4 name='c'/>", "2147483647"}, {"<bool name='c'/>", "1"},
    };
    uint4 index = 0;
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        comp->set_has_changed(false);
        // read_json takes the element at the index and returns the index of the next one, which is
        // how several components share one array.
        index = comp->read_json(array, index);
        EXPECT_EQ(text_of(*comp, false), c.value) << c.xml;
        EXPECT_FALSE(comp->get_has_changed()) << c.xml;
    }
    // Shows that each read moved on by exactly one element.
    EXPECT_EQ(index, array.size());
}

TEST(ScalarJson, WrongTypesAndMissingElementsAreRefused)
{
    struct Case {
        const char* xml;
        // Types are not converted in either direction: a number kind refuses true, and bool
        // refuses 1. Null does not stand for zero, and a nested array is not opened to reach its
        // number.
        const char* json;
        const char* outcome;
    } cases[] = {
        {"<int2 name='c'/>", "[\"12\"]", "bad_cast"},
        {"<uint2 name='c'/>", "[true]", "bad_cast"},
        {"<bool name='c'/>", "[1]", "bad_cast"},
        {"<int4 name='c'/>", "[null]", "bad_cast"},
        {"<double name='c'/>", "[[1]]", "bad_cast"},
        // The strings the JSON writer uses for NaN and the infinities are
        // read back by the floating kinds only.
        {"<int4 name='c'/>", "[\"NAN\"]", "bad_cast"},
        {"<float name='c'/>", "[\"nan\"]", "stored"},
        {"<double name='c'/>", "[\"-INF\"]", "stored"},
        {"<double name='c'/>", "[\"1.5\"]", "bad_cast"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        EXPECT_EQ(refused_as_name(*comp, [&](CompBase& x) { read_json(x, c.json); }), c.outcome)
            << c.xml << " " << c.json;
    }
    Tev::Json::Array empty;
    SharedPtr<CompBase> comp = comp_of("<int2 name='c'/>");
    // This std::out_of_range is about the index and not about the limits, so it is checked
    // directly and not through the helper that expects the component's name.
    EXPECT_THROW(comp->read_json(empty, 0), std::out_of_range);
}

TEST(ScalarForms, EveryFormRoundTripsByteForByte)
{
    struct Case {
        const char* xml;
        // Chosen at the ends of the types and at odd spots: 1.5e-45 rounds to the smallest float
        // above zero, and 16777216 is the first serial number that reaches into the top byte.
        const char* text;
    } cases[] = {
        {"<int1 name='c'/>", "-128"},          {"<uint1 name='c'/>", "255"},
        {"<int2 name='c'/>", "-1234"},         {"<uint2 name='c'/>", "65535"},
        {"<int4 name='c'/>", "-2147483648"},   {"<uint4 name='c'/>", "4294967295"},
        {"<serial-no name='c'/>", "16777216"}, {"<float name='c'/>", "-3.402823e+38"},
        {"<float name='c'/>", "1.5e-45"},      {"<double name='c'/>", "0.333333333333333"},
        {"<double name='c'/>", "NAN"},         {"<double name='c'/>", "-INF"},
        {"<bool name='c'/>", "1"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        read_text(*comp, c.text, false);
        for (bool readable : {false, true}) {
            // The wide form has the same characters.
            Tev::OStrUniStream wide;
            comp->format_wide(wide, readable);
            EXPECT_EQ(wide.str().to_utf8().to_string(), text_of(*comp, readable)) << c.xml << " " << c.text;
            SharedPtr<CompBase> back = comp_of(c.xml);
            read_text(*back, text_of(*comp, readable), readable);
            // Compared as text, because NaN does not equal itself and a comparison of numbers
            // would fail for that row.
            EXPECT_EQ(text_of(*back, readable), text_of(*comp, readable)) << c.xml << " " << c.text;
        }
        SharedPtr<CompBase> from_binary = comp_of(c.xml);
        read_binary(*from_binary, binary_of(*comp));
        // For a double this is stricter than the text round trip, since the bytes keep the digits
        // that the text rounds away.
        EXPECT_EQ(binary_of(*from_binary), binary_of(*comp)) << c.xml << " " << c.text;
        SharedPtr<CompBase> from_json = comp_of(c.xml);
        read_json(*from_json, json_of(*comp));
        EXPECT_EQ(json_of(*from_json), json_of(*comp)) << c.xml << " " << c.text;
        // copy_from takes the value and leaves the changed mark.
        SharedPtr<CompBase> copy = comp_of(c.xml);
        copy->set_has_changed(false);
        copy->copy_from(*comp);
        EXPECT_EQ(binary_of(*copy), binary_of(*comp)) << c.xml;
        EXPECT_FALSE(copy->get_has_changed()) << c.xml;
    }
    // Components of other kinds do not copy into each other.
    SharedPtr<CompBase> count = comp_of("<uint4 name='c'/>");
    // Both kinds hold a uint4, but the copy goes by the class of the source and not by the width
    // of its value.
    EXPECT_THROW(count->copy_from(*comp_of("<serial-no name='c'/>")), std::bad_cast);
    EXPECT_THROW(count->copy_from(*comp_of("<int4 name='c'/>")), std::bad_cast);
}

TEST(ScalarConversions, GettersWidenAndCut)
{
    struct Case {
        const char* xml;
        const char* text;
        // The narrow getters keep the low bits: -300 + 512 = 212 in 8 bits. They do not check the
        // range, so a caller who needs the true number has to ask for a type wide enough.
        uint1 u1;
        int2 i2;
        uint2 u2;
        // A floating value past the range stops at the limit of the type: 5e9 gives 2147483647 as
        // int4 and 4294967295 as uint4. The narrower getters then see only ones in the low bits,
        // hence 255 and -1.
        int4 i4;
        // A negative value wraps around 4294967296, so -2.75 is first cut to -2 and then comes out
        // as 4294967294.
        uint4 u4;
        // This getter gives no more than an int4 would: a uint4 of 4294967295 comes out as -1, and
        // 5e9 as 2147483647. Only get_double returns both of them whole.
        int8 i8;
        double d;
    } cases[] = {
        {"<int1 name='c'/>", "-1", 255, -1, 65535, -1, 4294967295u, -1, -1},
        {"<uint1 name='c'/>", "200", 200, 200, 200, 200, 200, 200, 200},
        {"<int2 name='c'/>", "-300", 212, -300, 65236, -300, 4294966996u, -300, -300},
        {"<uint4 name='c'/>", "4294967295", 255, -1, 65535, -1, 4294967295u, -1, 4294967295.0},
        {"<serial-no name='c'/>", "70000", 112, 4464, 4464, 70000, 70000, 70000, 70000},
        {"<float name='c'/>", "-2.75", 254, -2, 65534, -2, 4294967294u, -2, -2.75},
        {"<double name='c'/>", "70000.9", 112, 4464, 4464, 70000, 70000, 70000, 70000.9},
        {"<double name='c'/>", "5e9", 255, -1, 65535, 2147483647, 4294967295u, 2147483647, 5e9},
        {"<bool name='c'/>", "1", 1, 1, 1, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        read_text(*comp, c.text, false);
        EXPECT_EQ(comp->get_uint1(), c.u1) << c.xml << " " << c.text;
        EXPECT_EQ(comp->get_int2(), c.i2) << c.xml << " " << c.text;
        EXPECT_EQ(comp->get_uint2(), c.u2) << c.xml << " " << c.text;
        EXPECT_EQ(comp->get_int4(), c.i4) << c.xml << " " << c.text;
        EXPECT_EQ(comp->get_uint4(), c.u4) << c.xml << " " << c.text;
        EXPECT_EQ(comp->get_int8(), c.i8) << c.xml << " " << c.text;
        EXPECT_DOUBLE_EQ(comp->get_double(), c.d) << c.xml << " " << c.text;
        // The expected value is narrowed to float in the same way, so 70000.9 is compared at the
        // precision a float can hold.
        EXPECT_FLOAT_EQ(comp->get_float(), float(c.d)) << c.xml << " " << c.text;
    }
}

TEST(ScalarConversions, SettersConvertThenCheck)
{
    // The rows that use nan and inf capture them by reference, so both have to live until the loop
    // below has run.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* xml;
        // Conversion comes first, so 15.9 becomes 15 and passes a maximum of 20, and 300 becomes
        // 44 in a uint1. Text is stricter: "300" is refused for the same kind.
        std::function<void(CompBase&)> set;
        // With limits NaN and infinity are out of range even for a whole number kind; without
        // limits NaN is stored as 0 in a uint2. "conversion" says that the kind has no set_int8,
        // although the number 1 would fit.
        const char* outcome;
        // A float stores 1e40 as INF when it comes through a setter, while the text "1e40" is
        // refused in the test of numbers too large for the type.
        const char* stored;
    } cases[] = {
        {"<uint1 name='c'/>", [](CompBase& x) { x.set_int4(300); }, "stored", "44"},
        {"<uint1 name='c'/>", [](CompBase& x) { x.set_double(-2.7); }, "stored", "254"},
        {"<int2 name='c'/>", [](CompBase& x) { x.set_uint4(70000); }, "stored", "4464"},
        {"<uint2 name='c' min='10' max='20'/>", [](CompBase& x) { x.set_uint2(25); }, "out_of_range", nullptr},
        {"<uint2 name='c' min='10' max='20'/>", [](CompBase& x) { x.set_double(15.9); }, "stored", "15"},
        {"<uint2 name='c' min='10' max='20'/>", [&](CompBase& x) { x.set_double(nan); }, "out_of_range", nullptr},
        {"<uint2 name='c' min='10' max='20'/>", [&](CompBase& x) { x.set_float(float(inf)); }, "out_of_range", nullptr},
        {"<uint2 name='c'/>", [&](CompBase& x) { x.set_double(nan); }, "stored", "0"},
        {"<float name='c' max='100'/>", [](CompBase& x) { x.set_double(-5); }, "stored", "-5"},
        {"<float name='c' max='100'/>", [](CompBase& x) { x.set_int2(101); }, "out_of_range", nullptr},
        {"<float name='c' max='100'/>", [&](CompBase& x) { x.set_float(float(nan)); }, "out_of_range", nullptr},
        {"<float name='c'/>", [](CompBase& x) { x.set_double(1e40); }, "stored", "INF"},
        {"<double name='c'/>", [&](CompBase& x) { x.set_double(-inf); }, "stored", "-INF"},
        {"<double name='c'/>", [](CompBase& x) { x.set_uint4(4294967295u); }, "stored", "4294967295"},
        {"<bool name='c'/>", [](CompBase& x) { x.set_int4(7); }, "stored", "1"},
        {"<bool name='c'/>", [](CompBase& x) { x.set_double(0.0); }, "stored", "0"},
        {"<serial-no name='c' max='1000'/>", [](CompBase& x) { x.set_uint4(1001); }, "out_of_range", nullptr},
        {"<int4 name='c'/>", [](CompBase& x) { x.set_int8(1); }, "conversion", nullptr},
        {"<double name='c'/>", [](CompBase& x) { x.set_int8(1); }, "conversion", nullptr},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        std::string outcome = refused_as_name(*comp, c.set);
        EXPECT_EQ(outcome, c.outcome) << c.xml;
        if (outcome == "stored" && c.stored) {
            EXPECT_EQ(text_of(*comp, false), c.stored) << c.xml;
            EXPECT_TRUE(comp->get_has_changed()) << c.xml;
        }
    }
}

TEST(SerialNumber, ReadableTextCarriesTheLetter)
{
    // The letter fills the top byte and the number the low 24 bits: 65 * 16777216 + 291 =
    // 1090519331, which is what the plain form shows.
    const uint4 a291 = (uint4('A') << 24) | 291;
    SharedPtr<CompBase> serial = comp_of("<serial-no name='serial'/>");
    serial->set_uint4(a291);
    EXPECT_EQ(text_of(*serial, true), "A291");
    EXPECT_EQ(text_of(*serial, false), "1090519331");
    Tev::OStrUniStream wide;
    serial->format_wide(wide, true);
    EXPECT_EQ(wide.str().to_utf8().to_string(), "A291");

    struct Case {
        // A letter alone, or one followed by no digits, means the number 0, and digits without a
        // letter are the plain value. 16777215 is the largest number that 24 bits hold; one more
        // would carry into the top byte and turn A with 16777216 into B with 0.
        const char* text;
        const char* outcome;
        // Refused rows give 0 here, and it is not compared.
        uint4 value;
    } cases[] = {
        {"A291", "stored", a291},
        {"  A291", "stored", a291},
        {"1234", "stored", 1234},
        {"B", "stored", uint4('B') << 24},
        {"Bxyz", "stored", uint4('B') << 24},
        {"A16777215", "stored", (uint4('A') << 24) | 16777215},
        // A number that would spill into the letter, or one below zero.
        {"A16777216", "invalid_argument", 0},
        {"A-1", "invalid_argument", 0},
        {"A99999999999999999999", "invalid_argument", 0},
        {"", "invalid_argument", 0},
        {"  \n", "invalid_argument", 0},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of("<serial-no name='serial'/>");
        std::string outcome = refused_as_name(*comp, [&](CompBase& x) { read_text(x, c.text, true); });
        EXPECT_EQ(outcome, c.outcome) << "'" << c.text << "'";
        if (outcome == "stored") {
            EXPECT_EQ(comp->get_uint4(), c.value) << "'" << c.text << "'";
        }
    }
    // The letter goes through set_uint4, so the limits apply.
    SharedPtr<CompBase> limited = comp_of("<serial-no name='serial' max='16777215'/>");
    // A1 is 1090519041, far above the maximum of 16777215. A limit of that size leaves no room for
    // a letter.
    EXPECT_EQ(refused_as_name(*limited, [](CompBase& x) { read_text(x, "A1", true); }), "out_of_range");
}

TEST(ScalarText, PlainTextIgnoresTheProcessLocale)
{
    // German text uses a comma for the decimal point and points between groups of digits, so a
    // writer that followed the locale would turn 1234567.5 into something that does not read back.
    Tev::Testing::LocaleGuard german(Tev::Testing::german_locale);
    // GTEST_SKIP returns from the test, so a machine without the locale reports it as skipped and
    // not as passed.
    if (!german.available())
        GTEST_SKIP() << Tev::Testing::german_locale << " is not installed";
    struct Case {
        const char* xml;
        // Each text is already in the form that the component writes, so the output can be
        // compared with the input itself.
        const char* text;
    } cases[] = {
        {"<double name='c'/>", "1234567.5"}, {"<float name='c'/>", "-0.25"},
        {"<int4 name='c'/>", "1234567"},     {"<uint4 name='c'/>", "4000000000"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        comp->set_formatted(c.text);
        EXPECT_EQ(comp->get_formatted().to_string(), c.text) << c.xml;
    }
    // A stream the caller made under the German locale still reads the point.
    SharedPtr<CompBase> comp = comp_of("<double name='c'/>");
    // A standard stream copies the global locale when it is made, so this one has to be created
    // after the guard for the test to mean anything.
    std::istringstream in("2.5");
    comp->read_formatted(in, false);
    // 2.5 is exact in binary, so comparing for equality is right here.
    EXPECT_EQ(comp->get_double(), 2.5);
}

} // namespace
