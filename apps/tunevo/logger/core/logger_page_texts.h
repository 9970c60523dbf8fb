// The texts of the data monitor page ("Data Monitor") and of the logger
// control page ("PanelLoggerControl"), and the HTML messages built from
// them. Names and reasons that come from the logger are escaped before they
// reach HTML, so a table or compile error holding "<" or "&" reads as sent.
#pragma once

#include "foundation/local_strings.h"
#include "foundation/strings.h"

namespace Tev::Tunevo {

enum DataMonitorText : uint4 {
    monitor_wait_for_tables = 1,
    monitor_record_no = 2,
    monitor_time_stamp = 3,
    monitor_select_table = 4,
    monitor_select_table_hint = 5,
    monitor_read_only = 6,
    monitor_writable = 7,
    monitor_reset_table = 8,
    monitor_reset_question = 9,
    monitor_resetting = 10,
    monitor_reset_failed = 11,
    monitor_reset_done = 12,
    monitor_poll_failed = 14,
    monitor_no_tables = 15,
};
const Tev::LocalStringLoader& data_monitor_strings();

enum LoggerControlText : uint4 {
    control_local_standard = 1,
    control_local_daylight = 2,
    control_utc = 3,
    control_clock_box = 4,
    control_reference_time = 5,
    control_station_time = 6,
    control_difference = 7,
    control_reference_setting = 8,
    control_set_clock = 9,
    control_program_box = 10,
    control_send_hint = 14,
    control_send_program = 15,
    control_abort_program = 42,
    control_retrieve_program = 53,
    control_abort_retrieve = 54,
    control_difference_format = 16,
    control_compiling = 36,
    control_waiting_for_tables = 37,
    control_choose_program = 38,
    control_preparing_send = 39,
    control_clock_failed = 40,
    control_send_aborted = 41,
    control_table_defs_failed = 43,
    control_cancel_question = 44,
    control_cancel_caption = 45,
    control_send_status = 46,
    control_station_name = 47,
    control_change = 48,
    control_format_cpu = 49,
    control_os_sent = 50,
    control_send_failed_caption = 51,
    control_send_failed = 33,
    control_send_progress = 52,
    control_retrieve_failed = 55,
    control_retrieve_failed_caption = 56,
    control_retrieve_progress = 57,
    control_choose_retrieve = 58,
    control_preparing_retrieve = 59,
    control_no_statistics = 60,
    control_retrieved = 61,
};
const Tev::LocalStringLoader& logger_control_strings();

// The monitor's reset texts (9 to 12) with the table name, and the reason
// for 11, escaped.
StrAsc monitor_reset_text(DataMonitorText id, const StrUni& table, const StrAsc& reason = StrAsc());
// Text 14 with the poll's failure description, escaped.
StrAsc monitor_poll_failed_text(const StrAsc& reason);
// Texts 33 and 55 with the client's failure description (a compile error
// of the logger among it), escaped.
StrAsc control_failure_text(LoggerControlText id, const StrAsc& reason);

} // namespace Tev::Tunevo
