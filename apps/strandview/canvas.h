// MyCanvas: Strandview's graph view and the owner of its conversation with
// the Harvex server. It logs on (silently with the remembered login, or
// through the log-on dialog), keeps a Pelgram routers enumerator filling the
// frame's router choice, follows the selected router with a network tracker
// and shows the tracker's nodes and links as shapes (graph_shapes.h), laid
// out by Graphviz `dot`.
//
// The rules live in the core: the graph model (core/graph_model.h) reduces
// the tracker's reports, and after each report the canvas brings the shapes
// of what the report changed in step with the model (one MyNode per node,
// one MyLink per link); the timers are core/canvas_connection.h's; the
// layout files are core/layout_files.h's.
//
// A layout pass writes "temp.dot" in the working folder, runs `dot -Tplain`
// into "temp.stv" and moves every unlocked node. The program is the one the
// setting TEV_DOT_PROGRAM names, else "dot" beside the program, else "dot"
// on the path; it runs with an argument vector, never through a shell, for
// at most the layout pass's limit (Limits::layout_limit(): the setting
// TEV_LAYOUT_LIMIT_MS, else default_layout_limit_ms), on a thread of its
// own: the window answers meanwhile, and a change during a pass starts the
// next pass when it ends (never two at once). Two Strandview processes share the folder, so a pass holds
// "temp.lock" from writing to reading. A pass that fails (no program,
// an exit code, the time limit, output it cannot read) leaves the nodes
// where they are and says so in the log, once per cause.
#pragma once

#include "apps/strandview/core/app_config.h"
#include "apps/strandview/core/canvas_connection.h"
#include "apps/strandview/core/graph_model.h"
#include "apps/strandview/core/layout_files.h"
#include "apps/strandview/core/view_rules.h"
#include "apps/strandview/limits.h"
#include "foundation/events.h"
#include "foundation/login_manager.h"
#include "foundation/one_shot.h"
#include "foundation/program_runner.h"
#include "foundation/shared_ptr.h"
#include "platform/file_lock.h"
#include "shapes/canvas.h"
#include "veyra/device/settings_clients.h"
#include "veyra/harvex/pelgram_routers_enumerator.h"
#include "veyra/harvex/server_time_estimator.h"
#include "veyra/harvex/settings_clients.h"
#include "veyra/pgrouter/network_tracker.h"
#include "veyra/pgrouter/router_resetter.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class wxMenu;

namespace Strandview {

class MyFrame;
class MyNode;
class MyLink;

// The connection the log-on dialog made (empty: the canvas logs on by itself).
class ConnectEvent : public Tev::Event {
public:
    static constexpr uint4 event_id = Tev::Event::register_type("ConnectEvent");
    ConnectEvent(Tev::EventReceiver* receiver, Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator> client)
        : Tev::Event(event_id, receiver), client(client)
    {
    }
    Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator> client;
};

class MyCanvas : public Shapes::CanvasBase,
                 public Tev::EventReceiver,
                 public Veyra::Harvex::PelgramRoutersEnumeratorClient,
                 public Veyra::PgRouter::NetworkTrackerClient,
                 public Veyra::PgRouter::RouterResetterClient,
                 public Veyra::Harvex::SettingSetterClient,
                 public Veyra::Device::SettingSetterClient,
                 public CanvasConnectionHost {
public:
    static constexpr uint4 layout_limit_ms = default_layout_limit_ms;
    static constexpr int font_points = 12;
    // Pixels kept free round a graph zoomed to fit.
    static constexpr int fit_margin = 20;
    // The zoom of a printed graph's tiles (shapes/printout.h).
    static constexpr double print_tiles_zoom = 0.6;
    // A layout pass that moves or relabels more shapes draws the whole once.
    static constexpr std::size_t bulk_layout_shapes = 200;

    struct Services {
        Tev::SharedPtr<Tev::LoginManager> logins;
        Tev::SharedPtr<AppConfig> config;
        OneShot* timer = nullptr;
        // The program's limits, which outlive the canvas.
        const Limits* limits = nullptr;
        // Makes the canvas's connection to the server (empty: its own).
        MakeConnection connection;
    };

    // Throws std::runtime_error (after its message box) when the working
    // folder cannot be made.
    MyCanvas(MyFrame* frame, const Services& services);
    ~MyCanvas() override;

    const Limits& get_limits() const { return *services.limits; }

    void start();
    void stop_timers() { connection->stop_timers(); }
    void set_closing() { connection->set_closing(); }
    void clear_connected_once() { connection->clear_connected_once(); }
    void schedule_layout() { connection->schedule_layout(); }
    void start_tracking() { connection->start_tracking(); }
    void clear_graph();
    // The frame's router choice: the selected name, else the first, else "".
    StrAsc router_name() const;
    // The router the last tracking start asked for ("" for none).
    const StrAsc& get_tracked_router() const { return tracked_router; }

    void set_show_metrics(bool show);
    bool get_show_metrics() const { return show_metrics; }
    // The view: each change is saved for the followed router (the scale as
    // asked for, though the canvas shows at least 0.01).
    void set_scale(double value) { set_zoom(value); }
    void set_zoom(double value) override;
    double get_scale() const { return get_zoom(); }
    void set_origin(const Shapes::Point& origin) override;
    void set_origin(double x, double y) { set_origin(Shapes::Point{x, y}); }
    void show_nav_window(bool show) { show_navigation(show); }
    // The navigation window as the user wants it, shown folded while the
    // view has no room for it (core/view_rules.h, navigation_has_room).
    void show_navigation(bool expanded) override;
    void on_view_options_changed() override;
    void show_pan_buttons(bool show) { show_scroll_pad(show); }
    bool nav_window_shown() const { return navigation_wanted; }
    void unlock_all();
    // Selection: the node selected last and the one before it are cyan and
    // the route between them is shown. A node's click selects it; the node
    // list selects and shows it; Escape and a click on empty canvas end
    // both selections.
    void select_node(uint2 address);
    void select_node_from_list(uint2 address);
    void select_node_from_list();
    // A node found by typing, selected and shown; typed on (narrowing), it
    // takes the place of the one found before it.
    void select_found(uint2 address, bool narrowing);
    void on_canvas_left_up(int x, int y) override;
    // The graph, then in the bottom-left corner the server it follows (the
    // current login's), so a log-on tried elsewhere cannot be mistaken for it.
    void draw(wxDC& dc) override;
    // Moves the navigation window off the pinned nodes (core/view_rules.h).
    void place_navigation();
    // The pad's Fit and the first layout's fit show the graph clear of the
    // pan pad (core/view_rules.h, graph_area).
    void zoom_to_fit() override;
    void centre_content() override;
    // The least zoom of a fit (core/view_rules.h, least_fit_zoom).
    double least_zoom_for_fit();
    // The point of the graph at the centre of the area it is shown in (the
    // view less the pan pad: where the pad's Fit centres it).
    Shapes::Point shown_centre();
    // A new scale that keeps that point where it is: a graph seen before
    // the zoom is seen after it, also from a fit of a big one.
    void zoom_keeping_centre(double scale);
    StrAsc following_text() const;
    // The route between the previous and the selected node, coloured and its
    // total logged; false when there is none.
    bool find_route();
    void reset_link_colours();

    // The node menu (from the canvas and from the node list). A command
    // acts on the menu node, looked up by its address when it is chosen: a
    // node that went meanwhile is a command for nothing.
    MyNode* node_for_menu(uint2 address);
    void show_node_menu(uint2 address, const wxPoint& point);
    void build_node_menu(wxMenu& menu, uint2 address);
    // Pops the menu up on the window (the canvas or the node list), whose
    // handler gets the chosen command.
    void popup_node_menu(wxWindow* owner, wxMenu& menu, const wxPoint& point);
    void on_node_command(int id);
    // The server's address, asked for in the integer entry dialog.
    void change_server_address();
    void broadcast_reset();
    std::optional<uint2> get_menu_node() const { return menu_node; }
    bool is_broadcast_reset_pending() const { return broadcast_pending; }
    // What every node shape hears of nodes arriving, changing or leaving.
    void notify_ping_dialogs(const wxString& label, uint2 address, bool arriving);
    // A node's ping dialog came or went.
    void ping_dialog_opened(uint2 address) { ping_dialog_nodes.insert(address); }
    void ping_dialog_closed(uint2 address) { ping_dialog_nodes.erase(address); }
    // Shapes of the first picture are still being made.
    bool is_making_shapes() const { return next_waiting_node < waiting_nodes.size() || next_waiting_link < waiting_links.size(); }
    // Told when the scale changes (the frame's zoom box).
    void set_scale_listener(std::function<void()> listener) { on_scale = std::move(listener); }

    // A layout pass (the layout timer's work): dot runs on a thread of its
    // own and the pass ends when its end is received; a call while a pass
    // runs starts the next one after it.
    void run_layout() override;
    bool is_layout_running() const { return layout_runner != nullptr; }
    bool write_dot_file(const std::string& text);
    bool read_plain_layout();
    // Lays out by dot's -Tplain output (read_plain_layout's work on a text).
    void apply_plain_layout(const std::string& text);
    // Moves the placed nodes whose place changed (with no redraw) and gives
    // the window area they and their lines were and now are in.
    wxRect place_moved_nodes(const std::vector<uint2>& placed);

    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    // Routers enumerator.
    void on_router_added(Veyra::Harvex::PelgramRoutersEnumerator* enumerator, const StrUni& name) override;
    void on_router_deleted(Veyra::Harvex::PelgramRoutersEnumerator* enumerator, const StrUni& name) override;
    void on_started(Veyra::Harvex::PelgramRoutersEnumerator* enumerator) override;
    void on_failure(Veyra::Harvex::PelgramRoutersEnumerator* enumerator, uint4 failure) override;
    // Broadcast reset and the address change.
    void on_complete(Veyra::PgRouter::RouterResetter* resetter, uint4 outcome) override;
    void on_complete(Veyra::Harvex::SettingSetter* setter, uint4 outcome) override;
    void on_complete(Veyra::Device::SettingSetter* setter, uint4 outcome) override;
    // Network tracker.
    void on_started(Veyra::PgRouter::NetworkTracker* tracker) override;
    void on_failure(Veyra::PgRouter::NetworkTracker* tracker, uint4 failure) override;
    void on_node_added(Veyra::PgRouter::NetworkTracker* tracker, const Veyra::PgRouter::TrackedNode& node) override;
    void on_node_deleted(Veyra::PgRouter::NetworkTracker* tracker, const Veyra::PgRouter::TrackedNode& node) override;
    void on_node_changed(Veyra::PgRouter::NetworkTracker* tracker, const Veyra::PgRouter::TrackedNode& node) override;
    void on_link_added(Veyra::PgRouter::NetworkTracker* tracker, const Veyra::PgRouter::TrackedNode& end1,
                       const Veyra::PgRouter::TrackedNode& end2, uint4 value, bool is_static) override;
    void on_link_deleted(Veyra::PgRouter::NetworkTracker* tracker, const Veyra::PgRouter::TrackedNode& end1,
                         const Veyra::PgRouter::TrackedNode& end2) override;
    void on_link_changed(Veyra::PgRouter::NetworkTracker* tracker, const Veyra::PgRouter::TrackedNode& end1,
                         const Veyra::PgRouter::TrackedNode& end2, uint4 value, bool is_static) override;
    void on_nodes_unwatched(Veyra::PgRouter::NetworkTracker* tracker, const std::vector<uint2>& addresses,
                            uint4 reason) override;

    // The connection's host.
    bool log_on_automatically() override;
    bool ask_for_log_on() override;
    void begin_session(bool with_client) override;
    void open_socket() override;
    void show_state(int state) override;
    void end_busy() override;
    bool track() override;
    void log_on_timed_out() override;
    void version_conflict(bool links) override;
    void sweep() override;
    void repaint() override { Refresh(true); }
    void log(const std::string& line) override;
    uint4 quiet_for() override;

    // For shapes, the node list and tests.
    GraphModel& get_model() { return model; }
    MyNode* find_node(uint2 address);
    // The node shape as the canvas holds it; empty when none.
    Tev::SharedPtr<Shapes::ShapeBase> find_node_ptr(uint2 address) const;
    MyLink* find_link(uint2 a, uint2 b);
    AppConfig& get_config() { return *services.config; }
    const Tev::SharedPtr<AppConfig>& get_config_handle() const { return services.config; }
    OneShot* get_timer() const { return services.timer; }
    // The routers enumerator every node operation starts beside; throws
    // std::runtime_error while there is no server connection.
    Veyra::ClientBase* get_routers_client() const;
    // Access level and interface version the server gave the enumerator.
    uint4 get_access_level() const;
    Tev::VersionNumber get_interface_version() const;
    const std::set<uint4>& get_route_links() const { return route_links; }
    bool is_route_shown() const { return route_shown; }
    MyFrame* get_frame() const { return frame; }
    CanvasConnection& get_connection_timers() { return *connection; }
    const std::string& get_work_folder() const { return work_folder; }
    const GraphAttributes& get_attributes() const { return attributes; }
    int4 get_graph_width() const { return graph_width; }
    int4 get_graph_height() const { return graph_height; }
    bool was_started() const { return started; }
    // The connection handed over by the last ConnectEvent.
    const Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator>& get_connection() const { return handed_client; }
    int connect_events() const { return connects; }
    // Layout passes ended (laid out or failed).
    int layout_passes() const { return passes; }
    // The passes begun as soon as the window was idle, in the timer's place.
    int idle_layout_passes() const { return idle_passes; }
    // How many "router added" notices the routers enumerator has brought.
    std::size_t router_notices() const { return routers_added_seen; }
    // Position changes of a node shape reach the model and the configuration.
    void node_moved(uint2 address, double x, double y);

protected:
    // While refreshes are held (a layout that moves thousands of nodes, the
    // first picture's shapes) no shape marks its part: the whole is drawn
    // once after.
    bool takes_refreshes() const override { return !refreshes_held; }

private:
    bool refreshes_held = false;
    void write_graph_attributes();
    // Folds or unfolds the navigation window when the view's room for it
    // comes or goes.
    void fit_navigation_to_view();
    // Where the graph is fitted and centred in the view.
    ViewRect fit_area();
    void on_mouse_event(wxMouseEvent& event);
    void on_context_menu_key(wxContextMenuEvent& event);
    // +, Ctrl++ and the keypad's + zoom in a step, - and its kin out
    // (through the frame, whose zoom box shows it).
    void on_zoom_key(wxKeyEvent& event);
    // Typing finds a node as in the node list; Page Down and Page Up move
    // the selection a page of that list on, Home and End to its first and
    // last node, each shown in the view.
    void on_find_char(wxKeyEvent& event);
    bool on_selection_key(int key);
    void selection_changed();
    void apply(const GraphChanges& changes);
    // Brings every shape in step with the model.
    void sync_shapes();
    // Brings the shapes of what the report names in step.
    void sync_shapes(const GraphChanges& changes);
    void sync_node(const GraphNode& node, bool defer_sort = false);
    void sync_link(const GraphLink& link, bool defer_sort = false);
    // The tracker's first picture of a network (every node and link before
    // its start) goes into the model alone, and the log has one line for
    // it; its shapes are made afterwards, a slice at each idle time, so the
    // window answers all the while.
    void first_picture_ended();
    void on_idle_shapes(wxIdleEvent& event);
    // Makes the shapes still to make, within the seconds given (all of them
    // without); true when none is left.
    bool make_waiting_shapes(double seconds = -1);
    void remove_link_shape(uint4 id);
    void restyle_links(const std::set<uint4>& ids);
    void layout_failed(const std::string& cause, const std::string& text);
    // False when an early pass did not start (a lock or write it does
    // without, silently: the timer's pass says what fails).
    bool start_layout_pass(bool early = false);
    void layout_ended(const Tev::Win32::ProgramRunner::event_program_ended& ended);
    // What follows a pass's end, laid out or not.
    void pass_ended(bool redraw);
    std::string dot_program() const;
    StrAsc server_text() const;

    MyFrame* frame;
    Services services;
    GraphModel model;
    std::map<uint2, Tev::SharedPtr<Shapes::ShapeBase>> node_shapes;
    std::map<uint4, Tev::SharedPtr<Shapes::ShapeBase>> link_shapes;
    Tev::SharedPtr<Veyra::Harvex::PelgramRoutersEnumerator> routers_enumerator;
    // The router of the current session, held so that its connection can
    // still tell why the session ended.
    Tev::SharedPtr<Tev::Messaging::Router> session_router;
    Tev::SharedPtr<Veyra::PgRouter::NetworkTracker> network_tracker;
    // The dialog's logged-on client, until begin_session takes it.
    Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator> dialog_client;
    Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator> handed_client;
    GraphAttributes attributes;
    std::string work_folder;
    int4 graph_width = 0;
    int4 graph_height = 0;
    bool route_shown = false;
    // The links of the shown route.
    std::set<uint4> route_links;
    std::optional<uint2> menu_node;
    // Where the pan drag last was.
    wxPoint drag_start;
    Tev::SharedPtr<Veyra::PgRouter::RouterResetter> broadcast_resetter;
    bool broadcast_pending = false;
    Tev::SharedPtr<Veyra::Harvex::SettingSetter> server_address_setter;
    Tev::SharedPtr<Veyra::Device::SettingSetter> router_address_setter;
    bool show_metrics = true;
    StrAsc tracked_router;
    bool busy = false;
    // The pane's last state other than connecting, whether a lost
    // connection was logged, and the server of the last session.
    int link_state = 2;
    bool link_lost = false;
    StrAsc session_server;
    bool routers_started = false;
    std::size_t routers_added_seen = 0;
    bool fit_pending = false;
    // The navigation window as the user wants it, and whether the view has
    // room for it expanded.
    bool navigation_wanted = true;
    bool navigation_room = true;
    bool started = false;
    int connects = 0;
    int passes = 0;
    // The cause of the last failed pass, so each is logged once.
    std::string layout_failure;
    // The running pass: its program, its lock on the shared files, its time
    // limit, the graph it lays out (graph_generation counts the clears) and
    // whether a change came meanwhile.
    std::unique_ptr<Tev::Win32::ProgramRunner> layout_runner;
    std::unique_ptr<Tev::Platform::FileLock> layout_lock;
    std::string layout_program;
    uint4 layout_limit = 0;
    unsigned layout_graph = 0;
    bool layout_of_started_network = false;
    unsigned graph_generation = 0;
    bool layout_again = false;
    // The dot text of the running pass.
    std::string layout_input;
    // A network's first layout waits for its timer, half a second after the
    // first picture; dot starts on that picture at once (an early pass), and
    // the timer's pass takes its outcome when the text the pass would give
    // dot is still the one the early pass gave it: the user waits for the
    // timer, not for the timer and then dot. The running pass is early until
    // the timer's pass takes it over; an early pass that ended well keeps its
    // input and output (read while it held the files' lock) for the timer's.
    bool layout_early = false;
    struct EarlyLayout {
        unsigned graph = 0;
        std::string program;
        std::string input;
        std::string output;
    };
    std::optional<EarlyLayout> early_layout;
    void start_early_layout();
    // The early pass's outcome, when it laid out what a pass would lay out now.
    bool takes_early_layout();
    // The network's reports ask for a layout pass: the layout timer's,
    // restarted by each, and one started at once when the window next has
    // nothing else to do (no more reports waiting), so that the graph is not
    // laid out later than the timer would lay it out. (The user's own
    // changes wait for the timer, as they always did.)
    void schedule_reported_layout();
    // A pass wanted as soon as the window is idle.
    bool idle_pass_wanted = false;
    bool idle_bound = false;
    // The graph (graph_generation) a pass last ended for.
    unsigned laid_out_graph = ~0u;
    int idle_passes = 0;
    void on_idle_layout(wxIdleEvent& event);
    std::function<void()> on_scale;
    // Between a tracker's start and its first picture's end.
    bool first_picture = false;
    std::size_t first_links = 0;
    std::size_t first_static_links = 0;
    // The shapes of the first picture still to make: nodes, then links.
    std::vector<uint2> waiting_nodes;
    std::vector<uint4> waiting_links;
    std::size_t next_waiting_node = 0;
    std::size_t next_waiting_link = 0;
    bool shapes_idle_bound = false;
    // The nodes with a ping dialog, which hear of nodes coming and going.
    std::set<uint2> ping_dialog_nodes;
    std::unique_ptr<CanvasConnection> connection;
};

} // namespace Strandview
