#include "apps/tunevo/devices/links/network_sub_panel.h"

#include "apps/tunevo/devices/links/core/link_rules.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/yv5xx_rules.h"
#include "apps/tunevo/devices/links/deployment.h"
#include "apps/tunevo/devices/links/yv_base.h"
#include "gui/address_ctrls.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <string>

using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;

namespace DevYv {

namespace yv_network {

// The fields' ranges: a Pelgram address and a TCP port.
constexpr int8 address_low = 1;
constexpr int8 address_high = 4094;
constexpr int8 port_low = 1;
constexpr int8 port_high = 65535;

StrAsc row_label(uint4 text, uint4 row)
{
    return network_strings().format(text, {std::to_string(row + 1).c_str()});
}

} // namespace yv_network

NetworkSubPanel::NetworkSubPanel(Deployment* deployment) : SubPanelBase(deployment)
{
    using namespace Tev::Gui;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* pelgram = new wxStaticBoxSizer(wxHORIZONTAL, this, page_text(SharedPage::network, network_pelgram));
    wxWindow* box = pelgram->GetStaticBox();
    auto label = [this](wxWindow* parent, uint4 id) {
        return new wxStaticText(parent, wxID_ANY, page_text(SharedPage::network, id));
    };
    pelgram_address = new MySpinCtrl(box, id_pelgram_address, yv_network::address_low, yv_network::address_high, 1);
    service_port = new MySpinCtrl(box, id_service_port, yv_network::port_low, yv_network::port_high, default_client_port);
    password = new MyPasswordCtrl(box, id_password);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->AddGrowableCol(1);
    grid->Add(label(box, network_pelgram_address), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(pelgram_address, 0);
    grid->Add(label(box, network_service_port), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(service_port, 0);
    grid->Add(label(box, network_password), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(password, 1, wxEXPAND);
    password->get_show_box()->SetLabel(page_text(SharedPage::network, network_show));
    if (deployment->is_yv5xx_panel()) {
        // That panel asks for the password twice; only the first is stored.
        confirm = new MyTextCtrl(box, id_confirm, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
        grid->Add(new wxStaticText(box, wxID_ANY, make_wx_string(yv5xx_strings().get_string(yv5xx_pelgram_confirm))),
                  0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(confirm, 1, wxEXPAND);
    }
    pelgram->Add(grid, 1, wxALL, 5);

    auto* clients = new wxStaticBoxSizer(wxHORIZONTAL, box, page_text(SharedPage::network, network_clients));
    wxWindow* clients_box = clients->GetStaticBox();
    auto* table = new wxFlexGridSizer(2, 10, 5);
    table->AddGrowableCol(0);
    table->Add(label(clients_box, network_client_address), 0);
    table->Add(label(clients_box, network_client_port), 0);
    for (uint4 row = 0; row < client_row_count; ++row) {
        client_addresses[row] = new MyTextCtrl(clients_box, int(id_client_address_first + row), wxString(),
                                               wxDefaultPosition, wxSize(105, -1));
        client_ports[row] =
            new MySpinCtrl(clients_box, int(id_client_port_first + row), yv_network::port_low,
                           yv_network::port_high, default_client_port);
        table->Add(client_addresses[row], 0, wxEXPAND);
        table->Add(client_ports[row], 0);
    }
    clients->Add(table, 1, wxALL, 5);
    pelgram->Add(clients, 0, wxALL, 5);
    sizer->Add(pelgram, 0, wxEXPAND | wxALL, 10);

    telnet = new MyChoice(this, id_telnet);
    icmp = new MyChoice(this, id_icmp);
    auto* services = new wxBoxSizer(wxHORIZONTAL);
    services->Add(label(this, network_telnet), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    services->Add(telnet, 0, wxRIGHT, 10);
    services->Add(label(this, network_icmp), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    services->Add(icmp, 0);
    sizer->Add(services, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);

    Bind(wxEVT_COMMAND_SET_FOCUS, &NetworkSubPanel::on_control_focus, this, id_focus_first, id_focus_last);
    Bind(wxEVT_TEXT, &NetworkSubPanel::on_spin, this, id_pelgram_address, id_service_port);
    Bind(wxEVT_TEXT, &NetworkSubPanel::on_password, this, id_password);
    Bind(wxEVT_TEXT, &NetworkSubPanel::on_password, this, id_confirm);
    Bind(wxEVT_TEXT, &NetworkSubPanel::on_client, this, id_client_address_first, id_clients_last);
    Bind(wxEVT_CHOICE, &NetworkSubPanel::on_choice, this, id_telnet, id_icmp);
}

wxString NetworkSubPanel::get_title() { return page_text(SharedPage::network, network_title); }

void NetworkSubPanel::load_controls()
{
    loading = true;
    const uint1 minor = device->get_settings_minor_version();
    address_setting = get_setting(key_pelgram_address);
    port_setting = get_setting(key_pelgram_service_port);
    password_setting = get_setting(key_pelgram_password);
    telnet_setting = get_setting(key_telnet);
    icmp_setting = get_setting(key_icmp);
    if (address_setting)
        pelgram_address->show_stored(setting_number(address_setting));
    pelgram_address->Enable(!address_setting.is_null());
    if (port_setting)
        service_port->show_stored(setting_number(port_setting));
    service_port->Enable(!port_setting.is_null());
    password->get_text_part()->ChangeValue(password_setting ? make_wx_string(typed_text(*password_setting))
                                                            : wxString());
    password->Enable(!password_setting.is_null());
    if (confirm != nullptr) {
        confirm->ChangeValue(password->get_text_part()->GetValue());
        confirm->Enable(!password_setting.is_null());
    }
    for (uint4 row = 0; row < client_row_count; ++row) {
        client_address_settings[row] = get_setting(key_client_address_first + row);
        client_port_settings[row] = get_setting(key_client_port_first + row);
        const ClientRowView view =
            client_row_view({client_address_settings[row].get_rep(), client_port_settings[row].get_rep()});
        client_addresses[row]->ChangeValue(make_wx_string(view.address));
        client_addresses[row]->Enable(view.address_enabled);
        client_ports[row]->show_stored(view.port);
        client_ports[row]->Enable(view.port_enabled);
    }
    refused.clear();
    // A number the field cannot take is red; the block says why and Apply waits.
    note_stored_outside(id_pelgram_address, to_str_asc(page_text(SharedPage::network, network_pelgram_address)),
                        *pelgram_address, address_setting, yv_network::address_low, yv_network::address_high);
    note_stored_outside(id_service_port, to_str_asc(page_text(SharedPage::network, network_service_port)),
                        *service_port, port_setting, yv_network::port_low, yv_network::port_high);
    for (uint4 row = 0; row < client_row_count; ++row)
        note_stored_outside(int(id_client_port_first + row), yv_network::row_label(network_row_port, row),
                            *client_ports[row], client_port_settings[row], yv_network::port_low,
                            yv_network::port_high);
    for (auto [choice, setting] : {std::pair{telnet, telnet_setting}, std::pair{icmp, icmp_setting}}) {
        if (setting)
            load_choice_for_minor(*choice, *setting, minor);
        choice->Enable(!setting.is_null());
    }
    loading = false;
    update_enabled_controls();
}

void NetworkSubPanel::update_enabled_controls()
{
    Enable(network_enabled(setting_value(get_setting(key_bridge_mode))));
}

void NetworkSubPanel::check_settings(SubPanelBase*, std::vector<StrAsc>& messages)
{
    for (const auto& [id, message] : refused)
        messages.push_back(message);
    if (confirm != nullptr && password_setting && confirm->GetValue() != password->get_text_part()->GetValue())
        messages.push_back(plain_message(yv5xx_strings().get_string(yv5xx_pelgram_mismatch)));
    update_enabled_controls();
}

void NetworkSubPanel::note(int id, const StrAsc& label, const StrAsc& reason)
{
    if (reason.length() == 0)
        refused.erase(id);
    else
        refused[id] = network_strings().format(network_value_refused, {label.c_str()});
}

void NetworkSubPanel::note_stored_outside(int id, const StrAsc& label, const Tev::Gui::MySpinCtrl& spin,
                                          const setting_handle& setting, int8 low, int8 high)
{
    if (!setting || spin.is_valid())
        return;
    // The field's label, as the page shows it, without its colon.
    std::string field = label.to_string();
    if (!field.empty() && field.back() == ':')
        field.pop_back();
    const std::string held = std::to_string(setting_number(setting));
    const std::string from = std::to_string(low);
    const std::string to = std::to_string(high);
    refused[id] = network_strings().format(network_stored_outside, {field.c_str(), held.c_str(), from.c_str(), to.c_str()});
}

void NetworkSubPanel::on_spin(wxCommandEvent& event)
{
    if (loading)
        return;
    const bool address = event.GetId() == id_pelgram_address;
    const setting_handle& setting = address ? address_setting : port_setting;
    if (!setting)
        return;
    note(event.GetId(), network_strings().get_string(address ? network_pelgram_address : network_service_port),
         store_spin(address ? *pelgram_address : *service_port, *setting));
    deployment->on_setting_changed(this);
}

void NetworkSubPanel::on_password(wxCommandEvent& event)
{
    if (loading || !password_setting)
        return;
    if (event.GetId() == id_confirm) {
        // Only compared: the check says whether the two differ.
        deployment->on_setting_changed(this);
        return;
    }
    // The reason a password was refused never repeats the password.
    note(id_password, network_strings().get_string(network_password),
         store_text(to_str_asc(password->get_text_part()->GetValue()), *password_setting));
    deployment->on_setting_changed(this);
}

void NetworkSubPanel::on_client(wxCommandEvent&)
{
    if (loading)
        return;
    std::array<ClientRowSettings, client_row_count> rows;
    std::array<ClientRowInput, client_row_count> inputs;
    for (uint4 row = 0; row < client_row_count; ++row) {
        rows[row] = {client_address_settings[row].get_rep(), client_port_settings[row].get_rep()};
        inputs[row] = {to_str_asc(client_addresses[row]->GetValue()), client_ports[row]->get_value()};
        refused.erase(int(id_client_address_first + row));
        refused.erase(int(id_client_port_first + row));
    }
    for (const ClientRowRefusal& refusal : write_client_rows(rows, inputs)) {
        const int id = int((refusal.address ? id_client_address_first : id_client_port_first) + refusal.row);
        note(id, yv_network::row_label(refusal.address ? network_row_address : network_row_port, refusal.row),
             refusal.reason);
    }
    deployment->on_setting_changed(this);
}

void NetworkSubPanel::on_choice(wxCommandEvent& event)
{
    if (loading)
        return;
    const bool is_telnet = event.GetId() == id_telnet;
    const setting_handle& setting = is_telnet ? telnet_setting : icmp_setting;
    if (!setting)
        return;
    note(event.GetId(), network_strings().get_string(is_telnet ? network_telnet : network_icmp),
         store_choice_checked(is_telnet ? *telnet : *icmp, *setting));
    deployment->on_setting_changed(this);
}

void NetworkSubPanel::on_control_focus(wxCommandEvent& event)
{
    event.Skip();
    const int id = event.GetId();
    setting_handle setting;
    if (id == id_pelgram_address)
        setting = address_setting;
    else if (id == id_service_port)
        setting = port_setting;
    else if (id == id_password || id == id_show || id == id_confirm)
        setting = password_setting;
    else if (id >= id_client_address_first && id <= id_clients_last)
        setting = client_address_settings[0];
    else if (id == id_telnet)
        setting = telnet_setting;
    else if (id == id_icmp)
        setting = icmp_setting;
    show_setting_help(setting);
}

} // namespace DevYv
