// The change list that brings a server's network map to a planned one,
// both network-map documents (network_map_xml.h). The list only adds: server
// settings to set (one set-harvex-settings), custom modem types to add or
// change, devices to add (add-device) or move under another parent
// (move-branch), and device settings to set (set-device-settings, after the
// device's own add or move). Devices are matched by name, without regard to
// letter case, and taken breadth first, so a parent is always added before
// its children. Nothing is ever deleted or renamed.
//
// Texts compare without regard to letter case, except the values of secret
// settings (passwords), which compare exactly: a password changed only in
// letter case is still sent.
//
// The server's map is read on a second thread while the plan is read on
// the caller's, and a long plan's later half is compared on a second
// thread too: neither tree may change while the comparison runs.
#pragma once

#include "foundation/shared_ptr.h"
#include "foundation/xml.h"

namespace Veyra::Harvex {

// Throws, and returns nothing, on input it cannot compare: Tev::MsgExcept
// "The type of device %1%, %2%, is not the same as the type of %3%, %4%"
// for a device whose type differs from the server's device of that name;
// std::invalid_argument "Specified element does not exist" for a device
// without settings; the reader's "Failed to get attribute" error for a
// missing or non-numeric id or type; Tev::SharedPtrException for an empty
// element. A planned map with custom modem types against a server's map
// without them takes every planned type as new.
Tev::SharedPtr<Tev::Xml::Element> make_network_map_changes(const Tev::SharedPtr<Tev::Xml::Element>& server_map,
                                                            const Tev::SharedPtr<Tev::Xml::Element>& planned_map);

} // namespace Veyra::Harvex
