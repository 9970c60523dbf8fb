// DevYv::Rs232SubPanel: the notebook's RS-232 page. The port's configuration
// decides which rows are on (the serial client's address and port only in
// "TCP Serial Client" mode and where the device has them; the neighbour
// ranges only in "Pelgram" mode); bridge mode "enable" turns all off. The
// neighbour ranges are edited in a list with Begin, End, Add/Change and
// Remove (NeighbourEditor) and written back to the neighbours setting after
// every change; an Add the setting has no room for is named in the red
// block. A refused ModBus time-out is named there as text 16, any other
// refused value with its label.
#pragma once

#include "apps/tunevo/devices/links/core/neighbour_editor.h"
#include "apps/tunevo/devices/links/sub_panel_base.h"

#include <map>

class wxButton;
class wxListCtrl;
class wxListEvent;

namespace Tev::Gui {
class MyChoice;
class MySpinCtrl;
class MyTextCtrl;
} // namespace Tev::Gui

namespace DevYv {

class Rs232SubPanel : public SubPanelBase {
public:
    enum ControlId {
        id_focus_first = 10349,
        id_configuration = 10350,
        id_baud_rate = 10351,
        id_service_port = 10352,
        id_beacon = 10353,
        id_verify = 10354,
        id_modbus_timeout = 10355,
        id_client_address = 10356,
        id_client_port = 10357,
        id_neighbours = 10358,
        id_begin = 10359,
        id_end = 10360,
        id_add = 10361,
        id_remove = 10362,
        id_focus_last = 10363,
    };

    explicit Rs232SubPanel(Deployment* deployment);

    void load_controls() override;
    wxString get_title() override;
    void check_settings(SubPanelBase* changed, std::vector<StrAsc>& messages) override;

    const NeighbourEditor& get_editor() const { return editor; }

private:
    void update_enabled_controls();
    void refresh_range_list();
    void store_ranges();
    void note(int id, const StrAsc& reason);
    void on_choice(wxCommandEvent& event);
    void on_value(wxCommandEvent& event);
    void on_range_bound_changed(wxCommandEvent& event);
    void on_range_selected(wxListEvent& event);
    void on_range_deselected(wxListEvent& event);
    void on_add_range(wxCommandEvent& event);
    void on_remove_range(wxCommandEvent& event);
    void on_control_focus(wxCommandEvent& event);
    uint4 begin_value() const;
    uint4 end_value() const;

    std::vector<SettingRow> rows;
    StrAsc error_text;
    std::map<int, StrAsc> refused;
    // The Add the neighbours setting had no room for; gone at the next edit.
    StrAsc ranges_refused;
    wxListCtrl* neighbours = nullptr;
    Tev::Gui::MySpinCtrl* begin = nullptr;
    Tev::Gui::MySpinCtrl* end = nullptr;
    wxButton* add = nullptr;
    wxButton* remove = nullptr;
    setting_handle neighbours_setting;
    NeighbourEditor editor;
    bool loading = false;
    // Set while the list is rebuilt: the selection it makes is no user's.
    bool refreshing = false;
};

} // namespace DevYv
