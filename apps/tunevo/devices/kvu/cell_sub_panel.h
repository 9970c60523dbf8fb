// DevKvu::CellSubPanel: the Cellular page. It edits whether the built-in
// modem is on, its access point name, its automated power schedule and the
// ping keep-alive, and shows the modem's state, signal and network status,
// which it re-reads on its own timer while the page is on screen and
// nothing waits to be applied. Text the APN or URL component refuses is
// listed by the notebook, never raised.
#pragma once

#include "apps/tunevo/devices/kvu/core/status_rules.h"
#include "apps/tunevo/devices/kvu/core/tcpip_rules.h"
#include "apps/tunevo/devices/kvu/status_sub_panel.h"
#include "gui/controls_fwd.h"

namespace DevKvu {

// Fills an empty choice from the enumeration component's items (an 8- or
// 16-bit enumeration; other kinds add nothing) and selects the component's
// value; a filled choice only reselects.
void fill_enum_choice_once(Tev::Gui::MyChoice* choice, const Tev::SharedPtr<Tev::Tunevo::Setting>& setting,
                           uint4 index);

class CellSubPanel : public StatusSubPanel {
public:
    enum ControlId {
        id_focus_first = 8799,
        id_enable = 8800,
        id_apn = 8801,
        id_start_time = 8802,
        id_on_duration = 8803,
        id_repeat_cycle = 8804,
        id_url = 8805,
        id_timeout = 8806,
        id_state = 8807,
        id_strength = 8808,
        id_quality = 8809,
        id_network = 8810,
        id_timer = 8811,
        id_focus_last = 8812,
    };

    explicit CellSubPanel(Deployment* deployment);

    void refresh_from_settings() override;
    void on_settings_changed(SubPanelBase* changed, std::vector<StrAsc>& messages) override;

    Tev::Gui::MyChoice* get_choice(int id) const;
    Tev::Gui::MyTextCtrl* get_text(int id) const;

private:
    void update_enables();
    void on_choice(wxCommandEvent& event);
    void on_text(wxCommandEvent& event);
    void on_control_focus(wxCommandEvent& event);

    Tev::Gui::MyChoice* choices[5] = {};     // enable, start, duration, cycle, time-out
    Tev::Gui::MyTextCtrl* texts[6] = {};     // APN, URL, state, strength, quality, network
    wxSizer* enable_row = nullptr;
    Tev::SharedPtr<Tev::Tunevo::Setting> enable, apn, schedule, ping_url, ping_timeout, state, strength, quality,
        network;
    StrAsc apn_error;
    StrAsc url_error;
};

} // namespace DevKvu
