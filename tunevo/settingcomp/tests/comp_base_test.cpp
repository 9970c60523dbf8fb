#include "tunevo/settingcomp/comp_base.h"

#include "tunevo/settingcomp/tests/support/comp_fixture.h"
#include "expression/operand.h"
#include "foundation/zir_date.h"
#include "tunevo/settingcomp/comp_scalar.h"

#include <gtest/gtest.h>

#include <locale>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace Tev::Tunevo::SettingComp;
using namespace Tev::Tunevo::SettingComp::Testing;
using Tev::SharedPtr;

TEST(ComponentBase, MarksAtConstruction)
{
    SharedPtr<CompBase> comp = comp_of("<uint2 name='Port' read-only='true'/>");
    EXPECT_TRUE(comp->get_has_changed());
    EXPECT_EQ(comp->get_repeat_level(), 0u);
    EXPECT_EQ(comp->get_major_version(), 255);
    EXPECT_EQ(comp->get_minor_version(), 255);
    EXPECT_TRUE(comp->get_read_only());
    // The description's mark holds even when the component's own is cleared.
    comp->set_read_only(false);
    EXPECT_TRUE(comp->get_read_only());

    SharedPtr<CompBase> writable = comp_of("<uint2 name='Port'/>");
    EXPECT_FALSE(writable->get_read_only());
    writable->set_read_only(true);
    EXPECT_TRUE(writable->get_read_only());

    try {
        CompScalar<uint2> orphan{SharedPtr<DescBase>()};
        ADD_FAILURE() << "a component without a description was made";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("attempt to reference null pointer of type"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("DescBase"), std::string::npos) << e.what();
    }
    // A description of another class is refused.
    EXPECT_THROW(CompScalar<uint2>{desc_of("<int2 name='x'/>")}, std::bad_cast);
}

TEST(ComponentBase, FormattedTextIsThePlainFormInTheClassicLocale)
{
    SharedPtr<CompBase> enumeration = comp_of("<enum name='E'><item name='On' value='1'/></enum>");
    EXPECT_EQ(enumeration->get_formatted().to_string(), "1");
    enumeration->set_formatted("1");
    EXPECT_THROW(enumeration->set_formatted("On"), Tev::MsgExcept);

    // A stream locale that groups thousands does not reach get_formatted.
    struct Grouping : std::numpunct<char> {
        char do_thousands_sep() const override { return '\''; }
        std::string do_grouping() const override { return "\3"; }
    };
    std::locale grouped(std::locale::classic(), new Grouping);
    std::locale previous = std::locale::global(grouped);
    SharedPtr<CompBase> count = comp_of("<uint4 name='c'/>");
    count->set_uint4(1234567);
    EXPECT_EQ(count->get_formatted().to_string(), "1234567");
    std::ostringstream with_grouping;   // the component writes in its stream's locale
    count->format(with_grouping, false);
    EXPECT_EQ(with_grouping.str(), "1'234'567");
    std::locale::global(previous);
}

} // namespace

namespace {

TEST(ComponentBase, OperandsOfEveryKind)
{
    using Tev::Expression::Operand;
    struct Case {
        const char* xml;
        const char* text;   // plain text of the value
        uint4 type;         // the operand's value type
        const char* value;  // the operand's value as text
    } cases[] = {
        {"<uint4 name='c'/>", "4294967295", Tev::Expression::value_int, "4294967295"},
        {"<uint1 name='c'/>", "255", Tev::Expression::value_int, "255"},
        {"<int4 name='c'/>", "-1", Tev::Expression::value_int, "-1"},
        {"<int1 name='c'/>", "-128", Tev::Expression::value_int, "-128"},
        {"<enumi2 name='c'><item value='-5'/></enumi2>", "-5", Tev::Expression::value_int, "-5"},
        {"<enum name='c'><item value='200'/></enum>", "200", Tev::Expression::value_int, "200"},
        {"<double name='c'/>", "0.25", Tev::Expression::value_double, "0.25"},
        {"<float name='c'/>", "-1.5", Tev::Expression::value_double, "-1.5"},
        {"<bool name='c'/>", "1", Tev::Expression::value_string, "1"},
        {"<serial-no name='c'/>", "1090519331", Tev::Expression::value_string, "1090519331"},
    };
    for (const auto& c : cases) {
        SharedPtr<CompBase> comp = comp_of(c.xml);
        comp->set_formatted(c.text);
        Operand operand;
        Tev::ZirDate before = Tev::ZirDate::now();
        CompBase::to_operand(operand, *comp);
        Tev::ZirDate after = Tev::ZirDate::now();
        EXPECT_EQ(operand.get_type(), c.type) << c.xml;
        EXPECT_EQ(operand.get_val_str().to_string(), c.value) << c.xml;
        EXPECT_GE(operand.get_time_stamp(), before) << c.xml;
        EXPECT_LE(operand.get_time_stamp(), after) << c.xml;
    }
}

// A component that nobody has set yet (a setting without a default, as the
// catalogues have them) must come back from each of its own forms: a node
// or a summary holds what it wrote, and an editor shows what it formatted.
TEST(ComponentForms, AnUnsetComponentOfEveryKindReadsBackWhatItWrote)
{
    struct Row {
        const char* xml;
        const char* bytes;       // what the new component writes, as hex
        const char* read_back;   // its plain text once read from those bytes ("" = the new text)
        // What its texts and its JSON form read back to: "" for the new
        // value, else the bytes of the value read or the kind of refusal.
        const char* reparsed;
        const char* json_back = "";
    } rows[] = {
        {"<uint1 name='c'/>", "00", "", ""},
        {"<uint2 name='c' min='10' max='20'/>", "000a", "", ""},
        {"<uint4 name='c'/>", "00000000", "", ""},
        {"<int1 name='c'/>", "80", "", ""},
        {"<int2 name='c'/>", "8000", "", ""},
        {"<int4 name='c'/>", "80000000", "", ""},
        {"<bool name='c'/>", "00", "", ""},
        // The floating kinds start at their lower limit and show it with the
        // description's significant digits, so the text comes back as a
        // neighbouring number (JSON keeps 15 digits: a float comes back whole).
        {"<float name='c'/>", "00800000", "", "007ffffd", ""},
        {"<float name='c' max='100'/>", "ff7fffff", "", "ff7ffffd", ""},
        {"<double name='c'/>", "0010000000000000", "", "000ffffffffffffd", "000ffffffffffffd"},
        // With only a maximum they start at the lowest number, where the
        // digits would round past it: shown with the digits that read back.
        {"<double name='c' max='0'/>", "ffefffffffffffff", "", ""},
        {"<float name='c' digits='4' max='0'/>", "ff7fffff", "", ""},
        {"<enum name='e'><item name='A' value='1'/><item name='B' value='3'/></enum>", "01", "", ""},
        {"<enumi4 name='e'><item name='Low' value='-5'/></enumi4>", "fffffffb", "", ""},
        {"<enumi2 name='e'><item name='Off' value='0'/><item name='On' value='1'/></enumi2>", "0000", "", ""},
        // Values the description itself forbids are refused as text, as
        // any other text that breaks it.
        {"<enumi4 name='Empty'/>", "00000000", "", "out_of_range"},
        {"<string name='s' length='8'/>", "00", "", ""},
        {"<string name='s' length='4' password='1'/>", "00", "", ""},
        {"<string name='s' length='8' validate='[a-z]+'/>", "00", "", "invalid_argument"},
        {"<choice name='c' length='4'><item name='English' value='en'/></choice>", "656e00", "", ""},
        {"<bitfield name='b' size='3'/>", "00", "", ""},
        {"<ipaddr name='Ip'/>", "00000000", "", ""},
        {"<ipaddr name='Ip' as-string='1'/>", "302e302e302e3000", "", ""},
        {"<tls-private-key name='Key'/>", "0000", "", ""},
        {"<tls-certificate name='Certs'/>", "0000", "", ""},
        {"<tls-certificate name='Certs' requires-der='true'/>", "0000", "", ""},
        // No sizes and no values cannot travel: the form the reader takes
        // nearest to it is one value 0, what "[]" sends.
        {"<md-float-array name='A'/>", "0000000000000000", " 0", ""},
        {"<ssid name='n' pick='3' ssid-pos='0' dbm-pos='1' encrypted-pos='2'/>", "00", "", ""},
        // No address travels as the unspecified one, which reads back as
        // "::"; both texts send the same bytes.
        {"<ipaddr6 name='Ip6'/>", "00000000000000000000000000000000", "::", ""},
        {"<ipaddr6 name='Ip6' include-net-size='1'/>", "0000000000000000000000000000000040", "::/64", ""},
        {"<ipaddr6 name='Ip6' as-string='1'/>", "00", "", ""},
        {"<ipaddr6 name='Ip6' as-string='1' include-net-size='1'/>", "2f363400", "", ""},
        {"<serial-no name='c'/>", "00000000", "", ""},
        {"<url-address name='u'/>", "00", "", ""},
        {"<url-address name='U' min-length='2'/>", "00", "", "invalid_argument"},
        {"<time-stamp name='T' representation='sec'/>", "00000000", "", ""},
        {"<time-stamp name='T' representation='nsec'/>", "0000000000000000", "", ""},
        {"<ipaddrany name='Any'/>", "00", "", ""},
    };
    std::set<uint4> kinds;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        SharedPtr<DescBase> desc = desc_of(row.xml);
        kinds.insert(desc->get_component_type());
        SharedPtr<CompBase> fresh = comp_of(desc);
        const std::string text = text_of(*fresh, false);
        const std::string bytes = binary_of(*fresh);
        EXPECT_EQ(bytes, row.bytes);

        // The bytes read back, and the value read sends the same bytes again.
        SharedPtr<CompBase> from_bytes = comp_of(desc);
        Attempt read = attempt(*from_bytes, [&](CompBase& comp) { read_binary(comp, bytes); });
        EXPECT_EQ(read.kind + read.text, "stored");
        EXPECT_EQ(binary_of(*from_bytes), bytes);
        EXPECT_EQ(text_of(*from_bytes, false), *row.read_back ? row.read_back : text);

        // Each text form of the new value, and its JSON form, parse back to
        // the new value (or to what the row says).
        auto reparsed = [&](const std::function<void(CompBase&)>& change) {
            SharedPtr<CompBase> parsed = comp_of(desc);
            Attempt result = attempt(*parsed, change);
            if (result.kind != "stored")
                return result.kind;   // the kinds' own tests hold the texts
            const std::string again = binary_of(*parsed);
            return again == bytes && text_of(*parsed, false) == text ? std::string() : again;
        };
        for (bool readable : {false, true}) {
            const std::string shown = text_of(*fresh, readable);
            EXPECT_EQ(reparsed([&](CompBase& comp) { read_text(comp, shown, readable); }), row.reparsed)
                << (readable ? "readable" : "plain") << " text \"" << shown << "\"";
        }
        const Tev::StrAsc formatted = fresh->get_formatted();
        EXPECT_EQ(reparsed([&](CompBase& comp) { comp.set_formatted(formatted, true); }), row.reparsed)
            << "formatted \"" << formatted.c_str() << "\"";
        const std::string json = json_of(*fresh);
        EXPECT_EQ(reparsed([&](CompBase& comp) { read_json(comp, json); }), row.json_back) << json;
    }
    // Every kind the factory makes has its row.
    for (uint4 code = type_uint1; code <= type_ipaddrany; ++code)
        EXPECT_TRUE(kinds.count(code)) << "no row for component type " << code;
}

} // namespace
