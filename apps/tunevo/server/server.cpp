/*
 * Runs the engine's server and builds one chain of devices in its network map through asynchronous
 * transactions started on a shared network mapper. start_path plans the steps at once, run_path
 * deletes the root devices found in the map, and the completion callbacks then alternate between
 * adding a device below the last one and sending its settings, until the plan is empty and an
 * event is posted. setup_state tells a callback whether its result is still expected, and
 * path_pending holds a path back until the mapper has reported the map.
 */
#include "apps/tunevo/server/server.h"

#include "transport/dll_net_conn.h"
#include "transport/messaging_router.h"
#include "veyra/device/port_settings.h"
#include "veyra/settings/harvex_settings.h"
#include "veyra/settings/simple_settings.h"

#include <string>

namespace {

using Tev::SharedPtr;
using Veyra::SettingHandle;

// The server's log settings the path sets: each log's switch, how many bales
// and their size.
constexpr uint4 log_bale_count = 5;
constexpr uint4 log_bale_size = 1200000;
// The order counts, since the switch goes by position: 2, 3, 4 and 5 follow the configuration,
// while 15, at index 4, always has to_disc false.
constexpr uint4 log_settings[] = {2, 3, 4, 5, 15};
constexpr uint4 stored_log_settings = 4;   // the first four follow "store-logs"

namespace DeviceSetting {
using namespace Veyra::Device::PortSetting;
constexpr uint4 cache_tables_only_in_memory = 92;
constexpr uint4 max_cache_table_size = 91;
constexpr uint4 default_data_file_output = 58;
} // namespace DeviceSetting

constexpr uint2 pelgram_beacon_seconds = 5;
// Not 1048576: the value the program has always set.
constexpr uint4 cache_table_size = 1048567;

// The datalogger types that get the cache and data-file settings.
bool gets_logger_settings(uint4 code)
{
    // Narrower than is_logger_device_type: code 20, for one, is named as a logger but gets none of
    // these settings.
    return code == 7 || code == 8 || code == 19 || code == 21 || code == 22 || (code >= 40 && code <= 44);
}

} // namespace

// Directories, the creation map and the IP port are set before start_server; the mapper comes last
// because it connects to the running server.
Server::Server(const SharedPtr<AppConfig>& config, const StrAsc& library_file)
    : VeyralibLoader(library_file), config(config)
{
    AppConfig& settings = *this->config;
    set_working_directory(settings.server_dir);
    set_app_directory(settings.work_dir);
    use_default_creation_map();
    if (settings.allow_sockets) {
        set_should_support_ip(true);
        set_ip_port(tcp_port);
    }
    start_server();
    start_network_mapper(true);
}

Server::~Server()
{
    // The mapper and the transactions that run over it are clients of the server, so they are
    // released before it stops.
    network_mapper.clear();
    link_closer.clear();
    device_adder.clear();
    branch_deleter.clear();
    device_settings_setter.clear();
    server_settings_setter.clear();
    stop_server();
}

SharedPtr<Tev::Messaging::Router> Server::new_router()
{
    return SharedPtr<Tev::Messaging::Router>(new Tev::Messaging::Router(new Veyra::Win32::DllNetConn(get_module())));
}

void Server::start_network_mapper(bool named)
{
    SharedPtr<Tev::Messaging::Router> router = new_router();
    SharedPtr<Veyra::Harvex::NetworkMapper> mapper(new Veyra::Harvex::NetworkMapper);
    if (named)
        mapper->set_application_name(StrUni(application_name, true));
    network_mapper = mapper;
    mapper->start(this, router);
}

bool Server::is_logger_device_type(uint4 code)
{
    return (code >= 1 && code <= 8) || code == 10 || (code >= 18 && code <= 22) || (code >= 40 && code <= 44) ||
           (code >= 52 && code <= 56) || code == 60 || (code >= 63 && code <= 67) || (code >= 69 && code <= 73);
}

// remaining counts this device too, so 1 means the last of the path. The codes {23, 2} become
// "path_0" and "logger"; a path of a single serial port becomes "link_end".
StrUni Server::device_name_for(uint4 code, std::size_t remaining, uint4 counter)
{
    if (remaining == 1)
        return StrUni(is_logger_device_type(code) ? u"logger" : u"link_end");
    return StrUni(("path_" + std::to_string(counter)).c_str(), true);
}

// ---- network map -------------------------------------------------------------

void Server::on_failure(Veyra::Harvex::NetworkMapper*, uint4)
{
    // Not restarted here: the next path makes a new connection and mapper.
    network_mapper.clear();
}

void Server::on_notify(Veyra::Harvex::NetworkMapper*, uint4, uint4, bool, uint4 count)
{
    // Every notice begins a new listing, which on_device fills; roots of the earlier map must not
    // stay, as run_path would try to delete them.
    root_devices.clear();
    // A map without devices lists none whose last could resume a waiting
    // path: it resumes here instead of waiting for good.
    if (count == 0 && path_pending && !path.empty()) {
        // Cleared before run_path, which sets it again if it has to wait once more.
        path_pending = false;
        run_path();
    }
}

void Server::on_device(Veyra::Harvex::NetworkMapper*, uint4, uint4, const StrUni& name, uint4 level, bool last)
{
    if (level == 0)
        root_devices.push_back(name);
    // With the last device the root list is complete, so a waiting path can now decide what to
    // delete.
    if (last && path_pending && !path.empty()) {
        path_pending = false;
        run_path();
    }
}

// ---- the path ----------------------------------------------------------------

bool Server::holds_path() const
{
    // A filled root list is not proof enough: on_failure drops the mapper but leaves the list as
    // it was.
    return !root_devices.empty() && network_mapper.get_rep() != nullptr &&
           network_mapper->get_transaction_state() == Veyra::Harvex::NetworkMapper::map_notified;
}

void Server::start_path(const std::vector<uint4>& codes, const PathConnection& connection,
                        Tev::EventReceiver* receiver)
{
    // A new path replaces one still being made: its transactions are dropped, and no event is
    // posted for it.
    if (setup_state != setup_idle) {
        device_adder.clear();
        branch_deleter.clear();
        device_settings_setter.clear();
    }
    path = plan_path(codes, connection, config->own_pelgram_address);
    completion_receiver = receiver;
    run_path();
}

// Works from its arguments alone and settles names and settings for the whole path up front, so a
// later change of the configuration does not reach a path under way.
std::vector<PathStep> Server::plan_path(const std::vector<uint4>& codes, const PathConnection& connection,
                                        uint2 own_pelgram_address)
{
    std::vector<PathStep> plan;
    plan.reserve(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        plan.push_back({codes[i], device_name_for(codes[i], codes.size() - i, static_cast<uint4>(i)),
                        device_settings(codes[i], connection, own_pelgram_address)});
    return plan;
}

// Can be entered several times for one path: while the mapper is missing or has not reported the
// map, the plan stays untouched, and on_notify or on_device calls this again.
void Server::run_path()
{
    device_counter = 0;
    if (!network_mapper.get_rep()) {
        path_pending = true;
        start_network_mapper(false);
        return;
    }
    // A mapper still logging on takes no clients yet (a Connect pressed
    // just after the start): the path waits for its first notice.
    if (network_mapper->get_transaction_state() != Veyra::Harvex::NetworkMapper::map_notified) {
        path_pending = true;
        return;
    }
    // A path that waited for a new mapper and never resumed (it was empty)
    // must not resume later, in the middle of this one.
    path_pending = false;
    // Started and not waited for: its completion just releases the setter, and the path goes on at
    // once.
    set_server_log_settings();
    if (root_devices.empty()) {
        add_next_device();
        return;
    }
    setup_state = setup_deleting;
    branch_deleter.bind(new Veyra::Harvex::BranchDeleter);
    branch_deleter->set_device_name(root_devices.front());
    branch_deleter->start(this, &*network_mapper);
}

void Server::set_server_log_settings()
{
    server_settings_setter.bind(new Veyra::Harvex::SettingsSetter);
    uint4 index = 0;
    for (uint4 id : log_settings) {
        auto* log = new Veyra::Harvex::LogControl(id);
        log->to_disc = index++ < stored_log_settings ? config->store_logs : false;
        log->bale_count = log_bale_count;
        log->bale_size = log_bale_size;
        server_settings_setter->add_setting(SettingHandle(log));
    }
    server_settings_setter->start(this, &*network_mapper);
}

void Server::on_complete(Veyra::Harvex::SettingsSetter*, uint4)
{
    server_settings_setter.clear();
}

void Server::on_complete(Veyra::Harvex::BranchDeleter*, uint4)
{
    setup_state = setup_deleting;
    // The outcome is not looked at; the current root list, kept up by the mapper's callbacks,
    // decides whether the same deleter goes on with another root or adding begins.
    if (!root_devices.empty()) {
        branch_deleter->set_device_name(root_devices.front());
        branch_deleter->start(this, &*network_mapper);
        return;
    }
    add_next_device();
}

void Server::add_next_device()
{
    setup_state = setup_adding;
    // An empty plan means that the steps are done, or that start_path got no codes, which just
    // removes the existing devices. The receiver may have been destroyed in the meantime, so it is
    // checked before the event is posted.
    if (path.empty()) {
        setup_state = setup_idle;
        if (completion_receiver != nullptr &&
            Tev::InstanceValidator::is_valid_instance<Tev::EventReceiver>(completion_receiver))
            (new Tev::Event(ev_path_created, completion_receiver))->post();
        return;
    }
    if (!device_adder.get_rep())
        device_adder.bind(new Veyra::Harvex::DeviceAdder);
    code_being_added = path.front().code;
    name_being_added = path.front().name;
    device_adder->set_device_name(name_being_added);
    device_adder->set_device_type(code_being_added);
    if (code_being_added == pelgram_port_code)
        pelgram_port_name = name_being_added;
    // The first device has no anchor and becomes a root; each later one goes below the device
    // added before it, so three codes make a chain three levels deep.
    if (device_counter == 0) {
        last_device_name.clear();
        device_adder->set_anchor_code(Veyra::Harvex::DeviceAdder::anchor_none);
        device_adder->set_anchor_name(StrUni());
    } else {
        device_adder->set_anchor_code(Veyra::Harvex::DeviceAdder::anchor_child);
        device_adder->set_anchor_name(last_device_name);
    }
    device_adder->start(this, &*network_mapper);
}

void Server::on_complete(Veyra::Harvex::DeviceAdder* adder, uint4)
{
    if (setup_state != setup_adding)
        return;
    // Read from the adder, not from the name asked for: the settings and the next anchor go by the
    // name it reports.
    last_device_name = adder->get_device_name();
    const PathStep added = std::move(path.front());
    path.erase(path.begin());
    // A fresh setter for each device keeps the previous one's settings from being sent again.
    device_settings_setter.bind(new Veyra::Device::SettingsSetter);
    device_settings_setter->set_device_name(last_device_name);
    for (const SettingHandle& setting : added.settings)
        device_settings_setter->add_setting(setting);
    setup_state = setup_setting;
    device_settings_setter->start(this, &*network_mapper);
    ++device_counter;
}

// Every device gets the baud rate, whatever its code; the rest depends on the code. An IP port,
// for example, gets four settings: the rate, the address under the same id as a serial port's
// name, the password and the TLS switch.
std::vector<SettingHandle> Server::device_settings(uint4 code, const PathConnection& connection,
                                                  uint2 own_pelgram_address)
{
    std::vector<SettingHandle> settings;
    settings.emplace_back(new Veyra::SettingUInt4(DeviceSetting::max_baud_rate, connection.baud_rate));
    if (gets_logger_settings(code)) {
        settings.emplace_back(new Veyra::SettingBool(DeviceSetting::cache_tables_only_in_memory, true));
        settings.emplace_back(new Veyra::SettingUInt4(DeviceSetting::max_cache_table_size, cache_table_size));
        settings.emplace_back(new Veyra::SettingUInt4(DeviceSetting::default_data_file_output, 1));
    }
    switch (code) {
    case serial_port_code:
        settings.emplace_back(new Veyra::SettingStrAsc(DeviceSetting::com_port_id, connection.port));
        break;
    case ip_port_code:
        settings.emplace_back(new Veyra::SettingStrAsc(DeviceSetting::com_port_id, connection.port));
        settings.emplace_back(new Veyra::SettingStrAsc(DeviceSetting::tcp_password, connection.tcp_password));
        settings.emplace_back(new Veyra::SettingBool(DeviceSetting::tls_client_enabled, connection.encrypted));
        break;
    case pelgram_port_code: {
        settings.emplace_back(new Veyra::SettingBool(DeviceSetting::pelgram_is_dialed_link, false));
        settings.emplace_back(new Veyra::SettingUInt2(DeviceSetting::pelgram_beacon_interval, pelgram_beacon_seconds));
        settings.emplace_back(new Veyra::SettingUInt2(DeviceSetting::pelgram_computer_id, own_pelgram_address));
        // Without a key the setting is left out, not sent empty.
        if (connection.encryption_key.length() != 0)
            settings.emplace_back(
                new Veyra::SettingStrAsc(DeviceSetting::pelgram_encryption_key, connection.encryption_key));
        break;
    }
    default:
        break;
    }
    return settings;
}

void Server::on_complete(Veyra::Device::SettingsSetter*, uint4)
{
    if (setup_state == setup_setting)
        add_next_device();
}

// ---- closing the link --------------------------------------------------------

void Server::close_link()
{
    if (link_closer.get_rep())
        return;
    try {
        link_closer.bind(new Veyra::Device::LinkCloser);
        link_closer->set_device_name(last_device_name);
        link_closer->set_flag(true);
        link_closer->start(this, &*network_mapper);
    } catch (const std::exception&) {
        // A close that cannot start is dropped; the next one tries afresh.
        link_closer.clear();
    }
}

void Server::on_complete(Veyra::Device::LinkCloser*, uint4)
{
    // Releasing the closer lets close_link start another, since it returns at once while one is
    // held.
    link_closer.clear();
}
