// The network-map document's helpers: what each writes, and setting texts
// that must come back unchanged after the document is written as text and
// read again.
#include "veyra/harvex/network_map_xml.h"

#include "veyra/settings/simple_settings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Veyra::Harvex;
using Tev::StrAsc;
using Tev::StrUni;

namespace {

std::string map_text(const StrUni& text)
{
    return text.to_utf8().c_str();
}

std::string text_of(Tev::Xml::Element& root)
{
    std::ostringstream out;
    MapXml::write_document(out, root);
    return out.str();
}

} // namespace

TEST(NetworkMapDocument, HelpersWriteTheNamesAndNumbersReadersLookFor)
{
    Tev::Xml::Element root(MapXml::network_map);
    auto modems = MapXml::append_element(root, MapXml::custom_modem_types);
    MapXml::append_custom_modem(*modems, u"Dialer \u00e9", "ATZ", "AT&F");
    auto logger = MapXml::append_device(root, u"north", 7, 0, 12);
    auto areas = MapXml::append_element(*logger, MapXml::collect_areas);
    auto area = MapXml::append_collect_area(*areas, u"Public", 2);
    Veyra::SettingStrAsc value(4, "x");
    MapXml::append_setting(*MapXml::append_element(*area, MapXml::settings), value);

    std::string text = text_of(root);
    EXPECT_EQ(text.rfind("<?xml", 0), 0u) << text;
    std::istringstream in(text);
    auto back = MapXml::read_document(in);
    EXPECT_EQ(map_text(back->get_name()), "network-map");
    auto modem = back->find_elem(u"custom-modem-types")->find_elem(u"custom-modem");
    EXPECT_EQ(map_text(modem->get_attr_str(MapXml::name)), "Dialer \u00e9");
    EXPECT_EQ(map_text(modem->get_attr_str(MapXml::reset)), "ATZ");
    EXPECT_EQ(map_text(modem->get_attr_str(MapXml::init)), "AT&F");
    auto device = back->find_elem(u"device");
    EXPECT_EQ(device->get_attr_uint4(u"type"), 7u);
    EXPECT_EQ(device->get_attr_uint4(u"indent"), 0u);
    EXPECT_EQ(device->get_attr_uint4(u"id"), 12u);
    auto read_area = device->find_elem(u"collect-areas")->find_elem(u"collect-area");
    EXPECT_EQ(map_text(read_area->get_attr_str(u"name")), "Public");
    EXPECT_EQ(read_area->get_attr_uint4(u"persistence"), 2u);
    auto setting = read_area->find_elem(u"settings")->find_elem(u"setting");
    EXPECT_EQ(setting->get_attr_uint4(u"id"), 4u);
    EXPECT_EQ(map_text(setting->get_cdata()), "x");
}

TEST(NetworkMapDocument, SettingTextsComeBackUnchangedFromTheWrittenText)
{
    const char* const texts[] = {
        "a & b < c > d",
        "<![CDATA[ inside ]]>",
        "\"quoted\" 'single'",
        "caf\xc3\xa9 \xe2\x82\xac",
        "{first}\n{second}\n",
        "",
    };
    for (const char* text : texts) {
        Tev::Xml::Element root(MapXml::network_map);
        auto device = MapXml::append_device(root, u"a<b&c", 1, 0, 1);
        Veyra::SettingStrAsc value(5, text);
        MapXml::append_setting(*MapXml::append_element(*device, MapXml::settings), value);

        std::istringstream in(text_of(root));
        auto back = MapXml::read_document(in);
        auto read_device = back->find_elem(u"device");
        EXPECT_EQ(map_text(read_device->get_attr_str(u"name")), "a<b&c");
        auto setting = read_device->find_elem(u"settings")->find_elem(u"setting");
        EXPECT_EQ(map_text(setting->get_cdata()), text) << text;
    }
}

TEST(NetworkMapDocument, TextThatIsNoDocumentFailsToRead)
{
    std::istringstream in("<network-map><device></network-map>");
    EXPECT_THROW(MapXml::read_document(in), Tev::Xml::ParsingError);
}
