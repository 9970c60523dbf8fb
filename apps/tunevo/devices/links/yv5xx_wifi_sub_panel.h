// DevYv::Yv5xxWifiSubPanel: the YV580's "Wi-Fi" page in the network links'
// notebook: the Wi-Fi status the poll refreshes, configuration, SSID with the
// picker of the networks the device sees (when its SSID is one), password
// with Show, and under "Advanced" the channel with Suggest Channel (the
// channel dialog), TX power and the low-power mode with its interval and on
// time. The password and Show apply unless the configuration is the second;
// the channel unless it is the first; the low-power times unless also the
// low-power mode is its second; an ad-hoc WEP network needs a WEP key. A
// field whose setting the device lacks stays off and is named on the page.
#pragma once

#include "apps/tunevo/devices/links/sub_panel_base.h"

#include <map>

namespace Tev::Gui {
class MyChoice;
class MyPasswordCtrl;
class MySpinCtrl;
class MyTextCtrl;
} // namespace Tev::Gui
class wxButton;
class wxStaticText;

namespace DevYv {

class Yv5xxWifiSubPanel : public SubPanelBase {
public:
    enum ControlId {
        id_focus_first = 8424,
        id_status = 8425,
        id_configuration = 8426,
        id_ssid = 8427,
        id_browse = 8428,
        id_password = 8429,
        id_channel = 8431,
        id_suggest_channel = 8432,
        id_tx_power = 8433,
        id_low_power_mode = 8434,
        id_low_power_interval = 8435,
        id_low_power_on_time = 8436,
        id_focus_last = 8437,
    };

    explicit Yv5xxWifiSubPanel(Deployment* deployment);

    void load_controls() override;
    wxString get_title() override;
    void check_settings(SubPanelBase* changed, std::vector<StrAsc>& messages) override;
    void update_status() override;

    // The channel dialog's OK: the channel goes into the spin and the
    // setting as a typed edit does, only when it differs.
    void take_channel(int channel);
    // What the page says of the settings the device lacks.
    wxString get_missing_text() const;

private:
    struct Row {
        uint4 key;
        wxWindow* control;
        uint4 label;   // the field's label, which names it when the device lacks its setting
        setting_handle setting;
    };
    void on_control_focus(wxCommandEvent& event);
    void on_choice(wxCommandEvent& event);
    void on_text(wxCommandEvent& event);
    void on_spin(wxCommandEvent& event);
    void on_browse_ssid(wxCommandEvent& event);
    void on_suggest_channel(wxCommandEvent& event);
    void stored(int id, const StrAsc& reason, uint4 label);
    Row* row_of(int id);

    std::map<int, Row> rows;
    std::map<int, StrAsc> refused;
    setting_handle status_setting;
    Tev::Gui::MyTextCtrl* status = nullptr;
    Tev::Gui::MyChoice* configuration = nullptr;
    Tev::Gui::MyTextCtrl* ssid = nullptr;
    wxButton* browse = nullptr;
    Tev::Gui::MyPasswordCtrl* password = nullptr;
    Tev::Gui::MySpinCtrl* channel = nullptr;
    wxButton* suggest = nullptr;
    wxStaticText* missing = nullptr;
    Tev::Gui::MyChoice* tx_power = nullptr;
    Tev::Gui::MyChoice* low_power_mode = nullptr;
    Tev::Gui::MySpinCtrl* low_power_interval = nullptr;
    Tev::Gui::MySpinCtrl* low_power_on_time = nullptr;
    bool loading = false;
};

} // namespace DevYv
