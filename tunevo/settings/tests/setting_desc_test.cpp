#include "tunevo/settings/setting_desc.h"

#include "foundation/exceptions.h"
#include "tunevo/settings/tests/support/setting_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace Tev::Tunevo;
using namespace Tev::Tunevo::Testing;
using Tev::SharedPtr;

TEST(SettingDescriptions, AnElementWithOnlyIdAndName)
{
    SharedPtr<SettingDesc> desc = setting_desc_of("<setting id='12' name='Baud'/>");
    EXPECT_EQ(desc->get_identifier(), 12);
    EXPECT_EQ(desc->get_name().to_string(), "Baud");
    EXPECT_FALSE(desc->get_read_only());
    EXPECT_EQ(desc->get_repeat_count(), 1u);
    EXPECT_EQ(desc->get_default_value().to_string(), "");
    EXPECT_FALSE(desc->get_ignore_not_present());
    EXPECT_TRUE(desc->get_displayable());
    EXPECT_FALSE(desc->get_auto_refresh());
    EXPECT_TRUE(desc->get_include_after_commit());
    EXPECT_EQ(desc->get_tab_name().to_string(), "");
    EXPECT_EQ(desc->get_sort_order(), 0u);
    EXPECT_EQ(desc->get_min_repeat_count(), 0u);
    EXPECT_FALSE(desc->get_ignore_summary());
    EXPECT_TRUE(desc->get_disruptive());
    EXPECT_EQ(desc->get_common_name().to_string(), "");
    EXPECT_EQ(desc->get_multi_line_height(), -1);
    EXPECT_EQ(desc->get_enable_expr().to_string(), "");
    EXPECT_FALSE(desc->get_factory_write());
    EXPECT_FALSE(desc->get_fixed_repeat());
    EXPECT_EQ(desc->get_repeat_presentation(), SettingDesc::repeat_presentation_default);
    EXPECT_FALSE(desc->get_factory_only());
    EXPECT_TRUE(desc->get_components().empty());
}

TEST(SettingDescriptions, EveryAttribute)
{
    SharedPtr<SettingDesc> desc = setting_desc_of(
        "<setting id='65535' name='Ports' read-only='TrUe' repeat-count='4' default='1 2' ignore-not-present='1' "
        "displayable='false' auto-refresh='1' include-after-commit='0' tab-name='Comms' sort-order='7' "
        "min-repeat-count='2' ignore-summary='true' disruptive='false' common-name='PortList' "
        "multi-line-height='-3' factory-write='1' fixed-repeat='true' repeat-presentation='GRID' factory-only='1'>"
        "<enable-expr>first</enable-expr><uint2 name='port'/><enable-expr>Mode = 2</enable-expr></setting>");
    EXPECT_EQ(desc->get_identifier(), 65535);
    EXPECT_TRUE(desc->get_read_only());
    EXPECT_EQ(desc->get_repeat_count(), 4u);
    EXPECT_EQ(desc->get_default_value().to_string(), "1 2");
    EXPECT_TRUE(desc->get_ignore_not_present());
    EXPECT_FALSE(desc->get_displayable());
    EXPECT_TRUE(desc->get_auto_refresh());
    EXPECT_FALSE(desc->get_include_after_commit());
    EXPECT_EQ(desc->get_tab_name().to_string(), "Comms");
    EXPECT_EQ(desc->get_sort_order(), 7u);
    EXPECT_EQ(desc->get_min_repeat_count(), 2u);
    EXPECT_TRUE(desc->get_ignore_summary());
    EXPECT_FALSE(desc->get_disruptive());
    EXPECT_EQ(desc->get_common_name().to_string(), "PortList");
    EXPECT_EQ(desc->get_multi_line_height(), -3);
    EXPECT_EQ(desc->get_enable_expr().to_string(), "Mode = 2");
    EXPECT_TRUE(desc->get_factory_write());
    EXPECT_TRUE(desc->get_fixed_repeat());
    EXPECT_EQ(desc->get_repeat_presentation(), SettingDesc::repeat_presentation_grid);
    EXPECT_TRUE(desc->get_factory_only());
    EXPECT_EQ(desc->get_components().size(), 1u);
}

TEST(SettingDescriptions, AttributeValues)
{
    struct Case {
        const char* attributes;
        const char* outcome;   // what the description reads, or the error
        std::string (*read)(const SettingDesc&);
    };
    auto read_only = [](const SettingDesc& d) { return std::string(d.get_read_only() ? "read-only" : "writable"); };
    auto repeats = [](const SettingDesc& d) { return std::to_string(d.get_repeat_count()); };
    auto presentation = [](const SettingDesc& d) {
        return std::string(d.get_repeat_presentation() == SettingDesc::repeat_presentation_grid ? "grid" : "default");
    };
    const Case cases[] = {
        {"read-only='1'", "read-only", read_only},
        {"read-only='yes'", "writable", read_only},   // only 1 and true count, other values are no error
        {"read-only=''", "writable", read_only},
        {"displayable='yes'", "Unable to interpret attribute as boolean", read_only},
        {"disruptive='2'", "Unable to interpret attribute as boolean", read_only},
        {"repeat-count=''", "1", repeats},
        {"repeat-count='12abc'", "12", repeats},
        {"repeat-count=' +3'", "3", repeats},
        {"repeat-count='4294967295'", "4294967295", repeats},
        {"repeat-count='99999999999'", "4294967295", repeats},
        {"repeat-count='0'", "Invalid repeat count specified", repeats},
        {"repeat-count='abc'", "Invalid repeat count specified", repeats},
        {"repeat-count='-0'", "Invalid repeat count specified", repeats},
        {"repeat-presentation='Grid'", "grid", presentation},
        {"repeat-presentation='table'", "default", presentation},
        {"sort-order='x'", "Failed to get attribute \"sort-order\" from element \"setting\"", repeats},
        {"multi-line-height='high'", "Failed to get attribute \"multi-line-height\" from element \"setting\"", repeats},
        {"min-repeat-count='-'", "Failed to get attribute \"min-repeat-count\" from element \"setting\"", repeats},
    };
    for (const auto& c : cases) {
        std::string outcome;
        try {
            outcome = c.read(*setting_desc_of(std::string("<setting id='1' name='S' ") + c.attributes + "/>"));
        } catch (const std::exception& e) {
            outcome = e.what();
        }
        EXPECT_EQ(outcome, c.outcome) << c.attributes;
    }
    for (const char* id : {"", "id='65536'", "id='x'", "id=' '"}) {
        try {
            setting_desc_of(std::string("<setting name='S' ") + id + "/>");
            ADD_FAILURE() << id << " was read";
        } catch (const Tev::MsgExcept& e) {
            EXPECT_STREQ(e.what(), "Failed to get attribute \"id\" from element \"setting\"") << id;
        }
    }
}

TEST(SettingDescriptions, ComponentsInDocumentOrder)
{
    SharedPtr<SettingDesc> desc = setting_desc_of(
        "<setting id='1' name='S'><uint2 name='Port'><description-url href='port.htm'/></uint2>"
        "<unknown-kind name='x'/><ENUM name='Mode'><description>How</description></ENUM></setting>");
    ASSERT_EQ(desc->get_components().size(), 2u);
    EXPECT_EQ(desc->get_components()[0]->get_name().to_string(), "Port");
    EXPECT_EQ(desc->get_components()[1]->get_name().to_string(), "Mode");
    // Help files are found in the description's folder.
    EXPECT_TRUE(desc->get_component_description_is_file("port"));
    EXPECT_EQ(desc->get_component_description("PORT").to_string(), "lib\\port.htm");
    EXPECT_FALSE(desc->get_component_description_is_file(1));
    EXPECT_NE(desc->get_component_description(1).find("<p>How</p>"), desc->get_component_description(1).length());
    for (const char* name : {"", "Por", "Ports"}) {
        try {
            desc->get_component_description(name);
            ADD_FAILURE() << "'" << name << "' was found";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid component name") << name;
        }
    }
    EXPECT_THROW(desc->get_component_description(2), std::out_of_range);
    // A component's own error fails the description.
    EXPECT_THROW(setting_desc_of("<setting id='1' name='S'><uint2 name='p' min='low'/></setting>"), Tev::MsgExcept);
}

} // namespace
