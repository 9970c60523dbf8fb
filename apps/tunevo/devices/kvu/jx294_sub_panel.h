// DevKvu::Jx294SubPanel: the page of a logger with a built-in JX294 radio on
// a daughter board. It shows the board's serial number and software
// versions and edits the radio's operating parameters; choosing the mode
// also writes the repeater flag the logger keeps beside it.
#pragma once

#include "apps/tunevo/devices/kvu/sub_panel_base.h"
#include "gui/controls_fwd.h"

namespace DevKvu {

// The controls exist from construction on, but the setting handles stay empty until
// refresh_from_settings runs, so that call has to come before any edit.
class Jx294SubPanel : public SubPanelBase {
public:
    // The order matters: handlers are bound to the range from id_enabled to id_transmit_subnet,
    // and focus to the range between the two focus ids. A new control needs an id inside both. The
    // focus ids, 9019 and 9032, only mark the ends and belong to no control.
    enum ControlId {
        id_focus_first = 9019,
        id_enabled = 9020,
        id_serial = 9021,
        id_versions = 9022,
        id_mode = 9023,
        id_repeaters_used = 9024,
        id_network = 9025,
        id_frequency = 9026,
        id_repeater_key = 9027,
        id_power = 9028,
        id_low_power = 9029,
        id_receive_subnet = 9030,
        id_transmit_subnet = 9031,
        id_focus_last = 9032,
    };

    explicit Jx294SubPanel(Deployment* deployment);

    void refresh_from_settings() override;
    void on_settings_changed(SubPanelBase* changed, std::vector<StrAsc>& messages) override;

    Tev::Gui::MyCheckBox* get_enabled() const { return enabled; }
    Tev::Gui::MyTextCtrl* get_serial() const { return serial; }
    Tev::Gui::MyTextCtrl* get_versions() const { return versions; }
    Tev::Gui::MyChoice* get_mode() const { return mode; }
    Tev::Gui::MyCheckBox* get_repeaters_used() const { return repeaters_used; }
    Tev::Gui::MyCheckBox* get_repeater_key() const { return repeater_key; }
    // Null for an id that is not one of the six spin controls.
    Tev::Gui::MySpinCtrl* get_spin(int id) const;

private:
    void update_enables();
    void on_check(wxCommandEvent& event);
    void on_mode(wxCommandEvent& event);
    void on_spin(wxCommandEvent& event);
    void on_focus(wxCommandEvent& event);
    Tev::SharedPtr<Tev::Tunevo::Setting>* setting_of(int id);

    // Plain pointers, because each control is created with this panel as its parent and wxWidgets
    // destroys children with their parent. They must not be deleted here.
    Tev::Gui::MyCheckBox* enabled = nullptr;
    Tev::Gui::MyTextCtrl* serial = nullptr;
    Tev::Gui::MyTextCtrl* versions = nullptr;
    Tev::Gui::MyChoice* mode = nullptr;
    Tev::Gui::MyCheckBox* repeaters_used = nullptr;
    Tev::Gui::MySpinCtrl* network = nullptr;
    Tev::Gui::MySpinCtrl* frequency = nullptr;
    Tev::Gui::MyCheckBox* repeater_key = nullptr;
    Tev::Gui::MySpinCtrl* power = nullptr;
    Tev::Gui::MySpinCtrl* low_power = nullptr;
    Tev::Gui::MySpinCtrl* receive_subnet = nullptr;
    Tev::Gui::MySpinCtrl* transmit_subnet = nullptr;

    // Replaced on every refresh. repeater_flag_setting has no control of its own and changes only
    // with the mode.
    Tev::SharedPtr<Tev::Tunevo::Setting> enabled_setting, serial_setting, daughter_setting, module_setting,
        mode_setting, repeater_flag_setting, repeaters_used_setting, network_setting, frequency_setting,
        repeater_key_setting, power_setting, low_power_setting, receive_setting, transmit_setting;
};

} // namespace DevKvu
