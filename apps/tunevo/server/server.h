// Server: the server engine library hosted in Tunevo's own process. One
// exists per process; the main frame makes it while it is built. It
//   - loads the engine, sets it up and starts it, in a fixed order;
//   - opens one in-process connection with one router over it, and keeps one
//     network mapper running there: the mapper reports the devices at the
//     root of the engine's network map, and every other server client of the
//     program starts on it (sharing its router and log-on);
//   - builds the chain of map devices of the current link and sets their
//     communication settings (start_path), then posts
//     "Tunevo::Server::ev_path_created" to whoever asked;
//   - closes the link of the device added last (close_link).
//
// The path: one map device per code, root first; the last one is "logger"
// for a datalogger type, else "link_end", the others "path_0", "path_1", ...
// Every device gets setting 70 (the connection's baud rate); a serial port
// (11) also 15 (the connection's port); an IP port (23) 15 (the connection's
// address), 116 (its TCP password) and 125 (its encryption flag); a Pelgram
// port (36) 72, 71, 79 (the program's Pelgram address) and 130 (the
// connection's Pelgram encryption key, only when it has one); datalogger
// types 92, 91 and 58. The connection is a value the asker hands over whole
// (the frame's controls, for a page through its DeviceHost); nothing of it
// is read back from the configuration. start_path turns it into the path's plan at once (plan_path: per device
// its code, name and settings); the engine's callbacks only take the next
// planned device, and a path waiting for a new mapper keeps its plan. Before
// the devices: five log-control settings of the server, and the previous
// link's root devices deleted. Client outcomes are not looked at: failures
// show when the requester's own clients use the link.
//
// Everything runs on the GUI thread; the engine's threads reach it through
// the in-process connection's posted events.
#pragma once

#include "apps/tunevo/config/app_config.h"
#include "apps/tunevo/server/path_connection.h"
#include "foundation/event_names.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "transport/veyralib_loader.h"
#include "veyra/device/comm_resources.h"
#include "veyra/device/settings_clients.h"
#include "veyra/harvex/map_changes.h"
#include "veyra/harvex/network_mapper.h"
#include "veyra/harvex/settings_clients.h"
#include "veyra/settings/setting.h"

#include <vector>

// One device of a path as it is planned: its map code, the name it gets and
// the communication settings it is given once added.
struct PathStep {
    uint4 code = 0;
    StrUni name;
    std::vector<Veyra::SettingHandle> settings;
};

class Server : public Veyra::Win32::VeyralibLoader,
               public Veyra::Harvex::NetworkMapperClient,
               public Veyra::Harvex::BranchDeleterClient,
               public Veyra::Harvex::DeviceAdderClient,
               public Veyra::Device::SettingsSetterClient,
               public Veyra::Harvex::SettingsSetterClient,
               public Veyra::Device::LinkCloserClient {
public:
    // The event posted when a path is complete; it carries nothing.
    static constexpr uint4 ev_path_created = Tev::register_event_type("Tunevo::Server", "ev_path_created");
    static constexpr uint4 tcp_port = 6789;
    static constexpr char application_name[] = "Tunevo";

    // Map device-type codes the path treats specially.
    static constexpr uint4 serial_port_code = 11;
    static constexpr uint4 ip_port_code = PathConnection::ip_port_code;
    static constexpr uint4 pelgram_port_code = 36;

    enum setup_state_type : uint4 {
        setup_idle = 0,
        setup_deleting = 1,
        setup_adding = 2,
        setup_setting = 3,
    };

    // Loads the engine from the library file (by default the one beside the
    // program: the debug variant when it lies there, else the plain name),
    // sets it up and starts it, and starts the network mapper. Throws what
    // the loader and the connection throw, and the null-pointer exception of
    // AppConfig for an empty configuration; nothing is caught.
    explicit Server(const Tev::SharedPtr<AppConfig>& config,
                    const StrAsc& library_file = Veyra::Win32::VeyralibLoader::default_library_file());
    ~Server() override;

    // The mapper every other server client starts on; empty after it failed
    // (those callers then fail with the null-pointer exception).
    Tev::SharedPtr<Veyra::Harvex::NetworkMapper>& get_network_mapper() { return network_mapper; }
    // A router over a new in-process connection, with no session yet, for
    // clients that log on by themselves (a session through a Pelgram router).
    Tev::SharedPtr<Tev::Messaging::Router> new_router();
    // The name of the last Pelgram port (36) a path added.
    const StrUni& get_pelgram_port_name() const { return pelgram_port_name; }
    // Whether the engine's map has root devices (a link to clear).
    bool has_root_devices() const { return !root_devices.empty(); }
    // Whether there is a link that an empty path removes and then reports:
    // root devices on a mapper that is logged on. (A mapper gone or still
    // logging on takes no empty path, so nothing would be reported.)
    bool holds_path() const;
    const std::vector<StrUni>& get_root_devices() const { return root_devices; }
    const StrUni& get_last_device_name() const { return last_device_name; }
    uint4 get_setup_state() const { return setup_state; }
    bool is_closing_link() const { return link_closer.get_rep() != nullptr; }
    bool is_path_pending() const { return path_pending; }

    // Builds the chain of map devices for the codes (root first) with the
    // connection's settings and posts ev_path_created to the receiver (when
    // it is still live) once done; an empty path only removes the devices of
    // the previous link. A path set up meanwhile is abandoned: its receiver
    // hears nothing.
    void start_path(const std::vector<uint4>& codes, const PathConnection& connection,
                    Tev::EventReceiver* receiver);
    // Closes the link of the device added last; nothing while a close runs.
    void close_link();

    // A code of a datalogger type.
    static bool is_logger_device_type(uint4 code);
    // The name the path gives a device: "logger" or "link_end" for the last
    // one (remaining 1), else "path_" and the counter.
    static StrUni device_name_for(uint4 code, std::size_t remaining, uint4 counter);
    // The plan of a path of these codes (root first): each device's name
    // and its settings, made from the connection and the program's own
    // Pelgram address.
    static std::vector<PathStep> plan_path(const std::vector<uint4>& codes, const PathConnection& connection,
                                           uint2 own_pelgram_address);
    // The settings a device of that code gets on the connection.
    static std::vector<Veyra::SettingHandle> device_settings(uint4 code, const PathConnection& connection,
                                                             uint2 own_pelgram_address);

    // Network mapper.
    void on_failure(Veyra::Harvex::NetworkMapper* mapper, uint4 failure) override;
    void on_notify(Veyra::Harvex::NetworkMapper* mapper, uint4 version, uint4 second_value, bool first,
                   uint4 count) override;
    void on_device(Veyra::Harvex::NetworkMapper* mapper, uint4 device_type, uint4 identifier, const StrUni& name,
                   uint4 level, bool last) override;
    // The path's clients.
    void on_complete(Veyra::Harvex::BranchDeleter* deleter, uint4 outcome) override;
    void on_complete(Veyra::Harvex::DeviceAdder* adder, uint4 outcome) override;
    void on_complete(Veyra::Device::SettingsSetter* setter, uint4 outcome) override;
    void on_complete(Veyra::Harvex::SettingsSetter* setter, uint4 outcome) override;
    void on_complete(Veyra::Device::LinkCloser* closer, uint4 outcome) override;

private:
    // A new connection and router on the loaded library, and a mapper on it.
    void start_network_mapper(bool named);
    // Runs the planned path from its start: at once on a logged-on mapper,
    // else once the mapper has had its first notice.
    void run_path();
    void set_server_log_settings();
    void add_next_device();

    Tev::SharedPtr<AppConfig> config;
    Tev::SharedPtr<Veyra::Harvex::NetworkMapper> network_mapper;
    Tev::SharedPtr<Veyra::Harvex::DeviceAdder> device_adder;
    Tev::SharedPtr<Veyra::Harvex::BranchDeleter> branch_deleter;
    Tev::SharedPtr<Veyra::Device::SettingsSetter> device_settings_setter;
    Tev::SharedPtr<Veyra::Harvex::SettingsSetter> server_settings_setter;
    // The devices of the path still to add, front first.
    std::vector<PathStep> path;
    bool path_pending = false;
    uint4 device_counter = 0;
    Tev::EventReceiver* completion_receiver = nullptr;
    StrUni name_being_added;
    StrUni last_device_name;
    uint4 setup_state = setup_idle;
    std::vector<StrUni> root_devices;
    Tev::SharedPtr<Veyra::Device::LinkCloser> link_closer;
    StrUni pelgram_port_name;
    // The code of the device being added (the front code when it was sent).
    uint4 code_being_added = 0;
};
