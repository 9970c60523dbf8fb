// DevKvu::PppSubPanel: the PPP page. It edits the PPP setting's
// configuration, address, account and modem strings (their positions among
// the setting's components are the model's) and shows the PPP status, which
// it re-reads on its own timer while the page is on screen and nothing
// waits to be applied. Text a component refuses is listed by the notebook.
#pragma once

#include "apps/tunevo/devices/kvu/core/status_rules.h"
#include "apps/tunevo/devices/kvu/core/tcpip_rules.h"
#include "apps/tunevo/devices/kvu/status_sub_panel.h"
#include "gui/controls_fwd.h"

namespace DevKvu {

class PppSubPanel : public StatusSubPanel {
public:
    enum ControlId {
        id_focus_first = 8599,
        id_config = 8600,
        id_ip_address = 8601,
        id_user_name = 8602,
        id_password = 8603,
        id_dial_string = 8604,
        id_dial_response = 8605,
        id_status = 8606,
        id_timer = 8607,
        id_focus_last = 8608,
    };

    explicit PppSubPanel(Deployment* deployment);

    void refresh_from_settings() override;
    void on_settings_changed(SubPanelBase* changed, std::vector<StrAsc>& messages) override;

    Tev::Gui::MyChoice* get_config() const { return config; }
    Tev::Gui::MyIpAddressCtrl* get_ip_address() const { return ip_address; }
    Tev::Gui::MyTextCtrl* get_text_field(int id) const;
    Tev::Gui::MyTextCtrl* get_status() const { return status; }

private:
    void update_enables();
    void on_config_choice(wxCommandEvent& event);
    void on_ip_address_text(wxCommandEvent& event);
    void on_entry_text(wxCommandEvent& event);
    // Each text field's own handler; all four pass to on_entry_text.
    void on_user_name_text(wxCommandEvent& event) { on_entry_text(event); }
    void on_password_text(wxCommandEvent& event) { on_entry_text(event); }
    void on_dial_string_text(wxCommandEvent& event) { on_entry_text(event); }
    void on_dial_response_text(wxCommandEvent& event) { on_entry_text(event); }
    void on_control_focus(wxCommandEvent& event);
    int4 component_of(int id) const;

    Tev::Gui::MyChoice* config = nullptr;
    Tev::Gui::MyIpAddressCtrl* ip_address = nullptr;
    Tev::Gui::MyTextCtrl* user_name = nullptr;
    Tev::Gui::MyTextCtrl* password = nullptr;
    Tev::Gui::MyTextCtrl* dial_string = nullptr;
    Tev::Gui::MyTextCtrl* dial_response = nullptr;
    Tev::Gui::MyTextCtrl* status = nullptr;

    Tev::SharedPtr<Tev::Tunevo::Setting> ppp_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> status_setting;
    PppSubPanelHelpers::ppp_errors errors;
};

} // namespace DevKvu
