// The device tree of a network-map document (network_map_xml.h) as HTML, so
// the user sees what is to be configured on a server: a list of the
// devices, each with a bold heading "name (type name)", a line break, a
// table of its settings (names from setting_names.h, each value in "pre"),
// its collect areas as a definition list of such tables, a rule, and then
// its own devices as a list inside its item. The server's own settings and
// the modem types are not shown.
//
// Every text from the document is escaped, names included. Every setting
// shown is hooked first, so secrets (password-class settings of the
// device or collect-area factory) show one "*" a character, a single "*"
// when empty. A device whose settings, areas or rule cannot be built (no
// settings element, an identifier that is no number) keeps what was added
// before the fault and still gets its own devices; a device type that is
// missing or no number throws the element reader's "Failed to get
// attribute" error to the caller.
#pragma once

#include "foundation/html.h"
#include "foundation/xml.h"

namespace Veyra::Harvex {

// Fills the tag (a document's body, or a list item when called for a
// device) from the element (the network-map root, or a device).
void describe_network_map(Tev::Html::Tag& tag, Tev::Xml::Element& element);

} // namespace Veyra::Harvex
