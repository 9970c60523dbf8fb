#include "apps/tunevo/devices/peripherals/peripherals.h"

#include "apps/tunevo/devices/core/description_page_rules.h"
#include "apps/tunevo/devices/os_send_panel.h"
#include "apps/tunevo/devices/panel_description.h"
#include "apps/tunevo/devices/peripherals/serial_no_panel.h"
#include "apps/tunevo/devices/server_terminal.h"
#include "apps/tunevo/logger/logger_control_panel.h"
#include "apps/tunevo/osloaders/large_srecord_loader.h"
#include "apps/tunevo/server/server.h"
#include "gui/settings_editor/settings_editor.h"
#include "gui/wx_string.h"
#include "tunevo/protocol/session.h"

#include <wx/notebook.h>

#include <stdexcept>
#include <string>

using Tev::SharedPtr;
using Tev::Gui::make_wx_string;

namespace Peripherals {

namespace {

StrAsc peripheral_library_folder(DeviceHost& host, const StrAsc& known)
{
    if (auto library = host.get_library())
        return library->get_folder();
    if (auto config = host.get_config())
        return config->library_dir;
    return known;
}

wxString dx370_text(uint4 id) { return make_wx_string(dx370_strings().get_string(id)); }

} // namespace

// ---- DevDx370 ----------------------------------------------------------------

DevDx370::DevDx370() : DevPelgramLogger(false, false, true)
{
    // Its own editor page comes with its logger pages.
    has_editor_page = false;
}

StrUni DevDx370::get_os_file_filter() const { return StrUni(dx370_strings().get_string(dx370_program_files), true); }

void DevDx370::create_logger_panels(uint2 address, wxNotebook* notebook, DeviceHost& host,
                                    const SharedPtr<Server>& server, const manager_handle& manager)
{
    if (!manager)
        throw Tev::SharedPtrException<Tev::Tunevo::SettingsManager>();
    if (!manager->get_session())
        throw Tev::SharedPtrException<Tev::Tunevo::SessionBase>();
    // Off line the base's editor ("Setwell") is the only page: a summary
    // holds no display whose number could be set or a program controlled.
    if (manager->get_session()->is_emulated())
        return;
    if (manager->find_setting(dx370_serial_setting) == manager->end())
        throw std::runtime_error(
            dx370_strings().format(dx370_missing_setting, {std::to_string(dx370_serial_setting).c_str()}).c_str());
    const SharedPtr<Tev::Tunevo::Setting> serial_no = manager->get_setting(dx370_serial_setting);
    StrAsc number;
    serial_no->format_component(number, 0);
    const SerialState state = dx370_serial_state(number.view());
    if (state == SerialState::unreadable)
        throw std::runtime_error(dx370_strings().format(dx370_unreadable_serial, {number.c_str()}).c_str());

    const PageContext context{*this, notebook, host, server, manager, address};
    for (const Dx370PagePlan& plan : dx370_pages(state, manager->get_session()->is_emulated())) {
        switch (plan.page) {
        case Dx370Page::program_control: {
            PanelLoggerControl::Options options;
            options.show_clock = false;
            options.show_station_name = false;
            options.show_format = false;
            options.show_retrieve = false;
            notebook->AddPage(new PanelLoggerControl(notebook, context, u"logger", options, {}),
                              dx370_text(plan.title), false);
            break;
        }
        case Dx370Page::editor:
            add_editor_page(notebook, host, manager);
            notebook->SetPageText(notebook->GetPageCount() - 1, dx370_text(plan.title));
            break;
        case Dx370Page::send_os:
            if (wxWindow* page = create_os_panel(notebook, host, server.get_rep()))
                notebook->AddPage(page, dx370_text(plan.title), false);
            break;
        case Dx370Page::serial_no:
            // The page writes the number into the manager's own setting,
            // which the commit sends only when it is writable.
            serial_no->set_read_only(false);
            notebook->AddPage(new SerialNoPanel(this, address, notebook, host, server, manager, serial_no),
                              dx370_text(plan.title), false);
            break;
        }
    }
}

void DevDx370::restart_session(DeviceHost& host, Server& server, const manager_handle& manager, uint2 address,
                               Tev::Tunevo::SettingsManagerClient* client)
{
    manager->add_client(client);
    if (connect_session)
        manager->add_client(connect_session.get_rep());
    manager->start(make_node_session(host, server, get_router_name(), address), host.get_security_code());
}

// ---- DevNkqVw7xx -------------------------------------------------------------

void DevNkqVw7xx::set_description(const desc_handle& desc)
{
    Device::set_description(desc);
    if (desc)
        terminal = desc->get_supports_terminal();
}

// ---- DevYm430 ----------------------------------------------------------------

StrUni DevYm430::get_description() const { return StrUni(ym430_strings().get_string(ym430_description), true); }

StrAsc DevYm430::get_icon_file() const { return Tev::Tunevo::library_file(library_folder, ym430_icon); }

wxWindow* DevYm430::create_description_panel(wxNotebook* notebook, DeviceHost& host, Server*)
{
    host.select_baud_rate(ym430_baud_rate, false);
    if (auto config = host.get_config())
        config->set_baud_rate(ym430_baud_rate);
    const StrAsc folder = Tev::Tunevo::library_file(peripheral_library_folder(host, library_folder), "");
    return new PanelDescription(this, notebook, folder, Tev::Tunevo::library_file("", ym430_connect_page));
}

wxWindow* DevYm430::create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    Tev::OsLoader::LargeSRecordLoader::Descriptions descriptions;
    if (auto library = host.get_library())
        descriptions = library->get_devices();
    SharedPtr<Tev::OsLoader::OsLoaderBase> loader(
        new Tev::OsLoader::LargeSRecordLoader(host.get_timer(), StrAsc(), descriptions));
    const StrAsc folder = peripheral_library_folder(host, library_folder);
    return new PanelOsSend(this, notebook, host, server, loader,
                           Tev::Tunevo::library_file(folder, ym430_os_instructions), ym430_os_baud_rate);
}

void DevYm430::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server, bool,
                                     const StrAsc&)
{
    notebook->DeleteAllPages();
    for (const Ym430PagePlan& plan : ym430_pages()) {
        wxWindow* page = plan.terminal ? static_cast<wxWindow*>(new PanelTermEmu(notebook, host, server, u"link_end", true))
                                       : create_os_panel(notebook, host, server.get_rep());
        if (page != nullptr)
            notebook->AddPage(page, make_wx_string(ym430_strings().get_string(plan.title)), false);
    }
}

std::vector<SharedPtr<Device>> make_peripheral_types()
{
    return {SharedPtr<Device>(new DevDx370), SharedPtr<Device>(new DevNkqVw7xx), SharedPtr<Device>(new DevYm430)};
}

} // namespace Peripherals
