// The steps of an operating-system update that work on the logger (through
// the in-process server), on the settings session or on the computer:
// cancel the settings session, ready the USB driver, read, stop and restore
// the program, send and start an image, wait for a daughter board, and point
// the server at the logger's new serial port. Each logs its line, ends with
// " done" or its client's own text, and lets no exception out of a callback.
#pragma once

#include "apps/tunevo/manage_os/operation.h"
#include "apps/tunevo/manage_os/update_plan.h"
#include "foundation/one_shot.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "veyra/broker/data_advisor.h"
#include "veyra/device/collect_area_poller.h"
#include "veyra/device/file_transfer.h"
#include "veyra/device/program_stats.h"
#include "veyra/device/settings_clients.h"

#include <functional>
#include <optional>
#include <vector>

namespace DevKvu::ManageOsHelpers {

// What the logger steps need of the program and the device type.
struct LoggerAccess {
    // The client the steps' transactions start on: the in-process server's
    // network mapper, logged on.
    Veyra::ClientBase* other_client = nullptr;
    Tev::StrUni device_name = u"logger";
    // The first device of the server's path: the serial port.
    Tev::StrUni port_device_name = u"path_0";
    Tev::SharedPtr<OneShot> timer;
    Tev::StrAsc work_dir;   // images are sent from its "OperatingSystems"
    Tev::SharedPtr<Tev::Tunevo::SettingsManager> settings_manager;
    // The device type's reading of an operating-system version text.
    std::function<std::vector<OsRecord>(const Tev::StrAsc&)> parse_os_records;
    // A daughter board that never reports its version ends the wait.
    uint4 daughter_timeout_ms = 30 * 60 * 1000;
    uint4 daughter_poll_ms = 250;
    // The connection controls use IP: there is no serial port to change.
    std::function<bool()> uses_ip_connection;
    // Asks the user for the logger's new port; nullopt when cancelled.
    std::function<std::optional<Tev::StrAsc>()> choose_serial_port;
    // Puts the chosen port into the connection controls and the program's
    // configuration.
    std::function<void(const Tev::StrAsc&)> keep_serial_port;
};

class OpCancelSettings : public OperationBase, public Tev::Tunevo::SettingsManagerClient {
public:
    OpCancelSettings(OperationHost* host, const LoggerAccess& access);
    ~OpCancelSettings() override;
    void start() override;
    void on_started(Tev::Tunevo::SettingsManager* manager) override;
    void on_complete(Tev::Tunevo::SettingsManager* manager, bool cancelled) override;
    void on_commit_failure(Tev::Tunevo::SettingsManager* manager, int4 outcome) override;
    void on_failure(Tev::Tunevo::SettingsManager* manager, int4 failure) override;

private:
    void end(bool succeeded, const Tev::StrAsc& text);

    Tev::SharedPtr<Tev::Tunevo::SettingsManager> manager;
    bool cancelling = false;
    bool ended = false;
};

// Serial adapters need no driver installed here: the step says so and
// succeeds.
class OpInstallUsbDrivers : public OperationBase {
public:
    explicit OpInstallUsbDrivers(OperationHost* host) : OperationBase(host) {}
    void start() override;
};

class OpGetCurrentProgram : public OperationBase, public Veyra::Device::ProgramStatsGetterClient {
public:
    OpGetCurrentProgram(OperationHost* host, const LoggerAccess& access);
    void start() override;
    void on_complete(Veyra::Device::ProgramStatsGetter*, uint4 outcome,
                     const Veyra::Device::program_stats_type& stats) override;

private:
    LoggerAccess access;
    Tev::SharedPtr<Veyra::Device::ProgramStatsGetter> getter;
};

// File commands run in order on the logger; the steps below are made of
// them.
class OpFileCommand : public OperationBase, public Veyra::Device::FileControllerClient {
public:
    struct Command {
        uint4 code;
        Tev::StrAsc file_name;
        Tev::StrAsc line;   // what the log says as it starts
    };
    void start() override;
    void on_complete(Veyra::Device::FileController*, uint4 outcome) override;

protected:
    // With expect_link_loss a failed link (outcome 7) counts as success: the
    // logger restarts on its new driver and its port goes away.
    OpFileCommand(OperationHost* host, const LoggerAccess& access, bool expect_link_loss = false);
    // The commands, made when the step starts.
    virtual std::vector<Command> commands() = 0;

private:
    void run(std::size_t index);

    LoggerAccess access;
    std::vector<Command> to_run;
    bool expect_link_loss;
    std::size_t running = 0;
    Tev::SharedPtr<Veyra::Device::FileController> controller;
};

class OpStopProgram : public OpFileCommand {
public:
    OpStopProgram(OperationHost* host, const LoggerAccess& access) : OpFileCommand(host, access) {}

protected:
    std::vector<Command> commands() override;
};

class OpStartOs : public OpFileCommand {
public:
    OpStartOs(OperationHost* host, const LoggerAccess& access, const Tev::StrAsc& image_path, bool expect_link_loss)
        : OpFileCommand(host, access, expect_link_loss), image_path(image_path)
    {
    }

protected:
    std::vector<Command> commands() override;

private:
    Tev::StrAsc image_path;
};

// Sets the power-up program, then compiles and runs the current one, by the
// names the run's first program query found.
class OpRestoreProgram : public OpFileCommand {
public:
    OpRestoreProgram(OperationHost* host, const LoggerAccess& access) : OpFileCommand(host, access) {}

protected:
    std::vector<Command> commands() override;
};

class OpSendFile : public OperationBase, public Veyra::Device::FileSenderClient {
public:
    // An empty version object throws Tev::SharedPtrException.
    OpSendFile(OperationHost* host, const LoggerAccess& access, const Tev::SharedPtr<OsState>& state,
               const Tev::SharedPtr<Tev::Json::Object>& version);
    void start() override;
    void on_complete(Veyra::Device::FileSender*, uint4 outcome) override;
    void on_progress(Veyra::Device::FileSender*, uint4 bytes_sent) override;

private:
    LoggerAccess access;
    Tev::SharedPtr<OsState> state;
    Tev::SharedPtr<Tev::Json::Object> version;
    Tev::StrAsc file_name;
    Tev::StrAsc local_path;
    Tev::SharedPtr<Veyra::Device::FileSender> sender;
};

class OpCheckDaughterOs : public OperationBase,
                          public Veyra::Broker::DataAdvisorClient,
                          public Veyra::Device::CollectAreaPollerClient,
                          public OneShotClient {
public:
    OpCheckDaughterOs(OperationHost* host, const LoggerAccess& access, const OsRecord& record,
                      const Tev::VersionNumber& expected);
    ~OpCheckDaughterOs() override;
    void start() override;
    void on_advise_ready(Veyra::Broker::DataAdvisor*) override;
    void on_advise_failure(Veyra::Broker::DataAdvisor*, uint4 failure) override;
    void on_advise_record(Veyra::Broker::DataAdvisor*) override;
    void on_complete(Veyra::Device::CollectAreaPoller*, uint4 outcome) override;
    void on_one_shot_fired(uint4 id) override;

    // How many polls were made (tests).
    uint4 get_polls() const { return polls; }

private:
    void poll();
    void end(bool succeeded, const Tev::StrAsc& text);
    bool reports_expected(const Tev::StrAsc& version_text) const;

    LoggerAccess access;
    OsRecord record;
    Tev::VersionNumber expected;
    Tev::SharedPtr<Veyra::Broker::DataAdvisor> advisor;
    Tev::SharedPtr<Veyra::Device::CollectAreaPoller> poller;
    uint4 poll_timer = 0;
    uint4 deadline_timer = 0;
    uint4 polls = 0;
    bool ended = false;
};

class OpChooseSerialPort : public OperationBase, public Veyra::Device::SettingsSetterClient {
public:
    OpChooseSerialPort(OperationHost* host, const LoggerAccess& access) : OperationBase(host), access(access) {}
    void start() override;
    void on_complete(Veyra::Device::SettingsSetter*, uint4 outcome) override;

private:
    LoggerAccess access;
    Tev::SharedPtr<Veyra::Device::SettingsSetter> setter;
};

// The step of a plan's entry, made with the program's access to the logger
// and the update service.
struct ServiceAccess;
Tev::SharedPtr<OperationBase> make_update_step(OperationHost& host, const UpdateStep& step,
                                               const LoggerAccess& logger, const ServiceAccess& service);

} // namespace DevKvu::ManageOsHelpers
