/*
 * Decides when the canvas logs on, opens its socket, tracks, lays out and sweeps, and words the
 * log lines about it. Control enters through timer expiries, the enumerator's and tracker's
 * reports, and direct calls. A silent log-on runs from start through connect, open_session,
 * open_socket, on_enumerator_started and start_tracking to on_tracker_started; a failure usually
 * arms a later return to connect or start_tracking. Each timer has an id member in which 0 means
 * not armed. The flags connected_once, session_up, network_started and closing decide which steps
 * may run.
 */
#include "apps/strandview/core/canvas_connection.h"

#include "apps/strandview/core/strandview_strings.h"

#include <exception>

namespace Strandview {

namespace {

std::string text(uint4 id) { return canvas_strings().get_string(id).c_str(); }

// "%1%", "%2%", ... of a text, each replaced by its value.
std::string fill(std::string line, const std::vector<std::string>& values)
{
    // Each search resumes behind the value just put in, so a value that contains its own mark is
    // not replaced again without end.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string mark = "%" + std::to_string(i + 1) + "%";
        for (std::size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at + values[i].size()))
            line.replace(at, mark.size(), values[i]);
    }
    return line;
}

// Whole seconds, rounded up, so a wait is never said shorter than it is.
std::string seconds(uint4 ms) { return std::to_string((ms + 999) / 1000); }

} // namespace

std::string tracking_failed_line(const std::string& router, uint4 code, uint4 retry_ms)
{
    // Codes 0 to 6 pick their text by offset, which needs those string ids to be consecutive: code
    // 4 gives canvas_tracker_failure_0 + 4. Code 7 has an id of its own, and a higher code takes
    // the text of code 0.
    const uint4 reason = code <= 6 ? canvas_tracker_failure_0 + code
                         : code == 7 ? uint4(canvas_tracker_failure_refused)
                                     : uint4(canvas_tracker_failure_0);
    return fill(text(canvas_log_tracking_failed), {router, text(reason), seconds(retry_ms)});
}

std::string first_picture_line(const std::string& router, std::size_t nodes, std::size_t links,
                               std::size_t static_links)
{
    return fill(text(canvas_log_first_picture), {router, std::to_string(nodes), std::to_string(links),
                                                 std::to_string(static_links), std::to_string(links - static_links)});
}

std::string typed_text(const std::string& typed, bool found)
{
    return fill(text(found ? canvas_find_typed : canvas_find_typed_none), {typed});
}

std::string laying_out_text(std::size_t nodes)
{
    return fill(text(nodes == 1 ? canvas_laying_out_node : canvas_laying_out_nodes), {std::to_string(nodes)});
}

std::string tracking_not_started_line(const std::string& router, const std::string& why, uint4 retry_ms)
{
    return fill(text(canvas_log_tracking_failed), {router, why, seconds(retry_ms)});
}

std::string unwatched_line(const std::vector<uint2>& addresses, uint4 reason, uint4 limit)
{
    // A network of thousands would make one line of thousands of numbers.
    constexpr std::size_t named = 8;
    std::string list;
    // Of 10 addresses the first eight are listed and the text after them is given the number 2.
    for (std::size_t i = 0; i < addresses.size() && i < named; ++i)
        list += (i == 0 ? "" : ", ") + std::to_string(addresses[i]);
    if (addresses.size() > named)
        list += fill(text(canvas_log_and_more), {std::to_string(addresses.size() - named)});
    // A reason above 5 takes the text of reason 5, so the offset stays within six consecutive ids.
    const uint4 why = reason <= 5 ? canvas_unwatched_0 + reason : canvas_unwatched_0 + 5;
    return fill(text(addresses.size() == 1 ? canvas_log_node_unwatched : canvas_log_nodes_unwatched),
                {std::to_string(addresses.size()), list, fill(text(why), {std::to_string(limit)})});
}

std::string link_lost_line(const std::string& server, uint4 retry_ms)
{
    if (retry_ms == 0)
        return fill(text(canvas_log_link_lost_dialog), {server});
    return fill(text(canvas_log_link_lost_retry), {server, seconds(retry_ms)});
}

std::string server_silent_line(const std::string& server, uint4 quiet_ms)
{
    return fill(text(canvas_log_server_quiet), {server, seconds(quiet_ms)});
}

std::string server_answers_line(const std::string& server, uint4 quiet_ms)
{
    return fill(text(canvas_log_server_answers), {server, seconds(quiet_ms)});
}

CanvasConnection::CanvasConnection(CanvasConnectionHost& host, OneShot* timer) : host(host), timer(timer) {}

CanvasConnection::~CanvasConnection()
{
    set_closing();
    if (timer)
        timer->remove_client(this);
}

// Without a timer service this answers 0, the value that marks an id as not armed, so callers need
// no test of their own.
uint4 CanvasConnection::arm(uint4 ms) { return timer ? timer->arm(this, ms) : 0; }

// Clears the caller's id too, so an expiry that still arrives under the old id matches no member
// in on_one_shot_fired().
void CanvasConnection::disarm(uint4& id)
{
    if (timer)
        timer->disarm(id);
    id = 0;
}

void CanvasConnection::start()
{
    connect_id = arm(connect_delay_ms);
    layout_id = arm(first_layout_ms);
}

void CanvasConnection::connect()
{
    if (closing)
        return;
    if (host.log_on_automatically() || connected_once) {
        open_session(false);
        return;
    }
    // A cancelled dialog arms nothing here: the next try needs another call of connect() or
    // open_session().
    if (host.ask_for_log_on())
        open_session(true);
}

void CanvasConnection::open_session(bool with_client)
{
    if (closing)
        return;
    session_up = false;
    try {
        host.begin_session(with_client);
        immediate_failures = 0;
        disarm(logon_id);
        logon_id = arm(logon_timeout_ms);
        if (!with_client) {
            disarm(socket_id);
            socket_id = arm(socket_delay_ms);
        }
        return;
    } catch (const std::exception&) {
    }
    host.end_busy();
    disarm(connect_id);
    disarm(tracking_id);
    // Beginning a session failed before anything was sent: try again at
    // once, but not without end when it keeps failing.
    if (++immediate_failures < max_immediate_attempts || !(host.log_on_automatically() || connected_once)) {
        // With max_immediate_attempts at 3, the first and second silent failures in a row come
        // here and the third waits for reconnect_ms. When connect() shows the dialog the count
        // sets no limit, since each round waits for the user.
        connect();
        return;
    }
    immediate_failures = 0;
    host.show_state(2);
    connect_id = arm(reconnect_ms);
}

void CanvasConnection::open_socket()
{
    try {
        host.open_socket();
        return;
    } catch (const std::exception&) {
    }
    host.end_busy();
    disarm(connect_id);
    disarm(tracking_id);
    // With the default delays the log-on timer would expire about 50 ms before the reconnect armed
    // below and, through on_enumerator_failure(), put that reconnect off by another 30000 ms.
    disarm(logon_id);
    // Once tracking has run, connect is silent too: going back to it at once
    // would try the socket again every 50 ms for as long as the server is
    // down.
    if (host.log_on_automatically() || connected_once) {
        host.show_state(2);
        connect_id = arm(reconnect_ms);
    } else {
        connect();
    }
}

// The layout, socket and sweep timers keep running; set_closing() disarms those as well.
void CanvasConnection::stop_timers()
{
    disarm(connect_id);
    disarm(tracking_id);
    disarm(logon_id);
    stop_silence_watch();
}

uint4 CanvasConnection::reconnect_after_loss() const
{
    // The test must stay the same as in on_enumerator_failure(), or the log would announce another
    // delay than the one armed.
    return host.log_on_automatically() || connected_once ? reconnect_ms : 0;
}

void CanvasConnection::on_link_lost()
{
    stop_silence_watch();
    host.log(link_lost_line(server_text, reconnect_after_loss()));
}

void CanvasConnection::stop_silence_watch()
{
    disarm(silence_id);
    server_silent = false;
    longest_quiet = 0;
}

void CanvasConnection::check_silence()
{
    // The quiet time grows from look to look unless bytes came, so a smaller value marks an
    // answer. Looks of 10000, 11000 and then 400 ms log 12000 ms, because the quiet may have
    // lasted up to one more check after the last look.
    const uint4 quiet = host.quiet_for();
    if (!server_silent && network_started && quiet >= quiet_limit_ms) {
        server_silent = true;
        longest_quiet = quiet;
        host.show_state(3);
        host.log(server_silent_line(server_text, quiet));
    } else if (server_silent && quiet < longest_quiet) {
        // Bytes came since the last look: the quiet before them is what was missed.
        server_silent = false;
        host.show_state(1);
        host.log(server_answers_line(server_text, longest_quiet + silence_check_ms));
        longest_quiet = 0;
    } else if (server_silent) {
        longest_quiet = quiet;
    }
    silence_id = arm(silence_check_ms);
}

void CanvasConnection::set_closing()
{
    closing = true;
    stop_timers();
    disarm(layout_id);
    disarm(socket_id);
    disarm(sweep_id);
}

void CanvasConnection::schedule_layout()
{
    if (closing || !network_started)
        return;
    // A nonzero id can only come from a timer service, so timer is not null here. Changes at 0,
    // 300 and 600 ms give one layout, at 1100 ms.
    if (layout_id != 0)
        timer->reset(layout_id);
    else
        layout_id = arm(layout_delay_ms);
}

void CanvasConnection::start_tracking()
{
    // Stays false until on_tracker_started(), so changes that arrive before it schedule no layout.
    network_started = false;
    // No router to follow yet (the routers may come after the list's start)
    // is tried again like a failed start: no router choice need ever come.
    try {
        if (host.track()) {
            // A retry still waiting would start it all over again.
            disarm(tracking_id);
            return;
        }
    } catch (const std::exception& e) {
        host.log(tracking_not_started_line(router_text, e.what(), tracking_retry_ms));
    }
    // A false answer and an exception both end here. The old retry goes first, since tracking_id
    // holds one id and an overwritten one could no longer be disarmed.
    disarm(tracking_id);
    tracking_id = arm(tracking_retry_ms);
}

void CanvasConnection::removal_deferred()
{
    if (sweep_id == 0)
        sweep_id = arm(sweep_ms);
}

void CanvasConnection::on_enumerator_started()
{
    // Must be set before start_tracking(), because on_tracker_failure() arms no retry while it is
    // false.
    session_up = true;
    disarm(logon_id);
    immediate_failures = 0;
    host.end_busy();
    host.show_state(1);
    start_tracking();
}

void CanvasConnection::on_enumerator_failure(uint4 code)
{
    session_up = false;
    disarm(logon_id);
    if (code == routers_unsupported) {
        host.version_conflict(false);
        return;
    }
    stop_silence_watch();
    host.end_busy();
    host.show_state(2);
    disarm(connect_id);
    connect_id = arm(host.log_on_automatically() || connected_once ? reconnect_ms : dialog_reconnect_ms);
    // The reconnect leads back to start_tracking() by itself; a retry left running could start
    // tracking on the failed session.
    disarm(tracking_id);
    host.repaint();
}

void CanvasConnection::on_tracker_started()
{
    connected_once = true;
    // Must come before schedule_layout(), which does nothing while this is false.
    network_started = true;
    schedule_layout();
    // Tracking can start again while a check is pending; a second timer would overwrite the first
    // one's id.
    if (silence_id == 0)
        silence_id = arm(silence_check_ms);
}

void CanvasConnection::on_tracker_failure(uint4 code)
{
    if (code == links_unsupported) {
        host.version_conflict(true);
        return;
    }
    // Nothing asks the server anything until the retry: its quiet is no silence.
    stop_silence_watch();
    // The connection went first: the reconnect tracks anew, and the log has
    // said what follows it.
    if (!session_up)
        return;
    host.log(tracking_failed_line(router_text, code, tracking_retry_ms));
    disarm(tracking_id);
    tracking_id = arm(tracking_retry_ms);
}

void CanvasConnection::on_one_shot_fired(uint4 id)
{
    // Idle members hold 0 too, so an id of 0 would match the first of them and start its work.
    if (id == 0)
        return;
    // Each id is cleared before its work, because the work may arm the same timer again:
    // start_tracking() can store a new retry in tracking_id, and clearing afterwards would lose
    // it.
    if (id == connect_id) {
        connect_id = 0;
        connect();
    } else if (id == tracking_id) {
        tracking_id = 0;
        start_tracking();
    } else if (id == layout_id) {
        layout_id = 0;
        host.run_layout();
    } else if (id == socket_id) {
        socket_id = 0;
        open_socket();
    } else if (id == sweep_id) {
        sweep_id = 0;
        host.sweep();
        sweep_id = arm(sweep_ms);
    } else if (id == silence_id) {
        silence_id = 0;
        check_silence();
    } else if (id == logon_id) {
        logon_id = 0;
        host.log_on_timed_out();
        // Code 0 is not routers_unsupported, so this takes the ordinary failure path, which arms
        // the reconnect.
        on_enumerator_failure(0);
    }
}

} // namespace Strandview
