// DevKvu::StatusSubPanel: a page that shows a status the logger keeps
// (Ethernet, PPP, QR I/O IP, Wi-Fi, Cellular) and re-reads it on the page's
// own timer. The status stands in read-only texts that the page makes
// through add_status_text, each showing the first component of one of the
// page's settings. A tick polls only when the page's poll gate lets it
// (poll options of the page) and the manager has a session; a poll that
// cannot start is dropped and the next tick tries again. A poll reads every
// status setting, and one read whole shows the status again; a failed one
// is silent.
//
// The page is a live instance: a poll's answer that arrives after the page
// has gone is dropped by the session, and the timer stops before the poller
// part of the page goes.
#pragma once

#include "apps/tunevo/devices/kvu/core/tcpip_rules.h"
#include "apps/tunevo/devices/kvu/sub_panel_base.h"
#include "gui/controls_fwd.h"
#include "tunevo/clients/setting_poller.h"

#include <vector>

#include <wx/timer.h>

namespace DevKvu {

class StatusSubPanel : public SubPanelBase, public Tev::Tunevo::SettingPoller {
public:
    // What the timer's tick would see now (the journeys ask it too).
    poll_state get_poll_state() const;
    bool is_poll_running() const { return polling; }
    const wxTimer& get_timer() const { return timer; }

protected:
    // The page's timer takes timer_id; options are what its poll respects.
    StatusSubPanel(Deployment* deployment, const Tev::LocalStringLoader& strings, int timer_id,
                   const poll_options& options);
    ~StatusSubPanel() override;

    // Makes a read-only text (style: what it adds to read-only) with the id
    // that shows the setting, a member of the page that its refresh fills.
    // The last one made is the one the poll gate asks is on screen, and its
    // setting the one the page must hold before a poll (it has been
    // refreshed).
    Tev::Gui::MyTextCtrl* add_status_text(int id, const Tev::SharedPtr<Tev::Tunevo::Setting>& setting, long style);
    Tev::Gui::MyTextCtrl* add_status_text(int id, const Tev::SharedPtr<Tev::Tunevo::Setting>&& setting,
                                          long style) = delete;
    // Writes each status setting into its text.
    void show_status();
    // Shows the description of the status setting whose text has the id;
    // false when no status text has it.
    bool show_status_description(int id);

    // The device description's refresh interval (ms, 0: none); the missing
    // manager or description throws the SharedPtrException of its type.
    uint4 get_refresh_interval() const;
    // Starts the timer at the interval unless it is 0 or the timer runs.
    void start_timer(uint4 interval);
    void on_poll_complete(int4 outcome) override;

    wxTimer timer;

private:
    struct StatusText {
        Tev::Gui::MyTextCtrl* text;
        const Tev::SharedPtr<Tev::Tunevo::Setting>* setting;
    };

    const wxWindow* get_status_window() const;
    bool has_status_setting() const;
    void on_timer(wxTimerEvent& event);

    poll_options options;
    std::vector<StatusText> status_texts;
    bool polling = false;
};

} // namespace DevKvu
