// What the JX263 and JX281 radios' deployment panels share: an inner
// notebook of a radio page and the Pelgram page, the controls both radio
// pages hold, and every edit, check and help step that works alike. A
// model's panel lays out its radio page, adds its own controls and says
// where the two differ (the model's description below, a few hooks).
#pragma once

#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/radios/core/jx2xx_rules.h"
#include "foundation/range_list.h"
#include "foundation/shared_ptr.h"
#include "tunevo/settings/setting.h"

#include <wx/panel.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <utility>

class wxNotebook;
class wxListEvent;
class wxStaticText;

namespace Tev::Gui {
class MyButton;
class MyChoice;
class MyListCtrl;
class MySpinCtrl;
class MyTextCtrl;
}

namespace Radios {

// The window ids both panels use.
enum Jx2xxId : int {
    jx2xx_id_apply = 1,
    jx2xx_id_cancel = 2,
    jx2xx_id_defaults = 3,
    jx2xx_id_read_file = 4,
    jx2xx_id_summary = 5,
    jx2xx_id_help = 6,
    jx2xx_id_notebook = 7,
    jx2xx_id_radio_page = 100,
    jx2xx_id_serial = 101,
    jx2xx_id_os_version = 102,
    jx2xx_id_interface = 103,
    jx2xx_id_hop = 104,
    jx2xx_id_net = 105,
    jx2xx_id_radio = 106,
    jx2xx_id_power = 107,
    jx2xx_id_retry = 108,
    jx2xx_id_pelgram_page = 200,
    jx2xx_id_protocol = 201,
    jx2xx_id_pelgram_address = 202,
    jx2xx_id_beacon = 203,
    jx2xx_id_verify = 204,
    jx2xx_id_router = 205,
    jx2xx_id_neighbours_box = 206,
    jx2xx_id_neighbours = 207,
    jx2xx_id_begin = 208,
    jx2xx_id_end = 209,
    jx2xx_id_add_range = 210,
    jx2xx_id_remove_range = 211,
};

// Fills the choice from the setting's first component: afresh (the choice
// appends), the stored value selected, nothing selected when no item holds
// it. A first component that is no enumeration leaves the choice as it was
// (false).
bool fill_enum_choice(Tev::Gui::MyChoice& choice, const Tev::Tunevo::Setting& setting);

// The Pelgram page: the radio's Pelgram address, beacon and verify
// intervals, central router, and the allowed-neighbour ranges as a list with
// Begin and End bounds and the Add Range and Remove Range buttons. The page
// edits its range list; the panel stores it (store) when it changed, and
// says whether edits count now (editable).
class PelgramPage : public wxPanel {
public:
    PelgramPage(wxWindow* parent, const Tev::LocalStringLoader& texts);

    std::function<bool()> editable;
    std::function<void()> store;

    // The ranges of the setting's pairs, into the list and the control.
    void load_ranges(const Tev::Tunevo::Setting& neighbours);
    const Tev::RangeList& get_ranges() const { return ranges; }

    Tev::Gui::MySpinCtrl* address = nullptr;
    Tev::Gui::MySpinCtrl* beacon = nullptr;
    Tev::Gui::MySpinCtrl* verify = nullptr;
    Tev::Gui::MySpinCtrl* router = nullptr;
    Tev::Gui::MyListCtrl* list = nullptr;
    Tev::Gui::MySpinCtrl* begin = nullptr;
    Tev::Gui::MySpinCtrl* end = nullptr;
    Tev::Gui::MyButton* add = nullptr;
    Tev::Gui::MyButton* remove = nullptr;

private:
    void on_range_edited(wxCommandEvent& event);
    void on_range_selected(wxListEvent& event);
    void on_add_range(wxCommandEvent& event);
    void on_remove_range(wxCommandEvent& event);

    Tev::RangeList ranges;
};

// What tells the two radios apart for the shared steps.
struct Jx2xxModel {
    const Tev::LocalStringLoader& texts;
    // Slots of the shared roles.
    uint4 serial, interface_slot, hop, addresses, power_a, retry_a, baud, protocol, pelgram_address, beacon, verify,
        router, neighbours, os_version;
    int baud_id;
    // The OS version's label.
    uint4 os_version_text;
};

class Jx2xxPanel : public DeploymentKit::DeploymentFlow {
public:
    Jx2xxPanel(wxWindow* parent, Device& device, DeviceHost& host, const manager_handle& manager,
               const Jx2xxModel& model);

    wxNotebook* get_pages() const { return pages; }
    PelgramPage* get_pelgram_page() const { return pelgram; }

protected:
    // The model's constructor, once its radio page is laid out: the panel's
    // own layout, the bindings, the manager.
    void finish();

    // The settings of that major version, bound by slot (throws what fails).
    virtual std::vector<uint4> slots_for(uint1 major) const = 0;
    virtual const DeploymentKit::SettingIdTable& setting_ids() const = 0;
    // After the shared controls are filled: the model's own.
    virtual void load_model_controls() {}
    // The checks on what the controls show.
    virtual Jx2xxState check(Jx2xxInputs in) const = 0;
    virtual void show_model_state(const Jx2xxState&) {}
    // The interface's value was written: the model's own follow-ups.
    virtual void interface_written(int4) {}
    // The setting and component of a setting control's help (false: none).
    virtual bool help_source(int id, uint4& slot, StrAsc& component) const;
    // Ctrl+Tab and Ctrl+Shift+Tab on the inner notebook.
    virtual void step_page(wxCommandEvent& event, bool forward) = 0;

    Tev::Tunevo::Setting& slot(uint4 index) const;
    bool has_slot(uint4 index) const { return index < settings.size() && !settings[index].is_null(); }
    wxStaticText* make_label(wxWindow* parent, uint4 text) const;
    // A row of the radio page's grid: the label at the right of its cell,
    // then the line.
    static void add_grid_row(wxSizer& grid, wxWindow* label, wxSizer* line);
    // Controls in a line, each after a spacer of the width given (0: none).
    static wxSizer* control_line(std::initializer_list<std::pair<wxWindow*, int>> parts);
    wxString text(uint4 id) const;

    const Jx2xxModel& model;
    wxNotebook* pages = nullptr;
    wxPanel* radio_page = nullptr;
    PelgramPage* pelgram = nullptr;
    Tev::Gui::MySpinCtrl* serial = nullptr;
    Tev::Gui::MyTextCtrl* os_version = nullptr;
    Tev::Gui::MyChoice* interface_choice = nullptr;
    Tev::Gui::MyChoice* protocol = nullptr;
    Tev::Gui::MyChoice* baud = nullptr;
    Tev::Gui::MySpinCtrl* hop = nullptr;
    Tev::Gui::MySpinCtrl* net = nullptr;
    Tev::Gui::MySpinCtrl* radio = nullptr;
    Tev::Gui::MyChoice* power = nullptr;
    Tev::Gui::MyChoice* retry = nullptr;
    std::array<Tev::SharedPtr<Tev::Tunevo::Setting>, 24> settings;

private:
    void load_controls() override;
    void show_load_failure(const std::exception& error) override;
    void update_state() override;

    // The setting identifier of a panel slot at that major version (throws
    // the unsupported text for a slot the version lacks).
    uint2 lookup_setting_id(uint1 major, uint4 index) const;
    void select_row(Tev::Gui::MyChoice& choice, uint4 first_slot, std::size_t count);
    // The power mode and retry level rows as the settings hold them: the
    // one loader over both tables.
    void load_power_mode() { select_row(*power, model.power_a, 4); }
    void load_retry_level() { select_row(*retry, model.retry_a, 3); }
    void write_power(std::size_t row);
    void store_retry_level(int row, bool select);
    void store_ranges();
    void show_help_page();
    void edit_failed(const std::exception& error);

    void on_value_changed(wxCommandEvent& event);
    // The value of the spin control of that id into its setting.
    void store_spin_value(int id);
    void on_net_refused(wxCommandEvent& event);
    void on_active_interface_changed(wxCommandEvent& event);
    void on_protocol_changed(wxCommandEvent& event);
    void on_baud_rate_changed(wxCommandEvent& event);
    void store_power_mode(wxCommandEvent& event);
    void on_retry_level_changed(wxCommandEvent& event);
    void on_focus(wxCommandEvent& event);
    void on_step(wxCommandEvent& event);

    StrAsc help_text;
    StrAsc warning_block;
    // Set while the net address is corrected: the spin's own notices of it
    // are not a further edit.
    bool correcting_net = false;
};

} // namespace Radios
