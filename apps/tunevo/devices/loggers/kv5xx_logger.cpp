/*
 * Builds the deployment page for one datalogger type and puts it into the session's notebook. A
 * load fetches each row's setting from the manager, asks the rules which parts apply, then fills
 * and enables the controls. An edit goes the other way: the changed control becomes text, the
 * setting parses it, and a refused value is reported and the control filled from the setting
 * again. Both directions meet in the settings array. The loaded and updating flags, inherited from
 * the base class, keep the page's own filling from being taken for edits.
 */
#include "apps/tunevo/devices/loggers/kv5xx_logger.h"

#include "apps/tunevo/devices/common/core/panel_rules.h"
#include "apps/tunevo/devices/common/deployment_flow.h"
#include "apps/tunevo/devices/common/help_window.h"
#include "apps/tunevo/devices/loggers/core/kv5xx_rules.h"
#include "gui/controls.h"
#include "gui/modal.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"
#include "tunevo/settingcomp/comp_base.h"
#include "tunevo/settingcomp/comp_string.h"

#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <array>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::Setting;
using Tev::Tunevo::SettingsManager;

namespace Loggers {

// Named: a module's files share unity batches, and every type's panel is a
// DeploymentPanel.
namespace kv5xx_panel {

wxString kv_text(uint4 id) { return make_wx_string(kv5xx_strings().get_string(id)); }

// The controls are child windows of the panel, so wxWidgets destroys them with it and the raw
// pointers are not deleted here.
class DeploymentPanel : public DeploymentKit::DeploymentFlow {
public:
    DeploymentPanel(DevKv5xx& device, wxNotebook* notebook, DeviceHost& host,
                    const SharedPtr<SettingsManager>& manager);

private:
    void load_controls() override;
    void show_load_failure(const std::exception& error) override;
    void update_state() override;

    void enable_radio(bool enable);
    void load_power_mode(const Setting& setting);
    void load_rf_protocol(const Setting& setting);
    void apply_rf_rule(int rf_value);
    void on_control_changed(wxCommandEvent& event);
    void restore_control(int id);
    void on_control_focus(wxCommandEvent& event);
    void show_text(const StrAsc& html);
    void show_description(const Setting& setting);

    Tev::Gui::MySpinCtrl* pelgram_address = nullptr;
    Tev::Gui::MySpinCtrl* hop = nullptr;
    Tev::Gui::MySpinCtrl* network = nullptr;
    Tev::Gui::MySpinCtrl* radio_address = nullptr;
    Tev::Gui::MyChoice* power_mode = nullptr;
    Tev::Gui::MyCheckBox* ignore = nullptr;
    Tev::Gui::MyChoice* rf_protocol = nullptr;
    Tev::Gui::MySpinCtrl* max_packet = nullptr;
    // Indexed by row, not by setting id, because ids depend on the major version. An empty entry
    // means the row was not found or does not apply; edits and focus on its control then do
    // nothing.
    std::array<SharedPtr<Setting>, kv5xx_row_count> settings;
    bool radio_present = false;
};

DeploymentKit::PanelTexts kv_panel_texts()
{
    DeploymentKit::PanelTexts texts;
    texts.apply = kv_text(kv5xx_apply);
    texts.cancel = kv_text(kv5xx_cancel);
    texts.defaults = kv_text(kv5xx_factory_defaults);
    texts.read_file = kv_text(kv5xx_read_file);
    texts.summary = kv_text(kv5xx_summary);
    // These three keep the string type that get_string returns, while the labels and captions are
    // converted for wx.
    texts.saved = kv5xx_strings().get_string(kv5xx_saved);
    texts.cancelled = kv5xx_strings().get_string(kv5xx_cancelled);
    texts.save_failed = kv5xx_strings().get_string(kv5xx_save_failed);
    texts.choose_summary = kv_text(kv5xx_choose_summary);
    texts.application_error = kv_text(kv5xx_application_error);
    texts.summary_title = kv_text(kv5xx_summary_title);
    texts.error_caption = kv_text(kv5xx_validation_error);
    return texts;
}

// The row each control edits; 0 for none.
uint4 row_of(int id)
{
    // The buttons and the help window fall to 0, which callers treat as "no setting". A new
    // editing control needs a case here, or its edits and its focus help are silently dropped.
    switch (id) {
    case DevKv5xx::id_pelgram_address: return kv5xx_row_pelgram_address;
    case DevKv5xx::id_hop: return kv5xx_row_hop;
    case DevKv5xx::id_network: return kv5xx_row_network;
    case DevKv5xx::id_radio_address: return kv5xx_row_radio_address;
    case DevKv5xx::id_power_mode: return kv5xx_row_power_mode;
    case DevKv5xx::id_ignore: return kv5xx_row_ignore;
    case DevKv5xx::id_rf_protocol: return kv5xx_row_rf_protocol;
    case DevKv5xx::id_max_packet: return kv5xx_row_max_packet;
    default: return 0;
    }
}

DeploymentPanel::DeploymentPanel(DevKv5xx& device, wxNotebook* notebook, DeviceHost& host,
                                 const SharedPtr<SettingsManager>& manager)
    : DeploymentFlow(notebook, device, host, manager,
                     {DevKv5xx::id_help, DevKv5xx::id_apply, DevKv5xx::id_cancel, DevKv5xx::id_defaults,
                      DevKv5xx::id_read_file, DevKv5xx::id_summary},
                     kv_panel_texts(), DeploymentKit::ApplySnapshot::all_settings)
{
    // Arrow keys step the value. The limits given here are the control's own; the setting still
    // checks the value when it is written.
    auto spin = [this](int id, int8 low, int8 high, int8 value) {
        return new Tev::Gui::MySpinCtrl(this, id, low, high, value, wxDefaultPosition, wxDefaultSize,
                                        wxSP_ARROW_KEYS);
    };
    pelgram_address = spin(DevKv5xx::id_pelgram_address, 1, 4094, 1);
    hop = spin(DevKv5xx::id_hop, 0, 6, 0);
    network = spin(DevKv5xx::id_network, 0, 63, 0);
    radio_address = spin(DevKv5xx::id_radio_address, 0, 1023, 0);
    // Both choices start empty, since their items come from the setting's description at load
    // time.
    power_mode = new Tev::Gui::MyChoice(this, DevKv5xx::id_power_mode);
    ignore = new Tev::Gui::MyCheckBox(this, DevKv5xx::id_ignore, kv_text(kv5xx_ignore));
    rf_protocol = new Tev::Gui::MyChoice(this, DevKv5xx::id_rf_protocol);
    max_packet = spin(DevKv5xx::id_max_packet, 64, 1000, 1000);

    auto label = [this](uint4 id) { return new wxStaticText(this, wxID_ANY, kv_text(id)); };
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    auto row = [&](uint4 id, wxObject* control) {
        grid->Add(label(id), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        // The second cell may hold one window or a sizer of several. Only these two kinds may be
        // passed, because whatever is not a window is cast to a sizer without a check.
        if (auto* window = dynamic_cast<wxWindow*>(control))
            grid->Add(window);
        else
            grid->Add(static_cast<wxSizer*>(control));
    };
    row(kv5xx_pelgram_address, pelgram_address);
    row(kv5xx_hop_sequence, hop);
    auto* addresses = new wxBoxSizer(wxHORIZONTAL);
    addresses->Add(network);
    addresses->Add(10, 10);
    addresses->Add(label(kv5xx_address), 0, wxALIGN_CENTER_VERTICAL);
    addresses->Add(5, 5);
    addresses->Add(radio_address);
    row(kv5xx_network, addresses);
    auto* power = new wxBoxSizer(wxHORIZONTAL);
    power->Add(power_mode);
    power->Add(10, 10);
    power->Add(ignore, 0, wxALIGN_CENTER_VERTICAL);
    row(kv5xx_power_mode, power);
    row(kv5xx_rf_protocol, rf_protocol);
    row(kv5xx_max_packet, max_packet);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(10, 10);
    sizer->Add(grid, 0, wxLEFT, 10);
    sizer->Add(10, 10);
    // The only item with a proportion, so the help text takes up the spare height when the page
    // grows.
    sizer->Add(help_window, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(10, 10);
    sizer->Add(make_button_row(), 0, wxLEFT, 10);
    sizer->Add(10, 10);
    SetSizerAndFit(sizer);

    // Binds one range of ids, 8499 to 8512, which also spans the buttons. The address and packet
    // ids must stay the lowest and highest of the enum, or some control loses its help.
    Bind(wxEVT_COMMAND_SET_FOCUS, &DeploymentPanel::on_control_focus, this, DevKv5xx::id_pelgram_address,
         DevKv5xx::id_max_packet);
    for (int id : {DevKv5xx::id_pelgram_address, DevKv5xx::id_hop, DevKv5xx::id_network, DevKv5xx::id_radio_address,
                   DevKv5xx::id_max_packet})
        Bind(wxEVT_TEXT, &DeploymentPanel::on_control_changed, this, id);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_control_changed, this, DevKv5xx::id_power_mode);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_control_changed, this, DevKv5xx::id_rf_protocol);
    Bind(wxEVT_CHECKBOX, &DeploymentPanel::on_control_changed, this, DevKv5xx::id_ignore);
    // Kept last: load_controls and update_state use the controls without a null test, so they must
    // exist before the base class starts working with the manager.
    join_manager();
}

void DeploymentPanel::enable_radio(bool enable)
{
    // The Pelgram address and the packet size are left out because they apply without a radio.
    for (wxWindow* control : {static_cast<wxWindow*>(hop), static_cast<wxWindow*>(network),
                              static_cast<wxWindow*>(radio_address), static_cast<wxWindow*>(power_mode),
                              static_cast<wxWindow*>(ignore), static_cast<wxWindow*>(rf_protocol)})
        control->Enable(enable);
}

// Fills the list from the description and selects the item whose name equals the setting's
// formatted text, ignoring case. With no match nothing is selected, and on_control_changed then
// writes nothing.
void DeploymentPanel::load_power_mode(const Setting& setting)
{
    using Tev::Tunevo::SettingComp::ChoiceCompDesc;
    // A setting of another kind is out of step, as an unknown version is.
    auto desc = setting.get_component(0)->get_desc();
    const auto* choices = dynamic_cast<const ChoiceCompDesc*>(desc.get_rep());
    if (choices == nullptr)
        throw std::bad_cast();
    const std::string stored(DeploymentKit::setting_text(setting).view());
    std::string named;
    {
        std::ostringstream out;
        // The classic locale keeps a user's number grouping or decimal sign out of the text that
        // is compared below.
        out.imbue(std::locale::classic());
        setting.format(out, true);
        named = out.str();
        // A line end left on the text would make the comparison with the item names miss.
        while (!named.empty() && (named.back() == '\n' || named.back() == '\r'))
            named.pop_back();
    }
    power_mode->Clear();
    int selected = wxNOT_FOUND;
    for (const auto& item : choices->get_items()) {
        power_mode->add_choice(make_wx_string(item.name));
        // The item was just added, so its index is the count less one: a match on the third item
        // gives 2.
        if (StrAsc(named.c_str()).compare_no_case(item.name.c_str()))
            selected = int(power_mode->GetCount()) - 1;
    }
    power_mode->SetSelection(selected);
}

// Puts the chosen protocol's limits on the two address controls. It runs at load and on each new
// choice, so the network range can widen again as well as narrow.
void DeploymentPanel::apply_rf_rule(int rf_value)
{
    const Kv5xxRfRule rule = kv5xx_rf_rule(rf_value);
    radio_address->Enable(rule.radio_address);
    // Read before the range changes, as the fallback for when there is no network setting to show.
    // With a stored 12 and a new range of 0 to 3, the setting's 12 is shown again.
    const int8 shown = network->get_value();
    network->set_range(0, rule.network_max);
    // A stored network beyond the narrower range stays shown, flagged.
    network->show_stored(settings[kv5xx_row_network] ? DeploymentKit::setting_number(*settings[kv5xx_row_network])
                                                     : shown);
}

void DeploymentPanel::load_rf_protocol(const Setting& setting)
{
    rf_protocol->Clear();
    rf_protocol->set_enumeration(setting, 0);
    // Starts from no selection, so an item picked earlier cannot pass for the stored value.
    rf_protocol->SetSelection(wxNOT_FOUND);
    rf_protocol->select_by_data(setting.get_component(0)->get_int4());
    apply_rf_rule(rf_protocol->get_selected_data());
}

// Can run more than once on the same panel, so it clears the rows first and sets each control's
// enabled state anew. An exception thrown from here means the page could not be loaded.
void DeploymentPanel::load_controls()
{
    const uint1 major = manager->get_major_version();
    const StrAsc unsupported = kv5xx_strings().get_string(kv5xx_unsupported_id);
    Kv5xxFound found;
    settings.fill({});
    for (uint4 row = kv5xx_row_pelgram_address; row < kv5xx_row_count; ++row) {
        // A missing setting is not an error yet. The row stays empty, and the rules decide
        // afterwards whether the page can do without it.
        try {
            settings[row] = manager->get_setting(get_kv5xx_setting_id(major, row));
            found.rows[row] = true;
        } catch (const std::invalid_argument&) {
            settings[row].clear();
        }
    }
    // Must come before the lines below, which dereference the identification and address rows
    // without a test.
    if (!kv5xx_has_required(found))
        throw std::invalid_argument(unsupported.c_str());
    if (settings[kv5xx_row_radio_code])
        found.radio_code_text = DeploymentKit::setting_text(*settings[kv5xx_row_radio_code]).c_str();
    if (settings[kv5xx_row_rf_protocol])
        found.rf_has_components = settings[kv5xx_row_rf_protocol]->size() != 0;
    if (settings[kv5xx_row_identification]->size() != 0)
        found.identification = settings[kv5xx_row_identification]->get_component(0)->get_formatted().c_str();
    const Kv5xxLoadPlan plan = kv5xx_load_plan(found);
    radio_present = plan.radio_present;

    // Everything is switched on first and the rules below then switch parts off. Otherwise a radio
    // address disabled by an earlier protocol would stay off after a reload that has no protocol.
    enable_radio(true);
    pelgram_address->show_stored(DeploymentKit::setting_number(*settings[kv5xx_row_pelgram_address]));
    if (plan.max_packet)
        max_packet->show_stored(settings[kv5xx_row_max_packet]->get_component(0)->get_int4());
    else
        settings[kv5xx_row_max_packet].clear();
    max_packet->Enable(plan.max_packet);

    if (plan.radio_present) {
        // The RF protocol narrows the range again when it applies.
        network->set_range(0, 63);
        hop->show_stored(DeploymentKit::setting_number(*settings[kv5xx_row_hop]));
        radio_address->show_stored(DeploymentKit::setting_number(*settings[kv5xx_row_radio_address]));
        network->show_stored(DeploymentKit::setting_number(*settings[kv5xx_row_network]));
        const bool ignored =
            kv5xx_ignore_checked(std::string(DeploymentKit::setting_text(*settings[kv5xx_row_ignore]).view()));
        ignore->SetValue(ignored);
        load_power_mode(*settings[kv5xx_row_power_mode]);
        // The power mode is held while it is ignored, so this must follow enable_radio, which
        // would switch it on again.
        power_mode->Enable(kv5xx_power_mode_applies(ignored));
        if (plan.rf_protocol) {
            // Comes after the network is shown, because it narrows that control's range for the
            // stored protocol.
            load_rf_protocol(*settings[kv5xx_row_rf_protocol]);
        } else {
            rf_protocol->Enable(false);
            settings[kv5xx_row_rf_protocol].clear();
        }
    } else {
        enable_radio(false);
    }
    get_button(DevKv5xx::id_defaults)->Enable(manager->get_desc_supports_defaults());
    pelgram_address->SetFocus();
}

void DeploymentPanel::update_state()
{
    // Before a load has succeeded the manager's changes do not count, so both buttons stay off.
    const bool changes = loaded && manager->has_changes();
    get_button(DevKv5xx::id_apply)->Enable(changes);
    get_button(DevKv5xx::id_cancel)->Enable(changes);
}

void DeploymentPanel::show_load_failure(const std::exception&)
{
    wxMessageDialog box(this, make_wx_string(kv5xx_load_failure(manager->get_major_version())),
                        kv_text(kv5xx_load_failed), wxOK | wxICON_WARNING | wxCENTRE);
    Tev::Gui::show_modal(box);
}

void DeploymentPanel::restore_control(int id)
{
    // Shown again from the setting, which kept its value.
    const uint4 row = row_of(id);
    if (row == 0 || !settings[row])
        return;
    // Filling the controls can raise the same events as a user's edit. The flag makes
    // on_control_changed ignore them.
    updating = true;
    try {
        const Setting& setting = *settings[row];
        switch (id) {
        case DevKv5xx::id_power_mode: load_power_mode(setting); break;
        case DevKv5xx::id_ignore:
            ignore->SetValue(kv5xx_ignore_checked(std::string(DeploymentKit::setting_text(setting).view())));
            power_mode->Enable(kv5xx_power_mode_applies(ignore->GetValue()));
            break;
        case DevKv5xx::id_rf_protocol: load_rf_protocol(setting); break;
        default:
            // The cast holds because the ids that have a row and no case above are all spin
            // controls.
            static_cast<Tev::Gui::MySpinCtrl*>(FindWindow(id))->show_stored(DeploymentKit::setting_number(setting));
            break;
        }
    } catch (const std::exception&) {
    }
    updating = false;
}

// Takes an edit from control to setting. The dependent controls are adjusted before the write; if
// the setting refuses the value, restore_control runs the same rules on the old value and undoes
// that.
void DeploymentPanel::on_control_changed(wxCommandEvent& event)
{
    if (!loaded || updating)
        return;
    const int id = event.GetId();
    const uint4 row = row_of(id);
    StrAsc text;
    switch (id) {
    case DevKv5xx::id_power_mode:
    case DevKv5xx::id_rf_protocol: {
        auto* choice = static_cast<Tev::Gui::MyChoice*>(FindWindow(id));
        if (choice->GetSelection() == wxNOT_FOUND)
            return;
        // The item's displayed name is written, not its data value, because the setting is given
        // formatted text to parse.
        text = choice->GetStringSelection().utf8_string().c_str();
        if (id == DevKv5xx::id_rf_protocol)
            apply_rf_rule(choice->get_selected_data());
        break;
    }
    case DevKv5xx::id_ignore:
        text = kv5xx_ignore_text(ignore->GetValue());
        power_mode->Enable(kv5xx_power_mode_applies(ignore->GetValue()));
        break;
    default:
        if (row == 0)
            return;
        text = std::to_string(static_cast<Tev::Gui::MySpinCtrl*>(FindWindow(id))->get_value()).c_str();
        break;
    }
    // Empty when the last load left this row out.
    if (!settings[row])
        return;
    try {
        settings[row]->read_formatted_str(text, true);
    } catch (const std::exception& error) {
        {
            wxMessageDialog box(this, make_wx_string(StrAsc(error.what())), kv_text(kv5xx_validation_error),
                                wxOK | wxICON_ERROR | wxCENTRE);
            Tev::Gui::show_modal(box);
        }
        // Runs after the message is closed. The return below skips after_edit, so a refused value
        // does not count as an edit.
        restore_control(id);
        return;
    }
    // The session is held once; later edits only change the setting.
    if (get_button(DevKv5xx::id_apply)->IsEnabled())
        return;
    after_edit();
}

void DeploymentPanel::show_text(const StrAsc& html) { help_window->SetPage(make_wx_string(html)); }

// Uses the first component's description. The library's folder is passed along because a
// description may be a file instead of the text itself.
void DeploymentPanel::show_description(const Setting& setting)
{
    const auto& library = manager->get_library();
    show_text(DeploymentKit::description_help(setting.get_component_description(0u),
                                              setting.get_component_description_is_file(0u),
                                              library ? library->get_folder() : StrAsc()));
}

void DeploymentPanel::on_control_focus(wxCommandEvent& event)
{
    // Lets other handlers see the focus event too; this one only changes the help text.
    event.Skip();
    if (!loaded)
        return;
    switch (event.GetId()) {
    // Buttons have no setting behind them, so their help is fixed text. The other controls fall
    // through to their row.
    case DevKv5xx::id_apply: show_text(kv5xx_strings().get_string(kv5xx_apply_help)); return;
    case DevKv5xx::id_cancel: show_text(kv5xx_strings().get_string(kv5xx_cancel_help)); return;
    case DevKv5xx::id_defaults: show_text(kv5xx_strings().get_string(kv5xx_defaults_help)); return;
    case DevKv5xx::id_read_file: show_text(kv5xx_strings().get_string(kv5xx_read_file_help)); return;
    case DevKv5xx::id_summary: show_text(kv5xx_strings().get_string(kv5xx_summary_help)); return;
    default: break;
    }
    const uint4 row = row_of(event.GetId());
    if (row != 0 && settings[row])
        show_description(*settings[row]);
}

} // namespace kv5xx_panel

DevKv5xx::DevKv5xx() : DevPelgramLogger(false, true, true)
{
    // No Reset Table, Format CPU, Retrieve Program or File Control.
    data_monitor_option = false;
    logger_control_options[0] = false;
    logger_control_options[1] = false;
    has_file_control = false;
}

StrUni DevKv5xx::get_os_file_filter() const { return StrUni(kv5xx_strings().get_string(kv5xx_program_filter), true); }

// The qualified call is needed: a plain one would reach this class's override and offer the
// narrower program filter.
StrUni DevKv5xx::get_file_send_filter() const { return DevPelgramLogger::get_os_file_filter(); }

bool DevKv5xx::is_program_file(const StrUni& file_name) const
{
    return kv5xx_is_program_file(file_name.to_utf8().to_string());
}

// Decides on the configuration protocol alone and does not look at the name.
bool DevKv5xx::claims_description(const Tev::Tunevo::DeviceDesc& desc) const
{
    return desc.get_config_protocol() == Tev::Tunevo::DeviceDesc::protocol_pelgram;
}

// The deployment page goes in first and selected, the base class adds its own pages, and the page
// for sending an operating system follows. Calling the base first would change the order of the
// tabs.
void DevKv5xx::create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                                    const Tev::SharedPtr<Server>& server, const manager_handle& manager)
{
    if (!manager)
        throw Tev::SharedPtrException<SettingsManager>();
    auto* panel = new kv5xx_panel::DeploymentPanel(*this, notebook, host, manager);
    notebook->InsertPage(0, panel, kv5xx_panel::kv_text(kv5xx_deployment), true);
    DevPelgramLogger::create_logger_panels(address, notebook, host, server, manager);
    if (!manager->get_session())
        throw Tev::SharedPtrException<Tev::Tunevo::SessionBase>();
    // An emulated session has no logger to send to, so it ends up without that page.
    if (manager->get_session()->is_emulated())
        return;
    // No page is added if no panel was created. The last argument keeps the deployment page
    // selected.
    if (wxWindow* os_page = create_os_panel(notebook, host, server.get_rep()))
        notebook->AddPage(os_page, kv5xx_panel::kv_text(kv5xx_send_os), false);
}

// Called for its effect alone; the returned strings are dropped.
void register_kv5xx_section() { kv5xx_strings(); }

} // namespace Loggers
