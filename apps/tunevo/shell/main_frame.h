// MyFrame: Tunevo's main window. On the left the device types in a tool
// palette with a search field, above the connection controls; on the right
// the notebook with the chosen type's pages. It owns what lives as long as
// the window: the in-process server, the device library, the HTML printer
// and the launcher-toolbar link. Device types reach it as their DeviceHost;
// the server is handed each path's connection and asks nothing back.
//
// Connecting: Connect has the server build the path to the device, and
// once it is there the device type opens its session and pages; the
// Pelgram-address search builds a path for the type's own search; Off-line
// Mode opens an emulated session on a saved summary. show_comm_error ends
// any of them with its report. Serial Port Test opens the loopback test.
// Once per run, shortly after the frame is built, the update check asks the
// update service for a newer Tunevo and adds a "New Version" menu when there
// is one; its item, like Help > Check for Updates, opens the update dialog.
// File > Browse Config Files opens the configuration-file browser where it
// was last left (brought onto a display when it lies on none). A close while
// the server holds a link waits until the server has taken it down; one
// while the update dialog is open ends that dialog first.
#pragma once

#include "apps/tunevo/config/app_config.h"
#include "apps/tunevo/devices/device.h"
#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/shell/core/update_check.h"
#include "apps/tunevo/shell/registrations.h"
#include "foundation/event_names.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "transport/toolbar_client.h"
#include "gui/window_placement.h"
#include "tunevo/library/library_manager.h"

#include <wx/frame.h>

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class Server;
struct PathConnection;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxDialog;
class wxHtmlEasyPrinting;
class wxNotebook;
class wxBookCtrlEvent;
class wxSearchCtrl;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;
class wxKeyEvent;
namespace Tev::Gui {
class MyChoice;
class MyCheckBox;
class MySpinCtrl;
class MyStaticText;
class MyTextCtrl;
}

namespace Tev::Tunevo {
struct MenuFacts;
}

namespace Tev::Gui::Connect {
class DlgLocalCommsFacilitator;
class SerialPortSelector;
}

namespace Tev::Gui::ToolPalette {
class Palette;
class Category;
class ToolSelectedEvent;
}

// What the application object gives the frame.
struct FrameServices {
    Tev::SharedPtr<OneShot> timer;
    // The server engine library; empty: the one beside the program.
    StrAsc engine_library;
    // Told from the frame's destructor.
    std::function<void()> on_destroyed;
    // The catalogue of device types; empty: the program's.
    DeviceCatalogue* catalogue = nullptr;
    // The device library as a thread of the caller's reads it while the
    // toolkit makes the window (what the reading throws comes from it);
    // not valid: the frame reads the configured folder itself.
    std::shared_future<Tev::SharedPtr<Tev::Tunevo::LibraryManager>> library;
};

class MyFrame : public wxFrame,
                public Tev::ToolbarCommunicatorClient,
                public OneShotClient,
                public DeviceHost {
public:
    static constexpr std::string_view class_name = "MyFrame";
    static constexpr uint4 event_delete_pages = Tev::register_event_type(class_name, "event_delete_pages");
    static constexpr uint4 event_setup_device = Tev::register_event_type(class_name, "event_setup_device");
    static constexpr uint4 event_library_errors = Tev::register_event_type(class_name, "event_library_errors");
    static constexpr uint4 event_wrong_device = Tev::register_event_type(class_name, "event_wrong_device");

    enum : int {
        id_exit = 11499,
        id_notebook = 11500,
        id_search = 11501,
        id_palette = 11502,
        id_port = 11503,
        id_direct = 11504,
        id_ip = 11505,
        id_tcp_password = 11506,
        id_encryption_key = 11507,
        id_specify_address = 11508,
        id_pelgram_address = 11509,
        id_search_address = 11510,
        id_baud_rate = 11511,
        id_about = 11512,
        id_check_updates = 11513,
        id_serial_port_test = 11514,
        id_browse_config = 11515,
        id_printer_setup = 11516,
        id_print = 11517,
        id_print_preview = 11518,
        id_offline_mode = 11519,
        id_own_address = 11520,
        id_show_categories = 11521,
        id_store_logs = 11522,
        id_back_up = 11523,
        id_restore = 11524,
        id_data_recovery = 11525,
        id_language_first = 11527,
        id_language_last = 11627,
        id_previous_page = 10399,
        id_next_page = 10400,
        id_refresh_pages = 10401,
        id_connect = 5100,
        // Alt+C: the Connect button's command; Alt+D: its Disconnect, and
        // nothing while idle.
        id_connect_key = 11628,
        id_disconnect_key = 11629,
        id_remove_favourite = 11630,
    };

    enum State : int { state_idle = 0, state_session = 1, state_search = 2, state_offline = 3 };

    MyFrame(const Tev::SharedPtr<AppConfig>& config, const FrameServices& services);
    ~MyFrame() override;

    void show_device_type(bool select_in_palette) override;
    // Posted: the page asking is deleted by the switch.
    bool select_device_type(const StrUni& model) override;
    void switch_device_type(const StrUni& model);
    void release_comms_facilitator() override { release_facilitator(); }
    void fill_device_palette(bool select_last);
    void update_favourites(bool refresh);
    void sync_device_types();
    void update_connection_controls();
    void save_connection_settings() override;
    // The connection the controls hold, as the server's path is given it:
    // what save_connection_settings stores for the next start.
    PathConnection connection_value();
    // The same for a page's path: a path over the other kind of port than
    // the selector shows takes the port saved for that kind.
    PathConnection path_connection(const std::vector<uint4>& codes) override;
    void post_delete_pages(wxWindow* keep) override;
    void select_page(wxWindow* page);
    void disable_connection_controls() override;
    void enable_connection_controls() override;
    uint2 get_pelgram_address() const override;
    void set_pelgram_address(uint2 address) override;
    void delete_page(wxWindow* page) override;

    // DeviceHost
    Tev::SharedPtr<AppConfig> get_config() override { return config; }
    void select_baud_rate(uint4 rate, bool enable) override;
    std::vector<uint4> get_baud_rates() override;
    bool uses_ip_connection() override;
    StrAsc get_serial_port() override;
    void set_serial_port(const StrAsc& port) override;
    wxWindow* get_window() override { return this; }
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> get_library() override { return library; }
    Tev::SharedPtr<OneShot> get_timer() override { return timer; }
    wxHtmlEasyPrinting* get_printer() override { return printer; }
    wxRect get_browser_rect() override;
    uint2 get_security_code() override { return security_code; }
    void set_security_code(uint2 code) override { security_code = code; }
    // Ends the connection: the link closed, the report shown (the summary of
    // a saved configuration, the security-code prompt, or the reason with the
    // link's messages), then the off-line pages back. With a security code
    // given, the path is built again instead.
    void show_comm_error(const StrAsc& reason, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& summary,
                         bool needs_code) override;
    // Runs show_comm_error from the toolkit's queue, outside the delivery of
    // events, unless the connection has ended by then.
    void post_comm_error(const StrAsc& reason, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& summary,
                         bool needs_code) override;
    // The same for edits no device took: a quit waiting for the session's
    // end is given up, so that they are shown to save and the program stays.
    void post_unsaved_edits(const StrAsc& reason, const Tev::SharedPtr<Tev::Tunevo::ConfigSummary>& edits) override;
    // Offers to connect as the model the device reported (once the current
    // callback is done).
    void on_wrong_device_type(const StrAsc& model) override;
    void enable_connect_button(bool enable) override;

    // The negotiation with a local data-collection server that may hold the
    // port; false when the user cancelled.
    bool show_local_comms_facilitator(const wxString& operation) override;
    // Adds the menu that names a newer version, once.
    void show_new_version_menu(const Tev::VersionNumber& newest);
    // The menu's title and item in the current language.
    void label_new_version_menu();
    wxString new_version_text() const;
    // What the connection value takes from the controls: the TCP password
    // typed (IP mode only), the Pelgram key typed (a type with Pelgram
    // encryption only), the type's encryption flag.
    StrAsc get_tcp_password();
    StrAsc get_encryption_key();
    bool device_supports_encryption();

    // The launcher toolbar's requests.
    bool on_hide(Tev::ToolbarCommunicator* communicator) override;
    bool on_show(Tev::ToolbarCommunicator* communicator) override;
    bool on_restore(Tev::ToolbarCommunicator* communicator) override;
    bool on_close(Tev::ToolbarCommunicator* communicator) override;

    void receive(Tev::SharedPtr<Tev::Event>& event) override;
    void on_one_shot_fired(uint4 id) override;

    // Shows the frame at the place the configuration saved, moved onto a
    // display when it is on none or runs off one, maximized when it was
    // left so; without a saved place, centred on the primary display.
    // Placed before it is shown: a window manager places a window as it
    // maps it.
    void show_placed();

    // Brings the frame to the front: restored, raised, the user's attention
    // asked for; whether it is now the active window.
    bool bring_to_front();

    // For the program's parts and the tests.
    wxNotebook* get_notebook() const { return notebook; }
    Tev::Gui::ToolPalette::Palette* get_palette() const { return palette; }
    wxSearchCtrl* get_search() const { return search; }
    Tev::Gui::MyChoice* get_baud_choice() const { return baud_choice; }
    wxToggleButton* get_direct_button() const { return direct_button; }
    wxToggleButton* get_ip_button() const { return ip_button; }
    Tev::Gui::MyStaticText* get_port_label() const { return port_label; }
    Tev::Gui::Connect::SerialPortSelector* get_port_selector() const { return port_selector; }
    wxTextCtrl* get_tcp_password_field() const { return tcp_password_field; }
    wxTextCtrl* get_encryption_key_field() const { return encryption_key_field; }
    Tev::Gui::MyCheckBox* get_specify_address() const { return specify_address; }
    Tev::Gui::MySpinCtrl* get_address_spin() const { return address_spin; }
    wxButton* get_connect_button() const { return connect_button; }
    const Tev::SharedPtr<Device>& get_current_type() const { return current_type; }
    const Tev::SharedPtr<Tev::Tunevo::LibraryManager>& get_library() const { return library; }
    Server* get_server() const override { return server.get_rep(); }
    wxHtmlEasyPrinting* get_printer() const { return printer; }
    const std::vector<uint4>& get_languages() const { return languages; }
    // Why the customisation's icon is not the frame's (empty when it is, or
    // when there is none), for the program to say with the customisation's
    // other problems.
    const std::string& get_icon_problem() const { return icon_problem; }
    int get_state() const { return state; }
    const Tev::SharedPtr<Server>& get_server_ref() const { return server; }
    Tev::Gui::Connect::DlgLocalCommsFacilitator* get_facilitator() const { return facilitator; }
    DeviceCatalogue& get_catalogue() const { return *catalogue; }
    const Tev::SharedPtr<Tev::ToolbarCommunicator>& get_toolbar() const { return toolbar; }
    Tev::Tunevo::UpdateCheck* get_update_check() const { return update_check.get(); }
    // One poll of the pending update request; the update check's own timer
    // polls on its own, this is the frame's entry to the same step.
    void poll_versions();
    wxMenu* get_new_version_menu() const { return new_version_menu; }

private:
    void create_menus();
    void create_controls();
    void layout_controls();
    // The left column as wide as its controls need in every state, laid out again.
    void fit_left_column();
    // The notebook's pages laid out at its size before they are first drawn.
    void size_pages();
    void set_texts();
    void set_frame_icon();
    void fill_baud_rates(uint4 min_rate, uint4 max_rate);
    void delete_pages(wxWindow* keep = nullptr);
    void set_port_text(const StrAsc& text);
    void set_ip_mode(bool ip);
    wxString title_text() const;
    void join_toolbar();

    void on_close_window(wxCloseEvent& event);
    void on_tool_selected(Tev::Gui::ToolPalette::ToolSelectedEvent& event);
    void on_search_text(wxCommandEvent& event);
    // Down in the search field moves into the list; Enter (or the search
    // button) makes the selected match, else the first, the current type.
    void on_search_key(wxKeyEvent& event);
    // Enter in the list connects only once a port is given; without one it
    // moves on to the port field.
    void on_palette_key(wxKeyEvent& event);
    // The Backup items' and Off-line Mode's texts say what they wait for while they are off.
    void label_backup_items(wxIdleEvent& event);
    // A Favorites row's menu (the pointer's right button, the menu key):
    // Remove from Favorites. Delete on a chosen Favorites row does the same.
    void on_palette_menu(wxContextMenuEvent& event);
    // The type of the Favorites row is no favourite any more: its last
    // connection is forgotten; chosen, it stays chosen in its category.
    void remove_favourite(Tev::Gui::ToolPalette::Tool* tool);
    void pick_search_match();
    void focus_palette();
    void on_direct(wxCommandEvent& event);
    void on_ip(wxCommandEvent& event);
    // Presses Direct or IP and puts the model's stored port or address in
    // the selector.
    void choose_connection(bool ip);
    void on_specify_address(wxCommandEvent& event);
    void on_port_check(wxCommandEvent& event);
    void on_exit(wxCommandEvent& event);
    void on_own_address(wxCommandEvent& event);
    void on_show_categories(wxCommandEvent& event);
    void on_store_logs(wxCommandEvent& event);
    void on_about(wxCommandEvent& event);
    void on_printer_setup(wxCommandEvent& event);
    void on_print(wxCommandEvent& event);
    void on_language(wxCommandEvent& event);
    void on_page_step(wxCommandEvent& event);
    void on_refresh_pages(wxCommandEvent& event);
    void on_page_changed(wxBookCtrlEvent& event);
    void on_update_menu(wxUpdateUIEvent& event);
    // What the state menu items follow; the type is asked only where its answer counts.
    Tev::Tunevo::MenuFacts menu_facts() const;
    void switch_language(uint4 language);
    void on_connect(wxCommandEvent& event);
    void on_search_address(wxCommandEvent& event);
    void on_backup_menu(wxCommandEvent& event);
    // Restore Datalogger: the backup menu's handler for that command.
    void on_restore_logger(wxCommandEvent& event);
    void on_offline_mode(wxCommandEvent& event);
    void on_serial_port_test(wxCommandEvent& event);
    void on_browse_config(wxCommandEvent& event);
    void on_check_updates(wxCommandEvent& event);
    void start_update_check();
    // The server's path-created event and a reported model.
    void receive_connection_event(Tev::SharedPtr<Tev::Event>& event);
    void on_path_created();
    void offer_device_type(const StrAsc& model);
    // The Connect label, controls and Language items for the state.
    void show_connection_state();
    // Opens the type's session pages with the notebook hidden; a failure
    // ends the connection with its text.
    void open_session_pages(bool offline, const StrAsc& summary_file);
    void release_facilitator();
    // Whether the port field holds what Connect needs; when not, the user
    // is told what to give and the field takes the focus.
    bool port_ready();

    Tev::SharedPtr<AppConfig> config;
    Tev::SharedPtr<Server> server;
    wxNotebook* notebook = nullptr;
    wxBoxSizer* left_sizer = nullptr;
    wxBoxSizer* address_row = nullptr;
    wxStaticText* device_type_label = nullptr;
    Tev::Gui::ToolPalette::Palette* palette = nullptr;
    wxSearchCtrl* search = nullptr;
    wxStaticText* connection_type_label = nullptr;
    wxToggleButton* direct_button = nullptr;
    wxToggleButton* ip_button = nullptr;
    Tev::Gui::MyStaticText* port_label = nullptr;
    Tev::Gui::Connect::SerialPortSelector* port_selector = nullptr;
    Tev::Gui::MyStaticText* tcp_password_label = nullptr;
    wxTextCtrl* tcp_password_field = nullptr;
    Tev::Gui::MyStaticText* encryption_key_label = nullptr;
    wxTextCtrl* encryption_key_field = nullptr;
    Tev::Gui::MyStaticText* baud_label = nullptr;
    Tev::Gui::MyChoice* baud_choice = nullptr;
    Tev::Gui::MyCheckBox* specify_address = nullptr;
    wxStaticText* address_label = nullptr;
    Tev::Gui::MySpinCtrl* address_spin = nullptr;
    wxButton* search_address_button = nullptr;
    wxButton* connect_button = nullptr;

    int state = state_idle;
    Tev::SharedPtr<Device> current_type;
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> library;
    Tev::SharedPtr<OneShot> timer;
    wxHtmlEasyPrinting* printer = nullptr;
    uint2 security_code = 0;
    bool close_pending = false;
    bool focus_search_at_start = true;
    Tev::Gui::Connect::DlgLocalCommsFacilitator* facilitator = nullptr;
    // The normal place followed through moves and maximizing, once shown
    // placed; what a close saves.
    std::unique_ptr<Tev::Gui::FramePlacement> placement;
    wxMenuBar* menu_bar = nullptr;
    wxMenu* language_menu = nullptr;
    std::vector<uint4> languages;
    std::string icon_problem;
    Tev::SharedPtr<Tev::ToolbarCommunicator> toolbar;
    Tev::SharedPtr<Tev::Messaging::Router> toolbar_router;
    std::deque<StrUni> favourites;
    Tev::SharedPtr<Tev::Gui::ToolPalette::Category> favourites_category;
    bool step_forward_armed = true;
    bool step_back_armed = true;
    DeviceCatalogue* catalogue;
    std::function<void()> on_destroyed;
    std::unique_ptr<Tev::Tunevo::UpdateCheck> update_check;
    wxMenu* new_version_menu = nullptr;
    Tev::VersionNumber newest_version;
    // The update dialog while it runs, and a close that waits for its end.
    wxDialog* update_dialog = nullptr;
    bool close_after_updates = false;
    bool force_after_updates = false;
};
