// DevKvu::NetworkSubPanel: the logger's network services (HTTP, HTTPS, FTP,
// Telnet, Ping), the FTP account, the Pelgram/TCP service port and up to
// four Pelgram/TCP clients. Clients beyond the four rows are kept and
// written back after them, so an edit loses none.
#pragma once

#include "apps/tunevo/devices/kvu/core/network_rules.h"
#include "apps/tunevo/devices/kvu/sub_panel_base.h"
#include "gui/controls_fwd.h"

#include <array>

class wxStaticText;

namespace DevKvu {

class NetworkSubPanel : public SubPanelBase {
public:
    enum ControlId {
        id_focus_first = 8799,
        id_http = 8800,
        id_https = 8801,
        id_ftp = 8802,
        id_telnet = 8803,
        id_ping = 8804,
        id_edit_user_file = 8805,
        id_ftp_user = 8806,
        id_ftp_password = 8807,
        id_ftp_confirm = 8808,
        id_port = 8809,
        id_client_address = 8810,   // to 8813
        id_client_port = 8814,      // to 8817
        id_focus_last = 8818,
    };
    static constexpr std::size_t rows = NetworkSubPanelHelpers::client_rows;

    explicit NetworkSubPanel(Deployment* deployment);

    void refresh_from_settings() override;
    void on_settings_changed(SubPanelBase* changed, std::vector<StrAsc>& messages) override;

    // The service's box (0 HTTP to 4 Ping); null for HTTPS on a model without it.
    Tev::Gui::MyCheckBox* get_service_box(int4 service) const { return service_boxes[std::size_t(service)]; }
    Tev::Gui::MyTextCtrl* get_ftp_user() const { return ftp_user; }
    Tev::Gui::MyTextCtrl* get_ftp_password() const { return ftp_password; }
    Tev::Gui::MyTextCtrl* get_ftp_confirm() const { return ftp_confirm; }
    Tev::Gui::MySpinCtrl* get_port() const { return port_spin; }
    Tev::Gui::MyTextCtrl* get_client_address(std::size_t row) const { return client_addresses[row]; }
    Tev::Gui::MySpinCtrl* get_client_port(std::size_t row) const { return client_ports[row]; }
    Tev::Gui::MyButton* get_edit_button() const { return edit_button; }
    wxStaticText* get_more_clients_note() const { return more_clients; }

private:
    void on_service(wxCommandEvent& event);
    // Each service box's own handler; all five pass to on_service.
    void on_http_changed(wxCommandEvent& event) { on_service(event); }
    void on_https_changed(wxCommandEvent& event) { on_service(event); }
    void on_ftp_changed(wxCommandEvent& event) { on_service(event); }
    void on_telnet_changed(wxCommandEvent& event) { on_service(event); }
    void on_ping_changed(wxCommandEvent& event) { on_service(event); }
    void on_ftp_user_changed(wxCommandEvent& event);
    void on_ftp_password_changed(wxCommandEvent& event);
    void on_port_changed(wxCommandEvent& event);
    void on_client_changed(wxCommandEvent& event);
    void on_control_focus(wxCommandEvent& event);
    // Opens the user-file editor on the server's "logger", its realm the
    // station name, its "Hide After Save" the connection's flag.
    void on_edit_user_file(wxCommandEvent& event);
    void enable_ftp_fields();
    void apply_row_enables(std::size_t changed);

    std::array<Tev::Gui::MyCheckBox*, 5> service_boxes{};
    Tev::Gui::MyButton* edit_button = nullptr;
    Tev::Gui::MyTextCtrl* ftp_user = nullptr;
    Tev::Gui::MyTextCtrl* ftp_password = nullptr;
    Tev::Gui::MyTextCtrl* ftp_confirm = nullptr;
    Tev::Gui::MySpinCtrl* port_spin = nullptr;
    std::array<Tev::Gui::MyTextCtrl*, rows> client_addresses{};
    std::array<Tev::Gui::MySpinCtrl*, rows> client_ports{};
    wxStaticText* more_clients = nullptr;

    Tev::SharedPtr<Tev::Tunevo::Setting> services;
    Tev::SharedPtr<Tev::Tunevo::Setting> ftp;
    Tev::SharedPtr<Tev::Tunevo::Setting> port;
    Tev::SharedPtr<Tev::Tunevo::Setting> clients;
    std::vector<NetworkSubPanelHelpers::client_row> kept_clients;
    StrAsc user_message;
    StrAsc password_message;
};

} // namespace DevKvu
