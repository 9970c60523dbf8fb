// The logger backup run over the in-process server: the manifest from the
// connection's settings manager, then each chosen file received from the
// logger into a part file beside the archive and copied into it once whole.
// What the output page shows comes back through BackupView.
//
// A run ends after the last file (the archive finished and named), at the
// first file that fails (the files before it kept under the incomplete
// backup's name, the archive's own name left as it was, and the files it
// lacks logged), or at cancel (nothing kept, quietly). Deflating a file, the slow part, runs on a
// few threads of its own while the next files arrive; each comes back as a
// posted event and its entry is copied into the archive in listing order.
// Everything else runs on the GUI thread; the receiver's callbacks reach the
// run only while it lives, and it waits for its threads before it goes.
//
// A server that stops answering in the middle of a file would hold the run
// for good: when nothing arrives for the stall time-out (on the timer
// service; none given, no time-out) the file fails as a file the logger
// refused does.
#pragma once

#include "apps/tunevo/logger/restore_core/backup_rules.h"
#include "apps/tunevo/logger/restore_core/backup_writer.h"
#include "apps/tunevo/server/server.h"
#include "foundation/events.h"
#include "foundation/one_shot.h"
#include "foundation/shared_ptr.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "veyra/device/file_transfer.h"

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Tev::Tunevo {

class BackupView {
public:
    virtual ~BackupView() = default;
    virtual void log(const StrAsc& text) = 0;
    // The count of files (label text 13) and the file that arrives.
    virtual void show_files(const StrAsc& label, uint4 value, uint4 range) = 0;
    virtual void show_file(const StrAsc& label, uint8 value, uint8 range) = 0;
    // The run has ended, however: Next/Finish may be offered again; whole
    // when every file is in the archive under its name.
    virtual void run_ended(bool whole) = 0;
};

class BackupRun : public Veyra::Device::FileReceiverClient, public OneShotClient, public EventReceiver {
public:
    static constexpr uint4 default_stall_timeout = 60000;

    struct Connection {
        Server* server = nullptr;   // the program's, which outlives the run
        SharedPtr<SettingsManager> manager;
        StrUni logger_name{u"logger"};
        SharedPtr<OneShot> timer;
        uint4 stall_timeout = default_stall_timeout;   // ms without a byte
    };

    BackupRun(BackupView& view, Connection connection, StrAsc file_name, std::vector<BackupFile> files);
    ~BackupRun() override;
    BackupRun(const BackupRun&) = delete;
    BackupRun& operator=(const BackupRun&) = delete;

    void start();
    // Stops the file that arrives and lets the archive go: nothing is kept
    // and nothing is reported.
    void cancel();
    // Whether the archive or a receive is still held.
    bool is_running() const { return writer != nullptr || bool(receiver) || !jobs.empty(); }
    uint4 get_files_done() const { return files_done; }

    void on_complete(Veyra::Device::FileReceiver* receiver, uint4 outcome) override;
    void on_progress(Veyra::Device::FileReceiver* receiver, uint4 bytes_received) override;
    // The stall time-out.
    void on_one_shot_fired(uint4 id) override;
    // A file deflated.
    void receive(SharedPtr<Event>& event) override;

private:
    class MySink;
    struct Job {
        StrAsc entry;
        StrAsc part;
        StrAsc compressed;
        std::thread thread;
        std::atomic<bool> done{false};
        std::string failure;
    };

    void queue_compression(const StrAsc& entry, const StrAsc& part_file);
    void start_jobs();
    // Copies the deflated files into the archive in order, as far as they
    // are done (all of them, waiting, with wait); false after a failure,
    // which is logged unless quiet.
    bool drain(bool wait, bool quiet);
    void drop_jobs();
    void finish_when_done();

    void retrieve_next_file();
    // A file that failed: logged, the files before it put in, the run ended.
    void fail_file(const StrAsc& reason);
    void disarm_stall();
    // Ends the run: the receive and the part file let go, the archive
    // finished when whole, else kept as incomplete (what it lacks and where
    // it went logged, as a failure to finish is), the view told.
    void stop();
    void keep_incomplete();
    void drop_part();

    BackupView& view;
    Connection connection;
    StrAsc file_name;
    std::vector<BackupFile> files;
    std::unique_ptr<BackupArchiveWriter> writer;
    SharedPtr<Veyra::Device::FileReceiver> receiver;
    SharedPtr<MySink> sink;
    StrAsc part;
    uint4 files_done = 0;
    uint4 files_in = 0;   // entries copied into the archive
    uint4 stall_timer = 0;
    bool all_received = false;
    std::deque<std::unique_ptr<Job>> jobs;
};

} // namespace Tev::Tunevo
