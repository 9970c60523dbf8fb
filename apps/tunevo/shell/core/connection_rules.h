// What the main frame shows in each connection state, kept free of the
// toolkit so the whole table is tested without a display.
#pragma once

#include "foundation/int_types.h"

#include <functional>
#include <string_view>

namespace Tev::Tunevo {

// The frame's connection states.
enum ConnectionState : int {
    connection_idle = 0,
    connection_session = 1,   // a configuration connection was started
    connection_search = 2,    // a connection to browse for a Pelgram address
    connection_offline = 3,   // an emulated session on a saved summary
};

struct ConnectionView {
    bool disconnect_label;      // the Connect button reads "&Disconnect"
    bool controls_enabled;      // search field, palette, port, baud rate, ...
    bool languages_enabled;     // the Language menu's items
};

// The search state keeps the Connect label and the controls (the address
// search is quick and owns no pages), but a language switch would rebuild
// the device types under a running connection, so it waits for idle.
ConnectionView connection_view(int state);

// The menu items whose state follows the connection.
enum class StateMenuItem { back_up, restore, data_recovery, offline_mode, own_address, show_categories, store_logs };

// The type's own answers are asked for only where they count: whether it
// backs loggers up only for the Backup items once its configuration session
// exists (a current-series logger cannot tell before and throws), whether
// it offers summaries only for Off-line Mode while idle.
struct MenuFacts {
    int state = connection_idle;
    bool has_type = false;                  // a device type is chosen
    bool has_session = false;               // the type's configuration session exists
    std::function<bool()> supports_backup;  // the type backs loggers up
    std::function<bool()> has_summaries;    // the type offers default summaries
    bool offers_backup = false;             // the type is one that backs up once connected
};

bool menu_item_enabled(StateMenuItem item, const MenuFacts& facts);

// What the Backup items wait for while they are off, said beside them.
enum class BackupNeed {
    nothing,         // they are on
    logger_type,     // no type chosen, or one that backs up no logger
    connection,      // a type that does, not connected
    settings_read,   // connected, its settings not read yet
};
BackupNeed backup_need(const MenuFacts& facts);

// What Off-line Mode waits for while it is off, said beside it and when its
// key is pressed.
enum class OfflineNeed {
    nothing,          // it is on
    device_type,      // no type chosen
    disconnection,    // a connection is open
    saved_settings,   // the type's description brings no saved settings to open
};
OfflineNeed offline_need(const MenuFacts& facts);

// Whether a text in the port field reads as a network address (a host and
// port, a dotted name or number) rather than a serial port: a port is a
// device path or a bare name such as COM3. Older versions could save an
// address as a model's serial port; it is never shown or used as one.
bool is_network_address(std::string_view text);

// Why Connect cannot start with what the port field holds.
enum class PortProblem {
    none,
    empty,               // no port (no address over IP) given
    address_as_serial,   // a network address where a serial port is asked for
};
PortProblem port_problem(std::string_view text, bool ip);

// What a switch to the model a device reported does with the link it was
// found on: the same link when the new type can use it (a serial port, or
// an IP connection to a type configured over a network); else the new
// type's own serial port, which the user chooses before connecting again.
enum class SwitchLink { same_link, choose_serial_port };
SwitchLink link_on_switch(bool found_over_ip, bool new_type_networks);

} // namespace Tev::Tunevo
