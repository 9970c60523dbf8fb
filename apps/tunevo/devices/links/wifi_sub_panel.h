// DevYv::NewWifiSubPanel: the notebook's "Wi-Fi" page, made only for a
// device with the Wi-Fi configuration and EAP user settings. Configuration,
// network name with the picker of the networks the device sees, password,
// mode button, the enterprise EAP user, password and method (enabled only
// with configuration 0, their contents kept otherwise), and the Wi-Fi status
// that the poll refreshes.
#pragma once

#include "apps/tunevo/devices/links/sub_panel_base.h"

namespace Tev::Gui {
class MyChoice;
class MyPasswordCtrl;
class MyTextCtrl;
} // namespace Tev::Gui
class wxButton;

namespace DevYv {

class NewWifiSubPanel : public SubPanelBase {
public:
    enum ControlId {
        id_focus_first = 8399,
        id_configuration = 8400,
        id_network_name = 8401,
        id_browse = 8402,
        id_password = 8403,
        id_eap_user = 8405,
        id_eap_password = 8406,
        id_eap_method = 8408,
        id_status = 8409,
        id_mode_button = 8410,
        id_focus_last = 8411,
    };

    explicit NewWifiSubPanel(Deployment* deployment);

    void load_controls() override;
    wxString get_title() override;
    void check_settings(SubPanelBase* changed, std::vector<StrAsc>& messages) override;
    void update_status() override;

    // The picker's OK: the name goes into Network Name, the setting and the
    // checks as a typed edit does.
    void take_network_name(const wxString& name);

private:
    void on_control_focus(wxCommandEvent& event);
    void on_choice(wxCommandEvent& event);
    void on_text(wxCommandEvent& event);
    // Each control's own handler; on_choice and on_text do the work.
    void on_configuration(wxCommandEvent& event);
    void on_eap_method(wxCommandEvent& event);
    void on_mode_button(wxCommandEvent& event);
    void on_network_name_changed(wxCommandEvent& event);
    void on_password_changed(wxCommandEvent& event);
    void on_eap_user_changed(wxCommandEvent& event);
    void on_eap_password_changed(wxCommandEvent& event);
    void on_browse_ssid(wxCommandEvent& event);
    void apply_enable_rules();
    void refused(const std::exception& error);

    Tev::Gui::MyChoice* configuration = nullptr;
    Tev::Gui::MyTextCtrl* network_name = nullptr;
    wxButton* browse = nullptr;
    Tev::Gui::MyPasswordCtrl* password = nullptr;
    Tev::Gui::MyChoice* mode_button = nullptr;
    Tev::Gui::MyTextCtrl* eap_user = nullptr;
    Tev::Gui::MyPasswordCtrl* eap_password = nullptr;
    Tev::Gui::MyChoice* eap_method = nullptr;
    Tev::Gui::MyTextCtrl* status = nullptr;

    setting_handle configuration_setting, name_setting, password_setting, mode_setting, eap_user_setting,
        eap_password_setting, eap_method_setting, status_setting;
    bool loading = false;
};

} // namespace DevYv
