// DevKvu::TlsSubPanel: the logger's TLS status, its server connection limit,
// its TLS private key and certificate (loaded from PEM files or cleared) with
// the key's password, and the SFTP keys. A chosen file only fills the
// setting; it reaches the logger with the other settings at Apply.
#pragma once

#include "apps/tunevo/devices/kvu/core/tls_rules.h"
#include "apps/tunevo/devices/kvu/sub_panel_base.h"
#include "gui/controls_fwd.h"

class wxStaticText;

namespace DevKvu {

class TlsSubPanel : public SubPanelBase {
public:
    enum ControlId {
        id_focus_first = 8899,
        id_status = 8900,
        id_max_connections = 8901,
        id_set_key = 8902,
        id_clear_key = 8903,
        id_set_certificate = 8904,
        id_clear_certificate = 8905,
        id_key_password = 8906,
        id_set_sftp_key = 8907,
        id_clear_sftp_key = 8908,
        id_sftp_public_key = 8909,
        id_focus_last = 8910,
    };

    explicit TlsSubPanel(Deployment* deployment);

    void refresh_from_settings() override;

    Tev::Gui::MyButton* get_button(int id) const;
    wxStaticText* get_key_label() const { return key_label; }
    wxStaticText* get_certificate_label() const { return certificate_label; }
    wxStaticText* get_sftp_label() const { return sftp_label; }
    Tev::Gui::MyTextCtrl* get_sftp_public_key() const { return sftp_public_key; }

private:
    StrAsc key_label_text(const Tev::Tunevo::SettingComp::CompBase& key) const;
    void on_set_file(wxCommandEvent& event);
    // Each Set button's own handler; all three pass to on_set_file.
    void on_set_private_key(wxCommandEvent& event) { on_set_file(event); }
    void on_set_certificate(wxCommandEvent& event) { on_set_file(event); }
    void on_set_sftp_key(wxCommandEvent& event) { on_set_file(event); }
    void on_clear(wxCommandEvent& event);
    // Each Clear button's own handler; all three pass to on_clear.
    void on_clear_private_key(wxCommandEvent& event) { on_clear(event); }
    void on_clear_certificate(wxCommandEvent& event) { on_clear(event); }
    void on_clear_sftp_key(wxCommandEvent& event) { on_clear(event); }
    void on_max_connections_text(wxCommandEvent& event);
    void on_key_password_text(wxCommandEvent& event);
    void on_sftp_public_key_text(wxCommandEvent& event);
    void on_control_focus(wxCommandEvent& event);

    Tev::Gui::MyTextCtrl* status = nullptr;
    Tev::Gui::MySpinCtrl* max_connections = nullptr;
    Tev::Gui::MyButton* set_key = nullptr;
    Tev::Gui::MyButton* clear_key = nullptr;
    wxStaticText* key_label = nullptr;
    Tev::Gui::MyTextCtrl* key_password = nullptr;
    Tev::Gui::MyButton* set_certificate = nullptr;
    Tev::Gui::MyButton* clear_certificate = nullptr;
    wxStaticText* certificate_label = nullptr;
    Tev::Gui::MyTextCtrl* sftp_public_key = nullptr;
    Tev::Gui::MyButton* set_sftp_key = nullptr;
    Tev::Gui::MyButton* clear_sftp_key = nullptr;
    wxStaticText* sftp_label = nullptr;

    Tev::SharedPtr<Tev::Tunevo::Setting> status_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> max_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> key_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> password_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> certificate_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> sftp_public_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> sftp_key_setting;
};

} // namespace DevKvu
