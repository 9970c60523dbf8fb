#include "veyra/harvex/network_map_xml.h"

namespace Veyra::Harvex::MapXml {

const Tev::StrUni network_map(u"network-map");
const Tev::StrUni custom_modem_types(u"custom-modem-types");
const Tev::StrUni custom_modem(u"custom-modem");
const Tev::StrUni settings(u"settings");
const Tev::StrUni setting(u"setting");
const Tev::StrUni device(u"device");
const Tev::StrUni collect_areas(u"collect-areas");
const Tev::StrUni collect_area(u"collect-area");
const Tev::StrUni name(u"name");
const Tev::StrUni reset(u"reset");
const Tev::StrUni init(u"init");
const Tev::StrUni id(u"id");
const Tev::StrUni type(u"type");
const Tev::StrUni indent(u"indent");
const Tev::StrUni persistence(u"persistence");

ElementHandle append_element(Tev::Xml::Element& parent, const Tev::StrUni& element_name)
{
    return parent.add_child(ElementHandle(new Tev::Xml::Element(element_name)));
}

ElementHandle append_custom_modem(Tev::Xml::Element& modem_types, const Tev::StrUni& modem_name,
                                  const Tev::StrAsc& reset_command, const Tev::StrAsc& init_command)
{
    ElementHandle modem = append_element(modem_types, custom_modem);
    modem->get_attr_str(name) = modem_name;
    modem->set_attr_str(reset_command, reset);
    modem->set_attr_str(init_command, init);
    return modem;
}

ElementHandle append_device(Tev::Xml::Element& parent, const Tev::StrUni& device_name, uint4 device_type,
                            uint4 depth, uint4 identifier)
{
    ElementHandle element = append_element(parent, device);
    element->get_attr_str(name) = device_name;
    element->set_attr_uint4(device_type, type);
    element->set_attr_uint4(depth, indent);
    element->set_attr_uint4(identifier, id);
    return element;
}

ElementHandle append_collect_area(Tev::Xml::Element& areas, const Tev::StrUni& area_name, uint4 area_persistence)
{
    ElementHandle area = append_element(areas, collect_area);
    area->get_attr_str(name) = area_name;
    area->set_attr_uint4(area_persistence, persistence);
    return area;
}

ElementHandle append_setting(Tev::Xml::Element& settings_element, const Setting& value)
{
    ElementHandle element = append_element(settings_element, setting);
    element->set_attr_uint4(value.get_identifier(), id);
    element->set_cdata(Tev::StrUni(value.format_text(), true));
    return element;
}

void write_document(std::ostream& out, Tev::Xml::Element& root)
{
    root.output(out, true, 0, false, true);
}

ElementHandle read_document(std::istream& in)
{
    ElementHandle root(new Tev::Xml::Element(Tev::StrUni()));
    root->input(in);
    return root;
}

} // namespace Veyra::Harvex::MapXml
