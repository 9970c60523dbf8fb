/*
 * Runs a list of file jobs against the logger, one at a time. make_operation turns each spec into
 * an object that drives one client; the client calls back into that object, which renews its
 * description and reports through finished or progressed to its owner, the FileOperationQueue. The
 * queue moves a finished head to the completed list and then starts the next one, or drops the
 * rest after a failure. The owner must be set before start, because an operation can report its
 * result before start returns. The view is redrawn from the log text and the gauge held in the
 * queue.
 */
#include "apps/tunevo/logger/core/file_operations.h"

#include "foundation/file_system.h"
#include "platform/files.h"
#include "platform/process.h"

#include <cstdio>
#include <exception>
#include <sstream>

namespace PanelFileControlHelpers {

using namespace Veyra::Device;

// The description must be up to date before this call, since the queue reads it for the log while
// the call runs. After a success the queue also starts the next operation from in here, so the
// operations make this their last step.
void FileOperationBase::finished(bool succeeded)
{
    if (owner != nullptr)
        owner->on_operation_finished(this, succeeded);
}

void FileOperationBase::progressed()
{
    if (owner != nullptr)
        owner->on_operation_progress(this);
}

bool open_with(const std::string& program, const StrAsc& path)
{
    if (program.empty())
        return false;
    // The program and the path are handed over as two separate items and are not joined into one
    // command line here.
    Tev::Platform::ChildProcess child;
    if (!child.start({program, path.to_string()}))
        return false;
    child.detach();
    return true;
}

uint4 transfer_percent(double done, double total)
{
    // Written as a negated comparison so that a total that is not a number also gives 0. When more
    // bytes arrive than were announced the answer stays at 100. The cast drops the fraction: 999
    // of 1000 is 99.9 and gives 99, so 100 means that all of it came.
    if (!(total > 0) || done <= 0)
        return 0;
    if (done >= total)
        return 100;
    return uint4(done / total * 100.0);
}

namespace {

// Gives callers a pointer that is never null, so a reason text can be built from it directly.
const char* text_or_empty(const std::exception& error) { return error.what() != nullptr ? error.what() : ""; }

// One file-control command with its start, failure and success texts.
class FileControlOperation : public FileOperationBase, public FileControllerClient {
public:
    FileControlOperation(const OperationSpec& spec, const OperationServices& services)
        : spec(spec), services(services), controller(new FileController)
    {
        controller->set_command(spec.code);
        controller->set_file_name(spec.file_name);
        description = fc_text(spec.start_text, {spec.file_name.c_str()});
    }

    // A command has no measurable middle, so the gauge jumps from 0 to 100. A failed command
    // counts as done too.
    uint4 get_percent() const override { return done ? 100 : 0; }

    void start(const StrUni& device_name) override
    {
        try {
            controller->set_device_name(device_name);
            controller->start(this, services.other_client);
        } catch (std::exception& error) {
            // Reported like a refusal: the list stops here with the reason.
            complete(text_or_empty(error), false);
        }
    }

    void on_complete(FileController*, uint4 outcome) override
    {
        if (outcome == outcome_success) {
            complete(StrAsc(), true);
            return;
        }
        std::ostringstream reason;
        FileController::format_outcome(reason, outcome);
        complete(StrAsc(reason.str().c_str()), false);
    }

private:
    // Both ways to the end, an exception in start and the client's outcome, meet here. The flag
    // and the description are set before finished because the owner reads both during that call.
    void complete(const StrAsc& reason, bool succeeded)
    {
        done = true;
        description = succeeded ? fc_text(spec.success_text, {spec.file_name.c_str()})
                                : fc_text(spec.failure_text, {spec.file_name.c_str(), reason.c_str()});
        finished(succeeded);
    }

    OperationSpec spec;
    OperationServices services;
    Tev::SharedPtr<FileController> controller;
    bool done = false;
};

// Sends one local file to a drive of the logger. The size is measured at construction, so the
// percent has its total before the transfer starts.
class SendFileOperation : public FileOperationBase, public FileSenderClient {
public:
    SendFileOperation(const OperationSpec& spec, const OperationServices& services)
        : spec(spec), services(services)
    {
        Tev::Win32::FileSystemObject local(spec.local_path);
        size = double(local.get_size());
        description = fc_text(fc_sending, {spec.local_path.c_str(), spec.drive_name.c_str()});
    }

    uint4 get_percent() const override { return transfer_percent(bytes_sent, size); }

    void start(const StrUni& device_name) override
    {
        try {
            sender.bind(new FileSender);
            sender->set_device_name(device_name);
            StrAsc name;
            Tev::split_file_path(nullptr, &name, spec.local_path);
            // The file keeps its own name and loses its local folder: drive "CPU:" and path
            // "/home/prog.cr6" give "CPU:prog.cr6". Nothing is put between the two parts, so the
            // drive name has to bring its own separator.
            StrAsc target = spec.drive_name;
            target.append(name);
            sender->set_file_name(target);
            sender->set_source(FileSender::send_source_handle(new FileSenderHelpers::file_send_source(
                StrAsc(Tev::Platform::native_path(spec.local_path.view()).c_str()))));
            sender->start(this, services.other_client);
        } catch (std::exception& error) {
            fail(text_or_empty(error));
        }
    }

    void on_progress(FileSender*, uint4 bytes) override
    {
        bytes_sent = bytes;
        progressed();
    }

    void on_complete(FileSender* client, uint4 outcome) override
    {
        if (outcome == outcome_success) {
            // The last progress report may fall short of the size; setting it here brings a file
            // that is not empty to 100 before the queue sums the gauge.
            bytes_sent = size;
            description = fc_text(fc_sent, {spec.local_path.c_str(), spec.drive_name.c_str()});
            finished(true);
            return;
        }
        std::ostringstream reason;
        FileSender::format_outcome(reason, outcome, client->get_extra_failure());
        fail(StrAsc(reason.str().c_str()));
    }

private:
    void fail(const StrAsc& reason)
    {
        description = fc_text(fc_send_failed, {spec.local_path.c_str(), reason.c_str()});
        finished(false);
    }

    OperationSpec spec;
    OperationServices services;
    Tev::SharedPtr<FileSender> sender;
    double size = 0;
    double bytes_sent = 0;
};

// Writes beside the destination under a temporary name and puts the file
// in place only when the whole of it came, so a failed fetch never leaves a
// file cut short where the old one was.
class ReplacingFileSink : public FileReceiverHelpers::receive_sink_type {
public:
    // A bare file name has no folder part, so the current folder stands in. The temporary file is
    // made in the destination's own folder, which lets the final move be a rename within one file
    // system. A file that could not be opened leaves output null, and the first fragment or commit
    // then reports it.
    explicit ReplacingFileSink(const StrAsc& path) : path(path)
    {
        StrAsc folder;
        Tev::split_file_path(&folder, nullptr, path);
        if (folder.empty())
            folder = ".";
        output = Tev::open_temp_file(folder, temp, "wb");
    }
    // Closing comes before removing, because Windows does not normally delete a file that is still
    // open. After a successful commit both members are empty and nothing is left to do here.
    ~ReplacingFileSink() override
    {
        if (output != nullptr)
            std::fclose(output);
        if (!temp.empty())
            Tev::remove_file(temp);
    }
    ReplacingFileSink(const ReplacingFileSink&) = delete;
    ReplacingFileSink& operator=(const ReplacingFileSink&) = delete;

    void receive_fragment(const void* bytes, uint4 count) override
    {
        // An empty fragment is accepted without a write. A short write, as on a full disk, is an
        // error even though some of the bytes were stored.
        if (output == nullptr || (count > 0 && std::fwrite(bytes, 1, count, output) != count))
            throw Tev::Win32::OsException("Failed to write output file");
    }

    // False when the file could not be written whole or put in place.
    bool commit()
    {
        // Buffered bytes may fail only when they reach the disk, so both the flush and the close
        // are checked. The close runs even after a failed flush, so the handle is not leaked.
        bool ok = output != nullptr && std::fflush(output) == 0;
        if (output != nullptr && std::fclose(output) != 0)
            ok = false;
        // Cleared before the move so that the destructor does not close the file a second time. It
        // also makes a second commit return false.
        output = nullptr;
        // The temporary name is forgotten only once the move has worked; otherwise it stays set
        // and the destructor deletes the partial file.
        if (ok && Tev::move_file(temp.c_str(), path.c_str()))
            temp = StrAsc();
        else
            ok = false;
        return ok;
    }

private:
    StrAsc path;
    StrAsc temp;
    std::FILE* output = nullptr;
};

// Hands the fragments to a sink the operation owns: the receiver lets go
// of its sink when it finishes, before the operation hears the outcome.
class ForwardingSink : public FileReceiverHelpers::receive_sink_type {
public:
    explicit ForwardingSink(FileReceiverHelpers::receive_sink_type& to) : to(to) {}
    void receive_fragment(const void* bytes, uint4 count) override { to.receive_fragment(bytes, count); }

private:
    // Not owned: the sink behind it has to stay alive for as long as fragments can arrive.
    FileReceiverHelpers::receive_sink_type& to;
};

// Receives a logger file into a local path; the view operation adds the
// opening of it.
class ReceivingOperation : public FileOperationBase, public FileReceiverClient {
public:
    uint4 get_percent() const override
    {
        // With no size given the total is 0, so the gauge stays at 0 until the transfer is done.
        // With a size of 2048, 512 bytes received give 25.
        return done ? 100 : transfer_percent(bytes_received, spec.file.size_present ? double(spec.file.size) : 0);
    }

    void start(const StrUni& device_name) override
    {
        try {
            // The name was already refused at construction, where nothing could be reported. It is
            // checked again here only to obtain the reason text, and the failure goes out before
            // start returns.
            if (local_path.empty()) {
                StrAsc local;
                StrAsc error;
                local_file_name(spec.file.name, local, error);
                fail(error);
                return;
            }
            receiver.bind(new FileReceiver);
            receiver->set_device_name(device_name);
            receiver->set_file_name(spec.file.name);
            // Has to exist before the receiver starts, since the forwarding sink made on the next
            // line refers to it.
            sink = std::make_unique<ReplacingFileSink>(local_path);
            receiver->start(this, FileReceiver::receive_sink_handle(new ForwardingSink(*sink)), services.other_client);
        } catch (std::exception& error) {
            fail(text_or_empty(error));
        }
    }

    void on_progress(FileReceiver*, uint4 bytes) override
    {
        bytes_received = bytes;
        progressed();
    }

    void on_complete(FileReceiver*, uint4 outcome) override
    {
        done = true;
        if (outcome != outcome_success) {
            // Discards the temporary file before the owner hears of the failure; the old
            // destination file is untouched.
            sink.reset();
            std::ostringstream reason;
            FileReceiver::format_outcome(reason, outcome);
            fail(StrAsc(reason.str().c_str()));
            return;
        }
        // The file must be closed and in place before received runs, because the view operation
        // opens local_path there.
        bool written = sink->commit();
        sink.reset();
        if (!written) {
            fail(StrAsc(Tev::Win32::OsException("Failed to write output file").what()));
            return;
        }
        received();
    }

protected:
    ReceivingOperation(const OperationSpec& spec, const OperationServices& services, const StrAsc& local_path)
        : spec(spec), services(services), local_path(local_path)
    {
    }
    // Each override of this and of received has to set the description and then call finished, or
    // the queue would wait on this operation without end.
    virtual void fail(const StrAsc& reason) = 0;
    virtual void received() = 0;

    OperationSpec spec;
    OperationServices services;
    StrAsc local_path;   // empty: the logger's name was refused

private:
    Tev::SharedPtr<FileReceiver> receiver;
    std::unique_ptr<ReplacingFileSink> sink;
    double bytes_received = 0;
    bool done = false;
};

class ReceiveFileOperation : public ReceivingOperation {
public:
    ReceiveFileOperation(const OperationSpec& spec, const OperationServices& services)
        : ReceivingOperation(spec, services, spec.local_path)
    {
        description = fc_text(fc_receiving, {spec.file.name.c_str(), spec.local_path.c_str()});
    }

private:
    void fail(const StrAsc& reason) override
    {
        description = fc_text(fc_receive_failed, {spec.file.name.c_str(), reason.c_str(), local_path.c_str()});
        finished(false);
    }
    void received() override
    {
        description = fc_text(fc_received, {spec.file.name.c_str(), local_path.c_str()});
        finished(true);
    }
};

// A free function because its result is needed for the base class constructor, before the
// operation itself exists. An empty path carries the refusal of a name on to start, which reports
// it.
StrAsc view_path_of(const OperationSpec& spec, const OperationServices& services)
{
    StrAsc local;
    StrAsc error;
    if (!local_file_name(spec.file.name, local, error))
        return StrAsc();
    return StrAsc(Tev::Platform::native_path(local_path_in(services.view_dir, local).view()).c_str());
}

class ViewFileOperation : public ReceivingOperation {
public:
    ViewFileOperation(const OperationSpec& spec, const OperationServices& services)
        : ReceivingOperation(spec, services, view_path_of(spec, services))
    {
        description = fc_text(fc_view_retrieving, {spec.file.name.c_str()});
    }

private:
    void fail(const StrAsc& reason) override
    {
        description = fc_text(fc_view_failed, {spec.file.name.c_str(), reason.c_str()});
        finished(false);
    }
    // The file is there either way: a list of views goes on to the next.
    void received() override
    {
        // The fallback is tried only when the opener did not start. An empty program name counts
        // as not started, so with both empty the text says that there is no viewer.
        bool opened = open_with(services.opener, local_path) || open_with(services.fallback_viewer, local_path);
        description = fc_text(opened ? fc_view_launched : fc_no_viewer, {spec.file.name.c_str()});
        finished(true);
    }
};

} // namespace

operation_handle make_operation(const OperationSpec& spec, const OperationServices& services)
{
    switch (spec.kind) {
    case OperationSpec::send:
        return operation_handle(new SendFileOperation(spec, services));
    case OperationSpec::receive:
        return operation_handle(new ReceiveFileOperation(spec, services));
    case OperationSpec::view:
        return operation_handle(new ViewFileOperation(spec, services));
    // Kinds not named above run as plain file-control commands, so a new kind that needs another
    // client needs its own case.
    default:
        return operation_handle(new FileControlOperation(spec, services));
    }
}

operation_list make_operations(const operations_type& specs, const OperationServices& services)
{
    operation_list operations;
    // All operations are built up front, in the order of the specs, so file sizes and view paths
    // are settled before the first one starts.
    for (const OperationSpec& spec : specs)
        operations.push_back(make_operation(spec, services));
    return operations;
}

// Only stores the list; nothing runs until start_next is called. The view may be null.
FileOperationQueue::FileOperationQueue(const StrUni& device_name, const operation_list& operations, QueueView* view)
    : device_name(device_name), pending(operations), view(view)
{
}

void FileOperationQueue::start_next()
{
    if (pending.empty()) {
        end_list();
        return;
    }
    // This copy keeps the operation alive while start runs, even if it finishes inside start and
    // is taken off the pending list.
    operation_handle head = pending.front();
    head->set_owner(this);
    head->start(device_name);
    // If the head finished at once, later operations have already been started by nested calls,
    // and this shows the state they left.
    show();
}

void FileOperationQueue::on_operation_finished(FileOperationBase* operation, bool succeeded)
{
    // A report counts only from the current head, so a second report from an operation already
    // moved away cannot advance the list.
    if (pending.empty() || pending.front().get_rep() != operation)
        return;
    // Added to the completed list before it leaves the pending one, so a handle is held
    // throughout; the call comes from a method of this very operation.
    completed.push_back(pending.front());
    pending.pop_front();
    if (succeeded) {
        on_operation_progress(operation);
        start_next();
        return;
    }
    // The operations behind the failed one are dropped without being started, and the log then
    // ends with the failure text.
    pending.clear();
    // Set before end_list, which calls the view, so a view that asks has_failed gets the right
    // answer.
    failed = true;
    end_list();
}

void FileOperationQueue::on_operation_progress(FileOperationBase*)
{
    // A late report must not overwrite the full gauge set by end_list.
    if (ended)
        return;
    range = 0;
    value = 0;
    // Both lists are summed, so the range does not shrink as operations move across. With three
    // operations, the first done and the second at 50, the range is 300 and the value 150.
    for (const operation_list* list : {&pending, &completed}) {
        for (const operation_handle& operation : *list) {
            range += operation->get_weight();
            value += operation->get_percent();
        }
    }
    show();
}

StrAsc FileOperationQueue::log_text() const
{
    StrAsc text;
    for (const operation_handle& operation : completed) {
        text.append(operation->get_description());
        text.append("\r\n");
    }
    // Only the head is shown; operations still waiting behind it do not appear in the log.
    if (!pending.empty())
        text.append(pending.front()->get_description());
    return text;
}

// Fills the gauge after a failure as well; has_failed tells the two endings apart.
void FileOperationQueue::end_list()
{
    ended = true;
    range = 100;
    value = 100;
    show();
}

void FileOperationQueue::show()
{
    if (view != nullptr)
        view->show_queue(log_text(), range, value, ended);
}

} // namespace PanelFileControlHelpers
