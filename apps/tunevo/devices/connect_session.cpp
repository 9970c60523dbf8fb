#include "apps/tunevo/devices/connect_session.h"

#include "apps/tunevo/devices/core/session_rules.h"
#include "apps/tunevo/server/session_driver.h"
#include "gui/settings_editor/core/editor_texts.h"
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
        end(ended->message, ended->failure, ended->summary, ended->security_failure);
        break;
    }
    case SessionDriver::event_link_lost:
        // Unsaved changes stay: Apply tries the link again and reports
        // itself if it cannot.
        if (host == nullptr || (manager && manager->has_changes()))
            return;
        end(PanelSettingsEditor2::editor_strings().get_string(PanelSettingsEditor2::text_failure_communication),
            PanelSettingsEditor2::failure_communication, {}, false);
        break;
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

void ConnectSession::end(const StrAsc& text, uint4 failure, const SharedPtr<ConfigSummary>& summary,
                         bool security_failure)
{
    auto config = host->get_config();
    const bool use_tcp = config && config->get_use_tcp(config->last_model);
    StrAsc message = session_ended_message(text, use_tcp, failure, desc.get_rep());
    DeviceHost* reporting = host;
    host = nullptr;
    notebook = nullptr;
    input_hold.reset();
    reporting->show_comm_error(message, summary, security_failure);
}

void ConnectSession::hold_input()
{
    if (notebook != nullptr && !input_hold)
        input_hold = std::make_unique<Gui::InputHold>(notebook);
}

} // namespace Tev::Tunevo::DeviceHelpers
