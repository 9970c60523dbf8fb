// The centre and left panes of the main frame until the graph canvas and
// the node list arrive: windows that take every call the frame makes of
// them (start, timers, metrics, zoom, the connection handed over after a
// log-on) and otherwise only say what they are waiting for.
#pragma once

#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "veyra/harvex/server_time_estimator.h"

#include <wx/panel.h>

#include <functional>

namespace Strandview {

class MyCanvas;

// The connection the log-on dialog made (empty: the canvas logs on by itself).
class ConnectEvent : public Tev::Event {
public:
    static constexpr uint4 event_id = Tev::Event::register_type("Strandview::ConnectEvent");
    ConnectEvent(Tev::EventReceiver* receiver, Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator> client)
        : Tev::Event(event_id, receiver), client(client)
    {
    }
    Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator> client;
};

class MyCanvas : public wxPanel, public Tev::EventReceiver {
public:
    explicit MyCanvas(wxWindow* parent);

    void start() { started = true; Refresh(); }
    void stop_timers() {}
    void set_show_metrics(bool show) { show_metrics = show; }
    bool get_show_metrics() const { return show_metrics; }
    void set_scale(double value);
    double get_scale() const { return scale; }
    void set_origin(double x, double y) { origin_x = x; origin_y = y; }
    void show_nav_window(bool show) { nav_window = show; }
    void show_pan_buttons(bool show) { pan_buttons = show; }
    bool nav_window_shown() const { return nav_window; }
    bool pan_buttons_shown() const { return pan_buttons; }
    void unlock_all() {}
    void set_closing() { closing = true; }
    void select_node_from_list() {}
    void clear_connected_once() { connected_once = false; }
    void schedule_layout() {}
    void start_tracking() {}
    // Told when the scale changes (the frame's zoom box).
    void set_scale_listener(std::function<void()> listener) { on_scale = std::move(listener); }

    void receive(Tev::SharedPtr<Tev::Event>& event) override;

    bool was_started() const { return started; }
    // The connection handed over by the last ConnectEvent.
    const Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator>& get_connection() const { return connection; }
    int connect_events() const { return connects; }

private:
    void on_paint(wxPaintEvent& event);

    Tev::SharedPtr<Veyra::Harvex::ServerTimeEstimator> connection;
    std::function<void()> on_scale;
    double scale = 1.0;
    double origin_x = 0;
    double origin_y = 0;
    bool show_metrics = true;
    bool nav_window = true;
    bool pan_buttons = true;
    bool started = false;
    bool closing = false;
    bool connected_once = false;
    int connects = 0;
};

class ComponentList : public wxPanel {
public:
    ComponentList(MyCanvas* canvas, wxWindow* parent);
    void set_sort_by_name(bool sort) { sort_by_name = sort; }
    void rebuild() {}

private:
    bool sort_by_name = false;
};

} // namespace Strandview
