/*
 * Builds and reads the element tree of a network map, holding the names used in it in one place so
 * that writers and readers agree. The append functions all go through append_element, which hangs
 * a new element on its parent and returns the handle that deeper levels are then added to. A
 * setting's value is first formatted as 8-bit text, then widened to UTF-16 for its element. No
 * state is kept between calls apart from a text stream the caller may lend.
 */
#include "veyra/harvex/network_map_xml.h"

#include <iterator>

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
const Tev::StrUni network_map_changes(u"network-map-changes");
const Tev::StrUni set_harvex_settings(u"set-harvex-settings");
const Tev::StrUni add_modem_type(u"add-modem-type");
const Tev::StrUni change_modem_type(u"change-modem-type");
const Tev::StrUni add_device(u"add-device");
const Tev::StrUni move_branch(u"move-branch");
const Tev::StrUni set_device_settings(u"set-device-settings");
const Tev::StrUni device_name(u"device-name");
const Tev::StrUni device_type(u"device-type");
const Tev::StrUni anchor(u"anchor");
const Tev::StrUni anchor_type(u"anchor-type");
const Tev::StrUni complete(u"complete");

bool is_named(const Tev::Xml::Element& element, const Tev::StrUni& element_name)
{
    return element.get_name().compare(element_name, false) == 0;
}

// Looks at direct children only, in document order, so a "settings" element inside a nested device
// is not mistaken for the parent's own. With duplicates the first wins.
ElementHandle first_child(Tev::Xml::Element& parent, const Tev::StrUni& element_name)
{
    for (const ElementHandle& child : parent)
        if (child != nullptr && is_named(*child, element_name))
            return child;
    return {};
}

bool is_secret(SettingFactory& factory, uint4 identifier)
{
    SettingHandle made = factory.make_setting(identifier);
    if (made == nullptr)
        return false;
    // The text must be taken before hook(), which changes what format_text() gives: an empty
    // password goes from "" to "*", so the two differ and the identifier counts as secret.
    Tev::StrAsc const plain = made->format_text();
    made->hook();
    return made->format_text().compare(plain, true) != 0;
}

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

// The parameters device_name and device_type hide the change-list constants of the same names; the
// attributes written here are name and type. Nesting comes from the parent alone, as depth is
// merely recorded.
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
    Tev::OStrAscStream text;
    return append_setting(settings_element, value, text);
}

namespace {

// A setting's text as UTF-16. Most are short and plain ASCII (numbers,
// names), widened here byte by byte; any other text takes the UTF-8 reader.
Tev::StrUni text_of(const Tev::StrAsc& utf8)
{
    char16_t units[64];
    uint4 const count = utf8.length();
    // A text of 64 bytes still fits the buffer; one of 65 goes to the UTF-8 reader.
    if (count > std::size(units))
        return Tev::StrUni(utf8, true);
    for (uint4 i = 0; i < count; ++i) {
        auto const byte = static_cast<unsigned char>(utf8.data()[i]);
        // One zero or non-ASCII byte sends the whole text to the reader, dropping the units
        // widened so far, since a UTF-8 sequence cannot be widened byte by byte.
        if (byte == 0 || byte >= 0x80)
            return Tev::StrUni(utf8, true);
        units[i] = byte;
    }
    return Tev::StrUni(units, count);
}

} // namespace

ElementHandle append_setting(Tev::Xml::Element& settings_element, const Setting& value, Tev::OStrAscStream& text)
{
    text.str().clear();
    // Emptying the string leaves the stream's error state alone; without this reset, one failed
    // write would leave every later setting blank.
    text.clear();
    value.format(text);
    ElementHandle element =
        settings_element.add_child(ElementHandle(new Tev::Xml::Element(setting, text_of(text.str()))));
    element->set_attr_uint4(value.get_identifier(), id);
    return element;
}

void write_document(std::ostream& out, Tev::Xml::Element& root)
{
    root.output(out, true, 0, false, true);
}

ElementHandle read_document(std::istream& in)
{
    // If input throws, the handle frees the partly filled element and the caller gets none. The
    // root's name is not checked here.
    ElementHandle root(new Tev::Xml::Element(Tev::StrUni()));
    root->input(in);
    return root;
}

} // namespace Veyra::Harvex::MapXml
