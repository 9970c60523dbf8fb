// DevKvu::PortsSubPanel: the logger's communication ports, one at a time:
// the baud rate, the Pelgram beacon and verify intervals, on some models the
// port's configuration, and the ranges of Pelgram addresses it takes as
// neighbours. Which ports a model has is the model's table; a port is
// offered when the logger has one of its four main settings.
#pragma once

#include "apps/tunevo/devices/kvu/core/ports_rules.h"
#include "apps/tunevo/devices/kvu/sub_panel_base.h"
#include "foundation/range_list.h"
#include "gui/controls_fwd.h"

#include <deque>

class wxListEvent;
class wxStaticText;

namespace DevKvu {

namespace PortsSubPanelHelpers {

// One port the page offers: its row and its settings (empty when the row
// names none or the logger lacks it).
struct port_type {
    port_desc_type desc;
    Tev::SharedPtr<Tev::Tunevo::Setting> baud_rate;
    Tev::SharedPtr<Tev::Tunevo::Setting> beacon_interval;
    Tev::SharedPtr<Tev::Tunevo::Setting> verify_interval;
    Tev::SharedPtr<Tev::Tunevo::Setting> neighbours;
    Tev::SharedPtr<Tev::Tunevo::Setting> configuration;
};

} // namespace PortsSubPanelHelpers

class PortsSubPanel : public SubPanelBase {
public:
    enum ControlId {
        id_focus_first = 7399,
        id_port = 7400,
        id_baud_rate = 7401,
        id_configuration = 7402,
        id_beacon = 7403,
        id_verify = 7404,
        id_ranges = 7405,
        id_begin = 7406,
        id_end = 7407,
        id_add = 7408,
        id_remove = 7409,
        id_focus_last = 7410,
    };
    using port_handle = Tev::SharedPtr<PortsSubPanelHelpers::port_type>;

    explicit PortsSubPanel(Deployment* deployment);

    void refresh_from_settings() override;
    void on_settings_changed(SubPanelBase* changed, std::vector<StrAsc>& messages) override;

    void load_port(std::size_t index);
    void refresh_neighbour_list();
    void store_neighbours();

    const std::deque<port_handle>& get_ports() const { return ports; }
    const Tev::RangeList& get_ranges() const { return ranges; }
    Tev::Gui::MyChoice* get_port_choice() const { return port_choice; }
    Tev::Gui::MyChoice* get_baud_choice() const { return baud_choice; }
    Tev::Gui::MyChoice* get_configuration_choice() const { return configuration_choice; }
    Tev::Gui::MySpinCtrl* get_spin(int id) const;
    Tev::Gui::MyListCtrl* get_range_list() const { return range_list; }
    Tev::Gui::MyButton* get_add_button() const { return add_button; }
    Tev::Gui::MyButton* get_remove_button() const { return remove_button; }

    // The handlers, as the controls' events call them.
    void on_port_choice(wxCommandEvent& event);
    void on_baud_rate_choice(wxCommandEvent& event);
    void on_configuration_choice(wxCommandEvent& event);
    void on_interval_text(wxCommandEvent& event);
    // Each interval field's own handler; both pass to on_interval_text.
    void on_beacon_interval_text(wxCommandEvent& event) { on_interval_text(event); }
    void on_verify_interval_text(wxCommandEvent& event) { on_interval_text(event); }
    void on_range_selected(wxListEvent& event);
    void on_range_deselected(wxListEvent& event);
    void on_range_text(wxCommandEvent& event);
    void on_add_range(wxCommandEvent& event);
    void on_remove_range(wxCommandEvent& event);
    void on_control_focus(wxCommandEvent& event);

private:
    port_handle selected_port() const;
    void apply_enable_rules();
    void enable_neighbours(bool enable);

    Tev::Gui::MyChoice* port_choice = nullptr;
    Tev::Gui::MyChoice* baud_choice = nullptr;
    Tev::Gui::MyChoice* configuration_choice = nullptr;
    Tev::Gui::MySpinCtrl* beacon = nullptr;
    Tev::Gui::MySpinCtrl* verify = nullptr;
    Tev::Gui::MyListCtrl* range_list = nullptr;
    Tev::Gui::MySpinCtrl* begin = nullptr;
    Tev::Gui::MySpinCtrl* end = nullptr;
    Tev::Gui::MyButton* add_button = nullptr;
    Tev::Gui::MyButton* remove_button = nullptr;

    std::deque<port_handle> ports;
    Tev::RangeList ranges;
    int4 selected_range = -1;
};

} // namespace DevKvu
