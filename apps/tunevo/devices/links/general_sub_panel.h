// DevYv::GeneralSubPanel: the notebook's first page, titled with the
// device's model name. Bridge mode, the administration password, serial
// number and OS version, the IP configuration (DHCP, address, mask,
// gateway, three DNS servers) and the status texts the poll refreshes. A
// static address is checked (texts 13 to 15); the address fields are on only
// when neither the bridge nor DHCP is enabled. A setting the device lacks
// leaves its control disabled and is named on the page; an address typed
// wrong keeps the setting's last valid address and is named in the red block.
#pragma once

#include "apps/tunevo/devices/links/sub_panel_base.h"

#include <array>
#include <set>

class wxStaticText;

namespace Tev::Gui {
class MyChoice;
class MyIpAddressCtrl;
class MyPasswordCtrl;
class MyTextCtrl;
} // namespace Tev::Gui

namespace DevYv {

class GeneralSubPanel : public SubPanelBase {
public:
    enum ControlId {
        id_focus_first = 10249,
        id_bridge_mode = 10250,
        id_password = 10251,
        id_serial_number = 10253,
        id_os_version = 10254,
        id_dhcp = 10255,
        id_ip_address = 10256,
        id_netmask = 10257,
        id_gateway = 10258,
        id_dns_first = 10259,
        id_dns_last = 10261,
        id_status = 10263,
        id_missing = 10264,
    };

    explicit GeneralSubPanel(Deployment* deployment);

    void load_controls() override;
    wxString get_title() override;
    void check_settings(SubPanelBase* changed, std::vector<StrAsc>& messages) override;
    void update_status() override;

private:
    void on_control_focus(wxCommandEvent& event);
    void on_bridge_mode(wxCommandEvent& event);
    void on_password_changed(wxCommandEvent& event);
    void on_dhcp(wxCommandEvent& event);
    void on_address_changed(wxCommandEvent& event);
    // Each address field's own handler; on_address_changed does the work.
    void on_ip_changed(wxCommandEvent& event);
    void on_netmask_changed(wxCommandEvent& event);
    void on_gateway_changed(wxCommandEvent& event);
    void on_dns_changed(wxCommandEvent& event);
    void apply_enable_rules();
    void refused(const std::exception& error);
    // The field's address, or none when its text is no address.
    static bool read_address(const Tev::Gui::MyIpAddressCtrl& field, uint4& address);

    Tev::Gui::MyChoice* bridge_mode = nullptr;
    Tev::Gui::MyPasswordCtrl* password = nullptr;
    Tev::Gui::MyTextCtrl* serial_number = nullptr;
    Tev::Gui::MyTextCtrl* os_version = nullptr;
    Tev::Gui::MyChoice* dhcp = nullptr;
    Tev::Gui::MyIpAddressCtrl* ip_address = nullptr;
    Tev::Gui::MyIpAddressCtrl* netmask = nullptr;
    Tev::Gui::MyIpAddressCtrl* gateway = nullptr;
    std::array<Tev::Gui::MyIpAddressCtrl*, 3> dns{};
    Tev::Gui::MyTextCtrl* status = nullptr;
    wxStaticText* missing = nullptr;

    setting_handle bridge_setting, password_setting, serial_setting, os_setting, dhcp_setting, ip_setting,
        mask_setting, gateway_setting, dns_setting, network_status_setting, wifi_status_setting;
    // The labels of address fields whose text is no address.
    std::set<uint4> invalid_fields;
    bool loading = false;
};

} // namespace DevYv
