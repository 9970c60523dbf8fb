// DevKvu::TcpipSubPanel: the Ethernet page. It edits the interface's power
// mode, address, subnet mask and gateway, and shows the interface's TCP/IP
// information, which it re-reads from the logger on its own timer while the
// page is the one on screen and the user has nothing unapplied.
#pragma once

#include "apps/tunevo/devices/kvu/core/tcpip_rules.h"
#include "apps/tunevo/devices/kvu/status_sub_panel.h"
#include "gui/controls_fwd.h"

namespace DevKvu {

class TcpipSubPanel : public StatusSubPanel {
public:
    enum ControlId {
        id_focus_first = 8399,
        id_power = 8400,
        id_ip_address = 8401,
        id_subnet_mask = 8402,
        id_gateway = 8403,
        id_info = 8404,
        id_timer = 8405,
        id_focus_last = 8406,
    };

    explicit TcpipSubPanel(Deployment* deployment);

    void refresh_from_settings() override;
    void on_settings_changed(SubPanelBase* changed, std::vector<StrAsc>& messages) override;

    Tev::Gui::MyChoice* get_power() const { return power_choice; }
    Tev::Gui::MyIpAddressCtrl* get_ip_address() const { return ip_address; }
    Tev::Gui::MyIpAddressCtrl* get_subnet_mask() const { return subnet_mask; }
    Tev::Gui::MyIpAddressCtrl* get_gateway() const { return gateway; }
    Tev::Gui::MyTextCtrl* get_info() const { return info; }

private:
    void update_enables();
    void on_power_choice(wxCommandEvent& event);
    void on_address_text(wxCommandEvent& event);
    // Each address field's own handler; all three pass to on_address_text.
    void on_ip_address_text(wxCommandEvent& event) { on_address_text(event); }
    void on_subnet_mask_text(wxCommandEvent& event) { on_address_text(event); }
    void on_gateway_text(wxCommandEvent& event) { on_address_text(event); }
    void on_control_focus(wxCommandEvent& event);

    Tev::Gui::MyChoice* power_choice = nullptr;
    Tev::Gui::MyIpAddressCtrl* ip_address = nullptr;
    Tev::Gui::MyIpAddressCtrl* subnet_mask = nullptr;
    Tev::Gui::MyIpAddressCtrl* gateway = nullptr;
    Tev::Gui::MyTextCtrl* info = nullptr;

    Tev::SharedPtr<Tev::Tunevo::Setting> power;
    Tev::SharedPtr<Tev::Tunevo::Setting> address;
    Tev::SharedPtr<Tev::Tunevo::Setting> mask;
    Tev::SharedPtr<Tev::Tunevo::Setting> gateway_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> information;
};

} // namespace DevKvu
