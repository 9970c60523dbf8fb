// MyFrame: Strandview's one top-level window. Five docking panes (the
// toolkit's pane manager): the toolbar at the top, the graph canvas in the
// centre, the node list on the left, the log window on the right and the
// status bar at the bottom. It owns the menus, the router choice, the log
// that every part of the program writes to, and the optional link to the
// maker's launcher toolbar ("ToolbarPort"). Its placement, layout and view
// switches go into the configuration when it closes and before it switches
// to another server's configuration.
#pragma once

#include "apps/strandview/core/app_config.h"
#include "apps/strandview/core/canvas_connection.h"
#include "apps/strandview/core/log_lines.h"
#include "apps/strandview/core/view_rules.h"
#include "apps/strandview/status_bar.h"
#include "foundation/login_manager.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "gui/window_placement.h"
#include "transport/toolbar_client.h"
#include "veyra/harvex/network_mapper.h"
#include "veyra/harvex/server_time_estimator.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class wxAuiToolBar;
class wxButton;
class wxComboBox;
class wxGrid;
class wxHtmlEasyPrinting;
class wxMenu;
class wxMenuItem;

namespace Tev::Gui {
class MyCheckBox;
class MyChoice;
} // namespace Tev::Gui

class wxDialog;

namespace Strandview {

class ComponentList;
class MyCanvas;
struct Limits;

// The pane manager with its docks in reach, for the frame to size those
// beside the graph (MyFrame::fit_docks), and whether the mouse drags a sash.
class FramePanes : public wxAuiManager {
public:
    wxAuiDockInfoArray& docks() { return m_docks; }
    bool dragging_sash() const { return m_action == actionResize; }
};

class MyFrame : public wxFrame,
                public Tev::ToolbarCommunicatorClient,
                public Veyra::Harvex::NetworkMapperClient,
                public MyStatusBarClient,
                public OneShotClient {
public:
    enum Ids {
        id_select_server = 6000,
        id_router_choice = 6001,
        id_show_log = 6002,
        id_show_metrics = 6003,
        id_clear_log = 6004,
        id_show_list = 6005,
        id_sort_by_name = 6006,
        id_pause = 6007,
        id_show_toolbar = 6008,
        id_show_status = 6009,
        id_help = 6010,
        id_print = 6011,
        id_unlock = 6013,
        id_save_log = 6014,
        id_restore_view = 6015,
        id_zoom_in = 6016,
        id_zoom_out = 6017,
        id_zoom_box = 6018,
        id_first_router = 6099,
        id_last_router = 10193,
    };
    static constexpr const char* title_text = "Strandview 2.24 Beta";
    static constexpr const char* build_version = "2.24.03 Beta";

    struct Services {
        Tev::SharedPtr<Tev::LoginManager> logins;
        Tev::SharedPtr<AppConfig> config;
        OneShot* timer = nullptr;
        // The program's limits (limits.h), which outlive the frame.
        const Limits* limits = nullptr;
        // Called by the destructor (the application's exit timer).
        std::function<void()> on_destroyed;
        // Makes the canvas's connection to the server (empty: its own).
        MakeConnection canvas_connection;
    };

    MyFrame(const Services& services, const wxString& title, const wxPoint& position, const wxSize& size,
            long style = wxDEFAULT_FRAME_STYLE);
    ~MyFrame() override;

    // The log window: the message with the time now (or the given time);
    // returns the time text.
    StrAsc log(const wxString& message);
    StrAsc log_at(const Tev::ZirDate& time, const wxString& message);
    void clear_log();

    // False when the name was not listed anew (known, empty, or the list full).
    bool add_router(const wxString& name);
    void remove_router(const wxString& name);
    void clear_routers();
    wxString selected_router_name() const;
    // Selects the router the configuration names (with fall_back, the first
    // when it names none), restarting tracking when that is another router.
    void select_saved_router(bool fall_back = false);
    void close_for_good();
    // The modal log-on dialog shown over the frame (null when none): it lives
    // on its caller's stack, so a close request ends it first, and the frame
    // closes once the caller has it back (its clearing to null).
    void set_modal_login(wxDialog* dialog);
    // Shows the frame at its place, maximised when asked (un-maximising
    // then comes back to that place).
    void show_placed(bool maximised) { placement->show(maximised, false); }
    void show_zoom();
    // The zoom a step in (or out) of the zoom box's list, keeping the view's
    // centre: the toolbar's buttons and the canvas's keys.
    void zoom_step(bool in);

    // What was typed to find a node (the node list's, the graph's), in the
    // status bar, and whether it named one.
    void show_typed(const std::string& typed, bool found);

    // Writes the log window's rows to the file (the Save Log button asks
    // for it first); a file that cannot be written is reported.
    bool save_log_to(const wxString& path);
    // The File menu's "Select Server...".
    void select_server();
    // After a log-on: this server's settings are saved and the current
    // login's read, the frame placed and laid out as they say.
    void apply_server_configuration();

    // Launcher requests.
    void on_started(Tev::ToolbarCommunicator* communicator) override;
    bool on_hide(Tev::ToolbarCommunicator* communicator) override;
    bool on_show(Tev::ToolbarCommunicator* communicator) override;
    bool on_restore(Tev::ToolbarCommunicator* communicator) override;
    bool on_close(Tev::ToolbarCommunicator* communicator) override;

    // The server's port devices (types 36, 49, 50, 59 of its network map),
    // which the neighbour search lists on the global router. The mapper
    // follows the map beside the canvas's routers enumerator once that has
    // started.
    void start_network_mapper();
    const std::vector<wxString>& get_port_names() const { return port_names; }
    void on_failure(Veyra::Harvex::NetworkMapper* mapper, uint4 failure) override;
    void on_notify(Veyra::Harvex::NetworkMapper* mapper, uint4 version, uint4 second_value, bool first,
                   uint4 count) override;
    void on_device(Veyra::Harvex::NetworkMapper* mapper, uint4 device_type, uint4 identifier, const StrUni& name,
                   uint4 level, bool last) override;

    void on_connection_double_click() override;
    void on_one_shot_fired(uint4 id) override;

    // For the program's parts and tests.
    MyCanvas* get_canvas() const { return canvas; }
    ComponentList* get_node_list() const { return node_list; }
    MyStatusBar* get_status_bar() const { return status_bar; }
    wxGrid* get_log_grid() const { return log_grid; }
    wxAuiManager& get_pane_manager() { return panes; }
    wxMenu* get_file_menu() const { return file_menu; }
    wxMenu* get_network_menu() const { return network_menu; }
    // The printing that every node's settings dialog shares.
    wxHtmlEasyPrinting* get_printing() const { return printing.get(); }
    Tev::Gui::MyChoice* get_router_choice() const { return router_choice; }
    wxComboBox* get_zoom_box() const { return zoom_box; }
    int4 get_server_mode() const { return server_mode; }
    const wxString& get_default_layout() const { return default_layout; }
    bool has_launcher_link() const { return launcher.get_rep() != nullptr; }
    // The network menu's rebuild waits for the end of a burst of routers.
    bool is_router_menu_pending() const { return router_menu_timer != 0; }

private:
    void build_menus();
    void build_toolbar();
    void build_panes();
    // The least client size at which every pane reads (the frame keeps it).
    wxSize least_readable_size();
    // The zoom box as wide as its widest value needs; false when it was.
    bool fit_zoom_box();
    int status_height = 0;
    void save_frame_state();
    void connect_canvas(Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator> client);
    void restore_default_view();
    void save_log();
    void set_paused(bool paused);
    void append_row(const LogLine& line);
    void fit_row(int row);
    void end_log_batch();
    // Whether the log's view shows its last row: new lines then keep it
    // in view.
    bool log_at_end() const;
    bool log_follows = true;
    void fit_column();
    void DoGiveHelp(const wxString& text, bool show) override;
    void rearm_router_timer();
    void rebuild_router_menu();
    void sync_router_choice();
    void on_router_choice();
    void zoom_to(double scale);
    // A zoom was taken: the message of one typed before that was refused goes.
    void end_zoom_refusal();
    wxString zoom_refusal;
    void show_pane(const char* name, bool show);
    // Shrinks the docks beside the graph when the frame leaves the graph less
    // than a third of its room, and gives them back their sizes when it grows.
    void fit_docks();
    // Loads the layout (the default one when it does not load); its docks'
    // sizes are the sizes they are given.
    void load_layout(const wxString& layout);
    // The sizes of the docks beside the graph as a loaded layout or the
    // user's drag of a sash left them become the sizes they are given.
    void take_dock_sizes();
    // The layout with each dock at the size it was given (not as a small
    // frame shrank it).
    wxString wanted_layout();
    bool pane_shown(const char* name);
    void on_update_ui(wxUpdateUIEvent& event);
    void on_close_window(wxCloseEvent& event);
    void on_char_hook(wxKeyEvent& event);
    // Menus of the menu bar open now: Escape is theirs then.
    int menus_open = 0;
    void on_about();

    // The least width and height of the node list's and the log's panes.
    static constexpr int least_pane_size = 50;

    Services services;
    FramePanes panes;
    wxMenu* file_menu = nullptr;
    wxMenu* view_menu = nullptr;
    wxMenu* network_menu = nullptr;
    std::unique_ptr<wxHtmlEasyPrinting> printing;
    wxMenuItem* select_server_item = nullptr;
    MyCanvas* canvas = nullptr;
    wxAuiToolBar* toolbar = nullptr;
    MyStatusBar* status_bar = nullptr;
    Tev::Gui::MyChoice* router_choice = nullptr;
    wxGrid* log_grid = nullptr;
    ComponentList* node_list = nullptr;
    Tev::Gui::MyCheckBox* list_check = nullptr;
    Tev::Gui::MyCheckBox* metrics_check = nullptr;
    Tev::Gui::MyCheckBox* log_check = nullptr;
    Tev::Gui::MyCheckBox* sort_check = nullptr;
    Tev::Gui::MyCheckBox* pause_check = nullptr;
    wxButton* clear_button = nullptr;
    wxButton* save_button = nullptr;
    wxComboBox* zoom_box = nullptr;
    wxString default_layout;
    Tev::SharedPtr<Tev::ToolbarCommunicator> launcher;
    Tev::SharedPtr<Veyra::Harvex::NetworkMapper> network_mapper;
    std::vector<wxString> port_names;
    Tev::SharedPtr<Tev::Messaging::Router> launcher_router;
    int4 server_mode = 2;
    RouterList routers;
    LogKeeper log_keeper;
    // The date of each row of the log grid, which shows the time only.
    std::vector<StrAsc> log_dates;
    // A fitting of the log's column to the pane's new width is queued.
    bool column_fit_pending = false;
    // Lines logged by the loop's current events wait in one batch of the
    // grid, sized and scrolled to once they are in.
    bool log_batch_open = false;
    // What fitting the log's rows measured: the width of each word (with its
    // space) in the grid's font, and the row height of each count of lines.
    wxFont log_measured_font;
    std::unordered_map<std::string, int> log_word_widths;
    std::map<std::size_t, int> log_line_heights;
    uint4 router_menu_timer = 0;
    bool closing = false;
    wxDialog* modal_login = nullptr;
    bool close_after_login = false;
    // Per dock beside the graph (direction, layer, row): the size the user
    // or a loaded layout gave it. Only those set it: the toolkit shrinks a
    // dock when the frame is shown at next to no size first (as under a
    // window manager), which is no size to come back to.
    std::map<std::tuple<int, int, int>, int> dock_sizes;
    // The frame's placement when neither maximised nor iconised: what is
    // saved, and where un-maximising puts it.
    std::unique_ptr<Tev::Gui::FramePlacement> placement;
};

} // namespace Strandview
