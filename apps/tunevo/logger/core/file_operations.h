// The operations the file control page runs on the logger, one server
// client each (a file-control command, a file sent, a file received, a file
// received and opened for viewing), and the queue that runs a list of them
// one at a time: its log, its gauge and the end of the list at the first
// failure. The progress dialog is a window over the queue.
#pragma once

#include "apps/tunevo/logger/core/file_commands.h"
#include "foundation/events.h"
#include "foundation/shared_ptr.h"
#include "veyra/client_base.h"

#include <deque>
#include <memory>
#include <string>

namespace PanelFileControlHelpers {

class FileOperationBase;

class FileOperationOwner {
public:
    virtual ~FileOperationOwner() = default;
    virtual void on_operation_finished(FileOperationBase* operation, bool succeeded) = 0;
    virtual void on_operation_progress(FileOperationBase* operation) = 0;
};

// What the operations reach: the server component their clients start on,
// the folder of files fetched for viewing and the programs that open them.
struct OperationServices {
    Veyra::ClientBase* other_client = nullptr;   // the server's network mapper
    StrAsc view_dir;
    std::string opener;            // the desktop's opener, given the file
    std::string fallback_viewer;   // tried when the opener cannot start; may be empty
};

class FileOperationBase {
public:
    virtual ~FileOperationBase() = default;
    virtual StrAsc get_description() const { return description; }
    virtual uint4 get_weight() const { return 100; }
    virtual uint4 get_percent() const = 0;
    // Reports to the owner exactly once, perhaps before it returns.
    virtual void start(const StrUni& device_name) = 0;
    void set_owner(FileOperationOwner* new_owner) { owner = new_owner; }

protected:
    void finished(bool succeeded);
    void progressed();

    FileOperationOwner* owner = nullptr;
    StrAsc description;
};
using operation_handle = Tev::SharedPtr<FileOperationBase>;
using operation_list = std::deque<operation_handle>;

// The operation a description stands for.
operation_handle make_operation(const OperationSpec& spec, const OperationServices& services);
operation_list make_operations(const operations_type& specs, const OperationServices& services);

// Starts the program with the path as its only argument and leaves it
// running; false when there is no program or it cannot start.
bool open_with(const std::string& program, const StrAsc& path);

// The percent of `done` bytes of `total`, truncated; 0 for a total of 0 or
// one not known, and never above 100.
uint4 transfer_percent(double done, double total);

// The window showing a queue.
class QueueView {
public:
    virtual ~QueueView() = default;
    // The log's text, the gauge, and whether the list has ended.
    virtual void show_queue(const StrAsc& log, uint4 range, uint4 value, bool ended) = 0;
};

class FileOperationQueue : public FileOperationOwner {
public:
    FileOperationQueue(const StrUni& device_name, const operation_list& operations, QueueView* view);
    // Starts the head, or ends the list when nothing is pending.
    void start_next();
    void on_operation_finished(FileOperationBase* operation, bool succeeded) override;
    void on_operation_progress(FileOperationBase* operation) override;

    // The completed descriptions, each with CR LF, then the running one.
    StrAsc log_text() const;
    uint4 gauge_range() const { return range; }
    uint4 gauge_value() const { return value; }
    bool has_ended() const { return ended; }
    // Whether the list ended at an operation that failed.
    bool has_failed() const { return failed; }
    const operation_list& get_pending() const { return pending; }
    const operation_list& get_completed() const { return completed; }

private:
    void end_list();
    void show();

    StrUni device_name;
    operation_list pending;
    operation_list completed;
    QueueView* view;
    uint4 range = 100;
    uint4 value = 0;
    bool ended = false;
    bool failed = false;
};

} // namespace PanelFileControlHelpers
