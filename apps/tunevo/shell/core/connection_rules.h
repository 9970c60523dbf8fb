// What the main frame shows in each connection state, kept free of the
// toolkit so the whole table is tested without a display.
#pragma once

#include "foundation/int_types.h"

#include <functional>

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

} // namespace Tev::Tunevo
