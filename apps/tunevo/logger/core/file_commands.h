// What each command of the file control page asks of the logger, as a list
// of operation descriptions that the progress dialog runs in order: Send,
// Retrieve, View, Delete, Format, the run options of a program and Stop.
// The page asks the user; these decide what follows from the answers.
#pragma once

#include "apps/tunevo/logger/core/file_control_rules.h"

#include <functional>
#include <vector>

namespace PanelFileControlHelpers {

// One operation: a file-control command with its three texts, or a file
// sent, received or received for viewing.
struct OperationSpec {
    enum Kind { control, send, receive, view };
    Kind kind = control;
    // control
    uint4 code = 0;
    StrAsc file_name;
    uint4 start_text = 0;
    uint4 failure_text = 0;
    uint4 success_text = 0;
    // send: the drive entry's name and the local file
    StrAsc drive_name;
    StrAsc local_path;
    // receive (with local_path) and view
    file_type file;
};
using operations_type = std::vector<OperationSpec>;

// The command codes the page sends.
enum FileCommand : uint4 {
    command_compile_power_up = 1,
    command_power_up = 2,
    command_delete = 4,
    command_format = 5,
    command_compile_preserve = 6,
    command_stop = 7,
    command_stop_keep = 8,
    command_compile = 10,
    command_stop_other = 11,
    command_restart = 12,
    command_restart_named = 13,
    command_restart_delete = 14,
};

// Send: one send per local file in the order chosen, each operating-system
// image followed by its start (code 1) under the drive.
operations_type send_operations(const StrAsc& drive_name, const std::vector<StrAsc>& local_paths,
                                const std::function<bool(const StrAsc&)>& is_os_image);

// Retrieve: the selected files in selection order become receives into the
// destination, those already there set aside for the user to confirm.
struct RetrievePlan {
    operations_type operations;
    files_type existing;
};
RetrievePlan plan_retrieve(const files_type& selected, const StrAsc& destination,
                           const std::function<bool(const StrAsc&)>& exists);
// After the overwrite question: the confirmed files (flag per existing file,
// in its order) are received after the others; a cancel receives nothing.
operations_type confirm_retrieve(const RetrievePlan& plan, const StrAsc& destination, bool proceed,
                                 const std::vector<bool>& keep);

// View: one view per selected file.
operations_type view_operations(const files_type& selected);

// Delete: per file, clear power-up when it is the power-up program, stop
// when it runs, then delete it.
operations_type delete_operations(const files_type& selected);
// The confirmation as HTML: the question and the whole names, escaped.
StrAsc delete_confirmation_html(const files_type& selected);

// Format: stop the running program, clear power-up, format the drive; the
// question names the running program when there is one.
struct FormatPlan {
    StrAsc question;
    operations_type operations;
};
FormatPlan plan_format(const files_type& shown, const file_type& drive);

// Run options: the key of the file's state and the dialog's choices, and
// the decision table's operations for it.
uint4 run_options_key(const file_type& file, bool run_now, bool preserve, bool on_power_up);
operations_type run_options_operations(uint4 key, const StrAsc& file_name);

// Stop with its two choices.
operations_type stop_operations(bool delete_data, bool clear_power_up);

} // namespace PanelFileControlHelpers
