/*
 * Turns the page plans of the core rules into notebook pages for the KV36X and for the loggers on
 * PG-OS, and lists the family's types. Each builder walks its plan in order, makes a panel for
 * each kind it knows and takes the tab's title from the type's text section. The KV36X clears the
 * notebook and works without a settings manager. The PG-OS path needs a manager with a session and
 * checks it before it touches the notebook. Both reach the Send OS page through the type's
 * create_os_panel, which adds the instructions, and then the shared QROS helper.
 */
#include "apps/tunevo/devices/older/kv36x.h"

#include "apps/tunevo/devices/core/description_page_rules.h"
#include "apps/tunevo/devices/older/older_loggers.h"
#include "apps/tunevo/devices/older/pg_deployment_panel.h"
#include "apps/tunevo/devices/os_send_panel.h"
#include "apps/tunevo/devices/panel_description.h"
#include "apps/tunevo/devices/server_terminal.h"
#include "apps/tunevo/logger/logger_control_panel.h"
#include "apps/tunevo/osloaders/qros_loader.h"
#include "gui/wx_string.h"
#include "tunevo/protocol/session.h"

#include <wx/notebook.h>

#include <stdexcept>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;

namespace Older {

namespace {

// The library's folder as the host knows it (its library, else the
// configuration's), for the pages a type names without a description.
StrAsc library_folder_of(DeviceHost& host, const StrAsc& known)
{
    // The host's library wins even when the device knows a folder of its own. The configuration's
    // folder is returned as it stands, without a check for an empty one.
    if (auto library = host.get_library())
        return library->get_folder();
    if (auto config = host.get_config())
        return config->library_dir;
    return known;
}

wxString section_text(const Tev::LocalStringLoader& section, uint4 id)
{
    return make_wx_string(section.get_string(id));
}

} // namespace

StrAsc older_library_folder(DeviceHost& host, const StrAsc& known) { return library_folder_of(host, known); }

wxWindow* older_os_panel(Device* device, wxNotebook* notebook, DeviceHost& host, Server* server,
                         const SharedPtr<Tev::OsLoader::OsLoaderBase>& loader, std::string_view instructions,
                         uint4 baud)
{
    const StrAsc folder = library_folder_of(host, device->get_library_folder());
    // No owner is kept for the new panel: wxWidgets destroys a window together with its parent.
    return new PanelOsSend(device, notebook, host, server, loader, Tev::Tunevo::library_file(folder, instructions),
                           baud);
}

wxWindow* qros_os_panel(Device* device, wxNotebook* notebook, DeviceHost& host, Server* server,
                        std::string_view instructions)
{
    // Each page gets a loader of its own, run on the host's timer, so no loading state is shared
    // between two pages.
    SharedPtr<Tev::OsLoader::OsLoaderBase> loader(new Tev::OsLoader::QrosLoader(host.get_timer()));
    return older_os_panel(device, notebook, host, server, loader, instructions, kv36x_os_baud_rate);
}

void add_pg_os_logger_pages(DevPelgramLogger& device, const PgDeploymentFacts& facts, uint2 address,
                            wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                            const DevPelgramLogger::manager_handle& manager)
{
    // All checks come before the first page is added, so an exception from them leaves the
    // notebook as it was. The session is tested here because the plan below asks it whether it is
    // emulated.
    if (!manager)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    if (!manager->get_session())
        throw Tev::SharedPtrException<Tev::Tunevo::SessionBase>();
    // A logger without one of the page's settings cannot be deployed here:
    // the caller ends the session with the report that names it. (A manager
    // still reading, off line, leaves that to the page once it has read.)
    if (manager->is_loaded())
        for (const StrAsc& name : pg_read_order(facts))
            if (manager->find_setting_by_name(name) == manager->end())
                throw std::runtime_error(pg_missing_setting_report(facts, name).c_str());
    for (const PagePlan& plan : pg_os_logger_pages(facts, manager->get_session()->is_emulated())) {
        switch (plan.kind) {
        case PageKind::deployment:
            // Inserted at the front and not appended, so it comes first even if the notebook
            // already has pages.
            notebook->InsertPage(0, new DeploymentPanel(notebook, host, manager, facts),
                                 section_text(facts.strings(), plan.title), plan.selected);
            break;
        case PageKind::logger_base:
            // The qualified name switches off virtual dispatch. A plain call would reach the
            // type's override, which calls this function again, and the two would recurse without
            // end.
            device.DevPelgramLogger::create_logger_panels(address, notebook, host, server, manager);
            break;
        case PageKind::send_os:
            // This call is virtual on purpose, so that each type supplies its own instructions. A
            // type that returns null gets no tab.
            if (wxWindow* page = device.create_os_panel(notebook, host, server.get_rep()))
                notebook->AddPage(page, section_text(facts.strings(), plan.title), plan.selected);
            break;
        default:
            break;
        }
    }
}

// ---- DevKv36X ----------------------------------------------------------------

StrUni DevKv36X::get_description() const { return StrUni(kv36x_strings().get_string(kv36x_description), true); }

StrUni DevKv36X::get_os_file_filter() const { return StrUni(kv36x_strings().get_string(kv36x_program_files), true); }

StrAsc DevKv36X::get_icon_file() const { return Tev::Tunevo::library_file(library_folder, kv36x_icon); }

wxWindow* DevKv36X::create_description_panel(wxNotebook* notebook, DeviceHost& host, Server*)
{
    // The rate is set in two places: the choice the user sees and, if the host has one, the
    // configuration.
    host.select_baud_rate(kv36x_baud_rate, true);
    if (auto config = host.get_config())
        config->set_baud_rate(kv36x_baud_rate);
    const StrAsc folder = Tev::Tunevo::library_file(library_folder_of(host, library_folder), "");
    return new PanelDescription(this, notebook, folder, Tev::Tunevo::library_file("", kv36x_connect_page));
}

wxWindow* DevKv36X::create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    return qros_os_panel(this, notebook, host, server, kv36x_os_instructions);
}

void DevKv36X::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server, bool,
                                     const StrAsc&)
{
    // AddPage only appends, so without this the pages of an earlier view would stay in front of
    // the new ones.
    notebook->DeleteAllPages();
    // The logger pages take the Pelgram loggers' context: no manager, no
    // address.
    const DevPelgramLoggerHelpers::PageContext context{*this, notebook, host, server, {}, 0};
    for (const PagePlan& plan : kv36x_session_pages()) {
        wxWindow* page = nullptr;
        switch (plan.kind) {
        case PageKind::logger_control: {
            PanelLoggerControl::Options options;
            options.show_clock = true;
            options.show_station_name = false;
            options.show_format = false;
            options.show_retrieve = true;
            page = new PanelLoggerControl(notebook, context, u"logger", options, {});
            break;
        }
        case PageKind::send_os:
            page = create_os_panel(notebook, host, server.get_rep());
            break;
        case PageKind::terminal:
            page = new PanelTermEmu(notebook, host, server, u"logger", false);
            break;
        default:
            break;
        }
        // A kind the switch does not handle leaves the pointer null and is passed over, so a new
        // kind in the plan shows nothing until it has a case above.
        if (page != nullptr)
            notebook->AddPage(page, section_text(kv36x_strings(), plan.title), plan.selected);
    }
}

// ---- DevKv36XPg --------------------------------------------------------------

DevKv36XPg::DevKv36XPg() : DevPelgramLogger(true, true, true)
{
    // The base constructor has already run, so these assignments replace whatever it set for the
    // same members.
    has_editor_page = true;
    data_monitor_option = false;
    logger_control_options[0] = false;   // no "Format CPU"
    logger_control_options[1] = true;    // "Retrieve Program"
    has_file_control = false;
}

wxWindow* DevKv36XPg::create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    return qros_os_panel(this, notebook, host, server, kv36x_pg_os_instructions);
}

bool DevKv36XPg::is_program_file(const StrUni& file_name) const
{
    // The UTF-8 copy is a temporary that lives until the end of the full expression, so the view
    // into it is valid during the call but must not be stored.
    return is_dld_program_file(file_name.to_utf8().view());
}

void DevKv36XPg::create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                                      const SharedPtr<Server>& server, const manager_handle& manager)
{
    // The KV36X-PG differs from the other PG-OS loggers here only by the facts it passes; the
    // checks and the order of pages are shared.
    add_pg_os_logger_pages(*this, kv36x_pg_deployment(), address, notebook, host, server, manager);
}

std::vector<SharedPtr<Device>> make_older_types()
{
    // The order is that of the program's device table: these two first, then the later types in
    // the order their own function gives.
    std::vector<SharedPtr<Device>> types{SharedPtr<Device>(new DevKv36X), SharedPtr<Device>(new DevKv36XPg)};
    for (const auto& type : make_later_older_types())
        types.push_back(type);
    return types;
}

} // namespace Older
