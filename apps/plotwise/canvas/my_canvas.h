// MyCanvas: the planner's geographic view, the shapes canvas bound to one
// plan. This part keeps the view's state with the plan: installing a plan
// clears the old picture and view and takes the origin and scale the plan
// stored; changing the origin or the scale marks the plan changed and tells
// the owner, which shows the scale in its zoom box. A plan file's picture is
// decoded on the view's first drawing (or when the extent is asked for), not
// when the file is read. The pan pad and the overview start as the
// configuration says, and the user's switching of either is stored there
// at once. (The station and link shapes and the editing tools come with the
// canvas's own issue.)
#pragma once

#include "apps/plotwise/canvas/canvas_host.h"
#include "apps/plotwise/canvas/station_view.h"
#include "apps/plotwise/commands/canvas_port.h"
#include "apps/plotwise/commands/plan_command_processor.h"
#include "apps/plotwise/core/app_config.h"
#include "apps/plotwise/core/edit_tool_rules.h"
#include "apps/plotwise/core/frame_rules.h"
#include "apps/plotwise/files/plan_archive.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "rezevud/model/model.h"
#include "shapes/canvas.h"

#include <functional>
#include <unordered_map>

class MyStationShape;
class MyStationLink;
class MyActivityLink;
class wxCommand;
class wxMenu;
class wxMouseEvent;
class wxKeyEvent;

// Tells the frame which station the canvas selected (empty: none, or a
// line); posted once per change of the selection, never while a plan is
// being installed.
class UpdateSelectionEvent : public Tev::Event {
public:
    static constexpr uint4 event_id = Plotwise::update_selection_event_id;
    UpdateSelectionEvent(Tev::EventReceiver* receiver, Tev::SharedPtr<Tev::Rezevud::Station> station)
        : Tev::Event(event_id, receiver), station(std::move(station))
    {
    }
    const Tev::SharedPtr<Tev::Rezevud::Station> station;
};

class MyCanvas : public StationView, public Tev::Rezevud::ModelClient, public Command::CanvasPort {
public:
    // The tool the view starts with, and the two that join stations (the
    // frame's tool commands have the same numbers).
    static constexpr int hand_tool = 6023;
    static constexpr int link_tool_id = 6022;
    static constexpr int activity_tool_id = 6024;

    // Takes the layer mask and the two view switches from the configuration.
    // Every step of the view, its shapes and its dialogs goes to the history
    // (the frame's, the plan's one); the host hears what the view tells it.
    // All three must outlive the view.
    MyCanvas(wxWindow* parent, AppConfig& config, Command::PlanCommandProcessor& history, CanvasHost& host);

    // Its shapes' steps work through the view itself.
    Command::CanvasPort* command_port() override { return this; }

    // Called with the new scale after every change of it.
    void set_zoom_listener(std::function<void(double)> listener) { zoom_listener = std::move(listener); }

    ~MyCanvas() override;

    // Makes the plan current (may be empty): the view hears the plan's
    // changes from then on, after its agents, and shows a shape for each
    // station and each link between stations; once all stand, the stations
    // take back the sides of their ports, and the view paints once, with
    // the plan file's picture as the background.
    void set_model(Tev::SharedPtr<Tev::Rezevud::Model> model,
                   Plotwise::BackgroundPicture background = Plotwise::BackgroundPicture());
    // Hands the shapes' and the tools' undoable steps to the history
    // (submit_checked); false when the plan refused the step.
    bool submit(wxCommand* command) override;
    // Pops the menu up at the pointer with the tool tips off meanwhile; its
    // items go to the frame.
    void popup_menu(wxMenu& menu) override;

    // Where the selection's changes are posted (null: nowhere).
    void set_selection_receiver(Tev::EventReceiver* receiver) { selection_receiver = receiver; }
    using Shapes::CanvasBase::set_selection;
    void set_selection(const ShapePtr& shape, bool make_visible) override;
    // Selects the station's shape, brought into view, without posting the
    // change: the frame asked for it. Nothing when no shape shows it.
    void select_station(const Tev::Rezevud::Station& station);
    bool uses_device_images() const override { return config.use_device_images != 0; }
    // Every station takes the picture the "use-device-images" switch says
    // (its own or the pin), then the view repaints once.
    void refresh_station_pictures();
    const wxBitmap& station_pin() override;
    // How often the view has asked for a repaint (none while a plan is
    // being installed).
    uint4 get_redraws() const { return redraws; }
    // The menu over the empty canvas (the frame's background commands); the
    // view owns and deletes each one made.
    void set_canvas_menu(std::function<wxMenu*()> make) { make_canvas_menu = std::move(make); }
    void on_canvas_right_click(int x, int y) override;

    MyStationShape* find_station_shape(const Tev::Rezevud::Station& station) const;
    MyStationLink* find_link_shape(const Tev::Rezevud::DeviceLink& link) const;
    MyActivityLink* find_activity_shape(const Tev::Rezevud::ActivityBase& activity) const;
    // The device link shape that ends at the station's port; null when none.
    MyStationLink* find_station_link_at(const MyStationShape& station, int port_key) const override;
    // Kept beside the shape list: the look-ups above find a shape by what it shows.
    void add_shape(const ShapePtr& shape, bool defer_sort = false) override;
    void remove_shape(Shapes::ShapeBase* shape) override;

    // The plan's notices.
    void on_station_added(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station) override;
    void on_station_renamed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                            const StrAsc& old_name) override;
    void on_station_moved(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station) override;
    void on_station_removed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station) override;
    void on_link_added(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& first,
                       const Tev::SharedPtr<Tev::Rezevud::Station>& second,
                       const Tev::SharedPtr<Tev::Rezevud::DeviceLink>& link) override;
    void on_link_removed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& first,
                         const Tev::SharedPtr<Tev::Rezevud::Station>& second,
                         const Tev::SharedPtr<Tev::Rezevud::DeviceLink>& link) override;
    void on_activity_added(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::ActivityBase>& activity) override;
    void on_activity_removed(Tev::Rezevud::Model& model,
                             const Tev::SharedPtr<Tev::Rezevud::ActivityBase>& activity) override;
    // A station's picture follows its devices.
    void on_device_added(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                         const Tev::SharedPtr<Tev::Rezevud::DeviceBase>& device) override;
    void on_device_removed(Tev::Rezevud::Model& model, const Tev::SharedPtr<Tev::Rezevud::Station>& station,
                           const Tev::SharedPtr<Tev::Rezevud::DeviceBase>& device) override;
    void on_model_changed(Tev::Rezevud::Model& model) override;
    void on_load_begin(Tev::Rezevud::Model& model) override;
    void on_load_end(Tev::Rezevud::Model& model) override;
    void on_properties_applied(Tev::Rezevud::Model& model) override;

    // What the commands ask of the view.
    bool read_link_sides(const Tev::Rezevud::DeviceLink& link, int4 id1, int4 id2, int4& side1, int4& side2) override;
    void apply_link_sides(const Tev::Rezevud::DeviceLink& link, int4 id1, int4 side1, int4 id2, int4 side2) override;
    bool move_station_port(Tev::Rezevud::Station& station, int4 id, int4 side) override;
    void set_background(const Plotwise::BackgroundPicture& picture) override;
    const Tev::SharedPtr<Tev::Rezevud::Model>& get_model() const override { return model; }
    bool is_loading() const { return loading; }

    int get_tool() const { return tool; }
    // Makes the tool current: its cursor, the layers it shows, a cleared
    // tool state and (but for the hand tool) no selection. The same tool
    // again changes nothing.
    void set_tool(int id);
    // Forgets the link and activity tools' stations.
    void reset_tool_state();
    // The keyboard's click of a device tool (Enter on the view, or in the
    // palette): what a click at the pointer does when it is over the view,
    // else in the view's middle; false without a device tool.
    bool place_chosen_type();
    const Plotwise::StationPairTool& get_link_tool() const { return link_tool; }
    const Plotwise::StationPairTool& get_activity_tool() const { return activity_tool; }
    // The tools see the pointer before the canvas base does; what they
    // leave goes on to it (selection, dragging, menus).
    bool route_mouse_to_selection(wxMouseEvent& event) override;
    void draw_shapes(wxDC& dc) override;

    // The plan file's picture as the background; an undecoded one waits for
    // the first drawing. Pictures from elsewhere come through here too, so
    // that a save stores what the view shows.
    void set_background_picture(Plotwise::BackgroundPicture picture);
    // What a save stores: the picture as it was set, or the view's own
    // picture when that was replaced behind this setter's back.
    Plotwise::BackgroundPicture get_background_picture() const;
    bool is_background_pending() const { return background_pending; }

    Shapes::Rect get_extent() override;
    void before_draw(wxDC& dc) override;
    void set_zoom(double zoom) override;
    // Ctrl+wheel moves through the zoom box's steps, as Zoom In and Out do.
    double next_wheel_zoom(double current, bool in) override;
    void set_origin(const Shapes::Point& origin) override;
    void Refresh(bool erase_background = true, const wxRect* rect = nullptr) override;
    // The pan pad or the overview was switched: both switches go into the
    // configuration (store_view_options).
    void on_view_options_changed() override;
    void store_view_options();

protected:
    // Not while a plan is installed or read: it is drawn whole at the end.
    bool takes_refreshes() const override;

private:
    void mark_changed();
    // Delete and Backspace send Delete Selection up to the window that
    // holds the view (the frame carries it out, as its menu's); the
    // arrows step a selected station by the zoom, one undoable move each.
    void on_key(wxKeyEvent& event);
    // Each tool's share of a mouse event (drawing units in the event, the
    // window point beside); true when the tool consumed it.
    bool handle_hand_tool(wxMouseEvent& event, const wxPoint& at);
    bool finish_station_drag(wxMouseEvent& event);
    bool handle_link_tool(wxMouseEvent& event, const wxPoint& at);
    bool handle_activity_tool(wxMouseEvent& event, const wxPoint& at);
    // The link and the activity tool's shared share: the current pair tool's.
    bool handle_pair_tool(wxMouseEvent& event, const wxPoint& at);
    bool handle_device_tool(wxMouseEvent& event, const wxPoint& at);
    // A device tool's release at the window point: a peripheral for the
    // station there, a new station on empty canvas, or why neither.
    void drop_device_at(const wxPoint& at, bool keep_tool);
    void add_peripheral_at_drop(bool keep_tool);
    void place_station(const wxPoint& at, bool keep_tool);
    // A device tool's release where nothing can be placed: says why.
    void refuse_drop(uint4 type, bool keep_tool);
    // The host's status line shows the sentence.
    void tell_status(const StrAsc& sentence);
    // The device tool's overlay: the marker on the station a peripheral
    // would join, else the new station's outline under the pointer.
    void draw_device_tool(wxDC& dc);
    void draw_peripheral_marker(wxDC& dc);
    void draw_drop_outline(wxDC& dc);
    // The pair tool's band from its first station and its markers.
    void draw_link_band(wxDC& dc, const Plotwise::StationPairTool& pair);
    // A capture taken away (another window, a menu) needs no undoing here.
    void on_mouse_capture_lost(wxMouseCaptureLostEvent& event);
    void open_link_dialog();
    void open_activity_dialog();
    // The link or the activity tool when it is current.
    Plotwise::StationPairTool* pair_tool();
    Tev::Rezevud::Station* station_at(const wxPoint& at);
    Tev::SharedPtr<Tev::Rezevud::Station> shared_station(const Tev::Rezevud::Station* station) const;
    wxPoint pan_anchor;
    wxPoint last_pointer;
    Plotwise::StationPairTool link_tool{Plotwise::StationPairTool::Kind::link};
    Plotwise::StationPairTool activity_tool{Plotwise::StationPairTool::Kind::activity};
    // The device tool's: the station under the pointer, whether the type
    // may join it, and the outline of a new station of the type.
    Tev::Rezevud::Station* drop_station = nullptr;
    bool drop_ok = false;
    wxSize outline_size;
    bool outline_ok = false;
    void paint_unless_loading();
    ShapePtr station_shape_ptr(const Tev::Rezevud::Station* station) const;
    // The shapes by what they show (a plan of a thousand stations looked
    // each one up by walking every shape, for every link's two ends).
    std::unordered_map<const Tev::Rezevud::Station*, ShapePtr> station_shapes;
    std::unordered_map<const Tev::Rezevud::DeviceLink*, MyStationLink*> link_shapes;
    std::unordered_map<const Tev::Rezevud::ActivityBase*, MyActivityLink*> activity_shapes;
    void show_pending_background();

    AppConfig& config;
    Command::PlanCommandProcessor& history;
    CanvasHost& host;
    Tev::SharedPtr<Tev::Rezevud::Model> model;
    std::function<void(double)> zoom_listener;
    bool loading = false;
    Plotwise::BackgroundPicture picture;
    bool background_pending = false;
    bool quiet_refresh = false;
    int tool = hand_tool;
    std::function<wxMenu*()> make_canvas_menu;
    uint4 redraws = 0;
    wxBitmap pin;
    Tev::EventReceiver* selection_receiver = nullptr;
    bool selecting_quietly = false;
};
