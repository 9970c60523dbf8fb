/*
 * Shows a radio's settings as a two-page form, with a help area that also carries the warnings,
 * and writes each edit back to the setting behind the control. load_controls() caches the settings
 * of the reported major version in one array, and the model's slot numbers index it. An edit runs
 * from a control's event through slot() into the setting and ends in after_edit(); update_state()
 * then derives enabled controls, ranges and warnings from what the controls show. The loaded,
 * updating and correcting_net flags keep changes made by code from counting as edits. finish()
 * must run after help_window exists, because it lays that window out.
 */
#include "apps/tunevo/devices/radios/jx2xx_panel.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/radios/core/pelgram_ranges.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/settingcomp/comp_base.h"

#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <sstream>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::Setting;

namespace Radios {

namespace {

// The frame's page-step commands (Ctrl+Tab, Ctrl+Shift+Tab).
constexpr int jx2xx_next_page = 10400;
// finish() binds these two commands as one id range, lowest first, so they must stay adjacent and
// in this order.
constexpr int jx2xx_previous_page = 10399;

Tev::Gui::MySpinCtrl* jx2xx_spin(wxWindow* parent, int id, int8 low, int8 high, int8 initial)
{
    return new Tev::Gui::MySpinCtrl(parent, id, low, high, initial, wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS);
}

// Three component types count as enumerations; for a component of another type fill_enum_choice()
// gives up before touching the control.
bool jx2xx_is_enumeration(const Tev::Tunevo::SettingComp::CompBase& component)
{
    using namespace Tev::Tunevo::SettingComp;
    const auto type = component.get_component_type();
    return type == type_enum || type == type_enumi2 || type == type_enumi4;
}

// Captions and dialog titles are converted for wx here, while the saved, cancelled and save_failed
// messages stay as loaded. The constructor calls this while initialising its base, before the
// panel's own members exist, which is why it is a free function taking the texts.
DeploymentKit::PanelTexts jx2xx_panel_texts(const Tev::LocalStringLoader& texts)
{
    auto wx = [&](uint4 id) { return make_wx_string(texts.get_string(id)); };
    DeploymentKit::PanelTexts made;
    made.apply = wx(jx2xx_apply);
    made.cancel = wx(jx2xx_cancel);
    made.defaults = wx(jx2xx_factory_defaults);
    made.read_file = wx(jx2xx_read_file);
    made.summary = wx(jx2xx_summary);
    made.saved = texts.get_string(jx2xx_saved);
    made.cancelled = texts.get_string(jx2xx_cancelled);
    made.save_failed = texts.get_string(jx2xx_save_failed);
    made.choose_summary = wx(jx2xx_choose_summary);
    made.application_error = wx(jx2xx_application_error);
    made.summary_title = wx(jx2xx_summary_title);
    made.error_caption = wx(jx2xx_validation_error);
    return made;
}

} // namespace

// Returns false and leaves the choice as it was when component 0 is not an enumeration; a null
// component throws instead. Callers that load a panel therefore see a missing component as a load
// failure.
bool fill_enum_choice(Tev::Gui::MyChoice& choice, const Setting& setting)
{
    const auto& first = setting.get_component(0);
    if (!first)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingComp::CompBase>();
    if (!jx2xx_is_enumeration(*first))
        return false;
    // The value is read before the choice is emptied, so a read that throws leaves the old rows in
    // place. The selection is cleared before the lookup by data, so no earlier row carries over
    // into it.
    const int4 value = first->get_int4();
    choice.Clear();
    choice.set_enumeration(setting, 0);
    choice.SetSelection(wxNOT_FOUND);
    choice.select_by_data(value);
    return true;
}

// ---- the Pelgram page ----------------------------------------------------------

PelgramPage::PelgramPage(wxWindow* parent, const Tev::LocalStringLoader& texts)
    : wxPanel(parent, jx2xx_id_pelgram_page, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              wxS("panel"))
{
    auto text = [&](uint4 id) { return make_wx_string(texts.get_string(id)); };
    address = jx2xx_spin(this, jx2xx_id_pelgram_address, 1, 4094, 1);
    beacon = jx2xx_spin(this, jx2xx_id_beacon, 0, 65534, 0);
    verify = jx2xx_spin(this, jx2xx_id_verify, 0, 65534, 0);
    router = jx2xx_spin(this, jx2xx_id_router, 0, 4094, 0);
    // The box is created before the controls that will stand inside it, as wx expects of sibling
    // controls placed in a static box sizer.
    auto* box = new wxStaticBox(this, jx2xx_id_neighbours_box, text(jx2xx_allowed_neighbours));
    list = new Tev::Gui::MyListCtrl(this, jx2xx_id_neighbours, wxDefaultPosition, wxDefaultSize,
                                    wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    list->InsertColumn(0, text(jx2xx_begin), wxLIST_FORMAT_LEFT);
    list->InsertColumn(1, text(jx2xx_end), wxLIST_FORMAT_LEFT);
    // The columns must exist before their widths are asked. Two columns of 80 pixels, for example,
    // give a minimum width of 200.
    list->SetMinSize(wxSize(list->GetColumnWidth(0) + list->GetColumnWidth(1) + 40, 75));
    begin = jx2xx_spin(this, jx2xx_id_begin, 1, 3999, 1);
    end = jx2xx_spin(this, jx2xx_id_end, 1, 3999, 1);
    add = new Tev::Gui::MyButton(this, jx2xx_id_add_range, text(jx2xx_add_range));
    remove = new Tev::Gui::MyButton(this, jx2xx_id_remove_range, text(jx2xx_remove_range));

    auto* values = new wxFlexGridSizer(2, 10, 5);
    // Two spacers fill the first row of the two-column grid. With a single one, every label would
    // slip into the control column.
    values->Add(10, 10);
    values->Add(10, 10);
    const std::pair<uint4, wxWindow*> rows[] = {{jx2xx_pelgram_address, address},
                                                {jx2xx_beacon_interval, beacon},
                                                {jx2xx_verify_interval, verify},
                                                {jx2xx_central_router, router}};
    for (const auto& [label, control] : rows) {
        values->Add(new wxStaticText(this, wxID_ANY, text(label)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        values->Add(control);
    }
    auto* neighbours = new wxStaticBoxSizer(box, wxVERTICAL);
    neighbours->Add(10, 2);
    neighbours->Add(list, 1, wxEXPAND);
    neighbours->Add(10, 10);
    auto* bounds = new wxFlexGridSizer(2, 10, 5);
    bounds->Add(begin);
    bounds->Add(end, 0, wxALIGN_RIGHT);
    bounds->Add(add);
    bounds->Add(remove, 0, wxALIGN_RIGHT);
    neighbours->Add(bounds);
    neighbours->Add(10, 2);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(values);
    sizer->Add(10, 20);
    sizer->Add(neighbours, 0, wxEXPAND);
    SetSizer(sizer);

    // Both bounds share one handler through an id range, so the ids from begin to end must stay
    // contiguous.
    Bind(wxEVT_TEXT, &PelgramPage::on_range_edited, this, jx2xx_id_begin, jx2xx_id_end);
    Bind(wxEVT_LIST_ITEM_SELECTED, &PelgramPage::on_range_selected, this, jx2xx_id_neighbours);
    Bind(wxEVT_BUTTON, &PelgramPage::on_add_range, this, jx2xx_id_add_range);
    Bind(wxEVT_BUTTON, &PelgramPage::on_remove_range, this, jx2xx_id_remove_range);
}

// Rebuilds the page from the setting: the component numbers are collected, neighbour_ranges()
// turns them into ranges, and the list is refilled. All components are read before anything is
// replaced, so a null one throws with the old ranges and rows still shown. List rows keep the
// order of ranges, which on_range_selected() relies on to find a range by its row index.
void PelgramPage::load_ranges(const Setting& neighbours)
{
    std::vector<uint4> components;
    for (const auto& component : neighbours) {
        if (!component)
            throw Tev::SharedPtrException<Tev::Tunevo::SettingComp::CompBase>();
        components.push_back(component->get_uint4());
    }
    ranges = neighbour_ranges(components);
    list->DeleteAllItems();
    long row = 0;
    for (const auto& range : ranges) {
        list->InsertItem(row, wxString::Format("%u", range.first));
        list->SetItem(row, 1, wxString::Format("%u", range.last));
        ++row;
    }
}

// Decides from the stored ranges and the two bounds whether they can be added or removed. The
// editable hook holds this back while the panel loads or updates; without a hook the page counts
// as editable.
void PelgramPage::on_range_edited(wxCommandEvent&)
{
    if (editable && !editable())
        return;
    const NeighbourButtons buttons = neighbour_buttons(ranges, begin->get_value(), end->get_value());
    add->Enable(buttons.add);
    remove->Enable(buttons.remove);
}

void PelgramPage::on_range_selected(wxListEvent& event)
{
    if (editable && !editable())
        return;
    Tev::RangeList::Range range{};
    if (!neighbour_range_at(ranges, event.GetIndex(), range))
        return;
    // Filling the bounds may itself run on_range_edited(). The buttons are set afterwards so that
    // the outcome for a listed range stands: it can be removed but not added again.
    begin->set_value(int8(range.first));
    end->set_value(int8(range.last));
    add->Disable();
    remove->Enable();
}

// Changes the page's own copy of the ranges first, then has the store hook write it. With the
// panel's hook, store_ranges() reloads the page from the setting, so a refused range does not
// remain in the copy.
void PelgramPage::on_add_range(wxCommandEvent&)
{
    ranges.add_range(uint4(begin->get_value()), uint4(end->get_value()));
    if (store)
        store();
    // Set after store() has returned, because update_state() gives both buttons one shared state
    // and would undo this if it ran later in the call.
    add->Disable();
    remove->Enable();
}

// Works on the numbers in the two bounds, not on the selected row, so bounds edited after a
// selection decide what is removed.
void PelgramPage::on_remove_range(wxCommandEvent&)
{
    ranges.remove_range(uint4(begin->get_value()), uint4(end->get_value()));
    if (store)
        store();
    add->Enable();
    remove->Disable();
}

// ---- the panel -----------------------------------------------------------------

Jx2xxPanel::Jx2xxPanel(wxWindow* parent, Device& device, DeviceHost& host, const manager_handle& manager,
                       const Jx2xxModel& model)
    : DeploymentFlow(parent, device, host, manager,
                     {jx2xx_id_help, jx2xx_id_apply, jx2xx_id_cancel, jx2xx_id_defaults, jx2xx_id_read_file,
                      jx2xx_id_summary},
                     jx2xx_panel_texts(model.texts), DeploymentKit::ApplySnapshot::all_settings),
      model(model)
{
    // The controls are created here with their widest ranges and no values; load_controls() fills
    // them. The radio page gets no sizer in this constructor.
    pages = new wxNotebook(this, jx2xx_id_notebook, wxDefaultPosition, wxDefaultSize, 0, wxS("notebook"));
    radio_page = new wxPanel(pages, jx2xx_id_radio_page, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel"));
    serial = jx2xx_spin(radio_page, jx2xx_id_serial, 0, 2147483647, 0);
    os_version = new Tev::Gui::MyTextCtrl(radio_page, jx2xx_id_os_version, wxString(), wxDefaultPosition,
                                          wxDefaultSize, wxTE_READONLY);
    interface_choice = new Tev::Gui::MyChoice(radio_page, jx2xx_id_interface);
    protocol = new Tev::Gui::MyChoice(radio_page, jx2xx_id_protocol);
    // The baud control's id comes from the model, so code that tells controls apart by id has to
    // compare it at run time, as help_source() does.
    baud = new Tev::Gui::MyChoice(radio_page, model.baud_id);
    hop = jx2xx_spin(radio_page, jx2xx_id_hop, 0, 6, 0);
    // 0 to 63 is the starting range; update_state() sets the upper limit anew from the checked
    // state.
    net = jx2xx_spin(radio_page, jx2xx_id_net, 0, 63, 0);
    radio = jx2xx_spin(radio_page, jx2xx_id_radio, 0, 1023, 0);
    // Each row's data is its row number, and that number is also the index into the power table:
    // write_power() reads the table by it and select_row() selects by it. The caption ids must run
    // on from jx2xx_power_first in table order, or a caption would stand for another row's values.
    // The retry choice follows the same scheme.
    power = new Tev::Gui::MyChoice(radio_page, jx2xx_id_power);
    // The captions of the section of this run's language, fetched anew for
    // each panel.
    for (uint4 row = 0; row < jx2xx_power_rows; ++row)
        power->add_choice(text(jx2xx_power_first + row), int(row));
    retry = new Tev::Gui::MyChoice(radio_page, jx2xx_id_retry);
    for (uint4 row = 0; row < jx2xx_retry_rows; ++row)
        retry->add_choice(text(jx2xx_retry_first + row), int(row));
    pages->AddPage(radio_page, text(jx2xx_radio_page), true);
    pelgram = new PelgramPage(pages, model.texts);
    pages->AddPage(pelgram, text(jx2xx_pelgram_page), false);
    // The Pelgram page knows nothing of the panel's settings. These two hooks lend it the panel's
    // edit guard and its writer for the ranges.
    pelgram->editable = [this] { return loaded && !updating; };
    pelgram->store = [this] { store_ranges(); };
}

void Jx2xxPanel::finish()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The pages at their own height: the help below takes the rest, so the
    // warnings and the text after them are read without scrolling.
    sizer->Add(pages, 0, wxEXPAND | wxALL, 10);
    sizer->Add(help_window, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(make_button_row(), 0, wxALL, 10);
    SetSizer(sizer);

    Bind(wxEVT_MENU, &Jx2xxPanel::on_step, this, jx2xx_previous_page, jx2xx_next_page);
    Bind(wxEVT_COMMAND_SET_FOCUS, &Jx2xxPanel::on_focus, this, jx2xx_id_apply, jx2xx_id_summary);
    // Focus help is bound by id ranges, so a new control gets it only if its id lies within one of
    // them.
    Bind(wxEVT_COMMAND_SET_FOCUS, &Jx2xxPanel::on_focus, this, jx2xx_id_serial, jx2xx_id_remove_range);
    for (int id : {jx2xx_id_serial, jx2xx_id_hop, jx2xx_id_net, jx2xx_id_radio, jx2xx_id_pelgram_address,
                   jx2xx_id_beacon, jx2xx_id_verify, jx2xx_id_router})
        Bind(wxEVT_TEXT, &Jx2xxPanel::on_value_changed, this, id);
    // The network number has a second handler: wxEVT_TEXT serves values the spin accepts, and this
    // event lets on_net_refused() pick up a typed number that the spin turned down.
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &Jx2xxPanel::on_net_refused, this, jx2xx_id_net);
    Bind(wxEVT_CHOICE, &Jx2xxPanel::on_active_interface_changed, this, jx2xx_id_interface);
    Bind(wxEVT_CHOICE, &Jx2xxPanel::on_protocol_changed, this, jx2xx_id_protocol);
    Bind(wxEVT_CHOICE, &Jx2xxPanel::on_baud_rate_changed, this, model.baud_id);
    Bind(wxEVT_CHOICE, &Jx2xxPanel::store_power_mode, this, jx2xx_id_power);
    Bind(wxEVT_CHOICE, &Jx2xxPanel::on_retry_level_changed, this, jx2xx_id_retry);
    // Joining the manager comes last, when the layout and all handlers bound here are in place.
    join_manager();
}

wxString Jx2xxPanel::text(uint4 id) const { return make_wx_string(model.texts.get_string(id)); }

wxStaticText* Jx2xxPanel::make_label(wxWindow* parent, uint4 id) const
{
    return new wxStaticText(parent, wxID_ANY, text(id));
}

// Adds exactly two cells, so the grid must have two columns for labels and controls to stay
// aligned.
void Jx2xxPanel::add_grid_row(wxSizer& grid, wxWindow* label, wxSizer* line)
{
    grid.Add(label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid.Add(line);
}

// Each part is a window and the space in front of it; a space of 0 adds no spacer. For example,
// {a, 0}, {b, 10} gives a, a gap of 10 pixels, then b.
wxSizer* Jx2xxPanel::control_line(std::initializer_list<std::pair<wxWindow*, int>> parts)
{
    auto* box = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [window, space] : parts) {
        if (space > 0)
            box->Add(space, 10);
        box->Add(window, 0, wxALIGN_CENTER_VERTICAL);
    }
    return box;
}

// Throws for a slot that this major version did not load, so code that can meet such a slot must
// ask has_slot() first, as on_focus() does.
Setting& Jx2xxPanel::slot(uint4 index) const
{
    if (!has_slot(index))
        throw Tev::SharedPtrException<Setting>();
    return *settings[index];
}

uint2 Jx2xxPanel::lookup_setting_id(uint1 major, uint4 index) const
{
    return setting_ids().require(index, major, model.texts.get_string(jx2xx_unsupported_id));
}

// Reads count consecutive slots and looks their values up as a whole row: 4 values in the power
// table, otherwise 3 in the retry table. Any other count is outside what this handles, because the
// retry branch always takes values 0 to 2.
void Jx2xxPanel::select_row(Tev::Gui::MyChoice& choice, uint4 first_slot, std::size_t count)
{
    std::vector<int4> values;
    for (uint4 i = 0; i < count; ++i)
        values.push_back(DeploymentKit::setting_number(slot(first_slot + i)));
    std::optional<std::size_t> row;
    if (count == 4)
        row = jx2xx_power_row({values[0], values[1], values[2], values[3]});
    else
        row = jx2xx_retry_row({values[0], values[1], values[2]});
    // No row: no selection, so the warning and Apply follow the values the
    // device holds rather than an older choice.
    choice.SetSelection(row ? int(*row) : wxNOT_FOUND);
}

void Jx2xxPanel::load_controls()
{
    const uint1 major = manager->get_major_version();
    // Clears the handles of an earlier load first. Slots that slots_for() does not list for this
    // version then stay null instead of pointing at old settings.
    settings.fill({});
    for (uint4 index : slots_for(major)) {
        settings[index] = manager->get_setting(lookup_setting_id(major, index));
        if (!settings[index])
            throw Tev::SharedPtrException<Setting>();
    }
    // Shown as stored: a number beyond a control's range stays visible,
    // flagged, rather than an older value.
    serial->show_stored(int8(slot(model.serial).get_component(0)->get_uint4()));
    os_version->ChangeValue(make_wx_string(slot(model.os_version).get_component(0)->get_formatted()));
    hop->show_stored(slot(model.hop).get_component(0)->get_int4());
    // Network and radio number are components 0 and 1 of the same addresses setting;
    // store_spin_value() writes them back by the same indexes.
    net->show_stored(slot(model.addresses).get_component(0)->get_int4());
    radio->show_stored(slot(model.addresses).get_component(1)->get_int4());
    pelgram->address->show_stored(slot(model.pelgram_address).get_component(0)->get_int4());
    pelgram->beacon->show_stored(slot(model.beacon).get_component(0)->get_int4());
    pelgram->verify->show_stored(slot(model.verify).get_component(0)->get_int4());
    pelgram->router->show_stored(slot(model.router).get_component(0)->get_int4());
    fill_enum_choice(*interface_choice, slot(model.interface_slot));
    fill_enum_choice(*baud, slot(model.baud));
    load_power_mode();
    load_retry_level();
    fill_enum_choice(*protocol, slot(model.protocol));
    pelgram->load_ranges(slot(model.neighbours));
    load_model_controls();
    serial->SetFocus();
    // The focus event may come after the load (or not at all while the
    // window is hidden): the serial number's help is the page now.
    StrAsc component;
    uint4 index = 0;
    if (help_source(jx2xx_id_serial, index, component))
        help_text = DeploymentKit::description_help(slot(index).get_component_description(0u),
                                                    slot(index).get_component_description_is_file(0u),
                                                    manager->get_library() ? manager->get_library()->get_folder()
                                                                           : StrAsc());
}

// The exception's own text is not shown; the message is built from the major version the manager
// reports.
void Jx2xxPanel::show_load_failure(const std::exception&)
{
    wxMessageDialog box(this, make_wx_string(jx2xx_load_failure(model.texts, manager->get_major_version())),
                        text(jx2xx_load_failed), wxOK | wxICON_EXCLAMATION | wxCENTRE);
    Tev::Gui::show_modal(box);
}

// Takes a snapshot of the controls, has check() judge it, then applies the result. The network
// value is read before set_range() changes the limit, so the checks see the number as it stood.
void Jx2xxPanel::update_state()
{
    Jx2xxInputs in;
    in.interface_value = interface_choice->get_selected_data();
    in.protocol = protocol->get_selected_data();
    in.major = manager->get_major_version();
    in.power_selection = power->GetSelection();
    in.retry_selection = retry->GetSelection();
    in.net = net->get_value();
    // Pending changes count only once a load has succeeded.
    in.has_changes = loaded && manager->has_changes();
    const Jx2xxState state = check(in);

    // The panel as a whole is enabled first; the calls below then switch single controls by state.
    Enable();
    baud->Enable(state.baud);
    // Each id listed must belong to a window inside this panel, since FindWindow() returns null
    // for an unknown id and the result is used directly.
    for (int id : {jx2xx_id_router, jx2xx_id_neighbours, jx2xx_id_begin, jx2xx_id_end, jx2xx_id_add_range,
                   jx2xx_id_remove_range, jx2xx_id_beacon, jx2xx_id_verify})
        FindWindow(id)->Enable(state.pelgram_controls);
    pelgram->address->Enable(state.pelgram_address);
    radio->Enable(state.radio_address);
    net->set_range(0, state.net_max);
    show_model_state(state);
    get_button(jx2xx_id_cancel)->Enable(state.cancel);
    get_button(jx2xx_id_apply)->Enable(state.apply);
    // The block is kept as a member, so moving the focus to another control redraws its help with
    // the same warnings.
    warning_block = jx2xx_warning_block(model.texts, state.warnings);
    show_help_page();
}

// Builds the page from the help text and the warnings together. Either can change alone, on focus
// or on a check, and the other is kept.
void Jx2xxPanel::show_help_page()
{
    help_window->SetPage(make_wx_string(DeploymentKit::insert_messages(help_text, warning_block)));
}

// Tells the refusal and changes neither control nor setting; a caller that wants the stored value
// back has to reload it, as store_ranges() does.
void Jx2xxPanel::edit_failed(const std::exception& error)
{
    wxMessageDialog box(this, make_wx_string(StrAsc(error.what())), text(jx2xx_validation_error),
                        wxOK | wxICON_ERROR | wxCENTRE);
    Tev::Gui::show_modal(box);
}

void Jx2xxPanel::on_value_changed(wxCommandEvent& event)
{
    if (!loaded || updating || correcting_net)
        return;
    store_spin_value(event.GetId());
}

// Writes one number control to its setting and component. A refused value ends in a message
// without after_edit(), and an id not listed here changes nothing.
void Jx2xxPanel::store_spin_value(int id)
{
    try {
        switch (id) {
        case jx2xx_id_serial: slot(model.serial).set_comp_value(uint4(serial->get_value()), 0); break;
        case jx2xx_id_hop: slot(model.hop).set_comp_value(int4(hop->get_value()), 0); break;
        case jx2xx_id_net:
            // set_value() may raise another text event for this control. The flag makes
            // on_value_changed() ignore it, so the corrected number is stored once, by the line
            // below that reads the control again.
            if (const auto corrected = jx2xx_net_correction(protocol->get_selected_data(), net->get_value())) {
                correcting_net = true;
                net->set_value(*corrected);
                correcting_net = false;
            }
            slot(model.addresses).set_comp_value(int4(net->get_value()), 0);
            break;
        case jx2xx_id_radio: slot(model.addresses).set_comp_value(int4(radio->get_value()), 1); break;
        case jx2xx_id_pelgram_address:
            slot(model.pelgram_address).set_comp_value(int4(pelgram->address->get_value()), 0);
            break;
        case jx2xx_id_beacon: slot(model.beacon).set_comp_value(int4(pelgram->beacon->get_value()), 0); break;
        case jx2xx_id_verify: slot(model.verify).set_comp_value(int4(pelgram->verify->get_value()), 0); break;
        case jx2xx_id_router: slot(model.router).set_comp_value(int4(pelgram->router->get_value()), 0); break;
        default: return;
        }
    } catch (const std::exception& error) {
        edit_failed(error);
        return;
    }
    after_edit();
}

void Jx2xxPanel::on_net_refused(wxCommandEvent& event)
{
    // Under Pelgram the spin takes 0 to 3; a larger network typed in is
    // the edit the radio allows, at most 3.
    auto& changed = static_cast<Tev::Gui::MySpinCtrlChangedEvent&>(event);
    // A valid change is left to on_value_changed(); handling it here too would store it twice.
    if (!loaded || updating || correcting_net || changed.get_valid())
        return;
    long long typed = 0;
    // The raw text is parsed because the spin did not accept the number. An entry of 12 goes on to
    // the correction; abc, -1 and 64 end here and leave the setting alone.
    if (!net->get_text()->GetValue().ToLongLong(&typed) || typed < 0 || typed > 63)
        return;
    const auto corrected = jx2xx_net_correction(protocol->get_selected_data(), typed);
    if (!corrected)
        return;
    correcting_net = true;
    net->set_value(*corrected);
    correcting_net = false;
    try {
        slot(model.addresses).set_comp_value(int4(*corrected), 0);
    } catch (const std::exception& error) {
        edit_failed(error);
        return;
    }
    after_edit();
}

void Jx2xxPanel::on_active_interface_changed(wxCommandEvent&)
{
    if (!loaded || updating)
        return;
    const int4 value = interface_choice->get_selected_data();
    slot(model.interface_slot).set_comp_value(value, 0);
    interface_written(value);
    // Choosing the Pelgram interface brings its protocol with it. The protocol is set by code, so
    // the retry rule of on_protocol_changed() is repeated here: a forced retry level drops to the
    // low one.
    if (value == jx2xx_pelgram_interface) {
        slot(model.protocol).set_comp_value(jx2xx_pelgram_protocol, 0);
        protocol->select_by_data(jx2xx_pelgram_protocol);
        if (jx2xx_retry_forced(retry->GetSelection()))
            store_retry_level(jx2xx_retry_low, true);
    }
    after_edit();
}

void Jx2xxPanel::on_protocol_changed(wxCommandEvent&)
{
    if (!loaded || updating)
        return;
    try {
        const int4 value = protocol->get_selected_data();
        // The protocol is written first, so a refusal also skips the retry change that depends on
        // it.
        slot(model.protocol).set_comp_value(value, 0);
        // Any protocol other than 0 rules out a forced retry level. store_retry_level() calls
        // after_edit() itself, so on this path it runs twice.
        if (value != 0 && jx2xx_retry_forced(retry->GetSelection()))
            store_retry_level(jx2xx_retry_low, true);
        after_edit();
    } catch (const std::exception&) {
        // A protocol the setting refuses is left as it was, unsaid.
    }
}

void Jx2xxPanel::on_baud_rate_changed(wxCommandEvent&)
{
    if (!loaded || updating)
        return;
    slot(model.baud).set_comp_value(int4(baud->get_selected_data()), 0);
    after_edit();
}

// One stream holds the row's four values as text, and four consecutive slots from power_a each
// read on from where the last one stopped. The row must be a valid table index; store_power_mode()
// checks it.
void Jx2xxPanel::write_power(std::size_t row)
{
    std::istringstream in(jx2xx_power_text(jx2xx_power_table()[row]));
    // The classic locale keeps the user's number format out of the parsing.
    in.imbue(std::locale::classic());
    for (uint4 i = 0; i < 4; ++i)
        slot(model.power_a + i).read_formatted(in, false);
}

void Jx2xxPanel::store_power_mode(wxCommandEvent&)
{
    const int row = power->GetSelection();
    // With nothing selected GetSelection() gives -1, which must not reach the table as an index.
    if (!loaded || updating || row < 0 || row >= int(jx2xx_power_rows))
        return;
    write_power(std::size_t(row));
    after_edit();
}

// Writes the three retry settings from one table row, in the manner of write_power(). A row
// outside the table does nothing, not even after_edit(). select is true when code changes the
// level and the choice must follow, and false when the user has just picked the row.
void Jx2xxPanel::store_retry_level(int row, bool select)
{
    if (row < 0 || row >= int(jx2xx_retry_rows))
        return;
    std::istringstream in(jx2xx_retry_text(jx2xx_retry_table()[std::size_t(row)]));
    in.imbue(std::locale::classic());
    for (uint4 i = 0; i < 3; ++i)
        slot(model.retry_a + i).read_formatted(in, false);
    if (select)
        retry->SetSelection(row);
    after_edit();
}

void Jx2xxPanel::on_retry_level_changed(wxCommandEvent&)
{
    if (!loaded || updating)
        return;
    store_retry_level(retry->GetSelection(), false);
}

// Writes the page's ranges to the setting as text, then reloads the page from the setting in both
// outcomes. After a refusal this brings the stored ranges back; after success the page shows them
// as the setting holds them.
void Jx2xxPanel::store_ranges()
{
    Setting& neighbours = slot(model.neighbours);
    try {
        neighbours.read_formatted_str(StrAsc(neighbour_ranges_text(pelgram->get_ranges()).c_str()), false);
    } catch (const std::exception& error) {
        edit_failed(error);
        pelgram->load_ranges(neighbours);
        return;
    }
    pelgram->load_ranges(neighbours);
    after_edit();
}

// Maps a control's id to the slot that describes it, and returns false for a control without one.
// An empty component means the description of component 0. The two address controls share a slot
// and so name their component; those names are lookup keys and must match the setting's. Power and
// retry use the first setting of their group.
bool Jx2xxPanel::help_source(int id, uint4& index, StrAsc& component) const
{
    component = StrAsc();
    switch (id) {
    case jx2xx_id_serial: index = model.serial; return true;
    case jx2xx_id_os_version: index = model.os_version; return true;
    case jx2xx_id_interface: index = model.interface_slot; return true;
    case jx2xx_id_hop: index = model.hop; return true;
    case jx2xx_id_net: index = model.addresses; component = "RF Net"; return true;
    case jx2xx_id_radio: index = model.addresses; component = "RF Address"; return true;
    case jx2xx_id_power: index = model.power_a; return true;
    case jx2xx_id_retry: index = model.retry_a; return true;
    case jx2xx_id_protocol: index = model.protocol; return true;
    case jx2xx_id_pelgram_address: index = model.pelgram_address; return true;
    case jx2xx_id_beacon: index = model.beacon; return true;
    case jx2xx_id_verify: index = model.verify; return true;
    case jx2xx_id_router: index = model.router; return true;
    default:
        // The baud id is a run-time value of the model and cannot be a case label.
        if (id == model.baud_id) {
            index = model.baud;
            return true;
        }
        return false;
    }
}

void Jx2xxPanel::on_focus(wxCommandEvent& event)
{
    // Skipping the event lets other handlers see the focus change too.
    event.Skip();
    if (help_window == nullptr)
        return;
    if (!loaded) {
        help_window->SetPage(text(jx2xx_waiting));
        return;
    }
    const int id = event.GetId();
    StrAsc source;
    switch (id) {
    case jx2xx_id_apply: source = model.texts.get_string(jx2xx_apply_help); break;
    case jx2xx_id_cancel: source = model.texts.get_string(jx2xx_cancel_help); break;
    case jx2xx_id_defaults: source = model.texts.get_string(jx2xx_defaults_help); break;
    case jx2xx_id_read_file: source = model.texts.get_string(jx2xx_read_file_help); break;
    case jx2xx_id_summary: source = model.texts.get_string(jx2xx_summary_help); break;
    default:
        // The neighbour list, its bounds and its buttons share one text, which depends on their
        // ids forming an unbroken range.
        if (id >= jx2xx_id_neighbours && id <= jx2xx_id_remove_range) {
            source = model.texts.get_string(jx2xx_neighbours_help);
            break;
        }
        uint4 index = 0;
        StrAsc component;
        if (!help_source(id, index, component) || !has_slot(index))
            return;
        const Setting& setting = slot(index);
        try {
            const StrAsc& description = component.length() == 0 ? setting.get_component_description(0u)
                                                                 : setting.get_component_description(component);
            const bool is_file = component.length() == 0 ? setting.get_component_description_is_file(0u)
                                                          : setting.get_component_description_is_file(component);
            // Without a description, the help of the control visited before stays on the page.
            if (description.length() == 0)
                return;
            const auto& library = manager->get_library();
            source = DeploymentKit::description_help(description, is_file, library ? library->get_folder() : StrAsc());
        } catch (const std::invalid_argument& error) {
            // The description lacks the component the control shows.
            source = jx2xx_incomplete_help(model.texts, StrAsc(error.what()));
        }
        break;
    }
    if (source.length() == 0)
        return;
    help_text = source;
    show_help_page();
}

void Jx2xxPanel::on_step(wxCommandEvent& event) { step_page(event, event.GetId() == jx2xx_next_page); }

} // namespace Radios
