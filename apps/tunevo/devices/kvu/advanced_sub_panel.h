// DevKvu::AdvancedSubPanel: the logger's Pelgram routing role and packet
// limits, its USR: drive size, the SDC baud rate, the RS-232 port's power and
// handshake, and the files its files manager keeps. Which optional groups
// the page has is decided once, from the settings the logger has as the
// page is built.
#pragma once

#include "apps/tunevo/devices/kvu/core/advanced_rules.h"
#include "apps/tunevo/devices/kvu/sub_panel_base.h"
#include "gui/controls_fwd.h"

#include <array>

namespace DevKvu {

class AdvancedSubPanel : public SubPanelBase {
public:
    enum ControlId {
        id_focus_first = 9099,
        id_is_router = 9100,
        id_allocation,
        id_max_packet,
        id_drive_size,
        id_sdc_baud_rate,
        id_always_on,
        id_buffer_size,
        id_timeout,
        id_files_address = 9110,   // to 9113
        id_files_name = 9114,      // to 9117
        id_files_count = 9118,     // to 9121
        id_focus_last = 9122,
    };
    static constexpr std::size_t rows = AdvancedSubPanelHelpers::files_rows;

    explicit AdvancedSubPanel(Deployment* deployment);

    void refresh_from_settings() override;

    Tev::Gui::MyChoice* get_choice(int id) const;
    Tev::Gui::MySpinCtrl* get_spin(int id) const;
    // The files manager's row controls; null without the setting.
    Tev::Gui::MySpinCtrl* get_files_address(std::size_t row) const { return files_address[row]; }
    Tev::Gui::MyTextCtrl* get_files_name(std::size_t row) const { return files_name[row]; }
    Tev::Gui::MySpinCtrl* get_files_count(std::size_t row) const { return files_count[row]; }
    // The labels of the main grid, in order.
    std::vector<wxString> main_labels() const;

private:
    void on_choice(wxCommandEvent& event);
    void on_spin(wxCommandEvent& event);
    void on_files(wxCommandEvent& event);
    void on_focus(wxCommandEvent& event);
    void apply_files_enables();

    Tev::Gui::MyChoice* is_router = nullptr;
    Tev::Gui::MySpinCtrl* allocation = nullptr;
    Tev::Gui::MySpinCtrl* max_packet = nullptr;
    Tev::Gui::MySpinCtrl* drive_size = nullptr;
    Tev::Gui::MyChoice* sdc_baud_rate = nullptr;
    Tev::Gui::MyChoice* always_on = nullptr;
    Tev::Gui::MySpinCtrl* buffer_size = nullptr;
    Tev::Gui::MySpinCtrl* timeout = nullptr;
    std::array<Tev::Gui::MySpinCtrl*, rows> files_address{};
    std::array<Tev::Gui::MyTextCtrl*, rows> files_name{};
    std::array<Tev::Gui::MySpinCtrl*, rows> files_count{};
    std::vector<wxWindow*> main_label_windows;

    Tev::SharedPtr<Tev::Tunevo::Setting> router_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> allocation_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> baud_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> packet_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> drive_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> rs232_setting;
    Tev::SharedPtr<Tev::Tunevo::Setting> files_setting;
};

} // namespace DevKvu
