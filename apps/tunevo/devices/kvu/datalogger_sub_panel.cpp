#include "apps/tunevo/devices/kvu/datalogger_sub_panel.h"

#include "apps/tunevo/devices/kvu/core/datalogger_rules.h"
#include "apps/tunevo/devices/kvu/deployment.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <sstream>
#include <stdexcept>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;
using Tev::Tunevo::Setting;

namespace DevKvu {

namespace {

const SharedPtr<Setting>& required(const SharedPtr<Setting>& setting)
{
    if (!setting)
        throw Tev::SharedPtrException<Setting>();
    return setting;
}

// The least width of the page's text fields (a serial number, an operating
// system's name, a station's name, a key).
constexpr int narrow_field_width = 140;

} // namespace

DataloggerSubPanel::DataloggerSubPanel(Deployment* deployment) : SubPanelBase(deployment, datalogger_strings())
{
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto grid = [](wxWindow*) {
        auto* made = new wxFlexGridSizer(2, 10, 5);
        made->AddGrowableCol(1);
        return made;
    };
    auto row = [this](wxWindow* parent, wxFlexGridSizer* into, uint4 label, wxWindow* control) {
        into->Add(new wxStaticText(parent, wxID_ANY, page_text(label)), 0, wxALIGN_CENTER_VERTICAL);
        // A text field asks for room for some twenty characters: the two
        // columns fit the page at the frame's default size only when the
        // fields ask for less (their texts are short).
        if (dynamic_cast<wxTextCtrl*>(control) != nullptr)
            control->SetMinSize(wxSize(narrow_field_width, -1));
        into->Add(control, 1, wxEXPAND);
    };

    auto* identity = grid(this);
    serial = new Tev::Gui::MyTextCtrl(this, id_serial, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    os_version = new Tev::Gui::MyTextCtrl(this, id_os_version, wxString(), wxDefaultPosition, wxDefaultSize,
                                          wxTE_READONLY);
    station = new Tev::Gui::MyTextCtrl(this, id_station);
    address = new Tev::Gui::MySpinCtrl(this, id_address, 1, 4094, 1);
    row(this, identity, datalogger_serial_number, serial);
    row(this, identity, datalogger_os_version, os_version);
    row(this, identity, datalogger_station_name, station);
    row(this, identity, datalogger_pelgram_address, address);
    // At its own width: a box sizer gives columns of one proportion the
    // width of the widest, which pushed the security box off the page.
    columns->Add(identity, 0, wxEXPAND | wxALL, 10);

    auto* box_sizer = new wxStaticBoxSizer(wxVERTICAL, this, page_text(datalogger_security_box));
    wxStaticBox* box = box_sizer->GetStaticBox();
    auto* security = grid(box);
    for (int i = 0; i < 3; ++i) {
        codes[i] = new Tev::Gui::MySpinCtrl(box, id_code_1 + i, 0, 65535, 0);
        row(box, security, datalogger_security_code_1 + uint4(i), codes[i]);
    }
    auto secret = [box](int id) {
        return new Tev::Gui::MyTextCtrl(box, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    };
    key = secret(id_key);
    key_confirm = secret(id_key_confirm);
    password = secret(id_password);
    password_confirm = secret(id_password_confirm);
    row(box, security, datalogger_key, key);
    row(box, security, datalogger_key_confirm, key_confirm);
    row(box, security, datalogger_password, password);
    row(box, security, datalogger_password_confirm, password_confirm);
    box_sizer->Add(security, 1, wxEXPAND | wxALL, 5);
    columns->Add(box_sizer, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 10);
    SetSizer(columns);

    Bind(wxEVT_TEXT, &DataloggerSubPanel::on_text, this, id_station);
    Bind(wxEVT_TEXT, &DataloggerSubPanel::on_text, this, id_key, id_password_confirm);
    Bind(Tev::Gui::EVT_MY_SPIN_CTRL_CHANGED, &DataloggerSubPanel::on_spin, this, id_address, id_code_3);
    Bind(wxEVT_COMMAND_SET_FOCUS, &DataloggerSubPanel::on_focus, this, id_serial, id_password_confirm);
}

Tev::Gui::MyTextCtrl* DataloggerSubPanel::get_text(int id) const
{
    switch (id) {
    case id_serial: return serial;
    case id_os_version: return os_version;
    case id_station: return station;
    case id_key: return key;
    case id_key_confirm: return key_confirm;
    case id_password: return password;
    case id_password_confirm: return password_confirm;
    default: return nullptr;
    }
}

Tev::Gui::MySpinCtrl* DataloggerSubPanel::get_spin(int id) const
{
    if (id == id_address)
        return address;
    if (id >= id_code_1 && id <= id_code_3)
        return codes[id - id_code_1];
    return nullptr;
}

void DataloggerSubPanel::refresh_from_settings()
{
    serial_setting = get_setting(1);
    os_setting = get_setting(0);
    station_setting = get_setting(2);
    address_setting = get_setting(3);
    codes_setting = get_setting(4);
    key_setting = get_setting(5);
    password_setting = get_setting(114);
    loading = true;
    {
        std::ostringstream text;
        required(serial_setting)->format(text, false);
        serial->SetValue(make_wx_string(StrAsc(text.str().c_str())));
    }
    os_version->SetValue(component_text(*required(os_setting), 0));
    station->SetValue(component_text(*required(station_setting), 0));
    address->set_value(required(address_setting)->get_comp_int4(0));
    required(codes_setting);
    for (uint4 i = 0; i < 3; ++i)
        codes[i]->set_value(codes_setting->get_component(i)->get_uint2());
    auto secret = [](const SharedPtr<Setting>& setting, Tev::Gui::MyTextCtrl* field, Tev::Gui::MyTextCtrl* confirm) {
        if (setting) {
            const wxString value = component_text(*setting, 0);
            field->SetValue(value);
            confirm->SetValue(value);
        } else {
            field->Disable();
            confirm->Disable();
        }
    };
    secret(key_setting, key, key_confirm);
    secret(password_setting, password, password_confirm);
    loading = false;
}

std::vector<uint4> DataloggerSubPanel::mismatches() const
{
    DataloggerConfirmations fields;
    fields.key = to_str_asc(key->GetValue());
    fields.key_confirm = to_str_asc(key_confirm->GetValue());
    fields.has_key = !key_setting.is_null();
    fields.password = to_str_asc(password->GetValue());
    fields.password_confirm = to_str_asc(password_confirm->GetValue());
    fields.has_password = !password_setting.is_null();
    return confirmation_mismatches(fields);
}

void DataloggerSubPanel::on_settings_changed(SubPanelBase*, std::vector<StrAsc>& messages)
{
    // Asked whatever page changed last: a mistyped key, or a number field
    // whose text is no number, keeps Apply off.
    for (uint4 text : mismatches())
        messages.push_back(datalogger_strings().get_string(text));
    check_spin_field(messages, address_setting, address);
    for (uint4 i = 0; i < 3; ++i)
        check_spin_field(messages, codes_setting, codes[i], i);
}

void DataloggerSubPanel::on_text(wxCommandEvent& event)
{
    if (loading)
        return;
    switch (event.GetId()) {
    case id_station:
        try {
            required(station_setting)->set_comp_value(to_str_asc(station->GetValue()), 0, true);
        } catch (const Tev::SharedPtrException<Setting>&) {
            throw;
        } catch (const std::exception&) {
            Tev::Gui::beep();
        }
        break;
    case id_key:
    case id_key_confirm:
        if (key_setting) {
            try {
                key_setting->set_comp_value(to_str_asc(key->GetValue()), 0, true);
            } catch (const std::exception&) {
            }
        }
        break;
    case id_password:
    case id_password_confirm:
        if (password_setting) {
            try {
                password_setting->set_comp_value(to_str_asc(password->GetValue()), 0, true);
            } catch (const std::exception&) {
            }
        }
        break;
    default:
        return;
    }
    deployment->on_sub_panel_changed(this);
}

void DataloggerSubPanel::on_spin(wxCommandEvent& event)
{
    if (loading)
        return;
    const int id = event.GetId();
    const int index = id - id_code_1;
    auto* changed = dynamic_cast<Tev::Gui::MySpinCtrlChangedEvent*>(&event);
    if (changed != nullptr && !changed->get_valid()) {
        // Nothing the setting could take: it keeps its value, and the
        // notebook's check lists the field.
        deployment->on_sub_panel_changed(this);
        return;
    }
    try {
        if (id == id_address)
            required(address_setting)->set_comp_value(int4(address->get_value()), 0);
        else
            required(codes_setting)->set_comp_value(int4(codes[index]->get_value()), uint4(index));
    } catch (const Tev::SharedPtrException<Setting>&) {
        throw;
    } catch (const std::exception& error) {
        // The spin's own limits are wider than some descriptions': show what
        // the setting still holds, not the refused value, then report it.
        loading = true;
        if (id == id_address)
            address->set_value(address_setting->get_comp_int4(0));
        else
            codes[index]->set_value(codes_setting->get_component(uint4(index))->get_uint2());
        loading = false;
        if (dynamic_cast<const std::out_of_range*>(&error))
            throw std::out_of_range(refused_value_message(StrAsc(error.what())).c_str());
        throw;
    }
    deployment->on_sub_panel_changed(this);
}

void DataloggerSubPanel::on_focus(wxCommandEvent& event)
{
    if (!deployment->is_loaded())
        return;
    switch (event.GetId()) {
    case id_serial: show_component_description(serial_setting); break;
    case id_os_version: show_component_description(os_setting); break;
    case id_station: show_component_description(station_setting); break;
    case id_address: show_component_description(address_setting); break;
    case id_code_1:
    case id_code_2:
    case id_code_3: show_component_description(codes_setting); break;
    case id_key:
    case id_key_confirm: show_component_description(key_setting); break;
    case id_password:
    case id_password_confirm: show_component_description(password_setting); break;
    default: break;
    }
}

} // namespace DevKvu
