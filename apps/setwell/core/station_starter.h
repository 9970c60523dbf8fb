// The road from a server connection to a settings session with one station,
// without the window: log on and take the station as a communication
// resource, read the station's server settings 55 (Pelgram address), 86
// (router name) and 6 (security code), then start a settings manager on a
// Tunevo session carried by the server's Pelgram router to that address.
// Every failure on the way becomes one text for the editor's message area:
// "Failed to connect to the server: " and the cause while the server itself
// fails (a connection refused or never made, log-on, lost link); once the
// server has answered, a text naming the station and the cause.
#pragma once

#include "apps/setwell/core/session.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "transport/messaging_router.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "veyra/device/comm_resources.h"
#include "veyra/device/settings_clients.h"

namespace Setwell {

class StationStarter : public Veyra::Device::CommResourceManagerClient,
                       public Veyra::Device::SettingsEnumeratorClient {
public:
    class Owner {
    public:
        virtual ~Owner() = default;
        // A failure's text (plain text, not markup).
        virtual void on_station_failure(const StrAsc& text) = 0;
        // The manager, before it starts reading the station's settings.
        virtual void on_station_manager(const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& manager) = 0;
    };

    StationStarter(Owner& owner, const Tev::SharedPtr<Tev::Tunevo::LibraryManager>& library, const Session& session);
    ~StationStarter() override;
    StationStarter(const StationStarter&) = delete;
    StationStarter& operator=(const StationStarter&) = delete;

    // Logs on over the router; a failure to start is reported to the owner.
    void start(const Tev::SharedPtr<Tev::Messaging::Router>& router);
    // How long the log-on and the taking of the station may go without an
    // answer before they are given up (the dialog's timer counts it).
    static constexpr uint4 logon_timeout_ms = 30000;
    // True from start() until the station's resource is held or the start failed.
    bool is_logging_on() const { return logging_on; }
    // The log-on got no answer in time: it ends, and the owner hears the
    // failure; nothing once the log-on is over.
    void log_on_timed_out();

    // The user stopped waiting for a server that does not answer: the link
    // ends as a lost one would, and every client on it (the settings
    // manager's session too) hears that it ended; the owner hears the
    // failure. Nothing once there is no link.
    void give_up();

    // Starts the settings manager again over the held resource (the
    // settings are read anew); false when the station's values are not there.
    bool restart_manager();

    // The text of a failure: "Failed to connect to the server: " and the cause.
    static StrAsc failure_text(const StrAsc& cause);
    // The text of a failure of the station the server answered for:
    // "Station "NAME" cannot be reached: " and the cause.
    static StrAsc station_failure_text(const StrAsc& station, const StrAsc& cause);
    // Whether a failure of the resource manager is the station's (unknown,
    // shut down, disabled, unreachable, out of on-line time) rather than
    // the server's.
    static bool is_station_failure(uint4 failure);

    const Tev::SharedPtr<Veyra::Device::CommResourceManager>& get_comm_manager() const { return comm_manager; }
    const Tev::SharedPtr<Tev::Tunevo::SettingsManager>& get_manager() const { return manager; }
    uint2 get_pelgram_address() const { return pelgram_address; }
    const StrUni& get_router_name() const { return router_name; }
    uint2 get_security_code() const { return security_code; }

    void on_started(Veyra::Device::CommResourceManager* manager) override;
    void on_failure(Veyra::Device::CommResourceManager* manager, uint4 failure) override;
    void on_started(Veyra::Device::SettingsEnumerator* enumerator) override;
    void on_failure(Veyra::Device::SettingsEnumerator* enumerator, uint4 failure) override;
    void on_setting_changed(Veyra::Device::SettingsEnumerator* enumerator, const Veyra::SettingHandle& setting) override;

private:
    void fail(const StrAsc& cause);
    void fail_station(const StrAsc& cause);
    void start_manager();

    Owner& owner;
    Tev::SharedPtr<Tev::Tunevo::LibraryManager> library;
    StrAsc server_address;
    uint2 server_port;
    StrUni station;
    StrUni user_name;
    StrUni password;
    // The server's link: its connect error tells a refused connection from a lost one.
    Tev::SharedPtr<Tev::Messaging::Router> router;
    Tev::SharedPtr<Veyra::Device::CommResourceManager> comm_manager;
    Tev::SharedPtr<Veyra::Device::SettingsEnumerator> enumerator;
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    StrUni router_name;
    uint2 pelgram_address = 0;
    uint2 security_code = 0;
    bool station_read = false;
    bool logging_on = false;
};

} // namespace Setwell
