// DevKvu::Jx271SubPanel: the "Radio" page of a logger with a built-in JX271
// radio: on/off, the model, network ID, hop sequence, protocol, power mode
// and retry level, and one further setting of the radio shown as a table.
#pragma once

#include "apps/tunevo/devices/kvu/sub_panel_base.h"
#include "gui/controls_fwd.h"

namespace DevKvu {

class Jx271SubPanel : public SubPanelBase {
public:
    enum ControlId {
        id_focus_first = 9099,
        id_enabled = 9100,
        id_model = 9101,
        id_network = 9102,
        id_hop = 9103,
        id_protocol = 9104,
        id_power_mode = 9105,
        id_retry_level = 9106,
        id_table = 9107,
        id_focus_last = 9108,
    };

    explicit Jx271SubPanel(Deployment* deployment);

    void refresh_from_settings() override;
    void on_settings_changed(SubPanelBase* changed, std::vector<StrAsc>& messages) override;

    Tev::Gui::MyCheckBox* get_enabled() const { return enabled; }
    Tev::Gui::MyTextCtrl* get_model() const { return model; }
    Tev::Gui::MySpinCtrl* get_network() const { return network; }
    Tev::Gui::MySpinCtrl* get_hop() const { return hop; }
    Tev::Gui::MyChoice* get_choice(int id) const;
    Tev::Gui::MyHtmlWindow* get_table() const { return table; }
    const std::string& get_table_html() const { return table_html; }

private:
    void update_enables();
    void fill_enum_choice(Tev::Gui::MyChoice* choice, const Tev::SharedPtr<Tev::Tunevo::Setting>& setting);
    void build_table_html();
    void on_radio_enabled_check(wxCommandEvent& event);
    void on_spin(wxCommandEvent& event);
    // Each spin field's own handler; both pass to on_spin.
    void on_network_id_text(wxCommandEvent& event) { on_spin(event); }
    void on_hop_sequence_text(wxCommandEvent& event) { on_spin(event); }
    void on_choice(wxCommandEvent& event);
    // Each choice's own handler; all three pass to on_choice.
    void on_protocol_choice(wxCommandEvent& event) { on_choice(event); }
    void on_power_mode_choice(wxCommandEvent& event) { on_choice(event); }
    void on_retry_level_choice(wxCommandEvent& event) { on_choice(event); }
    void on_control_focus(wxCommandEvent& event);
    Tev::SharedPtr<Tev::Tunevo::Setting>* setting_of(int id);

    Tev::Gui::MyCheckBox* enabled = nullptr;
    Tev::Gui::MyTextCtrl* model = nullptr;
    Tev::Gui::MySpinCtrl* network = nullptr;
    Tev::Gui::MySpinCtrl* hop = nullptr;
    Tev::Gui::MyChoice* protocol = nullptr;
    Tev::Gui::MyChoice* power_mode = nullptr;
    Tev::Gui::MyChoice* retry_level = nullptr;
    Tev::Gui::MyHtmlWindow* table = nullptr;
    std::string table_html;

    Tev::SharedPtr<Tev::Tunevo::Setting> enabled_setting, model_setting, network_setting, hop_setting,
        protocol_setting, power_setting, retry_setting, table_setting;
};

} // namespace DevKvu
