#include "apps/tunevo/devices/modems/modems.h"

#include "apps/tunevo/devices/device_host.h"
#include "apps/tunevo/devices/modems/cell_description_panel.h"
#include "apps/tunevo/devices/modems/send_voice_panel.h"
#include "gui/wx_string.h"

#include <wx/notebook.h>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;

namespace Modems {

void DevYm580::set_description(const desc_handle& desc)
{
    Device::set_description(desc);
    if (desc)
        terminal = desc->get_supports_terminal();
}

void DevYm580::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                     bool offline, const StrAsc& summary_file)
{
    Device::create_session_panels(notebook, host, server, offline, summary_file);
    notebook->AddPage(new SendVoicePanel(this, notebook, host), make_wx_string(ym580_strings().get_string(ym580_page_title)),
                      false);
}

wxWindow* DevCellPhone::create_description_panel(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    if (!description)
        return nullptr;
    const uint4 rate = host.get_config() ? host.get_config()->get_baud_rate() : 9600;
    host.select_baud_rate(rate, true);
    return new description_panel(notebook, host, server, description->get_connect_instructions());
}

std::vector<SharedPtr<Device>> make_modem_types()
{
    return {SharedPtr<Device>(new DevYm580), SharedPtr<Device>(new DevCellPhone(StrUni(cm100_model, true))),
            SharedPtr<Device>(new DevCellPhone(StrUni(cm200_model, true)))};
}

} // namespace Modems
