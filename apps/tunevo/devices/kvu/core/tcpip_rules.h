// What the deployment notebook's Ethernet page decides without the toolkit:
// its texts, which address fields take input, and the gate every polling
// page asks before it re-reads its status setting.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

#include <optional>

namespace DevKvu {

enum TcpipText : uint4 {
    tcpip_title = 1,
    tcpip_power = 3,
    tcpip_ip_address = 4,
    tcpip_subnet_mask = 5,
    tcpip_gateway = 6,
    tcpip_info = 10,
};
// The section "DevKvu::TcpipSubPanel".
const Tev::LocalStringLoader& tcpip_strings();

namespace TcpipSubPanelHelpers {

// The power mode that switches the interface off: no address applies then.
constexpr int4 power_off = 10;

struct ethernet_enables {
    bool power;
    bool address;
    bool mask_and_gateway;
};
// From the power value (none without the power setting, taken as 0) and the
// IP address: the choice needs the power setting; power off disables the
// address fields; an address of 0 leaves mask and gateway without meaning.
ethernet_enables ethernet_rule(std::optional<int4> power, uint4 ip_address);

} // namespace TcpipSubPanelHelpers

// The state a polling page's timer tick sees.
struct poll_state {
    bool polling = false;             // the last poll has not completed
    bool shown = false;               // the status text is on the selected page of a shown window
    bool has_manager = false;
    bool has_changes = false;         // the user has changes not yet applied
    bool cancelling = false;          // the manager is cancelling its session
    bool modal_dialog_open = false;
    bool has_status_setting = false;  // the page has been refreshed and holds the setting
};
// What a page's poll respects beyond the common conditions.
struct poll_options {
    bool honour_changes = true;       // the GOES page polls over unapplied changes
    bool honour_modal_dialogs = false;
};
constexpr poll_options ethernet_poll{true, false};
constexpr poll_options goes_poll{false, false};
constexpr poll_options qrio_ip_poll{true, true};
constexpr poll_options wifi_poll{true, true};

// Whether a tick starts a poll.
bool may_poll(const poll_state& state, const poll_options& options);

} // namespace DevKvu
