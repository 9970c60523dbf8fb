// SendConfigWorkflow: sends the sensor configuration text of a wireless base
// station to the datalogger behind a Pelgram port on a local serial port.
// The branch "root" / "pel" and the wait for the datalogger's link come
// from TempServerBranch (states 1-7); then this workflow adds
//   "logger"  datalogger (type 44) below "pel": 55 the found Pelgram
//             address, 6 the security code in decimal digits;
// and sends the text to it as a file (states 8 adding, 9 setting, 10
// sending). Success marks the item done and ends the host with OK.
//
// The host (a dialog) is reached only through the callbacks: the conflict
// check before a run, the message window, the enabling of its controls,
// the failure report (while the engine still runs, so the report can read
// the device's communication log) and the modal result. Every failure goes
// through one report, then the engine is stopped, the controls enabled
// and the state is idle again.
#pragma once

#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "rezevud/live/deferred_release.h"
#include "rezevud/live/temp_server_branch.h"
#include "veyra/device/file_transfer.h"
#include "veyra/device/settings_clients.h"
#include "veyra/harvex/map_changes.h"

#include <functional>
#include <string>

namespace Tev::Rezevud {

namespace SendConfigText {
enum : uint4 {
    description = 13,
    listing_failed = 14,
    deletion_failed = 15,
    invalid_state = 16,
    addition_failed = 17,
    searching = 18,
    settings_failed = 19,
    link_failed = 20,
    facilitator_title = 21,
    facilitator_action = 22,
    configuring = 23,
    start_failed = 24,
    report_title = 25,
    timed_out = 26,
    no_sensors = 30,
    send_failed = 31,
};
} // namespace SendConfigText

// Adds the workflow's and its dialog's texts to the section "HKB300"
// (idempotent); the program calls it at start, the getters call it too.
void add_send_config_texts();
std::string send_config_text(uint4 id);
std::string send_config_format(uint4 id, std::initializer_list<const char*> arguments);

class SendConfigWorkflow : public TempServerBranchOwner,
                           public Veyra::Harvex::DeviceAdderClient,
                           public Veyra::Device::SettingsSetterClient,
                           public Veyra::Device::FileSenderClient {
public:
    enum state_type : int4 {
        state_idle = 0,
        state_mapping = 1,
        state_deleting_branch = 2,
        state_adding_port = 3,
        state_setting_port = 4,
        state_adding_pelgram_port = 5,
        state_setting_pelgram_port = 6,
        state_finding_neighbour = 7,
        state_adding_logger = 8,
        state_setting_logger = 9,
        state_sending = 10,
    };

    static constexpr uint2 computer_id = 4088;
    static constexpr uint4 logger_type = 44;
    static constexpr int modal_ok = 5100;
    static constexpr int modal_cancel = 5101;

    struct Callbacks {
        // Only when a local server's port is known: true when the user
        // accepts the facilitator (the host stores its user and password).
        std::function<bool()> facilitate;
        std::function<void(const std::string& text)> show_message;
        // False while a run goes on: the port, baud, file name and
        // security code controls and Connect disabled.
        std::function<void(bool idle)> enable_controls;
        // The failure report of a run, naming the server device; the
        // mapper is still alive while it is shown.
        std::function<void(const std::string& text, const StrUni& device)> report_failure;
        // The engine could not start: text 24 with the reason.
        std::function<void(const std::string& text)> report_start_failure;
        std::function<void(int result)> end_modal;
        // The item marked done.
        std::function<void()> mark_done;
    };

    struct Run {
        StrAsc library_file;
        StrAsc work_dir;
        uint4 launcher_server_port = 0;
        StrAsc port_name;
        uint4 baud_rate = 115200;
        uint2 security_code = 0;
        StrAsc file_name;
        // The configuration text sent.
        StrAsc config_text;
    };

    SendConfigWorkflow(const Callbacks& callbacks, const SharedPtr<OneShot>& timer,
                       uint4 wait_ms = TempServerBranch::default_wait_ms);
    ~SendConfigWorkflow() override;
    SendConfigWorkflow(const SendConfigWorkflow&) = delete;
    SendConfigWorkflow& operator=(const SendConfigWorkflow&) = delete;

    // Connect: a run starts in state idle only.
    void start(const Run& run);
    // Ends a run without a report (the host closes): the engine stopped.
    void stop();

    int4 get_state() const;
    bool is_running() const { return branch.is_running(); }
    uint2 get_logger_address() const { return logger_address; }
    uint4 get_timer_id() const { return branch.get_timer_id(); }
    // The run's mapper, for a failure report that reads the device's log;
    // null while idle.
    Veyra::Harvex::NetworkMapper* get_mapper() { return branch.get_network_mapper().get_rep(); }
    // The security code as the server takes it: C-locale decimal digits.
    static StrAsc security_code_text(uint2 code);

    // The branch.
    void on_branch_failure(const std::string& text) override;
    void on_branch_status(const std::string& text) override;
    void start_session() override;
    // The logger's steps.
    void on_complete(Veyra::Harvex::DeviceAdder* adder, uint4 outcome) override;
    void on_complete(Veyra::Device::SettingsSetter* setter, uint4 outcome) override;
    void on_complete(Veyra::Device::FileSender* sender, uint4 outcome) override;

private:
    void report_failure(const std::string& text);
    void release_clients();

    Callbacks callbacks;
    uint4 wait_ms;
    TempServerBranch branch;
    Run run;
    uint2 logger_address = 0;
    SharedPtr<Veyra::Harvex::DeviceAdder> adder;
    SharedPtr<Veyra::Device::SettingsSetter> setter;
    SharedPtr<Veyra::Device::FileSender> file_sender;
    DeferredRelease released;
};

} // namespace Tev::Rezevud
