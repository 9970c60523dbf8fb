// PingDialog: the modeless dialog in which the user pings one node of the
// graph. It holds the series' parameters (the node the echo comes from,
// packet size, count or "until stopped", delay and its unit, whether the
// node's link is kept open), remembers them per node, starts and stops the
// node's series and shows every line of ping output with its time. The
// series itself is the node's (graph_shapes.h). Closing only hides the
// dialog and tells the node, which stops the series and destroys the
// dialog later, outside the dialog's own handlers.
#pragma once

#include "apps/strandview/core/node_dialog_rules.h"
#include "foundation/events.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"

#include <wx/button.h>
#include <wx/dialog.h>

namespace Tev::Gui {
class MyCheckBox;
class MyChoice;
class MySpinCtrl;
} // namespace Tev::Gui

namespace Strandview {

class AppConfig;
class MessageGrid;
class MyCanvas;
class MyNode;

class PingDialog : public wxDialog, public Tev::EventReceiver {
public:
    enum Ids {
        id_originator = 1,
        id_packet_size = 2,
        id_ping_count = 3,
        id_manual_stop = 4,
        id_ping_delay = 5,
        id_delay_unit = 6,
        id_keep_connection = 7,
        id_start = 5100,
        id_stop = 5101,
    };

    PingDialog(MyCanvas* canvas, uint2 address, MyNode* node);
    ~PingDialog() override;

    // A node arrived, changed its label or left the graph.
    void update_originator(const wxString& label, uint2 address, bool arriving);
    void receive(Tev::SharedPtr<Tev::Event>& event) override;
    void set_running(bool running);
    // The node is going: the dialog no longer reaches it.
    void detach() { node = nullptr; }

    // For tests.
    Tev::Gui::MyChoice* get_originator() const { return originator; }
    Tev::Gui::MySpinCtrl* get_packet_size() const { return packet_size; }
    Tev::Gui::MySpinCtrl* get_ping_count() const { return ping_count; }
    Tev::Gui::MyCheckBox* get_manual_stop() const { return manual_stop; }
    Tev::Gui::MySpinCtrl* get_ping_delay() const { return ping_delay; }
    Tev::Gui::MyChoice* get_delay_unit() const { return delay_unit; }
    Tev::Gui::MyCheckBox* get_keep_connection() const { return keep_connection; }
    wxButton* get_start() const { return start_button; }
    wxButton* get_stop() const { return stop_button; }
    MessageGrid* get_grid() const { return grid; }

private:
    // One ping line into the message grid, which keeps its rows capped and sized.
    void append_line(const StrAsc& time_text, const StrUni& line);
    void load_settings();
    void save_settings();
    void on_start();
    void on_stop();
    void on_close(wxCloseEvent& event);
    void enable_count();

    MyCanvas* canvas;
    // Its own hold: the dialog saves its values when it goes, which may be
    // after the canvas.
    Tev::SharedPtr<AppConfig> config;
    uint2 address;
    MyNode* node;
    OriginatorList originators;
    Tev::Gui::MyChoice* originator = nullptr;
    Tev::Gui::MySpinCtrl* packet_size = nullptr;
    Tev::Gui::MySpinCtrl* ping_count = nullptr;
    Tev::Gui::MyCheckBox* manual_stop = nullptr;
    Tev::Gui::MySpinCtrl* ping_delay = nullptr;
    Tev::Gui::MyChoice* delay_unit = nullptr;
    Tev::Gui::MyCheckBox* keep_connection = nullptr;
    wxButton* start_button = nullptr;
    wxButton* close_button = nullptr;
    wxButton* stop_button = nullptr;
    MessageGrid* grid = nullptr;
};

} // namespace Strandview
