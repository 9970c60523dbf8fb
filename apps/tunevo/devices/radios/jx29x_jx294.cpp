// The JX294 type and its deployment panel: the multi-point design with the
// JX294's description.
#include "apps/tunevo/devices/radios/jx29x_panel.h"
#include "apps/tunevo/devices/radios/jx29x_radios.h"
#include "gui/wx_string.h"

#include <wx/notebook.h>

using Tev::SharedPtr;

namespace Radios {

// Named: the module's files share unity batches, and every type's panel
// is a DeploymentPanel.
namespace jx294_panel {

class DeploymentPanel : public Jx29xPanel {
public:
    DeploymentPanel(DevJx294& device, wxNotebook* notebook, DeviceHost& host,
                    const SharedPtr<Tev::Tunevo::SettingsManager>& manager)
        : Jx29xPanel(jx294_model(), device, notebook, host, manager)
    {
    }
};

} // namespace jx294_panel

void DevJx294::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                     bool offline, const StrAsc& summary_file)
{
    Device::create_session_panels(notebook, host, server, offline, summary_file);
    if (!connect_session)
        throw Tev::SharedPtrException<Tev::Tunevo::DeviceHelpers::ConnectSession>();
    auto* panel = new jx294_panel::DeploymentPanel(*this, notebook, host, connect_session->get_manager());
    notebook->InsertPage(0, panel, Tev::Gui::make_wx_string(jx294_model().text(jx29x_deployment)), true);
}

} // namespace Radios
