// The deployment panel design of the JX293 and JX294 multi-point radios: a
// compact form of the radio's interface, operation mode, network and subnet
// settings over the deployment kit, its checks (jx29x_rules.h) run after
// every load and edit. A model's description decides what differs; each
// type's own DeploymentPanel, private to its source file, is this design
// with its model.
#pragma once

#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/radios/core/jx29x_rules.h"

#include <array>

class wxNotebook;
class wxStaticText;

namespace Tev::Gui {
class MyCheckBox;
class MyChoice;
class MySpinCtrl;
class MyTextCtrl;
}

namespace Radios {

class Jx29xPanel : public DeploymentKit::DeploymentFlow {
public:
    Jx29xPanel(const Jx29xModel& model, Device& device, wxNotebook* notebook, DeviceHost& host,
               const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager);

    const Jx29xModel& get_model() const { return model; }
    // The block of messages the last checks wrote (empty: none).
    const StrAsc& get_message_block() const { return message_block; }
    // The line beside the buttons that says why a print was refused.
    wxStaticText* get_status_line() const { return status_line; }

private:
    void load_controls() override;
    void show_load_failure(const std::exception& error) override;
    void update_state() override;
    bool refuse_print() override;

    // The setting identifier of a panel slot at the reported major version
    // (throws the unsupported text for a slot the version lacks), and that
    // setting from the manager.
    uint2 lookup_setting_id(uint4 index) const;
    Tev::SharedPtr<Tev::Tunevo::Setting> get_panel_setting(uint4 index) const;
    Tev::Tunevo::Setting& slot(uint4 index) const;
    int4 slot_value(uint4 index) const;
    // The operation mode code of the mode and slave/repeater settings, and
    // its store (the rules' own, jx29x_rules.h).
    static int4 read_operation_mode(const Tev::Tunevo::Setting& mode, const Tev::Tunevo::Setting& slave_repeater)
    {
        return jx29x_read_operation_mode(mode, slave_repeater);
    }
    static void write_operation_mode(int4 code, Tev::Tunevo::Setting& mode, Tev::Tunevo::Setting& slave_repeater)
    {
        jx29x_write_operation_mode(code, mode, slave_repeater);
    }
    // The choice refilled from the enumeration setting (std::bad_cast for
    // another kind: a load failure, like any other).
    void fill_enum_choice(Tev::Gui::MyChoice* choice, uint4 index);
    void fill_baud();
    void show_mode();
    void show_help_page();
    // The refusal of an edit told; the control shows the setting again.
    void refused(const std::exception& error);

    void on_interface(wxCommandEvent& event);
    void on_sdc(wxCommandEvent& event);
    void on_baud(wxCommandEvent& event);
    void on_mode(wxCommandEvent& event);
    void on_check(wxCommandEvent& event);
    void on_spin(wxCommandEvent& event);
    void on_focus(wxCommandEvent& event);
    // Runs an edit: its refusal restores the control, else the kit's after-edit.
    template <typename Write, typename Restore>
    void edit(Write write, Restore restore);

    const Jx29xModel& model;
    Tev::Gui::MyTextCtrl* serial = nullptr;
    Tev::Gui::MyTextCtrl* versions = nullptr;
    Tev::Gui::MyChoice* interface_choice = nullptr;
    Tev::Gui::MyChoice* sdc = nullptr;
    Tev::Gui::MyChoice* baud = nullptr;
    Tev::Gui::MyChoice* mode = nullptr;
    Tev::Gui::MyCheckBox* repeaters = nullptr;
    Tev::Gui::MySpinCtrl* network = nullptr;
    Tev::Gui::MySpinCtrl* frequency_key = nullptr;
    Tev::Gui::MyCheckBox* repeater_key = nullptr;
    Tev::Gui::MySpinCtrl* power = nullptr;
    Tev::Gui::MySpinCtrl* low_power = nullptr;
    Tev::Gui::MySpinCtrl* receive_subnet = nullptr;
    Tev::Gui::MySpinCtrl* transmit_subnet = nullptr;
    Tev::Gui::MySpinCtrl* radio_id = nullptr;
    wxStaticText* status_line = nullptr;
    std::array<Tev::SharedPtr<Tev::Tunevo::Setting>, jx29x_slot_count> settings;
    StrAsc help_text;
    StrAsc message_block;
};

} // namespace Radios
