#include "tunevo/library/setting_catalog.h"

#include "foundation/exceptions.h"
#include "foundation/xml.h"
#include "testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace Tev::Tunevo;
using Tev::SharedPtr;
using Tev::StrAsc;

// The catalogue read from its element's text, with folder as the description's folder.
SharedPtr<SettingCatalog> catalog_of(const std::string& xml, const std::string& folder)
{
    Tev::Xml::Element element{StrUni()};
    Tev::IBuffStream in(xml.data(), uint4(xml.size()));
    element.input(in);
    SharedPtr<SettingCatalog> catalog(new SettingCatalog);
    catalog->read(element, StrAsc(folder.c_str()));
    return catalog;
}

// The settings' names in catalogue order, joined by spaces.
std::string names_of(const SettingCatalog& catalog)
{
    std::string names;
    for (const auto& desc : catalog) {
        if (!names.empty())
            names += ' ';
        names += desc->get_name().to_string();
    }
    return names;
}

std::string include_file(const std::string& body) { return "<settings-include>" + body + "</settings-include>"; }

std::string error_of(const std::string& xml, const std::string& folder)
{
    try {
        catalog_of(xml, folder);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "read";
}

TEST(SettingCatalogs, OwnSettingsFirstThenIncludesBreadthFirst)
{
    Tev::Testing::TempDir dir;
    // Every href is taken from the description's folder, also one written in
    // an include file that lies in a sub-folder.
    dir.write("inc/a.xml", include_file("<setting id='10' name='A1'/><include href='inc/c.xml'/><setting id='11' name='A2'/>"));
    dir.write("b.xml", include_file("<INCLUDE href='d.xml'/><setting id='20' name='B'/>"));
    dir.write("inc/c.xml", include_file("<setting id='30' name='C'/>"));
    dir.write("d.xml", include_file("<Setting id='40' name='D'/>"));
    auto catalog = catalog_of("<setting-catalog major-version='3'><include href='inc/a.xml'/>"
                              "<setting id='1' name='Own1'/><ignored/><include href='b.xml'/>"
                              "<setting id='2' name='Own2'/></setting-catalog>",
                              dir.str());
    EXPECT_EQ(names_of(*catalog), "Own1 Own2 A1 A2 B C D");
    EXPECT_EQ(catalog->get_major_version(), 3);
    EXPECT_EQ(catalog->get_folder().to_string(), dir.str());
}

TEST(SettingCatalogs, IncludesThatNameEachOtherAreReadOnce)
{
    Tev::Testing::TempDir dir;
    dir.write("a.xml", include_file("<setting id='1' name='A'/><include href='b.xml'/><include href='./a.xml'/>"));
    dir.write("b.xml", include_file("<setting id='2' name='B'/><include href='a.xml'/><include href='b.xml'/>"));
    auto catalog = catalog_of("<setting-catalog major-version='1'><include href='a.xml'/><include href='a.xml'/>"
                              "</setting-catalog>",
                              dir.str());
    EXPECT_EQ(names_of(*catalog), "A B");
}

TEST(SettingCatalogs, BadSettingsAndIncludes)
{
    Tev::Testing::TempDir dir;
    dir.write("mixed.xml", include_file("<setting id='1' name='Before'/><setting name='NoId'/>"
                                        "<setting id='2' name='Zero' repeat-count='0'/><setting id='3' name='After'/>"));
    // A malformed setting of an include file is dropped, the rest of the file read.
    EXPECT_EQ(names_of(*catalog_of("<setting-catalog major-version='1'><include href='mixed.xml'/></setting-catalog>",
                                   dir.str())),
              "Before After");

    dir.write("broken.xml", "<settings-include><setting id='1' name='A'>");
    dir.write("other-root.xml", "<device-config><setting id='1' name='A'/></device-config>");
    struct Case {
        const char* xml;
        const char* error;   // the start of the error's text
    } cases[] = {
        {"<setting-catalog major-version='1'><setting id='1' name='A'/><setting name='NoId'/></setting-catalog>",
         "Failed to get attribute \"id\" from element \"setting\""},
        {"<setting-catalog major-version='1'><include href='missing.xml'/></setting-catalog>",
         "Failed to open include file"},
        {"<setting-catalog major-version='1'><include href='broken.xml'/></setting-catalog>", "XML Parsing Error"},
        {"<setting-catalog major-version='1'><include/></setting-catalog>", "Failed to open include file"},
        {"<setting-catalog major-version='1'><include href='other-root.xml'/></setting-catalog>",
         "invalid settings include tag name"},
        {"<setting-catalog><setting id='1' name='A'/></setting-catalog>",
         "Failed to get attribute \"major-version\" from element \"setting-catalog\""},
        {"<setting-catalog major-version='next'/>",
         "Failed to get attribute \"major-version\" from element \"setting-catalog\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(c.xml, dir.str()).rfind(c.error, 0), 0u) << c.xml << ": " << error_of(c.xml, dir.str());

    // A failing setting of the catalogue itself leaves those read before it.
    Tev::Xml::Element element{StrUni()};
    std::string xml = "<setting-catalog major-version='258'><setting id='1' name='A'/><setting name='B'/>"
                      "<setting id='3' name='C'/></setting-catalog>";
    Tev::IBuffStream in(xml.data(), uint4(xml.size()));
    element.input(in);
    SettingCatalog catalog;
    EXPECT_THROW(catalog.read(element, "lib"), Tev::MsgExcept);
    EXPECT_EQ(names_of(catalog), "A");
    // Only the low 8 bits of the major version are kept.
    EXPECT_EQ(catalog.get_major_version(), 2);
}

TEST(SettingCatalogs, LookupsTakeTheFirstAndCreateByName)
{
    auto catalog = catalog_of("<setting-catalog major-version='0'><setting id='41' name='Model'/>"
                              "<setting id='7' name='First'/><setting id='7' name='Second'/></setting-catalog>",
                              "lib");
    EXPECT_EQ((*catalog->find_setting(7))->get_name().to_string(), "First");
    EXPECT_EQ(catalog->find_setting(8), catalog->end());
    EXPECT_EQ((*catalog->find_setting_by_name("MODEL", false))->get_identifier(), 41);
    EXPECT_EQ(catalog->find_setting_by_name("Mode", false), catalog->end());
    EXPECT_EQ(catalog->size(), 3u);

    auto created = catalog->find_setting_by_name("Station Name", true);
    ASSERT_NE(created, catalog->end());
    const SettingDesc& desc = **created;
    EXPECT_EQ(desc.get_identifier(), 42);
    EXPECT_EQ(desc.get_name().to_string(), "Station Name");
    ASSERT_EQ(desc.get_components().size(), 1u);
    EXPECT_EQ(desc.get_components()[0]->get_component_type(), 13u);   // a string
    EXPECT_EQ(desc.get_components()[0]->get_name().to_string(), "Station Name");
    EXPECT_EQ(catalog->size(), 4u);
    EXPECT_EQ(catalog->find_setting_by_name("station name", true), created);
    EXPECT_EQ(catalog->size(), 4u);

    auto empty = catalog_of("<setting-catalog major-version='0'/>", "lib");
    EXPECT_EQ((*empty->find_setting_by_name("Any", true))->get_identifier(), 1);

    // The identifier after 65535 would be 0, another setting's: the lowest free one is taken.
    auto full = catalog_of("<setting-catalog major-version='0'><setting id='0' name='Zero'/>"
                           "<setting id='65535' name='Last'/><setting id='1' name='One'/></setting-catalog>",
                           "lib");
    EXPECT_EQ((*full->find_setting_by_name("New", true))->get_identifier(), 2);
}

} // namespace
