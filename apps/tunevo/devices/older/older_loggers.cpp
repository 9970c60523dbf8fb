/*
 * Builds the devices and their notebook pages from rows of the core's tables, so a row's fields
 * decide texts, icon, baud rates, loader and tabs. For a terminal-era type the description page
 * fixes the baud rate first; the session pages then replace whatever the notebook holds, and the
 * Send OS tab among them is made by the same create_os_panel that can be called on its own. The
 * PG-OS types and the HZ731 instead build on the Pelgram logger, adjust its option flags in their
 * constructors and leave most of the behaviour to it. A zero text number or baud rate in a row
 * mostly means falling back to the base class.
 */
#include "apps/tunevo/devices/older/older_loggers.h"

#include "apps/tunevo/devices/core/description_page_rules.h"
#include "apps/tunevo/devices/panel_description.h"
#include "apps/tunevo/devices/server_terminal.h"
#include "apps/tunevo/logger/data_monitor_panel.h"
#include "apps/tunevo/logger/logger_control_panel.h"
#include "apps/tunevo/osloaders/qros_loader.h"
#include "gui/wx_string.h"

#include <wx/notebook.h>

using Tev::SharedPtr;

namespace Older {

namespace {

// A fixed title wins over the numbered string. The test is for a null pointer, not for empty text,
// so a row that wants the translated title must leave fixed_title null.
wxString older_text(const TerminalEraType& type, const PagePlan& plan)
{
    if (plan.fixed_title != nullptr)
        return wxString::FromUTF8(plan.fixed_title);
    return Tev::Gui::make_wx_string(type.strings().get_string(plan.title));
}

} // namespace

// ---- DevTerminalEra ------------------------------------------------------------

StrUni DevTerminalEra::get_description() const { return StrUni(type.strings().get_string(type.title), true); }

StrUni DevTerminalEra::get_os_file_filter() const
{
    // Zero stands for a row without a filter of its own, so the lookup is skipped and the base
    // class answers.
    if (type.program_filter == 0)
        return Device::get_os_file_filter();
    return StrUni(type.strings().get_string(type.program_filter), true);
}

uint4 DevTerminalEra::get_max_baud_rate() const
{
    // A row with max_baud 0 sets no limit of its own; a row with 9600, say, returns 9600 whatever
    // the base class would say.
    return type.max_baud == 0 ? Device::get_max_baud_rate() : type.max_baud;
}

StrAsc DevTerminalEra::get_icon_file() const { return Tev::Tunevo::library_file(library_folder, type.icon); }

wxWindow* DevTerminalEra::create_description_panel(wxNotebook* notebook, DeviceHost& host, Server*)
{
    // The rate goes to two places: the host's selector, which the user sees, and the
    // configuration. The configuration may be absent, hence the test before it is written.
    host.select_baud_rate(type.baud, true);
    if (auto config = host.get_config())
        config->set_baud_rate(type.baud);
    const StrAsc folder = Tev::Tunevo::library_file(older_library_folder(host, library_folder), "");
    return new PanelDescription(this, notebook, folder, Tev::Tunevo::library_file("", type.connect_page));
}

wxWindow* DevTerminalEra::create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    SharedPtr<Tev::OsLoader::OsLoaderBase> loader;
    // There is no default case: a new OsLoaderKind needs its own case here, or the loader handle
    // is still empty when it reaches older_os_panel.
    switch (type.loader) {
    case OsLoaderKind::qros:
        loader.bind(new Tev::OsLoader::QrosLoader(host.get_timer()));
        break;
    case OsLoaderKind::qrterm:
        loader.bind(new Tev::OsLoader::QrtermLoader(host.get_timer(), Tev::OsLoader::QrtermLoader::method_direct));
        break;
    case OsLoaderKind::kv8700:
        loader.bind(new Kv8700::kv8700_os_loader(host.get_timer()));
        break;
    }
    // The sending rate follows from the loader kind and not from type.baud, so it may differ from
    // the rate the connection uses.
    return older_os_panel(this, notebook, host, server, loader, type.os_instructions, os_baud_rate(type.loader));
}

void DevTerminalEra::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                           bool, const StrAsc&)
{
    // This destroys the earlier pages' windows, so no pointer to one of them may be used from here
    // on. It has to come before the loop, which would otherwise append to the old tabs.
    notebook->DeleteAllPages();
    const DevPelgramLoggerHelpers::PageContext context{*this, notebook, host, server, {}, 0};
    // One flag drives three things below: the station name, the format button and the last
    // argument of the data monitor.
    const bool full = type.kind == EraKind::full;
    for (const PagePlan& plan : terminal_era_pages(type)) {
        wxWindow* page = nullptr;
        switch (plan.kind) {
        case PageKind::logger_control: {
            PanelLoggerControl::Options options;
            options.show_clock = true;
            options.show_station_name = full;
            options.show_format = full;
            options.show_retrieve = true;
            page = new PanelLoggerControl(notebook, context, u"logger", options, {});
            break;
        }
        case PageKind::data_monitor:
            page = new PanelDataMonitor(notebook, context, u"logger", full);
            break;
        case PageKind::send_os:
            page = create_os_panel(notebook, host, server.get_rep());
            break;
        case PageKind::terminal:
            page = new PanelTermEmu(notebook, host, server, u"logger", false);
            break;
        // A plan of any other kind leaves page null, and the check after the switch then adds no
        // tab for it.
        default:
            break;
        }
        if (page != nullptr)
            notebook->AddPage(page, older_text(type, plan), plan.selected);
    }
}

// The name must match a row of the terminal-era table exactly, because the result is dereferenced
// at once. The base keeps a reference to that row, so the row has to outlive the device.
DevKv36XT::DevKv36XT() : DevTerminalEra(*find_terminal_era_type("KV36X-TD")) {}
DevKv17X::DevKv17X() : DevTerminalEra(*find_terminal_era_type("KV17X")) {}
DevKv17XT::DevKv17XT() : DevTerminalEra(*find_terminal_era_type("KV17X-TD")) {}
DevKv6700::DevKv6700() : DevTerminalEra(*find_terminal_era_type("KV6700")) {}
DevKv830::DevKv830() : DevTerminalEra(*find_terminal_era_type("KV830")) {}
DevKv830T::DevKv830T() : DevTerminalEra(*find_terminal_era_type("KV830-TD")) {}
DevKv8700x::DevKv8700x() : DevTerminalEra(*find_terminal_era_type("KV8700X")) {}

// ---- DevPgOsLogger -------------------------------------------------------------

DevPgOsLogger::DevPgOsLogger(const PgOsType& type) : DevPelgramLogger(true, true, true), type(type)
{
    // These assignments run after the base constructor and so override whatever it set for the
    // same options.
    data_monitor_option = false;          // no "Reset Table"
    logger_control_options[0] = false;    // no "Format CPU"
    logger_control_options[1] = true;     // "Retrieve Program"
    has_file_control = false;
}

StrUni DevPgOsLogger::get_description() const
{
    if (type.title == 0)
        return DevPelgramLogger::get_description();
    return StrUni(type.deployment().strings().get_string(type.title), true);
}

wxWindow* DevPgOsLogger::create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    return qros_os_panel(this, notebook, host, server, type.os_instructions);
}

bool DevPgOsLogger::is_program_file(const StrUni& file_name) const
{
    // The view points into the temporary UTF-8 string, which lives until this call has returned;
    // it must not be kept longer.
    return is_dld_program_file(file_name.to_utf8().view());
}

void DevPgOsLogger::create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                                         const SharedPtr<Server>& server, const manager_handle& manager)
{
    add_pg_os_logger_pages(*this, type.deployment(), address, notebook, host, server, manager);
}

// ---- DevHz731 ------------------------------------------------------------------

DevHz731::DevHz731() : DevPelgramLogger(true, true, true)
{
    terminal = false;                     // the network browser's flag, off after construction
    data_monitor_option = false;
    logger_control_options[0] = false;
    logger_control_options[1] = false;    // no "Retrieve Program"
    has_file_control = false;
}

// The index is the tie between class and row: row 0 has to stay the KV17X-PG and row 1 the
// KV830-PG. Reordering pg_os_types() would swap the two models without any compile error.
DevKv17xPg::DevKv17xPg() : DevPgOsLogger(pg_os_types()[0]) {}
DevKv830Pg::DevKv830Pg() : DevPgOsLogger(pg_os_types()[1]) {}

std::vector<SharedPtr<Device>> make_later_older_types()
{
    // A new type goes in at its place in the sequence, not at the end; DevKv17xPg, for instance,
    // sits between the plain KV17X and its TD kind.
    std::vector<SharedPtr<Device>> types;
    types.emplace_back(new DevKv36XT);
    types.emplace_back(new DevKv17X);
    types.emplace_back(new DevKv17xPg);
    types.emplace_back(new DevKv17XT);
    types.emplace_back(new DevKv6700);
    types.emplace_back(new DevKv830);
    types.emplace_back(new DevKv830Pg);
    types.emplace_back(new DevKv830T);
    types.emplace_back(new DevKv8700x);
    types.emplace_back(new DevHz731);
    return types;
}

} // namespace Older
