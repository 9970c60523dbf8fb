// DevYv::Yv5xxGeneralSubPanel: the YV520 Series' and YV580's first page,
// titled with the model name: bridge mode, the administrative password and
// its confirmation beside the serial number and OS version; the "Network"
// group with DHCP, address, mask and gateway, the "DNS Servers" group and
// the "Status" group. Its checks are the settings check's own for these
// controls: the confirmation, the addresses (fixed addressing only) and the
// host, network and gateway rules. The status shows the Wi-Fi status, the
// first catalogue's status line as "name: text", and the later status.
#pragma once

#include "apps/tunevo/devices/links/sub_panel_base.h"

#include <array>

class wxStaticBoxSizer;
namespace Tev::Gui {
class MyChoice;
class MyIpAddressCtrl;
class MyTextCtrl;
} // namespace Tev::Gui

namespace DevYv {

class Yv5xxGeneralSubPanel : public SubPanelBase {
public:
    enum ControlId {
        id_page = 8408,
        id_serial_number = 8409,
        id_os_version = 8410,
        id_bridge_mode = 8411,
        id_admin_password = 8412,
        id_admin_confirm = 8413,
        id_dhcp = 8415,
        id_ip_address = 8416,
        id_netmask = 8417,
        id_gateway = 8418,
        id_dns_first = 8419,
        id_dns_last = 8421,
        id_status = 8423,
    };

    explicit Yv5xxGeneralSubPanel(Deployment* deployment);

    void load_controls() override;
    wxString get_title() override;
    void check_settings(SubPanelBase* changed, std::vector<StrAsc>& messages) override;
    void update_status() override;
    // The status field's text from the status settings (update_status's body).
    void update_status_text();

private:
    void on_control_focus(wxCommandEvent& event);
    void on_choice(wxCommandEvent& event);
    void on_password(wxCommandEvent& event);
    void on_address(wxCommandEvent& event);
    void on_dns(wxCommandEvent& event);
    void show_addresses();
    setting_handle own(uint4 key);

    Tev::Gui::MyChoice* bridge_mode = nullptr;
    Tev::Gui::MyTextCtrl* admin_password = nullptr;
    Tev::Gui::MyTextCtrl* admin_confirm = nullptr;
    Tev::Gui::MyTextCtrl* serial_number = nullptr;
    Tev::Gui::MyTextCtrl* os_version = nullptr;
    Tev::Gui::MyChoice* dhcp = nullptr;
    std::array<Tev::Gui::MyIpAddressCtrl*, 3> addresses{};
    std::array<Tev::Gui::MyIpAddressCtrl*, 3> dns{};
    // The DNS servers' box, shown only where the device has the setting.
    wxStaticBoxSizer* dns_box = nullptr;
    Tev::Gui::MyTextCtrl* status = nullptr;

    setting_handle bridge_setting, password_setting, serial_setting, os_setting, dhcp_setting, dns_setting,
        wifi_configuration_setting, wifi_status_setting, status_v1_setting, status_v2_setting;
    std::array<setting_handle, 3> address_settings;
    uint1 major = 0;
    bool loading = false;
};

} // namespace DevYv
