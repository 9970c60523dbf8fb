#include "tunevo/settingcomp/comp_base.h"

#include "tunevo/settingcomp/tests/support/comp_fixture.h"
#include "expression/operand.h"
#include "foundation/zir_date.h"
#include "tunevo/settingcomp/comp_scalar.h"

#include <gtest/gtest.h>

#include <locale>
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

} // namespace
