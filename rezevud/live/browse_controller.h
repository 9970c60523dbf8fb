// BrowseController: the steps of the Wi-Fi network browse, wx-free, for the
// browse dialog (its host). It reads every setting of a real device cabled
// to a serial port, by the route its description's configuration protocol
// names:
//   1 (framed Tunevo): a serial session of its own on the port at 115200;
//   2 (Pelgram): the temporary server branch (TempServerBranch, computer
//     address 4087, always "pel", no key, a failed deletion ignored), then
//     Tunevo over Pelgram to the address the device's link gives;
//   anything else: Start does nothing.
// Then it checks the device's type and its SSID setting and has the host
// run the network picker; the name picked is the browse's result.
//
// A device that asks for its security code gets the host's prompt, and a
// fresh manager over a fresh session of the same route tries the code; a
// cancelled prompt or pick ends the browse. Any other failed read (or a
// wrong type, no SSID setting) is text 7 in the status and Start enabled
// again, the state (and the engine, on the Pelgram route) left as it is; a
// further Start then reuses the running engine. A failed step of the branch
// is report_failure: the error dialog (with the mapper, for the device's
// log), the engine stopped, state 0. While the branch runs (states 1 to 7)
// the host shows a status text and keeps Start disabled: a second Start
// would make a second engine.
//
// The prompt and the picker run once the manager's report has returned,
// never inside it. Everything runs on the GUI thread.
#pragma once

#include "foundation/events.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "rezevud/live/deferred_release.h"
#include "rezevud/live/temp_server_branch.h"
#include "tunevo/library/device_desc.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <string>

namespace Tev::Rezevud {

class BrowseHost {
public:
    virtual ~BrowseHost() = default;
    // The status text.
    virtual void show_status(const std::string& text) = 0;
    virtual void enable_start(bool enabled) = 0;
    // The security code the device asks for; false: the user cancelled.
    virtual bool ask_security_code(uint2& code) = 0;
    // The network picker over the manager and the SSID component; true
    // with the name chosen, false when the user cancelled.
    virtual bool pick_network(const SharedPtr<Tunevo::SettingsManager>& manager,
                              const SharedPtr<Tunevo::SettingComp::CompBase>& ssid, StrAsc& chosen) = 0;
    // The error dialog of a failed branch step: the text, the server device
    // it concerns and the mapper that reads that device's log.
    virtual void show_failure(const std::string& text, const StrUni& device,
                              Veyra::Harvex::NetworkMapper* mapper) = 0;
    // After report_failure: Start enabled again, the facilitator released.
    virtual void on_failed() = 0;
    // The browse's end: true with a name picked (5100), false (5101).
    virtual void finish(bool picked) = 0;
};

class BrowseController : public TempServerBranchOwner,
                         public Tunevo::SettingsManagerClient,
                         public EventReceiver {
public:
    static constexpr uint2 computer_id = 4087;
    static constexpr int4 direct_baud_rate = 115200;

    struct Connection {
        // The engine library and the planner's working folder (the Pelgram
        // route only).
        StrAsc library_file;
        StrAsc work_dir;
        StrAsc port_name;
    };

    // std::invalid_argument "unrecognised device type" when the library has
    // no description of the type.
    BrowseController(BrowseHost* host, const SharedPtr<Tunevo::LibraryManager>& library, uint2 device_type,
                     uint2 ssid_setting_id, const SharedPtr<OneShot>& timer);
    // Stops whatever runs.
    ~BrowseController() override;
    BrowseController(const BrowseController&) = delete;
    BrowseController& operator=(const BrowseController&) = delete;

    // Start: nothing while a manager is held or the branch builds, nor for a
    // protocol other than 1 and 2. Throws what the engine's start throws
    // (nothing is left running then).
    void start(const Connection& connection);

    int4 get_state() const;
    bool is_running() const { return branch.is_running(); }
    bool holds_manager() const { return manager.get_rep() != nullptr; }
    const SharedPtr<Tunevo::DeviceDesc>& get_desc() const { return desc; }
    Tunevo::DeviceDesc::ConfigProtocol get_protocol() const { return desc->get_config_protocol(); }
    const StrAsc& get_ssid() const { return ssid; }
    uint2 get_security_code() const { return security_code; }
    uint2 get_device_address() const { return branch.get_device_address(); }
    TempServerBranch& get_branch() { return branch; }

    // The branch.
    void on_branch_failure(const std::string& text) override { report_failure(text); }
    void on_branch_status(const std::string& text) override;
    void start_session() override;

    // The settings manager.
    void on_failure(Tunevo::SettingsManager* manager, int4 failure) override;
    void on_started(Tunevo::SettingsManager* manager) override;

    void report_failure(const std::string& text);
    // The prompt and the picker, after the manager's report has returned.
    void receive(SharedPtr<Event>& event) override;

private:
    void start_manager(uint2 code);
    void ask_security_code();
    void pick();
    void read_failed(const std::string& reason);
    void release_session();
    void post(uint4 type);

    BrowseHost* host;
    SharedPtr<Tunevo::LibraryManager> library;
    uint2 device_type;
    uint2 ssid_setting_id;
    SharedPtr<OneShot> timer;
    SharedPtr<Tunevo::DeviceDesc> desc;
    TempServerBranch branch;
    SharedPtr<Tunevo::SettingsManager> manager;
    SharedPtr<Tunevo::SessionBase> session;
    // The port of the direct route's sessions.
    StrAsc port_name;
    // The direct route's state: 0 idle, 8 a session runs (the Pelgram
    // route's is the branch's).
    int4 direct_state = TempServerBranch::state_idle;
    uint2 security_code = 0;
    StrAsc ssid;
    DeferredRelease released;
};

} // namespace Tev::Rezevud
