// The graph canvas's connection and tracking, as timers and flags without
// the toolkit or the server clients: when to log on (silently or through
// the dialog), when to open the socket, when to reconnect after a failure,
// when to retry tracking, when to lay the graph out and when to sweep for
// nodes whose removal waited. The canvas does the work through the host
// interface; the timers run on the application's timer service.
//
//   connect        10 ms after start; 30000 ms after a failure when the
//                  log-on is automatic or tracking has run once, else 50 ms
//                  (the dialog comes back)
//   open socket    50 ms after a session without a client began
//   tracking retry 30000 ms after a tracking start failed or found no
//                  router to follow, or the tracker failed; a start that
//                  tracks drops it
//   layout         500 ms after start, and 500 ms after the last change
//                  while tracking runs (each change restarts it); the
//                  canvas lets it go when it starts the pass sooner
//                  (cancel_layout_timer)
//   sweep          5000 ms after a removal waited, then for good
//   log-on         30000 ms after a session began: a server that has not
//                  answered the log-on and the routers list by then is
//                  given up as a failed one (said in the log) and the
//                  reconnect follows
//
// On expiry the id is compared with connect, tracking retry, layout, open
// socket and sweep in that order, and the member is cleared before the
// work. A session that cannot even begin falls back to connect at once;
// after max_immediate_attempts such falls in a row it waits for the
// 30000 ms reconnect instead of trying again without a pause.
#pragma once

#include "apps/strandview/core/login_form.h"
#include "foundation/int_types.h"
#include "foundation/one_shot.h"

namespace Strandview {

class CanvasConnectionHost {
public:
    virtual ~CanvasConnectionHost() = default;

    virtual bool log_on_automatically() = 0;
    // Shows the log-on dialog (status not connected first); true on OK, the
    // host then holds the dialog's logged-on client for begin_session.
    virtual bool ask_for_log_on() = 0;
    // Status connecting, busy cursor, graph and log cleared, a new routers
    // enumerator, started beside the dialog's client when with_client.
    // Throws std::exception when it cannot.
    virtual void begin_session(bool with_client) = 0;
    // The socket to the current login's server and the enumerator on it.
    // Throws std::exception when it cannot.
    virtual void open_socket() = 0;
    // The connection pane: 0 connecting, 1 connected, 2 not connected.
    virtual void show_state(int state) = 0;
    virtual void end_busy() = 0;
    // The followed router's tracker, started afresh; false when no router
    // is selected (the graph is then cleared). Throws std::exception when
    // the tracker cannot start.
    virtual bool track() = 0;
    // The log-on got no answer in time: the session is ended and the log
    // says so.
    virtual void log_on_timed_out() = 0;
    // "Routers" or "links" enumeration unsupported: the box, then the end.
    virtual void version_conflict(bool links) = 0;
    virtual void run_layout() = 0;
    // Removes the first node that may go now.
    virtual void sweep() = 0;
    virtual void repaint() = 0;
};

class CanvasConnection : public OneShotClient {
public:
    static constexpr uint4 connect_delay_ms = 10;
    static constexpr uint4 socket_delay_ms = 50;
    static constexpr uint4 dialog_reconnect_ms = 50;
    static constexpr uint4 first_layout_ms = 500;
    static constexpr uint4 layout_delay_ms = 500;
    static constexpr uint4 sweep_ms = 5000;
    static constexpr uint4 max_immediate_attempts = 3;
    // The enumerator's failure for an unsupported transaction and the
    // tracker's for an unsupported links enumeration.
    static constexpr uint4 routers_unsupported = 3;
    static constexpr uint4 links_unsupported = 6;

    CanvasConnection(CanvasConnectionHost& host, OneShot* timer);
    ~CanvasConnection() override;

    // The silent reconnect and the tracking retry (30000 ms); tests shorten them.
    uint4 reconnect_ms = 30000;
    uint4 tracking_retry_ms = 30000;
    uint4 logon_timeout_ms = Strandview::logon_timeout_ms;

    void start();
    void connect();
    // Step of a ConnectEvent: with a logged-on client, or connect().
    void open_session(bool with_client);
    void stop_timers();
    // The frame is going: every timer is disarmed and nothing starts again (no
    // log-on dialog over a frame about to be deleted).
    void set_closing();
    void clear_connected_once() { connected_once = false; }
    // The graph was cleared: no layout is scheduled until tracking starts.
    void graph_cleared() { network_started = false; }
    void schedule_layout();
    // A pass began without the timer, taking its place: the timer is let go.
    void cancel_layout_timer() { disarm(layout_id); }
    void start_tracking();
    // A node's removal waited: the sweep runs from now on.
    void removal_deferred();

    // The routers enumerator's and the tracker's reports.
    void on_enumerator_started();
    void on_enumerator_failure(uint4 code);
    void on_tracker_started();
    void on_tracker_failure(uint4 code);

    void on_one_shot_fired(uint4 id) override;

    bool is_network_started() const { return network_started; }
    bool is_connected_once() const { return connected_once; }
    bool is_closing() const { return closing; }
    uint4 connect_timer() const { return connect_id; }
    uint4 tracking_timer() const { return tracking_id; }
    uint4 layout_timer() const { return layout_id; }
    uint4 socket_timer() const { return socket_id; }
    uint4 sweep_timer() const { return sweep_id; }
    uint4 logon_timer() const { return logon_id; }

private:
    uint4 arm(uint4 ms);
    void disarm(uint4& id);
    void open_socket();

    CanvasConnectionHost& host;
    OneShot* timer;
    uint4 connect_id = 0;
    uint4 tracking_id = 0;
    uint4 layout_id = 0;
    uint4 socket_id = 0;
    uint4 sweep_id = 0;
    uint4 logon_id = 0;
    bool network_started = false;
    bool connected_once = false;
    bool closing = false;
    uint4 immediate_failures = 0;
};

} // namespace Strandview
