#include "apps/tunevo/devices/radios/jx263_radio.h"

#include "apps/tunevo/devices/radios/jx2xx_panel.h"
#include "gui/controls.h"
#include "gui/spin_ctrl.h"
#include "gui/wx_string.h"

#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

using Tev::SharedPtr;
using Tev::Tunevo::SettingsManager;

namespace Radios {

// Named: the module's files share unity batches, and every type's panel
// is a DeploymentPanel.
namespace jx263_panel {

const Jx2xxModel& jx263_model()
{
    static const Jx2xxModel model{jx263_strings(),
                                  jx263_slot_serial,
                                  jx263_slot_interface,
                                  jx263_slot_hop,
                                  jx263_slot_addresses,
                                  jx263_slot_power_a,
                                  jx263_slot_retry_a,
                                  jx263_slot_baud,
                                  jx263_slot_protocol,
                                  jx263_slot_pelgram_address,
                                  jx263_slot_beacon,
                                  jx263_slot_verify,
                                  jx263_slot_router,
                                  jx263_slot_neighbours,
                                  jx263_slot_os_version,
                                  DevJx263::id_baud,
                                  jx263_os_version};
    return model;
}

class DeploymentPanel : public Jx2xxPanel {
public:
    DeploymentPanel(DevJx263& device, wxNotebook* notebook, DeviceHost& host,
                    const SharedPtr<SettingsManager>& manager);

private:
    std::vector<uint4> slots_for(uint1 major) const override { return jx263_slots_for(major); }
    const DeploymentKit::SettingIdTable& setting_ids() const override { return jx263_setting_ids(); }
    void load_model_controls() override;
    Jx2xxState check(Jx2xxInputs in) const override;
    void show_model_state(const Jx2xxState& state) override;
    void interface_written(int4 value) override;
    bool help_source(int id, uint4& index, StrAsc& component) const override;
    void step_page(wxCommandEvent& event, bool forward) override;

    void on_sdc(wxCommandEvent& event);
    void on_me_baud(wxCommandEvent& event);

    Tev::Gui::MyChoice* sdc = nullptr;
    Tev::Gui::MyChoice* me_baud = nullptr;
};

DeploymentPanel::DeploymentPanel(DevJx263& device, wxNotebook* notebook, DeviceHost& host,
                                 const SharedPtr<SettingsManager>& manager)
    : Jx2xxPanel(notebook, device, host, manager, jx263_model())
{
    sdc = new Tev::Gui::MyChoice(radio_page, DevJx263::id_sdc);
    me_baud = new Tev::Gui::MyChoice(radio_page, DevJx263::id_me_baud);

    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->Add(10, 10);
    grid->Add(10, 10);
    // A row's label and its line of controls.
    auto row = [&](uint4 label, wxSizer* line) { add_grid_row(*grid, make_label(radio_page, label), line); };
    row(jx2xx_serial_no,
        control_line({{serial, 0}, {make_label(radio_page, jx263_os_version), 10}, {os_version, 5}}));
    row(jx2xx_active_interface,
        control_line({{interface_choice, 0}, {make_label(radio_page, jx263_sdc_address), 10}, {sdc, 5}}));
    row(jx2xx_protocol, control_line({{protocol, 0}}));
    row(jx263_baud, control_line({{baud, 0}, {make_label(radio_page, jx263_me_baud), 10}, {me_baud, 5}}));
    // The radio address has a row of its own: beside the other two it runs past
    // the page at the frame's default width.
    row(jx2xx_hop, control_line({{hop, 5}, {make_label(radio_page, jx2xx_net_address), 10}, {net, 5}}));
    row(jx2xx_radio_address, control_line({{radio, 5}}));
    row(jx2xx_power_mode, control_line({{power, 0}}));
    row(jx2xx_retry_level, control_line({{retry, 0}}));
    radio_page->SetSizer(grid);

    Bind(wxEVT_CHOICE, &DeploymentPanel::on_sdc, this, DevJx263::id_sdc);
    Bind(wxEVT_CHOICE, &DeploymentPanel::on_me_baud, this, DevJx263::id_me_baud);
    finish();
}

void DeploymentPanel::load_model_controls()
{
    fill_enum_choice(*sdc, slot(jx263_slot_sdc));
    if (has_slot(jx263_slot_me_baud))
        fill_enum_choice(*me_baud, slot(jx263_slot_me_baud));
    else
        me_baud->Clear();
}

Jx2xxState DeploymentPanel::check(Jx2xxInputs in) const
{
    in.sdc = sdc->get_selected_data();
    in.has_me_baud = has_slot(jx263_slot_me_baud);
    return jx263_validate(in);
}

void DeploymentPanel::show_model_state(const Jx2xxState& state)
{
    sdc->Enable(state.sdc);
    me_baud->Enable(state.me_baud);
}

void DeploymentPanel::interface_written(int4 value)
{
    slot(jx263_slot_command_char).get_component(0)->set_uint1(jx263_command_char(value));
}

bool DeploymentPanel::help_source(int id, uint4& index, StrAsc& component) const
{
    component = StrAsc();
    if (id == DevJx263::id_sdc) {
        index = jx263_slot_sdc;
        return true;
    }
    if (id == DevJx263::id_me_baud) {
        index = jx263_slot_me_baud;
        return true;
    }
    return Jx2xxPanel::help_source(id, index, component);
}

void DeploymentPanel::step_page(wxCommandEvent& event, bool forward)
{
    // At either end the step is the frame's: the notebook stays.
    const int shown = pages->GetSelection();
    const int next = shown + (forward ? 1 : -1);
    if (next < 0 || next >= int(pages->GetPageCount())) {
        event.Skip();
        return;
    }
    pages->SetSelection(std::size_t(next));
}

void DeploymentPanel::on_sdc(wxCommandEvent&)
{
    if (!loaded || updating)
        return;
    slot(jx263_slot_sdc).set_comp_value(int4(sdc->get_selected_data()), 0);
    after_edit();
}

void DeploymentPanel::on_me_baud(wxCommandEvent&)
{
    if (!loaded || updating || !has_slot(jx263_slot_me_baud))
        return;
    slot(jx263_slot_me_baud).set_comp_value(int4(me_baud->get_selected_data()), 0);
    after_edit();
}

} // namespace jx263_panel

void DevJx263::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                     bool offline, const StrAsc& summary_file)
{
    Device::create_session_panels(notebook, host, server, offline, summary_file);
    if (!connect_session)
        throw Tev::SharedPtrException<Tev::Tunevo::DeviceHelpers::ConnectSession>();
    auto* panel = new jx263_panel::DeploymentPanel(*this, notebook, host, connect_session->get_manager());
    notebook->InsertPage(0, panel, Tev::Gui::make_wx_string(jx263_strings().get_string(jx2xx_deployment)), true);
}

} // namespace Radios
