/*
 * Builds one notebook page for the Wi-Fi settings and ties its controls to the device's setting
 * handles. load_controls fetches the handles, fills the controls while the loading flag is set,
 * and then lets apply_enable_rules settle the enterprise fields. From then on an edit goes from
 * the control's own handler to on_choice or on_text, which write the setting and report it through
 * deployment->on_setting_changed. A handle is null where the device has no such setting, so the
 * code that writes tests it first.
 */
#include "apps/tunevo/devices/links/wifi_sub_panel.h"

#include "apps/tunevo/devices/links/core/link_rules.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/deployment.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/settings_editor/ssid_picker.h"
#include "gui/wx_string.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;

namespace DevYv {

namespace yv_wifi {

wxString wifi_text(uint4 id) { return make_wx_string(wifi_strings().get_string(id)); }

} // namespace yv_wifi

using yv_wifi::wifi_text;

// Only builds and binds; the contents and the setting handles come later, with load_controls. The
// windows have this page or a static box on it as parent, so wxWidgets deletes them and the member
// pointers own nothing.
NewWifiSubPanel::NewWifiSubPanel(Deployment* deployment) : SubPanelBase(deployment)
{
    using namespace Tev::Gui;
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    // Adds one label and one control to the two-column grid. The grid is filled cell by cell, so a
    // second control for the same row has to share a nested sizer; adding it directly would push
    // the following labels into the control column.
    auto row = [grid](wxWindow* parent, uint4 label, wxWindow* control, wxWindow* beside = nullptr) {
        grid->Add(new wxStaticText(parent, wxID_ANY, wifi_text(label)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        if (beside == nullptr) {
            grid->Add(control, 0);
            return;
        }
        auto* pair = new wxBoxSizer(wxHORIZONTAL);
        pair->Add(control, 1, wxALIGN_CENTER_VERTICAL);
        pair->Add(beside, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
        grid->Add(pair, 0);
    };
    configuration = new MyChoice(this, id_configuration);
    network_name = new MyTextCtrl(this, id_network_name, wxString(), wxDefaultPosition, wxSize(180, -1));
    browse = new wxButton(this, id_browse, wxS("..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                          wxDefaultValidator, wxS("button"));
    password = new MyPasswordCtrl(this, id_password);
    password->get_show_box()->SetLabel(wifi_text(wifi_show));
    mode_button = new MyChoice(this, id_mode_button);
    row(this, wifi_configuration, configuration);
    row(this, wifi_network_name, network_name, browse);
    row(this, wifi_password, password);
    row(this, wifi_mode_button, mode_button);
    column->Add(grid, 0, wxALL, 10);

    // The enterprise controls are children of the static box, not of the page. Their command
    // events still reach the handlers bound on the page, because wxWidgets passes such events up
    // through the parents.
    auto* enterprise = new wxStaticBoxSizer(wxVERTICAL, this, wifi_text(wifi_enterprise));
    wxWindow* box = enterprise->GetStaticBox();
    auto* eap_grid = new wxFlexGridSizer(2, 10, 5);
    eap_user = new MyTextCtrl(box, id_eap_user, wxString(), wxDefaultPosition, wxSize(180, -1));
    eap_password = new MyPasswordCtrl(box, id_eap_password);
    eap_password->get_show_box()->SetLabel(wifi_text(wifi_show));
    eap_method = new MyChoice(box, id_eap_method);
    // The pairs spell out wxWindow* because an initializer list needs one element type, while the
    // three controls have different classes.
    for (auto [label, control] : {std::pair<uint4, wxWindow*>{wifi_eap_user, eap_user},
                                  std::pair<uint4, wxWindow*>{wifi_eap_password, eap_password},
                                  std::pair<uint4, wxWindow*>{wifi_eap_method, eap_method}}) {
        eap_grid->Add(new wxStaticText(box, wxID_ANY, wifi_text(label)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        eap_grid->Add(control, 0);
    }
    enterprise->Add(eap_grid, 0, wxALL, 5);
    column->Add(enterprise, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(column, 0);

    auto* status_box = new wxStaticBoxSizer(wxVERTICAL, this, wifi_text(wifi_status));
    status = new MyTextCtrl(status_box->GetStaticBox(), id_status, wxString(), wxDefaultPosition, wxSize(200, 80),
                            wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, wxS("text"));
    status_box->Add(status, 1, wxEXPAND | wxALL, 2);
    sizer->Add(status_box, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);

    // Bound to an id range, 8399 to 8411: a new control needs an id inside it to have its
    // setting's help shown on focus.
    Bind(wxEVT_COMMAND_SET_FOCUS, &NewWifiSubPanel::on_control_focus, this, id_focus_first, id_focus_last);
    Bind(wxEVT_CHOICE, &NewWifiSubPanel::on_configuration, this, id_configuration);
    Bind(wxEVT_CHOICE, &NewWifiSubPanel::on_eap_method, this, id_eap_method);
    Bind(wxEVT_CHOICE, &NewWifiSubPanel::on_mode_button, this, id_mode_button);
    Bind(wxEVT_TEXT, &NewWifiSubPanel::on_network_name_changed, this, id_network_name);
    Bind(wxEVT_TEXT, &NewWifiSubPanel::on_password_changed, this, id_password);
    Bind(wxEVT_TEXT, &NewWifiSubPanel::on_eap_user_changed, this, id_eap_user);
    Bind(wxEVT_TEXT, &NewWifiSubPanel::on_eap_password_changed, this, id_eap_password);
    Bind(wxEVT_BUTTON, &NewWifiSubPanel::on_browse_ssid, this, id_browse);
}

wxString NewWifiSubPanel::get_title() { return wifi_text(wifi_title); }

void NewWifiSubPanel::load_controls()
{
    // Stays set until the controls are filled. on_choice and on_text return while it is true, so
    // an event raised by the filling is not written back to the device's settings as an edit.
    loading = true;
    const uint1 minor = device->get_settings_minor_version();
    // Greys a control whose setting is missing and returns the handle, null or not, for the caller
    // to keep. For the three EAP controls this state is provisional; apply_enable_rules narrows it
    // at the end.
    auto take = [this](uint4 key, wxWindow* control) {
        setting_handle found = get_setting(key);
        control->Enable(!found.is_null());
        return found;
    };
    configuration_setting = take(key_wifi_configuration, configuration);
    if (configuration_setting)
        load_choice_for_minor(*configuration, *configuration_setting, minor);
    name_setting = take(key_network_name, network_name);
    // The browse button has no setting of its own and follows the network name's.
    browse->Enable(!name_setting.is_null());
    network_name->ChangeValue(shown_text(name_setting));
    password_setting = take(key_wifi_password, password);
    password->get_text_part()->ChangeValue(shown_text(password_setting));
    eap_user_setting = take(key_eap_user, eap_user);
    eap_user->ChangeValue(shown_text(eap_user_setting));
    eap_password_setting = take(key_eap_password, eap_password);
    eap_password->get_text_part()->ChangeValue(shown_text(eap_password_setting));
    eap_method_setting = take(key_eap_method, eap_method);
    if (eap_method_setting)
        load_choice_for_minor(*eap_method, *eap_method_setting, minor);
    // Fetched without take: the status field is read-only and stays enabled whether or not the
    // setting exists.
    status_setting = get_setting(key_wifi_status);
    update_status();
    mode_setting = take(key_mode_button, mode_button);
    if (mode_setting)
        load_choice_for_minor(*mode_button, *mode_setting, minor);
    loading = false;
    // Comes last because it reads the configuration handle and all three EAP handles.
    apply_enable_rules();
}

// Reads the text anew through the handle kept by load_controls, so a refresh needs no new lookup.
void NewWifiSubPanel::update_status() { status->ChangeValue(shown_text(status_setting)); }

// An EAP field is enabled only if the configuration value allows it and the device has that
// field's setting. With eap_applies true and eap_method_setting null, for instance, user and
// password are enabled and the method stays grey. A null or empty configuration setting counts as
// not allowing; the size is tested before component 0 is read.
void NewWifiSubPanel::apply_enable_rules()
{
    const bool eap = configuration_setting && configuration_setting->size() != 0 &&
                     eap_applies(configuration_setting->get_component(0)->get_int4());
    eap_user->Enable(eap && eap_user_setting);
    eap_password->Enable(eap && eap_password_setting);
    eap_method->Enable(eap && eap_method_setting);
}

// Adds no messages; a check on this page only brings the EAP fields' enabled state up to date.
void NewWifiSubPanel::check_settings(SubPanelBase*, std::vector<StrAsc>&) { apply_enable_rules(); }

void NewWifiSubPanel::refused(const std::exception& error)
{
    wxMessageDialog box(this, make_wx_string(StrAsc(error.what())), wifi_text(wifi_title), wxOK | wxICON_ERROR);
    Tev::Gui::show_modal(box);
}

void NewWifiSubPanel::on_configuration(wxCommandEvent& event) { on_choice(event); }
void NewWifiSubPanel::on_eap_method(wxCommandEvent& event) { on_choice(event); }
void NewWifiSubPanel::on_mode_button(wxCommandEvent& event) { on_choice(event); }
void NewWifiSubPanel::on_network_name_changed(wxCommandEvent& event) { on_text(event); }
void NewWifiSubPanel::on_password_changed(wxCommandEvent& event) { on_text(event); }
void NewWifiSubPanel::on_eap_user_changed(wxCommandEvent& event) { on_text(event); }
void NewWifiSubPanel::on_eap_password_changed(wxCommandEvent& event) { on_text(event); }

// The event's id picks both the handle and the control to read, so one body serves the three
// choices. The write comes before on_setting_changed, so whatever reacts to that call finds the
// new value.
void NewWifiSubPanel::on_choice(wxCommandEvent& event)
{
    if (loading)
        return;
    switch (event.GetId()) {
    case id_configuration:
        if (configuration_setting)
            set_setting_from_choice(*configuration_setting, *configuration);
        break;
    case id_eap_method:
        if (eap_method_setting)
            set_setting_from_choice(*eap_method_setting, *eap_method);
        break;
    case id_mode_button:
        if (mode_setting)
            set_setting_from_choice(*mode_setting, *mode_button);
        break;
    default: return;
    }
    deployment->on_setting_changed(this);
}

// Takes the text from the field, not from the event, so a caller such as take_network_name must
// fill the field first.
void NewWifiSubPanel::on_text(wxCommandEvent& event)
{
    if (loading)
        return;
    setting_handle setting;
    wxTextCtrl* field = nullptr;
    switch (event.GetId()) {
    case id_network_name: setting = name_setting; field = network_name; break;
    case id_password: setting = password_setting; field = password->get_text_part(); break;
    case id_eap_user: setting = eap_user_setting; field = eap_user; break;
    case id_eap_password: setting = eap_password_setting; field = eap_password->get_text_part(); break;
    default: return;
    }
    if (!setting)
        return;
    // A refused text arrives as an exception. The field then goes back to the setting's text by
    // ChangeValue, which raises no text event and so does not enter on_text again, and the
    // deployment is not told of a change.
    try {
        setting->set_comp_value(to_str_asc(field->GetValue()), 0, true);
    } catch (const std::exception& error) {
        refused(error);
        field->ChangeValue(shown_text(setting));
        return;
    }
    deployment->on_setting_changed(this);
}

void NewWifiSubPanel::take_network_name(const wxString& name)
{
    // ChangeValue raises no event: the edit is handled as a typed one.
    network_name->ChangeValue(name);
    // on_text finds the setting and the field by this id. The direct call, instead of a queued
    // event, means the setting has been handled by the time this method returns.
    wxCommandEvent typed(wxEVT_TEXT, id_network_name);
    typed.SetEventObject(network_name);
    typed.SetString(name);
    on_text(typed);
}

void NewWifiSubPanel::on_browse_ssid(wxCommandEvent&)
{
    // Also guards the index below: with no components, size() - 1 would not name one.
    if (!name_setting || name_setting->size() == 0)
        return;
    // The name is copied out and the scope ends the picker before the name is applied, so a
    // refusal message from on_text opens with the picker gone. Cancel returns with field and
    // setting untouched.
    wxString chosen;
    {
        PanelSettingsEditor2::DlgTunevoSsid picker(deployment->get_manager(),
                                                   name_setting->get_component(name_setting->size() - 1), this, -1,
                                                   wxString());
        picker.CentreOnParent();
        if (Tev::Gui::show_modal(picker) != wxID_OK)
            return;
        chosen = make_wx_string(picker.get_chosen());
    }
    take_network_name(chosen);
}

void NewWifiSubPanel::on_control_focus(wxCommandEvent& event)
{
    // Skipped so that other handlers of the focus event still get it. An id in the bound range
    // without a case, such as 8404, leaves the help as it was.
    event.Skip();
    setting_handle setting;
    switch (event.GetId()) {
    case id_configuration: setting = configuration_setting; break;
    case id_network_name:
    case id_browse: setting = name_setting; break;
    case id_password: setting = password_setting; break;
    case id_eap_user: setting = eap_user_setting; break;
    case id_eap_password: setting = eap_password_setting; break;
    case id_eap_method: setting = eap_method_setting; break;
    case id_status: setting = status_setting; break;
    case id_mode_button: setting = mode_setting; break;
    default: return;
    }
    show_setting_help(setting);
}

} // namespace DevYv
