/*
 * Edits the wireless settings through a table of rows that ties a control id to its setting key,
 * control, label and setting handle. load_controls looks the handles up and fills the controls
 * while the loading flag silences the change handlers. Afterwards an edit is written to its
 * setting by a store function, and stored records whether it was refused and tells the deployment.
 * check_settings then derives from the controls which fields are usable and adds the messages,
 * including the recorded refusals. The two pickers, for the channel and the network name, end in
 * the same stored call as typed input.
 */
#include "apps/tunevo/devices/links/yv5xx_wifi_sub_panel.h"

#include "apps/tunevo/devices/links/core/link_rules.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/yv5xx_rules.h"
#include "apps/tunevo/devices/links/deployment.h"
#include "apps/tunevo/devices/links/yv5xx_channel.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/settings_editor/ssid_picker.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/settingcomp/comp_string.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <locale>
#include <sstream>

using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;

namespace DevYv {

namespace yv5xx_wifi_page {

wxString text(uint4 id) { return make_wx_string(yv5xx_strings().get_string(id)); }

// Formats the first component only. A missing setting and one without components both give an
// empty text, so callers need no test of their own.
wxString shown(const SubPanelBase::setting_handle& setting)
{
    if (!setting || setting->size() == 0)
        return wxString();
    StrAsc value;
    setting->format_component(value, 0);
    return make_wx_string(value);
}

// Tells whether the network picker can work on this setting, by the actual type of its first
// component. The size is tested first because component 0 exists only in a setting that is not
// empty.
bool is_ssid(const SubPanelBase::setting_handle& setting)
{
    return setting && setting->size() != 0 &&
           dynamic_cast<const Tev::Tunevo::SettingComp::CompSsid*>(setting->get_component(0).get_rep()) != nullptr;
}

// The spin takes its setting's range (limits that are no whole numbers keep
// the page's), then shows the stored number.
void load_spin_from_setting(Tev::Gui::MySpinCtrl& spin, const SubPanelBase::setting_handle& setting)
{
    const auto& desc = *setting->get_component(0)->get_desc();
    if (desc.has_max_min()) {
        // The classic locale keeps digit grouping out of the text. With a grouping locale 1000
        // could be written as "1,000", and stoll would stop at the comma and read 1.
        std::ostringstream low, high;
        low.imbue(std::locale::classic());
        high.imbue(std::locale::classic());
        desc.format_min(low);
        desc.format_max(high);
        try {
            // Both limits are parsed before the range is set, so if either one throws, the spin
            // keeps the range it had and never gets half a new one.
            spin.set_range(std::stoll(low.str()), std::stoll(high.str()));
        } catch (const std::exception&) {
        }
    }
    spin.show_stored(setting_number(setting));
}

} // namespace yv5xx_wifi_page

using yv5xx_wifi_page::text;

Yv5xxWifiSubPanel::Yv5xxWifiSubPanel(Deployment* deployment) : SubPanelBase(deployment)
{
    using namespace Tev::Gui;
    // The settings beside the advanced ones, so that the page fits the
    // frame's default size.
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    // The second column takes the spare width, so the fields grow and the labels do not.
    grid->AddGrowableCol(1);
    auto label = [](wxWindow* parent, wxFlexGridSizer* into, uint4 id) {
        into->Add(new wxStaticText(parent, wxID_ANY, text(id)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    };
    status = new MyTextCtrl(this, id_status, wxString(), wxDefaultPosition, wxSize(170, 60),
                            wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, wxS("text"));
    configuration = new MyChoice(this, id_configuration);
    ssid = new MyTextCtrl(this, id_ssid, wxString(), wxDefaultPosition, wxSize(160, -1));
    browse = new wxButton(this, id_browse, wxS("..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                          wxDefaultValidator, wxS("button"));
    password = new MyPasswordCtrl(this, id_password);
    password->get_show_box()->SetLabel(text(yv5xx_show));
    label(this, grid, yv5xx_wifi_status);
    grid->Add(status, 1, wxEXPAND);
    label(this, grid, yv5xx_wifi_configuration);
    grid->Add(configuration, 0);
    label(this, grid, yv5xx_ssid);
    auto* ssid_row = new wxBoxSizer(wxHORIZONTAL);
    ssid_row->Add(ssid, 1, wxALIGN_CENTER_VERTICAL);
    ssid_row->Add(browse, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    grid->Add(ssid_row, 0, wxEXPAND);
    label(this, grid, yv5xx_wifi_password);
    grid->Add(password, 0);
    sizer->Add(grid, 1, wxALL, 10);

    auto* advanced = new wxStaticBoxSizer(wxVERTICAL, this, text(yv5xx_advanced));
    wxWindow* box = advanced->GetStaticBox();
    auto* more = new wxFlexGridSizer(2, 10, 5);
    // The advanced controls are children of the static box, not of the page; their command events
    // still travel up to the handlers bound on the page. The ranges given here, such as 1 to 11,
    // hold until load_controls applies the limits of the setting.
    channel = new Tev::Gui::MySpinCtrl(box, id_channel, 1, 11, 1);
    suggest = new wxButton(box, id_suggest_channel, text(yv5xx_suggest_channel));
    tx_power = new MyChoice(box, id_tx_power);
    low_power_mode = new MyChoice(box, id_low_power_mode);
    low_power_interval = new Tev::Gui::MySpinCtrl(box, id_low_power_interval, 0, 100, 0);
    low_power_on_time = new Tev::Gui::MySpinCtrl(box, id_low_power_on_time, 0, 100, 0);
    label(box, more, yv5xx_channel);
    more->Add(channel, 0);
    // Fills the label cell of this row, so that the button lands in the second column, under the
    // channel. Without it the button would take the label's place and shift all later pairs by one
    // cell.
    more->AddSpacer(0);
    more->Add(suggest, 0);
    for (auto [id, control] : {std::pair<uint4, wxWindow*>{yv5xx_tx_power, tx_power},
                               std::pair<uint4, wxWindow*>{yv5xx_low_power_mode, low_power_mode},
                               std::pair<uint4, wxWindow*>{yv5xx_low_power_interval, low_power_interval},
                               std::pair<uint4, wxWindow*>{yv5xx_low_power_on_time, low_power_on_time}}) {
        label(box, more, id);
        more->Add(control, 0);
    }
    advanced->Add(more, 0, wxALL, 5);
    sizer->Add(advanced, 0, wxALL, 10);
    // The settings the device lacks, named below the fields they leave off.
    missing = new wxStaticText(this, wxID_ANY, wxString());
    missing->SetForegroundColour(*wxRED);
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(sizer, 0, wxEXPAND);
    page->Add(missing, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(page);

    const uint4 own = yv5xx_own_keys;
    // The handles start empty and are looked up by load_controls. The first three keys are used as
    // they are, while the others are offsets from the family's own key base. An id that
    // check_settings enables must have a row here, since it uses the row without a null test.
    rows = {
        {id_configuration, {key_wifi_configuration, configuration, yv5xx_wifi_configuration, {}}},
        {id_ssid, {key_network_name, ssid, yv5xx_ssid, {}}},
        {id_password, {key_wifi_password, password, yv5xx_wifi_password, {}}},
        {id_channel, {own + yk_wifi_channel, channel, yv5xx_channel, {}}},
        {id_tx_power, {own + yk_tx_power, tx_power, yv5xx_tx_power, {}}},
        {id_low_power_mode, {own + yk_low_power_mode, low_power_mode, yv5xx_low_power_mode, {}}},
        {id_low_power_interval, {own + yk_low_power_interval, low_power_interval, yv5xx_low_power_interval, {}}},
        {id_low_power_on_time, {own + yk_low_power_on_time, low_power_on_time, yv5xx_low_power_on_time, {}}},
    };

    Bind(wxEVT_COMMAND_SET_FOCUS, &Yv5xxWifiSubPanel::on_control_focus, this, id_focus_first, id_focus_last);
    for (int id : {id_configuration, id_tx_power, id_low_power_mode})
        Bind(wxEVT_CHOICE, &Yv5xxWifiSubPanel::on_choice, this, id);
    Bind(wxEVT_TEXT, &Yv5xxWifiSubPanel::on_text, this, id_ssid);
    Bind(wxEVT_TEXT, &Yv5xxWifiSubPanel::on_text, this, id_password);
    for (int id : {id_channel, id_low_power_interval, id_low_power_on_time})
        Bind(wxEVT_TEXT, &Yv5xxWifiSubPanel::on_spin, this, id);
    Bind(wxEVT_BUTTON, &Yv5xxWifiSubPanel::on_browse_ssid, this, id_browse);
    Bind(wxEVT_BUTTON, &Yv5xxWifiSubPanel::on_suggest_channel, this, id_suggest_channel);
}

wxString Yv5xxWifiSubPanel::get_title() { return text(yv5xx_wifi); }

// Uses find and not the index operator, which would insert an empty row for an unknown id. Ids
// without a row, such as the browse button's, give null.
Yv5xxWifiSubPanel::Row* Yv5xxWifiSubPanel::row_of(int id)
{
    auto found = rows.find(id);
    return found == rows.end() ? nullptr : &found->second;
}

void Yv5xxWifiSubPanel::load_controls()
{
    // Filling a control may raise the same events as typing. While this flag is set the change
    // handlers return at once, so loaded values are not stored back as edits.
    loading = true;
    const uint1 minor = device->get_settings_minor_version();
    wxString absent;
    for (auto& [id, row] : rows) {
        row.setting = get_setting(row.key);
        // A control whose setting the device lacks is disabled and adds one line to the red text.
        // The loop then moves on, because the filling below dereferences the setting.
        row.control->Enable(!row.setting.is_null());
        if (!row.setting) {
            if (!absent.empty())
                absent += wxS("\n");
            absent += make_wx_string(missing_setting_text(yv5xx_strings().get_string(row.label)));
            continue;
        }
        if (auto* choice = dynamic_cast<Tev::Gui::MyChoice*>(row.control)) {
            fill_choice_for_minor(*choice, *row.setting, minor);
        } else if (auto* spin = dynamic_cast<Tev::Gui::MySpinCtrl*>(row.control)) {
            yv5xx_wifi_page::load_spin_from_setting(*spin, row.setting);
        } else if (row.control == password) {
            password->get_text_part()->ChangeValue(yv5xx_wifi_page::shown(row.setting));
        } else if (row.control == ssid) {
            ssid->ChangeValue(yv5xx_wifi_page::shown(row.setting));
        }
    }
    // Browsing needs more than a present setting: its component must be of the network name type.
    // A name of another type can still be typed.
    browse->Enable(yv5xx_wifi_page::is_ssid(rows[id_ssid].setting));
    suggest->Enable(rows[id_channel].setting.is_null() ? false : true);
    // The handle has to be fetched before update_status, which shows whatever it holds. Later
    // status updates reuse it without a new lookup.
    status_setting = get_setting(key_wifi_status);
    update_status();
    missing->SetLabel(absent);
    Layout();
    loading = false;
}

wxString Yv5xxWifiSubPanel::get_missing_text() const { return missing->GetLabel(); }

void Yv5xxWifiSubPanel::update_status() { status->ChangeValue(yv5xx_wifi_page::shown(status_setting)); }

void Yv5xxWifiSubPanel::check_settings(SubPanelBase*, std::vector<StrAsc>& messages)
{
    // The rules read what the controls show now, not the stored settings, so a value that was
    // refused still counts here. The page is evaluated as a whole, whichever page reported the
    // change.
    const auto rules = yv5xx_wifi_rules(configuration->GetSelection(), low_power_mode->GetSelection(),
                                        std::string(to_str_asc(password->get_text_part()->GetValue()).c_str()));
    auto enable = [this](int id, bool on) {
        Row* row = row_of(id);
        // A rule can only narrow what the device offers: a field without a setting stays disabled
        // even when the rule would allow it.
        row->control->Enable(on && row->setting);
    };
    enable(id_password, rules.password);
    enable(id_channel, rules.channel);
    suggest->Enable(rules.channel && rows[id_channel].setting);
    enable(id_low_power_interval, rules.low_power);
    enable(id_low_power_on_time, rules.low_power);
    if (rules.wep_invalid)
        messages.push_back(yv5xx_strings().get_string(yv5xx_wep_invalid_plain));
    // Refusals are repeated at every check until the control concerned stores a value
    // successfully.
    for (const auto& [id, reason] : refused)
        messages.push_back(reason);
}

void Yv5xxWifiSubPanel::stored(int id, const StrAsc& reason, uint4 label)
{
    // An empty reason means the value was accepted. Otherwise the message names the field by its
    // label and the reason's own wording is not shown. Refusals are kept by control id, so a
    // second failure replaces the first, and a success removes it. The deployment is told last, in
    // both cases, so that a check it starts sees the updated list.
    if (reason.length() != 0)
        refused[id] = qrio_strings().format(qrio_value_refused, {yv5xx_strings().get_string(label).c_str()});
    else
        refused.erase(id);
    deployment->on_setting_changed(this);
}

void Yv5xxWifiSubPanel::on_choice(wxCommandEvent& event)
{
    Row* row = row_of(event.GetId());
    if (loading || row == nullptr || !row->setting)
        return;
    const uint4 label = event.GetId() == id_configuration ? yv5xx_wifi_configuration
                        : event.GetId() == id_tx_power    ? yv5xx_tx_power
                                                          : yv5xx_low_power_mode;
    // The cast relies on the bindings in the constructor: only the three ids of choice controls
    // reach this handler. A new id bound to it needs a MyChoice in its row and its own label
    // above.
    stored(event.GetId(), store_choice_checked(*static_cast<Tev::Gui::MyChoice*>(row->control), *row->setting),
           label);
}

void Yv5xxWifiSubPanel::on_text(wxCommandEvent& event)
{
    Row* row = row_of(event.GetId());
    if (loading || row == nullptr || !row->setting)
        return;
    const bool is_password = event.GetId() == id_password;
    const wxString typed = is_password ? password->get_text_part()->GetValue() : ssid->GetValue();
    // The text is stored at each change event, so a half-typed value can be refused for a moment
    // and accepted once it is complete.
    stored(event.GetId(), store_text(to_str_asc(typed), *row->setting),
           is_password ? yv5xx_wifi_password : yv5xx_ssid);
}

void Yv5xxWifiSubPanel::on_spin(wxCommandEvent& event)
{
    Row* row = row_of(event.GetId());
    if (loading || row == nullptr || !row->setting)
        return;
    const uint4 label = event.GetId() == id_channel              ? yv5xx_channel
                        : event.GetId() == id_low_power_interval ? yv5xx_low_power_interval
                                                                 : yv5xx_low_power_on_time;
    stored(event.GetId(), store_spin(*static_cast<Tev::Gui::MySpinCtrl*>(row->control), *row->setting), label);
}

void Yv5xxWifiSubPanel::take_channel(int chosen)
{
    Row& row = rows[id_channel];
    // Choosing the channel already stored changes nothing and reports nothing. With 6 stored, a
    // choice of 6 ends here, while 11 goes on to the spin and is stored.
    if (!row.setting || setting_number(row.setting) == chosen)
        return;
    // The flag keeps on_spin from storing the value as well, so the explicit call below is the
    // only one.
    loading = true;
    channel->set_value(chosen);
    loading = false;
    stored(id_channel, store_spin(*channel, *row.setting), yv5xx_channel);
}

void Yv5xxWifiSubPanel::on_suggest_channel(wxCommandEvent&)
{
    int chosen = 0;
    try {
        // The notebook's status poll goes on beside it.
        auto dialog = make_channel_dialog(deployment->get_manager(), this);
        dialog->CentreOnParent();
        if (Tev::Gui::show_modal(*dialog, Tev::Gui::Counted::beside_polls) != PanelSettingsEditor2::DlgWifiChannel::id_ok)
            return;
        // Read while the dialog still exists, since it is destroyed at the end of the try block.
        // Leaving it by anything but its OK button returns earlier and keeps the channel.
        chosen = dialog->get_selected_channel();
    } catch (const std::exception& error) {
        // An exception from building or running the dialog is shown under the page's title, and
        // the channel stays as it was.
        wxMessageDialog box(this, make_wx_string(StrAsc(error.what())), get_title(), wxOK | wxICON_ERROR);
        Tev::Gui::show_modal(box);
        return;
    }
    take_channel(chosen);
}

void Yv5xxWifiSubPanel::on_browse_ssid(wxCommandEvent&)
{
    const setting_handle& name = rows[id_ssid].setting;
    if (!yv5xx_wifi_page::is_ssid(name))
        return;
    wxString chosen;
    {
        PanelSettingsEditor2::DlgTunevoSsid picker(deployment->get_manager(), name->get_component(0), this, -1,
                                                   wxString());
        picker.CentreOnParent();
        if (Tev::Gui::show_modal(picker, Tev::Gui::Counted::beside_polls) != wxID_OK)
            return;
        // The choice is copied out so that the picker is gone before the value is stored and the
        // checks run.
        chosen = make_wx_string(picker.get_chosen());
    }
    // ChangeValue raises no text event, so on_text does not run and the name has to be stored
    // here.
    ssid->ChangeValue(chosen);
    stored(id_ssid, store_text(to_str_asc(chosen), *name), yv5xx_ssid);
}

void Yv5xxWifiSubPanel::on_control_focus(wxCommandEvent& event)
{
    // Skipped so that other handlers of the focus event still get it. The two buttons and the
    // status field have no row and are dealt with by id; the browse button shares the network
    // name's help.
    event.Skip();
    switch (event.GetId()) {
    case id_browse: set_help(yv5xx_strings().get_string(yv5xx_ssid_help), false); return;
    case id_suggest_channel: set_help(yv5xx_strings().get_string(yv5xx_channel_help), false); return;
    case id_status: show_setting_help(status_setting); return;
    default: break;
    }
    if (Row* row = row_of(event.GetId()))
        show_setting_help(row->setting);
}

} // namespace DevYv
