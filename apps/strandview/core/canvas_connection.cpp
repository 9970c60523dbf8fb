#include "apps/strandview/core/canvas_connection.h"

#include <exception>

namespace Strandview {

CanvasConnection::CanvasConnection(CanvasConnectionHost& host, OneShot* timer) : host(host), timer(timer) {}

CanvasConnection::~CanvasConnection()
{
    set_closing();
    if (timer)
        timer->remove_client(this);
}

uint4 CanvasConnection::arm(uint4 ms) { return timer ? timer->arm(this, ms) : 0; }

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
    if (host.ask_for_log_on())
        open_session(true);
}

void CanvasConnection::open_session(bool with_client)
{
    if (closing)
        return;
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
    disarm(logon_id);
    if (host.log_on_automatically()) {
        host.show_state(2);
        connect_id = arm(reconnect_ms);
    } else {
        connect();
    }
}

void CanvasConnection::stop_timers()
{
    disarm(connect_id);
    disarm(tracking_id);
    disarm(logon_id);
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
    if (layout_id != 0)
        timer->reset(layout_id);
    else
        layout_id = arm(layout_delay_ms);
}

void CanvasConnection::start_tracking()
{
    network_started = false;
    // No router to follow yet (the routers may come after the list's start)
    // is tried again like a failed start: no router choice need ever come.
    try {
        if (host.track()) {
            // A retry still waiting would start it all over again.
            disarm(tracking_id);
            return;
        }
    } catch (const std::exception&) {
    }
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
    disarm(logon_id);
    immediate_failures = 0;
    host.end_busy();
    host.show_state(1);
    start_tracking();
}

void CanvasConnection::on_enumerator_failure(uint4 code)
{
    disarm(logon_id);
    if (code == routers_unsupported) {
        host.version_conflict(false);
        return;
    }
    host.end_busy();
    host.show_state(2);
    disarm(connect_id);
    connect_id = arm(host.log_on_automatically() || connected_once ? reconnect_ms : dialog_reconnect_ms);
    disarm(tracking_id);
    host.repaint();
}

void CanvasConnection::on_tracker_started()
{
    connected_once = true;
    network_started = true;
    schedule_layout();
}

void CanvasConnection::on_tracker_failure(uint4 code)
{
    if (code == links_unsupported) {
        host.version_conflict(true);
        return;
    }
    disarm(tracking_id);
    tracking_id = arm(tracking_retry_ms);
}

void CanvasConnection::on_one_shot_fired(uint4 id)
{
    if (id == 0)
        return;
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
    } else if (id == logon_id) {
        logon_id = 0;
        host.log_on_timed_out();
        on_enumerator_failure(0);
    }
}

} // namespace Strandview
