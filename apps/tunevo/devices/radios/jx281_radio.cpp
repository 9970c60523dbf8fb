#include "apps/tunevo/devices/radios/jx281_radio.h"

#include "apps/tunevo/devices/notebook_steps.h"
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
namespace jx281_panel {

const Jx2xxModel& jx281_model()
{
    static const Jx2xxModel model{jx281_strings(),
                                  jx281_slot_serial,
                                  jx281_slot_interface,
                                  jx281_slot_hop,
                                  jx281_slot_addresses,
                                  jx281_slot_power_a,
                                  jx281_slot_retry_a,
                                  jx281_slot_baud,
                                  jx281_slot_protocol,
                                  jx281_slot_pelgram_address,
                                  jx281_slot_beacon,
                                  jx281_slot_verify,
                                  jx281_slot_router,
                                  jx281_slot_neighbours,
                                  jx281_slot_os_version,
                                  DevJx281::id_baud,
                                  jx281_os_version};
    return model;
}

class DeploymentPanel : public Jx2xxPanel {
public:
    DeploymentPanel(DevJx281& device, wxNotebook* notebook, DeviceHost& host,
                    const SharedPtr<SettingsManager>& manager);

private:
    std::vector<uint4> slots_for(uint1) const override { return jx281_slots(); }
    const DeploymentKit::SettingIdTable& setting_ids() const override { return jx281_setting_ids(); }
    void load_model_controls() override;
    Jx2xxState check(Jx2xxInputs in) const override;
    void step_page(wxCommandEvent& event, bool forward) override;

    wxStaticText* baud_label = nullptr;
    bool newer_version = false;
};

DeploymentPanel::DeploymentPanel(DevJx281& device, wxNotebook* notebook, DeviceHost& host,
                                 const SharedPtr<SettingsManager>& manager)
    : Jx2xxPanel(notebook, device, host, manager, jx281_model())
{
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->Add(10, 10);
    grid->Add(10, 10);
    baud_label = make_label(radio_page, jx281_baud);
    add_grid_row(*grid, make_label(radio_page, jx2xx_serial_no),
                 control_line({{serial, 0}, {make_label(radio_page, jx281_os_version), 10}, {os_version, 5}}));
    add_grid_row(*grid, make_label(radio_page, jx2xx_active_interface), control_line({{interface_choice, 0}}));
    add_grid_row(*grid, make_label(radio_page, jx2xx_protocol), control_line({{protocol, 0}}));
    add_grid_row(*grid, baud_label, control_line({{baud, 0}}));
    // The radio address has a row of its own: beside the other two it runs past
    // the page at the frame's default width.
    add_grid_row(*grid, make_label(radio_page, jx2xx_hop),
                 control_line({{hop, 5}, {make_label(radio_page, jx2xx_net_address), 10}, {net, 5}}));
    add_grid_row(*grid, make_label(radio_page, jx2xx_radio_address), control_line({{radio, 5}}));
    add_grid_row(*grid, make_label(radio_page, jx2xx_power_mode), control_line({{power, 0}}));
    add_grid_row(*grid, make_label(radio_page, jx2xx_retry_level), control_line({{retry, 0}}));
    radio_page->SetSizer(grid);
    finish();
}

void DeploymentPanel::load_model_controls()
{
    newer_version = jx281_newer_version(manager->get_major_version(), manager->get_minor_version());
    baud_label->SetLabel(text(newer_version ? jx281_baud : jx281_old_baud));
    radio_page->Layout();
}

Jx2xxState DeploymentPanel::check(Jx2xxInputs in) const
{
    in.newer_version = newer_version;
    return jx281_validate(in);
}

void DeploymentPanel::step_page(wxCommandEvent& event, bool forward)
{
    Tev::Tunevo::DeviceHelpers::step_notebook_page(*pages, event, forward);
}

} // namespace jx281_panel

void DevJx281::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                     bool offline, const StrAsc& summary_file)
{
    Device::create_session_panels(notebook, host, server, offline, summary_file);
    if (!connect_session)
        throw Tev::SharedPtrException<Tev::Tunevo::DeviceHelpers::ConnectSession>();
    auto* panel = new jx281_panel::DeploymentPanel(*this, notebook, host, connect_session->get_manager());
    notebook->InsertPage(0, panel, Tev::Gui::make_wx_string(jx281_strings().get_string(jx2xx_deployment)), true);
}

} // namespace Radios
