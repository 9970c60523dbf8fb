// DevKvu::StatusSubPanel: a page that shows a status the logger keeps
// (Ethernet, PPP, QR I/O IP, Wi-Fi, Cellular) and re-reads it on the page's
// own timer. A tick polls only when the page's poll gate lets it (poll
// options of the page) and the manager has a session; a poll that cannot
// start is dropped and the next tick tries again. A poll read whole shows
// the status again; a failed one is silent.
//
// The page is a live instance: a poll's answer that arrives after the page
// has gone is dropped by the session, and the timer stops before the poller
// part of the page goes.
#pragma once

#include "apps/tunevo/devices/kvu/core/tcpip_rules.h"
#include "apps/tunevo/devices/kvu/sub_panel_base.h"
#include "tunevo/clients/setting_poller.h"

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
    StatusSubPanel(Deployment* deployment, int timer_id, const poll_options& options);
    ~StatusSubPanel() override;

    // The control that shows the status (the poll gate asks whether it is on
    // screen), and whether the page holds the setting that must be there
    // before a poll (it has been refreshed).
    virtual const wxWindow* get_status_window() const = 0;
    virtual bool has_status_setting() const = 0;
    // Lists the settings a poll reads (add_setting).
    virtual void add_status_settings() = 0;
    virtual void show_status() = 0;

    // The device description's refresh interval (ms, 0: none); the missing
    // manager or description throws the SharedPtrException of its type.
    uint4 get_refresh_interval() const;
    // Starts the timer at the interval unless it is 0 or the timer runs.
    void start_timer(uint4 interval);
    void on_poll_complete(int4 outcome) override;

    wxTimer timer;

private:
    void on_timer(wxTimerEvent& event);

    poll_options options;
    bool polling = false;
};

} // namespace DevKvu
