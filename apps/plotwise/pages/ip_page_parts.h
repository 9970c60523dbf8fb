// What the IP pages (the IP, Wi-Fi and PPP interfaces', the host's, the TCP
// server's and the cellular module's) share: the value an address field
// stands for, and their messages as the help pane shows them.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "rezevud/framework/ip_interface.h"
#include "rezevud/framework/property_snapshot.h"

#include <optional>
#include <vector>

namespace Tev::Gui {
class MyIpAddressCtrl;
}
class wxTextCtrl;

namespace Plotwise {

// The address the field holds as it completes its text on leaving
// ("192.168" is 192.168.0.0, empty is 0), so that Enter pressed before the
// field completes saves what the user sees after; nothing for text that is
// no address (the field has beeped and kept it).
std::optional<uint4> field_address(const Tev::Gui::MyIpAddressCtrl& field);

// An address field and its row's label.
struct AddressField {
    Tev::Gui::MyIpAddressCtrl* field;
    Tev::StrAsc label;
};
// The fields' addresses in order (0 for one that holds no address); for
// each such field "<label>: invalid IP address format." is appended to
// errors, so the page refuses it rather than saving 255.255.255.255.
std::vector<uint4> read_address_fields(const std::vector<AddressField>& fields, std::vector<Tev::StrAsc>& errors);

// Shows a stored address; 0 (none) shows as an empty field.
void show_address(Tev::Gui::MyIpAddressCtrl* field, uint4 value);

// An interface page's entries: the host name and the fields' addresses in
// the order address, net mask, gateway (a page without the mask and gateway
// rows gives the address alone), checked as read_address_fields does.
Tev::Rezevud::IpEntries read_ip_entries(const wxTextCtrl& host_name, const std::vector<AddressField>& fields,
                                        std::vector<Tev::StrAsc>& errors);

// Appends the messages as the pane shows them (escaped: they name stations
// and devices of the plan); true when there were none.
bool add_page_messages(std::vector<Tev::StrAsc>& errors, const Tev::Rezevud::PageMessages& messages);

} // namespace Plotwise
