/*
 * Checks how a float array component turns nested brackets, a binary message or JSON into a list
 * of sizes plus a flat list of values, and writes them back. The nesting gives the sizes,
 * outermost first, and the values keep their reading order. Stored input is written out and read
 * again, because text has to survive that round trip. Two states have forms of their own: an array
 * without values is written as "[]", and a value without sizes is written after a space.
 */
#include "tunevo/settingcomp/comp_float_array.h"

#include "tunevo/settingcomp/tests/support/comp_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Tev::Tunevo::SettingComp;
using namespace Tev::Tunevo::SettingComp::Testing;
using Tev::SharedPtr;

// Sizes belong to the value and not to the catalogue entry, so this one description serves arrays
// of different shapes.
const char* const xml = "<md-float-array name='A'/>";

// Puts a space after each size, so an array without sizes gives an empty string and the expected
// texts keep a trailing space. A component of another class throws std::bad_cast.
std::string dims_of(const CompBase& comp)
{
    std::string text;
    for (auto size : dynamic_cast<const MdFloatArray&>(comp).get_dimensions())
        text += std::to_string(size) + " ";
    return text;
}

TEST(FloatArrayText, DimensionsFromBrackets)
{
    struct Case {
        // A row whose length or depth disagrees with the first one is a conflict: [[1 2][3]]
        // promises 2 by 2 values and brings three. Brackets that do not pair up, or text that
        // starts with neither a bracket nor a number, are syntax errors.
        const char* text;
        // Numbers are written with seven digits and a capital E, so 12345678 becomes 1.234568E+07.
        // In "dims: |  1.5" the second space belongs to the text form itself and marks a value
        // without sizes.
        const char* outcome;   // "dims: <sizes>| <text form>" or the refusal
    } cases[] = {
        {"[1 2 3]", "dims: 3 | [1 2 3]"},
        {"[[1 2][3 4][5 6]]", "dims: 3 2 | [[1 2]\r\n[3 4]\r\n[5 6]]"},
        {" [ [1 2] [3 4] ] tail", "dims: 2 2 | [[1 2]\r\n[3 4]]"},
        {"[[[1][2]][[3][4]]]", "dims: 2 2 1 | [[[1]\r\n[2]]\r\n[[3]\r\n[4]]]"},
        // Arrays without values are written as the brackets that read back.
        {"[]", "dims: 0 | []"},
        {" [ ] ", "dims: 0 | []"},
        {"[[]]", "dims: 1 0 | []"},
        {"[[][]]", "dims: 2 0 | []"},
        {"[[] [1]]", "invalid_argument: array dimensions conflict"},
        {"[0.1 12345678 1e-5]", "dims: 3 | [0.1 1.234568E+07 1E-05]"},
        {"[[1 2][3]]", "invalid_argument: array dimensions conflict"},
        {"[[1][2 3]]", "invalid_argument: array dimensions conflict"},
        {"[1 [2]]", "invalid_argument: array dimensions conflict"},
        {"[[1] 2]", "invalid_argument: array syntax error"},
        {"[[1 2] [3]", "invalid_argument: array syntax error"},
        // Values without dimensions are shown each after a space, and read
        // back so: one value, as no sizes hold.
        {" 1.5", "dims: |  1.5"},
        {"-2.5e-07\n", "dims: |  -2.5E-07"},
        {" NAN", "dims: |  NAN"},
        {" -INF", "dims: |  -INF"},
        {"1 2", "invalid_argument: array dimensions conflict"},
        {"1 [2]", "invalid_argument: array syntax error"},
        {"1.5]", "invalid_argument: array syntax error"},
        {"x", "invalid_argument: array syntax error"},
        // A value beyond a float is its infinity.
        {"[1e39 -1e39]", "dims: 2 | [INF -INF]"},
        {"", "invalid_argument: array syntax error"},
        {"  ", "invalid_argument: array syntax error"},
        {"]", "invalid_argument: array syntax error"},
        {"[[]", "invalid_argument: array syntax error"},
        {"[] ]", "dims: 0 | []"},   // nothing after the final bracket is read
        {"[1 two]", "invalid_argument: invalid floating point conversion"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(xml);
        // Starts from a 1 by 1 array so that a size or value left over from before would show in
        // the row's outcome.
        read_text(*comp, "[[9]]", false);
        Attempt result = attempt(*comp, [&](CompBase& x) { read_text(x, c.text, false); });
        std::string outcome = result.kind == "stored" ? "dims: " + dims_of(*comp) + "| " + text_of(*comp, false)
                                                      : result.kind + ": " + result.text;
        EXPECT_EQ(outcome, c.outcome) << c.text;
        // What is written reads back to the same array.
        if (result.kind == "stored") {
            // Texts are compared and not sizes: "[[][]]" has the sizes 2 and 0 but is written as
            // "[]", which reads back with the single size 0.
            SharedPtr<CompBase> back = comp_of(xml);
            read_text(*back, text_of(*comp, false), false);
            EXPECT_EQ(text_of(*back, false), text_of(*comp, false)) << c.text;
        }
    }
}

TEST(FloatArrayText, AnArrayWithoutValuesReadsBackFromItsTextAndItsMessage)
{
    // However it came to hold no values: new, read from brackets, from JSON
    // or copied. Its text reads back in either form and leaves no values.
    SharedPtr<CompBase> from_json = comp_of(xml);
    read_json(*from_json, "[{\"dimensions\": [], \"values\": []}]");
    SharedPtr<CompBase> from_text = comp_of(xml);
    read_text(*from_text, "[]", false);
    SharedPtr<CompBase> copied = comp_of(xml);
    read_text(*copied, "[1 2]", false);
    // The source is a new component without values, so the two values read above have to
    // disappear.
    copied->copy_from(*comp_of(xml));
    SharedPtr<CompBase> rows_without_values = comp_of(xml);
    read_text(*rows_without_values, "[[][]]", false);
    SharedPtr<CompBase> sizes_without_values = comp_of(xml);
    // JSON may give a size of 3 without any values. The text then follows the missing values and
    // not the size.
    read_json(*sizes_without_values, "[{\"dimensions\": [3], \"values\": []}]");
    struct Case {
        const char* name;
        SharedPtr<CompBase> comp;
    } cases[] = {{"new", comp_of(xml)},         {"json", from_json},
                 {"text", from_text},           {"copied", copied},
                 {"rows", rows_without_values}, {"sizes", sizes_without_values}};
    for (const auto& c : cases) {
        // The message form cannot hold an array without values: it goes as
        // "[]" does, and a reader takes it whole (one value 0).
        EXPECT_EQ(binary_of(*c.comp), "0000000000000000") << c.name;
        SharedPtr<CompBase> sent = comp_of(xml);
        read_binary(*sent, binary_of(*c.comp));
        // The first zero word ends the list of sizes before it holds any, and the second word is
        // the one float 0.
        EXPECT_EQ(text_of(*sent, false), " 0") << c.name;
        for (bool readable : {false, true}) {
            EXPECT_EQ(text_of(*c.comp, readable), "[]") << c.name;
            Tev::OStrUniStream wide;
            c.comp->format_wide(wide, readable);
            EXPECT_EQ(wide.str().to_utf8().to_string(), "[]") << c.name;
            SharedPtr<CompBase> back = comp_of(xml);
            // Gives back a value first, so that an empty result can only come from the text read
            // next and not from a new component's state.
            read_text(*back, "[5]", false);
            read_text(*back, text_of(*c.comp, readable), readable);
            EXPECT_TRUE(dynamic_cast<const MdFloatArray&>(*back).get_values().empty()) << c.name;
            EXPECT_EQ(text_of(*back, readable), "[]") << c.name;
        }
    }
}

TEST(FloatArrayForms, BinaryAndJson)
{
    SharedPtr<CompBase> comp = comp_of(xml);
    read_text(*comp, "[[1 2 3][4 5 6]]", false);
    std::string bytes = binary_of(*comp);
    // The sizes 2 and 3 come first, a zero word ends them, and 2 * 3 = 6 big-endian floats follow.
    // No count of values is sent, so the reader has to multiply the sizes.
    EXPECT_EQ(bytes, "000000020000000300000000" "3f800000400000004040000040800000"
                     "40a0000040c00000");
    EXPECT_EQ(json_of(*comp), "[{\"dimensions\": [2,3],\"values\": [1,2,3,4,5,6]}]");
    SharedPtr<CompBase> back = comp_of(xml);
    back->set_has_changed(false);
    read_binary(*back, bytes);
    EXPECT_EQ(text_of(*back, false), text_of(*comp, false));
    EXPECT_FALSE(back->get_has_changed());

    struct Case {
        // Without sizes the reader takes one value. Two sizes of 4294967295 multiply to far more
        // than 32 bits hold and have to end as a read error, as does the message that stops in the
        // middle of its second word.
        const char* bytes;
        const char* outcome;   // "dims: <sizes>| <text>" or the refusal
    } cases[] = {
        {"00000000" "3fc00000", "dims: |  1.5"},        // no dimensions: one value, after a space
        {"00000000" "ff800000", "dims: |  -INF"},
        {"0000000000000000", "dims: |  0"},            // what "[]" writes
        // The peer's sizes promise more values than the message holds.
        {"0000000400000000" "3f800000", "read_error"},
        {"ffffffffffffffff00000000", "read_error"},
        {"000000020000", "read_error"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> target = comp_of(xml);
        // Holds one size and one value beforehand, so that a message without sizes has to remove
        // the old size.
        read_text(*target, "[7]", false);
        Attempt result = attempt(*target, [&](CompBase& x) { read_binary(x, c.bytes); });
        std::string outcome = result.kind == "stored" ? "dims: " + dims_of(*target) + "| " + text_of(*target, false) : result.kind;
        EXPECT_EQ(outcome, c.outcome) << c.bytes;
        // What a logger sent shows a text that reads back to the same bytes.
        if (result.kind == "stored") {
            SharedPtr<CompBase> back = comp_of(xml);
            read_text(*back, text_of(*target, false), false);
            EXPECT_EQ(binary_of(*back), c.bytes) << c.bytes;
        }
    }

    SharedPtr<CompBase> from_json = comp_of(xml);
    // The size 0 is dropped, and the remaining 2 * 3 matches the six values. In the binary form a
    // zero would end the list of sizes too early.
    read_json(*from_json, "[{\"dimensions\": [2, 0, 3], \"values\": [1, 2, 3, 4, 5, 6]}]");
    EXPECT_EQ(dims_of(*from_json), "2 3 ");
    SharedPtr<CompBase> beyond_float = comp_of(xml);
    // JSON numbers are doubles, and those beyond a float's range of about 3.4e38 become the
    // infinity of their sign.
    read_json(*beyond_float, "[{\"dimensions\": [2], \"values\": [1e39, -1e300]}]");
    EXPECT_EQ(text_of(*beyond_float, false), "[INF -INF]");
    struct Bad {
        const char* json;
        const char* kind;
    } bad[] = {
        {"[[1]]", "bad_cast"},
        {"[{\"values\": [1]}]", "SharedPtrException"},
        {"[{\"dimensions\": [1], \"values\": [\"x\"]}]", "bad_cast"},
        {"[{\"dimensions\": 1, \"values\": [1]}]", "bad_cast"},
    };
    for (const auto& b : bad) {
        std::string kind = "stored";
        // The text must be the same after a refusal, so the reader has to check the whole input
        // before it replaces anything. The row with the value "x" tests this best, because its
        // dimensions are fine and only the values fail.
        std::string before = text_of(*from_json, false);
        // std::bad_cast derives from std::exception, so it has to be caught first or its rows
        // would report the other label.
        try {
            read_json(*from_json, b.json);
        } catch (const std::bad_cast&) {
            kind = "bad_cast";
        } catch (const std::exception& e) {
            kind = "SharedPtrException";
        }
        EXPECT_EQ(kind, b.kind) << b.json;
        EXPECT_EQ(text_of(*from_json, false), before) << b.json;
    }
    EXPECT_THROW(from_json->get_double(), InvalidComponentConversion);
}

} // namespace
