#include "apps/tunevo/devices/connect_session.h"

#include "apps/tunevo/devices/core/device_base.h"
#include "apps/tunevo/devices/core/session_rules.h"
#include "apps/tunevo/server/session_driver.h"
#include "platform/serial.h"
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
    case PanelSettingsEditor2::event_setting_changed::event_id: {
        auto* changed = dynamic_cast<PanelSettingsEditor2::event_setting_changed*>(event.get_rep());
        if (host == nullptr || notebook == nullptr || changed == nullptr)
            return;
        // The editor tells of every edit, also one its rules refused (letters
        // in a number field): only a change waiting for Apply takes the other
        // pages and the Disconnect button.
        if (!manager || !manager->has_changes())
            return;
        host->post_delete_pages(changed->editor);
        host->enable_connect_button(false);
        break;
    }
    case PanelSettingsEditor2::SessionEndedEvent::event_id: {
        auto* ended = dynamic_cast<PanelSettingsEditor2::SessionEndedEvent*>(event.get_rep());
        if (host == nullptr || ended == nullptr)
            return;
        // A failed commit's edits reached no device: the report is their
        // summary, to save and read back later.
        if (!ended->summary && ended->unsaved)
            end(ended->message, ended->failure, ended->unsaved, ended->security_failure, true);
        else
            end(ended->message, ended->failure, ended->summary, ended->security_failure);
        break;
    }
    case SessionDriver::event_link_lost:
        if (host == nullptr)
            return;
        // Said when it is lost, as what it is: no request failed, and over
        // IP it is no sign of a wrong password either. Edits waiting for
        // Apply reached no device: they are offered as their summary to save.
        if (manager && manager->has_changes()) {
            SharedPtr<ConfigSummary> unsaved(new ConfigSummary(*manager, false));
            end(Tev::Tunevo::device_strings().get_string(Tev::Tunevo::device_link_lost_unsaved), 0, unsaved, false,
                true);
            return;
        }
        end(Tev::Tunevo::device_strings().get_string(Tev::Tunevo::device_link_lost), 0, {}, false);
        break;
    case PanelSettingsEditor2::event_sash_pos_changed::event_id: {
        auto* moved = dynamic_cast<PanelSettingsEditor2::event_sash_pos_changed*>(event.get_rep());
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
                         bool security_failure, bool unsaved)
{
    auto config = host->get_config();
    const bool use_tcp = config && config->get_use_tcp(config->last_model);
    StrAsc message = session_ended_message(text, use_tcp, failure, desc.get_rep());
    // A serial port that cannot be opened is the cause to name, not a time-out.
    if (config && !use_tcp && failure == Tev::Tunevo::session_failure_communication) {
        const StrAsc port = config->get_com_port(config->last_model);
        if (auto cause = Tev::Tunevo::port_failure_message(port, Tev::Platform::serial_port_access_error(port.view())))
            message = *cause;
    }
    DeviceHost* reporting = host;
    host = nullptr;
    notebook = nullptr;
    input_hold.reset();
    if (unsaved)
        reporting->post_unsaved_edits(message, summary);
    else
        reporting->post_comm_error(message, summary, security_failure);
}

void ConnectSession::hold_input()
{
    if (notebook != nullptr && !input_hold)
        input_hold = std::make_unique<Gui::InputHold>(notebook);
}

} // namespace Tev::Tunevo::DeviceHelpers
