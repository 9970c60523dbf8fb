// LiveSetupController: the steps of the live device setup, wx-free, for the
// setup dialog (its host). It builds the temporary server branch
// (TempServerBranch, computer address 4088), then runs a settings manager
// over the session the device description names: framed Tunevo (1) or AT
// commands (4) through the engine's terminal emulator on "root"
// (TermEmuDriver), anything else Tunevo over Pelgram to the device's
// address behind "pel". After reading every setting it
//   - checks the device type against the generated summary's (text 14);
//   - reverts the device to its defaults when asked and supported;
//   - applies the generated summary leniently (a setting the device refuses
//     leaves the others), keeps the applied settings as a summary, tells the
//     device model, and commits;
//   - on success: releases the engine, shows the applied summary, marks the
//     to-do item done with this success's date, and ends the dialog (OK).
// States: those of the branch (0 to 8), 9 (type checked: reverting or about
// to write), 10 (writing and committing).
//
// Every failure goes through report_failure: the engine's clients go, the
// host shows the error (with the mapper while it is held, so the error
// dialog can read the device's log), the engine stops, state 0; the host
// then enables its controls again. A wrong security code is asked through
// the host once the manager's report has returned, and the same manager is
// started again on the same session (the manager forgets its clients when
// an exchange ends, so the controller registers once per exchange and hears
// each report once). Engine start failures throw from connect; the host shows text 28
// and closes. Everything runs on the GUI thread.
#pragma once

#include <optional>
#include <string>

#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "rezevud/live/deferred_release.h"
#include "rezevud/live/temp_server_branch.h"
#include "tunevo/library/device_desc.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "tunevo/summary/config_summary.h"

#include <string>

namespace Tev::Rezevud {

class TunevoTodoItem;

class LiveSetupHost {
public:
    virtual ~LiveSetupHost() = default;
    // A status text (HTML) for the instructions pane.
    virtual void show_status(const std::string& html) = 0;
    // The error dialog: the text, the server device it concerns and the
    // mapper whose connection reads that device's log (null when none).
    virtual void show_failure(const std::string& text, const StrUni& device,
                              Veyra::Harvex::NetworkMapper* mapper) = 0;
    // After a failure: the controls enabled again and the instructions
    // page (connect-instructions) back.
    virtual void on_failed() = 0;
    // The security code for a device that refused the one given; false:
    // the user cancelled (the host then closes with cancel).
    virtual bool ask_security_code(uint2& code) = 0;
    // The settings were committed: the applied summary (the host shows it).
    virtual void show_applied(const SharedPtr<Tunevo::ConfigSummary>& applied) = 0;
    // The dialog's end: true after success (5100), false when cancelled.
    virtual void finish(bool applied) = 0;
};

class LiveSetupController : public TempServerBranchOwner,
                            public Tunevo::SettingsManagerClient,
                            public EventReceiver {
public:
    enum state_type : int4 {
        state_checked = 9,
        state_committing = 10,
    };
    static constexpr uint2 computer_id = 4088;

    struct Connection {
        StrAsc library_file;
        StrAsc work_dir;
        StrAsc port_name;
        uint4 baud_rate = 115200;
        bool revert = false;
        // Whether the dialog has a key field, and its text.
        bool has_key_field = false;
        StrAsc key;
    };

    // The summary must carry its description, and that description a
    // configuration protocol other than "none" (std::invalid_argument
    // otherwise); the item may be null (nothing is marked then).
    LiveSetupController(LiveSetupHost* host, TunevoTodoItem* item, const SharedPtr<Tunevo::ConfigSummary>& summary,
                        const SharedPtr<OneShot>& timer);
    // Stops whatever runs.
    ~LiveSetupController() override;
    LiveSetupController(const LiveSetupController&) = delete;
    LiveSetupController& operator=(const LiveSetupController&) = delete;

    // Starts the branch; only in state 0. Throws what the engine's start
    // throws (nothing is left running).
    void connect(const Connection& connection);
    int4 get_state() const { return branch.get_state(); }
    bool is_running() const { return branch.is_running(); }
    // The description's protocol needs "pel" (all but 1 and 4).
    static bool needs_pelgram_port(const Tunevo::DeviceDesc& desc);

    const SharedPtr<Tunevo::ConfigSummary>& get_applied() const { return applied; }
    uint2 get_security_code() const { return security_code; }
    TempServerBranch& get_branch() { return branch; }

    // The branch.
    void on_branch_failure(const std::string& text) override { report_failure(text); }
    void on_branch_status(const std::string& text) override;
    void start_session() override;

    // The settings manager.
    void on_failure(Tunevo::SettingsManager* manager, int4 failure) override;
    void on_started(Tunevo::SettingsManager* manager) override;
    void on_reverted(Tunevo::SettingsManager* manager) override;
    void on_commit_failure(Tunevo::SettingsManager* manager, int4 outcome) override;
    void on_complete(Tunevo::SettingsManager* manager, bool cancelled) override;

    void report_failure(const std::string& text);
    // The security-code prompt, after the manager's report has returned
    // (the manager is started again from there).
    void receive(SharedPtr<Event>& event) override;

private:
    void ask_security_code();
    void apply_and_commit();
    void release_session();

    LiveSetupHost* host;
    TunevoTodoItem* item;
    SharedPtr<Tunevo::ConfigSummary> summary;
    SharedPtr<Tunevo::DeviceDesc> desc;
    TempServerBranch branch;
    SharedPtr<OneShot> timer;
    SharedPtr<Tunevo::SettingsManager> manager;
    bool registered = false;
    SharedPtr<Tunevo::SessionBase> session;
    SharedPtr<Tunevo::ConfigSummary> applied;
    uint2 security_code = 0;
    bool revert = false;
    // The port of the last connect: a session through it that fails to
    // communicate is told whether the port itself cannot be opened.
    StrAsc port_name;
    DeferredRelease released;
};

// Why the serial port cannot be opened here (the system's words), or
// nothing when it opens.
std::optional<std::string> serial_port_open_failure(const StrAsc& port);

} // namespace Tev::Rezevud
