// The data recovery wizard's rules: the data files it writes, the format
// options and progress texts of its collection, the program list of its
// program page and the programs that show a collected file.
#pragma once

#include "foundation/strings.h"
#include "veyra/device/file_transfer.h"

#include <functional>
#include <string>
#include <vector>

namespace DataRecoveryHelpers {

// The data file of a table: "<folder>/<station>_<table>.dat", the folder
// being the working directory when empty. The names come from the device and
// pass the shared file-name rule, so the file stays inside the folder (a name
// holding ".." is refused with std::invalid_argument).
StrAsc recovery_file_name(const StrAsc& folder, const StrAsc& working_dir, const StrUni& station,
                          const StrUni& table);

// How long a table's collection may go without a record before it counts
// as failed and the next table is collected (ms).
constexpr uint4 collection_stall_timeout = 60000;

// Where the records of a table whose collection did not end go, beside its
// data file: "<name>-incomplete<extension>" ("Site1_Hourly-incomplete.dat"),
// so that a whole file of an earlier recovery is never replaced by a part.
StrAsc incomplete_file_name(const StrAsc& file);

// What the wizard has had the logger do, for what Cancel asks.
struct RecoveryProgress {
    bool compile_sent = false;   // page 2 asked for the compile that stops the program
    bool collecting = false;     // page 4 lists, defines or collects tables
    bool final_done = false;     // page 6 has resumed or recompiled the program
};
// The text (RecoveryText) of the question Cancel asks before the wizard
// closes, or 0 when it closes without one: nothing asked of the logger yet,
// or the program running again.
uint4 cancel_question(const RecoveryProgress& progress);

// The formatted-data advisor's options: 3, or 7 when midnight is 24:00 of the
// previous day.
uint4 format_options(bool midnight_is_24);

// "25%" for 250 of 1000 records; a size of 0 or one not known gives the
// record count ("250 records") instead.
StrAsc progress_text(double records_written, double table_size);

// The program page's list after a listing.
struct ProgramList {
    std::vector<StrAsc> items;
    int selected = -1;
    StrAsc program_name;   // the wizard's choice afterwards
};

// Program files and the running program (a run-now file of any name) are
// listed; the first run-now file becomes the program when none is chosen;
// the item matching the choice (any letter case) is selected.
ProgramList list_programs(const Veyra::Device::FileListerHelpers::files_type& files, const StrAsc& program_name,
                          const std::function<bool(const StrAsc&)>& is_program_file);

// The logger-side name of a local program file: "CPU:" and its name.
StrAsc logger_side_name(const StrAsc& local_path);

// Selects the sent file's item (any letter case), appending it when absent.
void select_sent_program(ProgramList& list, const StrAsc& sent_name);

// A program given the file (or folder) as its only argument.
struct ProgramCommand {
    std::string program;
    std::string argument;
    bool operator==(const ProgramCommand&) const = default;
};

// The maker's viewer from the folders the registry store gives for it and
// for the basic viewer; empty when neither is known.
std::string viewer_program(const StrAsc& viewer_dir, const StrAsc& basic_viewer_dir);
// The same, read from the registry store.
std::string registry_viewer_program();

// The programs tried in turn to view a file: the maker's viewer, the
// desktop's opener, the configured fallback (empty ones left out).
std::vector<ProgramCommand> view_commands(const std::string& viewer, const std::string& opener,
                                          const std::string& fallback, const StrAsc& file);
// The desktop's opener on the file's folder.
ProgramCommand folder_command(const std::string& opener, const StrAsc& file);

// Starts the first command that starts; false when none does.
bool start_first(const std::vector<ProgramCommand>& commands);

} // namespace DataRecoveryHelpers
