/*
 * Lays out the TLS page and ties its controls to seven settings. refresh_from_settings fetches
 * those settings into members and fills the controls; the edit handlers then write to the first
 * component of the matching setting and report through deployment->on_sub_panel_changed. They rely
 * on the members a refresh fetched, since first_of throws on a null or empty setting. The loading
 * flag keeps the spin and text handlers from storing what a refresh itself puts into the controls.
 * The TLS key, the certificate and the SFTP key share one routine for loading a file and one for
 * clearing, told apart by the event's control id.
 */
#include "apps/tunevo/devices/kvu/tls_sub_panel.h"

#include "apps/tunevo/devices/kvu/deployment.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <typeinfo>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;
using Tev::Tunevo::Setting;
using namespace DevKvu::TlsSubPanelHelpers;

namespace DevKvu {

namespace {

// Guards each get_component(0) made through first_of: a null setting and one with no components
// both throw here. It returns the reference it was given, so the check can sit inside a longer
// expression.
const SharedPtr<Setting>& tls_required(const SharedPtr<Setting>& setting)
{
    if (!setting || setting->size() == 0)
        throw Tev::SharedPtrException<Setting>();
    return setting;
}

// The reference points into the setting and is good only while the setting keeps that component;
// callers use it at once and do not store it.
Tev::Tunevo::SettingComp::CompBase& first_of(const SharedPtr<Setting>& setting)
{
    return *tls_required(setting)->get_component(0);
}

// The first component, which must be of that kind.
template <class Kind>
const Kind& kind_of(const SharedPtr<Setting>& setting)
{
    // A cast to a reference cannot yield null, so a component of another kind throws
    // std::bad_cast.
    return dynamic_cast<const Kind&>(first_of(setting));
}

} // namespace

TlsSubPanel::TlsSubPanel(Deployment* deployment) : SubPanelBase(deployment, tls_strings())
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->AddGrowableCol(1);
    // Fills the first column. The grid places items in the order they are added, two to a row, so
    // a call to this must be followed by adding exactly one control or sizer.
    auto label = [this, grid](uint4 text) {
        grid->Add(new wxStaticText(this, wxID_ANY, page_text(text)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    };
    // wxST_NO_AUTORESIZE keeps the control's size when SetLabel changes the text; the width comes
    // from the sizer, so a long file path does not push the row wider.
    auto status_label = [this](uint4 text) {
        return new wxStaticText(this, wxID_ANY, page_text(text), wxDefaultPosition, wxDefaultSize,
                                wxST_NO_AUTORESIZE);
    };
    // Makes a whole grid row: the Set button stands where other rows have their label, and Clear
    // shares the second cell with the text, which takes the width left over.
    auto button_row = [this, grid](Tev::Gui::MyButton* set, Tev::Gui::MyButton* clear, wxStaticText* shown) {
        grid->Add(set, 0, wxALIGN_RIGHT);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(clear, 0, wxLEFT, 5);
        row->Add(shown, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
        grid->Add(row, 1, wxEXPAND);
    };
    status = new Tev::Gui::MyTextCtrl(this, id_status, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    label(tls_status);
    grid->Add(status, 1, wxEXPAND);
    max_connections = new Tev::Gui::MySpinCtrl(this, id_max_connections, 0, 100, 0);
    label(tls_max_connections);
    grid->Add(max_connections);
    set_key = new Tev::Gui::MyButton(this, id_set_key, page_text(tls_set_key));
    clear_key = new Tev::Gui::MyButton(this, id_clear_key, page_text(tls_clear_key));
    key_label = status_label(tls_key_not_set);
    button_row(set_key, clear_key, key_label);
    key_password =
        new Tev::Gui::MyTextCtrl(this, id_key_password, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    label(tls_key_password);
    grid->Add(key_password, 1, wxEXPAND);
    set_certificate = new Tev::Gui::MyButton(this, id_set_certificate, page_text(tls_set_certificate));
    clear_certificate = new Tev::Gui::MyButton(this, id_clear_certificate, page_text(tls_clear_certificate));
    certificate_label = status_label(tls_certificate_not_set);
    button_row(set_certificate, clear_certificate, certificate_label);
    sftp_public_key = new Tev::Gui::MyTextCtrl(this, id_sftp_public_key, wxString(), wxDefaultPosition,
                                               wxDefaultSize, wxTE_MULTILINE);
    label(tls_sftp_public_key);
    grid->Add(sftp_public_key, 1, wxEXPAND);
    // Row indexes start at 0: status 0, connections 1, key 2, password 3, certificate 4, public
    // key 5. The multiline public key thus takes the spare height. Adding a row above it means
    // raising this index.
    grid->AddGrowableRow(5);
    set_sftp_key = new Tev::Gui::MyButton(this, id_set_sftp_key, page_text(tls_set_sftp_key));
    clear_sftp_key = new Tev::Gui::MyButton(this, id_clear_sftp_key, page_text(tls_clear_sftp_key));
    sftp_label = status_label(tls_sftp_key_not_set);
    button_row(set_sftp_key, clear_sftp_key, sftp_label);
    page->Add(grid, 1, wxEXPAND | wxALL, 10);
    SetSizer(page);

    Bind(wxEVT_BUTTON, &TlsSubPanel::on_set_private_key, this, id_set_key);
    Bind(wxEVT_BUTTON, &TlsSubPanel::on_set_certificate, this, id_set_certificate);
    Bind(wxEVT_BUTTON, &TlsSubPanel::on_set_sftp_key, this, id_set_sftp_key);
    Bind(wxEVT_BUTTON, &TlsSubPanel::on_clear_private_key, this, id_clear_key);
    Bind(wxEVT_BUTTON, &TlsSubPanel::on_clear_certificate, this, id_clear_certificate);
    Bind(wxEVT_BUTTON, &TlsSubPanel::on_clear_sftp_key, this, id_clear_sftp_key);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &TlsSubPanel::on_max_connections_text, this, id_max_connections);
    Bind(wxEVT_TEXT, &TlsSubPanel::on_key_password_text, this, id_key_password);
    Bind(wxEVT_TEXT, &TlsSubPanel::on_sftp_public_key_text, this, id_sftp_public_key);
    // One handler serves the whole id range, ends included. Focus arrives here as a command event,
    // which travels up from the control to this page; a plain wxFocusEvent would not.
    Bind(wxEVT_COMMAND_SET_FOCUS, &TlsSubPanel::on_control_focus, this, id_focus_first, id_focus_last);
}

// Gives nullptr for an id that is not one of the six Set and Clear buttons, including ids of other
// controls on this page.
Tev::Gui::MyButton* TlsSubPanel::get_button(int id) const
{
    switch (id) {
    case id_set_key: return set_key;
    case id_clear_key: return clear_key;
    case id_set_certificate: return set_certificate;
    case id_clear_certificate: return clear_certificate;
    case id_set_sftp_key: return set_sftp_key;
    case id_clear_sftp_key: return clear_sftp_key;
    default: return nullptr;
    }
}

void TlsSubPanel::refresh_from_settings()
{
    using Tev::Tunevo::SettingComp::TlsCertificate;
    using Tev::Tunevo::SettingComp::TlsKey;
    // SetValue on a text control sends wxEVT_TEXT just as typing does. Without this flag, filling
    // the page would write the values back and report them as user changes.
    loading = true;
    status_setting = get_setting(150);
    max_setting = get_setting(151);
    key_setting = get_setting(152);
    password_setting = get_setting(153);
    certificate_setting = get_setting(154);
    sftp_public_setting = get_setting(195);
    sftp_key_setting = get_setting(194);

    // The status may be absent or empty without stopping the refresh. The connection limit, key,
    // certificate and key password below may not: each goes through tls_required and throws.
    if (status_setting && status_setting->size() > 0) {
        StrAsc text;
        status->SetValue(make_wx_string(status_setting->format_component(text, 0)));
    }
    max_connections->set_value(tls_required(max_setting)->get_comp_int4(0));
    const TlsKey& key = kind_of<TlsKey>(key_setting);
    // Called only for its check: the result is dropped, but a certificate setting holding another
    // kind of component throws before the buttons below are enabled.
    kind_of<TlsCertificate>(certificate_setting);
    // The casts give the braced list a single element type, without which the loop could not
    // deduce one from buttons and a text control.
    for (wxWindow* control : {static_cast<wxWindow*>(set_key), static_cast<wxWindow*>(clear_key),
                              static_cast<wxWindow*>(set_certificate), static_cast<wxWindow*>(clear_certificate),
                              static_cast<wxWindow*>(key_password)})
        control->Enable();
    key_label->SetLabel(make_wx_string(key_label_text(key)));
    // The helper needs its namespace spelled out because the member certificate_label hides it
    // inside this class. The text is chosen from the certificates' length, not their content.
    certificate_label->SetLabel(
        make_wx_string(TlsSubPanelHelpers::certificate_label(certificates_length(&first_of(certificate_setting)))));
    {
        StrAsc text;
        key_password->SetValue(make_wx_string(tls_required(password_setting)->format_component(text, 0)));
    }
    // Absent and empty are treated alike here and disable the field, so its text handler does not
    // meet a setting without a component through typing.
    if (sftp_public_setting && sftp_public_setting->size() > 0) {
        StrAsc text;
        sftp_public_key->Enable();
        sftp_public_key->SetValue(make_wx_string(sftp_public_setting->format_component(text, 0)));
    } else {
        sftp_public_key->Disable();
    }
    // Only a null setting counts as absent here. One that exists must hold a TlsKey as its first
    // component, or kind_of throws.
    if (sftp_key_setting) {
        sftp_label->SetLabel(make_wx_string(sftp_key_label(key_length(&kind_of<TlsKey>(sftp_key_setting)))));
        set_sftp_key->Enable();
        clear_sftp_key->Enable();
    } else {
        sftp_label->SetLabel(page_text(tls_sftp_key_not_set));
        set_sftp_key->Disable();
        clear_sftp_key->Disable();
    }
    loading = false;
}

// Works from the key's length alone, so no key material reaches the label. The qualified name is
// needed because the member key_label hides the helper.
StrAsc TlsSubPanel::key_label_text(const Tev::Tunevo::SettingComp::CompBase& key) const
{
    return TlsSubPanelHelpers::key_label(key_length(&key));
}

// Lets the user pick a file, checks its size, reads it and imports it as PEM into the setting that
// belongs to the pressed button. The label and the deployment are touched only after the import
// succeeds; each earlier exit leaves the old label standing and reports no change.
void TlsSubPanel::on_set_file(wxCommandEvent& event)
{
    const int id = event.GetId();
    // An id other than the two named falls through to the SFTP key. The same holds for the title,
    // the message and the label below, so a further Set button needs its own case in all four, or
    // its file would land in the SFTP key.
    const SharedPtr<Setting>& target =
        id == id_set_key ? key_setting : (id == id_set_certificate ? certificate_setting : sftp_key_setting);
    const uint4 title = id == id_set_key ? tls_choose_key : (id == id_set_certificate ? tls_choose_certificate
                                                                                      : tls_choose_sftp_key);
    const TlsText will_send = id == id_set_key ? tls_will_send_key
                                               : (id == id_set_certificate ? tls_will_send_certificate
                                                                           : tls_will_send_sftp_key);
    wxStaticText* shown = id == id_set_key ? key_label : (id == id_set_certificate ? certificate_label : sftp_label);
    wxFileDialog dialog(this, page_text(title), wxString(), wxString(), "*.*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    dialog.Centre(wxBOTH);
    if (Tev::Gui::show_modal(dialog) != wxID_OK)
        return;
    const wxString path = dialog.GetPath();
    const StrAsc path_text = to_str_asc(path);
    // The size first: a file one item of the logger's form cannot hold is
    // never read.
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::path(path.utf8_string()), error);
    // Must come before the size is looked at: on failure file_size returns the largest uintmax_t,
    // which would otherwise pass for an enormous file.
    if (error)
        return;   // gone or unreadable since the dialog: nothing to take
    if (!file_size_allowed(size)) {
        Tev::Gui::message_box(make_wx_string(file_too_large_message(path_text)), get_title(), wxOK | wxICON_ERROR, this);
        return;
    }
    // Binary mode hands the bytes to the import unchanged, with no line-end translation.
    std::ifstream in(path.utf8_string(), std::ios::binary);
    if (!in)
        return;
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // first_of is inside the try as well, so a std::exception from finding the component is shown
    // to the user in the same way as one from the PEM import.
    try {
        import_pem(first_of(target), StrAsc(content.data(), uint4(content.size())));
    } catch (const std::exception& refused) {
        Tev::Gui::message_box(make_wx_string(import_failed_message(path_text, StrAsc(refused.what()))), get_title(),
                     wxOK | wxICON_ERROR, this);
        return;
    }
    // Shows the chosen path as pending. The next refresh replaces it with the text derived from
    // the component's length.
    shown->SetLabel(make_wx_string(will_send_label(will_send, path_text)));
    deployment->on_sub_panel_changed(this);
}

// Stores empty text first and changes the label afterwards, so if the store throws, the label
// still shows the former state.
void TlsSubPanel::on_clear(wxCommandEvent& event)
{
    const int id = event.GetId();
    const SharedPtr<Setting>& target =
        id == id_clear_key ? key_setting : (id == id_clear_certificate ? certificate_setting : sftp_key_setting);
    first_of(target).set_formatted(StrAsc(), false);
    if (id == id_clear_key)
        key_label->SetLabel(page_text(tls_key_not_set));
    else if (id == id_clear_certificate)
        certificate_label->SetLabel(page_text(tls_certificate_not_set));
    else
        sftp_label->SetLabel(page_text(tls_sftp_key_not_set));
    deployment->on_sub_panel_changed(this);
}

void TlsSubPanel::on_max_connections_text(wxCommandEvent& event)
{
    if (loading)
        return;
    auto* changed = dynamic_cast<Tev::Gui::MySpinCtrlChangedEvent*>(&event);
    // An event of another type has no validity to ask about and is accepted. For a spin event
    // marked invalid the setting keeps its last value: with 5 stored, an invalid entry leaves 5.
    // The deployment is told in both cases.
    if (changed == nullptr || changed->get_valid())
        first_of(max_setting).set_int4(int4(max_connections->get_value()));
    deployment->on_sub_panel_changed(this);
}

void TlsSubPanel::on_key_password_text(wxCommandEvent&)
{
    if (loading)
        return;
    // Runs on each edit, so the setting follows the field character by character, with no separate
    // confirm step.
    first_of(password_setting).set_formatted(to_str_asc(key_password->GetValue()), false);
    deployment->on_sub_panel_changed(this);
}

void TlsSubPanel::on_sftp_public_key_text(wxCommandEvent&)
{
    if (loading)
        return;
    try {
        first_of(sftp_public_setting).set_formatted(to_str_asc(sftp_public_key->GetValue()), false);
    } catch (const std::exception&) {
        // The refused text stays in the field for further editing, and the deployment is not told,
        // as no new value was accepted.
        Tev::Gui::beep();
        return;
    }
    deployment->on_sub_panel_changed(this);
}

void TlsSubPanel::on_control_focus(wxCommandEvent& event)
{
    // Both buttons of a pair describe the setting they act on. The bound range also takes in the
    // marker ids id_focus_first and id_focus_last, which have no case and do nothing.
    switch (event.GetId()) {
    case id_status: show_component_description(status_setting); break;
    case id_max_connections: show_component_description(max_setting); break;
    case id_set_key:
    case id_clear_key: show_component_description(key_setting); break;
    case id_set_certificate:
    case id_clear_certificate: show_component_description(certificate_setting); break;
    case id_key_password: show_component_description(password_setting); break;
    case id_set_sftp_key:
    case id_clear_sftp_key: show_component_description(sftp_key_setting); break;
    case id_sftp_public_key: show_component_description(sftp_public_setting); break;
    default: break;
    }
}

} // namespace DevKvu
