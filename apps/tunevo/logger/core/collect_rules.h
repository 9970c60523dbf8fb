// The data collection page's rules: its texts, the collect modes and file
// formats of its choices and what they make of a logger query, the tables
// left out by default, when Start may be pressed, and the names of the data
// files it writes.
#pragma once

#include "foundation/local_strings.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"

namespace Veyra::Device {
class LoggerQueryEx;
}

namespace PanelDataCollectHelpers {

// The texts of the section "Data Collection".
enum DataCollectText : uint4 {
    collect_destination = 1,
    collect_choose_destination = 2,
    collect_mode_label = 3,
    collect_all_data = 4,
    collect_date_range_text = 5,
    collect_recent_interval = 6,
    collect_recent_records = 7,
    collect_file_format = 8,
    collect_format_toa5 = 9,
    collect_format_xml = 10,
    collect_format_tob1 = 11,
    collect_begin_date = 12,
    collect_end_date = 13,
    collect_interval = 14,
    collect_records_count = 15,
    collect_selected = 16,
    collect_file_name = 17,
    collect_view = 18,
    collect_view_destination = 19,
    collect_start = 20,
    collect_started = 21,
    collect_aborted = 22,
    collect_collected = 23,
    collect_complete = 24,
    collect_table_name = 25,
    collect_status = 26,
    collect_open_failed = 27,
};
const Tev::LocalStringLoader& data_collect_strings();

// The data of the collect-mode choice.
enum collect_mode_type : int4 {
    mode_all_data = 0,
    mode_date_range = 1,
    mode_recent_interval = 2,
    mode_recent_records = 3,
};
// The data of the file-format choice (the query's own format numbers).
enum file_format_type : int4 {
    format_toa5 = 2,
    format_tob1 = 3,
    format_xml = 5,
};

// What the page's controls say about the data wanted.
struct CollectParameters {
    int4 mode = mode_all_data;
    int4 format = format_toa5;
    Tev::ZirDate begin;
    Tev::ZirDate end;
    int8 interval_ms = 604800000;   // 7 days
    int8 records_count = 1;
};

// Sets the query's mode with its values and its file format (always with
// option 3). Throws std::invalid_argument "invalid date range" for a begin
// later than the end, "invalid backfill interval" for an interval not above
// 0, "invalid max records" for a count not above 0 (or beyond 32 bits),
// "invalid collect mode" and "invalid file format" for data no choice has.
void configure_query(Veyra::Device::LoggerQueryEx& query, const CollectParameters& parameters);

// Whether a table is chosen when it is listed: all but "Public", "Status" and
// "DataTableInfo" (any letter case).
bool selected_by_default(const StrUni& table);

// Whether Start (or Cancel) can be pressed: a destination, a chosen table and
// values the mode can use (a range whose begin is strictly earlier than its
// end, an interval or a count above 0).
bool start_enabled(bool has_destination, bool any_selected, const CollectParameters& parameters);

// The station name the files carry: the setting's text, else the model's.
StrUni station_for_files(const StrUni& setting_text, const StrUni& model_no);

// A device-supplied name as part of a file name, as UTF-8: a path separator
// or NUL becomes "_" and a name holding ".." is refused
// (std::invalid_argument "invalid file name").
StrAsc file_name_part(const StrUni& name);

// "<station>_<table>_%Y-%m-%dT%H-%M.dat" as UTF-8. The names come from the
// device, so a path separator or NUL in them becomes "_" and a name holding
// ".." is refused (std::invalid_argument "invalid file name"): the file
// stays in the folder it is written to.
StrAsc data_file_name(const StrUni& station, const StrUni& table, const Tev::ZirDate& start);

// The folder and the name joined by one "/".
StrAsc join_folder(const StrAsc& folder, const StrAsc& name);

// The path of the name in the folder, or when a file of that name is there
// already the first free one of "<name less .dat>_2.dat", "_3" and on, so
// that a second collection in the same minute never empties the first file.
StrAsc free_data_path(const StrAsc& folder, const StrAsc& name);

} // namespace PanelDataCollectHelpers
