/*
 * Drives enumeration components of three widths through text, binary, JSON, typed access and
 * copying, to fix where a value is checked against the item list and where it is not. Text,
 * setters and copy_from go through that check, while binary and JSON input goes around it, which
 * is how the tests plant a value of no item. The tables pair an input with an outcome string: the
 * plain text stored, or the kind and text of the exception that attempt() reports. A catalogue
 * version has to be set before the change it should influence, because the check compares it with
 * the item's min-minor.
 */
#include "tunevo/settingcomp/comp_enum.h"

#include "tunevo/settingcomp/tests/support/comp_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Tev::Tunevo::SettingComp;
using namespace Tev::Tunevo::SettingComp::Testing;
using Tev::SharedPtr;

// Eco is the item most rows lean on: its min-minor of 3 makes it refusable under minor 2 and
// acceptable under minor 3, while Off and On carry no version of their own.
const char* const power_xml =
    "<enum name='Power'><item name='Off' value='0'/><item name='On' value='1'/>"
    "<item name='Eco' value='44' min-minor='3'/></enum>";

TEST(EnumDescriptions, ItemsAreReadInDocumentOrder)
{
    // The element "other" is skipped without an error, and "ITEM" still counts as an item, so
    // element names are matched without regard to case. Two items are therefore expected from
    // three children.
    auto desc = desc_of("<enumi2 name='Mode' case-sensitive='TRUE'>"
                        "<item name='Low' value='-5'/><other value='9'/><ITEM value='7' min-minor='300'/></enumi2>");
    // A cast to a reference throws std::bad_cast for a description of another class. The items
    // belong to the description, so desc has to outlive this reference.
    auto& items = dynamic_cast<const CompEnumI2Desc&>(*desc).get_items();
    // ASSERT stops the test here, because the checks below index items 0 and 1 and would read past
    // the end of a shorter list.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name.to_string(), "Low");
    EXPECT_EQ(items[0].value, -5);
    // An absent min-minor reads as 0, so no device version lies below it.
    EXPECT_EQ(items[0].min_minor, 0);
    // A missing name is accepted as empty text, whereas a missing value fails the catalogue in the
    // table below.
    EXPECT_EQ(items[1].name.to_string(), "");
    EXPECT_EQ(items[1].value, 7);
    EXPECT_EQ(items[1].min_minor, 44);   // the low 8 bits of 300
    EXPECT_TRUE(dynamic_cast<const CompEnumI2Desc&>(*desc).get_case_sensitive());
    // A new component holds the first item's value, or 0 without items.
    EXPECT_EQ(text_of(*comp_of(desc), false), "-5");
    EXPECT_EQ(text_of(*comp_of("<enumi4 name='Empty'/>"), false), "0");

    // One defect per row. A value too wide for its kind is refused (70000 does not fit the 16 bits
    // of enumi2), unlike min-minor above, which is cut to its low bits.
    struct Case {
        const char* xml;
        const char* error;
    } cases[] = {
        {"<enum name='e'><item name='x'/></enum>", "Failed to get attribute \"value\" from element \"item\""},
        {"<enumi4 name='e'><item name='x' value='two'/></enumi4>", "Failed to get attribute \"value\" from element \"item\""},
        {"<enumi2 name='e'><item value='70000'/></enumi2>", "Failed to get attribute \"value\" from element \"item\""},
        {"<enum name='e'><item value='1' min-minor='x'/></enum>", "Failed to get attribute \"min-minor\" from element \"item\""},
        {"<enum name='e' case-sensitive='maybe'/>", "Unable to interpret attribute as boolean"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_error(c.xml), c.error) << c.xml;
}

TEST(EnumText, NamesAndNumbersMustBeItems)
{
    // Two names share the value 1, and the name A stands for two values. Reading "a" stores 1
    // because the first item of that name wins; the plain number 2 still finds the later A.
    const char* const twins_xml =
        "<enumi4 name='Twins'><item name='A' value='1'/><item name='B' value='1'/><item name='A' value='2'/></enumi4>";
    struct Case {
        const char* xml;
        uint1 minor;   // the catalogue version the component was read under
        // Names are compared after surrounding white space is dropped, and without regard to case
        // unless the description asks for it. Empty text is looked up like any other name and
        // matches none here.
        const char* text;
        // True looks the text up as a name, false reads it as a number, so "On" is stored in one
        // form and is a stream error in the other. For enumi2 the number 65531 is refused although
        // it has the same 16 bits as the item -5.
        bool readable;
        const char* outcome;   // "stored: <plain text>" or the refusal
    } cases[] = {
        {power_xml, 255, "On", true, "stored: 1"},
        {power_xml, 255, "on", true, "stored: 1"},
        {power_xml, 255, "  On \t\r\n", true, "stored: 1"},
        {power_xml, 255, "Standby", true, "out_of_range: Power"},
        {power_xml, 255, "", true, "out_of_range: Power"},
        {"<enum name='Power' case-sensitive='true'><item name='On' value='1'/></enum>", 255, "on", true,
         "out_of_range: Power"},
        {power_xml, 255, "1", false, "stored: 1"},
        {power_xml, 255, "300", false, "stored: 44"},   // 300 cut to 8 bits is the item 44
        {power_xml, 255, "7", false, "out_of_range: Power"},
        {power_xml, 255, "On", false, "MsgExcept: stream read error"},
        {power_xml, 255, "70000", false, "MsgExcept: stream read error"},
        // An item newer than the device's catalogue is refused; unknown versions admit it.
        {power_xml, 2, "Eco", true, "out_of_range: Power"},
        {power_xml, 2, "44", false, "out_of_range: Power"},
        {power_xml, 3, "Eco", true, "stored: 44"},
        {twins_xml, 255, "a", true, "stored: 1"},
        {twins_xml, 255, "2", false, "stored: 2"},
        {"<enumi2 name='Mode'><item name='Low' value='-5'/></enumi2>", 255, "-5", false, "stored: -5"},
        {"<enumi2 name='Mode'><item name='Low' value='-5'/></enumi2>", 255, "65531", false, "out_of_range: Mode"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        // Must come before the read: the minor is compared with min-minor while the text is being
        // stored.
        comp->set_version(5, c.minor);
        // attempt() catches what the change throws, so accepted and refused rows can share one
        // loop; its kind is "stored" when nothing was thrown.
        Attempt result = attempt(*comp, [&](CompBase& x) { read_text(x, c.text, c.readable); });
        std::string outcome = result.kind == "stored" ? "stored: " + text_of(*comp, false) : result.kind + ": " + result.text;
        // The cast prints the minor as a number; an 8-bit type would be streamed as a character.
        EXPECT_EQ(outcome, c.outcome) << c.xml << " minor " << int(c.minor) << " given '" << c.text << "'";
        if (result.kind == "stored") {
            EXPECT_TRUE(comp->get_has_changed()) << c.text;
        }
    }
}

TEST(EnumText, ReadableFormShowsTheFirstItemsName)
{
    SharedPtr<CompBase> power = comp_of(power_xml);
    power->set_version(5, 0);
    // The binary read stores the byte as it comes, so this test can hold numbers that text or a
    // setter would refuse.
    read_binary(*power, "01");
    EXPECT_EQ(text_of(*power, true), "On");
    EXPECT_EQ(text_of(*power, false), "1");
    // An item above the device's version still shows its name.
    read_binary(*power, "2c");
    // 0x2c is 44. Under minor 0 the same component would refuse "Eco" as input, so text it shows
    // is not always text it accepts.
    EXPECT_EQ(text_of(*power, true), "Eco");
    // A device value of no item shows as its number.
    read_binary(*power, "07");
    EXPECT_EQ(text_of(*power, true), "7");
    EXPECT_EQ(text_of(*power, false), "7");
    // 0xc8 has its top bit set and would show as -56 if the byte were taken as signed.
    read_binary(*power, "c8");
    EXPECT_EQ(text_of(*power, false), "200");   // shown unsigned
    Tev::OStrUniStream wide;
    // The wide writer is checked with a value of no item, so its fallback to the number is covered
    // too.
    power->format_wide(wide, true);
    EXPECT_EQ(wide.str().to_utf8().to_string(), "200");

    SharedPtr<CompBase> twins = comp_of("<enum name='T'><item name='A' value='3'/><item name='B' value='3'/></enum>");
    // No read is needed, since a new component already holds 3. Both items match it, and the
    // earlier one gives the name.
    EXPECT_EQ(text_of(*twins, true), "A");
}

TEST(EnumForms, BinaryAndJsonCarryTheNumberUnchecked)
{
    struct Case {
        const char* xml;
        // Big-endian two's complement at the width of the kind: -5 in 16 bits is fffb, -70000 in
        // 32 bits is fffeee90.
        const char* bytes;
        const char* json;
        const char* plain;
    } cases[] = {
        {"<enumi2 name='e'><item value='-5'/></enumi2>", "fffb", "[-5]", "-5"},
        {"<enumi4 name='e'><item value='-70000'/></enumi4>", "fffeee90", "[-70000]", "-70000"},
        {"<enum name='e'><item value='200'/></enum>", "c8", "[200]", "200"},
        // Values of no item come and go without a check.
        {"<enum name='e'><item value='1'/></enum>", "09", "[9]", "9"},
        {"<enumi2 name='e'><item value='1'/></enumi2>", "8000", "[-32768]", "-32768"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        // Cleared so that the last check of the loop can show that a binary read leaves the mark
        // alone.
        comp->set_has_changed(false);
        read_binary(*comp, c.bytes);
        EXPECT_EQ(text_of(*comp, false), c.plain) << c.xml;
        EXPECT_EQ(json_of(*comp), c.json) << c.xml;
        SharedPtr<CompBase> from_json = comp_of(c.xml);
        read_json(*from_json, c.json);
        // Goes in as JSON and comes out as bytes, so a mistake shared by the JSON reader and
        // writer would still show.
        EXPECT_EQ(binary_of(*from_json), c.bytes) << c.xml;
        EXPECT_FALSE(comp->get_has_changed()) << c.xml;
    }
    SharedPtr<CompBase> comp = comp_of(power_xml);
    // A string is refused even when it spells an item's value; the element has to be a number.
    EXPECT_EQ(attempt(*comp, [](CompBase& x) { read_json(x, "[\"1\"]"); }).kind, "bad_cast");
    // An enum needs one byte and gets none; the enumi4 below needs four and gets three.
    EXPECT_EQ(attempt(*comp, [](CompBase& x) { read_binary(x, ""); }).kind, "read_error");
    EXPECT_EQ(attempt(*comp_of("<enumi4 name='e'/>"), [](CompBase& x) { read_binary(x, "000102"); }).kind,
              "read_error");
    // JSON numbers are cut toward zero, then to the kind's width.
    read_json(*comp, "[300.7]");
    // 300.7 becomes 300, and 300 - 256 leaves 44, the item Eco.
    EXPECT_EQ(text_of(*comp, false), "44");
}

TEST(EnumConversions, EachKindHasItsOwnSetOfConversions)
{
    // 200 would turn negative if the byte were read as signed. The item 0 is what 256 would become
    // if it were cut to 8 bits, so refusing set_uint2(256) shows that the number is not cut before
    // the check.
    const char* const enum_xml = "<enum name='E'><item value='0'/><item value='2'/><item value='200'/></enum>";
    const char* const enumi2_xml = "<enumi2 name='E2'><item value='-5'/><item value='1'/><item value='2'/></enumi2>";
    const char* const enumi4_xml = "<enumi4 name='E4'><item value='2'/><item value='-70000'/></enumi4>";
    struct Case {
        const char* xml;
        // Floating numbers are cut toward zero before the lookup: 2.9 finds 2, -0.5 finds 0 and
        // -5.9 finds -5.
        std::function<void(CompBase&)> change;
        // "conversion" means the kind has no such setter, whatever the number: set_int8(2) fails
        // although 2 is an item. "range_error" comes from set_int2 on an enum with a number
        // outside 0 to 255, and "out_of_range" stands for a number that is no item.
        const char* outcome;
    } cases[] = {
        {enum_xml, [](CompBase& x) { x.set_uint1(200); }, "stored: 200"},
        {enum_xml, [](CompBase& x) { x.set_uint1(3); }, "out_of_range: E"},
        {enum_xml, [](CompBase& x) { x.set_int2(2); }, "stored: 2"},
        {enum_xml, [](CompBase& x) { x.set_int2(-1); }, "range_error: E"},
        {enum_xml, [](CompBase& x) { x.set_int2(256); }, "range_error: E"},
        {enum_xml, [](CompBase& x) { x.set_int4(-1); }, "out_of_range: E"},
        {enum_xml, [](CompBase& x) { x.set_uint2(256); }, "out_of_range: E"},
        {enum_xml, [](CompBase& x) { x.set_uint4(200); }, "stored: 200"},
        {enum_xml, [](CompBase& x) { x.set_double(2.9); }, "stored: 2"},
        {enum_xml, [](CompBase& x) { x.set_float(-0.5f); }, "stored: 0"},
        {enum_xml, [](CompBase& x) { x.set_int8(2); }, "conversion: Unsupported setting component conversion"},
        {enumi2_xml, [](CompBase& x) { x.set_int2(-5); }, "stored: -5"},
        {enumi2_xml, [](CompBase& x) { x.set_int4(65537); }, "stored: 1"},   // the low 16 bits
        {enumi2_xml, [](CompBase& x) { x.set_double(-5.9); }, "stored: -5"},
        {enumi2_xml, [](CompBase& x) { x.set_float(3.0f); }, "out_of_range: E2"},
        {enumi2_xml, [](CompBase& x) { x.set_uint1(1); }, "conversion: Unsupported setting component conversion"},
        {enumi2_xml, [](CompBase& x) { x.set_uint4(1); }, "conversion: Unsupported setting component conversion"},
        {enumi4_xml, [](CompBase& x) { x.set_double(2.9); }, "stored: 2"},
        {enumi4_xml, [](CompBase& x) { x.set_int4(-70000); }, "stored: -70000"},
        {enumi4_xml, [](CompBase& x) { x.set_int2(2); }, "conversion: Unsupported setting component conversion"},
    };
    // Counted by index so that a failure can name its row; many rows share their XML, and a lambda
    // cannot be printed.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SharedPtr<CompBase> comp = comp_of(c.xml);
        Attempt result = attempt(*comp, c.change);
        std::string outcome = result.kind == "stored" ? "stored: " + text_of(*comp, false) : result.kind + ": " + result.text;
        EXPECT_EQ(outcome, c.outcome) << "case " << i << " " << c.xml;
    }

    struct Getters {
        const char* xml;
        const char* bytes;
        std::function<void(const CompBase&)> check;
    } getters[] = {
        {enum_xml, "c8",
         [](const CompBase& x) {
             EXPECT_EQ(x.get_uint1(), 200);
             EXPECT_EQ(x.get_int2(), 200);
             EXPECT_EQ(x.get_uint2(), 200);
             EXPECT_EQ(x.get_int4(), 200);
             EXPECT_EQ(x.get_uint4(), 200u);
             // Reading as int8 works although set_int8 is refused for this kind.
             EXPECT_EQ(x.get_int8(), 200);
             EXPECT_EQ(x.get_double(), 200.0);
         }},
        {enumi2_xml, "fffb",
         [](const CompBase& x) {
             EXPECT_EQ(x.get_int2(), -5);
             EXPECT_EQ(x.get_int4(), -5);
             EXPECT_EQ(x.get_int8(), -5);
             EXPECT_EQ(x.get_float(), -5.0f);
             // enumi2 lacks the same two unsigned conversions here as it does among the setters.
             EXPECT_THROW(x.get_uint1(), InvalidComponentConversion);
             EXPECT_THROW(x.get_uint4(), InvalidComponentConversion);
         }},
        {enumi4_xml, "fffeee90",
         [](const CompBase& x) {
             EXPECT_EQ(x.get_int4(), -70000);
             EXPECT_EQ(x.get_int8(), -70000);
             EXPECT_EQ(x.get_double(), -70000.0);
             EXPECT_THROW(x.get_int2(), InvalidComponentConversion);
         }},
    };
    for (const auto& g : getters) {
        SharedPtr<CompBase> comp = comp_of(g.xml);
        read_binary(*comp, g.bytes);
        // The checks run inside a lambda, so without this trace a failure would not name the
        // description and kind.
        SCOPED_TRACE(g.xml);
        g.check(*comp);
    }
}

TEST(EnumCopy, CopiesAreCheckedAgainstTheItems)
{
    struct Case {
        const char* xml;
        const char* source_bytes;   // the value the source holds, from a device
        uint1 minor;                // the destination's catalogue version
        // An enum refuses a value of no item with a fixed text but an item too new for the
        // destination with the component's name. enumi2 and enumi4 give their name for a value of
        // no item.
        const char* outcome;
        // After a copy enumi2 reports a change while enum and enumi4 do not. Giving the three
        // kinds one shared copy routine would break this column.
        bool marks_changed;
    } cases[] = {
        {power_xml, "01", 255, "stored: 1", false},
        {power_xml, "07", 255, "out_of_range: Attempt to set undefined value", false},
        {power_xml, "2c", 2, "out_of_range: Power", false},
        {power_xml, "2c", 3, "stored: 44", false},
        {"<enumi2 name='M'><item value='-5'/><item value='9'/></enumi2>", "0009", 255, "stored: 9", true},
        {"<enumi2 name='M'><item value='-5'/></enumi2>", "0009", 255, "out_of_range: M", false},
        {"<enumi4 name='N'><item value='1'/><item value='9'/></enumi4>", "00000009", 255, "stored: 9", false},
        {"<enumi4 name='N'><item value='1'/></enumi4>", "00000009", 255, "out_of_range: N", false},
    };
    for (const auto& c : cases) {
        SharedPtr<DescBase> desc = desc_of(c.xml);
        SharedPtr<CompBase> source = comp_of(desc);
        read_binary(*source, c.source_bytes);
        SharedPtr<CompBase> copy = comp_of(desc);
        // Set on the destination alone: it is the receiving component's version that decides
        // whether Eco may be copied.
        copy->set_version(1, c.minor);
        Attempt result = attempt(*copy, [&](CompBase& x) { x.copy_from(*source); });
        std::string outcome = result.kind == "stored" ? "stored: " + text_of(*copy, false) : result.kind + ": " + result.text;
        EXPECT_EQ(outcome, c.outcome) << c.xml << " " << c.source_bytes;
        if (result.kind == "stored") {
            EXPECT_EQ(copy->get_has_changed(), c.marks_changed) << c.xml;
        }
    }
    SharedPtr<CompBase> power = comp_of(power_xml);
    // The kinds differ, so the copy fails on the cast and not on the value, even though this
    // source has no items at all.
    EXPECT_THROW(power->copy_from(*comp_of("<enumi2 name='M'/>")), std::bad_cast);
}

} // namespace
