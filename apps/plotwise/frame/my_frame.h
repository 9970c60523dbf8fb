// MyFrame: the planner's main window. It holds the open plan, the undo
// history, the docking panes (the geographic view, the device palette, the
// station list, the to-do list, the station summary and the warnings
// panel), the recent files and the link to the launcher toolbar; it opens,
// saves and replaces plans (the plan file rules are apps/plotwise/core) and
// carries out the File, Edit, View and Help commands, the zoom and the
// launcher's requests.
//
// What it needs of the program comes in FrameServices, so that tests build
// it inside their own application object.
#pragma once

#include "apps/plotwise/canvas/canvas_host.h"
#include "apps/plotwise/commands/plan_command_processor.h"
#include "apps/plotwise/core/app_config.h"
#include "apps/plotwise/core/frame_rules.h"
#include "apps/plotwise/core/plan_sharing.h"
#include "apps/plotwise/files/plan_archive.h"
#include "apps/plotwise/core/station_shape_rules.h"
#include "foundation/shared_ptr.h"
#include "gui/window_placement.h"
#include "rezevud/model/model.h"
#include "transport/toolbar_client.h"

#include <wx/aui/aui.h>
#include <wx/aui/auibar.h>
#include <wx/cmdproc.h>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <functional>
#include <memory>
#include <vector>

class MyCanvas;
class MyToolPalette;
class MyStationList;
class PanelStationSummary;
class PanelTodoList;
class PanelWarnings;
namespace Tev::Gui::ToolPalette {
class Palette;
class ToolSelectedEvent;
}

// Command and control identifiers of the main window (the file and edit
// commands use the toolkit's own).
enum FrameId {
    ID_CHANGE_BACKGROUND = 6001,
    ID_CLEAR_BACKGROUND = 6002,
    ID_PASTE_BACKGROUND = 6003,
    ID_SHOW_STATION_LIST = 6005,
    ID_SHOW_PALETTE = 6006,
    ID_SHOW_TODO_LIST = 6007,
    ID_SHOW_SUMMARY = Plotwise::menu_show_summary,
    ID_TOGGLE_SUMMARY = 6009,
    ID_SHOW_TOOLBAR = 6010,
    ID_SHOW_STATUS_BAR = 6011,
    ID_HELP_CONTENTS = 6012,
    ID_SHOW_DEVICE_IMAGES = 6013,
    ID_SHOW_ACTIVITY_LINKS = 6014,
    ID_SHOW_BACKGROUND = 6015,
    ID_SHOW_STATION_LINKS = 6016,
    ID_SHOW_WARNINGS = 6018,
    ID_ZOOM_BOX = 6021,
    ID_LINK_TOOL = 6022,
    ID_HAND_TOOL = 6023,
    ID_ACTIVITY_TOOL = 6024,
    ID_FIRST_DEVICE_TOOL = 6025,
    ID_FIRST_ADD_PERIPHERAL = Plotwise::first_add_peripheral,
    ID_ADD_STATION_LINK = Plotwise::menu_add_station_link,
    ID_RENAME_STATION = Plotwise::menu_rename_station,
    ID_DELETE_SELECTION = Plotwise::menu_delete_selection,
    ID_RESTORE_DEFAULT_VIEW = 6273,
    ID_ZOOM_IN = 6274,
    ID_ZOOM_OUT = 6275,
    ID_EDIT_PROPERTIES = Plotwise::menu_edit_properties,
    ID_ADD_ACTIVITY = Plotwise::menu_add_activity,
    ID_REMOVE_ACTIVITY = Plotwise::menu_remove_activity,
};

// The frame's status bar: an empty text (or one starting with NUL) clears
// the field.
class PlwStatusBar : public wxStatusBar {
public:
    PlwStatusBar(wxWindow* parent);
    // Hides the toolkit's (which is not virtual): texts set through the bar itself.
    void SetStatusText(const wxString& text, int field = 0);
};

// Asks the frame to open a plan file once it stands.
class LoadFileEvent : public Tev::Event {
public:
    static constexpr uint4 event_id = Plotwise::load_file_event_id;
    LoadFileEvent(Tev::EventReceiver* receiver, const StrAsc& path) : Tev::Event(event_id, receiver), path(path) {}
    static void create_and_post(Tev::EventReceiver* receiver, const StrAsc& path);
    const StrAsc path;
};

struct FrameServices {
    AppConfig* config = nullptr;
    // The command line's arguments after the program.
    std::vector<StrAsc> arguments;
    // Called by the destructor (the application's exit timer).
    std::function<void()> on_destroyed;
    // Asks for a plan file to open (save false) or to save to (save true),
    // starting in the folder; false when the user cancelled. Empty: the
    // toolkit's file dialog.
    std::function<bool(bool save, const wxString& folder, wxString& path)> choose_plan_file;
    // Asks for a background picture file; false or an empty path when the
    // user chose none. Empty: the toolkit's file selector.
    std::function<bool(wxString& path)> choose_background_file;
};

class MyFrame;
// The program's main frame at the configuration's place and size, kept on
// the displays, maximized when it was at the last close, shown.
MyFrame* show_main_frame(const FrameServices& services);

class MyFrame : public wxFrame, public Tev::ToolbarCommunicatorClient, public CanvasHost {
public:
    MyFrame(const FrameServices& services, const wxString& title, const wxPoint& position, const wxSize& size,
            long style = wxDEFAULT_FRAME_STYLE);
    ~MyFrame() override;

    // True when the current plan may be dropped (unchanged, saved, or the
    // user said No).
    bool query_save();

    // The plan file operations.
    bool save_model();
    void open_model(const StrAsc& path);
    void install_model(const StrAsc& path, Tev::SharedPtr<Tev::Rezevud::Model> model,
                       Plotwise::BackgroundPicture background = Plotwise::BackgroundPicture());
    void update_title();

    // Called by the canvas when its scale changed.
    void on_zoom_changed(double scale);
    // The canvas's host: the toolbar and the palette show the tool (also
    // after each tool the frame sets), the status bar the sentence.
    void on_tool_changed(int tool) override;
    void show_status(const StrAsc& sentence) override;

    void Refresh(bool erase_background = true, const wxRect* rect = nullptr) override;

    // For the application and the tests.
    const Tev::SharedPtr<Tev::Rezevud::Model>& get_model() const { return model; }
    const StrAsc& get_file_name() const { return file_name; }
    bool is_installing() const { return installing; }
    MyCanvas* get_canvas() const { return canvas; }
    wxComboBox* get_zoom_box() const { return zoom_box; }
    wxAuiManager& get_pane_manager() { return aui; }
    Command::PlanCommandProcessor& get_command_processor() { return *commands; }
    AppConfig& get_config() { return config; }
    wxFileHistory& get_recent_files() { return recent_files; }
    const wxString& get_default_layout() const { return default_layout; }
    Tev::Gui::ToolPalette::Palette* get_palette() const { return palette; }
    MyToolPalette* get_palette_pane() const { return palette_pane; }
    wxAuiToolBar* get_toolbar() const { return toolbar; }
    Tev::ToolbarCommunicator* get_launcher() const { return launcher.get(); }

    // Launcher requests.
    void on_started(Tev::ToolbarCommunicator* communicator) override;
    bool on_hide(Tev::ToolbarCommunicator* communicator) override;
    bool on_show(Tev::ToolbarCommunicator* communicator) override;
    bool on_restore(Tev::ToolbarCommunicator* communicator) override;
    bool on_close(Tev::ToolbarCommunicator* communicator) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;
    // The station the canvas last reported selected (empty: none).
    const Tev::SharedPtr<Tev::Rezevud::Station>& get_selected_station() const { return selected_station; }
    // How many selection reports arrived from the canvas.
    uint4 get_selection_reports() const { return selection_reports; }
    // How often a maximize laid the panes out again.
    uint4 get_maximize_layouts() const { return maximize_layouts; }
    // Shows the frame at its place, maximized when asked (un-maximizing
    // then comes back to that place), and puts it back there once when the
    // window manager places the new frame elsewhere.
    void show_placed(bool maximized) { placement->show(maximized, true); }
    // Whether Paste the Background found a picture on the clipboard when a
    // menu offering it last opened.
    bool is_paste_possible() const { return paste_possible; }
    // Makes the station list, the summary, the canvas and (with tasks) the
    // to-do list show the station; an empty station clears the list's
    // selection and shows the empty summary, the canvas keeping its own.
    void select_station(const Tev::SharedPtr<Tev::Rezevud::Station>& station, bool tasks);
    // The same for one of the plan's stations; nothing for another.
    void select_station(const Tev::Rezevud::Station* station, bool tasks);
    MyStationList* get_station_list() const { return station_list; }
    PanelStationSummary* get_summary() const { return station_summary; }
    PanelTodoList* get_todo_list() const { return todo_list; }
    PanelWarnings* get_warnings() const { return warnings_panel; }

private:
    void build_menus();
    void build_toolbar();
    void build_panes();
    void restore_layout();
    void start_launcher();
    void store_recent_files();
    std::vector<StrAsc> recent_file_list() const;
    // The path at the top of the recent files, each file named once (a
    // link to a plan and its own path are one file).
    void add_recent_file(const StrAsc& path);
    // The recent-files menu shows the list, in its order.
    void show_recent_files(const std::vector<StrAsc>& list);
    bool save(bool ask_for_name);
    // Whether the plan may open although another window has it open (the
    // user's answer); true when none has.
    bool may_open_here_too(const StrAsc& path, Plotwise::PlanMarker& next);
    // Before a save over the file this window read or last saved: when it
    // changed on disk since, the user's choice of overwrite (write), Save
    // As (save_as) or neither (cancel).
    enum class OverChange { write, save_as, cancel };
    OverChange ask_over_change();
    // The file as this window wrote or read it, and its marker held.
    void keep_file(const StrAsc& path, Plotwise::PlanStamp stamp);
    void show_error(const wxString& caption, const wxString& sentence, const char* what);
    bool choose_plan_file(bool save, wxString& path);

    void on_new(wxCommandEvent& event);
    void on_open(wxCommandEvent& event);
    void on_recent_file(wxCommandEvent& event);
    void on_save(wxCommandEvent& event);
    void on_save_as(wxCommandEvent& event);
    void on_print(wxCommandEvent& event);
    // The selected station's properties dialog, as its double-click opens.
    void on_edit_properties(wxCommandEvent& event);
    void on_add_station_link(wxCommandEvent& event);
    void on_add_peripheral(wxCommandEvent& event);
    void on_exit(wxCommandEvent& event);
    void on_drop_files(wxDropFilesEvent& event);
    void on_undo(wxCommandEvent& event);
    // The canvas's selected station or link between stations is deleted by
    // one undoable step.
    void on_delete_selection(wxCommandEvent& event);
    void on_redo(wxCommandEvent& event);
    void on_update_undo(wxUpdateUIEvent& event);
    void on_update_redo(wxUpdateUIEvent& event);
    void on_update_save(wxUpdateUIEvent& event);
    void on_about(wxCommandEvent& event);
    void on_help(wxCommandEvent& event);
    void on_close_window(wxCloseEvent& event);
    void on_toggle_pane(wxCommandEvent& event);
    // Each pane command's own handler; all six pass to on_toggle_pane.
    void on_show_station_list(wxCommandEvent& event) { on_toggle_pane(event); }
    void on_show_palette(wxCommandEvent& event) { on_toggle_pane(event); }
    void on_show_todo_list(wxCommandEvent& event) { on_toggle_pane(event); }
    void on_toggle_summary(wxCommandEvent& event) { on_toggle_pane(event); }
    void on_show_toolbar(wxCommandEvent& event) { on_toggle_pane(event); }
    void on_show_warnings(wxCommandEvent& event) { on_toggle_pane(event); }
    // The selected station's summary, its pane shown.
    void on_show_summary(wxCommandEvent& event);
    void connect_panes();
    void on_show_status_bar(wxCommandEvent& event);
    void on_layer(wxCommandEvent& event);
    // Each layer command's own handler; all three pass to on_layer.
    void on_show_background(wxCommandEvent& event) { on_layer(event); }
    void on_show_station_links(wxCommandEvent& event) { on_layer(event); }
    void on_show_activity_links(wxCommandEvent& event) { on_layer(event); }
    // A tool picked in the palette becomes the canvas's tool.
    void on_palette_tool(Tev::Gui::ToolPalette::ToolSelectedEvent& event);
    void on_show_device_images(wxCommandEvent& event);
    void on_restore_default_view(wxCommandEvent& event);
    void on_update_view(wxUpdateUIEvent& event);
    void on_tool(wxCommandEvent& event);
    void on_zoom_choice(wxCommandEvent& event);
    void on_zoom_step(wxCommandEvent& event);
    void on_char_hook(wxKeyEvent& event);
    void on_size(wxSizeEvent& event);

    FrameServices services;
    AppConfig& config;
    wxComboBox* zoom_box = nullptr;
    wxAuiManager aui;
    MyCanvas* canvas = nullptr;
    wxAuiToolBar* toolbar = nullptr;
    PlwStatusBar* status_bar = nullptr;
    wxMenu* layers_menu = nullptr;
    wxMenu* view_menu = nullptr;
    wxMenu* options_menu = nullptr;
    Tev::Gui::ToolPalette::Palette* palette = nullptr;
    MyToolPalette* palette_pane = nullptr;
    PanelTodoList* todo_list = nullptr;
    MyStationList* station_list = nullptr;
    PanelStationSummary* station_summary = nullptr;
    PanelWarnings* warnings_panel = nullptr;
    std::unique_ptr<Command::PlanCommandProcessor> commands;
    Tev::SharedPtr<Tev::Rezevud::Model> model;
    StrAsc file_name;
    // Who else has the plan open, and the file as this window last read or
    // wrote it (stamped_file's), so that a save over another's asks first.
    std::unique_ptr<Plotwise::PlanMarker> marker = std::make_unique<Plotwise::PlanMarker>();
    Plotwise::PlanStamp file_stamp;
    StrAsc stamped_file;
    wxFileHistory recent_files;
    wxString default_layout;
    bool installing = false;
    Tev::SharedPtr<Tev::Rezevud::Station> selected_station;
    uint4 selection_reports = 0;
    // The station commands' dialogs and the background commands.
    void on_add_activity(wxCommandEvent& event);
    // The add-activity dialog with the device as the source.
    void open_add_activity(const Tev::SharedPtr<Tev::Rezevud::DeviceBase>& source);
    void on_remove_activity(wxCommandEvent& event);
    void on_rename_station(wxCommandEvent& event);
    void on_change_background(wxCommandEvent& event);
    void on_paste_background(wxCommandEvent& event);
    void on_clear_background(wxCommandEvent& event);
    void on_update_paste_background(wxUpdateUIEvent& event);
    void on_menu_open(wxMenuEvent& event);
    void on_menu_close(wxMenuEvent& event);
    void on_maximize(wxMaximizeEvent& event);
    // Asks the clipboard once (GTK runs a loop of its own to answer) and
    // keeps the answer for Paste's update-UI.
    void refresh_paste_possible();
    void submit_background(Plotwise::BackgroundPicture picture);
    void tell_background(const StrAsc& sentence);
    bool paste_possible = false;
    // The menu of the bar open now (not a submenu): Escape is its.
    wxMenu* open_menu = nullptr;
    bool maximize_layout_pending = false;
    uint4 maximize_layouts = 0;
    // The frame's place and size while neither maximized nor iconized: what
    // a close stores, and where un-maximizing puts it.
    std::unique_ptr<Tev::Gui::FramePlacement> placement;

    std::unique_ptr<Tev::ToolbarCommunicator> launcher;
    Tev::SharedPtr<Tev::Messaging::Router> launcher_router;
};
