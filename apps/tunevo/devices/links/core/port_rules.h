// What the QR I/O, RS-232 and Network pages decide without the toolkit: which
// controls a port configuration turns on (bridge mode "enable" turns every
// one off), and how the Network page's four client rows are shown and
// written back.
#pragma once

#include "apps/tunevo/devices/links/core/link_rules.h"
#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "tunevo/settings/setting.h"

#include <array>
#include <string>
#include <vector>

namespace DevYv {

using Tev::StrAsc;

// The configuration texts the pages know (compared ignoring case); any other
// text of the device's list is none of them.
enum class PortMode { other, pelgram, disable, modbus_gateway, tcp_serial_server, tcp_serial_client };
PortMode port_mode(const std::string& configuration);

struct QrioEnables {
    bool configuration;
    bool service_port;
    bool sdc_address;
    bool beacon;
    bool verify;
    bool modbus_timeout;
    bool operator==(const QrioEnables&) const = default;
};
// bridge and configuration are the value texts of the bridge-mode and the
// QR I/O configuration settings.
QrioEnables qrio_enables(const std::string& bridge, const std::string& configuration);

struct Rs232Enables {
    bool configuration;
    bool baud_rate;
    bool service_port;
    bool beacon;
    bool verify;
    bool modbus_timeout;
    bool client_address;
    bool client_port;
    bool neighbours;   // the list, Begin and End
    bool add;
    bool remove;
    bool operator==(const Rs232Enables&) const = default;
};
struct Rs232Inputs {
    std::string bridge;
    std::string configuration;
    bool has_client_address = false;
    bool has_client_port = false;
    bool add_allowed = false;
    bool remove_allowed = false;
};
Rs232Enables rs232_enables(const Rs232Inputs& inputs);

// The Network page is on unless the bridge is.
inline bool network_enabled(const std::string& bridge) { return !is_enable(bridge); }

// The first component's value as the enable rules compare it: a choice's
// value, an enumeration's name (its plain form is its number), any other
// kind's plain text; empty without a setting or component.
std::string rule_text(const Tev::Tunevo::Setting* setting);

// Text as the user reads and types it, into and out of a setting's first
// component: an address in dotted form, any other kind as its plain text
// (meeting the kind's limits for typed text).
void write_typed_text(Tev::Tunevo::Setting& setting, const StrAsc& text);
StrAsc typed_text(const Tev::Tunevo::Setting& setting);

// ---- the Network page's client rows ----

constexpr uint4 client_row_count = 4;
// The port a row without its port setting shows.
constexpr int8 default_client_port = 6785;

// A row's settings; either may be missing.
struct ClientRowSettings {
    Tev::Tunevo::Setting* address = nullptr;
    Tev::Tunevo::Setting* port = nullptr;
};
// What a row's controls show.
struct ClientRowView {
    StrAsc address;
    int8 port;
    bool address_enabled;
    bool port_enabled;
    bool operator==(const ClientRowView&) const = default;
};
ClientRowView client_row_view(const ClientRowSettings& row);

// What a row's controls hold.
struct ClientRowInput {
    StrAsc address;
    int8 port;
};
// A value a row's setting refused; the setting keeps its previous value.
struct ClientRowRefusal {
    uint4 row;
    bool address;   // the address, else the port
    StrAsc reason;
    bool operator==(const ClientRowRefusal&) const = default;
};
// Writes every row in order, each where its setting exists: the address
// text parsed into the address setting, then the port into the port
// setting. A refused value does not stop the rows after it.
std::vector<ClientRowRefusal> write_client_rows(const std::array<ClientRowSettings, client_row_count>& rows,
                                                 const std::array<ClientRowInput, client_row_count>& inputs);

} // namespace DevYv
