#include "apps/tunevo/devices/pelgram_logger.h"

#include "apps/tunevo/devices/core/pelgram_logger_rules.h"
#include "apps/tunevo/devices/finder_panel.h"
#include "apps/tunevo/devices/pelgram_browse_dialog.h"
#include "apps/tunevo/devices/server_terminal.h"
#include "gui/modal.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/wx_string.h"
#include "apps/tunevo/server/server.h"
#include "tunevo/sessions/emulated_session.h"
#include "tunevo/sessions/pelgram_session.h"
#include "tunevo/summary/config_summary.h"

#include <wx/notebook.h>

#include <string>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;
using Tev::Tunevo::pelgram_logger_strings;

namespace {

DevPelgramLogger::LoggerParts& pelgram_parts_store()
{
    static auto* parts = new DevPelgramLogger::LoggerParts;
    return *parts;
}

wxString pelgram_logger_text(uint4 id) { return make_wx_string(pelgram_logger_strings().get_string(id)); }

} // namespace

void DevPelgramLogger::set_logger_parts(const LoggerParts& parts) { pelgram_parts_store() = parts; }

const DevPelgramLogger::LoggerParts& DevPelgramLogger::get_logger_parts() { return pelgram_parts_store(); }

DevPelgramLogger::DevPelgramLogger(bool has_terminal, bool data_pages, bool logger_control)
    : has_data_pages(data_pages), has_logger_control(logger_control)
{
    terminal = has_terminal;
}

wxWindow* DevPelgramLogger::create_description_panel(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    pelgram_address = host.get_pelgram_address();
    return Device::create_description_panel(notebook, host, server);
}

void DevPelgramLogger::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                             bool offline, const StrAsc& summary_file)
{
    added_to_server = false;
    connect_session.bind(new Tev::Tunevo::DeviceHelpers::ConnectSession(&host, notebook));
    notebook->DeleteAllPages();
    if (!offline) {
        auto* finder = new FinderPanel(this, notebook, host, server, editor_first);
        notebook->AddPage(finder, pelgram_logger_text(Tev::Tunevo::pelgram_find_datalogger), true);
        return;
    }
    auto config = host.get_config();
    SharedPtr<Tev::Tunevo::ConfigSummary> summary(new Tev::Tunevo::ConfigSummary(summary_file, host.get_library()));
    SharedPtr<Tev::Tunevo::SessionBase> session(new Tev::Tunevo::EmulatedSession(summary));
    manager_handle manager(new Tev::Tunevo::SettingsManager(host.get_library(), config && config->factory));
    connect_session->set_manager(manager, description);
    manager->start(session, host.get_security_code());
    manager->add_client(connect_session.get_rep());
    create_logger_panels(0, notebook, host, server, manager);
    add_editor_page(notebook, host, manager);
    if (notebook->GetPageCount() != 0)
        notebook->SetSelection(0);
}

std::vector<uint4> DevPelgramLogger::get_link_codes(bool use_ip) const
{
    std::vector<uint4> codes = Device::get_link_codes(use_ip);
    codes.push_back(Tev::Tunevo::link_code_pelgram);
    return codes;
}

StrUni DevPelgramLogger::get_server_device_name() const
{
    return Tev::Tunevo::pelgram_server_device_name(added_to_server);
}

bool DevPelgramLogger::browse_network(DeviceHost& host, const SharedPtr<Server>& server)
{
    DlgPelgramBrowse dialog(host.get_window(), this, host, server);
    dialog.CentreOnParent();
    int answer;
    {
        answer = Tev::Gui::show_modal(dialog);
    }
    if (answer == DlgPelgramBrowse::id_select && dialog.get_selected())
        host.set_pelgram_address(dialog.get_selected()->address);
    return true;
}

void DevPelgramLogger::run_backup(DeviceHost& host)
{
    if (pelgram_parts_store().backup)
        pelgram_parts_store().backup(*this, host);
}

void DevPelgramLogger::run_restore(DeviceHost& host)
{
    if (pelgram_parts_store().restore)
        pelgram_parts_store().restore(*this, host);
}

void DevPelgramLogger::run_data_recovery(DeviceHost& host)
{
    if (pelgram_parts_store().data_recovery)
        pelgram_parts_store().data_recovery(*this, host);
}

void DevPelgramLogger::create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                                            const SharedPtr<Server>& server, const manager_handle& manager)
{
    if (!manager)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    if (!manager->get_session())
        throw Tev::SharedPtrException<Tev::Tunevo::SessionBase>();
    if (manager->get_session()->is_emulated())
        return;
    const LoggerParts& parts = pelgram_parts_store();
    const PageContext context{*this, notebook, host, server, manager, address};
    auto append = [&](const DevPelgramLoggerHelpers::PageBuilder& builder, const wxString& title) {
        if (!builder)
            return;
        if (wxWindow* page = builder(context))
            notebook->AddPage(page, title, false);
    };
    if (has_logger_control)
        append(parts.logger_control, make_wx_string(get_logger_control_title()));
    if (has_data_pages) {
        append(parts.data_monitor, pelgram_logger_text(Tev::Tunevo::pelgram_data_monitor));
        append(parts.data_collect, pelgram_logger_text(Tev::Tunevo::pelgram_data_collection));
    }
    if (has_file_control)
        append(parts.file_control, pelgram_logger_text(Tev::Tunevo::pelgram_file_control));
    if (customisation && parts.program_constants) {
        SharedPtr<Tev::Xml::Element> constants;
        auto found = customisation->find_child(u"constants");
        if (found != customisation->end())
            constants = *found;
        if (constants) {
            StrUni title;
            if (constants->has_attr(u"tab-name"))
                title = constants->get_attr_str(u"tab-name");
            if (wxWindow* page = parts.program_constants(context, constants))
                notebook->InsertPage(0, page, make_wx_string(title), true);
        }
    }
}

StrUni DevPelgramLogger::get_logger_control_title() const
{
    return StrUni(pelgram_logger_strings().get_string(Tev::Tunevo::pelgram_logger_control), true);
}

PanelSettingsEditor2::SettingsEditor* DevPelgramLogger::add_editor_page(wxNotebook* notebook, DeviceHost& host,
                                                                        const manager_handle& manager)
{
    auto config = host.get_config();
    auto* editor = new PanelSettingsEditor2::SettingsEditor(notebook, manager, connect_session.get_rep(), true,
                                                            config ? config->work_dir : StrAsc(), host.get_printer());
    // The program's only emulated session is its off-line mode.
    editor->set_off_line(manager && manager->get_session() && manager->get_session()->is_emulated());
    notebook->AddPage(editor, pelgram_logger_text(Tev::Tunevo::pelgram_settings_editor), false);
    if (config && config->editor_sash_pos > 0)
        editor->set_sash_position(config->editor_sash_pos);
    return editor;
}

void DevPelgramLogger::add_terminal_page(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server)
{
    auto* page = new PanelTermEmu(notebook, host, server, u"logger", true);
    page->set_options(terminal_all_caps(), terminal_all_caps_enabled(), terminal_echo(), terminal_echo_enabled());
    notebook->AddPage(page, pelgram_logger_text(Tev::Tunevo::pelgram_terminal), false);
}

StrUni DevPelgramLogger::path_router_name(DeviceHost& host)
{
    auto config = host.get_config();
    const uint2 own = config ? config->own_pelgram_address : 0;
    return StrUni(std::to_string(own).c_str(), true);
}

void DevPelgramLogger::start_link_search(DeviceHost& host, Server* server,
                                         SharedPtr<Veyra::Device::PelgramNeighbourFinder>& finder,
                                         Veyra::Device::PelgramNeighbourFinderClient* finder_client,
                                         SharedPtr<Veyra::PgRouter::NetworkTracker>& tracker,
                                         Veyra::PgRouter::NetworkTrackerClient* tracker_client)
{
    if (server == nullptr)
        throw Tev::SharedPtrException<Server>();
    auto& mapper = server->get_network_mapper();
    if (!mapper)
        throw Tev::SharedPtrException<Veyra::Harvex::NetworkMapper>();
    finder.bind(new Veyra::Device::PelgramNeighbourFinder);
    finder->set_device_name(get_link_device_name());
    tracker.bind(new Veyra::PgRouter::NetworkTracker);
    tracker->set_router_name(path_router_name(host));
    // The tracker relists on the program's clock (the tests' virtual one).
    if (auto timer = host.get_timer())
        tracker->set_timer_clock(timer->get_clock());
    tracker->start(tracker_client, mapper.get_rep());
    finder->start(finder_client, mapper.get_rep());
}

SharedPtr<Tev::Tunevo::SessionBase> DevPelgramLogger::make_node_session(DeviceHost& host, Server& server,
                                                                      const StrUni& router_name, uint2 address)
{
    SharedPtr<Tev::Tunevo::VeyraPelgramSession> session(
        new Tev::Tunevo::VeyraPelgramSession(host.get_library(), server.new_router(), router_name, address));
    session->get_comm_manager()->set_application_name(StrUni(Server::application_name, true));
    return SharedPtr<Tev::Tunevo::SessionBase>(session);
}
