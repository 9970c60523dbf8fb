#include "veyra/harvex/network_map_description.h"

#include "veyra/harvex/harvex_strings.h"
#include "veyra/harvex/network_map_xml.h"
#include "veyra/settings/setting_factories.h"
#include "veyra/settings/setting_names.h"

#include <exception>

namespace Veyra::Harvex {

namespace {

using Tev::Html::Tag;
using TagHandle = Tev::SharedPtr<Tag>;
using Tev::Xml::Element;

using MapXml::is_named;

// An attribute's text, without adding it when it is missing (the typed
// readers would).
Tev::StrAsc attribute_text(Element& element, const Tev::StrUni& name)
{
    auto found = element.find_attr(name);
    return found == element.attr_end() ? Tev::StrAsc() : found->second.to_utf8();
}

uint4 attribute_number(Element& element, const Tev::StrUni& name)
{
    if (!element.has_attr(name))
        throw Tev::MsgExcept(Tev::StrAsc("Failed to get attribute \"") + name.to_utf8() + "\" from element \"" +
                             element.get_name().to_utf8() + "\"");
    return element.get_attr_uint4(name);
}

TagHandle text(const Tev::StrAsc& content, const char* element_name = "")
{
    return TagHandle(new Tev::Html::Text(content, element_name));
}

// The value as the table shows it: a secret masked by its own setting
// class once hooked, anything else as the document holds it.
Tev::StrAsc shown_value(SettingFactory& factory, uint4 id, const Element& setting)
{
    Tev::StrAsc const value = setting.get_cdata().to_utf8();
    if (!MapXml::is_secret(factory, id))
        return value;
    SettingHandle made = factory.make_setting(id);
    made->hook();
    if (made->parse(value.c_str()))
        return made->format_text();
    // A secret whose value does not read is still not shown.
    Tev::StrAsc stars;
    uint4 const count = setting.get_cdata().length();
    for (uint4 i = 0; i < (count == 0 ? 1 : count); ++i)
        stars.append('*');
    return stars;
}

void add_settings_table(Tag& to, Element& settings, SettingFactory& factory, const char* (*name_of)(uint4))
{
    auto table = Tev::SharedPtr<Tev::Html::Table>(new Tev::Html::Table);
    table->set_attr("border", "1");
    to.add_tag(table);
    TagHandle head(new Tag("tr"));
    table->add(head);
    const Tev::LocalStringLoader& strings = section(section_map_maker);
    for (uint4 id : {1u, 2u})
        head->add_tag("th")->add_tag(text(strings.get_string(id), "b"));
    for (const Tev::SharedPtr<Element>& setting : settings) {
        uint4 const id = attribute_number(*setting, MapXml::id);
        auto row = table->add_row();
        row->add_tag(text(name_of(id)));
        row->add_tag(text(shown_value(factory, id, *setting), "pre"));
    }
}

using MapXml::first_child;

void describe_device(Tag& item, Element& device)
{
    static Device::DeviceSettingFactory device_factory;
    static Device::CollectArea::CollectAreaSettingFactory area_factory;
    add_settings_table(item, *device.find_elem(MapXml::settings), device_factory, device_setting_name);
    Tev::SharedPtr<Element> areas = first_child(device, MapXml::collect_areas);
    if (areas != nullptr && areas->has_children()) {
        TagHandle list(new Tag("DL"));
        item.add_tag(list);
        for (const Tev::SharedPtr<Element>& area : *areas) {
            list->add_tag("DT")->add_tag(text(attribute_text(*area, MapXml::name), "b"));
            TagHandle definition = list->add_tag("DD");
            add_settings_table(*definition, *area->find_elem(MapXml::settings), area_factory,
                               collect_area_setting_name);
        }
    }
    // A rule has no end tag.
    item.add_tag(TagHandle(new Tev::Html::Text("<hr>", "", true)));
}

} // namespace

void describe_network_map(Tag& tag, Element& element)
{
    TagHandle list;
    for (const Tev::SharedPtr<Element>& device : element) {
        if (!is_named(*device, MapXml::device))
            continue;
        if (list == nullptr)
            list = tag.add_tag(TagHandle(new Tev::Html::List));
        TagHandle item = list->add_tag(TagHandle(new Tev::Html::Empty));
        uint4 const type = attribute_number(*device, MapXml::type);
        item->add_tag(text(attribute_text(*device, MapXml::name) + " (" + device_type_name(type) + ")", "b"));
        item->add_tag(TagHandle(new Tev::Html::Break));
        try {
            describe_device(*item, *device);
        } catch (const std::exception&) {
            // What was built stays; the device's own devices still follow.
        }
        describe_network_map(*item, *device);
    }
}

} // namespace Veyra::Harvex
