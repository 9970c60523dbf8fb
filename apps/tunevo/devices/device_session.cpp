// The configuration-session operations of Device.
#include "apps/tunevo/devices/device.h"

#include "apps/tunevo/devices/core/session_rules.h"
#include "apps/tunevo/devices/select_summary_dialog.h"
#include "apps/tunevo/devices/session_terminal.h"
#include "apps/tunevo/server/session_driver.h"
#include "gui/modal.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/wx_string.h"
#include "tunevo/sessions/at_command_session.h"
#include "tunevo/sessions/emulated_session.h"
#include "tunevo/sessions/qs7xx_session.h"
#include "tunevo/summary/config_summary.h"

#include <wx/msgdlg.h>
#include <wx/notebook.h>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::ConfigSummary;
using Tev::Tunevo::DeviceDesc;
using Tev::Tunevo::DisconnectAction;
using Tev::Tunevo::DisconnectAnswer;
using Tev::Tunevo::DisconnectFacts;
using Tev::Tunevo::DisconnectStep;
using Tev::Tunevo::SessionBase;
using Tev::Tunevo::SessionDriverBase;
using Tev::Tunevo::SettingsManager;
using Tev::Tunevo::device_strings;

void Device::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                   bool offline, const StrAsc& summary_file)
{
    auto config = host.get_config();
    SharedPtr<SettingsManager> manager(new SettingsManager(host.get_library(), config && config->factory));
    const bool ip = host.uses_ip_connection();
    connect_session.bind(new Tev::Tunevo::DeviceHelpers::ConnectSession(&host, notebook));

    SharedPtr<SessionBase> session;
    if (offline) {
        SharedPtr<ConfigSummary> summary(new ConfigSummary(summary_file, host.get_library()));
        session.bind(new Tev::Tunevo::EmulatedSession(summary));
    } else {
        if (!description)
            throw Tev::SharedPtrException<DeviceDesc>();
        auto make_driver = [&] {
            auto* driver = new SessionDriver(server, get_link_device_name());
            driver->set_watcher(connect_session.get_rep());
            return SharedPtr<SessionDriverBase>(driver);
        };
        switch (description->get_config_protocol()) {
        case DeviceDesc::protocol_tunevo: {
            const auto tries = Tev::Tunevo::session_start_tries(*description, ip);
            session.bind(new Tev::Tunevo::Session(make_driver(), host.get_timer(), tries.retries, tries.timeout_ms));
            break;
        }
        case DeviceDesc::protocol_qs7xx:
            session.bind(new Tev::Tunevo::Qs7xxSession(make_driver(), host.get_timer()));
            break;
        case DeviceDesc::protocol_at_commands:
            session.bind(new Tev::Tunevo::AtCommandSession(make_driver(), host.get_timer(), description));
            break;
        default:
            break;   // Pelgram and "none": a manager without a session
        }
    }

    connect_session->set_manager(manager, description);
    if (session) {
        manager->start(session, host.get_security_code());
        manager->add_client(connect_session.get_rep());
    }

    PanelSettingsEditor2::SettingsEditor* editor = nullptr;
    if (session && (!description || description->get_supports_editor()))
        editor = new PanelSettingsEditor2::SettingsEditor(notebook, manager, connect_session.get_rep(), true,
                                                          config ? config->work_dir : StrAsc(), host.get_printer());
    if (editor != nullptr)
        editor->set_off_line(offline);

    notebook->DeleteAllPages();
    if (editor != nullptr) {
        notebook->AddPage(editor, make_wx_string(device_strings().get_string(Tev::Tunevo::device_settings_editor)), false);
        if (config && config->editor_sash_pos > 0)
            editor->set_sash_position(config->editor_sash_pos);
    }
    if (!offline) {
        if (offer_os_panel_when_connected(ip)) {
            if (wxWindow* os_page = create_os_panel(notebook, host, server.get_rep()))
                notebook->AddPage(os_page, make_wx_string(device_strings().get_string(Tev::Tunevo::device_send_os)), false);
        }
        if (terminal && session) {
            // Only the configuration protocol's own session lends its link.
            SharedPtr<Tev::Tunevo::Session> lending(session);
            auto* page = new PanelSessionTermEmu(notebook, host, lending, true, true);
            page->set_options(terminal_all_caps(), terminal_all_caps_enabled(), terminal_echo(),
                              terminal_echo_enabled());
            notebook->AddPage(page, make_wx_string(device_strings().get_string(Tev::Tunevo::device_terminal)), false);
        }
    }
    if (notebook->GetPageCount() != 0 && notebook->GetSelection() == wxNOT_FOUND)
        notebook->SetSelection(0);
}

DisconnectStep Device::confirm_disconnect()
{
    DisconnectFacts facts;
    facts.clients_agree = query_disconnect_clients_on_confirm();
    SharedPtr<SettingsManager> manager;
    if (connect_session)
        manager = connect_session->get_manager();
    facts.has_live_manager = bool(manager);
    if (manager) {
        facts.emulated = manager->get_session() && manager->get_session()->is_emulated();
        facts.has_changes = manager->has_changes();
    }
    facts.edits_settings = !description || description->get_supports_editor();

    std::optional<DisconnectAnswer> answer;
    DeviceHost* host = connect_session ? connect_session->get_host() : nullptr;
    if (Tev::Tunevo::disconnect_asks(facts)) {
        wxMessageDialog box(host != nullptr ? host->get_window() : nullptr,
                            make_wx_string(device_strings().get_string(
                                facts.emulated ? Tev::Tunevo::device_offline_unsaved_changes
                                               : Tev::Tunevo::device_unsaved_changes)),
                            make_wx_string(device_strings().get_string(Tev::Tunevo::device_disconnect_confirmation)),
                            wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_QUESTION | wxCENTRE);
        const int chosen = Tev::Gui::show_modal(box);
        answer = chosen == wxID_YES ? DisconnectAnswer::yes
                 : chosen == wxID_NO ? DisconnectAnswer::no
                                     : DisconnectAnswer::cancel;
    }
    const DisconnectAction action = Tev::Tunevo::disconnect_action(facts, answer);
    try {
        switch (action) {
        case DisconnectAction::allow:
            return DisconnectStep::now;
        case DisconnectAction::refuse:
            return DisconnectStep::kept;
        case DisconnectAction::commit:
            manager->start_commit();
            break;
        case DisconnectAction::cancel_session:
            if (manager->get_state() != SettingsManager::state_ready)
                return DisconnectStep::now;   // nothing loaded yet: there is nothing to cancel
            manager->start_cancel(true);
            break;
        }
    } catch (const std::exception&) {
        return DisconnectStep::kept;
    }
    if (host != nullptr)
        host->enable_connect_button(false);
    // Not disabled: pages just shown may not survive it (gui/input_hold.h).
    connect_session->hold_input();
    return DisconnectStep::at_session_end;
}

StrAsc Device::choose_default_summary(DeviceHost& host)
{
    if (!description)
        return StrAsc();
    const auto& summaries = description->get_summaries();
    if (summaries.empty())
        return StrAsc();
    if (summaries.size() == 1)
        return summaries.front().first;
    DlgSelectSummary dialog(host.get_window(), *description);
    dialog.CentreOnParent();
    if (Tev::Gui::show_modal(dialog) != DlgSelectSummary::id_ok)
        return StrAsc();
    return dialog.get_chosen_path();
}

void Device::end_session() { connect_session.clear(); }

bool Device::browse_network(DeviceHost&, const SharedPtr<Server>&) { return false; }
