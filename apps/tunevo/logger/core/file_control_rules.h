// The file control page's rules, kept free of the toolkit: its texts, the
// grouping of a listing into drives and files, the seven sort orders with
// their column headers and arrows, the cells of the file list, which buttons
// are enabled, the order in which rows were selected, and the local names
// that logger files get when they are fetched.
#pragma once

#include "foundation/local_strings.h"
#include "foundation/strings.h"
#include "veyra/device/file_transfer.h"

#include <deque>
#include <vector>

namespace PanelFileControlHelpers {

using file_type = Veyra::Device::FileListerHelpers::file_type;
using files_type = std::deque<file_type>;

// The texts of the section "File Control".
enum FileControlText : uint4 {
    fc_drive = 1,
    fc_free = 2,
    fc_file_name = 3,
    fc_run_options_column = 4,
    fc_size = 5,
    fc_last_modified = 6,
    fc_send = 7,
    fc_format = 8,
    fc_refresh = 9,
    fc_retrieve = 10,
    fc_run_options = 11,
    fc_delete = 12,
    fc_stop = 13,
    fc_view = 14,
    fc_sending = 16,
    fc_send_failed = 17,
    fc_sent = 18,
    fc_select_send_files = 19,
    fc_receiving = 20,
    fc_receive_failed = 21,
    fc_received = 22,
    fc_select_destination = 23,
    fc_deleting = 24,
    fc_delete_failed = 25,
    fc_deleted = 26,
    fc_delete_question = 27,
    fc_delete_title = 28,
    fc_stopping = 29,
    fc_stop_failed = 30,
    fc_stopped = 31,
    fc_retain_data = 32,
    fc_delete_data = 33,
    fc_stop_title = 34,
    fc_clear_power_up_box = 35,
    fc_run_now_box = 36,
    fc_run_on_power_up_box = 37,
    fc_run_options_title = 38,
    fc_preserve_tables = 39,
    fc_replace_tables = 40,
    fc_restart_box = 41,
    fc_clearing_power_up = 42,
    fc_clear_power_up_failed = 43,
    fc_cleared_power_up = 44,
    fc_setting_power_up = 45,
    fc_set_power_up_failed = 46,
    fc_set_power_up = 47,
    fc_compiling = 48,
    fc_compile_failed = 49,
    fc_compiled = 50,
    fc_format_question = 51,
    fc_format_running_question = 52,
    fc_format_title = 53,
    fc_formatting = 54,
    fc_format_failed = 55,
    fc_formatted = 56,
    fc_stopping_logger = 57,
    fc_stop_logger_failed = 58,
    fc_stopped_logger = 59,
    fc_restarting = 60,
    fc_restart_failed = 61,
    fc_restarted = 62,
    fc_view_retrieving = 63,
    fc_view_failed = 64,
    fc_view_launched = 65,
    fc_state_stopped_power_up = 66,
    fc_state_stopped = 67,
    fc_state_running_power_up = 68,
    fc_state_running = 69,
    fc_state_power_up = 70,
    fc_starting_os = 73,
    fc_start_os_failed = 74,
    fc_started_os = 75,
    fc_overwrite_title = 76,
    fc_overwrite_question = 77,
    fc_proceed = 78,
    fc_no_viewer = 79,
    fc_refused_name = 80,
};
const Tev::LocalStringLoader& file_control_strings();
// The text with %1%, %2% ... filled by number, whatever their order.
StrAsc fc_text(uint4 id, std::initializer_list<const char*> arguments = {});

// The record's parts: the text before the first ":" (its drive) and after it
// (its name on the drive; empty for a drive's own entry).
StrAsc drive_of(const StrAsc& name);
StrAsc name_on_drive(const StrAsc& name);
bool same_drive(const StrAsc& a, const StrAsc& b);
bool same_name(const StrAsc& a, const StrAsc& b);

// Attributes as the page reads them: set only when the logger reported them.
inline bool runs_now(const file_type& f) { return f.run_now_present && f.run_now; }
inline bool runs_on_power_up(const file_type& f) { return f.run_on_power_up_present && f.run_on_power_up; }
// The paused attribute is the listing's attribute 3.
inline bool is_paused(const file_type& f) { return f.flag3_present && f.flag3; }

// "1.235 MB": the largest unit of GB, MB, KB and B not above the count, four
// significant digits.
StrAsc format_byte_size(int8 count);

// The sort orders of the file list.
enum sort_order_type : int4 {
    order_name_up = 0,
    order_name_down = 1,
    order_run_options = 2,
    order_size_up = 3,
    order_size_down = 4,
    order_time_up = 5,
    order_time_down = 6,
};
// The ordering of the order (values outside 1 to 6 sort like 0). A last
// modified text that was not reported or does not parse counts as time 0,
// so every order is a strict weak ordering.
bool file_order_less(const file_type& a, const file_type& b, int4 order);
// The order a click on the column gives after the current one.
int4 next_sort_order(int4 current, int column);
// Column 0 to 3's header: its text, with the arrow when the order is its own.
StrAsc column_header_text(int column, int4 order);
// Whether a column is sized to its contents: some cell has more characters
// than its header (arrow included).
bool fits_contents(const StrAsc& header, const std::vector<StrAsc>& cells);

// The file list's cells.
StrAsc run_options_text(const file_type& file);
// "%c" of the parsed text; empty when not reported or it does not parse.
StrAsc last_modified_text(const file_type& file);
StrAsc size_text(const file_type& file);

// A listing grouped: one entry per drive, in the order the drives first
// appear, without regard to letter case: the drive's own record ("CPU:"),
// or, until that comes, an entry of the drive's name alone; and every record
// that names a file on a drive, in listing order. A file is never taken for
// a drive; a name without a drive is neither.
struct Listing {
    files_type drives;
    files_type all_files;
};
Listing group_listing(const Veyra::Device::FileListerHelpers::files_type& records);
// The drive index kept, or 0 when it is not one of the drives.
int4 checked_drive_index(int4 index, std::size_t drive_count);
// The files of the drive, sorted in the order.
files_type files_of_drive(const Listing& listing, const file_type& drive, int4 order);

// Which buttons are enabled.
struct ButtonInputs {
    bool busy = false;          // a listing or statistics request pending
    int4 drive_index = -1;
    std::size_t drive_count = 0;
    std::size_t selected_count = 0;
    bool selected_is_program = false;   // the one selected file's name
};
struct ButtonStates {
    bool send = false;
    bool format = false;
    bool refresh = false;
    bool retrieve = false;
    bool run_options = false;
    bool remove = false;
    bool stop = false;
    bool operator==(const ButtonStates&) const = default;
};
ButtonStates button_states(const ButtonInputs& in);

// The selected files in the order they were selected: a selected row joins
// at the end, a deselected one leaves by its name. Rows beyond the shown
// files change nothing. True when something changed.
bool select_row(const files_type& shown, files_type& selected, long row);
bool deselect_row(const files_type& shown, files_type& selected, long row);

// The local name a logger file is fetched under: its name on the drive with
// separators and NUL replaced by "_". False (why in `error`) when a part of
// the name is "..", "." or the name is empty, so nothing lands outside the
// chosen folder.
bool local_file_name(const StrAsc& logger_name, StrAsc& local, StrAsc& error);
// The folder, a separator unless it ends with one, and the local name.
StrAsc local_path_in(const StrAsc& folder, const StrAsc& local_name);

} // namespace PanelFileControlHelpers
