// The logger restore run over the in-process server: the restore's order of
// steps (RestoreSequence) carried out through the server's clients and the
// connection's settings manager, the reboot wait on the timer service. What
// the page shows comes back through RestoreView.
//
// start() checks the preparation whole before anything is written: the
// backup's summary is read and copied to the manager (a backup of another
// model is refused with "Invalid model number"), the settings that follow
// the restored ones are read, every file element's flags are read. A
// preparation that fails is logged and leaves only Cancel. Then every other
// client of the manager is removed (the editor's and the connection's
// reports of a commit would end the connection while the restore runs) and
// the commit starts.
//
// The reboot wait is the fixed wait, then the logger's program statistics
// asked every probe_interval until it answers: once it does, the files
// follow; when it has not by the wait's time-out (reboot_limit from the
// wait's start) the wait fails with the last answer's reason and the
// restore stops there.
//
// Cancel releases what runs (each operation ends with its owner); the
// connection is to end once the wizard closes. Everything runs on the GUI
// thread; callbacks after the object is gone are dropped.
#pragma once

#include "apps/tunevo/logger/restore_core/backup_archive.h"
#include "apps/tunevo/logger/restore_core/restore_sequence.h"
#include "apps/tunevo/server/server.h"
#include "foundation/events.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "tunevo/library/library_manager.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "veyra/device/comm_resources.h"
#include "veyra/device/file_transfer.h"
#include "veyra/device/program_stats.h"
#include "veyra/device/settings_clients.h"

#include <deque>
#include <memory>
#include <vector>

namespace Tev::Tunevo {

class RestoreClients : private RestoreSequenceSteps,
                       public SettingsManagerClient,
                       public Veyra::Device::ProgramStatsGetterClient,
                       public Veyra::Device::FileSenderClient,
                       public Veyra::Device::FileControllerClient,
                       public Veyra::Device::SettingsSetterClient,
                       public Veyra::Device::LinkCloserClient,
                       public OneShotClient,
                       public EventReceiver {
public:
    static constexpr uint4 default_reboot_wait = 15000;
    static constexpr uint4 default_reboot_limit = 120000;
    static constexpr uint4 probe_interval = 2000;

    struct Connection {
        Server* server = nullptr;   // the program's, which outlives the restore
        SharedPtr<SettingsManager> manager;
        SharedPtr<LibraryManager> library;
        SharedPtr<OneShot> timer;
        StrUni logger_name{u"logger"};
        uint4 reboot_wait = default_reboot_wait;
        uint4 reboot_limit = default_reboot_limit;   // ms from the wait's start
    };

    // chosen: the file elements left after the choice, in order.
    RestoreClients(RestoreView& view, Connection connection, SharedPtr<BackupArchive> backup,
                   std::deque<SharedPtr<Xml::Element>> chosen);
    ~RestoreClients() override;
    RestoreClients(const RestoreClients&) = delete;
    RestoreClients& operator=(const RestoreClients&) = delete;

    void start();
    void cancel();
    // Back and Finish: refused while a step runs and after a failure.
    bool may_leave() const { return sequence->may_leave(); }
    RestoreSequence::State state() const { return sequence->state(); }
    // Whether anything is still held (the link closer aside).
    bool is_busy() const;
    // What a restore cut short restored and what not (RestoreSequence::report).
    StrAsc report() const { return sequence->report(); }

    // SettingsManagerClient
    void on_commit_failure(SettingsManager* manager, int4 outcome) override;
    void on_complete(SettingsManager* manager, bool cancelled) override;
    void on_failure(SettingsManager* manager, int4 failure) override;
    // The server's clients
    void on_complete(Veyra::Device::FileSender* sender, uint4 outcome) override;
    void on_progress(Veyra::Device::FileSender* sender, uint4 bytes_sent) override;
    void on_complete(Veyra::Device::FileController* controller, uint4 outcome) override;
    void on_complete(Veyra::Device::SettingsSetter* setter, uint4 outcome) override;
    void on_complete(Veyra::Device::LinkCloser* closer, uint4 outcome) override;
    void on_complete(Veyra::Device::ProgramStatsGetter* getter, uint4 outcome,
                     const Veyra::Device::program_stats_type& stats) override;
    void on_one_shot_fired(uint4 id) override;
    void receive(SharedPtr<Event>& event) override;

private:
    // RestoreSequenceSteps
    void log(const StrAsc& text) override { view.log(text); }
    void show_step(const StrAsc& label, uint4 value, uint4 range) override { view.show_step(label, value, range); }
    void show_file(const StrAsc& detail, uint4 value, uint4 range) override { view.show_file(detail, value, range); }
    void start_commit() override;
    void close_link() override;
    void write_server_settings(const std::vector<ServerSettingWrite>& settings) override;
    void start_reboot_wait() override;
    void send_file(const FileToSend& file) override;
    void run_program_command(const ProgramCommand& command) override;
    void restore_done(bool complete) override { view.restore_done(complete); }

    // A client that could not start or a member that turned out damaged
    // fails the send from a posted event, never inside the call that found it.
    void post_failure(uint4 send, const StrAsc& text);
    Veyra::ClientBase* mapper() const;
    // Asks whether the logger answers again; a probe that fails is tried
    // again, or fails the wait once its time-out has come.
    void probe_logger();
    void probe_failed(const StrAsc& why);

    RestoreView& view;
    Connection connection;
    SharedPtr<BackupArchive> backup;
    std::deque<SharedPtr<Xml::Element>> chosen;
    std::unique_ptr<RestoreSequence> sequence;
    SharedPtr<SettingsManager> manager;
    SharedPtr<Veyra::Device::FileSender> file_sender;
    SharedPtr<Veyra::Device::FileController> file_controller;
    SharedPtr<Veyra::Device::SettingsSetter> settings_setter;
    SharedPtr<Veyra::Device::LinkCloser> link_closer;
    SharedPtr<Veyra::Device::ProgramStatsGetter> prober;
    uint4 reboot_timer = 0;
    uint4 wait_started = 0;   // on the timer service's clock
    uint4 send_number = 0;
};

} // namespace Tev::Tunevo
