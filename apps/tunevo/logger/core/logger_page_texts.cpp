/*
 * Holds the English texts of two pages in tables keyed by the ids of the header's enums, and wraps
 * each table in a string loader that is built on first use. The message functions pass the
 * caller's names and reasons through escaped and then have the loader fill them into the
 * placeholders of the chosen row. Text that contains tags is meant for a place that renders HTML.
 */
#include "apps/tunevo/logger/core/logger_page_texts.h"

#include "foundation/html.h"

namespace Tev::Tunevo {

namespace {

// The table is handed over without a length, so the row with id 0 and null text has to stay last
// and new rows go above it. The placeholders are numbered by argument: in the reset failure %1% is
// the table and %2% the reason. The polling text puts its own full stop after the reason.
const Tev::LocalStringLoader::EnglishRow monitor_table[] = {
    {monitor_wait_for_tables, "Please wait while table definitions are retrieved...", nullptr},
    {monitor_record_no, "Record No", nullptr},
    {monitor_time_stamp, "Time Stamp", nullptr},
    {monitor_select_table, "Select a table in the list to the left.", nullptr},
    {monitor_select_table_hint, "Select a table to display", nullptr},
    {monitor_read_only, "This value is read-only", nullptr},
    {monitor_writable, "This value can be changed by pressing <tt>F2</tt> or by double-clicking with the mouse",
     nullptr},
    {monitor_reset_table, "&Reset Table", nullptr},
    {monitor_reset_question,
     "<font color=\"red\"><p>We are about to reset table <tt>%1%</tt> in the datalogger.\nDoing so will destroy any "
     "data presently stored in that table.</p></font>\n<p>Are you certain that you want to proceed?</p>",
     nullptr},
    {monitor_resetting, "Sending the command to the datalogger to reset table <tt>%1%</tt>.  Please wait...", nullptr},
    {monitor_reset_failed, "<p>The attempt to reset table <tt>%1%</tt> failed due to the following reason:</p>\n<p>%2%</p>",
     nullptr},
    {monitor_reset_done, "<p>Table <tt>%1%</tt> was successfully reset</p>", nullptr},
    {monitor_poll_failed, "<p>Data polling failed for the following reason:</p>\n<p>%1%.</p>", nullptr},
    {monitor_no_tables, "The logger has no tables to monitor: it runs no program that stores data.", nullptr},
    {0, nullptr, nullptr},
};

// Each row carries its own id, and the ids do not rise from row to row: 42 comes after 15, and 33
// after 51. The difference text holds a "%.2f" mark where other rows use numbered placeholders. An
// ampersand before a letter in a label marks its keyboard shortcut.
const Tev::LocalStringLoader::EnglishRow control_table[] = {
    {control_local_standard, "Local Standard Time", nullptr},
    {control_local_daylight, "Local Daylight Time", nullptr},
    {control_utc, "UTC (Greenwich Mean Time)", nullptr},
    {control_clock_box, "Datalogger Clock", nullptr},
    {control_reference_time, "Reference Time:", nullptr},
    {control_station_time, "Station Time:", nullptr},
    {control_difference, "Difference:", nullptr},
    {control_reference_setting, "Reference Clock Setting:", nullptr},
    {control_set_clock, "Set Cloc&k", nullptr},
    {control_program_box, "Logger Program", nullptr},
    {control_send_hint, "Click \"Send Program\" to send a new program.", nullptr},
    {control_send_program, "Send &Program", nullptr},
    {control_abort_program, "Abort &Program", nullptr},
    {control_retrieve_program, "&Retrieve Program", nullptr},
    {control_abort_retrieve, "Abort &Retrieve", nullptr},
    {control_difference_format, "%.2f seconds", nullptr},
    {control_compiling, "The logger is resetting and compiling the program", nullptr},
    {control_waiting_for_tables,
     "Waiting for the logger to compile the program and to send its table definitions.", nullptr},
    {control_choose_program, "Choose a Program File", nullptr},
    {control_preparing_send, "Preparing to send the program", nullptr},
    {control_clock_failed, "Clock check with the datalogger failed", nullptr},
    {control_send_aborted, "Program file send aborted", nullptr},
    {control_table_defs_failed, "Failed to read the datalogger table definitions", nullptr},
    {control_cancel_question,
     "Cancelling the Program File Send can leave the datalogger in\nan inconsistent state.  Are you sure that you "
     "want to cancel this\noperation?",
     nullptr},
    {control_cancel_caption, "Cancel Program File Send?", nullptr},
    {control_send_status, "Program Send Status:", nullptr},
    {control_station_name, "Station Name:", nullptr},
    {control_change, "Chan&ge", nullptr},
    {control_format_cpu, "&Format CPU", nullptr},
    {control_os_sent,
     "The operating system has been sent.\nSince this may affect the datalogger's settings,\nthe connection will be "
     "closed.",
     nullptr},
    {control_send_failed_caption, "Program File Send Failed", nullptr},
    {control_send_failed, "<p>Program file send failed:</p>\n<p>%1%</p>\n", nullptr},
    {control_send_progress, "Sent %1% bytes out of %2%", nullptr},
    {control_retrieve_failed, "<p>Program file retrieve failed:</p>\n<p>%1%</p>\n", nullptr},
    {control_retrieve_failed_caption, "Program File Retrieve Failed", nullptr},
    {control_retrieve_progress, "Received %1% bytes", nullptr},
    {control_choose_retrieve, "Specify the File to Retrieve", nullptr},
    {control_preparing_retrieve, "Preparing to retrieve the program.", nullptr},
    {control_no_statistics, "The logger has not reported a program yet.", nullptr},
    {control_retrieved, "The program was retrieved into %1%.", "%1% is the file chosen"},
    {0, nullptr, nullptr},
};

// Applied to the arguments and not to the finished message, because the tags in the table rows
// have to survive.
StrAsc escaped(const StrAsc& text)
{
    return Tev::Html::escape(text, true);
}

} // namespace

const Tev::LocalStringLoader& data_monitor_strings()
{
    // Built once, on the first call, and never deleted, so the reference stays valid even while
    // static objects are destroyed at exit.
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "Data Monitor", monitor_table);
    return *section;
}

const Tev::LocalStringLoader& logger_control_strings()
{
    // The ids of the two pages overlap: 9 is the reset question in the monitor's table and the
    // clock button here. An id must therefore go to the loader of its own page.
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "PanelLoggerControl", control_table);
    return *section;
}

// The reason is passed along for whichever id is given, but of the reset texts only
// monitor_reset_failed has a %2% to show it.
StrAsc monitor_reset_text(DataMonitorText id, const StrUni& table, const StrAsc& reason)
{
    // The argument list holds bare pointers, so the strings behind them must last through the
    // call. The name is kept in a local, and the temporary made for the reason lives until the
    // return expression is complete.
    const StrAsc name = escaped(table.to_utf8());
    return data_monitor_strings().format(id, {name.c_str(), escaped(reason).c_str()});
}

StrAsc monitor_poll_failed_text(const StrAsc& reason)
{
    return data_monitor_strings().format(monitor_poll_failed, {escaped(reason).c_str()});
}

// The id must name a row whose single placeholder is the reason, as the send and retrieve failures
// do.
StrAsc control_failure_text(LoggerControlText id, const StrAsc& reason)
{
    return logger_control_strings().format(id, {escaped(reason).c_str()});
}

} // namespace Tev::Tunevo
