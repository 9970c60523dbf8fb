// DevKvu::DataloggerSubPanel: the logger's identity (serial number,
// operating-system version, station name, Pelgram address) and its Pelgram
// security (three codes, the encryption key and the Pelgram/TCP password,
// each of the last two typed twice).
#pragma once

#include "apps/tunevo/devices/kvu/sub_panel_base.h"
#include "gui/controls_fwd.h"

namespace DevKvu {

class DataloggerSubPanel : public SubPanelBase {
public:
    enum ControlId {
        id_serial = 7300,
        id_os_version,
        id_station,
        id_address,
        id_code_1,
        id_code_2,
        id_code_3,
        id_key,
        id_key_confirm,
        id_password,
        id_password_confirm,
    };

    explicit DataloggerSubPanel(Deployment* deployment);

    void refresh_from_settings() override;
    void on_settings_changed(SubPanelBase* changed, std::vector<StrAsc>& messages) override;

    Tev::Gui::MyTextCtrl* get_text(int id) const;
    Tev::Gui::MySpinCtrl* get_spin(int id) const;

private:
    void on_text(wxCommandEvent& event);
    void on_spin(wxCommandEvent& event);
    void on_focus(wxCommandEvent& event);
    // What stands in the four confirmation fields now.
    std::vector<uint4> mismatches() const;

    Tev::Gui::MyTextCtrl* serial = nullptr;
    Tev::Gui::MyTextCtrl* os_version = nullptr;
    Tev::Gui::MyTextCtrl* station = nullptr;
    Tev::Gui::MySpinCtrl* address = nullptr;
    Tev::Gui::MySpinCtrl* codes[3] = {};
    Tev::Gui::MyTextCtrl* key = nullptr;
    Tev::Gui::MyTextCtrl* key_confirm = nullptr;
    Tev::Gui::MyTextCtrl* password = nullptr;
    Tev::Gui::MyTextCtrl* password_confirm = nullptr;

    Tev::SharedPtr<Tev::Tunevo::Setting> serial_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> os_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> station_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> address_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> codes_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> key_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> password_setting;
};

} // namespace DevKvu
