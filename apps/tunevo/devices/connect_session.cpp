#include "apps/tunevo/devices/connect_session.h"

#include "apps/tunevo/devices/core/session_rules.h"
#include "gui/settings_editor/settings_editor.h"
#include "tunevo/summary/config_summary.h"

#include <wx/notebook.h>

namespace Tev::Tunevo::DeviceHelpers {

ConnectSession::ConnectSession(DeviceHost* host_, wxNotebook* notebook_) : host(host_), notebook(notebook_) {}

ConnectSession::~ConnectSession()
{
    if (manager)
        manager->remove_client(this);
}

void ConnectSession::set_manager(const SharedPtr<SettingsManager>& manager_, const SharedPtr<DeviceDesc>& desc_)
{
    manager = manager_;
    desc = desc_;
}

void ConnectSession::on_started(SettingsManager* started)
{
    if (host == nullptr || !desc || started == nullptr)
        return;
    if (desc->get_device_type() != started->get_device_type()) {
        StrAsc model;
        try {
            model = started->get_model_no(false);
        } catch (const std::exception&) {
            // No description of the found type: its number stands for it.
            model = StrAsc(std::to_string(started->get_device_type()).c_str());
        }
        host->on_wrong_device_type(model);
    }
}

void ConnectSession::receive(SharedPtr<Event>& event)
{
    switch (event->get_type()) {
    case PanelSettingsEditor2::SettingChangedEvent::event_id: {
        auto* changed = dynamic_cast<PanelSettingsEditor2::SettingChangedEvent*>(event.get_rep());
        if (host == nullptr || notebook == nullptr || changed == nullptr)
            return;
        host->post_delete_pages(changed->editor);
        host->enable_connect_button(false);
        break;
    }
    case PanelSettingsEditor2::SessionEndedEvent::event_id: {
        auto* ended = dynamic_cast<PanelSettingsEditor2::SessionEndedEvent*>(event.get_rep());
        if (host == nullptr || ended == nullptr)
            return;
        auto config = host->get_config();
        const bool use_tcp = config && config->get_use_tcp(config->last_model);
        StrAsc message = session_ended_message(ended->message, use_tcp, ended->failure, desc.get_rep());
        DeviceHost* reporting = host;
        host = nullptr;
        notebook = nullptr;
        reporting->show_comm_error(message, ended->summary, ended->security_failure);
        break;
    }
    case PanelSettingsEditor2::SashPosChangedEvent::event_id: {
        auto* moved = dynamic_cast<PanelSettingsEditor2::SashPosChangedEvent*>(event.get_rep());
        if (host == nullptr || moved == nullptr)
            return;
        auto config = host->get_config();
        if (config) {
            config->editor_sash_pos = moved->position;
            config->changed = true;
        }
        break;
    }
    default:
        break;
    }
}

} // namespace Tev::Tunevo::DeviceHelpers
