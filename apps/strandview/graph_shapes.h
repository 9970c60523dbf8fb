// The shapes of the graph canvas: MyNode, one Pelgram node, and MyLink, a
// link between two of them. A node is a rounded box around its label in the
// canvas font, white (the server's own node green, the selected and the
// previous node cyan), outlined black, three pixels wide while the user has
// pinned it. Its pin and position are stored per node of the followed
// router; a node starts at its stored place. Links meet at the node centres
// and show their response time when the metrics are switched on; static
// links are red, dynamic ones black, the shown route cyan.
//
// A node also owns its server work: the reset or verification of its
// routing, its ping series (with the delay between pings on the program's
// timer service, and the link to the node kept open when asked) and its
// ping and neighbour-search dialogs, at most one of each. A node whose
// dialog is shown stays on the canvas after its last link went; the sweep
// takes it once the dialog is closed. Every answer reaches a node only
// while it lives, and a dialog only while the node still has it.
#pragma once

#include "apps/strandview/core/graph_model.h"
#include "apps/strandview/core/ping_series.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"
#include "shapes/line.h"
#include "shapes/shape.h"
#include "veyra/pgrouter/pelctrl_clients.h"
#include "veyra/pgrouter/pinger.h"
#include "veyra/pgrouter/router_resetter.h"

#include "foundation/int_types.h"

#include <memory>

namespace Strandview {

class MyCanvas;
class NodeFinderDialog;
class PingDialog;
class SettingsDialog;

// One line of ping output for the node's ping dialog.
class PingLogEvent : public Tev::Event {
public:
    static constexpr uint4 event_id = Tev::Event::register_type("PingLogEvent");
    PingLogEvent(Tev::EventReceiver* receiver, const StrAsc& time_text, const StrUni& line)
        : Tev::Event(event_id, receiver), time_text(time_text), line(line)
    {
    }
    StrAsc time_text;
    StrUni line;
};

class MyNode : public Shapes::ShapeBase,
               public Veyra::PgRouter::RouterResetterClient,
               public Tev::EventReceiver,
               public Veyra::PgRouter::PingerClient,
               public Veyra::PgRouter::CommResourceManagerClient,
               public OneShotClient {
public:
    static constexpr int locked_outline = 3;
    static constexpr std::string_view class_name = "MyNode";
    static constexpr uint4 event_setting_dialog_closed =
        Tev::register_event_type(class_name, "event_setting_dialog_closed");
    static constexpr uint4 event_ping_dialog_closed = Tev::register_event_type(class_name, "event_ping_dialog_closed");
    static constexpr uint4 event_search_dialog_closed =
        Tev::register_event_type(class_name, "event_search_dialog_closed");
    static constexpr uint4 event_pinging_finished = Tev::register_event_type(class_name, "event_pinging_finished");

    // Reads the node's stored pin and place (a place that is not a number
    // or lies far off the canvas counts as none).
    MyNode(MyCanvas* canvas, uint2 address);
    ~MyNode() override;

    uint2 get_address() const { return address; }
    // Takes the node's record anew (the graph model's, when the tracker
    // reports the node changed): address, router and server flags, device.
    void update_record(const NodeRecord& changed) { record = changed; }
    const NodeRecord& get_record() const { return record; }
    // The graph model's label and removal rule, asked for this node.
    std::string make_label() const { return Strandview::make_label(record); }
    bool can_remove() const;
    bool is_locked() const { return locked; }
    void set_locked(bool locked, bool save);

    // The dialogs: made on the first call, shown and raised on every call.
    void open_ping_dialog();
    void open_search_dialog();
    // "Edit Settings": made on the first call; a later call starts its session again.
    void open_settings_dialog();
    SettingsDialog* get_settings_dialog() const { return settings_dialog; }
    PingDialog* get_ping_dialog() const { return ping_dialog; }
    NodeFinderDialog* get_search_dialog() const { return search_dialog; }
    // A dialog of the node is shown: the node may not leave the canvas.
    bool has_shown_dialog() const;
    void notify_ping_dialog(const wxString& label, uint2 node_address, bool arriving);
    // Posts one of the node's own events to it (a dialog that closed).
    void post_event(uint4 type);

    // Reset (true) or verify (false) the node's routing.
    void reset_router(bool reset);
    // Starts a series; false when one runs already or it cannot start (the
    // reason is in the log and the ping dialog).
    bool start_ping(uint4 count, uint2 packet_size, int4 delay_ms, bool keep_connection, uint2 originator);
    void stop_ping();
    const PingSeries& get_series() const { return series; }
    bool is_resetting() const { return resetter.get_rep() != nullptr; }

    // Server answers and the delay timer.
    void on_complete(Veyra::PgRouter::RouterResetter* resetter, uint4 outcome) override;
    void receive(Tev::SharedPtr<Tev::Event>& event) override;
    void on_complete(Veyra::PgRouter::Pinger* pinger, uint4 outcome, uint4 round_trip_ms,
                     uint2 echoed_bytes) override;
    void on_started(Veyra::PgRouter::CommResourceManager* manager) override;
    void on_failure(Veyra::PgRouter::CommResourceManager* manager, uint4 failure) override;
    void on_one_shot_fired(uint4 id) override;

    void draw_selected(wxDC& dc) override { draw(dc); }
    void draw_label(wxDC& dc) override;
    void on_left_up(const wxPoint& point) override;
    void on_right_click(const wxPoint& point) override;
    void on_context_menu() override;
    void set_position(const Shapes::Point& position, bool refresh) override;
    // Where the layout (or the user) puts it: shown from then on.
    void place(const Shapes::Point& position, bool refresh);
    bool is_placed() const { return placed; }
    // A node not yet placed is neither drawn nor found under the pointer.
    unsigned layer() const override { return placed ? ShapeBase::layer() : 0; }
    int get_width() override { return label_width + 10; }
    int get_height() override { return label_height + 10; }
    double get_grip_size() const override { return 0.0; }
    int choose_free_side() override;
    bool on_mouse(wxMouseEvent& event) override;

private:
    void start_pinger();
    void start_comm_resource();
    void stop_comm_resource();
    void finish_ping();
    void log_ping_line(const std::string& text);
    void log_ping_result(const Tev::ZirDate& time, const std::string& text);
    void post_ping_line(const StrAsc& time_text, const std::string& text);
    // The model hears whether a dialog holds the node.
    void update_held();

    MyCanvas* graph;
    uint2 address;
    NodeRecord record;
    bool locked = false;
    bool placed = false;
    Tev::SharedPtr<Veyra::PgRouter::RouterResetter> resetter;
    Tev::SharedPtr<Veyra::PgRouter::Pinger> pinger;
    std::unique_ptr<Veyra::PgRouter::CommResourceManager> comm_resource;
    PingDialog* ping_dialog = nullptr;
    NodeFinderDialog* search_dialog = nullptr;
    SettingsDialog* settings_dialog = nullptr;
    PingSeries series;
    bool keep_connection = false;
    uint4 ping_timer = 0;
};

class MyLink : public Shapes::LineBase {
public:
    MyLink(MyCanvas* canvas, const ShapePtr& first, const ShapePtr& second, uint4 id);

    // Lines lie below the nodes they join.
    int get_default_draw_order() const override { return 1; }
    unsigned layer() const override;
    void draw_label(wxDC& dc) override;
    uint4 get_id() const { return id; }
    // The graph model's link's other end from the address; 0 when none.
    uint2 other_end(uint2 address) const;

private:
    MyCanvas* graph;
    uint4 id;
};

} // namespace Strandview
