#include "apps/tunevo/devices/peripherals/peripherals.h"

#include "apps/tunevo/devices/core/description_page_rules.h"
#include "apps/tunevo/devices/os_send_panel.h"
#include "apps/tunevo/devices/panel_description.h"
#include "apps/tunevo/devices/peripherals/serial_no_panel.h"
#include "apps/tunevo/devices/server_terminal.h"
#include "apps/tunevo/logger/logger_control_panel.h"
#include "apps/tunevo/osloaders/large_srecord_loader.h"
#include "apps/tunevo/osloaders/qros_loader.h"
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

// ---- the peripherals without pages of their own ---------------------------------

namespace {

wxString row_text(const PeripheralType& type, uint4 id) { return make_wx_string(type.strings().get_string(id)); }

AppConfig& required_config(DeviceHost& host)
{
    auto config = host.get_config();
    if (!config)
        throw Tev::SharedPtrException<AppConfig>();
    return *config;
}

Tev::OsLoader::LargeSRecordLoader::Descriptions library_devices(DeviceHost& host)
{
    if (auto library = host.get_library())
        return library->get_devices();
    return {};
}

// The row's Send OS page; none when the row keeps the description's.
wxWindow* row_os_panel(Device* device, const PeripheralType& type, wxNotebook* notebook, DeviceHost& host,
                       Server* server)
{
    required_config(host);
    SharedPtr<Tev::OsLoader::OsLoaderBase> loader;
    switch (type.loader) {
    case PeripheralLoader::qros:
        loader.bind(new Tev::OsLoader::QrosLoader(host.get_timer()));
        break;
    case PeripheralLoader::srecord_hex:
        loader.bind(new Sio4::MyOsLoader(host.get_timer(), library_devices(host)));
        break;
    case PeripheralLoader::terminal_note:
        loader.bind(new Mfq300::kv8700_os_loader(host.get_timer(), mfq300_strings().get_string(mfq300_led_note)));
        break;
    default:
        return nullptr;
    }
    const StrAsc folder = peripheral_library_folder(host, device->get_library_folder());
    return new PanelOsSend(device, notebook, host, server, loader, peripheral_library_path(folder, type.os_instructions),
                           type.os_baud);
}

// The server's terminal on the serial port's end, started once it has the
// input focus and let go when it loses it.
wxWindow* link_end_terminal(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server)
{
    return new PanelTermEmu(notebook, host, server, u"link_end", false);
}

} // namespace

namespace Sio4 {

MyOsLoader::MyOsLoader(const SharedPtr<OneShot>& timer, const Descriptions& descriptions)
    : LargeSRecordLoader(timer, StrAsc(), descriptions)
{
    set_wait_for_erase(false);
}

} // namespace Sio4

namespace Mfq300 {

kv8700_os_loader::kv8700_os_loader(const SharedPtr<OneShot>& timer, const StrAsc& note)
    : QrtermLoader(timer, method_direct), note(note)
{
}

void kv8700_os_loader::on_complete(const StrAsc& text, bool succeeded)
{
    if (!succeeded)
        return QrtermLoader::on_complete(text, succeeded);
    StrAsc report = text;
    report += note;
    QrtermLoader::on_complete(report, succeeded);
}

} // namespace Mfq300

StrUni DevTerminalPeripheral::get_description() const
{
    return StrUni(type.strings().get_string(type.title), true);
}

StrAsc DevTerminalPeripheral::get_icon_file() const { return peripheral_library_path(library_folder, type.icon); }

wxWindow* DevTerminalPeripheral::create_description_panel(wxNotebook* notebook, DeviceHost& host, Server*)
{
    AppConfig& config = required_config(host);
    const StrAsc model(type.model);
    if (type.baud == BaudChoice::fixed_9600) {
        const uint4 rate = peripheral_baud_rate(type, 0);
        host.select_baud_rate(rate, false);
        config.set_baud_rate(rate);
    } else {
        host.select_baud_rate(peripheral_baud_rate(type, config.get_baud_rate(model)), true);
    }
    const StrAsc page = peripheral_library_path(peripheral_library_folder(host, library_folder), type.connect_page);
    // A path that would leave the library shows the page's own notice.
    if (page.length() == 0)
        return new PanelDescription(this, notebook, StrAsc(), StrAsc());
    const std::string_view text = page.view();
    const std::size_t cut = text.find_last_of('/');
    return new PanelDescription(this, notebook, StrAsc(text.substr(0, cut + 1)), StrAsc(text.substr(cut + 1)));
}

wxWindow* DevTerminalPeripheral::create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    return row_os_panel(this, type, notebook, host, server);
}

void DevTerminalPeripheral::create_session_panels(wxNotebook* notebook, DeviceHost& host,
                                                  const SharedPtr<Server>& server, bool, const StrAsc&)
{
    notebook->DeleteAllPages();
    for (const PeripheralPagePlan& plan : peripheral_pages(type)) {
        wxWindow* page = plan.page == PeripheralPage::terminal ? link_end_terminal(notebook, host, server)
                                                               : create_os_panel(notebook, host, server.get_rep());
        if (page != nullptr)
            notebook->AddPage(page, row_text(type, plan.title), false);
    }
}

void DevDk72a::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server, bool,
                                     const StrAsc&)
{
    const PeripheralType& type = *find_peripheral_type(dk72a_model);
    notebook->DeleteAllPages();
    for (const PeripheralPagePlan& plan : peripheral_pages(type)) {
        wxWindow* page = plan.page == PeripheralPage::terminal ? link_end_terminal(notebook, host, server)
                                                               : Device::create_os_panel(notebook, host, server.get_rep());
        if (page != nullptr)
            notebook->AddPage(page, row_text(type, plan.title), false);
    }
}

wxWindow* DevMfq300::create_os_panel(wxNotebook* notebook, DeviceHost& host, Server* server)
{
    return row_os_panel(this, *find_peripheral_type(mfq300_model), notebook, host, server);
}

std::vector<uint4> DevMfq300::get_link_codes(bool) const
{
    return *peripheral_link_codes(*find_peripheral_type(mfq300_model));
}

void DevMfq300::create_session_panels(wxNotebook* notebook, DeviceHost& host, const SharedPtr<Server>& server,
                                      bool offline, const StrAsc& summary_file)
{
    Device::create_session_panels(notebook, host, server, offline, summary_file);
    // A summary has no analyser whose clock or program could be controlled.
    if (offline)
        return;
    const PeripheralType& type = *find_peripheral_type(mfq300_model);
    SharedPtr<Tev::Tunevo::SettingsManager> manager;
    if (connect_session)
        manager = connect_session->get_manager();
    const DevPelgramLoggerHelpers::PageContext context{*this, notebook, host, server, manager, 0};
    for (const PeripheralPagePlan& plan : peripheral_pages(type)) {
        PanelLoggerControl::Options options;
        notebook->AddPage(new PanelLoggerControl(notebook, context, u"logger", options, {}), row_text(type, plan.title),
                          false);
    }
}

StrUni DevUhm40::get_logger_control_title() const { return StrUni(uhm400_strings().get_string(uhm400_clock), true); }

DevNkpCan::DevNkpCan() : DevTerminalPeripheral(*find_peripheral_type("NKP-CAN")) {}
DevNkpSio4::DevNkpSio4() : DevTerminalPeripheral(*find_peripheral_type("NKP-SIO4")) {}
DevTbxm::DevTbxm() : DevTerminalPeripheral(*find_peripheral_type("TBxM")) {}

std::vector<SharedPtr<Device>> make_peripheral_types()
{
    std::vector<SharedPtr<Device>> types{SharedPtr<Device>(new DevDx370), SharedPtr<Device>(new DevNkqVw7xx),
                                         SharedPtr<Device>(new DevYm430), SharedPtr<Device>(new DevLf350)};
    types.emplace_back(new DevNkpCan);
    types.emplace_back(new DevNkpSio4);
    types.emplace_back(new DevTbxm);
    types.emplace_back(new DevDk72a);
    types.emplace_back(new DevMfq300);
    types.emplace_back(new DevUhm40);
    return types;
}

} // namespace Peripherals
