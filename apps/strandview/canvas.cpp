#include "apps/strandview/canvas.h"

#include "apps/strandview/core/login_form.h"
#include "apps/strandview/core/node_commands.h"
#include "apps/strandview/core/route_search.h"
#include "apps/strandview/core/server_names.h"
#include "apps/strandview/core/strandview_strings.h"
#include "apps/strandview/core/view_rules.h"
#include "apps/strandview/graph_shapes.h"
#include "apps/strandview/login_dialog.h"
#include "apps/strandview/main_frame.h"
#include "apps/strandview/node_list.h"
#include "foundation/file_system.h"
#include "foundation/program_runner.h"
#include "gui/dialogs/int_entry_dialog.h"
#include "gui/modal.h"
#include "gui/wx_string.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "shapes/geometry.h"
#include "shapes/navigation.h"
#include "transport/messaging_router.h"
#include "transport/socket_connection.h"
#include "veyra/settings/setting_factories.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace Strandview {

using Tev::Gui::make_str_asc;
using Tev::Gui::make_wx_string;

namespace {

NodeRecord node_record(const Veyra::PgRouter::TrackedNode& node)
{
    NodeRecord record;
    record.address = node.address;
    record.is_router = node.router_flag;
    record.is_server = node.is_server_router;
    if (node.device.get_rep()) {
        record.has_device = true;
        StrAsc name = node.device->get_name().to_utf8();
        record.device_name.assign(name.c_str(), name.length());
        record.device_type = int4(node.device->get_device_type());
    }
    return record;
}

bool is_program(const std::string& path)
{
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::is_regular_file(status) &&
           (status.permissions() & std::filesystem::perms::owner_exec) != std::filesystem::perms::none;
}

} // namespace

MyCanvas::MyCanvas(MyFrame* frame, const Services& services)
    : CanvasBase(frame, 0xFFFFFFFFu), frame(frame), services(services),
      connection(services.connection ? services.connection(*this, services.timer)
                                     : std::make_unique<CanvasConnection>(*this, services.timer))
{
    try {
        StrAsc folder = AppConfig::registry_work_dir();
        if (folder.length() == 0)
            throw std::runtime_error("no working folder is set");
        Tev::create_dir_path(folder);
        work_folder = Tev::Platform::native_path(folder.c_str());
        if (work_folder.back() != '/' && work_folder.back() != '\\')
            work_folder += '/';
    } catch (const std::exception& e) {
        StrAsc folder;
        try {
            folder = AppConfig::registry_work_dir();
        } catch (const std::exception&) {
        }
        wxString text = make_wx_string(canvas_strings().get_string(canvas_error_create_work_dir1)) +
                        make_wx_string(folder) +
                        make_wx_string(canvas_strings().get_string(canvas_error_create_work_dir2)) + "\n" +
                        make_wx_string(e.what());
        Tev::Gui::message_box(text, make_wx_string(canvas_strings().get_string(canvas_error_create_work_dir3)),
                     wxOK | wxICON_ERROR, this);
        throw std::runtime_error(e.what());
    }
    const Limits& limits = get_limits();
    connection->reconnect_ms = limits.reconnect_ms;
    connection->tracking_retry_ms = limits.reconnect_ms;
    connection->logon_timeout_ms = limits.logon_timeout_ms;
    connection->quiet_limit_ms = limits.quiet_limit_ms;
    write_graph_attributes();
    show_scroll_pad(true);
    show_navigation(true);
    // A graph too large to read on one page prints in tiles after the part
    // shown, its labels at 60 % (7 points on paper).
    set_print_tiles(print_tiles_zoom);
    // Bound after the shapes canvas's own handler, so this one runs first
    // and sees the canvas's drag before the canvas ends it.
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION})
        Bind(wxEventTypeTag<wxMouseEvent>(type), &MyCanvas::on_mouse_event, this);
    Bind(wxEVT_CONTEXT_MENU, &MyCanvas::on_context_menu_key, this);
    // Bound after the shapes canvas's own key handlers: they run first.
    Bind(wxEVT_KEY_DOWN, &MyCanvas::on_zoom_key, this);
    Bind(wxEVT_CHAR, &MyCanvas::on_find_char, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        fit_navigation_to_view();
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { on_node_command(event.GetId()); }, command_reset_node,
         command_verify_routing);
}

MyCanvas::~MyCanvas()
{
    // Ends a running layout program and its thread.
    layout_runner.reset();
    connection->stop_timers();
    connection->set_closing();
    broadcast_resetter.clear();
    server_address_setter.clear();
    router_address_setter.clear();
    network_tracker.clear();
    routers_enumerator.clear();
    session_router.clear();
    // Lines first: they hold their nodes.
    link_shapes.clear();
    node_shapes.clear();
    clear_shapes();
}

void MyCanvas::write_graph_attributes()
{
    wxFont font(wxFontInfo(font_points).Family(wxFONTFAMILY_SWISS));
    SetFont(font);
    attributes = make_graph_attributes(font.GetPointSize(), make_str_asc(font.GetFaceName()).c_str());
    SetBackgroundColour(*wxWHITE);
}

void MyCanvas::start()
{
    started = true;
    connection->start();
}

StrAsc MyCanvas::server_text() const { return status_server_text(services.logins->get_server_address()); }

StrAsc MyCanvas::following_text() const
{
    if (services.logins->logins.empty())
        return StrAsc();
    return following_server_text(services.logins->get_server_address());
}

void MyCanvas::draw(wxDC& dc)
{
    // A network read but not yet laid out shows what goes on rather than
    // nothing (its nodes are shown once placed).
    const bool none_shown = std::none_of(node_shapes.begin(), node_shapes.end(),
                                         [](const auto& entry) { return static_cast<MyNode&>(*entry.second).is_placed(); });
    CanvasBase::draw(dc);
    place_navigation();
    if (none_shown && !model.nodes().empty()) {
        const wxString note = wxString::FromUTF8(laying_out_text(model.nodes().size()).c_str());
        dc.SetFont(GetFont());
        dc.SetTextForeground(wxColour(64, 64, 64));
        const wxSize extent = dc.GetTextExtent(note);
        const wxSize view = GetClientSize();
        dc.DrawText(note, (view.x - extent.x) / 2, (view.y - extent.y) / 2);
    }
    StrAsc text = following_text();
    if (text.empty())
        return;
    wxString shown = make_wx_string(text);
    dc.SetFont(GetFont().Smaller());
    dc.SetTextForeground(wxColour(64, 64, 64));
    wxSize size = dc.GetTextExtent(shown);
    dc.DrawText(shown, 6, GetClientSize().y - size.y - 4);
}

// The navigation window leaves a corner where a pinned node lies for a free
// one: the user put the node there to see it. Checked at every drawing, so
// a drop, a scroll, a zoom or a new size all count.
void MyCanvas::place_navigation()
{
    Shapes::Navigation* navigation = get_navigation();
    if (navigation == nullptr)
        return;
    std::vector<ViewRect> pinned;
    for (const auto& [address, shape] : node_shapes)
        if (static_cast<MyNode&>(*shape).is_locked()) {
            const wxRect rect = shape->get_window_rect();
            pinned.push_back({rect.x, rect.y, rect.width, rect.height});
        }
    const wxSize view = GetClientSize();
    const wxSize size = navigation->GetSize();
    const ViewRect place = navigation_place(view.x, view.y, size.x, size.y, pinned);
    if (navigation->GetPosition() != wxPoint(place.x, place.y))
        navigation->Move(place.x, place.y);
}

void MyCanvas::show_navigation(bool expanded)
{
    navigation_wanted = expanded;
    CanvasBase::show_navigation(expanded && navigation_room);
}

void MyCanvas::on_view_options_changed()
{
    // The user's click on the navigation window's toggle is the new wish;
    // a click on the pad's leaves it.
    if (is_navigation_shown() != (navigation_wanted && navigation_room))
        navigation_wanted = is_navigation_shown();
}

void MyCanvas::fit_navigation_to_view()
{
    const wxSize view = GetClientSize();
    const bool room = navigation_has_room(view.x, view.y, Shapes::Navigation::expanded_size);
    if (room == navigation_room)
        return;
    navigation_room = room;
    CanvasBase::show_navigation(navigation_wanted && room);
}

ViewRect MyCanvas::fit_area()
{
    wxRect pad;
    for (wxWindowID id : {pad_toggle_id, scroll_up_id, scroll_left_id, fit_id, scroll_right_id, scroll_down_id})
        if (wxWindow* button = get_pad_button(id); button && button->IsShown())
            pad.Union(wxRect(button->GetPosition(), button->GetSize()));
    const wxSize view = GetClientSize();
    const Shapes::Rect extent = get_extent();
    return graph_area(view.x, view.y, fit_margin, {pad.x, pad.y, pad.width, pad.height}, extent.width, extent.height);
}

double MyCanvas::least_zoom_for_fit()
{
    // The boxes as tall as most of them are (the server's is no taller).
    std::vector<int> heights;
    for (const auto& [address, shape] : node_shapes)
        if (static_cast<MyNode&>(*shape).is_placed())
            heights.push_back(shape->get_height());
    if (heights.empty())
        return 0.0;
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    return least_fit_zoom(heights[heights.size() / 2]);
}

void MyCanvas::zoom_to_fit()
{
    const ViewRect area = fit_area();
    if (auto fitted = Shapes::fit_zoom(wxSize(area.width, area.height), get_extent()))
        set_zoom(std::max(*fitted, least_zoom_for_fit()));
}

void MyCanvas::centre_content()
{
    const ViewRect area = fit_area();
    const Shapes::Rect extent = get_extent();
    const double zoom = get_zoom();
    Shapes::Point centre = extent.centre();
    double at_y = area.y + area.height / 2.0;
    // Along a side the graph is larger than the area, the server's node is
    // shown (a network's tree hangs from it): in the middle across, at the
    // top down; not the middle of far too much.
    const bool too_wide = extent.width * zoom > area.width;
    const bool too_tall = extent.height * zoom > area.height;
    if (too_wide || too_tall) {
        // The server's node, else the highest.
        MyNode* top = nullptr;
        for (const auto& [address, entry] : node_shapes) {
            auto& shape = static_cast<MyNode&>(*entry);
            if (!shape.is_placed())
                continue;
            const bool server = shape.get_record().is_server;
            if (!top || (server && !top->get_record().is_server) ||
                (server == top->get_record().is_server && shape.get_position().y < top->get_position().y))
                top = &shape;
        }
        if (top && too_wide)
            centre.x = top->get_position().x;
        if (top && too_tall) {
            centre.y = top->get_position().y;
            at_y = area.y + fit_margin + top->get_height() * zoom;
        }
    }
    set_origin(Shapes::Point{centre.x - (area.x + area.width / 2.0) / zoom, centre.y - at_y / zoom});
}

Shapes::Point MyCanvas::shown_centre()
{
    const ViewRect area = fit_area();
    return to_plan(wxPoint(area.x + area.width / 2, area.y + area.height / 2));
}

void MyCanvas::zoom_keeping_centre(double scale)
{
    // The view's middle is not the graph's after a fit: that centres it
    // beside the pad, which at 5% is thousands of units off the middle.
    const ViewRect area = fit_area();
    Shapes::Point anchor = shown_centre();
    double at_x = area.x + area.width / 2;
    double at_y = area.y + area.height / 2;
    // Where that middle shows no graph (a frame grown round a graph shown
    // in its corner), the zoom keeps the middle of the part of the graph in
    // view where it stands, so the graph stays in sight.
    const Shapes::Rect extent = get_extent();
    const bool on_graph = anchor.x >= extent.x && anchor.x <= extent.x + extent.width && anchor.y >= extent.y &&
                          anchor.y <= extent.y + extent.height;
    if (!on_graph && extent.width > 0 && extent.height > 0) {
        const Shapes::Point top_left = to_plan(wxPoint(0, 0));
        const Shapes::Point bottom_right = to_plan(wxPoint(GetClientSize().x, GetClientSize().y));
        const double left = std::max(extent.x, top_left.x);
        const double top = std::max(extent.y, top_left.y);
        const double right = std::min(extent.x + extent.width, bottom_right.x);
        const double bottom = std::min(extent.y + extent.height, bottom_right.y);
        if (left < right && top < bottom) {
            anchor = Shapes::Point{(left + right) / 2, (top + bottom) / 2};
            const double zoom = get_zoom();
            const Shapes::Point origin = get_origin();
            at_x = (anchor.x - origin.x) * zoom;
            at_y = (anchor.y - origin.y) * zoom;
        }
    }
    set_zoom(scale);
    const double zoom = get_zoom();
    set_origin(Shapes::Point{anchor.x - at_x / zoom, anchor.y - at_y / zoom});
}

// ---- Connection ------------------------------------------------------------------------

bool MyCanvas::log_on_automatically() { return services.logins->automatic; }

bool MyCanvas::ask_for_log_on()
{
    DlgLogin dialog(frame, frame->get_status_bar(), services.logins, get_limits(), MyFrame::title_text);
    frame->get_status_bar()->set_connection_state(2, server_text());
    dialog.CentreOnParent();
    frame->set_modal_login(&dialog);
    const int answer = Tev::Gui::show_modal(dialog);
    frame->set_modal_login(nullptr);
    if (answer == DlgLogin::id_ok) {
        dialog_client = dialog.take_estimator();
        // A log-on to another server than the one the settings are of
        // switches to that server's, as File > Select Server does.
        if (!services.config->is_current_server())
            frame->apply_server_configuration();
        return true;
    }
    frame->get_status_bar()->set_connection_state(2, server_text());
    return false;
}

void MyCanvas::begin_session(bool with_client)
{
    Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator> client;
    if (with_client)
        client = dialog_client;
    dialog_client.clear();
    frame->get_status_bar()->set_connection_state(0, server_text());
    if (!busy) {
        wxBeginBusyCursor();
        busy = true;
    }
    clear_graph();
    routers_started = false;
    frame->clear_routers();
    // A new server starts a new log; the same one again (a reconnection)
    // keeps it, with the line that said the connection was lost.
    if (server_text() != session_server) {
        frame->clear_log();
        link_lost = false;
        link_state = 2;
    }
    session_server = server_text();
    routers_enumerator.bind(new Veyra::Harvex::PelgramRoutersEnumerator);
    session_router.clear();
    if (!with_client || !client.get_rep()) {
        if (with_client)
            throw std::runtime_error("the log-on dialog handed over no connection");
        routers_enumerator->set_logon_name(services.logins->get_user_name());
        routers_enumerator->set_logon_password(services.logins->get_password());
        routers_enumerator->set_application_name(StrUni("strandview", true));
        return;
    }
    session_router = client->get_router();
    routers_enumerator->start(this, client.get_rep());
}

void MyCanvas::open_socket()
{
    auto* link = new Tev::Win32::SocketConnection(services.logins->get_server_name(), services.logins->get_server_port());
    link->set_silence_limit(get_limits().silence_limit_ms);
    Tev::SharedPtr<Tev::Messaging::Router> router(new Tev::Messaging::Router(link));
    session_router = router;
    routers_enumerator->start(this, router);
}

void MyCanvas::show_state(int state)
{
    // The log says when a connection that worked is lost and when it is
    // back, not only the pane's colour.
    connection->set_server_text(server_text().c_str());
    if (state == 2 && (link_state == 1 || link_state == 3)) {
        connection->on_link_lost();
        link_lost = true;
    } else if (state == 1 && link_lost) {
        frame->log(make_wx_string(canvas_strings().get_string(canvas_log_link_back)) + make_wx_string(server_text()));
        link_lost = false;
    }
    if (state != 0)
        link_state = state;
    frame->get_status_bar()->set_connection_state(state, server_text());
}

void MyCanvas::log(const std::string& line) { frame->log(make_wx_string(line.c_str())); }

uint4 MyCanvas::quiet_for()
{
    auto* link = session_router.get_rep() ? dynamic_cast<Tev::Win32::SocketConnection*>(session_router->get_connection())
                                          : nullptr;
    return link ? link->quiet_for() : 0;
}

void MyCanvas::end_busy()
{
    if (busy) {
        wxEndBusyCursor();
        busy = false;
    }
}

void MyCanvas::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (event->get_type() == Tev::Win32::ProgramRunner::event_program_ended::event_id) {
        auto* ended = static_cast<Tev::Win32::ProgramRunner::event_program_ended*>(event.get_rep());
        if (layout_runner && ended->runner == layout_runner.get())
            layout_ended(*ended);
        return;
    }
    if (event->get_type() != ConnectEvent::event_id)
        return;
    handed_client = static_cast<ConnectEvent*>(event.get_rep())->client;
    ++connects;
    if (handed_client.get_rep()) {
        dialog_client = handed_client;
        connection->open_session(true);
    } else {
        connection->connect();
    }
}

void MyCanvas::on_router_added(Veyra::Harvex::PelgramRoutersEnumerator*, const StrUni& name)
{
    ++routers_added_seen;
    if (!frame->add_router(make_wx_string(name)))
        return;
    // Named routers come after the start: the saved one is chosen as it comes.
    if (routers_started)
        frame->select_saved_router();
}

void MyCanvas::on_router_deleted(Veyra::Harvex::PelgramRoutersEnumerator*, const StrUni& name)
{
    frame->remove_router(make_wx_string(name));
}

void MyCanvas::on_started(Veyra::Harvex::PelgramRoutersEnumerator*)
{
    routers_started = true;
    connection->on_enumerator_started();
    frame->select_saved_router();
    frame->start_network_mapper();
}

Veyra::ClientBase* MyCanvas::get_routers_client() const
{
    if (!routers_enumerator.get_rep())
        throw std::runtime_error("not connected to the server");
    return routers_enumerator.get_rep();
}

uint4 MyCanvas::get_access_level() const
{
    return routers_enumerator.get_rep() ? routers_enumerator->get_server_value()
                                        : Veyra::ClientBase::default_server_value;
}

Tev::VersionNumber MyCanvas::get_interface_version() const
{
    return routers_enumerator.get_rep() ? routers_enumerator->get_server_interface_version() : Tev::VersionNumber();
}

void MyCanvas::on_failure(Veyra::Harvex::PelgramRoutersEnumerator*, uint4 failure)
{
    // A server that stopped answering is said in the log; other losses
    // reconnect silently.
    auto* link = session_router.get_rep() ? dynamic_cast<Tev::Win32::SocketConnection*>(session_router->get_connection())
                                          : nullptr;
    if (link && link->went_silent())
        frame->log(make_wx_string(canvas_strings().get_string(canvas_log_server_silent)));
    connection->on_enumerator_failure(failure);
}

void MyCanvas::log_on_timed_out()
{
    // Finished first, so a late answer reaches nobody.
    if (routers_enumerator.get_rep())
        routers_enumerator->finish();
    frame->log(make_wx_string(canvas_strings().get_string(canvas_log_logon_timed_out)));
}

void MyCanvas::version_conflict(bool links)
{
    end_busy();
    Tev::Gui::message_box(make_wx_string(canvas_strings().get_string(links ? canvas_links_enum_not_supported
                                                                  : canvas_routers_enum_not_supported)),
                 make_wx_string(canvas_strings().get_string(canvas_version_conflict)), wxOK | wxICON_WARNING, this);
    frame->close_for_good();
}

// ---- Tracking --------------------------------------------------------------------------

StrAsc MyCanvas::router_name() const
{
    // The frame makes its router choice after the canvas.
    if (!frame->get_router_choice())
        return StrAsc();
    return make_str_asc(frame->selected_router_name());
}

bool MyCanvas::track()
{
    StrAsc name = router_name();
    tracked_router = name;
    if (name.length() == 0) {
        clear_graph();
        return false;
    }
    frame->SetTitle(make_wx_string(canvas_strings().get_string(canvas_title)) + make_wx_string(name));
    clear_graph();
    network_tracker.bind(new Veyra::PgRouter::NetworkTracker);
    network_tracker->set_router_name(StrUni(name, true));
    network_tracker->set_watcher_limit(get_limits().watcher_limit);
    connection->set_router_text(name.c_str());
    AppConfig& config = *services.config;
    CanvasBase::set_origin(Shapes::Point{config.get_origin_x(name), config.get_origin_y(name)});
    // A saved zoom beyond what the list offers is not restored: the graph
    // is fitted as for a router never zoomed.
    const bool saved_zoom = config.has_scale_factor(name) && restorable_zoom(config.get_scale_factor(name));
    CanvasBase::set_zoom(saved_zoom ? config.get_scale_factor(name) : 1.0);
    frame->show_zoom();
    // Only a router never zoomed is fitted: a re-log-on keeps the saved zoom.
    fit_pending = !saved_zoom;
    first_picture = true;
    first_links = 0;
    first_static_links = 0;
    network_tracker->start(this, routers_enumerator.get_rep());
    return true;
}

void MyCanvas::on_started(Veyra::PgRouter::NetworkTracker*)
{
    // The first layout's timer runs from the picture's end, while its
    // shapes are made.
    connection->on_tracker_started();
    if (first_picture)
        first_picture_ended();
}

void MyCanvas::on_failure(Veyra::PgRouter::NetworkTracker*, uint4 failure) { connection->on_tracker_failure(failure); }

void MyCanvas::on_nodes_unwatched(Veyra::PgRouter::NetworkTracker* tracker, const std::vector<uint2>& addresses,
                                  uint4 reason)
{
    log(unwatched_line(addresses, reason, tracker->get_watcher_limit()));
}

void MyCanvas::on_node_added(Veyra::PgRouter::NetworkTracker*, const Veyra::PgRouter::TrackedNode& node)
{
    GraphChanges changes;
    model.node_added(node_record(node), changes);
    // Made silently: no layout pass for the server's node alone.
    changes.layout = false;
    apply(changes);
}

void MyCanvas::on_node_deleted(Veyra::PgRouter::NetworkTracker*, const Veyra::PgRouter::TrackedNode& node)
{
    GraphChanges changes;
    model.node_deleted(node_record(node), changes);
    apply(changes);
}

void MyCanvas::on_node_changed(Veyra::PgRouter::NetworkTracker*, const Veyra::PgRouter::TrackedNode& node)
{
    GraphChanges changes;
    model.node_changed(node_record(node), changes);
    apply(changes);
}

void MyCanvas::on_link_added(Veyra::PgRouter::NetworkTracker*, const Veyra::PgRouter::TrackedNode& end1,
                             const Veyra::PgRouter::TrackedNode& end2, uint4 value, bool is_static)
{
    GraphChanges changes;
    model.link_added(node_record(end1), node_record(end2), value, is_static, changes);
    if (first_picture) {
        ++first_links;
        first_static_links += is_static ? 1 : 0;
    }
    apply(changes);
}

void MyCanvas::on_link_deleted(Veyra::PgRouter::NetworkTracker*, const Veyra::PgRouter::TrackedNode& end1,
                               const Veyra::PgRouter::TrackedNode& end2)
{
    GraphChanges changes;
    model.link_deleted(node_record(end1), node_record(end2), changes);
    apply(changes);
}

void MyCanvas::on_link_changed(Veyra::PgRouter::NetworkTracker*, const Veyra::PgRouter::TrackedNode& end1,
                               const Veyra::PgRouter::TrackedNode& end2, uint4 value, bool is_static)
{
    GraphChanges changes;
    model.link_changed(node_record(end1), node_record(end2), value, is_static, changes);
    apply(changes);
}

void MyCanvas::apply(const GraphChanges& changes)
{
    // The first picture is the model's until it is whole (no dialog, route
    // or selection is there yet: the graph was cleared for it).
    if (first_picture)
        return;
    for (const std::string& line : changes.log_lines)
        frame->log(wxString::FromUTF8(line.c_str()));
    sync_shapes(changes);
    // A departed selection moved to the previous node: every node's colour
    // may have changed.
    if (changes.link_colours_reset)
        sync_shapes();
    for (const auto& news : changes.announcements)
        notify_ping_dialogs(wxString::FromUTF8(news.label.c_str()), news.address, news.arriving);
    if (changes.route_hidden || changes.link_colours_reset) {
        route_shown = false;
        reset_link_colours();
    }
    if (changes.route_recompute && !route_shown)
        route_shown = find_route();
    if (changes.arm_sweep)
        connection->removal_deferred();
    if (changes.layout)
        schedule_reported_layout();
    Refresh(true);
}

void MyCanvas::sweep()
{
    GraphChanges changes;
    if (model.sweep(changes)) {
        sync_shapes(changes);
        Refresh(true);
    }
}

void MyCanvas::first_picture_ended()
{
    first_picture = false;
    const std::size_t links = first_links;
    log(first_picture_line(tracked_router.c_str(), model.nodes().size(), links, first_static_links));
    // dot works on the picture while its shapes are made and the timer
    // runs; its file is written after this turn of the loop, which is long
    // enough with the picture's reports and first shapes.
    CallAfter([this, graph = graph_generation] {
        if (graph == graph_generation && !first_picture)
            start_early_layout();
    });
    waiting_nodes.clear();
    waiting_links.clear();
    next_waiting_node = 0;
    next_waiting_link = 0;
    for (const GraphNode& node : model.nodes())
        waiting_nodes.push_back(node.record.address);
    for (const GraphLink& link : model.links())
        waiting_links.push_back(link.id);
    // A small network is drawn at once.
    if (!make_waiting_shapes(0.02) && !shapes_idle_bound) {
        Bind(wxEVT_IDLE, &MyCanvas::on_idle_shapes, this);
        shapes_idle_bound = true;
    }
    Refresh(true);
}

bool MyCanvas::make_waiting_shapes(double seconds)
{
    const auto began = std::chrono::steady_clock::now();
    auto in_time = [&] {
        return seconds < 0 || std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() < seconds;
    };
    bool made = false;
    bool shown = false;
    const bool held = refreshes_held;
    refreshes_held = true;
    while (next_waiting_node < waiting_nodes.size() && in_time()) {
        if (const GraphNode* node = model.find_node(waiting_nodes[next_waiting_node])) {
            sync_node(*node, true);
            shown = shown || find_node(node->record.address)->is_placed();
        }
        ++next_waiting_node;
        made = true;
    }
    while (next_waiting_node == waiting_nodes.size() && next_waiting_link < waiting_links.size() && in_time()) {
        if (const GraphLink* link = model.find_link_by_id(waiting_links[next_waiting_link])) {
            sync_link(*link, true);
            shown = shown || find_link(link->first, link->second)->layer() != 0;
            // The label the first layout gives it, measured now rather than
            // while the user waits for the layout to show.
            label_extent(wxString::FromUTF8(link_label(*link).c_str()));
        }
        ++next_waiting_link;
        made = true;
    }
    if (made)
        sort_deferred_shapes();
    refreshes_held = held;
    // Nodes with a place of their own (a restart's) show as they come; the
    // others wait for the layout.
    if (shown && !held)
        Refresh(true);
    if (is_making_shapes())
        return false;
    waiting_nodes.clear();
    waiting_links.clear();
    next_waiting_node = 0;
    next_waiting_link = 0;
    return true;
}

void MyCanvas::on_idle_shapes(wxIdleEvent& event)
{
    event.Skip();
    if (!is_making_shapes())
        return;
    // A slice well inside what a user feels as a pause.
    if (!make_waiting_shapes(0.025))
        event.RequestMore();
}

void MyCanvas::clear_graph()
{
    ++graph_generation;
    first_picture = false;
    early_layout.reset();
    // dot laying out the graph left ahead of its timer is ended, so that the
    // next network's first layout need not wait for it.
    if (layout_runner && layout_early)
        layout_runner->request_stop();
    waiting_nodes.clear();
    waiting_links.clear();
    next_waiting_node = 0;
    next_waiting_link = 0;
    model.clear();
    route_links.clear();
    menu_node.reset();
    // Every shape goes at once (one by one, each is looked for in the list).
    link_shapes.clear();
    node_shapes.clear();
    ping_dialog_nodes.clear();
    clear_shapes();
    frame->get_node_list()->rebuild(model);
    connection->graph_cleared();
    route_shown = false;
    Refresh(true);
}

void MyCanvas::sync_shapes()
{
    std::unordered_set<uint4> kept;
    for (const GraphLink& link : model.links())
        kept.insert(link.id);
    for (auto it = link_shapes.begin(); it != link_shapes.end();) {
        if (kept.count(it->first) == 0) {
            remove_shape(it->second.get());
            it = link_shapes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = node_shapes.begin(); it != node_shapes.end();) {
        if (!model.find_node(it->first)) {
            remove_shape(it->second.get());
            it = node_shapes.erase(it);
        } else {
            ++it;
        }
    }
    for (const GraphNode& node : model.nodes())
        sync_node(node);
    for (const GraphLink& link : model.links())
        sync_link(link);
}

void MyCanvas::sync_shapes(const GraphChanges& changes)
{
    // Lines first: they hold their nodes.
    for (uint4 id : changes.links_removed)
        remove_link_shape(id);
    for (uint2 address : changes.nodes_removed) {
        auto found = node_shapes.find(address);
        if (found == node_shapes.end() || model.find_node(address))
            continue;
        remove_shape(found->second.get());
        node_shapes.erase(found);
    }
    for (uint2 address : changes.nodes_touched)
        if (const GraphNode* node = model.find_node(address))
            sync_node(*node);
    for (uint4 id : changes.links_touched)
        if (const GraphLink* link = model.find_link_by_id(id))
            sync_link(*link);
}

void MyCanvas::remove_link_shape(uint4 id)
{
    auto found = link_shapes.find(id);
    if (found == link_shapes.end() || model.find_link_by_id(id))
        return;
    remove_shape(found->second.get());
    link_shapes.erase(found);
}

void MyCanvas::sync_node(const GraphNode& node, bool defer_sort)
{
    uint2 address = node.record.address;
    auto found = node_shapes.find(address);
    if (found == node_shapes.end()) {
        Tev::SharedPtr<Shapes::ShapeBase> shape(new MyNode(this, address));
        found = node_shapes.emplace(address, shape).first;
        add_shape(shape, defer_sort);
    }
    MyNode& shape = static_cast<MyNode&>(*found->second);
    shape.update_record(node.record);
    wxString label = wxString::FromUTF8(node.label.c_str());
    if (shape.get_label() != label)
        shape.set_label(label);
    bool chosen = model.selected() == address || model.previous() == address;
    const wxColour fill = chosen ? *wxCYAN : node.record.is_server ? wxColour(0, 255, 0) : *wxWHITE;
    if (shape.get_fill_colour() != fill)
        shape.set_fill_colour(fill);
    if (shape.is_locked() != node.locked)
        shape.set_locked(node.locked, false);
}

void MyCanvas::sync_link(const GraphLink& link, bool defer_sort)
{
    auto found = link_shapes.find(link.id);
    if (found == link_shapes.end()) {
        auto first = node_shapes.find(link.first);
        auto second = node_shapes.find(link.second);
        if (first == node_shapes.end() || second == node_shapes.end())
            return;
        Tev::SharedPtr<Shapes::ShapeBase> shape(new MyLink(this, first->second, second->second, link.id));
        found = link_shapes.emplace(link.id, shape).first;
        add_shape(shape, defer_sort);
    }
    Shapes::ShapeBase& shape = *found->second;
    bool on_route = route_links.count(link.id) != 0;
    const wxColour colour = on_route ? *wxCYAN : link.is_static ? *wxRED : *wxBLACK;
    if (shape.get_outline_colour() != colour)
        shape.set_outline_colour(colour);
    if (shape.get_line_width() != (on_route ? 3 : 1))
        shape.set_line_width(on_route ? 3 : 1);
    wxString text = wxString::FromUTF8(link.text.c_str());
    if (shape.get_label() != text)
        shape.set_label(text);
}

void MyCanvas::restyle_links(const std::set<uint4>& ids)
{
    for (uint4 id : ids)
        if (const GraphLink* link = model.find_link_by_id(id))
            sync_link(*link);
}

void MyCanvas::node_moved(uint2 address, double x, double y)
{
    if (GraphNode* node = model.find_node(address)) {
        node->x = x;
        node->y = y;
    }
    services.config->set_node_double(x, address, "locked-x");
    services.config->set_node_double(y, address, "locked-y");
}

MyNode* MyCanvas::find_node(uint2 address) { return static_cast<MyNode*>(find_node_ptr(address).get()); }

Tev::SharedPtr<Shapes::ShapeBase> MyCanvas::find_node_ptr(uint2 address) const
{
    auto found = node_shapes.find(address);
    return found == node_shapes.end() ? Tev::SharedPtr<Shapes::ShapeBase>() : found->second;
}

MyLink* MyCanvas::find_link(uint2 a, uint2 b)
{
    GraphLink* link = model.find_link(a, b);
    if (!link)
        return nullptr;
    auto found = link_shapes.find(link->id);
    return found == link_shapes.end() ? nullptr : static_cast<MyLink*>(found->second.get());
}

// ---- View ------------------------------------------------------------------------------

void MyCanvas::set_show_metrics(bool show)
{
    show_metrics = show;
    connection->schedule_layout();
    Refresh(true);
}

void MyCanvas::set_zoom(double value)
{
    CanvasBase::set_zoom(value);
    StrAsc router = router_name();
    if (std::isfinite(value) && router.length() != 0)
        services.config->set_scale_factor(value, router);
    if (on_scale)
        on_scale();
}

void MyCanvas::set_origin(const Shapes::Point& point)
{
    StrAsc router = router_name();
    if (std::isfinite(point.x) && std::isfinite(point.y) && router.length() != 0)
        services.config->set_origin(point.x, point.y, router);
    CanvasBase::set_origin(point);
}

void MyCanvas::unlock_all()
{
    for (auto& [address, shape] : node_shapes)
        static_cast<MyNode&>(*shape).set_locked(false, true);
    schedule_layout();
    Refresh(true);
}

// ---- Mouse -------------------------------------------------------------------------------

void MyCanvas::on_mouse_event(wxMouseEvent& event)
{
    event.Skip();
    wxPoint at = event.GetPosition();
    if (event.LeftDown()) {
        if (!HasCapture())
            CaptureMouse();
        drag_start = at;
    } else if (event.Dragging() && event.LeftIsDown() && HasCapture()) {
        // Only a drag that holds no shape moves the view.
        if (get_selected_shape())
            return;
        double scale = get_zoom();
        Shapes::Point origin = get_origin();
        set_origin(Shapes::Point{origin.x + (drag_start.x - at.x) / scale, origin.y + (drag_start.y - at.y) / scale});
        drag_start = at;
        Refresh(true);
    } else if (event.LeftUp()) {
        // A node the user dragged is pinned where it is dropped.
        if (auto* node = dynamic_cast<MyNode*>(get_selected_shape().get()); node && get_mode() == mode_dragging) {
            node->set_locked(true, true);
            schedule_layout();
        }
        drag_start = wxPoint();
        while (HasCapture())
            ReleaseMouse();
    }
}

void MyCanvas::on_context_menu_key(wxContextMenuEvent& event)
{
    // The toolkit sends this for a right click too, with the pointer's
    // place: that click opens the menu of the node under the pointer itself
    // (on_right_click), so only the keyboard's menu, which has no place,
    // opens the selected node's.
    if (event.GetPosition() != wxDefaultPosition)
        return;
    std::optional<uint2> selected = model.selected();
    MyNode* node = selected ? find_node(*selected) : nullptr;
    if (!node) {
        event.Skip();
        return;
    }
    node->on_context_menu();
}

void MyCanvas::on_zoom_key(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const wxChar typed = event.GetUnicodeKey();
    const bool control = event.GetModifiers() == wxMOD_CONTROL || event.GetModifiers() == (wxMOD_CONTROL | wxMOD_SHIFT);
    if (event.AltDown() || event.MetaDown()) {
        event.Skip();
        return;
    }
    // "+" is Shift and "=" on most keyboards (the key's own code is "="),
    // and Ctrl with "=" is taken for Ctrl++ too.
    if (typed == '+' || key == '+' || key == WXK_NUMPAD_ADD || key == WXK_ADD ||
        (key == '=' && (control || event.GetModifiers() == wxMOD_SHIFT))) {
        frame->zoom_step(true);
    } else if (typed == '-' || key == WXK_NUMPAD_SUBTRACT || key == WXK_SUBTRACT) {
        frame->zoom_step(false);
    } else if (event.GetModifiers() != wxMOD_NONE || !on_selection_key(key)) {
        event.Skip();
    }
}

bool MyCanvas::on_selection_key(int key)
{
    ComponentList* list = frame->get_node_list();
    long step = 0;
    switch (key) {
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: step = list->page_step(); break;
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: step = -list->page_step(); break;
    case WXK_HOME: case WXK_NUMPAD_HOME: step = -ComponentList::to_end; break;
    case WXK_END: case WXK_NUMPAD_END: step = ComponentList::to_end; break;
    default: return false;
    }
    if (model.nodes().empty())
        return false;
    if (std::optional<uint2> next = list->node_stepped(model.selected(), step)) {
        list->highlight(*next);
        select_node_from_list(*next);
    }
    return true;
}

void MyCanvas::on_find_char(wxKeyEvent& event)
{
    const wxChar character = event.GetUnicodeKey();
    // "+" and "-" zoom (on_zoom_key); a space, Tab and the like are not typed.
    if (event.HasModifiers() || character == WXK_NONE || character <= ' ' || character == WXK_DELETE ||
        character == '+' || character == '-' || character == '=' || model.nodes().empty()) {
        event.Skip();
        return;
    }
    ComponentList* list = frame->get_node_list();
    if (std::optional<uint2> found = list->typed_node(char32_t(character), model.selected()))
        select_found(*found, list->is_narrowing());
}

// ---- Selection and route -------------------------------------------------------------------

void MyCanvas::selection_changed()
{
    sync_shapes();
    route_shown = false;
    route_shown = find_route();
    Refresh(true);
}

void MyCanvas::select_node(uint2 address)
{
    if (model.selected() == address || !model.find_node(address))
        return;
    model.select(address);
    frame->get_node_list()->highlight(address);
    selection_changed();
}

void MyCanvas::select_node_from_list(uint2 address)
{
    MyNode* node = find_node(address);
    if (!node)
        return;
    set_selection(node, true);
    if (model.selected() == address)
        return;
    model.select(address);
    selection_changed();
}

void MyCanvas::select_found(uint2 address, bool narrowing)
{
    MyNode* node = find_node(address);
    if (!node)
        return;
    frame->get_node_list()->highlight(address);
    set_selection(node, true);
    if (model.selected() == address)
        return;
    if (narrowing)
        model.reselect(address);
    else
        model.select(address);
    selection_changed();
}

void MyCanvas::select_node_from_list()
{
    model.clear_selection();
    selection_changed();
}

void MyCanvas::on_canvas_left_up(int, int) { select_node_from_list(); }

bool MyCanvas::find_route()
{
    if (route_shown)
        return true;
    RouteResult result = Strandview::find_route(model);
    std::set<uint4> was = std::move(route_links);
    route_links.clear();
    if (result.found)
        route_links.insert(result.links.begin(), result.links.end());
    if (!result.log_line.empty())
        frame->log(wxString::FromUTF8(result.log_line.c_str()));
    restyle_links(was);
    restyle_links(route_links);
    return !result.searched || result.found;
}

void MyCanvas::reset_link_colours()
{
    std::set<uint4> was = std::move(route_links);
    route_links.clear();
    restyle_links(was);
}

// ---- Node menu and commands ---------------------------------------------------------------

MyNode* MyCanvas::node_for_menu(uint2 address)
{
    MyNode* node = find_node(address);
    menu_node = node ? std::optional<uint2>(address) : std::nullopt;
    return node;
}

void MyCanvas::build_node_menu(wxMenu& menu, uint2 address)
{
    const GraphNode* node = model.find_node(address);
    if (!node)
        return;
    NodeMenuContext context;
    context.server_node = node->record.is_server;
    context.locked = node->locked;
    context.access_level = get_access_level();
    context.interface_version = get_interface_version();
    for (const NodeMenuItem& item : node_menu(context)) {
        if (item.id == 0) {
            menu.AppendSeparator();
            continue;
        }
        menu.Append(item.id, make_wx_string(canvas_strings().get_string(item.text)), wxString());
        menu.Enable(item.id, item.enabled);
    }
}

void MyCanvas::show_node_menu(uint2 address, const wxPoint& point)
{
    if (!node_for_menu(address))
        return;
    wxMenu menu;
    build_node_menu(menu, address);
    popup_node_menu(this, menu, point);
}

void MyCanvas::popup_node_menu(wxWindow* owner, wxMenu& menu, const wxPoint& point)
{
    owner->PopupMenu(&menu, point);
}

void MyCanvas::on_node_command(int id)
{
    if (id == command_broadcast_reset) {
        broadcast_reset();
        return;
    }
    if (id == command_change_address) {
        change_server_address();
        return;
    }
    std::optional<uint2> address = menu_node;
    menu_node.reset();
    MyNode* node = address ? find_node(*address) : nullptr;
    if (!node)
        return;
    // The menu enabled the command for the account's level; a command that
    // reaches us otherwise (a stale menu) is refused the same way.
    if (get_access_level() < required_access(id))
        return;
    switch (id) {
    case command_reset_node:
        node->reset_router(true);
        break;
    case command_verify_routing:
        node->reset_router(false);
        break;
    case command_ping_node:
        node->open_ping_dialog();
        break;
    case command_search_neighbours:
        node->open_search_dialog();
        break;
    case command_unlock_position:
        node->set_locked(false, true);
        schedule_layout();
        Refresh(true);
        break;
    case command_edit_settings:
        node->open_settings_dialog();
        break;
    default:
        break;
    }
}

void MyCanvas::notify_ping_dialogs(const wxString& label, uint2 address, bool arriving)
{
    // Only nodes with a dialog hear it: thousands of others would be asked
    // for nothing at every node that comes.
    for (uint2 with_dialog : std::vector<uint2>(ping_dialog_nodes.begin(), ping_dialog_nodes.end()))
        if (MyNode* node = find_node(with_dialog))
            node->notify_ping_dialog(label, address, arriving);
}

void MyCanvas::broadcast_reset()
{
    if (broadcast_pending) {
        frame->log(broadcast_reset_pending_text);
        return;
    }
    try {
        broadcast_resetter.bind(new Veyra::PgRouter::RouterResetter);
        broadcast_resetter->set_pelgram_address(broadcast_address);
        broadcast_resetter->set_router_name(StrUni(router_name(), true));
        broadcast_resetter->start(this, get_routers_client());
        broadcast_pending = true;
    } catch (const std::exception& e) {
        frame->log(wxString::FromUTF8((std::string(broadcast_reset_start_failure) + e.what()).c_str()));
        broadcast_pending = false;
    }
}

void MyCanvas::on_complete(Veyra::PgRouter::RouterResetter* resetter, uint4 outcome)
{
    if (resetter != broadcast_resetter.get_rep())
        return;
    frame->log(wxString::FromUTF8(broadcast_reset_text(outcome).c_str()));
    broadcast_pending = false;
}

void MyCanvas::change_server_address()
{
    std::optional<uint2> address = menu_node;
    menu_node.reset();
    const GraphNode* node = address ? model.find_node(*address) : nullptr;
    if (!node || !node->record.is_server || get_access_level() < required_access(command_change_address))
        return;
    Tev::Gui::IntEntryDialog dialog(this, "Change Server Address...", "Enter new server Pelgram Address",
                                    node->record.address, lowest_address, highest_address);
    dialog.CentreOnParent();
    if (Tev::Gui::show_modal(dialog) != wxID_OK)
        return;
    // The dialog takes only the range, but the value is checked again before
    // it goes to the server.
    if (dialog.value < lowest_address || dialog.value > highest_address)
        return;
    StrAsc value(std::to_string(dialog.value).c_str());
    StrAsc router = router_name();
    try {
        if (router == global_router_name) {
            Veyra::Harvex::HarvexSettingFactory factory;
            Veyra::SettingHandle setting = factory.make_setting(11);
            server_address_setter.bind(new Veyra::Harvex::SettingSetter);
            if (!setting.get_rep())
                throw std::runtime_error(setting_creating_failed);
            setting->parse(value.c_str());
            server_address_setter->set_setting(setting);
            server_address_setter->start(static_cast<Veyra::Harvex::SettingSetterClient*>(this), get_routers_client());
        } else {
            router_address_setter.bind(new Veyra::Device::SettingSetter);
            Veyra::Device::DeviceSettingFactory factory;
            Veyra::SettingHandle setting = factory.make_setting(79);
            if (!setting.get_rep()) {
                router_address_setter.clear();
                return;
            }
            setting->parse(value.c_str());
            router_address_setter->set_setting(setting);
            router_address_setter->set_device_name(StrUni(router, true));
            router_address_setter->start(static_cast<Veyra::Device::SettingSetterClient*>(this), get_routers_client());
        }
    } catch (const std::exception& e) {
        frame->log(wxString::FromUTF8((std::string(address_change_start_failure) + e.what()).c_str()));
    }
}

void MyCanvas::on_complete(Veyra::Harvex::SettingSetter* setter, uint4 outcome)
{
    if (setter != server_address_setter.get_rep())
        return;
    frame->log(wxString::FromUTF8(server_setter_text(outcome).c_str()));
    server_address_setter.clear();
}

void MyCanvas::on_complete(Veyra::Device::SettingSetter* setter, uint4 outcome)
{
    if (setter != router_address_setter.get_rep())
        return;
    frame->log(wxString::FromUTF8(device_setter_text(outcome).c_str()));
    router_address_setter.clear();
}

// ---- Layout ----------------------------------------------------------------------------

std::string MyCanvas::dot_program() const
{
    if (const char* named = std::getenv("TEV_DOT_PROGRAM"); named && *named)
        return named;
    StrAsc folder;
    Tev::get_program_dir(folder);
    std::string beside(folder.c_str(), folder.length());
    if (!beside.empty() && beside.back() != '/')
        beside += '/';
    beside += "dot";
    if (is_program(beside))
        return beside;
    return "dot";
}

void MyCanvas::layout_failed(const std::string& cause, const std::string& text)
{
    if (layout_failure == cause)
        return;
    layout_failure = cause;
    frame->log(wxString::FromUTF8(text.c_str()));
}

namespace {

// The layout files name the user's stations: readable by the user only,
// like the program's other files. A file an older version left keeps its
// mode when rewritten, so it goes first.
int open_private_file(const std::string& path)
{
    std::remove(path.c_str());
    return Tev::Platform::open_read_write(path, true);
}

} // namespace

bool MyCanvas::write_dot_file(const std::string& text)
{
    int out = open_private_file(work_folder + "temp.dot");
    if (out < 0)
        return false;
    bool written = Tev::Platform::write_descriptor(out, text.data(), text.size());
    return Tev::Platform::close_descriptor(out) && written;
}

namespace {

bool read_layout_output(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream read;
    read << in.rdbuf();
    text = read.str();
    return true;
}

} // namespace

bool MyCanvas::read_plain_layout()
{
    std::string text;
    if (!read_layout_output(work_folder + "temp.stv", text)) {
        Refresh(true);
        return false;
    }
    apply_plain_layout(text);
    return true;
}

void MyCanvas::apply_plain_layout(const std::string& text)
{
    wxClientDC dc(this);
    wxSize ppi = dc.GetPPI();
    static std::minstd_rand random(std::random_device{}());
    PlainLayout layout = Strandview::read_plain_layout(text, ppi.x > 0 ? ppi.x : 96, ppi.y > 0 ? ppi.y : 96,
                                                       [] { return int(random() % 32768); });
    if (!layout.width || layout.bad_lines != 0) {
        layout_failed("output", "The graph was not laid out: the layout program wrote output that cannot be read.");
        Refresh(true);
        return;
    }
    graph_width = *layout.width;
    graph_height = *layout.height;
    // The nodes placed need their shapes.
    make_waiting_shapes();
    AppliedLayout applied = apply_layout(model, layout);
    // A pass that moves or relabels much draws the whole once, rather than
    // marking each shape's part before and after.
    const bool bulk = applied.placed.size() + applied.relabelled.size() > bulk_layout_shapes;
    refreshes_held = bulk;
    wxRect damaged = place_moved_nodes(applied.placed);
    // A link's label takes a new size and redraws the canvas itself.
    for (uint4 id : applied.relabelled)
        if (const GraphLink* link = model.find_link_by_id(id))
            sync_link(*link);
    refreshes_held = false;
    if (bulk)
        damaged = GetClientRect();
    layout_failure.clear();
    // The first layout of a network that does not fit the view is shown
    // whole, and one that fits but lies partly under the pan pad or beyond
    // the view is moved into the area beside the pad; the user's zoom is
    // kept from then on. The first
    // is the one after the tracker's first listing that placed every node:
    // a pass before (the canvas's first, half a second after its start)
    // may hold only the nodes reported by then, and nodes reported during a
    // pass still stand where they were made until the next one.
    const auto unlocked = std::count_if(model.nodes().begin(), model.nodes().end(),
                                        [](const GraphNode& node) { return !node.locked; });
    const bool all_placed = applied.placed.size() == std::size_t(unlocked);
    if (fit_pending && !model.nodes().empty() && connection->is_network_started() && all_placed) {
        fit_pending = false;
        Shapes::Rect extent = get_extent();
        // A margin all round, so no node touches the canvas's edge, and
        // none under the pan pad.
        const ViewRect area = fit_area();
        const double zoom = get_zoom();
        const Shapes::Point origin = get_origin();
        if (extent.width * zoom > area.width || extent.height * zoom > area.height) {
            if (auto fitted = Shapes::fit_zoom(wxSize(area.width, area.height), extent)) {
                set_zoom(std::max(*fitted, least_zoom_for_fit()));
                centre_content();
                damaged = GetClientRect();
            }
        } else {
            // Moved no further than into the area: a graph centred there
            // would reach down under the navigation window.
            auto into = [](double low, double size, int area_low, int area_size) {
                if (low < area_low)
                    return area_low - low;
                if (low + size > area_low + area_size)
                    return std::max(double(area_low), area_low + area_size - size) - low;
                return 0.0;
            };
            const double dx = into((extent.x - origin.x) * zoom, extent.width * zoom, area.x, area.width);
            const double dy = into((extent.y - origin.y) * zoom, extent.height * zoom, area.y, area.height);
            if (dx != 0 || dy != 0) {
                set_origin(Shapes::Point{origin.x - dx / zoom, origin.y - dy / zoom});
                damaged = GetClientRect();
            }
        }
    }
    if (!damaged.IsEmpty())
        RefreshRect(damaged, true);
}

wxRect MyCanvas::place_moved_nodes(const std::vector<uint2>& placed)
{
    std::unordered_map<Shapes::ShapeBase*, Shapes::Point> moving;
    double grip = 0;
    for (uint2 address : placed) {
        const GraphNode* node = model.find_node(address);
        MyNode* shape = find_node(address);
        if (node && shape &&
            (!shape->is_placed() || shape->get_position().x != node->x || shape->get_position().y != node->y)) {
            moving.emplace(shape, Shapes::Point{node->x, node->y});
            grip = std::max(grip, shape->get_grip_size());
        }
    }
    if (moving.empty())
        return wxRect();
    if (refreshes_held) {
        for (const auto& [shape, place] : moving)
            static_cast<MyNode*>(shape)->place(place, false);
        return GetClientRect();
    }
    std::vector<Shapes::LineBase*> lines;
    for (const auto& entry : link_shapes) {
        auto* line = static_cast<Shapes::LineBase*>(entry.second.get());
        if (moving.count(line->get_start().get()) || moving.count(line->get_end().get()))
            lines.push_back(line);
    }
    // Where the moved nodes and their lines were and where they are now,
    // with room for outlines, grips and the lines' end pictures.
    const int margin = int(std::ceil((grip + 2 * MyNode::locked_outline) * get_zoom())) + 4;
    wxRect damaged;
    auto take = [&] {
        for (const auto& entry : moving)
            damaged.Union(entry.first->get_window_rect().Inflate(margin));
        for (Shapes::LineBase* line : lines) {
            damaged.Union(wxRect(line->start_point(), line->end_point()).Inflate(margin));
            damaged.Union(line->get_window_rect().Inflate(margin));
        }
    };
    take();
    for (const auto& [shape, place] : moving)
        static_cast<MyNode*>(shape)->place(place, false);
    take();
    return damaged;
}

void MyCanvas::schedule_reported_layout()
{
    connection->schedule_layout();
    // Only while the timer would lay the graph out (tracking runs), and not
    // for a network's first layout: that one waits for the timer, as the
    // window may still be settling while the first reports come in.
    if (connection->layout_timer() == 0 || laid_out_graph != graph_generation)
        return;
    idle_pass_wanted = true;
    if (!idle_bound) {
        Bind(wxEVT_IDLE, &MyCanvas::on_idle_layout, this);
        idle_bound = true;
    }
}

void MyCanvas::on_idle_layout(wxIdleEvent& event)
{
    event.Skip();
    // Nothing else is arriving: the pass the timer would start half a
    // second from now starts at once and takes the timer's place. During a
    // pass the request waits for its end.
    if (!idle_pass_wanted || layout_runner)
        return;
    connection->cancel_layout_timer();
    ++idle_passes;
    run_layout();
}

void MyCanvas::run_layout()
{
    // One pass at a time: a change during a pass is laid out after it.
    if (layout_runner) {
        if (layout_early && layout_graph == graph_generation && layout_program == dot_program() &&
            layout_input == write_dot_text(model, attributes)) {
            // The early pass lays out what this one would: it is this pass.
            layout_early = false;
            idle_pass_wanted = false;
            frame->get_node_list()->rebuild(model);
            return;
        }
        layout_again = true;
        return;
    }
    layout_again = false;
    // This pass takes in every request so far.
    idle_pass_wanted = false;
    if (takes_early_layout()) {
        frame->get_node_list()->rebuild(model);
        layout_graph = graph_generation;
        layout_of_started_network = connection->is_network_started();
        const std::string output = std::move(early_layout->output);
        early_layout.reset();
        apply_plain_layout(output);
        pass_ended(false);
        return;
    }
    start_layout_pass();
    // While dot works: the list needs the model only.
    frame->get_node_list()->rebuild(model);
}

bool MyCanvas::takes_early_layout()
{
    if (!early_layout)
        return false;
    if (early_layout->graph == graph_generation && early_layout->program == dot_program() &&
        early_layout->input == write_dot_text(model, attributes))
        return true;
    early_layout.reset();
    return false;
}

void MyCanvas::start_early_layout()
{
    // Only a network's first layout waits for its timer with dot idle.
    early_layout.reset();
    if (layout_runner || laid_out_graph == graph_generation || !connection->is_network_started() ||
        connection->is_closing())
        return;
    start_layout_pass(true);
}

bool MyCanvas::start_layout_pass(bool early)
{
    std::string output = work_folder + "temp.stv";
    std::string input = work_folder + "temp.dot";
    uint4 limit = get_limits().layout_limit();
    // Another Strandview may be between writing and reading the same files
    // (an early pass does not wait for it).
    auto lock = std::make_unique<Tev::Platform::FileLock>(work_folder + "temp.lock", early ? 0 : limit + 5000);
    if (early && !lock->held())
        return false;
    if (!lock->held()) {
        layout_failed("lock", "The graph was not laid out: another Strandview holds the layout files.");
        ++passes;
        return false;
    }
    early_layout.reset();
    std::string text = write_dot_text(model, attributes);
    if (!write_dot_file(text)) {
        if (early)
            return false;
        layout_failed("write", "The graph was not laid out: " + input + " cannot be written.");
        ++passes;
        return false;
    }
    // dot writes into the file as it finds it, so it is made private first
    // (and empty: a stale layout is never read).
    if (int made = open_private_file(output); made >= 0)
        Tev::Platform::close_descriptor(made);
    layout_lock = std::move(lock);
    layout_program = dot_program();
    layout_limit = limit;
    layout_graph = graph_generation;
    layout_of_started_network = connection->is_network_started();
    layout_input = std::move(text);
    layout_early = early;
    std::string parameters = "-Tplain -o \"" + output + "\" \"" + input + "\"";
    // On its own thread, so the window answers while dot works; its end
    // comes back as an event (receive).
    layout_runner = std::make_unique<Tev::Win32::ProgramRunner>(
        this, StrAsc(layout_program.c_str()), StrAsc(parameters.c_str()), limit, 0, true, false, StrAsc("open"));
    layout_runner->start();
    return true;
}

void MyCanvas::layout_ended(const Tev::Win32::ProgramRunner::event_program_ended& ended)
{
    // The thread has posted its last word: this only joins it.
    layout_runner->wait_for_end();
    StrAsc start_failure = layout_runner->get_start_failure();
    layout_runner.reset();
    using Outcome = Tev::Win32::ProgramRunner::event_program_ended;
    if (layout_early) {
        // Ahead of its timer: kept for the timer's pass when it laid out well;
        // otherwise that pass runs and says what fails.
        layout_early = false;
        std::string output;
        if (layout_graph == graph_generation && ended.outcome == Outcome::outcome_ended && ended.exit_code == 0 &&
            read_layout_output(work_folder + "temp.stv", output))
            early_layout = EarlyLayout{layout_graph, layout_program, std::move(layout_input), std::move(output)};
        const bool graph_left = layout_graph != graph_generation;
        layout_lock.reset();
        if (layout_again)
            run_layout();
        else if (graph_left && !first_picture)
            // The next network's picture came while it ran.
            start_early_layout();
        return;
    }
    const std::string& program = layout_program;
    bool redraw = true;
    if (layout_graph != graph_generation) {
        // The graph laid out is gone (another router, a new session).
    } else if (ended.outcome == Outcome::outcome_start_failed) {
        layout_failed("start", "The graph was not laid out: the layout program " + program +
                                   " could not be started (" + start_failure.c_str() + ").");
    } else if (ended.outcome != Outcome::outcome_ended) {
        layout_failed("time", "The graph was not laid out: the layout program " + program + " took longer than " +
                                  std::to_string(layout_limit) +
                                  " ms and was stopped (TEV_LAYOUT_LIMIT_MS gives it longer).");
    } else if (ended.exit_code != 0) {
        layout_failed("exit", "The graph was not laid out: the layout program " + program + " ended with code " +
                                  std::to_string(ended.exit_code) + ".");
    } else if (read_plain_layout()) {
        // It redrew what the layout moved.
        redraw = false;
    }
    pass_ended(redraw);
}

void MyCanvas::pass_ended(bool redraw)
{
    layout_lock.reset();
    // A pass before the tracker's first listing was whole is not the
    // network's first layout: the next one still waits for the timer.
    if (layout_graph == graph_generation && layout_of_started_network)
        laid_out_graph = graph_generation;
    ++passes;
    if (redraw)
        Refresh(true);
    if (layout_again)
        run_layout();
    else if (!first_picture)
        // A pass of before the picture (the canvas's first) kept dot from it.
        start_early_layout();
}

} // namespace Strandview
