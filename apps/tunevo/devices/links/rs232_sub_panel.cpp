/*
 * Builds the serial port's rows and, beside them, an editor for neighbour ranges, and stores each
 * accepted edit at once. Row edits go through on_choice and on_value into the row's setting. Range
 * edits go first into the NeighbourEditor, from which the list is redrawn and the neighbours
 * setting written. Two flags, loading and refreshing, keep events caused by the page's own updates
 * from being taken for the user's. Refusals are kept in error_text, refused and ranges_refused
 * until check_settings hands them over.
 */
#include "apps/tunevo/devices/links/rs232_sub_panel.h"

#include "apps/tunevo/devices/links/core/link_rules.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/port_rules.h"
#include "apps/tunevo/devices/links/deployment.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <string>

using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;

namespace DevYv {

Rs232SubPanel::Rs232SubPanel(Deployment* deployment) : SubPanelBase(deployment)
{
    using namespace Tev::Gui;
    // The order here is the order on the page. The controls start as null and are created by the
    // loop below, which has to run before load_rows or enable_rows is given the table.
    rows = {
        {id_configuration, rs232_configuration, key_rs232_configuration, nullptr, {}},
        {id_baud_rate, rs232_baud_rate, key_rs232_baud_rate, nullptr, {}},
        {id_service_port, rs232_service_port, key_rs232_service_port, nullptr, {}},
        {id_beacon, rs232_beacon, key_rs232_beacon, nullptr, {}},
        {id_verify, rs232_verify, key_rs232_verify, nullptr, {}},
        {id_modbus_timeout, rs232_modbus_timeout, key_rs232_modbus_timeout, nullptr, {}},
        {id_client_address, rs232_client_address, key_serial_client_address, nullptr, {}},
        {id_client_port, rs232_client_port, key_serial_client_port, nullptr, {}},
    };
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->AddGrowableCol(1);
    for (SettingRow& row : rows) {
        int flags = 0;
        switch (row.id) {
        case id_configuration:
        case id_baud_rate: row.control = new MyChoice(this, row.id); break;
        case id_service_port:
        case id_client_port: row.control = new MySpinCtrl(this, row.id, 1, 65535, 1); break;
        case id_modbus_timeout: row.control = new MySpinCtrl(this, row.id, 100, 10000, 100); break;
        // The only row that fills the growable second column; the others keep flags at 0 and so
        // their own width.
        case id_client_address:
            row.control = new MyTextCtrl(this, row.id, wxString(), wxDefaultPosition, wxSize(120, -1));
            flags = wxEXPAND;
            break;
        default: row.control = new MySpinCtrl(this, row.id, 0, 65535, 0); break;
        }
        grid->Add(new wxStaticText(this, wxID_ANY, page_text(SharedPage::rs232, row.label)), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(row.control, 0, flags);
    }
    sizer->Add(grid, 1, wxALL, 10);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, page_text(SharedPage::rs232, rs232_neighbours));
    // The box's controls are the page's: GTK measures a box by the room its
    // own children last had, which keeps it wider than they need.
    wxWindow* inside = this;
    neighbours = new MyListCtrl(inside, id_neighbours, wxDefaultPosition, wxDefaultSize,
                                wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    neighbours->InsertColumn(0, page_text(SharedPage::rs232, rs232_begin), wxLIST_FORMAT_LEFT, 60);
    neighbours->InsertColumn(1, page_text(SharedPage::rs232, rs232_end), wxLIST_FORMAT_LEFT, 60);
    // With both columns at 60 this asks for 60 + 60 + 40 = 160 pixels, which leaves room beside
    // the columns for borders and a scroll bar.
    neighbours->SetMinSize(wxSize(neighbours->GetColumnWidth(0) + neighbours->GetColumnWidth(1) + 40, 120));
    box->Add(neighbours, 1, wxEXPAND | wxALL, 10);
    begin = new MySpinCtrl(inside, id_begin, 1, 3999, 1);
    end = new MySpinCtrl(inside, id_end, 1, 3999, 1);
    auto* bounds = new wxBoxSizer(wxHORIZONTAL);
    bounds->Add(begin, 0);
    bounds->AddStretchSpacer();
    bounds->Add(end, 0);
    box->Add(bounds, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    add = new MyButton(inside, id_add, page_text(SharedPage::rs232, rs232_add));
    remove = new MyButton(inside, id_remove, page_text(SharedPage::rs232, rs232_remove));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(add, 0);
    buttons->AddStretchSpacer();
    buttons->Add(remove, 0);
    box->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(box, 0, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, 10);
    SetSizerAndFit(sizer);

    Bind(wxEVT_COMMAND_SET_FOCUS, &Rs232SubPanel::on_control_focus, this, id_focus_first, id_focus_last);
    // The range binds rely on the numbering in ControlId: 10350 to 10351 are the choices, 10352 to
    // 10357 the spins and the address field, 10359 to 10360 the two bounds. An id inserted among
    // them would be bound to that handler too.
    Bind(wxEVT_CHOICE, &Rs232SubPanel::on_choice, this, id_configuration, id_baud_rate);
    Bind(wxEVT_TEXT, &Rs232SubPanel::on_value, this, id_service_port, id_client_port);
    Bind(wxEVT_TEXT, &Rs232SubPanel::on_range_bound_changed, this, id_begin, id_end);
    Bind(wxEVT_LIST_ITEM_SELECTED, &Rs232SubPanel::on_range_selected, this, id_neighbours);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &Rs232SubPanel::on_range_deselected, this, id_neighbours);
    Bind(wxEVT_BUTTON, &Rs232SubPanel::on_add_range, this, id_add);
    Bind(wxEVT_BUTTON, &Rs232SubPanel::on_remove_range, this, id_remove);
}

wxString Rs232SubPanel::get_title() { return page_text(SharedPage::rs232, rs232_title); }

uint4 Rs232SubPanel::begin_value() const { return uint4(begin->get_value()); }
uint4 Rs232SubPanel::end_value() const { return uint4(end->get_value()); }

void Rs232SubPanel::load_controls()
{
    loading = true;
    const uint1 minor = device->get_settings_minor_version();
    load_rows(*this, rows, minor);
    // Without the setting the editor is replaced by an empty one, so ranges from an earlier load
    // do not stay in the list.
    neighbours_setting = get_setting(key_rs232_neighbours);
    if (neighbours_setting)
        editor.load(*neighbours_setting);
    else
        editor = NeighbourEditor();
    error_text = StrAsc();
    ranges_refused = StrAsc();
    refused.clear();
    // The button may still read "Change" from a range selected before this load.
    add->SetLabel(page_text(SharedPage::rs232, rs232_add));
    refresh_range_list();
    loading = false;
    // Comes last because it reads the row settings, neighbours_setting and the editor's state, all
    // of which are renewed above.
    update_enabled_controls();
}

void Rs232SubPanel::update_enabled_controls()
{
    Rs232Inputs inputs;
    inputs.bridge = setting_value(get_setting(key_bridge_mode));
    inputs.configuration = setting_value(find_row(rows, id_configuration)->setting);
    // A device without the serial client settings leaves these handles null, and the rules then
    // get false for them.
    inputs.has_client_address = !find_row(rows, id_client_address)->setting.is_null();
    inputs.has_client_port = !find_row(rows, id_client_port)->setting.is_null();
    inputs.add_allowed = editor.get_add_allowed();
    inputs.remove_allowed = editor.get_remove_allowed();
    const Rs232Enables enables = rs232_enables(inputs);
    enable_rows(rows, {{id_configuration, enables.configuration},
                       {id_baud_rate, enables.baud_rate},
                       {id_service_port, enables.service_port},
                       {id_beacon, enables.beacon},
                       {id_verify, enables.verify},
                       {id_modbus_timeout, enables.modbus_timeout},
                       {id_client_address, enables.client_address},
                       {id_client_port, enables.client_port}});
    // The range controls need both the mode that allows them and a setting to write to; Add and
    // Remove also depend on what the editor allows for the present bounds and selection.
    const bool ranges = enables.neighbours && neighbours_setting;
    neighbours->Enable(ranges);
    begin->Enable(ranges);
    end->Enable(ranges);
    add->Enable(ranges && enables.add);
    remove->Enable(ranges && enables.remove);
}

void Rs232SubPanel::check_settings(SubPanelBase*, std::vector<StrAsc>& messages)
{
    if (error_text.length() != 0)
        messages.push_back(error_text);
    // The map is ordered by control id, so messages follow the rows down the page. A refused
    // neighbours setting (10358) comes after the client port (10357).
    for (const auto& [id, message] : refused)
        messages.push_back(message);
    if (ranges_refused.length() != 0)
        messages.push_back(ranges_refused);
    update_enabled_controls();
}

void Rs232SubPanel::note(int id, const StrAsc& reason)
{
    // No reason means the value was taken, which clears an earlier refusal of the same control. A
    // new refusal replaces the old one, so a control has at most one message here.
    if (reason.length() == 0) {
        refused.erase(id);
        return;
    }
    const SettingRow* row = find_row(rows, id);
    const StrAsc label = row != nullptr ? rs232_strings().get_string(row->label) : StrAsc();
    refused[id] = rs232_strings().format(rs232_value_refused, {label.c_str()});
}

void Rs232SubPanel::on_choice(wxCommandEvent& event)
{
    SettingRow* row = find_row(rows, event.GetId());
    if (loading || row == nullptr || !row->setting)
        return;
    note(row->id, store_choice_checked(*static_cast<Tev::Gui::MyChoice*>(row->control), *row->setting));
    deployment->on_setting_changed(this);
}

void Rs232SubPanel::on_value(wxCommandEvent& event)
{
    SettingRow* row = find_row(rows, event.GetId());
    if (loading || row == nullptr || !row->setting)
        return;
    StrAsc reason;
    // This handler serves spins and the client address field alike, so the control's real type
    // picks the way to store it.
    if (auto* spin = dynamic_cast<Tev::Gui::MySpinCtrl*>(row->control))
        reason = store_spin(*spin, *row->setting);
    else if (auto* text = dynamic_cast<wxTextCtrl*>(row->control))
        reason = store_text(to_str_asc(text->GetValue()), *row->setting);
    if (row->id == id_modbus_timeout)
        error_text = reason.length() != 0 ? rs232_strings().get_string(rs232_modbus_out_of_range) : StrAsc();
    else
        note(row->id, reason);
    deployment->on_setting_changed(this);
}

void Rs232SubPanel::on_range_bound_changed(wxCommandEvent&)
{
    if (loading)
        return;
    editor.begin_end_changed(begin_value(), end_value());
    // The message names the bounds that found no room, so it no longer fits once either is edited.
    // No setting has changed at this point, hence recheck_pages and not on_setting_changed.
    if (ranges_refused.length() != 0) {
        ranges_refused = StrAsc();
        deployment->recheck_pages();
    }
    update_enabled_controls();
}

void Rs232SubPanel::on_range_selected(wxListEvent& event)
{
    // refresh_range_list selects a row itself, which raises this event; acting on it would feed
    // the editor's own selection back to it as a user's click.
    if (loading || refreshing)
        return;
    const auto range = editor.select(int(event.GetIndex()));
    // A negative selection means the editor did not take the row, and the returned range is then
    // not used.
    if (editor.get_selected() < 0)
        return;
    add->SetLabel(page_text(SharedPage::rs232, rs232_change));
    begin->show_stored(range.first);
    end->show_stored(range.last);
    update_enabled_controls();
}

void Rs232SubPanel::on_range_deselected(wxListEvent&)
{
    if (loading || refreshing)
        return;
    // The spins keep the bounds of the range that was selected; only the editor's selection and
    // the button's label go back.
    editor.deselect();
    add->SetLabel(page_text(SharedPage::rs232, rs232_add));
}

void Rs232SubPanel::on_add_range(wxCommandEvent&)
{
    if (!neighbours_setting)
        return;
    const uint4 first = begin_value(), last = end_value();
    const NeighbourEditor::Outcome outcome = editor.add_or_change(first, last);
    if (outcome == NeighbourEditor::Outcome::ignored)
        return;
    // Nothing is stored and the list is not redrawn. The message gives the limit and the bounds
    // that were asked for, and the pages are rechecked so that it can show.
    if (outcome == NeighbourEditor::Outcome::too_many) {
        ranges_refused = rs232_strings().format(
            rs232_too_many_ranges, {std::to_string(editor.get_limit()).c_str(), std::to_string(first).c_str(),
                                    std::to_string(last).c_str()});
        deployment->recheck_pages();
        return;
    }
    ranges_refused = StrAsc();
    // The editor decides whether a range is still being changed; the label goes back to "Add" only
    // when it says not.
    if (!editor.reads_change())
        add->SetLabel(page_text(SharedPage::rs232, rs232_add));
    refresh_range_list();
    // Stores before the deployment is told, so that a refusal by the setting is already recorded
    // when the pages are checked.
    store_ranges();
    deployment->on_setting_changed(this);
}

void Rs232SubPanel::on_remove_range(wxCommandEvent&)
{
    if (!neighbours_setting)
        return;
    // What is removed is given by the bounds in the spins, not by the list's selected row, so
    // edited bounds count.
    editor.remove(begin_value(), end_value());
    ranges_refused = StrAsc();
    add->SetLabel(page_text(SharedPage::rs232, rs232_add));
    refresh_range_list();
    store_ranges();
    deployment->on_setting_changed(this);
}

void Rs232SubPanel::refresh_range_list()
{
    // Both emptying the list and selecting a row can raise list events; the selection handlers
    // ignore them while this is set.
    refreshing = true;
    neighbours->DeleteAllItems();
    long index = 0;
    for (auto [first, last] : editor.rows()) {
        neighbours->InsertItem(index, wxString::Format(wxS("%u"), unsigned(first)));
        neighbours->SetItem(index, 1, wxString::Format(wxS("%u"), unsigned(last)));
        // List rows keep the order of editor.rows(), which lets on_range_selected pass the event's
        // index straight to the editor. With ranges 5-9 and 20-30 and a selection of 1, the row
        // 20-30 is highlighted; a negative selection matches no row.
        if (index == editor.get_selected())
            neighbours->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        ++index;
    }
    refreshing = false;
}

void Rs232SubPanel::store_ranges()
{
    // Callers check neighbours_setting before this dereference. If storing throws, the editor and
    // the list keep the edited ranges, and the refusal is filed under the list's id until a later
    // store succeeds or the page is loaded again.
    try {
        editor.store(*neighbours_setting);
        refused.erase(id_neighbours);
    } catch (const std::exception& error) {
        refused[id_neighbours] = rs232_strings().format(
            rs232_value_refused, {rs232_strings().get_string(rs232_neighbours).c_str()});
    }
}

void Rs232SubPanel::on_control_focus(wxCommandEvent& event)
{
    event.Skip();
    // The focus range also covers the list, the bounds and the buttons. They have no entry in
    // rows, so find_row gives null and no help is requested for them.
    if (SettingRow* row = find_row(rows, event.GetId()))
        show_setting_help(row->setting);
}

} // namespace DevYv
