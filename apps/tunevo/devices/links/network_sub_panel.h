// DevYv::NetworkSubPanel: the notebook's last page, "Network Services": the
// link's Pelgram address, its Pelgram/TCP service port and password (Show
// unmasks the field and touches no setting), four client connections, and
// whether Telnet and ICMP answer. A client row without its settings is
// empty, shows port 6785 and is off; editing any row writes all four where
// their settings exist. Bridge mode "enable" turns the whole page off. A
// value a setting refuses is named in the notebook's red block and the
// control keeps what was typed.
#pragma once

#include "apps/tunevo/devices/links/core/port_rules.h"
#include "apps/tunevo/devices/links/sub_panel_base.h"

#include <array>
#include <map>

namespace Tev::Gui {
class MyChoice;
class MyPasswordCtrl;
class MySpinCtrl;
class MyTextCtrl;
} // namespace Tev::Gui

namespace DevYv {

class NetworkSubPanel : public SubPanelBase {
public:
    enum ControlId {
        id_focus_first = 10299,
        id_pelgram_address = 10300,
        id_service_port = 10301,
        id_password = 10302,
        id_show = 10303,
        id_client_address_first = 10304,
        id_client_address_last = 10307,
        id_client_port_first = 10309,
        id_client_port_last = 10312,
        id_clients_last = 10313,
        id_telnet = 10314,
        id_icmp = 10315,
        id_confirm = 10317,   // the YV520/YV580 panel's password confirmation
        id_focus_last = 10318,
    };

    explicit NetworkSubPanel(Deployment* deployment);

    void load_controls() override;
    wxString get_title() override;
    void check_settings(SubPanelBase* changed, std::vector<StrAsc>& messages) override;

    Tev::Gui::MyPasswordCtrl* get_password() const { return password; }
    // The password's confirmation; none on the YV581's notebook.
    Tev::Gui::MyTextCtrl* get_confirm() const { return confirm; }

private:
    void update_enabled_controls();
    void note(int id, const StrAsc& label, const StrAsc& reason);
    // Names a number the device holds that the spin (low to high) cannot take.
    void note_stored_outside(int id, const StrAsc& label, const Tev::Gui::MySpinCtrl& spin, const setting_handle& setting,
                             int8 low, int8 high);
    void on_spin(wxCommandEvent& event);
    void on_password(wxCommandEvent& event);
    void on_client(wxCommandEvent& event);
    void on_choice(wxCommandEvent& event);
    void on_control_focus(wxCommandEvent& event);

    Tev::Gui::MySpinCtrl* pelgram_address = nullptr;
    Tev::Gui::MySpinCtrl* service_port = nullptr;
    Tev::Gui::MyPasswordCtrl* password = nullptr;
    Tev::Gui::MyTextCtrl* confirm = nullptr;
    std::array<Tev::Gui::MyTextCtrl*, client_row_count> client_addresses{};
    std::array<Tev::Gui::MySpinCtrl*, client_row_count> client_ports{};
    Tev::Gui::MyChoice* telnet = nullptr;
    Tev::Gui::MyChoice* icmp = nullptr;

    setting_handle address_setting, port_setting, password_setting, telnet_setting, icmp_setting;
    std::array<setting_handle, client_row_count> client_address_settings, client_port_settings;
    std::map<int, StrAsc> refused;
    bool loading = false;
};

} // namespace DevYv
