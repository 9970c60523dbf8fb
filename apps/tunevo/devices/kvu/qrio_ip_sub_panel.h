// DevKvu::QrioIpSubPanel: the QR I/O IP page. It edits the two IP
// interfaces a logger offers over its QR I/O port (each enabled or not, with
// address, subnet mask and gateway) and shows a status text, which it
// re-reads on its own timer while the page is on screen, nothing waits to
// be applied and no modal dialog is open.
#pragma once

#include "apps/tunevo/devices/kvu/core/status_rules.h"
#include "apps/tunevo/devices/kvu/core/tcpip_rules.h"
#include "apps/tunevo/devices/kvu/status_sub_panel.h"
#include "gui/controls_fwd.h"

namespace DevKvu {

class QrioIpSubPanel : public StatusSubPanel {
public:
    enum ControlId {
        id_focus_first = 8699,
        id_enabled_1 = 8700,
        id_address_1 = 8701,
        id_mask_1 = 8702,
        id_gateway_1 = 8703,
        id_enabled_2 = 8704,
        id_address_2 = 8705,
        id_mask_2 = 8706,
        id_gateway_2 = 8707,
        id_status = 8708,
        id_timer = 8709,
        id_focus_last = 8710,
    };

    explicit QrioIpSubPanel(Deployment* deployment);

    void refresh_from_settings() override;
    void on_settings_changed(SubPanelBase* changed, std::vector<StrAsc>& messages) override;

    // Interface 0 or 1.
    Tev::Gui::MyCheckBox* get_enabled(int n) const { return ports[n].enabled; }
    Tev::Gui::MyIpAddressCtrl* get_address(int n) const { return ports[n].address; }
    Tev::Gui::MyIpAddressCtrl* get_mask(int n) const { return ports[n].mask; }
    Tev::Gui::MyIpAddressCtrl* get_gateway(int n) const { return ports[n].gateway; }
    Tev::Gui::MyTextCtrl* get_status() const { return status; }

private:
    struct Interface {
        Tev::Gui::MyCheckBox* enabled = nullptr;
        Tev::Gui::MyIpAddressCtrl* address = nullptr;
        Tev::Gui::MyIpAddressCtrl* mask = nullptr;
        Tev::Gui::MyIpAddressCtrl* gateway = nullptr;
        Tev::SharedPtr<Tev::Tunevo::Setting> address_setting;
        Tev::SharedPtr<Tev::Tunevo::Setting> mask_setting;
        Tev::SharedPtr<Tev::Tunevo::Setting> gateway_setting;
    };

    void update_enables();
    void on_enabled(wxCommandEvent& event);
    void on_address_text(wxCommandEvent& event);
    void on_control_focus(wxCommandEvent& event);

    Interface ports[2];
    Tev::Gui::MyTextCtrl* status = nullptr;
    Tev::SharedPtr<Tev::Tunevo::Setting> enable_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> status_setting;
};

} // namespace DevKvu
