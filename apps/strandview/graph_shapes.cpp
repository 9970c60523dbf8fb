/*
 * Draws the nodes and links of the graph canvas and runs each node's dialogs and server requests.
 * A node passes its pin, position and dialog state on to the canvas, its graph model and the
 * configuration. A ping series runs as a loop of callbacks: start_ping starts the pinger, at once
 * or after the kept connection has answered, each reply is recorded and arms the timer, and the
 * timer starts the next ping until finish_ping closes the series. Server callbacks compare the
 * sender with the object the node holds now, so an answer from a replaced or dropped request is
 * ignored.
 */
#include "apps/strandview/graph_shapes.h"

#include "apps/strandview/core/view_rules.h"

#include "apps/strandview/canvas.h"
#include "apps/strandview/core/log_lines.h"
#include "apps/strandview/core/node_commands.h"
#include "apps/strandview/main_frame.h"
#include "apps/strandview/node_finder_dialog.h"
#include "apps/strandview/ping_dialog.h"
#include "apps/strandview/settings_dialog.h"
#include "gui/wx_string.h"

#include <cmath>
#include <optional>

namespace Strandview {

namespace {

// Stored places beyond this are not a place on any canvas of ours.
constexpr double max_stored_place = 1.0e6;

std::optional<double> stored_place(AppConfig& config, uint2 address, const char* name)
{
    std::optional<double> value = config.find_node_double(address, name);
    // Exactly 1.0e6 either way still counts; an infinite or larger value is treated like a missing
    // one, so the node waits for the layout.
    if (value && std::isfinite(*value) && std::fabs(*value) <= max_stored_place)
        return value;
    return std::nullopt;
}

// Takes over the event: the caller must not use or delete it afterwards, whether or not the post
// succeeds.
void post(Tev::Event* event)
{
    try {
        event->post();
    } catch (const Tev::Event::BadPost&) {
        // The dispatcher has deleted it; a lost notice changes nothing here.
    }
}

} // namespace

MyNode::MyNode(MyCanvas* canvas, uint2 address)
    : ShapeBase(canvas), graph(canvas), address(address)
{
    set_outline_colour(*wxBLACK);
    AppConfig& config = canvas->get_config();
    bool stored_lock = config.get_node_bool(address, "is-locked");
    // A node with a place of its own is shown at once; one without waits
    // for the layout (a new network's nodes would all stand at one spot).
    const std::optional<double> x = stored_place(config, address, "locked-x");
    const std::optional<double> y = stored_place(config, address, "locked-y");
    // Both coordinates are needed: with only one of them stored the node stays unplaced and
    // hidden, the missing one standing in as 0.0.
    placed = x && y;
    set_position(Shapes::Point{x.value_or(0.0), y.value_or(0.0)}, true);
    // Not saved, because the value has just been read from the configuration.
    if (stored_lock)
        set_locked(true, false);
}

MyNode::~MyNode()
{
    // The timer and the server requests call back into this node, so they are ended before its
    // members go. This does not go through stop_ping, which would also log the statistics of a
    // running series and post to the dialog.
    if (ping_timer != 0 && graph->get_timer())
        graph->get_timer()->disarm(ping_timer);
    if (pinger.get_rep())
        pinger->finish();
    if (resetter.get_rep())
        resetter->finish();
    stop_comm_resource();
    // The dialogs forget the node at once and go once the toolkit is idle.
    if (ping_dialog) {
        ping_dialog->detach();
        ping_dialog->Hide();
        ping_dialog->Destroy();
        // The canvas was told when this dialog was made; the notice that receive() would give on
        // closing has to be given here instead.
        graph->ping_dialog_closed(address);
    }
    if (search_dialog) {
        search_dialog->detach();
        search_dialog->Hide();
        search_dialog->Destroy();
    }
    if (settings_dialog) {
        settings_dialog->detach();
        settings_dialog->Hide();
        settings_dialog->Destroy();
    }
}

void MyNode::set_locked(bool on, bool save)
{
    locked = on;
    set_outline_colour(*wxBLACK);
    set_line_width(on ? locked_outline : 1);
    // The model may have no record for the address; then only the shape and, if asked, the
    // configuration change.
    if (GraphNode* node = graph->get_model().find_node(address)) {
        // Freed, it is dot's to place again.
        if (node->locked && !on)
            node->settled = false;
        // Assigned after the test above, which needs the old value to notice a pinned node being
        // freed. Unlocking a node that was not pinned leaves its settled state as it was.
        node->locked = on;
    }
    if (save)
        graph->get_config().set_node_bool(on, address, "is-locked");
}

void MyNode::draw_label(wxDC& dc)
{
    // Text too large for the font library is left out, never the window.
    if (!text_drawable(label_height, graph->get_zoom()))
        return;
    wxRect rect = get_drawing_rect();
    // Centres the label in the box: in a box 110 wide, a label 80 wide starts 55 - 40 = 15 pixels
    // from the left edge.
    const wxPoint at(rect.x + rect.width / 2 - label_width / 2, rect.y + rect.height / 2 - label_height / 2);
    // Text far off the area drawn changes none of its pixels.
    if (Shapes::drawable(dc, wxRect(at, wxSize(label_width, label_height))).IsEmpty())
        return;
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(label, at);
}

void MyNode::on_left_up(const wxPoint&) { graph->select_node(address); }

void MyNode::on_right_click(const wxPoint& point) { graph->show_node_menu(address, point); }

void MyNode::on_context_menu()
{
    // This request carries no pointer position, so the menu opens at the middle of the box.
    wxRect rect = get_window_rect();
    graph->show_node_menu(address, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
}

void MyNode::place(const Shapes::Point& new_position, bool refresh)
{
    const bool shown_before = placed;
    placed = true;
    // A node that was hidden has nothing to erase at its old position, so the move itself repaints
    // nothing and only the new area is refreshed below, widened by 5 pixels to take in the
    // thickest outline.
    set_position(new_position, refresh && shown_before);
    if (refresh && !shown_before)
        graph->RefreshRect(get_window_rect().Inflate(locked_outline + 2), true);
}

void MyNode::set_position(const Shapes::Point& new_position, bool refresh)
{
    Shapes::Point before = position;
    ShapeBase::set_position(new_position, refresh);
    // Compares what the base class has stored, so setting the same place again sends the canvas no
    // notice.
    if (position.x != before.x || position.y != before.y)
        graph->node_moved(address, position.x, position.y);
}

int MyNode::choose_free_side() { return Shapes::side_centre; }

bool MyNode::on_mouse(wxMouseEvent&) { return false; }

// ---- Dialogs ---------------------------------------------------------------------------

bool MyNode::can_remove() const { return graph->get_model().can_remove(address); }

bool MyNode::has_shown_dialog() const
{
    // A dialog that exists but is hidden does not hold the node, so both are tested.
    return (ping_dialog && ping_dialog->IsShown()) || (search_dialog && search_dialog->IsShown()) ||
           (settings_dialog && settings_dialog->IsShown());
}

void MyNode::update_held()
{
    // The model keeps a copy of this state and does not ask for it, so this must run after every
    // change to what is shown, and after a dialog's pointer is cleared.
    if (GraphNode* node = graph->get_model().find_node(address))
        node->held = has_shown_dialog();
}

void MyNode::open_ping_dialog()
{
    if (!ping_dialog) {
        ping_dialog = new PingDialog(graph, address, this);
        // Sent once for each dialog made, not for each call, so that it pairs with the single
        // ping_dialog_closed.
        graph->ping_dialog_opened(address);
    }
    ping_dialog->Show();
    ping_dialog->Raise();
    update_held();
}

void MyNode::open_search_dialog()
{
    if (!search_dialog)
        search_dialog = new NodeFinderDialog(graph->get_config_handle(), graph,
                                             Tev::Gui::make_wx_string(graph->router_name()), this);
    search_dialog->Show();
    search_dialog->Raise();
    update_held();
}

void MyNode::open_settings_dialog()
{
    if (!settings_dialog)
        settings_dialog = new SettingsDialog(graph, address, this);
    else
        settings_dialog->post_start();
    settings_dialog->Show();
    settings_dialog->Raise();
    update_held();
}

void MyNode::notify_ping_dialog(const wxString& label, uint2 node_address, bool arriving)
{
    if (ping_dialog)
        ping_dialog->update_originator(label, node_address, arriving);
}

void MyNode::post_event(uint4 type) { post(new Tev::Event(type, static_cast<Tev::EventReceiver*>(this))); }

void MyNode::receive(Tev::SharedPtr<Tev::Event>& event)
{
    uint4 type = event->get_type();
    // The pointer is tested along with the type: a second close event for the same dialog finds it
    // null and returns below without destroying anything twice.
    if (type == event_ping_dialog_closed && ping_dialog) {
        // Closing the ping dialog also ends the series it was showing; closing either of the other
        // two stops no server work.
        stop_ping();
        ping_dialog->detach();
        ping_dialog->Destroy();
        ping_dialog = nullptr;
        graph->ping_dialog_closed(address);
    } else if (type == event_setting_dialog_closed && settings_dialog) {
        settings_dialog->detach();
        settings_dialog->Destroy();
        settings_dialog = nullptr;
    } else if (type == event_search_dialog_closed && search_dialog) {
        search_dialog->detach();
        search_dialog->Destroy();
        search_dialog = nullptr;
    } else {
        return;
    }
    update_held();
}

// ---- Reset and verification ---------------------------------------------------------------

void MyNode::reset_router(bool reset)
{
    // A held resetter means a request is still under way. A second one, reset or verification
    // alike, is only logged and dropped.
    if (resetter.get_rep()) {
        graph->get_frame()->log(wxString::FromUTF8(reset_pending_text(reset).c_str()));
        return;
    }
    try {
        resetter.bind(new Veyra::PgRouter::RouterResetter);
        resetter->set_pelgram_address(address);
        resetter->set_router_name(StrUni(graph->router_name(), true));
        resetter->set_reset(reset);
        resetter->start(this, graph->get_routers_client());
    } catch (const std::exception& e) {
        graph->get_frame()->log(wxString::FromUTF8(reset_start_failure_text(reset, e.what()).c_str()));
        // Letting go of the failed request makes is_resetting() false again, so the user can try
        // once more.
        resetter.clear();
    }
}

void MyNode::on_complete(Veyra::PgRouter::RouterResetter* done, uint4 outcome)
{
    if (done != resetter.get_rep())
        return;
    // Read before clear(), which gives up the node's hold on the object; done is not used after
    // that.
    bool reset = done->is_reset();
    resetter.clear();
    std::string node = make_label();
    // Trims the blanks round the label. One made of blanks alone becomes empty here, and the next
    // line then erases from position 0, as npos + 1 wraps to 0.
    node.erase(0, node.find_first_not_of(' '));
    node.erase(node.find_last_not_of(' ') + 1);
    graph->get_frame()->log(wxString::FromUTF8(reset_outcome_text(reset, outcome, node).c_str()));
}

// ---- Ping series -------------------------------------------------------------------------

bool MyNode::start_ping(uint4 count, uint2 packet_size, int4 delay_ms, bool keep, uint2 originator)
{
    if (series.is_running()) {
        log_ping_line("Failed to start pinging: Ping transaction in progress.");
        return false;
    }
    try {
        series.start(count, delay_ms);
        keep_connection = keep;
        // Made for the first series: a network's thousands of nodes mostly
        // never ping.
        if (!pinger.get_rep())
            pinger.bind(new Veyra::PgRouter::Pinger);
        // The pinger is kept from one series to the next, so all its settings are written anew
        // each time.
        pinger->set_target_address(address);
        pinger->set_router_name(StrUni(graph->router_name(), true));
        pinger->set_packet_size(packet_size);
        pinger->set_originator_address(originator);
        // Set before anything is started, because the answers are ignored while the series is not
        // running.
        series.set_running(true);
        if (keep)
            start_comm_resource();
        else
            pinger->start(this, graph->get_routers_client());
        // start_pinger handles its own failure and ends the series, even when reached through
        // start_comm_resource, so the result is read from the series rather than taken as true.
        return series.is_running();
    } catch (const std::exception& e) {
        log_ping_line(std::string("Failed to start pinging: ") + e.what());
        finish_ping();
        return false;
    }
}

void MyNode::start_pinger()
{
    // Called from server and timer callbacks as well, where no caller could take an error: a
    // failed start is logged and ends the series.
    if (!pinger.get_rep())
        return;
    try {
        pinger->start(this, graph->get_routers_client());
    } catch (const std::exception& e) {
        log_ping_line(std::string("Failed to start pinging: ") + e.what());
        finish_ping();
    }
}

void MyNode::start_comm_resource()
{
    try {
        comm_resource = std::make_unique<Veyra::PgRouter::CommResourceManager>();
        comm_resource->set_router_name(StrUni(graph->router_name(), true));
        comm_resource->set_pelgram_address(address);
        comm_resource->set_request_value(1);
        comm_resource->start(this, graph->get_routers_client());
    } catch (const std::exception&) {
        // Failing to keep the connection open does not fail the series: the manager is dropped and
        // the pings go ahead without it.
        comm_resource.reset();
        graph->get_frame()->log("Failed to start managing router connection");
        start_pinger();
    }
}

void MyNode::stop_comm_resource()
{
    // May be called repeatedly, as stop_ping does by way of finish_ping: the second call finds no
    // manager.
    if (comm_resource) {
        comm_resource->finish();
        comm_resource.reset();
    }
}

void MyNode::on_started(Veyra::PgRouter::CommResourceManager* manager)
{
    // The first ping of a kept connection waits for this answer, and the series may have been
    // stopped in the meantime.
    if (manager != comm_resource.get() || !series.is_running())
        return;
    graph->get_frame()->log("Started managing router connection.");
    start_pinger();
}

void MyNode::on_failure(Veyra::PgRouter::CommResourceManager* manager, uint4)
{
    if (manager != comm_resource.get() || !series.is_running())
        return;
    graph->get_frame()->log("Failed to start managing router connection");
    start_pinger();
}

void MyNode::on_complete(Veyra::PgRouter::Pinger* done, uint4 outcome, uint4 round_trip_ms, uint2 echoed_bytes)
{
    // A reply that arrives after the series was stopped counts for nothing.
    if (done != pinger.get_rep() || !series.is_running())
        return;
    // The reply is recorded before wants_another() is asked, so that the last one is counted and
    // logged ahead of the statistics.
    log_ping_result(Tev::ZirDate::local(), series.record(done->get_target_address(), outcome, round_trip_ms, echoed_bytes));
    if (!series.wants_another()) {
        finish_ping();
        return;
    }
    // A negative delay becomes 0: converted directly, -1 would turn into 4294967295 ms, a wait of
    // some 49 days.
    if (graph->get_timer())
        ping_timer = graph->get_timer()->arm(this, uint4(std::max<int4>(series.delay_ms(), 0)));
}

void MyNode::on_one_shot_fired(uint4 id)
{
    if (id != ping_timer)
        return;
    // The shot is spent, so its id is forgotten and finish_ping will not try to disarm it.
    ping_timer = 0;
    if (!series.is_running() || !pinger.get_rep())
        return;
    // The same pinger serves the whole series; its previous ping is finished before it starts
    // again.
    pinger->finish();
    start_pinger();
}

void MyNode::stop_ping()
{
    stop_comm_resource();
    if (pinger.get_rep())
        pinger->finish();
    // Without a running series there are no statistics to log and no dialog to tell.
    if (series.is_running())
        finish_ping();
}

void MyNode::finish_ping()
{
    // Taken before the series is reset. start_ping can arrive here after failing at any step, so
    // the timer, pinger and manager are each tested before they are stopped.
    std::string statistics = series.statistics(address);
    if (!statistics.empty())
        log_ping_line(statistics);
    series.reset();
    if (ping_timer != 0 && graph->get_timer())
        graph->get_timer()->disarm(ping_timer);
    ping_timer = 0;
    if (pinger.get_rep())
        pinger->finish();
    stop_comm_resource();
    if (ping_dialog)
        post(new Tev::Event(event_pinging_finished, ping_dialog));
}

void MyNode::log_ping_line(const std::string& text)
{
    // The dialog gets the time the frame put in its log, so both show the same one for a line.
    StrAsc time = graph->get_frame()->log(wxString::FromUTF8(text.c_str()));
    post_ping_line(time, text);
}

void MyNode::log_ping_result(const Tev::ZirDate& time, const std::string& text)
{
    graph->get_frame()->log_at(time, wxString::FromUTF8(text.c_str()));
    post_ping_line(log_time_text(time), text);
}

void MyNode::post_ping_line(const StrAsc& time_text, const std::string& text)
{
    // Without a dialog the line stays in the frame's log alone; a dialog opened later is not sent
    // it.
    if (ping_dialog)
        post(new PingLogEvent(ping_dialog, time_text, StrUni(text.c_str(), true)));
}

// ---- Links ---------------------------------------------------------------------------------

MyLink::MyLink(MyCanvas* canvas, const ShapePtr& first, const ShapePtr& second, uint4 id)
    : LineBase(canvas, first, second, int(id), int(id)), graph(canvas), id(id)
{
    set_line_width(1);
}

unsigned MyLink::layer() const
{
    // Shown once both its nodes are.
    for (const ShapePtr& end : {get_start(), get_end()})
        if (auto* node = dynamic_cast<const MyNode*>(end.get()); node && !node->is_placed())
            return 0;
    return LineBase::layer();
}

uint2 MyLink::other_end(uint2 address) const
{
    // Looked up by id on every call instead of keeping a pointer, so a link that has left the
    // model answers 0.
    const GraphLink* link = graph->get_model().find_link_by_id(id);
    return link != nullptr ? link->other_end(address) : 0;
}

void MyLink::draw_label(wxDC& dc)
{
    if (!graph->get_show_metrics() || !text_drawable(label_height, graph->get_zoom()))
        return;
    // The label takes the line's own colour, so it has to be set before the base class draws the
    // text.
    dc.SetTextForeground(get_outline_colour());
    LineBase::draw_label(dc);
}

} // namespace Strandview
