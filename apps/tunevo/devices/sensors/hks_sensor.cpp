#include "apps/tunevo/devices/sensors/hks_sensor.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/sensors/core/hks_rules.h"
#include "gui/common_strings.h"
#include "gui/controls.h"
#include "gui/core/common_texts.h"
#include "gui/html_window.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settingcomp/comp_enum.h"

#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Gui::to_str_asc;
using Tev::Tunevo::Setting;
using Tev::Tunevo::SettingsManager;

namespace Sensors {

// Named: the module's files share unity batches, and every type's panel
// is a DeploymentPanel.
namespace hks_panel {

wxString hks_text(uint4 id) { return make_wx_string(hks_strings().get_string(id)); }
wxString hks_common_text(uint4 id) { return make_wx_string(Tev::Gui::common_strings().get_string(id)); }

// A field that takes only its own characters; the address upper-cases its
// hex letters as they are typed (the one text event is the control's own).
class HksTextCtrl : public Tev::Gui::MyTextCtrl {
public:
    HksTextCtrl(wxWindow* parent, wxWindowID id, HksField field, const wxSize& size)
        : MyTextCtrl(parent, id, wxString(), wxDefaultPosition, size), field(field)
    {
        set_char_filter(wxString::FromUTF8(hks_field_characters(field)), FilterMode::include);
        // Bound after the base's filter, so it is asked first.
        Bind(wxEVT_CHAR, &HksTextCtrl::on_hks_char, this);
    }

private:
    void on_hks_char(wxKeyEvent& event)
    {
        const wxChar typed = event.GetUnicodeKey();
        const HksKey key = hks_key(field, typed == WXK_NONE ? 0u : uint4(typed), event.ControlDown() || event.AltDown());
        switch (key.action) {
        case HksKey::pass: event.Skip(); return;
        case HksKey::refuse: return;
        case HksKey::write: WriteText(wxString(wxUniChar(key.written))); return;
        }
    }

    HksField field;
};

// The panel's two filtered fields: the sensor name and the base station's
// hex address, each the one control over its own field.
class SensorNameCtrl : public HksTextCtrl {
public:
    SensorNameCtrl(wxWindow* parent, wxWindowID id, const wxSize& size)
        : HksTextCtrl(parent, id, HksField::name, size)
    {
    }
};

class HexAddressCtrl : public HksTextCtrl {
public:
    HexAddressCtrl(wxWindow* parent, wxWindowID id, const wxSize& size)
        : HksTextCtrl(parent, id, HksField::address, size)
    {
    }
};

class DeploymentPanel : public DeploymentKit::DeploymentFlow {
public:
    DeploymentPanel(DevHks& device, wxNotebook* notebook, DeviceHost& host,
                    const SharedPtr<SettingsManager>& manager);

private:
    void load_controls() override;
    void show_load_failure(const std::exception& error) override;
    void update_state() override { validate(); }

    // The setting identifier of a panel slot at the reported major version
    // (DeploymentKit::no_setting_id when the version has none).
    uint2 lookup_setting_id(uint4 slot) const;
    SharedPtr<Setting> get_panel_setting(uint4 slot);
    void on_name_changed(wxCommandEvent& event);
    void on_address_changed(wxCommandEvent& event);
    void on_delay_changed(wxCommandEvent& event);
    void on_voltage_changed(wxCommandEvent& event);
    void on_measurement_changed(wxCommandEvent& event);
    void on_focus(wxCommandEvent& event);
    void write_text(Tev::Gui::MyTextCtrl* control, const SharedPtr<Setting>& setting);
    void refused(const std::exception& error);
    void validate();
    void refresh_field_list();
    void show_help(const StrAsc& text, bool is_file);
    void show_help_page();
    void enable_excitation(bool enable);
    StrAsc description_text(const StrAsc& text, bool is_file) const;
    static wxString component_text(const Setting& setting);

    Tev::Gui::MyTextCtrl* os_version = nullptr;
    Tev::Gui::MyTextCtrl* radio_address = nullptr;
    SensorNameCtrl* name = nullptr;
    HexAddressCtrl* address = nullptr;
    Tev::Gui::MyChoice* measurement = nullptr;
    Tev::Gui::MyChoice* voltage = nullptr;
    Tev::Gui::MySpinCtrl* delay = nullptr;
    Tev::Gui::MyHtmlWindow* fields_window = nullptr;

    SharedPtr<Setting> os_setting, radio_setting, name_setting, address_setting, measurement_setting,
        voltage_setting, delay_setting;
    StrAsc help_text;
    StrAsc error_block;
    std::vector<std::string> field_names;
};

DeploymentKit::PanelTexts hks_panel_texts(const StrAsc& model)
{
    DeploymentKit::PanelTexts texts;
    texts.apply = hks_common_text(Tev::Gui::common_apply);
    texts.cancel = hks_common_text(Tev::Gui::common_cancel);
    texts.defaults = hks_text(hks_factory_defaults);
    texts.read_file = hks_text(hks_read_file);
    texts.summary = hks_text(hks_summary);
    texts.saved = hks_strings().get_string(hks_saved);
    texts.cancelled = hks_strings().get_string(hks_cancelled);
    texts.save_failed = hks_strings().get_string(hks_save_failed);
    texts.choose_summary = hks_text(hks_choose_summary);
    texts.application_error = hks_text(hks_application_error);
    texts.summary_title = make_wx_string(Tev::Gui::current_settings_title(model));
    texts.error_caption = hks_text(hks_application_error);
    return texts;
}

DeploymentPanel::DeploymentPanel(DevHks& device, wxNotebook* notebook, DeviceHost& host,
                                 const SharedPtr<SettingsManager>& manager)
    : DeploymentFlow(notebook, device, host, manager,
                {DevHks::id_help, DevHks::id_apply, DevHks::id_cancel, DevHks::id_defaults, DevHks::id_read_file,
                 DevHks::id_summary},
                hks_panel_texts(device.get_model_name().to_utf8()), DeploymentKit::ApplySnapshot::include_after_commit)
{
    const bool full = hks_has_measurement(device.get_model_name().to_utf8().c_str());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    auto row = [&](uint4 label, wxWindow* control) {
        grid->Add(new wxStaticText(this, wxID_ANY, hks_text(label)), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 0);
    };
    os_version = new Tev::Gui::MyTextCtrl(this, DevHks::id_os_version, wxString(), wxDefaultPosition,
                                          wxSize(150, -1), wxTE_READONLY);
    radio_address = new Tev::Gui::MyTextCtrl(this, DevHks::id_radio_address, wxString(), wxDefaultPosition,
                                             wxSize(150, -1), wxTE_READONLY);
    name = new SensorNameCtrl(this, DevHks::id_name, wxSize(150, -1));
    name->SetMaxLength(20);
    address = new HexAddressCtrl(this, DevHks::id_address, wxSize(150, -1));
    address->SetMaxLength(12);
    row(hks_os_version, os_version);
    row(hks_radio_address, radio_address);
    row(hks_sensor_name, name);
    row(hks_base_address, address);
    if (full) {
        measurement = new Tev::Gui::MyChoice(this, DevHks::id_measurement);
        voltage = new Tev::Gui::MyChoice(this, DevHks::id_voltage);
        delay = new Tev::Gui::MySpinCtrl(this, DevHks::id_delay, 0, 3000, 0, wxDefaultPosition, wxDefaultSize,
                                         wxSP_ARROW_KEYS);
        row(hks_measurement, measurement);
        row(hks_excitation_voltage, voltage);
        row(hks_excitation_delay, delay);
    }
    sizer->Add(grid, 0, wxALL, 10);
    fields_window = new Tev::Gui::MyHtmlWindow(this, DevHks::id_fields, wxDefaultPosition, wxDefaultSize,
                                               wxHW_SCROLLBAR_AUTO | wxSUNKEN_BORDER);
    sizer->Add(fields_window, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(help_window, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(make_button_row(), 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);

    Bind(wxEVT_COMMAND_SET_FOCUS, &DeploymentPanel::on_focus, this, 6255, 6270);
    Bind(wxEVT_TEXT, &DeploymentPanel::on_name_changed, this, DevHks::id_name);
    Bind(wxEVT_TEXT, &DeploymentPanel::on_address_changed, this, DevHks::id_address);
    Bind(wxEVT_TEXT, &DeploymentPanel::on_delay_changed, this, DevHks::id_delay);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_measurement_changed, this, DevHks::id_measurement);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_voltage_changed, this, DevHks::id_voltage);
    join_manager();
}

wxString DeploymentPanel::component_text(const Setting& setting)
{
    return make_wx_string(setting.get_component(0)->get_formatted());
}

uint2 DeploymentPanel::lookup_setting_id(uint4 slot) const
{
    return hks_setting_ids().find(slot, manager->get_major_version());
}

SharedPtr<Setting> DeploymentPanel::get_panel_setting(uint4 slot)
{
    // A slot without a row for the reported version names no setting, which
    // the manager refuses.
    return manager->get_setting(lookup_setting_id(slot));
}

void DeploymentPanel::load_controls()
{
    os_setting = get_panel_setting(hks_slot_os_version);
    os_version->ChangeValue(component_text(*os_setting));
    radio_setting = get_panel_setting(hks_slot_radio_address);
    radio_address->ChangeValue(component_text(*radio_setting));
    name_setting = get_panel_setting(hks_slot_name);
    name->ChangeValue(component_text(*name_setting));
    address_setting = get_panel_setting(hks_slot_base_address);
    address->ChangeValue(component_text(*address_setting));
    if (measurement != nullptr) {
        measurement_setting = get_panel_setting(hks_slot_measurement);
        enable_excitation(false);
        // The choice appends and keeps an old selection: filled afresh.
        measurement->Clear();
        measurement->set_enumeration(*measurement_setting, 0);
        measurement->SetSelection(wxNOT_FOUND);
        const int value = measurement_setting->get_component(0)->get_uint1();
        measurement->select_by_data(value);
        if (value <= 3)
            enable_excitation(true);
        voltage_setting = get_panel_setting(hks_slot_voltage);
        // Every voltage the description lists: no item of it depends on the
        // sensor's minor version.
        const auto& voltages = dynamic_cast<const Tev::Tunevo::SettingComp::CompEnumDesc&>(
            *voltage_setting->get_component(0)->get_desc());
        voltage->Clear();
        for (const auto& item : voltages.get_items())
            voltage->add_choice(make_wx_string(item.name), int(item.value));
        voltage->SetSelection(wxNOT_FOUND);
        voltage->select_by_data(voltage_setting->get_component(0)->get_uint1());
        delay_setting = get_panel_setting(hks_slot_delay);
        delay->show_stored(delay_setting->get_component(0)->get_int4());
    }
    refresh_field_list();
    name->SetFocus();
}

void DeploymentPanel::show_load_failure(const std::exception&)
{
    wxMessageDialog box(this, make_wx_string(hks_strings().format(hks_major_mismatch,
                                                                  {std::to_string(manager->get_major_version()).c_str()})),
                        hks_text(hks_cannot_read), wxOK | wxICON_EXCLAMATION);
    Tev::Gui::show_modal(box);
}

void DeploymentPanel::enable_excitation(bool enable)
{
    voltage->Enable(enable);
    delay->Enable(enable);
}

void DeploymentPanel::refused(const std::exception& error)
{
    wxMessageDialog box(this, make_wx_string(StrAsc(error.what())), hks_text(hks_application_error),
                        wxOK | wxICON_ERROR);
    Tev::Gui::show_modal(box);
}

void DeploymentPanel::write_text(Tev::Gui::MyTextCtrl* control, const SharedPtr<Setting>& setting)
{
    if (updating || !loaded || !setting)
        return;
    try {
        setting->set_comp_value(to_str_asc(control->GetValue()), 0, true);
    } catch (const std::exception& error) {
        // The setting keeps its value, and the field shows it again.
        refused(error);
        control->ChangeValue(component_text(*setting));
        return;
    }
    after_edit();
}

void DeploymentPanel::on_name_changed(wxCommandEvent&) { write_text(name, name_setting); }

void DeploymentPanel::on_address_changed(wxCommandEvent&) { write_text(address, address_setting); }

void DeploymentPanel::on_delay_changed(wxCommandEvent&)
{
    if (updating || !loaded || !delay_setting)
        return;
    try {
        delay_setting->set_comp_value(uint2(delay->get_value()), 0);
    } catch (const std::exception& error) {
        refused(error);
        delay->set_value(delay_setting->get_component(0)->get_int4());
        return;
    }
    after_edit();
}

void DeploymentPanel::on_voltage_changed(wxCommandEvent&)
{
    if (updating || !loaded || !voltage_setting)
        return;
    voltage_setting->get_component(0)->set_uint1(uint1(voltage->get_selected_data()));
    after_edit();
}

void DeploymentPanel::on_measurement_changed(wxCommandEvent&)
{
    if (updating || !loaded || !measurement_setting)
        return;
    const int value = measurement->get_selected_data();
    measurement_setting->get_component(0)->set_uint1(uint1(value));
    enable_excitation(hks_excitation_applies(value));
    refresh_field_list();
    after_edit();
}

void DeploymentPanel::refresh_field_list()
{
    const auto& catalog = manager->get_catalog();
    if (!catalog)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingCatalog>();
    std::optional<int> chosen;
    if (measurement != nullptr)
        chosen = measurement->GetSelection() == wxNOT_FOUND ? -1 : measurement->get_selected_data();
    field_names.clear();
    auto entry = catalog->find_setting(hks_field_list_id(chosen));
    if (entry == catalog->end()) {
        fields_window->SetPage(wxString());
    } else {
        const auto& desc = **entry;
        StrAsc text;
        bool is_file = false;
        if (!desc.get_components().empty()) {
            text = desc.get_component_description(0u);
            is_file = desc.get_component_description_is_file(0u);
        }
        fields_window->SetPage(make_wx_string(description_text(text, is_file)));
        field_names = hks_field_names(std::string(desc.get_default_value().view()));
    }
    validate();
}

void DeploymentPanel::validate()
{
    if (!loaded && !updating)
        return;
    std::vector<StrAsc> messages;
    for (uint4 problem : hks_validate(to_str_asc(name->GetValue()).c_str(), to_str_asc(address->GetValue()).c_str(),
                                      field_names))
        messages.push_back(hks_strings().get_string(problem));
    error_block = DeploymentKit::messages_block(messages);
    const bool changes = manager->has_changes();
    get_button(DevHks::id_apply)->Enable(messages.empty() && changes);
    get_button(DevHks::id_cancel)->Enable(changes);
    show_help_page();
}

StrAsc DeploymentPanel::description_text(const StrAsc& text, bool is_file) const
{
    const auto& library = manager->get_library();
    return DeploymentKit::description_help(text, is_file, library ? library->get_folder() : StrAsc());
}

void DeploymentPanel::show_help(const StrAsc& text, bool is_file)
{
    if (text.length() == 0)
        return;
    help_text = description_text(text, is_file);
    show_help_page();
}

void DeploymentPanel::show_help_page()
{
    help_window->SetPage(make_wx_string(DeploymentKit::insert_messages(help_text, error_block)));
}

void DeploymentPanel::on_focus(wxCommandEvent& event)
{
    event.Skip();
    if (!loaded)
        return;
    SharedPtr<Setting> setting;
    switch (event.GetId()) {
    case DevHks::id_apply: show_help(hks_strings().get_string(hks_apply_help), false); return;
    case DevHks::id_cancel: show_help(hks_strings().get_string(hks_cancel_help), false); return;
    case DevHks::id_defaults: show_help(hks_strings().get_string(hks_defaults_help), false); return;
    case DevHks::id_read_file: show_help(hks_strings().get_string(hks_read_file_help), false); return;
    case DevHks::id_summary: show_help(hks_strings().get_string(hks_summary_help), false); return;
    case DevHks::id_fields: show_help(hks_strings().get_string(hks_fields_help), false); return;
    case DevHks::id_os_version: setting = os_setting; break;
    case DevHks::id_radio_address: setting = radio_setting; break;
    case DevHks::id_name: setting = name_setting; break;
    case DevHks::id_address: setting = address_setting; break;
    case DevHks::id_measurement: setting = measurement_setting; break;
    case DevHks::id_voltage: setting = voltage_setting; break;
    case DevHks::id_delay: setting = delay_setting; break;
    default: return;
    }
    if (!setting)
        return;
    show_help(setting->get_component_description(0u), setting->get_component_description_is_file(0u));
}

} // namespace hks_panel

using hks_panel::DeploymentPanel;
using hks_panel::hks_text;

DevHks::DevHks(const StrUni& model) : model(model)
{
    // The sensors lend their link to no terminal.
    terminal = false;
}

void DevHks::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                   bool offline, const StrAsc& summary_file)
{
    Device::create_session_panels(notebook, host, server, offline, summary_file);
    if (!connect_session)
        throw Tev::SharedPtrException<Tev::Tunevo::DeviceHelpers::ConnectSession>();
    auto* panel = new DeploymentPanel(*this, notebook, host, connect_session->get_manager());
    notebook->InsertPage(0, panel, hks_text(hks_deployment), true);
}

std::vector<SharedPtr<Device>> make_hks_types()
{
    std::vector<SharedPtr<Device>> types;
    for (const char16_t* model : {u"HKS410", u"HKS835", u"HKS970"})
        types.emplace_back(new DevHks(StrUni(model)));
    return types;
}

void register_hks_sections() { hks_strings(); }

} // namespace Sensors
