/*
 * Holds the decisions behind the file control page: how a logger's flat listing becomes drives and
 * sorted, formatted rows, and what may be done with them. group_listing splits the records by the
 * text before the colon, files_of_drive picks and sorts one drive's files, and the text functions
 * turn their fields into cells. Selection is a separate list of record copies that select_row and
 * deselect_row change, and its size feeds button_states. The only state kept here is the string
 * loader, created on first use and shared by the functions that need a text.
 */
#include "apps/tunevo/logger/core/file_control_rules.h"

#include "foundation/file_system.h"
#include "foundation/zir_date.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <locale>
#include <sstream>

namespace PanelFileControlHelpers {

namespace {

// Rows are tied to their texts by id, and the row with id 0 and null pointers ends the table.
// Placeholders are numbered by argument, not by place in the text: fc_receive_failed shows the
// local path, %3%, ahead of the reason, %2%, so callers must pass logger file, reason, local path.
const Tev::LocalStringLoader::EnglishRow file_control_table[] = {
    {fc_drive, "Drive", nullptr},
    {fc_free, "Free", nullptr},
    {fc_file_name, "File Name", nullptr},
    {fc_run_options_column, "Run Options", nullptr},
    {fc_size, "Size", nullptr},
    {fc_last_modified, "Last Modified", nullptr},
    {fc_send, "&Send", nullptr},
    {fc_format, "&Format", nullptr},
    {fc_refresh, "Refres&h", nullptr},
    {fc_retrieve, "&Retrieve", nullptr},
    {fc_run_options, "Run &Options", nullptr},
    {fc_delete, "De&lete", nullptr},
    {fc_stop, "S&top", nullptr},
    {fc_view, "&View", nullptr},
    {fc_sending, "Sending \"%1%\" to %2%", "local path, drive"},
    {fc_send_failed, "Failed to send \"%1%:\n%2%", "local path, reason"},
    {fc_sent, "Sent \"%1%\" to %2%", "local path, drive"},
    {fc_select_send_files, "Select the files to send", nullptr},
    {fc_receiving, "Receiving \"%1%\" to \"%2%\"", "logger file, local path"},
    {fc_receive_failed, "Failed to receive \"%1%\" to \"%3%\": \"%2%\"", "logger file, reason, local path"},
    {fc_received, "Received file \"%1%\" to \"%2%\"", "logger file, local path"},
    {fc_select_destination, "Select the destination directory", nullptr},
    {fc_deleting, "Delete \"%1%\"", nullptr},
    {fc_delete_failed, "Delete \"%1%\" failed: \"%2%\"", nullptr},
    {fc_deleted, "\"%1%\" deleted", nullptr},
    {fc_delete_question, "<p>Do you want to delete the following files?</p>\n", "HTML"},
    {fc_delete_title, "Delete Confirmation", nullptr},
    {fc_stopping, "Stopping the program %1%", nullptr},
    {fc_stop_failed, "Stop program failed %1%:\n%2%", nullptr},
    {fc_stopped, "Program stopped%1%", nullptr},
    {fc_retain_data, "Retain Data", nullptr},
    {fc_delete_data, "Delete Data", nullptr},
    {fc_stop_title, "Stop Program Options", nullptr},
    {fc_clear_power_up_box, "Clear Run on Power Up", nullptr},
    {fc_run_now_box, "Run Now", nullptr},
    {fc_run_on_power_up_box, "Run on Power Up", nullptr},
    {fc_run_options_title, "Run Options", nullptr},
    {fc_preserve_tables, "Preserve existing data tables if possible", nullptr},
    {fc_replace_tables, "Replace existing data tables", nullptr},
    {fc_restart_box, "Restart", nullptr},
    {fc_clearing_power_up, "Clear run on power up%1%", nullptr},
    {fc_clear_power_up_failed, "Clear run on power up failed%1%: %2%", nullptr},
    {fc_cleared_power_up, "Clear run on power up complete%1%", nullptr},
    {fc_setting_power_up, "Set run on power up: \"%1%\"", nullptr},
    {fc_set_power_up_failed, "Set run on power up \"%1%\" failed: \"%2%\"", nullptr},
    {fc_set_power_up, "Set run on power up: \"%1%\" complete.", nullptr},
    {fc_compiling, "Compiling \"%1%\"", nullptr},
    {fc_compile_failed, "Compile \"%1%\" failed: \"%2%\"", nullptr},
    {fc_compiled, "Compile \"%1%\" complete", nullptr},
    {fc_format_question, "Formatting will delete all data on the selected device\nAre you sure you want to proceed?",
     nullptr},
    {fc_format_running_question,
     "Stopping program %1% and formatting will delete all data on the selected device\nAre you sure you want to "
     "proceed?",
     nullptr},
    {fc_format_title, "Confirm Format", nullptr},
    {fc_formatting, "Formatting %1%", nullptr},
    {fc_format_failed, "Format %1% failed: \"%2%\"", nullptr},
    {fc_formatted, "Formatted %1%", nullptr},
    {fc_stopping_logger, "Stopping the logger program%1%", nullptr},
    {fc_stop_logger_failed, "Stop program failed: \"%2%\"%1%", nullptr},
    {fc_stopped_logger, "Program stopped%1%", nullptr},
    {fc_restarting, "Restarting a stopped program %1%", nullptr},
    {fc_restart_failed, "Restart%1% failed: \"%2%\"", nullptr},
    {fc_restarted, "Restart%1% complete", nullptr},
    {fc_view_retrieving, "Retrieving \"%1%\" to view.", nullptr},
    {fc_view_failed, "Failed to retrieve \"%1%\": \"%2%\".", nullptr},
    {fc_view_launched, "Retrieved \"%1%\" and launched an application to view it.", nullptr},
    {fc_state_stopped_power_up, "Stopped, Power Up", nullptr},
    {fc_state_stopped, "Stopped", nullptr},
    {fc_state_running_power_up, "Running, Power Up", nullptr},
    {fc_state_running, "Running", nullptr},
    {fc_state_power_up, "Power Up", nullptr},
    {fc_starting_os, "Starting the operating system \"%1%\"", nullptr},
    {fc_start_os_failed, "Failed to start the operating system \"%1%\": \"%2%\".", nullptr},
    {fc_started_os, "Operating system started \"%1%\"", nullptr},
    {fc_overwrite_title, "Confirm Files Overwrite", nullptr},
    {fc_overwrite_question,
     "One or more of the selected files already exist in \n\"%1%\".\nDo you want to proceed with the "
     "retrieval?\nIf you want to leave a particular file alone, you\ncan uncheck that name in the list below.",
     "destination folder"},
    {fc_proceed, "Proceed", nullptr},
    {fc_no_viewer, "Retrieved \"%1%\" but no program could be started to view it.", nullptr},
    {fc_refused_name, "the name cannot be a local file name", nullptr},
    {0, nullptr, nullptr},
};

// Five spaces and one three-byte UTF-8 character, so an arrow adds 6 to a header's char_count but
// 8 to its length in bytes.
const char* const arrow_up = "     \xE2\x96\xB2";
const char* const arrow_down = "     \xE2\x96\xBC";

// The characters of a UTF-8 text.
std::size_t char_count(const StrAsc& text)
{
    // Bytes of the form 10xxxxxx continue a character begun earlier, so they are skipped and only
    // each character's first byte is counted.
    std::size_t count = 0;
    for (char c : text.view())
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// Compares byte by byte without regard to ASCII letter case and returns -1, 0 or 1. When one name
// begins with the other, the shorter comes first: "data" before "DATA1".
int compare_names(const StrAsc& a, const StrAsc& b)
{
    std::size_t n = std::min(a.length(), b.length());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast matters: toupper is undefined for a negative char, which bytes above 127 would
        // be where char is signed.
        int x = std::toupper(static_cast<unsigned char>(a.c_str()[i]));
        int y = std::toupper(static_cast<unsigned char>(b.c_str()[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.length() == b.length() ? 0 : (a.length() < b.length() ? -1 : 1);
}

// Never throws for a text that does not parse. An exception escaping from here would break off the
// sort in files_of_drive.
int8 modified_time(const file_type& file)
{
    if (!file.last_modified_present || file.last_modified.empty())
        return 0;
    try {
        return Tev::ZirDate::from_str(file.last_modified.c_str()).get_count();
    } catch (std::exception&) {
        return 0;
    }
}

} // namespace

const Tev::LocalStringLoader& file_control_strings()
{
    // The loader is never deleted, so texts stay available even while other static objects are
    // destroyed at exit. The initialisation runs once, also with several threads.
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "File Control", file_control_table);
    return *section;
}

StrAsc fc_text(uint4 id, std::initializer_list<const char*> arguments)
{
    return file_control_strings().format(id, arguments);
}

// A name without a colon counts as a drive name as a whole. Its name_on_drive is then empty, just
// like that of "CPU:", so callers that must tell the two apart have to look for the colon
// themselves, as group_listing does.
StrAsc drive_of(const StrAsc& name)
{
    uint4 colon = name.find(":");
    return colon == StrAsc::npos ? name : name.sub(0, colon);
}

StrAsc name_on_drive(const StrAsc& name)
{
    uint4 colon = name.find(":");
    return colon == StrAsc::npos ? StrAsc() : name.sub(colon + 1);
}

bool same_name(const StrAsc& a, const StrAsc& b) { return a.length() == b.length() && a.compare(b, false) == 0; }

// Accepts a drive entry and a file name alike, since both are cut at the colon first: "CPU:"
// matches "CPU:a.dat".
bool same_drive(const StrAsc& a, const StrAsc& b) { return same_name(drive_of(a), drive_of(b)); }

StrAsc format_byte_size(int8 count)
{
    struct Unit {
        int8 size;
        const char* name;
    };
    static constexpr Unit units[] = {{1000000000, "GB"}, {1000000, "MB"}, {1000, "KB"}, {1, "B"}};
    // Bytes are the fallback for counts below 1, which no unit in the table fits: 0 gives "0 B".
    Unit unit = units[3];
    // The units run from large to small, so the first one that fits is the largest. 1234567 skips
    // GB, stops at MB and becomes 1.234567, printed as "1.235 MB".
    for (const Unit& each : units) {
        if (each.size <= count) {
            unit = each;
            break;
        }
    }
    std::ostringstream out;
    // Keeps the decimal point and leaves out digit grouping whatever the global locale is.
    out.imbue(std::locale::classic());
    out.precision(4);
    out << double(count) / double(unit.size) << ' ' << unit.name;
    return StrAsc(out.str().c_str());
}

// The descending orders swap the operands instead of negating the result. A negated "less" would
// call equal files less than each other, which std::sort does not allow.
bool file_order_less(const file_type& a, const file_type& b, int4 order)
{
    switch (order) {
    case order_name_down:
        return compare_names(b.name, a.name) < 0;
    case order_run_options:
        // Running files come first, and within each group the power-up files lead: running with
        // power-up, running, power-up, neither. Files with the same attributes tie.
        if (runs_now(a) != runs_now(b))
            return runs_now(a);
        return runs_on_power_up(a) && !runs_on_power_up(b);
    case order_size_up:
        return a.size < b.size;
    case order_size_down:
        return b.size < a.size;
    case order_time_up:
        return modified_time(a) < modified_time(b);
    case order_time_down:
        return modified_time(b) < modified_time(a);
    default:
        return compare_names(a.name, b.name) < 0;
    }
}

// A click on the column already sorted upwards turns it downwards; otherwise its upward order is
// chosen. From order_size_down, column 2 gives order_size_up and column 0 gives order_name_up. Run
// options has a single order, so clicking it again changes nothing.
int4 next_sort_order(int4 current, int column)
{
    switch (column) {
    case 0:
        return current == order_name_up ? order_name_down : order_name_up;
    case 1:
        return order_run_options;
    case 2:
        return current == order_size_up ? order_size_down : order_size_up;
    case 3:
        return current == order_time_up ? order_time_down : order_time_up;
    default:
        return order_name_up;
    }
}

StrAsc column_header_text(int column, int4 order)
{
    // Relies on the four header ids being consecutive from fc_file_name, in column order.
    StrAsc text = file_control_strings().get_string(uint4(fc_file_name + column));
    // Both arrays are indexed by sort order and must follow sort_order_type. Order 4, size down,
    // has column 2 and false, so column 2 gets the down arrow.
    static constexpr int column_of[] = {0, 0, 1, 2, 2, 3, 3};
    static constexpr bool up[] = {true, false, true, true, false, true, false};
    // The range test comes first because it guards the array access. An order outside it shows no
    // arrow, though file_order_less sorts it by name.
    if (order >= 0 && order <= 6 && column_of[order] == column)
        text.append(up[order] ? arrow_up : arrow_down);
    return text;
}

bool fits_contents(const StrAsc& header, const std::vector<StrAsc>& cells)
{
    // Counts characters rather than bytes, so accented names do not look wider than they are. A
    // cell exactly as long as the header does not count, and a column without cells gives false.
    std::size_t limit = char_count(header);
    return std::any_of(cells.begin(), cells.end(), [&](const StrAsc& cell) { return char_count(cell) > limit; });
}

StrAsc run_options_text(const file_type& file)
{
    // The paused bit changes the text only together with running: 1 + 4 = 5 reads "Stopped", and 7
    // adds power-up. Paused without running, 4 or 6, leaves the cell empty.
    int key = (runs_now(file) ? 1 : 0) + (runs_on_power_up(file) ? 2 : 0) + (is_paused(file) ? 4 : 0);
    switch (key) {
    case 1:
        return file_control_strings().get_string(fc_state_running);
    case 2:
        return file_control_strings().get_string(fc_state_power_up);
    case 3:
        return file_control_strings().get_string(fc_state_running_power_up);
    case 5:
        return file_control_strings().get_string(fc_state_stopped);
    case 7:
        return file_control_strings().get_string(fc_state_stopped_power_up);
    default:
        return StrAsc();
    }
}

StrAsc last_modified_text(const file_type& file)
{
    // The same tests as in modified_time, so a cell left blank here belongs to a file that sorts
    // as time 0.
    if (!file.last_modified_present || file.last_modified.empty())
        return StrAsc();
    try {
        Tev::ZirDate when = Tev::ZirDate::from_str(file.last_modified.c_str());
        StrAsc text;
        when.format(text, "%c");
        return text;
    } catch (std::exception&) {
        return StrAsc();
    }
}

// A reported size of 0 shows as "0 B", which keeps it apart from an unreported one, shown as an
// empty cell.
StrAsc size_text(const file_type& file) { return file.size_present ? format_byte_size(file.size) : StrAsc(); }

// Works in one pass whatever the order of the records. With "CPU:a.dat" first, a bare entry "CPU:"
// is made up for the drive; when the record "CPU:" comes later, it replaces that entry in place,
// so the drive keeps its position.
Listing group_listing(const Veyra::Device::FileListerHelpers::files_type& records)
{
    Listing listing;
    // Whether the drive's entry came from a record of the drive itself.
    std::vector<bool> own_record;
    for (const file_type& record : records) {
        if (record.name.find(":") >= record.name.length())
            continue;   // names no drive: neither a drive nor a file of one
        const bool names_drive = name_on_drive(record.name).empty();
        if (!names_drive)
            listing.all_files.push_back(record);
        auto known = std::find_if(listing.drives.begin(), listing.drives.end(),
                                  [&](const file_type& drive) { return same_drive(drive.name, record.name); });
        if (known == listing.drives.end()) {
            file_type drive;
            if (names_drive)
                drive = record;
            else
                drive.name = drive_of(record.name) + ":";
            // Both containers grow together, since own_record is looked up by the drive's
            // position.
            listing.drives.push_back(drive);
            // Only the first record of a drive itself is taken. Once the flag is set, further ones
            // leave the entry alone.
            own_record.push_back(names_drive);
        } else if (names_drive && !own_record[std::size_t(known - listing.drives.begin())]) {
            *known = record;
            own_record[std::size_t(known - listing.drives.begin())] = true;
        }
    }
    return listing;
}

// The sign is tested before the cast, which would turn -1 into a huge number. With no drives the
// result is still 0, so the caller must check for an empty list before using it as an index.
int4 checked_drive_index(int4 index, std::size_t drive_count)
{
    return index < 0 || std::size_t(index) >= drive_count ? 0 : index;
}

// Returns copies, so sorting leaves the listing in its original order. Files that tie may come out
// in any order, as std::sort is not stable.
files_type files_of_drive(const Listing& listing, const file_type& drive, int4 order)
{
    files_type files;
    for (const file_type& file : listing.all_files)
        if (same_drive(file.name, drive.name))
            files.push_back(file);
    std::sort(files.begin(), files.end(),
              [order](const file_type& a, const file_type& b) { return file_order_less(a, b, order); });
    return files;
}

ButtonStates button_states(const ButtonInputs& in)
{
    // Tests the index against the count because checked_drive_index also returns 0 when there are
    // no drives.
    bool drive_ok = in.drive_index >= 0 && std::size_t(in.drive_index) < in.drive_count;
    bool idle = !in.busy;
    ButtonStates states;
    states.refresh = idle;
    states.format = idle && drive_ok;
    states.send = idle && drive_ok;
    states.retrieve = idle && in.selected_count > 0;
    // Run options apply to one program at a time, while retrieve and remove take any number of
    // files.
    states.run_options = idle && in.selected_count == 1 && in.selected_is_program;
    states.remove = idle && in.selected_count > 0;
    // Needs neither a drive nor a selection, since the stop operations name no file.
    states.stop = idle;
    return states;
}

bool select_row(const files_type& shown, files_type& selected, long row)
{
    if (row < 0 || std::size_t(row) >= shown.size())
        return false;
    // Appends without looking for an earlier entry, so a row should be passed once each time it
    // becomes selected.
    selected.push_back(shown[std::size_t(row)]);
    return true;
}

bool deselect_row(const files_type& shown, files_type& selected, long row)
{
    if (row < 0 || std::size_t(row) >= shown.size())
        return false;
    // The selection is in its own order, so the row number cannot be used there; the name finds
    // the entry. Only the first match is removed.
    const StrAsc& name = shown[std::size_t(row)].name;
    auto found =
        std::find_if(selected.begin(), selected.end(), [&](const file_type& file) { return same_name(file.name, name); });
    if (found == selected.end())
        return false;
    selected.erase(found);
    return true;
}

// "CPU:a/b.dat" becomes "a_b.dat", while "CPU:../b.dat" is refused. The text in error is set only
// on refusal.
bool local_file_name(const StrAsc& logger_name, StrAsc& local, StrAsc& error)
{
    StrAsc name = name_on_drive(logger_name);
    local = StrAsc();
    std::string part;
    bool refused = name.empty();
    // Judges the text between two separators as a whole, so "a..b" passes where ".." alone does
    // not.
    auto end_part = [&] {
        if (part == "." || part == "..")
            refused = true;
        part.clear();
    };
    for (char c : name.view()) {
        if (c == '/' || c == '\\' || c == '\0') {
            end_part();
            local.append('_');
        } else {
            part += c;
            local.append(c);
        }
    }
    // The last part has no separator after it and would otherwise go unchecked: in "CPU:a/.." the
    // dots are seen only here.
    end_part();
    // Clears what the loop had gathered, so a caller never gets a partial name along with false.
    if (refused) {
        local = StrAsc();
        error = file_control_strings().get_string(fc_refused_name);
        return false;
    }
    return true;
}

StrAsc local_path_in(const StrAsc& folder, const StrAsc& local_name)
{
    // Works on a copy because the separator is added in place.
    StrAsc path = folder;
    Tev::add_path_separator(path);
    path.append(local_name);
    return path;
}

} // namespace PanelFileControlHelpers
