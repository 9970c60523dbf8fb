/*
 * Shows one port at a time and edits its baud rate, intervals, configuration and neighbour address
 * ranges. refresh_from_settings collects the ports the logger offers, and load_port copies the
 * chosen one's settings into the controls, with loading set so that the choice and interval
 * handlers write nothing. Those handlers find the port again through selected_port, write to its
 * settings and tell the deployment. Neighbour edits change the member ranges first, and
 * store_neighbours then writes the whole list back as one text.
 */
#include "apps/tunevo/devices/kvu/ports_sub_panel.h"

#include "apps/tunevo/devices/kvu/core/ports_texts.h"
#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <typeinfo>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::Setting;

namespace DevKvu {

using PortsSubPanelHelpers::port_type;

namespace {

// Fills the choice from the setting's first component, which must be an
// enumeration of that kind (std::bad_cast otherwise).
void fill_choice(Tev::Gui::MyChoice& choice, const Setting& setting, uint4 component_type)
{
    // The size is tested first because an empty setting has no component 0. Throwing before the
    // choice is touched leaves it as the caller cleared it.
    if (setting.size() == 0 || setting.get_component(0)->get_component_type() != component_type)
        throw std::bad_cast();
    choice.set_enumeration(setting, 0);
}

// Baud rate 0 means the port is off; 9600, or any other value but 0, means on. A port without a
// baud rate setting counts as on. An exception from the read goes to apply_enable_rules, which
// catches it.
bool switched_on(const port_type& port)
{
    return !port.baud_rate || port.baud_rate->get_comp_int4(0) != 0;
}

} // namespace

PortsSubPanel::PortsSubPanel(Deployment* deployment) : SubPanelBase(deployment, ports_strings())
{
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    auto row = [&](uint4 label, wxWindow* control) {
        grid->Add(new wxStaticText(this, wxID_ANY, page_text(label)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 0, wxEXPAND);
    };
    port_choice = new Tev::Gui::MyChoice(this, id_port);
    baud_choice = new Tev::Gui::MyChoice(this, id_baud_rate);
    row(ports_select_port, port_choice);
    row(ports_baud_rate, baud_choice);
    // On a model without port configuration the pointer stays null, so each use of it has to test
    // for that.
    if (device->has_port_configuration()) {
        configuration_choice = new Tev::Gui::MyChoice(this, id_configuration);
        row(ports_configuration, configuration_choice);
    }
    beacon = new Tev::Gui::MySpinCtrl(this, id_beacon, 0, 65535, 0);
    verify = new Tev::Gui::MySpinCtrl(this, id_verify, 0, 65535, 0);
    row(ports_beacon_interval, beacon);
    row(ports_verify_interval, verify);
    columns->Add(grid, 0, wxALL, 10);

    auto* box_sizer = new wxStaticBoxSizer(wxVERTICAL, this, page_text(ports_neighbours));
    // The box's controls are the page's, not the box's: the desktop measures
    // a box by its children's widths as last laid out (the list's), so the
    // page could never become narrower than it first was.
    wxWindow* box = this;
    range_list = new Tev::Gui::MyListCtrl(box, id_ranges, wxDefaultPosition, wxSize(-1, 150),
                                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    range_list->InsertColumn(0, page_text(ports_begin), wxLIST_FORMAT_LEFT, 100);
    range_list->InsertColumn(1, page_text(ports_end), wxLIST_FORMAT_LEFT, 100);
    // Its two columns' width at least, and what the page leaves.
    range_list->SetMinSize(wxSize(220, 150));
    box_sizer->Add(range_list, 1, wxEXPAND | wxALL, 5);
    auto* edit = new wxBoxSizer(wxHORIZONTAL);
    // With 3999 as the upper limit, the uint2 casts in the range handlers lose nothing.
    begin = new Tev::Gui::MySpinCtrl(box, id_begin, 1, 3999, 1);
    end = new Tev::Gui::MySpinCtrl(box, id_end, 1, 3999, 1);
    edit->Add(begin, 0, wxRIGHT, 10);
    edit->Add(end, 0);
    box_sizer->Add(edit, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    add_button = new Tev::Gui::MyButton(box, id_add, page_text(ports_add_range));
    remove_button = new Tev::Gui::MyButton(box, id_remove, page_text(ports_remove_range));
    buttons->Add(add_button, 0, wxRIGHT, 5);
    buttons->Add(remove_button, 0);
    box_sizer->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    columns->Add(box_sizer, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 10);
    SetSizer(columns);

    Bind(wxEVT_CHOICE, &PortsSubPanel::on_port_choice, this, id_port);
    Bind(wxEVT_CHOICE, &PortsSubPanel::on_baud_rate_choice, this, id_baud_rate);
    Bind(wxEVT_CHOICE, &PortsSubPanel::on_configuration_choice, this, id_configuration);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &PortsSubPanel::on_beacon_interval_text, this, id_beacon);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &PortsSubPanel::on_verify_interval_text, this, id_verify);
    Bind(wxEVT_LIST_ITEM_SELECTED, &PortsSubPanel::on_range_selected, this, id_ranges);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &PortsSubPanel::on_range_deselected, this, id_ranges);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &PortsSubPanel::on_range_text, this, id_begin, id_end);
    Bind(wxEVT_BUTTON, &PortsSubPanel::on_add_range, this, id_add);
    Bind(wxEVT_BUTTON, &PortsSubPanel::on_remove_range, this, id_remove);
    Bind(wxEVT_COMMAND_SET_FOCUS, &PortsSubPanel::on_control_focus, this, id_focus_first, id_focus_last);
}

// Gives null for an id that is not one of the four spin controls, so a caller must test the
// result.
Tev::Gui::MySpinCtrl* PortsSubPanel::get_spin(int id) const
{
    switch (id) {
    case id_beacon: return beacon;
    case id_verify: return verify;
    case id_begin: return begin;
    case id_end: return end;
    default: return nullptr;
    }
}

// Makes a port_type for each row of the model's table and keeps those that offers_port accepts by
// the settings found. The configuration setting has no say in that.
void PortsSubPanel::refresh_from_settings()
{
    ports.clear();
    // 0 in the table gives an empty handle without a lookup, just as for a setting the port does
    // not have.
    auto look_up = [this](uint4 common) { return common == 0 ? SharedPtr<Setting>() : get_setting(int4(common)); };
    for (const auto& row : device->get_port_descs()) {
        port_handle port(new port_type{row, look_up(row.baud_rate), look_up(row.beacon_interval),
                                       look_up(row.verify_interval), look_up(row.neighbours),
                                       look_up(row.configuration)});
        if (PortsSubPanelHelpers::offers_port(!port->baud_rate.is_null(), !port->beacon_interval.is_null(),
                                              !port->verify_interval.is_null(), !port->neighbours.is_null()))
            ports.push_back(port);
    }
    port_choice->Clear();
    // The choice must hold the same ports in the same order as the vector, because selected_port
    // uses the position in the one as the index into the other. SetSelection raises no event, so
    // the first port is loaded by a direct call.
    for (const port_handle& port : ports) {
        port_choice->add_choice(make_wx_string(port->desc.name));
        if (port_choice->GetCount() == 1) {
            port_choice->SetSelection(0);
            load_port(0);
        }
    }
    refresh_neighbour_list();
}

// Empty when nothing is selected, where GetSelection gives -1, or when the position is past the
// list. Callers test for that before using the port.
PortsSubPanel::port_handle PortsSubPanel::selected_port() const
{
    const int at = port_choice->GetSelection();
    if (at < 0 || std::size_t(at) >= ports.size())
        return {};
    return ports[std::size_t(at)];
}

void PortsSubPanel::load_port(std::size_t index)
{
    if (index >= ports.size())
        return;
    const port_type& port = *ports[index];
    baud_choice->Clear();
    if (configuration_choice != nullptr)
        configuration_choice->Clear();
    loading = true;
    // Stays true for a port without a baud rate or with one that cannot be read, so its other
    // fields can still be edited. With baud rate 0 the values are shown but their fields are
    // disabled.
    bool on = true;
    if (port.baud_rate) {
        try {
            fill_choice(*baud_choice, *port.baud_rate, Tev::Tunevo::SettingComp::type_enumi4);
            baud_choice->Enable();
            on = port.baud_rate->get_comp_int4(0) != 0;
        } catch (const std::exception&) {
            // A baud rate of another kind leaves the choice empty.
        }
    } else {
        baud_choice->add_choice(page_text(port.desc.is_sdc ? ports_sdc_baud_rate : ports_not_available));
        baud_choice->Disable();
    }
    auto interval = [on](Tev::Gui::MySpinCtrl* spin, const SharedPtr<Setting>& setting) {
        if (!setting) {
            spin->Disable();
            return;
        }
        try {
            spin->set_value(setting->get_comp_int4(0));
        } catch (const std::exception&) {
        }
        spin->Enable(on);
    };
    interval(beacon, port.beacon_interval);
    interval(verify, port.verify_interval);
    if (configuration_choice != nullptr) {
        if (port.configuration) {
            try {
                fill_choice(*configuration_choice, *port.configuration, Tev::Tunevo::SettingComp::type_enum);
                configuration_choice->Enable(on);
            } catch (const std::exception&) {
            }
        } else {
            // Blank, it would read as a value missing: it says there is none.
            configuration_choice->add_choice(page_text(ports_not_available));
            configuration_choice->SetSelection(0);
            configuration_choice->Disable();
        }
    }
    // Cleared before the test below, so a port without neighbours does not inherit the ranges of
    // the port shown before.
    ranges.clear();
    if (port.neighbours) {
        try {
            const uint4 count = port.neighbours->size();
            // Components come in pairs of begin and end. With five of them i takes 0 and 2; at 4
            // the test 5 < 5 fails, and the odd last value is left out.
            for (uint4 i = 0; i + 1 < count; i += 2)
                ranges.add_range(port.neighbours->get_component(i)->get_uint4(),
                                 port.neighbours->get_component(i + 1)->get_uint4());
        } catch (const std::exception&) {
            // Components of another kind: the ranges read so far stand.
        }
    }
    loading = false;
    refresh_neighbour_list();
    Layout();
    Refresh();
}

// The casts give the braced list a single element type. Both buttons get the same state here, so
// finer states must be set after this call, as on_range_selected does.
void PortsSubPanel::enable_neighbours(bool enable)
{
    for (wxWindow* control : {static_cast<wxWindow*>(range_list), static_cast<wxWindow*>(begin),
                              static_cast<wxWindow*>(end), static_cast<wxWindow*>(add_button),
                              static_cast<wxWindow*>(remove_button)})
        control->Enable(enable);
}

// Draws ranges again and selects the first row, which also puts that range into the spin controls.
// For 1 to 10 and 20 to 30 it inserts two rows and shows 1 and 10.
void PortsSubPanel::refresh_neighbour_list()
{
    port_handle port = selected_port();
    if (!port)
        return;
    if (port->neighbours) {
        range_list->DeleteAllItems();
        enable_neighbours(true);
        long row = 0;
        for (const auto& range : ranges) {
            range_list->InsertItem(row, wxString::Format("%u", unsigned(range.first)));
            range_list->SetItem(row, 1, wxString::Format("%u", unsigned(range.last)));
            ++row;
        }
        if (row > 0) {
            range_list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            // GTK does not always report a selection made by the program.
            wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, id_ranges);
            selected.m_itemIndex = 0;
            on_range_selected(selected);
        }
    }
    // Must stay last: enable_neighbours(true) and on_range_selected above open controls that have
    // to be closed for a control port at baud rate 0.
    if (port->desc.is_control_port && baud_choice->get_selected_data() == 0)
        enable_neighbours(false);
}

void PortsSubPanel::store_neighbours()
{
    try {
        port_handle port = selected_port();
        if (!port || !port->neighbours)
            return;
        // If the setting refuses the text, both the redraw and the notice to the deployment are
        // skipped.
        port->neighbours->read_formatted_str(PortsSubPanelHelpers::neighbours_text(ranges), false);
        refresh_neighbour_list();
        deployment->on_sub_panel_changed(this);
    } catch (const std::exception&) {
        // The setting refused the text: the list keeps its new state.
    }
}

void PortsSubPanel::on_settings_changed(SubPanelBase* changed, std::vector<StrAsc>& messages)
{
    // The enable rules run for this page's own changes; the interval checks below run whichever
    // page changed.
    if (changed == this)
        apply_enable_rules();
    if (port_handle port = selected_port()) {
        check_spin_field(messages, port->beacon_interval, beacon);
        check_spin_field(messages, port->verify_interval, verify);
    }
}

// Opens or closes the fields after an edit. The baud rate choice is left alone, so a port set to 0
// can be switched on again. Without a baud rate setting, or when it cannot be read, the state set
// by load_port stays.
void PortsSubPanel::apply_enable_rules()
{
    port_handle port = selected_port();
    if (!port || !port->baud_rate)
        return;
    bool on = true;
    try {
        on = switched_on(*port);
    } catch (const std::exception&) {
        return;
    }
    if (configuration_choice != nullptr)
        configuration_choice->Enable(on && port->configuration);
    beacon->Enable(on && port->beacon_interval);
    verify->Enable(on && port->verify_interval);
    enable_neighbours(on && port->neighbours);
}

void PortsSubPanel::on_port_choice(wxCommandEvent&)
{
    // Choosing a port changes no setting, so the deployment is not told.
    const int at = port_choice->GetSelection();
    if (at >= 0)
        load_port(std::size_t(at));
}

void PortsSubPanel::on_baud_rate_choice(wxCommandEvent&)
{
    if (loading)
        return;
    try {
        port_handle port = selected_port();
        if (!port || !port->baud_rate)
            return;
        port->baud_rate->get_component(0)->set_int4(baud_choice->get_selected_data());
        deployment->on_sub_panel_changed(this);
        // Comes after the write, so a refused rate leaves the list alone. It closes the neighbour
        // controls of a control port at rate 0 and opens them again at another rate.
        refresh_neighbour_list();
    } catch (const std::exception&) {
    }
}

void PortsSubPanel::on_configuration_choice(wxCommandEvent&)
{
    if (loading || configuration_choice == nullptr)
        return;
    try {
        port_handle port = selected_port();
        if (!port || !port->configuration)
            return;
        port->configuration->get_component(0)->set_int4(configuration_choice->get_selected_data());
        deployment->on_sub_panel_changed(this);
    } catch (const std::exception&) {
    }
}

// Serves both intervals and tells them apart by the event's id: id_beacon is the beacon interval,
// any other id is taken as the verify interval.
void PortsSubPanel::on_interval_text(wxCommandEvent& event)
{
    if (loading)
        return;
    try {
        port_handle port = selected_port();
        if (!port)
            return;
        const bool is_beacon = event.GetId() == id_beacon;
        const SharedPtr<Setting>& setting = is_beacon ? port->beacon_interval : port->verify_interval;
        if (!setting)
            return;
        // A text that is no number leaves the setting as it was; the check
        // lists the field.
        auto* spin_changed = dynamic_cast<Tev::Gui::MySpinCtrlChangedEvent*>(&event);
        if (spin_changed == nullptr || spin_changed->get_valid())
            setting->get_component(0)->set_int4(int4((is_beacon ? beacon : verify)->get_value()));
        // Also reached with an invalid text, because on_settings_changed is where the field is
        // checked.
        deployment->on_sub_panel_changed(this);
    } catch (const std::exception&) {
    }
}

// Called for the list's event and directly by refresh_neighbour_list. A range just selected is
// unchanged, so it can be removed but Add stays closed until on_range_text allows it.
void PortsSubPanel::on_range_selected(wxListEvent& event)
{
    const long row = event.GetIndex();
    selected_range = int4(row);
    add_button->Disable();
    remove_button->Enable();
    long at = 0;
    for (const auto& range : ranges) {
        // The row is the position in ranges, as the list is drawn in that order. For row 1 the
        // first pass compares 0 and the second compares 1, so the second range is shown.
        if (at++ == row) {
            begin->set_value(range.first);
            end->set_value(range.last);
        }
    }
    add_button->SetLabel(page_text(ports_change_range));
}

// -1 stands for no selected row and is passed in that form to range_buttons and plan_range_edit.
void PortsSubPanel::on_range_deselected(wxListEvent&) { selected_range = -1; }

// Asks range_buttons what the two numbers allow with the current ranges and selection. The label
// is set when Add is open; a closed button keeps its last wording.
void PortsSubPanel::on_range_text(wxCommandEvent&)
{
    const auto state = PortsSubPanelHelpers::range_buttons(ranges, selected_range, uint2(begin->get_value()),
                                                           uint2(end->get_value()));
    add_button->Enable(state.add_enabled);
    remove_button->Enable(state.remove_enabled);
    if (state.add_enabled)
        add_button->SetLabel(page_text(state.add_is_change ? ports_change_range : ports_add_range));
}

void PortsSubPanel::on_add_range(wxCommandEvent&)
{
    // The planned list comes back in edit, and ranges takes it over after the consent below, so
    // answering No leaves the rows as they were.
    PortsSubPanelHelpers::RangeEdit edit = PortsSubPanelHelpers::plan_range_edit(
        ranges, selected_range, uint2(begin->get_value()), uint2(end->get_value()));
    if (!edit.applies)
        return;
    // A change that would join other rows goes only with the user's consent.
    if (edit.needs_consent()) {
        wxMessageDialog question(this, make_wx_string(PortsSubPanelHelpers::join_question(edit)),
                                 page_text(ports_join_caption), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION | wxCENTRE);
        if (Tev::Gui::show_modal(question) != wxID_YES)
            return;
    }
    ranges = std::move(edit.ranges);
    // Comes before the button states, because the redraw inside sets them too. Focus then moves to
    // Remove, as a disabled Add button cannot hold it.
    store_neighbours();
    add_button->Disable();
    remove_button->Enable();
    remove_button->SetFocus();
}

void PortsSubPanel::on_remove_range(wxCommandEvent&)
{
    // Works from the two numbers in the spin controls, not from the selected row. A false result
    // ends here with nothing written.
    if (!PortsSubPanelHelpers::remove_addresses(ranges, uint2(begin->get_value()), uint2(end->get_value())))
        return;
    store_neighbours();
    remove_button->Disable();
    add_button->Enable();
    add_button->SetFocus();
    // Set after store_neighbours, whose redraw selects the first remaining range and with it the
    // wording for a change.
    add_button->SetLabel(page_text(ports_add_range));
}

void PortsSubPanel::on_control_focus(wxCommandEvent& event)
{
    if (!deployment->is_loaded())
        return;
    const int id = event.GetId();
    // Help for the port choice and the neighbour controls is the page's own text, so it is given
    // before a port is needed. The other controls describe a setting of the selected port.
    if (id == id_port) {
        show_description(ports_strings().get_string(ports_select_port_help), false);
        return;
    }
    if (id >= id_ranges && id <= id_remove) {
        show_description(ports_strings().get_string(ports_neighbours_help), false);
        return;
    }
    port_handle port = selected_port();
    if (!port)
        return;
    switch (id) {
    case id_baud_rate: show_component_description(port->baud_rate); break;
    case id_configuration: show_component_description(port->configuration); break;
    case id_beacon: show_component_description(port->beacon_interval); break;
    case id_verify: show_component_description(port->verify_interval); break;
    default: break;
    }
}

} // namespace DevKvu
