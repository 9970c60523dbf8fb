// The network-map document: one XML element tree describing what a server
// holds about a network (its own settings, its custom modem types, the tree
// of devices with their settings and, for dataloggers, their collect areas
// with theirs). The map maker writes it from a live server, the planner's
// export from a plan; the description and the comparison read it.
//
//   network-map
//     custom-modem-types           always written by the maker
//       custom-modem name reset init
//     settings                     the server's own, when it reported any
//       setting id                 text: the setting's text form
//     device name type indent id   indent and id from the server only
//       device ...                 the devices directly below it, then
//       settings                   always one, maybe empty
//       collect-areas              loggers, when the areas were read
//         collect-area name persistence (1 or 2 only)
//           settings
//
// Numbers are plain decimal; texts are Unicode, taken from the server's
// 8-bit strings as UTF-8. Readers find children by name and rely only on the
// nesting of devices, never on indent.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "veyra/settings/setting.h"

#include <istream>
#include <ostream>

namespace Veyra::Harvex::MapXml {

using ElementHandle = Tev::SharedPtr<Tev::Xml::Element>;

// Element names.
extern const Tev::StrUni network_map;
extern const Tev::StrUni custom_modem_types;
extern const Tev::StrUni custom_modem;
extern const Tev::StrUni settings;
extern const Tev::StrUni setting;
extern const Tev::StrUni device;
extern const Tev::StrUni collect_areas;
extern const Tev::StrUni collect_area;
// Attribute names.
extern const Tev::StrUni name;
extern const Tev::StrUni reset;
extern const Tev::StrUni init;
extern const Tev::StrUni id;
extern const Tev::StrUni type;
extern const Tev::StrUni indent;
extern const Tev::StrUni persistence;

// The change list (root network-map-changes): its change elements and
// their attributes, and the mark of an applied change.
extern const Tev::StrUni network_map_changes;
extern const Tev::StrUni set_harvex_settings;
extern const Tev::StrUni add_modem_type;
extern const Tev::StrUni change_modem_type;
extern const Tev::StrUni add_device;
extern const Tev::StrUni move_branch;
extern const Tev::StrUni set_device_settings;
extern const Tev::StrUni device_name;
extern const Tev::StrUni device_type;
extern const Tev::StrUni anchor;
extern const Tev::StrUni anchor_type;
extern const Tev::StrUni complete;

// Whether the element's name is that one, without regard to letter case.
bool is_named(const Tev::Xml::Element& element, const Tev::StrUni& element_name);
// The first child of that name (letter case ignored), or null.
ElementHandle first_child(Tev::Xml::Element& parent, const Tev::StrUni& element_name);
// Whether the factory makes the identifier as a secret: a setting whose text
// changes once it is hooked (masked).
bool is_secret(SettingFactory& factory, uint4 identifier);

// Each appends a new element to the parent and returns it.
ElementHandle append_element(Tev::Xml::Element& parent, const Tev::StrUni& element_name);
ElementHandle append_custom_modem(Tev::Xml::Element& modem_types, const Tev::StrUni& modem_name,
                                  const Tev::StrAsc& reset_command, const Tev::StrAsc& init_command);
ElementHandle append_device(Tev::Xml::Element& parent, const Tev::StrUni& device_name, uint4 device_type,
                            uint4 depth, uint4 identifier);
ElementHandle append_collect_area(Tev::Xml::Element& areas, const Tev::StrUni& area_name, uint4 area_persistence);
// A setting element: the identifier and the setting's text form. The second
// form writes the text through the caller's stream (emptied first), so a
// reading of thousands of settings makes no stream of its own for each.
ElementHandle append_setting(Tev::Xml::Element& settings_element, const Setting& value);
ElementHandle append_setting(Tev::Xml::Element& settings_element, const Setting& value, Tev::OStrAscStream& text);

// The document as text: UTF-8 with the XML declaration. Reading throws the
// reader's ParsingError for text that is no document.
void write_document(std::ostream& out, Tev::Xml::Element& root);
ElementHandle read_document(std::istream& in);

} // namespace Veyra::Harvex::MapXml
