// The YV310's "Deployment" page: six pages of controls (the device and its
// Ethernet side, Pelgram over TCP, RS-485, RS-232, QR I/O, Wendrel), each
// control editing one setting found by the catalogue's major version; the
// help window with the red block of what the settings check finds; the
// kit's five buttons. Choices are read by option position; the neighbour
// ranges are edited as the short text the device keeps.
#pragma once

#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/links/core/yv310_rules.h"
#include "foundation/range_list.h"
#include "foundation/shared_ptr.h"
#include "tunevo/settings/setting.h"

#include <vector>

class wxListEvent;
class wxNotebook;
class wxStaticText;

namespace Tev::Gui {
class MyButton;
class MyChoice;
class MyListCtrl;
class MySpinCtrl;
} // namespace Tev::Gui

namespace DevYv {
class DevYv31x;
}

namespace DevYv::Yv310 {

class DeploymentPanel : public DeploymentKit::DeploymentFlow {
public:
    using setting_handle = Tev::SharedPtr<Tev::Tunevo::Setting>;

    DeploymentPanel(DevYv31x& device, wxNotebook* parent, DeviceHost& host, const manager_handle& manager);

    wxNotebook* get_notebook() const { return notebook; }
    const std::vector<StrAsc>& get_warnings() const { return warnings; }
    const StrAsc& get_help_text() const { return help_text; }
    bool is_ip_enabled() const;

protected:
    void load_controls() override;
    void show_load_failure(const std::exception& error) override;
    void update_state() override;

private:
    struct RowRecord {
        Row row;
        int id;
        wxStaticText* label;
        wxWindow* control;
        setting_handle setting;
    };
    struct RangeBox {
        RangeBox(Row row, int list_id) : row(row), list_id(list_id) {}
        Row row;
        int list_id;
        Tev::Gui::MyListCtrl* list = nullptr;
        Tev::Gui::MySpinCtrl* begin = nullptr;
        Tev::Gui::MySpinCtrl* end = nullptr;
        Tev::Gui::MyButton* add = nullptr;
        Tev::Gui::MyButton* remove = nullptr;
        setting_handle setting;
        Tev::RangeList ranges;
    };

    wxWindow* make_page(int page_id, uint4 title, bool with_ranges);
    void add_row(wxWindow* page, wxSizer* grid, Row row, int id, uint4 label);
    wxSizer* make_range_box(wxWindow* page, RangeBox& box, uint4 title, uint4 begin, uint4 end, uint4 add,
                            uint4 remove);
    RowRecord* row_of(int id);
    RangeBox* box_of(int id);
    Positions positions() const;
    int choice_position(int id) const;
    int spin_value(int id) const;
    bool accepting() const { return loaded && !updating; }
    void apply(const Enables& enables);
    // The RS-232 enable rule over the controls as they stand.
    void apply_rs232_rules();
    bool has_telnet();

    bool store_choice(int id, uint4 caption);
    void on_choice(wxCommandEvent& event);
    // Each configuration choice's own handler; on_choice does the work.
    void on_ethernet_port(wxCommandEvent& event);
    void on_tcp_server(wxCommandEvent& event);
    void on_tcp_client(wxCommandEvent& event);
    void on_rs485_config(wxCommandEvent& event);
    void on_rs232_config(wxCommandEvent& event);
    void on_qrio_config(wxCommandEvent& event);
    void on_wendrel_config(wxCommandEvent& event);
    // Ctrl+Page Down and Ctrl+Page Up step through the notebook's pages.
    void on_next_page(wxCommandEvent& event);
    void on_previous_page(wxCommandEvent& event);
    void on_simple_choice(wxCommandEvent& event);
    void on_spin_changed(wxCommandEvent& event);
    void on_text_changed(wxCommandEvent& event);
    void on_add_range(wxCommandEvent& event);
    void on_remove_range(wxCommandEvent& event);
    void on_range_selected(wxListEvent& event);
    void on_range_bound_changed(wxCommandEvent& event);
    void on_control_focus(wxCommandEvent& event);
    void store_ranges(RangeBox& box);
    void load_range_list(RangeBox& box);
    void show_range_buttons(RangeBox& box);

    // The check over the controls; true when it found nothing.
    bool check_settings();
    void show_help_page();

    wxNotebook* notebook = nullptr;
    std::vector<RowRecord> rows;
    RangeBox rs485_box{row_rs485_neighbours, id_rs485_list};
    RangeBox rs232_box{row_rs232_neighbours, id_rs232_list};
    StrAsc help_text;
    bool reading_shown = true;
    std::vector<StrAsc> warnings;
};

} // namespace DevYv::Yv310
