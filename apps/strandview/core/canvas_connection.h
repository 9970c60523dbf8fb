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
//                  router to follow, or the tracker failed while the
//                  session lives (after a lost connection the reconnect
//                  tracks anew); a start that tracks drops it
//   layout         500 ms after start, and 500 ms after the last change
//                  while tracking runs (each change restarts it); the
//                  canvas lets it go when it starts the pass sooner
//                  (cancel_layout_timer)
//   sweep          5000 ms after a removal waited, then for good
//   log-on         30000 ms after a session began: a server that has not
//                  answered the log-on and the routers list by then is
//                  given up as a failed one (said in the log) and the
//                  reconnect follows
//   silence check  every 1000 ms while tracking: a server that has sent
//                  nothing for quiet_limit_ms (it answers the tracker's
//                  node list every 3000 ms) is shown silent, in the pane
//                  and the log, until it sends again; the socket itself
//                  ends the connection after its own, longer silence limit
//
// What follows a failure is said in the log: a tracking retry and when it
// comes, nodes whose changes are not watched and why, a lost connection
// and whether it is tried again or waits for a log-on.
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

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    // The connection pane: 0 connecting, 1 connected, 2 not connected, 3
    // connected but the server is silent.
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
    // A line for the log window.
    virtual void log(const std::string& line) = 0;
    // Milliseconds since the server last sent anything; 0 when no socket
    // is connected.
    virtual uint4 quiet_for() = 0;
};

// The log's lines for what the connection reports (the canvas's texts).
// A tracker failure (Veyra::PgRouter::NetworkTrackerClient's code) and the
// retry that follows it in retry_ms.
std::string tracking_failed_line(const std::string& router, uint4 code, uint4 retry_ms);
// The network's first picture, one line for its every node and link.
std::string first_picture_line(const std::string& router, std::size_t nodes, std::size_t links,
                               std::size_t static_links);
// The status bar's line while a node is found by typing.
std::string typed_text(const std::string& typed, bool found);
// What the canvas says while a network's nodes wait for their first layout.
std::string laying_out_text(std::size_t nodes);
// A tracker that could not start (the exception's text).
std::string tracking_not_started_line(const std::string& router, const std::string& why, uint4 retry_ms);
// Nodes (ascending) whose changes are not watched, for the tracker's
// reason (NetworkTrackerClient::unwatched_type); limit is the tracker's
// watcher limit.
std::string unwatched_line(const std::vector<uint2>& addresses, uint4 reason, uint4 limit);
// The connection was lost: tried again in retry_ms, or (0) when the user
// logs on again.
std::string link_lost_line(const std::string& server, uint4 retry_ms);
std::string server_silent_line(const std::string& server, uint4 quiet_ms);
std::string server_answers_line(const std::string& server, uint4 quiet_ms);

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

    static constexpr uint4 silence_check_ms = 1000;

    // The silent reconnect and the tracking retry (the program's Limits set them).
    static constexpr uint4 default_reconnect_ms = 30000;
    uint4 reconnect_ms = default_reconnect_ms;
    uint4 tracking_retry_ms = default_reconnect_ms;
    // How long a tracked server may send nothing before it is shown silent:
    // a few of the tracker's 3000 ms node-list periods.
    static constexpr uint4 default_quiet_limit_ms = 10000;
    uint4 quiet_limit_ms = default_quiet_limit_ms;
    uint4 logon_timeout_ms = Strandview::logon_timeout_ms;

    // The steps that reach for the server; a connection made for a canvas
    // that is shown without one takes them and does nothing.
    virtual void start();
    virtual void connect();
    // Step of a ConnectEvent: with a logged-on client, or connect().
    virtual void open_session(bool with_client);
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
    virtual void start_tracking();
    // A node's removal waited: the sweep runs from now on.
    void removal_deferred();

    // The routers enumerator's and the tracker's reports.
    void on_enumerator_started();
    void on_enumerator_failure(uint4 code);
    void on_tracker_started();
    void on_tracker_failure(uint4 code);
    // The router being followed, for the log's lines.
    void set_router_text(const std::string& text) { router_text = text; }
    void set_server_text(const std::string& text) { server_text = text; }
    // The connection to the server ended: the log says what follows (the
    // reconnect that the failure arms next).
    void on_link_lost();
    // What a lost connection is followed by now: the reconnect's delay, or
    // 0 when the log-on dialog comes back.
    uint4 reconnect_after_loss() const;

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
    uint4 silence_timer() const { return silence_id; }
    bool is_server_silent() const { return server_silent; }

private:
    uint4 arm(uint4 ms);
    void disarm(uint4& id);
    void open_socket();
    void check_silence();
    // Ends the silence watch; a silence shown ends with it.
    void stop_silence_watch();

    CanvasConnectionHost& host;
    OneShot* timer;
    uint4 connect_id = 0;
    uint4 tracking_id = 0;
    uint4 layout_id = 0;
    uint4 socket_id = 0;
    uint4 sweep_id = 0;
    uint4 logon_id = 0;
    uint4 silence_id = 0;
    bool server_silent = false;
    // The routers enumerator has started on the current session and not failed.
    bool session_up = false;
    uint4 longest_quiet = 0;
    std::string router_text;
    std::string server_text;
    bool network_started = false;
    bool connected_once = false;
    bool closing = false;
    uint4 immediate_failures = 0;
};

// Makes a canvas's connection for its host on the timer service (empty:
// the canvas makes a CanvasConnection).
using MakeConnection = std::function<std::unique_ptr<CanvasConnection>(CanvasConnectionHost& host, OneShot* timer)>;

} // namespace Strandview
