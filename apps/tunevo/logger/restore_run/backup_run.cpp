/*
 * Receives the files one at a time into part files, deflates them on worker threads and copies the
 * results into the archive strictly in listing order. start() hands the manifest to the writer and
 * asks for the first file; each on_complete() that succeeds queues a Job and asks for the next,
 * while receive() drains finished jobs from the front of the queue. files_done counts files
 * received and files_in those copied in, so files_in may lag behind. Receiving and deflating
 * finish independently, so both paths end in finish_when_done(). A run that ends by itself goes
 * through stop(), which tells the view; cancel() does not. A null writer means not started or
 * over.
 */
#include "apps/tunevo/logger/restore_run/backup_run.h"
#include "foundation/event_names.h"

#include "apps/tunevo/logger/restore_core/backup_strings.h"
#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "platform/files.h"
#include "tunevo/summary/config_summary.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <sstream>
#include <string>
#include <utility>

namespace Tev::Tunevo {

namespace {

StrAsc quoted(const char* text) { return StrAsc(("\"" + std::string(text) + "\"").c_str()); }

// A file deflated on its thread.
class CompressDone : public Event {
public:
    // The worker threads post this type and receive() drops events of other types by comparing the
    // id.
    static constexpr uint4 event_id = Tev::register_event_type("Tev::Tunevo::BackupRun", "CompressDone");
    explicit CompressDone(EventReceiver* receiver) : Event(event_id, receiver) {}
};

// One core is left to the GUI thread and four workers are the ceiling: 4 cores give 3, 8 give 4.
// hardware_concurrency() may return 0 when it can't tell, which falls under the first case and
// gives 1.
unsigned compress_threads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 2 ? 1 : std::min(4u, cores - 1);
}

// Callers pass number(...).c_str() straight into a format call: the temporary string lives until
// that full expression ends, so the pointer must not be stored beyond it.
std::string number(uint8 value) { return std::to_string(value); }

} // namespace

// The part file the logger's bytes go to; remembers why a write failed,
// which the receiver itself reports only as an unknown outcome.
class BackupRun::MySink : public Veyra::Device::FileReceiverHelpers::receive_sink_type {
public:
    explicit MySink(const StrAsc& name) : file(Tev::open_file(name, StrAsc("wb")))
    {
        // Throwing here leaves the constructor, so no sink exists; retrieve_next_file() catches it
        // and logs the text as a file that could not start.
        if (!file)
            fail(errno);
    }
    void receive_fragment(const void* bytes, uint4 count) override
    {
        // Cleared first so that an old error is not reported as this write's. The flush after each
        // fragment brings a full disk to light here, while the failure can still be recorded, and
        // not at the close.
        errno = 0;
        if (std::fwrite(bytes, 1, count, file.get()) != count || std::fflush(file.get()) != 0)
            fail(errno);
    }
    const StrAsc& get_failure() const { return failure; }

private:
    [[noreturn]] void fail(int code)
    {
        // The text is stored before the throw because on_complete() reads it from the sink
        // afterwards. A short write may leave errno at 0, which would format as success, so EIO
        // stands in.
        failure = Tev::Win32::OsException::format(backup_strings().get_string(BackupText::open_failed).c_str(),
                                                  uint4(code != 0 ? code : EIO));
        throw std::runtime_error(failure.to_string());
    }

    Tev::FilePtr file;
    StrAsc failure;
};

BackupRun::BackupRun(BackupView& view, Connection connection, StrAsc file_name, std::vector<BackupFile> files)
    : view(view), connection(std::move(connection)), file_name(std::move(file_name)), files(std::move(files))
{
}

BackupRun::~BackupRun() { cancel(); }

// Any failure before the first file ends in stop() with no writer, so the view still gets
// run_ended(false). With an empty file list the run finishes inside this call, with an archive
// that holds the manifest alone.
void BackupRun::start()
{
    const auto& texts = backup_strings();
    view.log(texts.format(BackupText::backing_up, {file_name.c_str()}));
    try {
        if (!connection.manager)
            throw SharedPtrException<SettingsManager>();
        ConfigSummary summary(*connection.manager, false);
        SharedPtr<Xml::Element> root(new Xml::Element(u"device-config"));
        summary.write(*root);
        writer = std::make_unique<BackupArchiveWriter>(file_name, backup_manifest(*root, files));
    } catch (const std::exception& e) {
        view.log(quoted(e.what()));
        stop();
        return;
    }
    view.show_files(StrAsc(), 0, uint4(files.size()));
    view.show_file(StrAsc(), 0, 1);
    files_done = 0;
    retrieve_next_file();
}

void BackupRun::retrieve_next_file()
{
    const auto& texts = backup_strings();
    // Jobs may still be deflating when the last file is in; then finish_when_done() does nothing
    // and the last CompressDone event ends the run.
    if (files_done >= files.size()) {
        all_received = true;
        finish_when_done();
        return;
    }
    const BackupFile& file = files[files_done];
    const StrAsc label = texts.format(BackupText::retrieving, {file.name.c_str()});
    view.log(label);
    // A size of 0 would give the bar an empty range, so 1 is used.
    view.show_file(label, 0, file.size > 0 ? uint8(file.size) : 1);
    // The label counts from one and the bar from zero: while the third of five files arrives, the
    // text gets 3 and 5 and the bar stands at 2 of 5.
    view.show_files(texts.format(BackupText::retrieving_count,
                                 {number(files_done + 1).c_str(), number(files.size()).c_str()}),
                    files_done, uint4(files.size()));
    try {
        drop_part();
        part = writer->make_part_file();
        sink.bind(new MySink(part));
        receiver.bind(new Veyra::Device::FileReceiver);
        receiver->set_device_name(connection.logger_name);
        receiver->set_file_name(file.name);
        if (connection.server == nullptr)
            throw SharedPtrException<Server>();
        receiver->start(this, Veyra::Device::FileReceiver::receive_sink_handle(sink),
                        connection.server->get_network_mapper().get_rep());
        // One timer at a time: the old id is dropped before a new one is armed, and on_progress()
        // resets it as bytes arrive.
        disarm_stall();
        if (connection.timer)
            stall_timer = connection.timer->arm(this, connection.stall_timeout);
    } catch (const std::exception& e) {
        // The server gone, or no room for the part file: as a failed file.
        view.log(texts.format(BackupText::failed,
                              {texts.format(BackupText::not_started, {e.what()}).c_str()}));
        view.log("\n");
        stop();
    }
}

void BackupRun::on_progress(Veyra::Device::FileReceiver* from, uint4 bytes_received)
{
    // A report from a receiver the run has already let go is ignored; it must not move the bar or
    // extend the timer of the current file.
    if (from != receiver.get_rep() || files_done >= files.size())
        return;
    const BackupFile& file = files[files_done];
    if (connection.timer && stall_timer != 0)
        connection.timer->reset(stall_timer);
    view.show_file(backup_strings().format(BackupText::retrieving, {file.name.c_str()}), bytes_received,
                   file.size > 0 ? uint8(file.size) : 1);
}

void BackupRun::on_one_shot_fired(uint4 id)
{
    if (id != stall_timer)
        return;
    // The timer has fired, so its id is forgotten before anything below tries to disarm it.
    stall_timer = 0;
    if (!receiver || !writer)
        return;
    receiver.clear();
    sink.clear();
    // Milliseconds round up to whole seconds: 60000 gives 60 and 1500 gives 2, so a short time-out
    // never reads as 0.
    fail_file(backup_strings().format(BackupText::server_silent,
                                      {number((connection.stall_timeout + 999) / 1000).c_str()}));
}

void BackupRun::disarm_stall()
{
    if (connection.timer)
        connection.timer->disarm(stall_timer);
    stall_timer = 0;
}

// drain() returns false only after it has called stop() itself, so stop() is called here only on
// true; otherwise the view would be told twice.
void BackupRun::fail_file(const StrAsc& reason)
{
    const auto& texts = backup_strings();
    view.log(texts.format(BackupText::failed, {reason.c_str()}));
    view.log("\n");
    // The files that came whole before still go in.
    if (drain(true, false))
        stop();
}

void BackupRun::on_complete(Veyra::Device::FileReceiver* from, uint4 outcome)
{
    if (from != receiver.get_rep() || !writer)
        return;
    const auto& texts = backup_strings();
    // Read before the sink is cleared below. A recorded write failure fails the file whatever the
    // outcome says, and its text is preferred to the outcome's.
    const StrAsc failure = sink ? sink->get_failure() : StrAsc();
    receiver.clear();
    sink.clear();
    disarm_stall();
    if (outcome != outcome_success || !failure.empty()) {
        StrAsc reason = failure;
        if (reason.empty()) {
            std::ostringstream text;
            Veyra::Device::FileReceiver::format_outcome(text, outcome);
            reason = StrAsc(text.str().c_str());
        }
        fail_file(reason);
        return;
    }
    try {
        queue_compression(backup_entry_name(files[files_done].name), part);
        part = StrAsc();   // the job's now
    } catch (const std::exception& e) {
        view.log(quoted(e.what()));
        view.log("\n");
        stop();
        return;
    }
    view.log(" success\n");
    ++files_done;
    view.show_files(texts.format(BackupText::retrieving_count,
                                 {number(files_done).c_str(), number(files.size()).c_str()}),
                    files_done, uint4(files.size()));
    retrieve_next_file();
}

void BackupRun::queue_compression(const StrAsc& entry, const StrAsc& part_file)
{
    auto job = std::make_unique<Job>();
    job->entry = entry;
    job->part = part_file;
    try {
        job->compressed = writer->make_part_file();
    } catch (...) {
        Tev::remove_file(part_file);
        throw;
    }
    jobs.push_back(std::move(job));
    start_jobs();
}

// Starts waiting jobs in listing order up to the thread limit. A finished thread counts as running
// until drain() joins it, which frees its place.
void BackupRun::start_jobs()
{
    unsigned running = 0;
    for (const auto& job : jobs)
        if (job->thread.joinable())
            ++running;
    for (const auto& job : jobs) {
        if (running >= compress_threads())
            break;
        if (job->thread.joinable() || job->done)
            continue;
        Job* held = job.get();
        // The raw pointer stays good because the deque holds each Job by unique_ptr and a job is
        // removed only after its thread is joined. An exception must not leave the thread, which
        // would terminate the program, so its text is kept in the job. done is set after failure,
        // and the event is posted last.
        held->thread = std::thread([this, held] {
            try {
                BackupArchiveWriter::compress_part(held->entry, held->part, held->compressed);
            } catch (const std::exception& e) {
                held->failure = e.what();
            }
            held->done = true;
            (new CompressDone(this))->post();
        });
        ++running;
    }
}

void BackupRun::receive(SharedPtr<Event>& event)
{
    if (event->get_type() != CompressDone::event_id)
        return;
    // Events may come out of order. If the second job finishes first, its event finds the front
    // still busy and copies nothing; the first job's event then copies both.
    if (drain(false, false))
        finish_when_done();
}

bool BackupRun::drain(bool wait, bool quiet)
{
    while (!jobs.empty()) {
        Job& job = *jobs.front();
        // Without a thread the join below would be skipped and a waiting drain would go on with a
        // job that never ran.
        if (!job.thread.joinable() && !job.done)
            start_jobs();
        if (!job.done && !wait)
            return true;
        if (job.thread.joinable())
            job.thread.join();
        // A copy, because the job is destroyed by pop_front() before the text is logged.
        std::string failure = job.failure;
        if (failure.empty() && writer) {
            try {
                writer->add_compressed(job.compressed);
                ++files_in;
            } catch (const std::exception& e) {
                failure = e.what();
            }
        }
        Tev::remove_file(job.part);
        Tev::remove_file(job.compressed);
        jobs.pop_front();
        if (!failure.empty()) {
            if (!quiet) {
                view.log(quoted(failure.c_str()));
                view.log("\n");
            }
            // A missing entry would break the listing order that files_in stands for, so the later
            // jobs are dropped and the current receive is ended.
            drop_jobs();
            receiver.clear();
            if (!quiet)
                stop();
            return false;
        }
        start_jobs();
    }
    return true;
}

// Blocks until the running deflations end: destroying a joinable std::thread terminates the
// program, and the workers still use the files removed here.
void BackupRun::drop_jobs()
{
    for (auto& job : jobs) {
        if (job->thread.joinable())
            job->thread.join();
        Tev::remove_file(job->part);
        Tev::remove_file(job->compressed);
    }
    jobs.clear();
}

void BackupRun::finish_when_done()
{
    if (!all_received || !jobs.empty() || !writer)
        return;
    stop();
}

void BackupRun::drop_part()
{
    if (!part.empty())
        Tev::remove_file(part);
    part = StrAsc();
}

// The receive and the jobs are let go before the writer, and the view is told last, when
// is_running() is already false.
void BackupRun::stop()
{
    disarm_stall();
    receiver.clear();
    sink.clear();
    drop_part();
    drop_jobs();
    bool whole = false;
    if (writer) {
        if (all_received && files_in == files.size()) {
            try {
                writer->finish();
                whole = true;
                view.log(backup_strings().get_string(BackupText::backed_up));
            } catch (const std::exception& e) {
                view.log(quoted(e.what()));
            }
        } else {
            keep_incomplete();
        }
        writer.reset();
    }
    view.run_ended(whole);
}

void BackupRun::keep_incomplete()
{
    const auto& texts = backup_strings();
    std::string lacking;
    // Entries go in by listing order, so the first files_in files are present and the rest are
    // lacking: with five files and files_in at 3, the fourth and fifth are named.
    for (std::size_t i = files_in; i < files.size(); ++i)
        lacking += (lacking.empty() ? "" : ", ") + files[i].name.to_string();
    view.log(texts.format(BackupText::incomplete, {lacking.c_str()}));
    try {
        const StrAsc kept = writer->keep_incomplete();
        view.log(texts.format(BackupText::incomplete_kept, {kept.c_str()}));
    } catch (const std::exception& e) {
        view.log(quoted(e.what()));
        view.log("\n");
    }
    const std::string chosen = Platform::write_target(file_name.view());
    std::error_code failed;
    // The error_code form of exists() does not throw; a path that can't be examined counts as no
    // earlier archive.
    if (!chosen.empty() && std::filesystem::exists(chosen, failed))
        view.log(texts.format(BackupText::earlier_left, {file_name.c_str()}));
}

// Also run by the destructor, after stop() too, when there is little left to release. It calls
// nothing on the view, but may block in drop_jobs() until running deflations end.
void BackupRun::cancel()
{
    disarm_stall();
    receiver.clear();
    sink.clear();
    drop_part();
    drop_jobs();
    // Cut short by the user: the archive goes, the old one stays.
    writer.reset();
}

} // namespace Tev::Tunevo
