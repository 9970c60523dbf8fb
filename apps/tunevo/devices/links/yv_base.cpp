#include "apps/tunevo/devices/links/yv_base.h"

#include "apps/tunevo/devices/links/core/link_rules.h"
#include "apps/tunevo/devices/links/core/link_texts.h"
#include "apps/tunevo/devices/links/core/port_rules.h"
#include "apps/tunevo/devices/links/core/yv5xx_rules.h"
#include "apps/tunevo/devices/links/deployment.h"
#include "apps/tunevo/devices/links/general_sub_panel.h"
#include "apps/tunevo/devices/links/network_sub_panel.h"
#include "apps/tunevo/devices/links/qrio_sub_panel.h"
#include "apps/tunevo/devices/links/rs232_sub_panel.h"
#include "apps/tunevo/devices/links/wifi_sub_panel.h"
#include "apps/tunevo/devices/links/yv310_os_loader.h"
#include "apps/tunevo/devices/links/yv5xx_general_sub_panel.h"
#include "apps/tunevo/devices/links/yv5xx_panel.h"
#include "apps/tunevo/devices/links/yv5xx_wifi_sub_panel.h"
#include "apps/tunevo/devices/os_send_panel.h"
#include "tunevo/library/library_manager.h"
#include "gui/wx_string.h"

#include <wx/notebook.h>

#include <stdexcept>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;

namespace DevYv {

void YvBase::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                   bool offline, const StrAsc& summary_file)
{
    Device::create_session_panels(notebook, host, server, offline, summary_file);
    if (!connect_session)
        throw Tev::SharedPtrException<Tev::Tunevo::DeviceHelpers::ConnectSession>();
    auto* page = new Deployment(*this, notebook, host, connect_session->get_manager());
    notebook->InsertPage(0, page, make_wx_string(base_strings().get_string(base_deployment)), true);
}

uint2 YvBase::get_setting_id(uint4 key, uint1 major) const { return link_setting_id(key, major); }

void YvBase::add_deployment_sub_panels(Deployment& deployment)
{
    deployment.add_sub_panel(new GeneralSubPanel(&deployment));
    if (get_setting(key_wifi_configuration) && get_setting(key_eap_user))
        deployment.add_sub_panel(new NewWifiSubPanel(&deployment));
    deployment.add_sub_panel(new Rs232SubPanel(&deployment));
    deployment.add_sub_panel(new QrioSubPanel(&deployment));
    deployment.add_sub_panel(new NetworkSubPanel(&deployment));
}

void YvBase::check_deployment(std::vector<StrAsc>&) {}

YvBase::setting_handle YvBase::get_setting(uint4 key)
{
    if (!connect_session)
        return {};
    const auto& manager = connect_session->get_manager();
    if (!manager)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    try {
        return manager->get_setting(get_setting_id(key, manager->get_major_version()));
    } catch (const std::invalid_argument&) {
        // An identifier the device does not have (0xFFFF included).
        return {};
    }
}

uint1 YvBase::get_settings_minor_version() const
{
    if (!connect_session || !connect_session->get_manager())
        return 0;
    return connect_session->get_manager()->get_minor_version();
}

wxWindow* DevYv31x::create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    const auto config = host.get_config();
    if (!config)
        throw Tev::SharedPtrException<AppConfig>();
    const auto library = host.get_library();
    std::string instructions = library ? std::string(library->get_folder().view()) : std::string();
    if (!instructions.empty() && instructions.back() != '/')
        instructions += '/';
    instructions += "yv310/os-instructions.html";
    SharedPtr<Tev::OsLoader::OsLoaderBase> loader(new Yv310OsLoader(host.get_timer(), host));
    if (description)
        loader->set_file_filter(description->get_os_file_name_image());
    return new PanelOsSend(this, notebook, host, server, loader, StrAsc(instructions.c_str()), 115200);
}

StrUni DevYv520::get_model_name() const { return StrUni(yv520_model_name(code), true); }

void DevYv520::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                     bool offline, const StrAsc& summary_file)
{
    Device::create_session_panels(notebook, host, server, offline, summary_file);
    if (!connect_session)
        throw Tev::SharedPtrException<Tev::Tunevo::DeviceHelpers::ConnectSession>();
    auto* page = new PanelYv5xxDeployment(*this, notebook, host, connect_session->get_manager());
    notebook->InsertPage(0, page, make_wx_string(yv520_strings().get_string(yv520_deployment)), true);
}

uint2 DevYv520::get_setting_id(uint4 key, uint1 major) const { return yv5xx_link_setting_id(key, major, code); }

void DevYv520::check_deployment(std::vector<StrAsc>& messages)
{
    auto number = [this](uint4 key) -> uint4 {
        const setting_handle setting = get_setting(key);
        if (!setting || setting->size() == 0)
            return 0;
        try {
            return uint4(setting->get_comp_int4(0));
        } catch (const std::exception&) {
            return 0;
        }
    };
    Yv5xxCheckInputs inputs;
    inputs.bridge = rule_text(get_setting(key_bridge_mode).get_rep());
    inputs.rs232_configuration = rule_text(get_setting(key_rs232_configuration).get_rep());
    inputs.rs232_port = number(key_rs232_service_port);
    inputs.qrio_configuration = rule_text(get_setting(key_qrio_configuration).get_rep());
    inputs.qrio_port = number(key_qrio_service_port);
    inputs.pelgram_port = number(key_pelgram_service_port);
    inputs.has_dns = inputs.has_rs232_modbus = inputs.has_serial_client = inputs.has_qrio_modbus = true;
    for (const StrAsc& warning : yv5xx_service_warnings(inputs))
        messages.push_back(plain_message(warning));
}

void DevYv520::add_deployment_sub_panels(Deployment& deployment)
{
    deployment.add_sub_panel(new Yv5xxGeneralSubPanel(&deployment));
    if (get_setting(key_wifi_configuration))
        deployment.add_sub_panel(new Yv5xxWifiSubPanel(&deployment));
    deployment.add_sub_panel(new Rs232SubPanel(&deployment));
    deployment.add_sub_panel(new QrioSubPanel(&deployment));
    deployment.add_sub_panel(new NetworkSubPanel(&deployment));
}

std::vector<SharedPtr<Device>> make_link_types()
{
    std::vector<SharedPtr<Device>> types;
    types.emplace_back(new Yv581);
    types.emplace_back(new DevYv31x);
    types.emplace_back(new DevYv520(44));
    types.emplace_back(new DevYv520(51));
    return types;
}

} // namespace DevYv
