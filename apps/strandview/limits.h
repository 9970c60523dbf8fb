// Limits: how long Strandview waits for the server, its log-on and a layout
// pass, and how many nodes it watches at once. They are the program's
// values, held by its application object (a benchmark holds its own); the
// canvas and its dialogs read them, and tests shorten them.
#pragma once

#include "apps/strandview/core/canvas_connection.h"
#include "apps/strandview/core/layout_files.h"
#include "apps/strandview/core/login_form.h"
#include "transport/socket_connection.h"
#include "veyra/pgrouter/network_tracker.h"

#include <cstdlib>
#include <optional>

namespace Strandview {

struct Limits {
    // A layout pass's time limit; unset, the setting TEV_LAYOUT_LIMIT_MS
    // gives it, read for each pass (core/layout_files.h).
    std::optional<uint4> layout_limit_ms;
    // The silent reconnect and the tracking retry.
    uint4 reconnect_ms = CanvasConnection::default_reconnect_ms;
    // How long a log-on (the canvas's own and the log-on dialog's test) may
    // go unanswered.
    uint4 logon_timeout_ms = Strandview::logon_timeout_ms;
    // How long the server may send nothing, not even its heart beat, before
    // its connection is given up.
    uint4 silence_limit_ms = Tev::Win32::SocketConnection::default_silence_limit;
    // How long a tracked server may send nothing before it is shown silent.
    uint4 quiet_limit_ms = CanvasConnection::default_quiet_limit_ms;
    // The network tracker's watchers at once.
    uint4 watcher_limit = Veyra::PgRouter::NetworkTracker::default_watcher_limit;
    // The node finder's "continuing" line comes this often.
    uint4 continuing_ms = 5000;

    uint4 layout_limit() const
    {
        return layout_limit_ms ? *layout_limit_ms : layout_limit_from(std::getenv("TEV_LAYOUT_LIMIT_MS"));
    }
};

} // namespace Strandview
