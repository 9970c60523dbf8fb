// The decisions of a device type's configuration session that need no
// toolkit: how it tries to start, the report of a session that ended, what
// a disconnect does with the user's answer, and the items of the off-line
// summary choice.
#pragma once

#include "foundation/strings.h"
#include "tunevo/library/device_desc.h"

#include <optional>

namespace Tev::Tunevo {

// The settings manager's load failure "communication".
inline constexpr uint4 session_failure_communication = 3;

// The message of a session that ended: its own text, except that a load
// that failed on communication over IP is most often a wrong password, and
// the user is told so with the password's own name (the description's
// network password title when it configures over a network and names one,
// else "TCP Password").
StrAsc session_ended_message(const StrAsc& event_text, bool use_tcp, uint4 failure, const DeviceDesc* desc);

// The message of a load that failed on communication over a serial port
// that cannot be opened (access_error from
// Platform::serial_port_access_error): the port, the system's reason and
// what to do about it. None when nothing stood in the way, or no port was
// named.
std::optional<StrAsc> port_failure_message(const StrAsc& port, uint4 access_error);

// How often and how long a configuration session tries to start: the
// description's tries on a serial line; over IP a few long ones, as a
// network link answers at once or not at all.
struct SessionStartTries {
    int4 retries;
    int4 timeout_ms;
};
SessionStartTries session_start_tries(const DeviceDesc& desc, bool ip);

struct DisconnectFacts {
    bool clients_agree = true;       // every disconnect client may let go
    bool has_live_manager = false;   // a connect session with a live settings manager
    bool emulated = false;           // the session is off line (asked with a text of its own)
    bool has_changes = false;        // the manager holds unsaved changes
    bool edits_settings = true;      // no description, or one with the settings editor
};

enum class DisconnectAnswer { yes, no, cancel };

enum class DisconnectAction {
    allow,            // disconnect at once
    refuse,           // keep the session
    commit,           // save, then the end of the session disconnects
    cancel_session,   // drop the changes (control action 5); its end disconnects
};

// What a request to disconnect (or to close the program) comes to: at once;
// not at all (a client refused, or the user cancelled: the request is
// forgotten); or at the end of the session, which is being saved or
// cancelled now.
enum class DisconnectStep { now, kept, at_session_end };

// Whether the user is asked about unsaved changes, off line too: they exist
// nowhere else.
bool disconnect_asks(const DisconnectFacts& facts);
// What follows; the answer is the user's when disconnect_asks said so.
DisconnectAction disconnect_action(const DisconnectFacts& facts, std::optional<DisconnectAnswer> answer);

// An item of the off-line summary choice: its label, else the description's
// text, else its model number.
StrAsc summary_item_label(const StrAsc& label, const DeviceDesc& desc);

} // namespace Tev::Tunevo
