// DevKvu::WifiSubPanel: the Wi-Fi page. It edits the logger's Wi-Fi mode,
// network name (with a pick list of the networks the logger itself finds),
// password, the interface's address, mask and gateway and the enterprise
// user, password and method, and shows the Wi-Fi status, which it re-reads
// on its own fixed timer while the page is on screen, nothing waits to be
// applied and no modal dialog is open. Refused entries are listed by the
// notebook, never raised.
#pragma once

#include "apps/tunevo/devices/kvu/core/status_rules.h"
#include "apps/tunevo/devices/kvu/core/tcpip_rules.h"
#include "apps/tunevo/devices/kvu/status_sub_panel.h"
#include "gui/controls_fwd.h"

class wxButton;
class wxTextCtrl;

namespace DevKvu {

class WifiSubPanel : public StatusSubPanel {
public:
    enum ControlId {
        id_focus_first = 8899,
        id_configuration = 8900,
        id_ssid = 8901,
        id_browse = 8902,
        id_password = 8903,
        id_status = 8904,
        id_eap_user = 8905,
        id_eap_password = 8906,
        id_eap_method = 8907,
        id_timer = 8908,
        id_ip_address = 8909,
        id_subnet_mask = 8910,
        id_gateway = 8911,
        id_focus_last = 8912,
    };
    // The common identifiers of the settings the page loads, every one
    // required: configuration, name, password, status, EAP user, password
    // and method, address, mask and gateway.
    static constexpr int4 setting_ids[10] = {138, 139, 140, 144, 141, 142, 143, 146, 147, 148};

    explicit WifiSubPanel(Deployment* deployment);

    void refresh_from_settings() override;
    void on_settings_changed(SubPanelBase* changed, std::vector<StrAsc>& messages) override;

    Tev::Gui::MyChoice* get_choice(int id) const;
    // The text entry of a field (for a password control its inner entry).
    wxTextCtrl* get_text(int id) const;
    // The field's window as the page enables it.
    wxWindow* get_control(int id) const;
    wxButton* get_browse() const { return browse; }

private:
    void update_enables();
    void fill_choice_from_enum(Tev::Gui::MyChoice* choice, const Tev::SharedPtr<Tev::Tunevo::Setting>& setting);
    void on_configuration_choice(wxCommandEvent& event);
    void on_eap_method_choice(wxCommandEvent& event);
    void on_entry_text(wxCommandEvent& event);
    // Each text entry's own handler; all four pass to on_entry_text.
    void on_ssid_text(wxCommandEvent& event) { on_entry_text(event); }
    void on_password_text(wxCommandEvent& event) { on_entry_text(event); }
    void on_eap_user_text(wxCommandEvent& event) { on_entry_text(event); }
    void on_eap_password_text(wxCommandEvent& event) { on_entry_text(event); }
    void on_address_text(wxCommandEvent& event);
    // Each address field's own handler; all three pass to on_address_text.
    void on_ip_address_text(wxCommandEvent& event) { on_address_text(event); }
    void on_subnet_mask_text(wxCommandEvent& event) { on_address_text(event); }
    void on_gateway_text(wxCommandEvent& event) { on_address_text(event); }
    void on_browse_ssid(wxCommandEvent& event);
    void on_control_focus(wxCommandEvent& event);

    Tev::Gui::MyChoice* configuration = nullptr;
    Tev::Gui::MyTextCtrl* ssid = nullptr;
    wxButton* browse = nullptr;
    Tev::Gui::MyPasswordCtrl* password = nullptr;
    Tev::Gui::MyIpAddressCtrl* ip_address = nullptr;
    Tev::Gui::MyIpAddressCtrl* subnet_mask = nullptr;
    Tev::Gui::MyIpAddressCtrl* gateway = nullptr;
    Tev::Gui::MyTextCtrl* eap_user = nullptr;
    Tev::Gui::MyPasswordCtrl* eap_password = nullptr;
    Tev::Gui::MyChoice* eap_method = nullptr;
    Tev::Gui::MyTextCtrl* status = nullptr;

    Tev::SharedPtr<Tev::Tunevo::Setting> configuration_setting, ssid_setting, password_setting, status_setting,
        eap_user_setting, eap_password_setting, eap_method_setting, ip_setting, mask_setting, gateway_setting;
    WifiSubPanelHelpers::wifi_errors errors;
};

} // namespace DevKvu
