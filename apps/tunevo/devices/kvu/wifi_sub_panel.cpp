/*
 * Lays out the Wi-Fi page and keeps ten settings in step with its controls. A refresh fetches the
 * settings, fills the controls with the loading flag raised, shows the status and enables the
 * fields that suit the configuration. After that, each edit is stored at once in the first
 * component of its setting and reported to the deployment. Refused values are kept as texts in
 * errors and handed out by on_settings_changed, which also works out the enabled fields again. The
 * status text belongs to a timer started by the constructor, so polling begins before the first
 * refresh.
 */
#include "apps/tunevo/devices/kvu/wifi_sub_panel.h"

#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/settings_editor/ssid_picker.h"
#include "gui/wx_string.h"

#include <iterator>
#include <memory>
#include <stdexcept>

#include <wx/msgdlg.h>
#include <wx/scopeguard.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;
using Tev::Tunevo::Setting;

namespace DevKvu {

// The controls are created ahead of their labels and sizers because wxWidgets moves the Tab focus
// in creation order: configuration, name, browse, password, then the addresses. Moving a line here
// changes that order even if the layout looks the same.
WifiSubPanel::WifiSubPanel(Deployment* deployment) : StatusSubPanel(deployment, wifi_strings(), id_timer, wifi_poll)
{
    using namespace Tev::Gui;
    configuration = new MyChoice(this, id_configuration);
    ssid = new MyTextCtrl(this, id_ssid);
    browse = new MyButton(this, id_browse, wxS("..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    password = new MyPasswordCtrl(this, id_password);
    ip_address = new MyIpAddressCtrl(this, id_ip_address);
    subnet_mask = new MyIpAddressCtrl(this, id_subnet_mask);
    gateway = new MyIpAddressCtrl(this, id_gateway);

    auto make_grid = [] {
        auto* grid = new wxFlexGridSizer(2, 10, 5);
        grid->AddGrowableCol(1);
        return grid;
    };
    // Takes the grid as an argument because both columns use it. Each call fills the first cell of
    // a row, so one control or sizer must be added right after it.
    auto label = [this](wxFlexGridSizer* grid, uint4 text) {
        grid->Add(new wxStaticText(this, wxID_ANY, page_text(text)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    };
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* grid = make_grid();
    label(grid, wifi_configuration);
    grid->Add(configuration, 0);
    label(grid, wifi_ssid);
    auto* name_row = new wxBoxSizer(wxHORIZONTAL);
    name_row->Add(ssid, 1, wxALIGN_CENTER_VERTICAL);
    name_row->AddSpacer(3);
    name_row->Add(browse, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(name_row, 0, wxEXPAND);
    label(grid, wifi_password);
    grid->Add(password, 0, wxEXPAND);
    // Spelling out the pair type turns the three address controls into wxWindow pointers, so one
    // loop can add them.
    for (auto [text, control] : {std::pair<uint4, wxWindow*>{wifi_ip_address, ip_address},
                                 std::pair<uint4, wxWindow*>{wifi_subnet_mask, subnet_mask},
                                 std::pair<uint4, wxWindow*>{wifi_gateway, gateway}}) {
        label(grid, text);
        grid->Add(control, 0);
    }
    left->Add(grid, 0, wxEXPAND | wxTOP, 10);
    left->Add(10, 10);
    // Its own width: two columns of one proportion would each take the
    // wider's, past the page's right at the program's default size.
    columns->Add(left, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);

    auto* right = new wxBoxSizer(wxVERTICAL);
    // The page, not the box, is the parent of the controls inside, making them siblings of the
    // box. It is therefore created first, so that it lies behind them.
    auto* enterprise = new wxStaticBoxSizer(wxVERTICAL, this, page_text(wifi_enterprise));
    auto* eap_grid = make_grid();
    eap_user = new MyTextCtrl(this, id_eap_user);
    eap_password = new MyPasswordCtrl(this, id_eap_password);
    eap_method = new MyChoice(this, id_eap_method);
    label(eap_grid, wifi_eap_user);
    eap_grid->Add(eap_user, 0, wxEXPAND);
    label(eap_grid, wifi_eap_password);
    eap_grid->Add(eap_password, 0, wxEXPAND);
    label(eap_grid, wifi_eap_method);
    eap_grid->Add(eap_method, 0);
    enterprise->Add(eap_grid, 0, wxEXPAND | wxALL, 5);
    right->Add(enterprise, 0, wxEXPAND | wxBOTTOM, 10);
    right->Add(new wxStaticText(this, wxID_ANY, page_text(wifi_status)), 0);
    right->Add(3, 3);
    status = add_status_text(id_status, status_setting, wxTE_MULTILINE);
    // The only item in this column with a proportion, so the status text takes the height left
    // under the enterprise box.
    right->Add(status, 1, wxEXPAND);
    // With proportion 1 against the left column's 0, this column receives all the extra width when
    // the page grows.
    columns->Add(right, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 10);
    SetSizer(columns);

    // Covers every id between the two markers, so a control numbered inside that range needs a
    // case in on_control_focus, or it ends up in the default branch there.
    Bind(wxEVT_COMMAND_SET_FOCUS, &WifiSubPanel::on_control_focus, this, id_focus_first, id_focus_last);
    Bind(wxEVT_CHOICE, &WifiSubPanel::on_configuration_choice, this, id_configuration);
    Bind(wxEVT_CHOICE, &WifiSubPanel::on_eap_method_choice, this, id_eap_method);
    Bind(wxEVT_TEXT, &WifiSubPanel::on_ssid_text, this, id_ssid);
    Bind(wxEVT_TEXT, &WifiSubPanel::on_password_text, this, id_password);
    Bind(wxEVT_TEXT, &WifiSubPanel::on_eap_user_text, this, id_eap_user);
    Bind(wxEVT_TEXT, &WifiSubPanel::on_eap_password_text, this, id_eap_password);
    Bind(wxEVT_TEXT, &WifiSubPanel::on_ip_address_text, this, id_ip_address);
    Bind(wxEVT_TEXT, &WifiSubPanel::on_subnet_mask_text, this, id_subnet_mask);
    Bind(wxEVT_TEXT, &WifiSubPanel::on_gateway_text, this, id_gateway);
    Bind(wxEVT_BUTTON, &WifiSubPanel::on_browse_ssid, this, id_browse);

    // Ticks before the first refresh find no status setting and do nothing.
    timer.Start(int(WifiSubPanelHelpers::status_period_ms));
}

Tev::Gui::MyChoice* WifiSubPanel::get_choice(int id) const
{
    switch (id) {
    case id_configuration: return configuration;
    case id_eap_method: return eap_method;
    default: return nullptr;
    }
}

// A password control is made of several parts, and this returns the inner text field, where the
// typed characters are. on_entry_text depends on that to read all its fields in one way.
wxTextCtrl* WifiSubPanel::get_text(int id) const
{
    switch (id) {
    case id_ssid: return ssid;
    case id_password: return password->get_text_part();
    case id_eap_user: return eap_user;
    case id_eap_password: return eap_password->get_text_part();
    case id_ip_address: return ip_address;
    case id_subnet_mask: return subnet_mask;
    case id_gateway: return gateway;
    case id_status: return status;
    default: return nullptr;
    }
}

// Returns the whole control where get_text would give only a password's inner field. Ids without a
// case are passed on to get_text, so the name, user, address and status fields come out the same
// from both, and an unknown id gives nullptr.
wxWindow* WifiSubPanel::get_control(int id) const
{
    switch (id) {
    case id_configuration: return configuration;
    case id_browse: return browse;
    case id_password: return password;
    case id_eap_password: return eap_password;
    case id_eap_method: return eap_method;
    default: return get_text(id);
    }
}

void WifiSubPanel::fill_choice_from_enum(Tev::Gui::MyChoice* choice, const SharedPtr<Setting>& setting)
{
    // Cleared and refilled on every refresh (the Ethernet page fills once).
    const auto& comp = setting->get_component(0);
    const auto items = wifi_choice_items(*comp);
    // Without clearing, each refresh would append the same items again.
    choice->Clear();
    for (const auto& item : items)
        choice->add_choice(make_wx_string(item.name), item.value);
    // A value no item holds leaves nothing selected.
    choice->select_by_data(comp->get_int4());
}

void WifiSubPanel::refresh_from_settings()
{
    // Must stay in the same order as setting_ids, since the two are matched by index alone: entry
    // 3 here is the status setting and takes the id at setting_ids[3]. setting_ids must not grow
    // longer than this array, because the loop runs to its size.
    SharedPtr<Setting>* held[] = {&configuration_setting, &ssid_setting,         &password_setting,
                                  &status_setting,        &eap_user_setting,     &eap_password_setting,
                                  &eap_method_setting,    &ip_setting,           &mask_setting,
                                  &gateway_setting};
    for (std::size_t i = 0; i < std::size(setting_ids); ++i)
        *held[i] = get_setting(setting_ids[i]);

    {
        loading = true;
        // Lowers the flag when the block ends, also when something below throws; otherwise the
        // page would go on ignoring the user's edits.
        wxON_BLOCK_EXIT_SET(loading, false);
        fill_choice_from_enum(configuration, required_setting(configuration_setting));
        // ChangeValue sends no wxEVT_TEXT, unlike SetValue. The loading flag is still needed for
        // the setters below that may announce their change.
        ssid->ChangeValue(component_text(*required_setting(ssid_setting)));
        password->get_text_part()->ChangeValue(component_text(*required_setting(password_setting)));
        eap_user->ChangeValue(component_text(*required_setting(eap_user_setting)));
        eap_password->get_text_part()->ChangeValue(component_text(*required_setting(eap_password_setting)));
        fill_choice_from_enum(eap_method, required_setting(eap_method_setting));
        ip_address->set_address(required_setting(ip_setting)->get_component(0)->get_uint4());
        subnet_mask->set_address(required_setting(mask_setting)->get_component(0)->get_uint4());
        gateway->set_address(required_setting(gateway_setting)->get_component(0)->get_uint4());
        // The result is dropped; the call is here for its check, made before show_status uses the
        // setting.
        required_setting(status_setting);
        show_status();
        // Comes after the settings are fetched, as it reads the configuration and the address from
        // them and not from the controls.
        update_enables();
    }
    // New choice items can change a control's best size, so the sizers are run again. This stands
    // outside the block, when loading is already false.
    Layout();
}

// The configuration value and the IP address together decide three groups: name, password and
// address; mask and gateway; and the enterprise fields. It does nothing until both settings are
// present, so it can be called before the first refresh.
void WifiSubPanel::update_enables()
{
    if (!configuration_setting || !ip_setting)
        return;
    const auto enables = WifiSubPanelHelpers::wifi_rule(configuration_setting->get_comp_int4(0),
                                                        ip_setting->get_component(0)->get_uint4());
    ssid->Enable(enables.network_and_address);
    password->Enable(enables.network_and_address);
    ip_address->Enable(enables.network_and_address);
    subnet_mask->Enable(enables.mask_and_gateway);
    gateway->Enable(enables.mask_and_gateway);
    eap_user->Enable(enables.enterprise);
    eap_password->Enable(enables.enterprise);
    eap_method->Enable(enables.enterprise);
}

// Ignores which panel changed, so an edit on another page also brings this page's errors into the
// list. Texts are appended to messages, leaving those already there in place. An error is repeated
// on each call until its field is stored successfully.
void WifiSubPanel::on_settings_changed(SubPanelBase*, std::vector<StrAsc>& messages)
{
    for (const StrAsc& text : WifiSubPanelHelpers::error_list(errors))
        messages.push_back(text);
    update_enables();
}

void WifiSubPanel::on_configuration_choice(wxCommandEvent&)
{
    if (loading || !configuration_setting)
        return;
    // No selection stores nothing.
    const int data = configuration->get_selected_data();
    if (data < 0)
        return;
    configuration_setting->get_component(0)->set_int4(data);
    deployment->on_sub_panel_changed(this);
}

// Differs from the configuration choice in that a refused value is caught and kept as an error
// text, while an accepted one clears the earlier error.
void WifiSubPanel::on_eap_method_choice(wxCommandEvent&)
{
    if (loading || !eap_method_setting)
        return;
    const int data = eap_method->get_selected_data();
    if (data < 0)
        return;
    try {
        eap_method_setting->get_component(0)->set_int4(data);
        errors.eap_method.clear();
    } catch (const std::exception& refused) {
        errors.eap_method = WifiSubPanelHelpers::error_text(wifi_eap_method_error, refused.what());
    }
    // Reached after a refusal too: the error text has changed, and the deployment has to hear of
    // it for the list of messages to be brought up to date.
    deployment->on_sub_panel_changed(this);
}

// Shared by the name, the password and the two enterprise text fields. The id picks three things
// that belong together: the setting, the slot for its error and the message format. A new field
// needs all three, plus a case in get_text, whose result is used without a null check.
void WifiSubPanel::on_entry_text(wxCommandEvent& event)
{
    if (loading)
        return;
    const SharedPtr<Setting>* setting = nullptr;
    StrAsc* error = nullptr;
    WifiText format = wifi_ssid_error;
    switch (event.GetId()) {
    case id_ssid: setting = &ssid_setting; error = &errors.ssid; format = wifi_ssid_error; break;
    case id_password: setting = &password_setting; error = &errors.password; format = wifi_password_error; break;
    case id_eap_user: setting = &eap_user_setting; error = &errors.eap_user; format = wifi_eap_user_error; break;
    case id_eap_password:
        setting = &eap_password_setting;
        error = &errors.eap_password;
        format = wifi_eap_password_error;
        break;
    default: return;
    }
    if (!*setting)
        return;
    // A refusal keeps the component's value and is listed, never raised.
    *error = store_checked(*(*setting)->get_component(0), to_str_asc(get_text(event.GetId())->GetValue()),
                           wifi_strings().get_string(format));
    deployment->on_sub_panel_changed(this);
}

// The address controls deliver a finished number, so it is stored directly, with no text to check
// and no error slot. A changed IP address can also alter which fields are enabled, through the
// rule in update_enables.
void WifiSubPanel::on_address_text(wxCommandEvent& event)
{
    if (loading)
        return;
    const SharedPtr<Setting>* setting = nullptr;
    Tev::Gui::MyIpAddressCtrl* field = nullptr;
    switch (event.GetId()) {
    case id_ip_address: setting = &ip_setting; field = ip_address; break;
    case id_subnet_mask: setting = &mask_setting; field = subnet_mask; break;
    case id_gateway: setting = &gateway_setting; field = gateway; break;
    default: return;
    }
    if (!*setting)
        return;
    (*setting)->get_component(0)->set_uint4(field->get_address());
    deployment->on_sub_panel_changed(this);
}

void WifiSubPanel::on_browse_ssid(wxCommandEvent&)
{
    // Counted as an open modal dialog, which also holds this page's polls.
    const auto& component = required_setting(ssid_setting)->get_component(0);
    // Declared outside the try because the picker must outlive it, while only its construction is
    // expected to throw std::invalid_argument. An exception of another type is passed on.
    std::unique_ptr<PanelSettingsEditor2::DlgTunevoSsid> picker;
    try {
        picker = std::make_unique<PanelSettingsEditor2::DlgTunevoSsid>(device->get_settings_manager(), component,
                                                                       this, wxID_ANY, page_text(wifi_searching));
    } catch (const std::invalid_argument&) {
        // The device has no list of networks for the name to pick from.
        wxMessageDialog none(this, page_text(wifi_no_network_list), page_text(wifi_title), wxOK | wxICON_INFORMATION);
        Tev::Gui::show_modal(none);
        return;
    }
    picker->CentreOnParent();
    if (Tev::Gui::show_modal(*picker) != wxID_OK)
        return;
    // A copy of its own, because the picker that supplied the name is destroyed on the next line,
    // before the page starts handling the change.
    const StrAsc chosen = picker->get_chosen();
    picker.reset();
    // As if typed: the text's change event stores it checked.
    ssid->SetValue(make_wx_string(chosen));
    // Stores the picked name itself, independently of its trip through the text field. If this
    // throws, the two lines below are skipped and an error noted by the text event remains.
    component->set_formatted(chosen, false);
    // Has to follow SetValue, whose change event may have just written an error for the name. The
    // report after it lets the message list lose that entry.
    errors.ssid.clear();
    deployment->on_sub_panel_changed(this);
}

void WifiSubPanel::on_control_focus(wxCommandEvent& event)
{
    // Until the deployment is loaded there may be no settings to describe, yet a control can
    // already take the focus.
    if (!deployment->is_loaded())
        return;
    switch (event.GetId()) {
    case id_configuration: show_component_description(configuration_setting); break;
    case id_ssid:
    case id_browse: show_component_description(ssid_setting); break;
    case id_password: show_component_description(password_setting); break;
    case id_eap_user: show_component_description(eap_user_setting); break;
    case id_eap_password: show_component_description(eap_password_setting); break;
    case id_eap_method: show_component_description(eap_method_setting); break;
    case id_ip_address: show_component_description(ip_setting); break;
    case id_subnet_mask: show_component_description(mask_setting); break;
    case id_gateway: show_component_description(gateway_setting); break;
    // The status text has no case of its own; its id and others left over go to the status base
    // class.
    default: show_status_description(event.GetId()); break;
    }
}

} // namespace DevKvu
