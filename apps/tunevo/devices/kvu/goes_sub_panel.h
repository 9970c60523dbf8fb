// DevKvu::GoesSubPanel: the GOES page. It edits the satellite transmitter's
// settings and shows its status in a report re-read from the logger on the
// page's own timer while the page is on screen (unapplied edits do not hold
// it back); the report's link opens the antenna alignment dialog.
#pragma once

#include "apps/tunevo/devices/kvu/core/goes_rules.h"
#include "apps/tunevo/devices/kvu/core/tcpip_rules.h"
#include "apps/tunevo/devices/kvu/sub_panel_base.h"
#include "gui/controls_fwd.h"
#include "tunevo/clients/setting_poller.h"

#include <memory>

#include <wx/dialog.h>
#include <wx/timer.h>

namespace DevKvu {

namespace GoesSubPanelHelpers {

// Days (optional), hours, minutes and seconds of one interval component; for
// a panel id N the fields are N+1 (days) to N+4 (seconds).
class GoesInterval : public wxPanel {
public:
    GoesInterval(wxWindow* parent, wxWindowID id, bool show_days);
    void set_from_setting(const Tev::SharedPtr<Tev::Tunevo::Setting>& setting, int4 index);
    void write_to_setting();
    Tev::Gui::MySpinCtrl* get_field(int slot) const;  // 0 days .. 3 seconds

private:
    interval_fields shown() const;

    Tev::Gui::MySpinCtrl* days = nullptr;
    Tev::Gui::MySpinCtrl* hours = nullptr;
    Tev::Gui::MySpinCtrl* minutes = nullptr;
    Tev::Gui::MySpinCtrl* seconds = nullptr;
    Tev::SharedPtr<Tev::Tunevo::Setting> setting;
    int4 index = 0;
};

} // namespace GoesSubPanelHelpers

// The antenna alignment dialog: azimuth and elevation towards the chosen
// satellite from the given position.
class DlgAlignAntenna : public wxDialog {
public:
    enum ControlId {
        id_first = 8980,
        id_satellite = 8981,
        id_latitude = 8982,
        id_longitude = 8983,
        id_altitude = 8984,
        id_declination = 8985,
        id_east_west = 8986,
        id_result = 8987,
        id_last = 8988,
    };
    DlgAlignAntenna(wxWindow* parent, double latitude, double longitude, double altitude);
    void update_orientation();

    Tev::Gui::MyChoice* get_satellite() const { return satellite; }
    Tev::Gui::MyTextCtrl* get_text(int id) const;
    Tev::Gui::MyChoice* get_east_west() const { return east_west; }
    Tev::Gui::MyHtmlWindow* get_result() const { return result; }
    const std::string& get_result_html() const { return result_html; }

private:
    void on_input_changed(wxCommandEvent& event);

    Tev::Gui::MyChoice* satellite = nullptr;
    Tev::Gui::MyTextCtrl* latitude = nullptr;
    Tev::Gui::MyTextCtrl* longitude = nullptr;
    Tev::Gui::MyTextCtrl* altitude = nullptr;
    Tev::Gui::MyTextCtrl* declination = nullptr;
    Tev::Gui::MyChoice* east_west = nullptr;
    Tev::Gui::MyHtmlWindow* result = nullptr;
    std::string result_html;
    bool initialising = true;
};

class GoesSubPanel : public SubPanelBase, public Tev::Tunevo::SettingPoller {
public:
    enum ControlId {
        id_focus_first = 8949,
        id_enabled = 8950,
        id_com_port = 8951,
        id_platform_id = 8952,
        id_goes_time = 8953,
        id_self_timed_channel = 8954,
        id_self_timed_baud = 8955,
        id_tx_rate = 8956,
        id_tx_offset = 8962,
        id_tx_window = 8968,
        id_random_channel = 8969,
        id_random_baud = 8970,
        id_random_tx_rate = 8971,
        id_repeat_count = 8977,
        id_status = 8978,
        id_timer = 8979,
        id_focus_last = 8989,
    };

    explicit GoesSubPanel(Deployment* deployment);
    ~GoesSubPanel() override;

    void refresh_from_settings() override;
    void on_settings_changed(SubPanelBase* changed, std::vector<StrAsc>& messages) override;

    poll_state get_poll_state() const;
    bool is_poll_running() const { return polling; }
    const std::string& get_report_html() const { return report_html; }
    Tev::Gui::MyCheckBox* get_enabled() const { return enabled; }
    Tev::Gui::MyTextCtrl* get_platform_id() const { return platform_id; }
    Tev::Gui::MySpinCtrl* get_spin(int id) const;
    Tev::Gui::MyChoice* get_choice(int id) const;
    GoesSubPanelHelpers::GoesInterval* get_interval(int id) const;
    Tev::Gui::MyHtmlWindow* get_status_window() const { return status_window; }
    // What following the report's link does (the journeys call it too).
    void open_alignment_dialog();

protected:
    void on_poll_complete(int4 outcome) override;

private:
    void update_enables();
    void update_status_report();
    void on_enabled_changed(wxCommandEvent& event);
    void on_choice_changed(wxCommandEvent& event);
    // Each choice's own handler; all three pass to on_choice_changed.
    void on_com_port_changed(wxCommandEvent& event) { on_choice_changed(event); }
    void on_self_timed_baud_rate_changed(wxCommandEvent& event) { on_choice_changed(event); }
    void on_random_baud_rate_changed(wxCommandEvent& event) { on_choice_changed(event); }
    void on_platform_id_changed(wxCommandEvent& event);
    void on_spin_changed(wxCommandEvent& event);
    // Each spin field's own handler; all four pass to on_spin_changed.
    void on_self_timed_channel_changed(wxCommandEvent& event) { on_spin_changed(event); }
    void on_tx_window_changed(wxCommandEvent& event) { on_spin_changed(event); }
    void on_random_channel_changed(wxCommandEvent& event) { on_spin_changed(event); }
    void on_repeat_count_changed(wxCommandEvent& event) { on_spin_changed(event); }
    void on_interval_changed(wxCommandEvent& event);
    // Each interval's own handler (any of its fields); all three pass to on_interval_changed.
    void on_tx_rate_changed(wxCommandEvent& event) { on_interval_changed(event); }
    void on_tx_offset_changed(wxCommandEvent& event) { on_interval_changed(event); }
    void on_random_tx_rate_changed(wxCommandEvent& event) { on_interval_changed(event); }
    void on_control_focus(wxCommandEvent& event);
    void on_timer(wxTimerEvent& event);
    void on_status_link_clicked(Tev::Gui::MyHtmlWindowLinkEvent& event);
    void changed();

    bool updating = false;
    Tev::SharedPtr<Tev::Tunevo::Setting> config;
    Tev::SharedPtr<Tev::Tunevo::Setting> status;
    Tev::Gui::MyCheckBox* enabled = nullptr;
    Tev::Gui::MyChoice* com_port = nullptr;
    Tev::Gui::MyTextCtrl* platform_id = nullptr;
    Tev::Gui::MyTextCtrl* goes_time = nullptr;
    Tev::Gui::MySpinCtrl* self_timed_channel = nullptr;
    Tev::Gui::MyChoice* self_timed_baud = nullptr;
    GoesSubPanelHelpers::GoesInterval* tx_rate = nullptr;
    GoesSubPanelHelpers::GoesInterval* tx_offset = nullptr;
    Tev::Gui::MySpinCtrl* tx_window = nullptr;
    Tev::Gui::MySpinCtrl* random_channel = nullptr;
    Tev::Gui::MyChoice* random_baud = nullptr;
    GoesSubPanelHelpers::GoesInterval* random_tx_rate = nullptr;
    Tev::Gui::MySpinCtrl* repeat_count = nullptr;
    Tev::Gui::MyHtmlWindow* status_window = nullptr;
    std::unique_ptr<GoesSubPanelHelpers::GoesReport> report;
    std::string report_html;
    wxTimer timer;
    uint4 refresh_interval = 0;
    bool polling = false;
};

} // namespace DevKvu
