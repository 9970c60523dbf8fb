/*
 * Fills a page with a logger's network services, FTP account, service port and client list, and
 * writes edits straight into the settings. refresh_from_settings fetches the four setting handles
 * and loads the controls, with loading set so that the events this raises write nothing back.
 * After that the change handlers write their control's value and tell the deployment, and
 * on_settings_changed adds the page's complaints to the list it is given. A refused FTP text
 * leaves a stored message, while a refused client list is dropped quietly. An edit can reach a
 * setting only once refresh_from_settings has filled the handles.
 */
#include "apps/tunevo/devices/kvu/network_sub_panel.h"

#include "apps/tunevo/devices/kvu/core/kvu_models.h"
#include "apps/tunevo/devices/kvu/deployment.h"
#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/dialogs/user_file/logger_passwd_editor.h"
#include "apps/tunevo/dialogs/user_file/user_file_settings_dialog.h"
#include "apps/tunevo/server/server.h"
#include "apps/tunevo/devices/kvu/kvu_base.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <filesystem>
#include <stdexcept>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;
using Tev::Tunevo::Setting;
using namespace DevKvu::NetworkSubPanelHelpers;

namespace DevKvu {

namespace {

// The logger's station name (the datalogger page's first identity setting).
constexpr int4 station_name_setting = 2;

wxString network_component_text(const Setting& setting, uint4 index)
{
    StrAsc text;
    setting.format_component(text, index);
    return make_wx_string(text);
}

// The service a box's id stands for.
int4 service_of(int id) { return id - NetworkSubPanel::id_http; }

} // namespace

NetworkSubPanel::NetworkSubPanel(Deployment* deployment) : SubPanelBase(deployment, network_strings())
{
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    // The array is read by service number, so its order must match service_http to service_ping.
    // FTP is service 2 and gets id 8802 and the third text.
    const uint4 box_texts[] = {network_http, network_https, network_ftp, network_telnet, network_ping};
    for (int4 service = service_http; service <= service_ping; ++service) {
        // A negative index means the model has no HTTPS component. The box then stays null while
        // the others keep their ids and places in service_boxes, so code that uses the HTTPS box
        // must test for null.
        if (service == service_https && device->get_network_service_index(service_https) < 0)
            continue;
        service_boxes[std::size_t(service)] =
            new Tev::Gui::MyCheckBox(this, id_http + service, page_text(box_texts[service]));
    }
    edit_button = new Tev::Gui::MyButton(this, id_edit_user_file, page_text(network_edit_user_file));

    auto* http_row = new wxBoxSizer(wxHORIZONTAL);
    http_row->Add(service_boxes[service_http], 0, wxALIGN_CENTER_VERTICAL);
    http_row->Add(10, 10);
    http_row->Add(edit_button, 0, wxALIGN_CENTER_VERTICAL);
    left->Add(http_row);
    if (service_boxes[service_https] != nullptr) {
        left->Add(service_boxes[service_https]);
        left->Add(10, 10);
    }
    left->Add(service_boxes[service_ftp]);

    auto* ftp_row = new wxBoxSizer(wxHORIZONTAL);
    auto* ftp_grid = new wxFlexGridSizer(2, 10, 5);
    ftp_grid->AddGrowableCol(1);
    ftp_user = new Tev::Gui::MyTextCtrl(this, id_ftp_user);
    ftp_password =
        new Tev::Gui::MyTextCtrl(this, id_ftp_password, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    ftp_confirm =
        new Tev::Gui::MyTextCtrl(this, id_ftp_confirm, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    const std::pair<uint4, wxWindow*> ftp_fields[] = {
        {network_ftp_user, ftp_user}, {network_ftp_password, ftp_password}, {network_ftp_confirm, ftp_confirm}};
    for (const auto& [label, field] : ftp_fields) {
        ftp_grid->Add(new wxStaticText(this, wxID_ANY, page_text(label)), 0,
                      wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        ftp_grid->Add(field, 1, wxEXPAND);
    }
    ftp_row->Add(20, 20);
    ftp_row->Add(ftp_grid, 1);
    left->Add(ftp_row, 0, wxEXPAND);
    left->Add(10, 10);
    left->Add(service_boxes[service_telnet]);
    left->Add(10, 10);
    left->Add(service_boxes[service_ping]);
    left->Add(10, 10);
    auto* port_row = new wxBoxSizer(wxHORIZONTAL);
    port_spin = new Tev::Gui::MySpinCtrl(this, id_port, 1, 65535, 1);
    port_row->Add(new wxStaticText(this, wxID_ANY, page_text(network_port)), 0, wxALIGN_CENTER_VERTICAL);
    port_row->Add(5, 5);
    port_row->Add(port_spin);
    left->Add(port_row);
    columns->Add(left, 1, wxALL, 10);

    auto* clients_box = new wxStaticBoxSizer(wxVERTICAL, this, page_text(network_clients));
    wxStaticBox* box = clients_box->GetStaticBox();
    auto* clients_grid = new wxFlexGridSizer(2, 10, 10);
    clients_grid->AddGrowableCol(0);
    clients_grid->Add(new wxStaticText(box, wxID_ANY, page_text(network_address)));
    clients_grid->Add(new wxStaticText(box, wxID_ANY, page_text(network_client_port)));
    // Row n gets ids id_client_address + n and id_client_port + n, from which on_client_changed
    // works the row out again. With runs starting at 8810 and 8814, a fifth address would take the
    // id of the first port.
    for (std::size_t row = 0; row < rows; ++row) {
        client_addresses[row] = new Tev::Gui::MyTextCtrl(box, id_client_address + int(row));
        client_ports[row] = new Tev::Gui::MySpinCtrl(box, id_client_port + int(row), 1, 65535, default_client_port);
        clients_grid->Add(client_addresses[row], 1, wxEXPAND);
        clients_grid->Add(client_ports[row]);
    }
    clients_box->Add(clients_grid, 0, wxEXPAND | wxALL, 5);
    more_clients = new wxStaticText(box, wxID_ANY, wxString());
    more_clients->Hide();
    clients_box->Add(more_clients, 0, wxTOP, 10);
    columns->Add(clients_box, 1, wxTOP | wxRIGHT | wxBOTTOM, 10);
    SetSizer(columns);

    Bind(wxEVT_CHECKBOX, &NetworkSubPanel::on_http_changed, this, id_http);
    Bind(wxEVT_CHECKBOX, &NetworkSubPanel::on_https_changed, this, id_https);
    Bind(wxEVT_CHECKBOX, &NetworkSubPanel::on_ftp_changed, this, id_ftp);
    Bind(wxEVT_CHECKBOX, &NetworkSubPanel::on_telnet_changed, this, id_telnet);
    Bind(wxEVT_CHECKBOX, &NetworkSubPanel::on_ping_changed, this, id_ping);
    Bind(wxEVT_TEXT, &NetworkSubPanel::on_ftp_user_changed, this, id_ftp_user);
    Bind(wxEVT_TEXT, &NetworkSubPanel::on_ftp_password_changed, this, id_ftp_password, id_ftp_confirm);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &NetworkSubPanel::on_port_changed, this, id_port);
    Bind(wxEVT_TEXT, &NetworkSubPanel::on_client_changed, this, id_client_address,
         id_client_address + int(rows) - 1);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &NetworkSubPanel::on_client_changed, this, id_client_port,
         id_client_port + int(rows) - 1);
    Bind(wxEVT_COMMAND_SET_FOCUS, &NetworkSubPanel::on_control_focus, this, id_focus_first, id_focus_last);
    Bind(wxEVT_BUTTON, &NetworkSubPanel::on_edit_user_file, this, id_edit_user_file);
}

void NetworkSubPanel::refresh_from_settings()
{
    int4 index[5];
    for (int4 service = service_http; service <= service_ping; ++service)
        index[service] = device->get_network_service_index(service);
    services = get_setting(127);
    ftp = get_setting(130);
    port = get_setting(129);
    clients = get_setting(128);
    // SetValue on a text field raises wxEVT_TEXT just as typing does. Without this flag, filling
    // the password while the confirm field still holds the old text would report a mismatch and a
    // change.
    loading = true;

    // A logger without the services setting (none is known to lack it)
    // shows its boxes disabled rather than failing the notebook.
    auto load_box = [&](int4 service) {
        Tev::Gui::MyCheckBox* box = service_boxes[std::size_t(service)];
        if (box == nullptr)
            return;
        try {
            box->SetValue(required_setting(services)->get_comp_int4(uint4(index[service])) != 0);
            box->Enable();
        } catch (const std::exception&) {
            box->Disable();
        }
    };
    for (int4 service : {service_http, service_https, service_telnet, service_ping})
        load_box(service);
    // Must follow load_box, which enables the box by the services setting alone. HTTPS also needs
    // setting 152; without it the box keeps its tick but cannot be changed.
    if (service_boxes[service_https] != nullptr && service_boxes[service_https]->IsEnabled())
        service_boxes[service_https]->Enable(!get_setting(152).is_null());

    // Box and account go together: without the account setting, the services setting or a
    // component for FTP, or with an account that cannot be read, the box is disabled and
    // enable_ftp_fields then closes the three fields.
    if (ftp && index[service_ftp] >= 0 && services) {
        load_box(service_ftp);
        try {
            ftp_user->SetValue(network_component_text(*ftp, 0));
            const wxString password = network_component_text(*ftp, 1);
            ftp_password->SetValue(password);
            ftp_confirm->SetValue(password);
        } catch (const std::exception&) {
            service_boxes[service_ftp]->Disable();
        }
    } else {
        service_boxes[service_ftp]->Disable();
    }
    user_message = StrAsc();
    password_message = StrAsc();
    enable_ftp_fields();

    if (port && port->size() > 0) {
        port_spin->Enable();
        port_spin->set_value(port->get_comp_int4(0));
    } else {
        port_spin->Disable();
    }

    kept_clients.clear();
    if (!clients) {
        for (std::size_t row = 0; row < rows; ++row) {
            client_addresses[row]->Disable();
            client_ports[row]->Disable();
        }
        more_clients->Hide();
        // This return skips the end of the method, so loading has to be cleared here as well; left
        // true, it would make the handlers ignore later edits of services, FTP account and port.
        loading = false;
        return;
    }
    std::vector<client_row> pairs;
    // Components alternate between address and port. Five components give k = 0, 2 and 4: two full
    // pairs, then an address alone.
    for (uint4 k = 0; k < clients->size(); k += 2) {
        client_row pair;
        pair.address = clients->format_component(pair.address, k);
        // An address without its port (a short value) shows the default port.
        if (k + 1 < clients->size()) {
            try {
                pair.port = clients->get_comp_int4(k + 1);
            } catch (const std::exception&) {
            }
        }
        pairs.push_back(pair);
    }
    client_split split = split_clients(pairs);
    kept_clients = split.kept;
    // apply_row_enables(0) starts at row 1, so the first row must be enabled here, also after an
    // earlier read without a clients setting.
    client_addresses[0]->Enable();
    client_ports[0]->Enable();
    for (std::size_t row = 0; row < rows; ++row) {
        // ChangeValue raises no text event, unlike SetValue. on_client_changed would run
        // apply_row_enables even while loading, when later rows still hold old text.
        client_addresses[row]->ChangeValue(make_wx_string(split.rows[row].address));
        client_ports[row]->set_value(split.rows[row].port);
    }
    apply_row_enables(0);
    more_clients->SetLabel(make_wx_string(more_clients_note(kept_clients.size())));
    more_clients->Show(!kept_clients.empty());
    Layout();
    loading = false;
}

// The fields are open when the FTP box is both enabled and ticked. Both tests count, as a disabled
// box may still hold a tick.
void NetworkSubPanel::enable_ftp_fields()
{
    Tev::Gui::MyCheckBox* box = service_boxes[service_ftp];
    const bool enable = box->IsEnabled() && box->GetValue();
    ftp_user->Enable(enable);
    ftp_password->Enable(enable);
    ftp_confirm->Enable(enable);
}

// Gathers which rows hold an address and which are open, lets update_row_enables decide, then
// applies the result to the rows after the changed one. A change in row 1 can affect rows 2 and 3;
// a change in row 3, the last, affects none. A row's port follows its address.
void NetworkSubPanel::apply_row_enables(std::size_t changed)
{
    std::array<bool, rows> filled{};
    std::array<bool, rows> enabled{};
    for (std::size_t row = 0; row < rows; ++row) {
        filled[row] = !client_addresses[row]->GetValue().empty();
        enabled[row] = client_addresses[row]->IsEnabled();
    }
    update_row_enables(filled, changed, enabled);
    for (std::size_t row = changed + 1; row < rows; ++row) {
        client_addresses[row]->Enable(enabled[row]);
        client_ports[row]->Enable(enabled[row]);
    }
}

// The panel that changed is ignored, so a complaint is listed again at each call until its field
// is put right or read again. The messages are members because a password mismatch never reaches
// the setting and could not be found there.
void NetworkSubPanel::on_settings_changed(SubPanelBase*, std::vector<StrAsc>& messages)
{
    if (!user_message.empty())
        messages.push_back(user_message);
    if (!password_message.empty())
        messages.push_back(password_message);
    check_spin_field(messages, port, port_spin);
    enable_ftp_fields();
}

// The box's id gives the service and the model gives the component: id 8803 is service 3, written
// as 1 or 0 at the position get_network_service_index(3) returns. The FTP fields are updated even
// while loading, because they depend on the box alone.
void NetworkSubPanel::on_service(wxCommandEvent& event)
{
    const int4 service = service_of(event.GetId());
    if (!loading) {
        required_setting(services)
            ->get_component(uint4(device->get_network_service_index(service)))
            ->set_int4(service_boxes[std::size_t(service)]->GetValue() ? 1 : 0);
        deployment->on_sub_panel_changed(this);
    }
    if (service == service_ftp)
        enable_ftp_fields();
}

void NetworkSubPanel::on_ftp_user_changed(wxCommandEvent&)
{
    if (loading)
        return;
    // Cleared before the attempt, so a text that is accepted also removes the earlier complaint.
    user_message = StrAsc();
    try {
        required_setting(ftp)->set_comp_value(to_str_asc(ftp_user->GetValue()), 0, true);
    } catch (const std::exception& error) {
        user_message = ftp_user_message(StrAsc(error.what()));
    }
    // Outside the try, so the deployment hears of a refused text too, with the message already in
    // place.
    deployment->on_sub_panel_changed(this);
}

// Writes component 1 only when both fields agree. With abc stored, typing d in the first field
// gives abcd against abc: the mismatch message is set and the setting keeps abc. Typing d in the
// second makes them equal, and abcd is written.
void NetworkSubPanel::on_ftp_password_changed(wxCommandEvent&)
{
    if (loading)
        return;
    const StrAsc password = to_str_asc(ftp_password->GetValue());
    const StrAsc confirm = to_str_asc(ftp_confirm->GetValue());
    password_message = StrAsc();
    try {
        if (password != confirm)
            password_message = ftp_password_mismatch_message();
        else
            required_setting(ftp)->set_comp_value(password, 1, true);
    } catch (const std::exception& error) {
        password_message = ftp_password_message(StrAsc(error.what()));
    }
    deployment->on_sub_panel_changed(this);
}

void NetworkSubPanel::on_port_changed(wxCommandEvent& event)
{
    if (loading)
        return;
    // An invalid number leaves the setting alone, but the deployment is still told, since
    // on_settings_changed is where the field is checked. An event of another class carries no such
    // flag and is taken as valid.
    auto* changed = dynamic_cast<Tev::Gui::MySpinCtrlChangedEvent*>(&event);
    if (changed == nullptr || changed->get_valid())
        required_setting(port)->get_component(0)->set_int4(int4(port_spin->get_value()));
    deployment->on_sub_panel_changed(this);
}

void NetworkSubPanel::on_client_changed(wxCommandEvent& event)
{
    const int id = event.GetId();
    // Port ids lie above address ids, so they are tested first: 8815 is row 1 of the ports, 8812
    // row 2 of the addresses.
    const std::size_t row = std::size_t(id >= id_client_port ? id - id_client_port : id - id_client_address);
    if (!loading) {
        try {
            // The setting takes the list as one text, so all rows are collected again, not just
            // the changed one. Without kept_clients the edit would drop the clients beyond the
            // rows.
            std::vector<client_row> shown(rows);
            for (std::size_t at = 0; at < rows; ++at) {
                shown[at].address = to_str_asc(client_addresses[at]->GetValue());
                shown[at].port = int4(client_ports[at]->get_value());
            }
            required_setting(clients)->read_formatted_str(clients_text(shown, kept_clients), false);
            // Inside the try, unlike in the FTP handlers: a refused list leaves no message, so
            // there is nothing to announce.
            deployment->on_sub_panel_changed(this);
        } catch (const std::exception&) {
            // Text the setting cannot take (an address it refuses): it keeps
            // its value until the rows read again.
        }
    }
    apply_row_enables(row);
}

void NetworkSubPanel::on_edit_user_file(wxCommandEvent&)
{
    DeviceHost& host = deployment->get_host();
    auto tell = [this](const wxString& text) {
        wxMessageDialog box(this, text, page_text(network_edit_user_file), wxOK | wxICON_ERROR | wxCENTRE);
        Tev::Gui::show_modal(box);
    };
    Server* server = host.get_server();
    if (server == nullptr || !server->get_network_mapper()) {
        tell(make_wx_string(network_strings().format(network_user_file_needs, {"a connection through the server"})));
        return;
    }
    Tev::Passwd::Settings settings;
    const std::filesystem::path settings_file = Tev::Passwd::Settings::location();
    try {
        settings = Tev::Passwd::Settings::load(settings_file);
    } catch (const std::exception& error) {
        // The error_code form of exists does not throw. A file that is there but cannot be loaded
        // is reported and left alone, so the start dialog does not take the place of existing
        // settings.
        std::error_code absent;
        if (std::filesystem::exists(settings_file, absent)) {
            tell(wxString::FromUTF8(error.what()));
            return;
        }
        // A new installation: the user may start the file with the values of
        // the dataloggers (none is built in).
        DlgUserFileSettings start(this, settings_file);
        start.CentreOnParent();
        if (Tev::Gui::show_modal(start) != wxID_OK)
            return;
        settings = start.get_settings();
    }
    // The logger's station name is the realm a new file starts with.
    StrAsc realm;
    // Without this setting the realm stays empty and the editor still opens.
    if (auto station = get_setting(station_name_setting))
        station->format_component(realm, 0);
    auto config = host.get_config();
    try {
        DlgLoggerPasswdEditor editor(this, u"logger", server->get_network_mapper().get_rep(), realm, settings);
        editor.CentreOnParent();
        if (config)
            editor.set_hide_after_save(config->get_hide_tevpasswd());
        {
            Tev::Gui::show_modal(editor);
        }
        // Read back once the dialog has closed, whichever button closed it. If the editor throws,
        // the stored flag stays as it was.
        if (config)
            config->set_hide_tevpasswd(editor.get_hide_after_save());
    } catch (const std::exception& error) {
        tell(wxString::FromUTF8(error.what()));
    }
}

void NetworkSubPanel::on_control_focus(wxCommandEvent& event)
{
    if (!deployment->is_loaded())
        return;
    const int id = event.GetId();
    if (id >= id_http && id <= id_ping) {
        // The index is tested at both ends: it is negative for a service the model lacks, and a
        // short value may hold fewer components than the index expects.
        const int4 index = device->get_network_service_index(service_of(id));
        if (services && index >= 0 && uint4(index) < services->size())
            show_component_description(services, uint4(index));
    } else if (id == id_edit_user_file) {
        show_description(network_strings().get_string(network_edit_user_file_help), false);
    } else if (id == id_ftp_user) {
        show_component_description(ftp, 0);
    } else if (id == id_ftp_password || id == id_ftp_confirm) {
        show_component_description(ftp, 1);
    } else if (id == id_port) {
        show_component_description(port);
    } else if (id >= id_client_address && id < id_client_port + int(rows)) {
        show_component_description(clients);
    }
}

} // namespace DevKvu
