#include "apps/strandview/canvas.h"

#include "apps/strandview/core/server_names.h"
#include "apps/strandview/core/strandview_strings.h"
#include "apps/strandview/graph_shapes.h"
#include "apps/strandview/login_dialog.h"
#include "apps/strandview/main_frame.h"
#include "apps/strandview/node_list.h"
#include "foundation/file_system.h"
#include "foundation/program_runner.h"
#include "gui/wx_string.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "transport/messaging_router.h"
#include "transport/socket_connection.h"

#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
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
    : CanvasBase(frame, 0xFFFFFFFFu), frame(frame), services(services), connection(*this, services.timer)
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
        wxMessageBox(text, make_wx_string(canvas_strings().get_string(canvas_error_create_work_dir3)),
                     wxOK | wxICON_ERROR, this);
        throw std::runtime_error(e.what());
    }
    if (reconnect_ms_for_tests != 0) {
        connection.reconnect_ms = reconnect_ms_for_tests;
        connection.tracking_retry_ms = reconnect_ms_for_tests;
    }
    write_graph_attributes();
    show_scroll_pad(true);
    show_navigation(true);
}

MyCanvas::~MyCanvas()
{
    connection.stop_timers();
    connection.set_closing();
    network_tracker.clear();
    routers_enumerator.clear();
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
    if (!offline)
        connection.start();
}

StrAsc MyCanvas::server_text() const { return status_server_text(services.logins->get_server_address()); }

// ---- Connection ------------------------------------------------------------------------

bool MyCanvas::log_on_automatically() { return services.logins->automatic; }

bool MyCanvas::ask_for_log_on()
{
    DlgLogin dialog(frame->get_status_bar(), services.logins, MyFrame::title_text);
    frame->get_status_bar()->set_connection_state(2, server_text());
    dialog.CentreOnParent();
    if (dialog.ShowModal() == DlgLogin::id_ok) {
        dialog_client = dialog.take_estimator();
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
    frame->clear_log();
    routers_enumerator.bind(new Veyra::Harvex::PelgramRoutersEnumerator);
    if (!with_client || !client.get_rep()) {
        if (with_client)
            throw std::runtime_error("the log-on dialog handed over no connection");
        routers_enumerator->set_logon_name(services.logins->get_user_name());
        routers_enumerator->set_logon_password(services.logins->get_password());
        routers_enumerator->set_application_name(StrUni("strandview", true));
        return;
    }
    routers_enumerator->start(this, client.get_rep());
}

void MyCanvas::open_socket()
{
    Tev::SharedPtr<Tev::Messaging::Router> router(new Tev::Messaging::Router(
        new Tev::Win32::SocketConnection(services.logins->get_server_name(), services.logins->get_server_port())));
    routers_enumerator->start(this, router);
}

void MyCanvas::show_state(int state) { frame->get_status_bar()->set_connection_state(state, server_text()); }

void MyCanvas::end_busy()
{
    if (busy) {
        wxEndBusyCursor();
        busy = false;
    }
}

void MyCanvas::receive(Tev::SharedPtr<Tev::Event>& event)
{
    if (event->get_type() != ConnectEvent::event_id)
        return;
    handed_client = static_cast<ConnectEvent*>(event.get_rep())->client;
    ++connects;
    if (offline)
        return;
    if (handed_client.get_rep()) {
        dialog_client = handed_client;
        connection.open_session(true);
    } else {
        connection.connect();
    }
}

void MyCanvas::on_router_added(Veyra::Harvex::PelgramRoutersEnumerator*, const StrUni& name)
{
    frame->add_router(make_wx_string(name));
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
    connection.on_enumerator_started();
    frame->select_saved_router();
}

void MyCanvas::on_failure(Veyra::Harvex::PelgramRoutersEnumerator*, uint4 failure)
{
    connection.on_enumerator_failure(failure);
}

void MyCanvas::version_conflict(bool links)
{
    end_busy();
    wxMessageBox(make_wx_string(canvas_strings().get_string(links ? canvas_links_enum_not_supported
                                                                  : canvas_routers_enum_not_supported)),
                 make_wx_string(canvas_strings().get_string(canvas_version_conflict)), wxOK | wxICON_WARNING, this);
    frame->close_for_good();
}

// ---- Tracking --------------------------------------------------------------------------

StrAsc MyCanvas::router_name() const { return make_str_asc(frame->selected_router_name()); }

bool MyCanvas::track()
{
    StrAsc name = router_name();
    if (name.length() == 0) {
        clear_graph();
        return false;
    }
    frame->SetTitle(make_wx_string(canvas_strings().get_string(canvas_title)) + make_wx_string(name));
    clear_graph();
    network_tracker.bind(new Veyra::PgRouter::NetworkTracker);
    network_tracker->set_router_name(StrUni(name, true));
    AppConfig& config = *services.config;
    CanvasBase::set_origin(Shapes::Point{config.get_origin_x(name), config.get_origin_y(name)});
    CanvasBase::set_zoom(config.get_scale_factor(name));
    frame->show_zoom();
    fit_pending = true;
    network_tracker->start(this, routers_enumerator.get_rep());
    return true;
}

void MyCanvas::on_started(Veyra::PgRouter::NetworkTracker*) { connection.on_tracker_started(); }

void MyCanvas::on_failure(Veyra::PgRouter::NetworkTracker*, uint4 failure) { connection.on_tracker_failure(failure); }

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
    for (const std::string& line : changes.log_lines)
        frame->log(wxString::FromUTF8(line.c_str()));
    sync_shapes();
    if (changes.route_hidden)
        route_shown = false;
    if (changes.arm_sweep)
        connection.removal_deferred();
    if (changes.layout)
        connection.schedule_layout();
    Refresh(true);
}

void MyCanvas::sweep()
{
    GraphChanges changes;
    if (model.sweep(changes)) {
        sync_shapes();
        Refresh(true);
    }
}

void MyCanvas::clear_graph()
{
    model.clear();
    sync_shapes();
    frame->get_node_list()->rebuild(model);
    connection.graph_cleared();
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
    for (GraphNode& node : model.nodes()) {
        uint2 address = node.record.address;
        if (node_shapes.count(address) == 0) {
            Tev::SharedPtr<Shapes::ShapeBase> shape(new MyNode(this, address));
            node_shapes[address] = shape;
            add_shape(shape);
        }
        MyNode& shape = static_cast<MyNode&>(*node_shapes[address]);
        wxString label = wxString::FromUTF8(node.label.c_str());
        if (shape.get_label() != label)
            shape.set_label(label);
        bool chosen = model.selected() == address || model.previous() == address;
        shape.set_fill_colour(chosen ? *wxCYAN : node.record.is_server ? wxColour(0, 255, 0) : *wxWHITE);
        if (shape.is_locked() != node.locked)
            shape.set_locked(node.locked, false);
    }
    for (const GraphLink& link : model.links()) {
        if (link_shapes.count(link.id) == 0) {
            Tev::SharedPtr<Shapes::ShapeBase> shape(
                new MyLink(this, node_shapes[link.first], node_shapes[link.second], link.id));
            link_shapes[link.id] = shape;
            add_shape(shape);
        }
        Shapes::ShapeBase& shape = *link_shapes[link.id];
        shape.set_outline_colour(link.is_static ? *wxRED : *wxBLACK);
        shape.set_line_width(1);
        wxString text = wxString::FromUTF8(link.text.c_str());
        if (shape.get_label() != text)
            shape.set_label(text);
    }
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

MyNode* MyCanvas::find_node(uint2 address)
{
    auto found = node_shapes.find(address);
    return found == node_shapes.end() ? nullptr : static_cast<MyNode*>(found->second.get());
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
    connection.schedule_layout();
    Refresh(true);
}

void MyCanvas::set_scale(double value)
{
    set_zoom(value);
    if (on_scale)
        on_scale();
}

void MyCanvas::unlock_all()
{
    for (auto& [address, shape] : node_shapes)
        static_cast<MyNode&>(*shape).set_locked(false, true);
    Refresh(true);
}

void MyCanvas::select_node(uint2 address)
{
    model.select(address);
    sync_shapes();
    frame->get_node_list()->highlight(address);
    Refresh(true);
}

void MyCanvas::select_node_from_list(uint2 address)
{
    if (MyNode* node = find_node(address)) {
        model.select(address);
        sync_shapes();
        set_selection(node, false);
        Refresh(true);
    }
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

bool MyCanvas::write_dot_file()
{
    std::ofstream out(work_folder + "temp.dot", std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << write_dot_text(model, attributes);
    out.close();
    return bool(out);
}

bool MyCanvas::read_plain_layout()
{
    std::ifstream in(work_folder + "temp.stv", std::ios::binary);
    if (!in) {
        Refresh(true);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    wxClientDC dc(this);
    wxSize ppi = dc.GetPPI();
    static std::minstd_rand random(std::random_device{}());
    PlainLayout layout = Strandview::read_plain_layout(text.str(), ppi.x > 0 ? ppi.x : 96, ppi.y > 0 ? ppi.y : 96,
                                                       [] { return int(random() % 32768); });
    if (!layout.width || layout.bad_lines != 0) {
        layout_failed("output", "The graph was not laid out: the layout program wrote output that cannot be read.");
        Refresh(true);
        return true;
    }
    graph_width = *layout.width;
    graph_height = *layout.height;
    for (uint2 address : apply_layout(model, layout)) {
        const GraphNode* node = model.find_node(address);
        if (MyNode* shape = find_node(address))
            shape->set_position(Shapes::Point{node->x, node->y}, false);
    }
    sync_shapes();
    layout_failure.clear();
    // The first layout of a network that does not fit the view is shown
    // whole; the user's zoom is kept from then on.
    if (fit_pending && !model.nodes().empty()) {
        fit_pending = false;
        Shapes::Rect extent = get_extent();
        wxSize client = GetClientSize();
        if (extent.width * get_zoom() > client.x || extent.height * get_zoom() > client.y) {
            zoom_to_fit();
            if (on_scale)
                on_scale();
        }
    }
    Refresh(true);
    return true;
}

void MyCanvas::run_layout()
{
    ++passes;
    frame->get_node_list()->rebuild(model);
    std::string output = work_folder + "temp.stv";
    std::string input = work_folder + "temp.dot";
    uint4 limit = layout_limit_for_tests != 0 ? layout_limit_for_tests : layout_limit_ms;
    // Another Strandview may be between writing and reading the same files.
    Tev::Platform::FileLock lock(work_folder + "temp.lock", limit + 5000);
    if (!lock.held()) {
        layout_failed("lock", "The graph was not laid out: another Strandview holds the layout files.");
        return;
    }
    if (!write_dot_file()) {
        layout_failed("write", "The graph was not laid out: " + input + " cannot be written.");
        return;
    }
    std::remove(output.c_str());
    std::string program = dot_program();
    std::string parameters = "-Tplain -o \"" + output + "\" \"" + input + "\"";
    Tev::Win32::ProgramRunner runner(nullptr, StrAsc(program.c_str()), StrAsc(parameters.c_str()), limit, 0, false,
                                     false, StrAsc("open"));
    runner.start();
    using Outcome = Tev::Win32::ProgramRunner::event_program_ended;
    if (runner.get_outcome() == Outcome::outcome_start_failed) {
        layout_failed("start", "The graph was not laid out: the layout program " + program +
                                   " could not be started (" + runner.get_start_failure().c_str() + ").");
        return;
    }
    if (runner.get_outcome() != Outcome::outcome_ended) {
        layout_failed("time", "The graph was not laid out: the layout program " + program + " took longer than " +
                                  std::to_string(limit) + " ms and was stopped.");
        return;
    }
    if (runner.get_exit_code() != 0) {
        layout_failed("exit", "The graph was not laid out: the layout program " + program + " ended with code " +
                                  std::to_string(runner.get_exit_code()) + ".");
        return;
    }
    read_plain_layout();
    Refresh(true);
}

} // namespace Strandview
