#include "tunevo/settingcomp/comp_base.h"

#include "support/comp_fixture.h"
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
