/*
 * Checks what a component description takes from its catalogue XML: the kind picked by the element
 * name, the shared attributes and child elements, and the JSON written from them. The tests after
 * the first build their descriptions through desc_of, which asks the factory for a kind by element
 * name and then has it read the element, so a failure here can come from the factory, the XML
 * reader or the description. Expected values are written out as plain text, and whole lists or
 * documents are compared at once where order matters.
 */
#include "tunevo/settingcomp/desc_base.h"

#include "tunevo/settingcomp/tests/support/comp_fixture.h"
#include "tunevo/settingcomp/factory.h"

#include <gtest/gtest.h>

namespace {

using namespace Tev::Tunevo::SettingComp;
using namespace Tev::Tunevo::SettingComp::Testing;
using Tev::SharedPtr;

// Names match without regard to case, as UINT2 and Float show, but as a whole: uint and uint22
// find nothing although uint2 is a kind. enable-expr names a child element of a description and
// must not be taken for a component.
TEST(ComponentFactory, ElementNamesGiveTheirKinds)
{
    struct Case {
        const char16_t* name;
        // The codes are written as numbers rather than taken from an enum, so renumbering a kind
        // fails here. The same number goes out in the JSON form: bool is 7 here and component_type
        // 7 in the JSON test below.
        uint4 code;   // 0: no kind
    } cases[] = {
        {u"uint1", 1},  {u"uint2", 2},     {u"UINT2", 2},    {u"uint4", 3},     {u"int1", 4},
        {u"int2", 5},   {u"int4", 6},      {u"bool", 7},     {u"Float", 8},     {u"double", 9},
        {u"enum", 10},  {u"enumi4", 11},   {u"enumi2", 12},  {u"serial-no", 22}, {u"uint3", 0},
        {u"", 0},       {u"enable-expr", 0}, {u"uint", 0},   {u"uint22", 0},
    };
    for (const auto& c : cases) {
        SharedPtr<DescBase> desc = Factory::instance()->make_desc(c.name);
        // A null description counts as code 0, so names without a kind pass through the same
        // comparison and are not dereferenced.
        EXPECT_EQ(desc.is_null() ? 0u : desc->get_component_type(), c.code) << StrUni(c.name).to_utf8().c_str();
    }
    // One factory serves the process.
    EXPECT_EQ(Factory::instance().get(), Factory::instance().get());
}

TEST(ComponentDescriptions, CommonVocabulary)
{
    // Missing attributes read as empty text or false rather than raising an error; even the name
    // may be left out.
    SharedPtr<DescBase> bare = desc_of("<uint2/>");
    EXPECT_EQ(bare->get_name().to_string(), "");
    EXPECT_EQ(bare->get_format_prefix().to_string(), "");
    EXPECT_EQ(bare->get_format_postfix().to_string(), "");
    EXPECT_FALSE(bare->get_read_only());
    EXPECT_EQ(bare->get_default_value().to_string(), "");
    EXPECT_FALSE(bare->get_has_summary_value());
    EXPECT_FALSE(bare->get_description_is_file());
    EXPECT_TRUE(bare->get_validate_rules().empty());
    EXPECT_TRUE(bare->is_visible());
    EXPECT_FALSE(bare->is_password());

    // Attribute names are matched without regard to case, and so is the value TRUE.
    SharedPtr<DescBase> full = desc_of("<int4 NAME='Baud' Format-Prefix='b=' format-postfix=';' read-only='TRUE' "
                                       "default='9600' summary-value=''><enable-expr>Mode = 1</enable-expr></int4>");
    EXPECT_EQ(full->get_name().to_string(), "Baud");
    EXPECT_EQ(full->get_format_prefix().to_string(), "b=");
    EXPECT_EQ(full->get_format_postfix().to_string(), ";");
    EXPECT_TRUE(full->get_read_only());
    EXPECT_EQ(full->get_default_value().to_string(), "9600");
    // The flag records that the attribute is present, not that it has text: summary-value='' sets
    // it, while the bare element above leaves it false.
    EXPECT_TRUE(full->get_has_summary_value());
    EXPECT_EQ(full->get_summary_value().to_string(), "");
    EXPECT_EQ(full->get_enable_expr().to_string(), "Mode = 1");

    struct ReadOnly {
        const char* value;
        const char* outcome;
    } flags[] = {{"1", "true"},  {"true", "true"},   {"True", "true"},
                 {"0", "false"}, {"FALSE", "false"}, {"yes", "Unable to interpret attribute as boolean"},
                 {"", "Unable to interpret attribute as boolean"}};
    // An empty value is refused like an unknown word. It is not treated as a missing attribute,
    // which reads as false.
    for (const auto& f : flags) {
        std::string outcome;
        try {
            outcome = desc_of(std::string("<bool name='b' read-only='") + f.value + "'/>")->get_read_only() ? "true"
                                                                                                            : "false";
        } catch (const std::invalid_argument& e) {
            // Just std::invalid_argument counts as the expected refusal; an exception of another
            // type leaves the test body and fails the test.
            outcome = e.what();
        }
        EXPECT_EQ(outcome, f.outcome) << "read-only='" << f.value << "'";
    }
}

TEST(ComponentDescriptions, HelpTextIsAPageOrAFile)
{
    // Help text given inline is wrapped in a whole HTML page headed by the component's name.
    SharedPtr<DescBase> page = desc_of("<uint4 name='Baud'><description>Rate</description></uint4>");
    EXPECT_EQ(page->get_description().to_string(),
              "<html><head>\n"
              "<link href=\"style.css\" rel=\"stylesheet\" type=\"text/css\">\n"
              "</head>\n"
              "<body>\n"
              "<b>Baud</b>\n"
              "<p>Rate</p>\n"
              "</body></html>");
    EXPECT_FALSE(page->get_description_is_file());

    // The path is the folder, one backslash and the href. A folder that already ends in a
    // backslash gets no second one, and an empty folder still leaves the leading backslash.
    struct Case {
        const char* library_dir;
        const char* path;
    } cases[] = {{"C:\\lib\\kv2700", "C:\\lib\\kv2700\\help.htm"},
                 {"C:\\lib\\kv2700\\", "C:\\lib\\kv2700\\help.htm"},
                 {"", "\\help.htm"}};
    for (const auto& c : cases) {
        SharedPtr<DescBase> file = desc_of("<uint4 name='Baud'><description-url href='help.htm'/></uint4>", c.library_dir);
        EXPECT_EQ(file->get_description().to_string(), c.path) << c.library_dir;
        // This getter gives the href as written, without the folder.
        EXPECT_EQ(file->get_description_url().to_string(), "help.htm");
        EXPECT_TRUE(file->get_description_is_file());
    }
    // A later help child replaces an earlier one with its kind: a page
    // after a file is shown as a page, never opened as a file's path.
    SharedPtr<DescBase> page_last = desc_of("<uint4 name='Baud'><description-url href='a.htm'/><description>Rate</description></uint4>");
    EXPECT_FALSE(page_last->get_description_is_file());
    // The check takes find to give the string's length when nothing matches.
    EXPECT_NE(page_last->get_description().find("<p>Rate</p>"), page_last->get_description().length());
    SharedPtr<DescBase> file_last = desc_of("<uint4 name='Baud'><description>Rate</description><description-url href='a.htm'/></uint4>", "lib");
    EXPECT_TRUE(file_last->get_description_is_file());
    EXPECT_EQ(file_last->get_description().to_string(), "lib\\a.htm");
}

TEST(ComponentDescriptions, ValidationRulesOfTheFirstValidateChild)
{
    // The note child is skipped, RULE counts as rule, a missing predicate or message reads as
    // empty text, and the second validate element adds nothing.
    SharedPtr<DescBase> desc = desc_of("<uint2 name='Port'><validate>"
                                       "<rule><predicate>Port &gt; 0</predicate><message>zero</message></rule>"
                                       "<note>ignored</note>"
                                       "<rule><message>no predicate</message></rule>"
                                       "<RULE><predicate>Port &lt; 60000</predicate></RULE>"
                                       "</validate><validate><rule><predicate>x</predicate></rule></validate></uint2>");
    // Copying into pairs of strings lets one comparison check the number of rules, their order and
    // both texts.
    std::vector<std::pair<std::string, std::string>> rules;
    for (const ValidateRule& rule : desc->get_validate_rules())
        rules.emplace_back(rule.predicate.to_string(), rule.message.to_string());
    std::vector<std::pair<std::string, std::string>> expected = {
        {"Port > 0", "zero"}, {"", "no predicate"}, {"Port < 60000", ""}};
    EXPECT_EQ(rules, expected);
}

TEST(ComponentDescriptions, JsonFormOfTheCommonMembers)
{
    SharedPtr<DescBase> desc = desc_of("<bool name='On' format-prefix='&lt;' read-only='0'>"
                                       "<description-url href='on.htm'/><enable-expr>A</enable-expr>"
                                       "<validate><rule><predicate>On</predicate><message>off</message></rule></validate>"
                                       "</bool>",
                                       "lib");
    // The backslash in lib\on.htm is doubled once by JSON and again by the C++ literal, hence four
    // in the source. The prefix comes out as the decoded character, not as its XML entity. A bool
    // reports the range 0 to 1 although has_max_min is false.
    EXPECT_EQ(json_of(*desc),
              "{\"name\": \"On\",\"format_prefix\": \"<\",\"format_postfix\": \"\",\"description\": \"lib\\\\on.htm\","
              "\"description_url\": \"on.htm\",\"description_is_file\": true,\"component_type\": 7,"
              "\"enable_expr\": \"A\",\"read_only\": false,\"rules\": [{\"rule\": \"On\",\"message\": \"off\"}],"
              "\"min_value\": 0,\"max_value\": 1,\"has_max_min\": false,\"digits\": 0}");
}

} // namespace
