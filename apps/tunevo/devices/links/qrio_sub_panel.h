// DevYv::QrioSubPanel: the notebook's QR I/O page. The port's configuration
// decides which of the service port, SDC address, beacon and verify
// intervals and ModBus time-out are on; bridge mode "enable" turns all off.
// A ModBus time-out the setting refuses is named in the notebook's red block
// (text 8) until one is taken; any other value a setting refuses is named
// there too, and the control keeps what was typed.
#pragma once

#include "apps/tunevo/devices/links/sub_panel_base.h"

#include <map>

namespace Tev::Gui {
class MyChoice;
class MySpinCtrl;
} // namespace Tev::Gui

namespace DevYv {

class QrioSubPanel : public SubPanelBase {
public:
    enum ControlId {
        id_focus_first = 10349,
        id_configuration = 10350,
        id_service_port = 10351,
        id_sdc_address = 10352,
        id_beacon = 10353,
        id_verify = 10354,
        id_modbus_timeout = 10355,
        id_focus_last = 10356,
    };

    explicit QrioSubPanel(Deployment* deployment);

    void load_controls() override;
    wxString get_title() override;
    void check_settings(SubPanelBase* changed, std::vector<StrAsc>& messages) override;

private:
    void update_enabled_controls();
    void on_choice(wxCommandEvent& event);
    void on_spin(wxCommandEvent& event);
    void on_control_focus(wxCommandEvent& event);

    std::vector<SettingRow> rows;
    StrAsc error_text;
    // Refused values of the other rows by control id.
    std::map<int, StrAsc> refused;
    bool loading = false;
};

} // namespace DevYv
