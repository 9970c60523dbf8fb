#include "apps/tunevo/logger/core/recovery_strings.h"

namespace DataRecoveryHelpers {

namespace {

const Tev::LocalStringLoader::EnglishRow recovery_table[] = {
    {RecoveryText::title, "Datalogger Data Recovery", nullptr},
    {RecoveryText::intro,
     "<p>This wizard will guide you through the process of recovering data from the datalogger\n"
     "after its program has been inadvertently stopped.  In order for this procedure to succeed,\n"
     "the following conditions need to be met:</p>\n"
     "<ol>\n"
     "  %1%\n"
     "  <li>The datalogger needs to have the same networking configuration and peripherals that\n"
     "  it had when the data was first logged.</li>\n"
     "  <li>The datalogger needs to have the same settings that it had when the data was first\n"
     "  logged.</li>\n"
     "  <li>The datalogger must not have overwritten the data.</li>\n"
     "</ol>\n",
     "HTML; %1% is an extra list item of the device type, often empty"},
    {RecoveryText::select_program, "Select the Program to Compile", nullptr},
    {RecoveryText::send_button, "Send ...", nullptr},
    {RecoveryText::compiling, "Waiting for the datalogger to compile %1%\n  Please wait ...", "%1% is the program"},
    {RecoveryText::compile_failed, "Failed to compile %1%: %2%", "%1% is the program, %2% the reason"},
    {RecoveryText::compiled, "The datalogger has compiled %1%:\n%2%\n%3%\nClick Next to continue.",
     "%1% the running program, %2% the compile result, %3% the operating system version"},
    {RecoveryText::destination, "Destination Directory", nullptr},
    {RecoveryText::destination_help,
     "<p><b>Destination Directory</b></p>\n<p>Specify the directory where recovered data files will get written.</p>",
     "HTML"},
    {RecoveryText::station, "Station Name", nullptr},
    {RecoveryText::station_help,
     "<p><b>Station Name</b></p>\n<p>Specify the station name that will form the prefix of the data files.</p>",
     "HTML"},
    {RecoveryText::midnight, "Midnight is 24:00", nullptr},
    {RecoveryText::midnight_help,
     "<p><b>Midnight is 24:00</b></p>\n<p>Click this check box if midnight time stamps are to be formatted as 24:00\n"
     "on the previous day.</p>",
     "HTML"},
    {RecoveryText::table_column, "Table", nullptr},
    {RecoveryText::progress_column, "Progress", nullptr},
    {RecoveryText::file_column, "File Name", nullptr},
    {RecoveryText::view, "&View", nullptr},
    {RecoveryText::show_in_folder, "Show in &Folder", nullptr},
    {RecoveryText::final_disposition, "Select the Final Disposition", nullptr},
    {RecoveryText::resume_choice, "Resume the program and leave the recovered data in the tables.", nullptr},
    {RecoveryText::recompile_choice, "Recompile the program and reinitialize the data tables.", nullptr},
    {RecoveryText::resuming,
     "Waiting for the datalogger to resume the program.\n"
     "The recovered data will remain in the datalogger's final storage tables.\n  Please wait ...",
     nullptr},
    {RecoveryText::recompiling,
     "Waiting for the datalogger to recompile the program.\n"
     "The datalogger's final storage tables will be reinitialized.\n  Please wait ...",
     nullptr},
    {RecoveryText::completed,
     "The datalogger has completed its compile operation for \"%1%\".\n%2%\nClick on Finish to exit this wizard.",
     "%1% the running program, %2% the compile result"},
    {RecoveryText::send_title, "Send Program to Datalogger", nullptr},
    {RecoveryText::sending, "Sending %1% to the datalogger.", "%1% is the local file"},
    {RecoveryText::failed, "Failed: %1%", "%1% is the reason"},
    {RecoveryText::no_program_chosen, "Choose the program to compile, or send one.", nullptr},
    {RecoveryText::listing_failed, "The datalogger's files could not be listed: %1%", "%1% is the reason"},
    {RecoveryText::send_failed, "The program could not be sent: %1%", "%1% is the reason"},
    {RecoveryText::statistics_failed,
     "The datalogger compiled %1%, but its program statistics could not be read: %2%\n"
     "Click Back to try again.",
     "%1% is the program, %2% the reason"},
    {RecoveryText::tables_failed, "The datalogger's tables could not be listed: %1%", "%1% is the reason"},
    {RecoveryText::nothing_to_collect, "The datalogger holds no tables to collect.", nullptr},
    {RecoveryText::definition_failed, "No definition: %1%", "%1% is the reason"},
    {RecoveryText::viewer_failed, "No program could be started to show %1%", "%1% is the file"},
    {RecoveryText::collecting, "Collecting %1% ...", "%1% is the table"},
    {RecoveryText::collected, "All tables have been collected. Click Next to continue.", nullptr},
    {RecoveryText::definition_outcome, "the server gave no reason", nullptr},
    {RecoveryText::definition_outcome + 2, "the station has no table of that name", nullptr},
    {RecoveryText::definition_outcome + 3, "the log-on was refused", nullptr},
    {RecoveryText::definition_outcome + 4, "the server session failed", nullptr},
    {RecoveryText::definition_outcome + 5, "the server has no such station", nullptr},
    {RecoveryText::definition_outcome + 6, "the server does not support this", nullptr},
    {RecoveryText::definition_outcome + 7, "blocked by the server's security", nullptr},
    {RecoveryText::tables_outcome, "the server gave no reason", nullptr},
    {RecoveryText::tables_outcome + 1, "the server session failed", nullptr},
    {RecoveryText::tables_outcome + 2, "the log-on was refused", nullptr},
    {RecoveryText::tables_outcome + 3, "blocked by the server's security", nullptr},
    {RecoveryText::tables_outcome + 4, "the server has no such device", nullptr},
    {RecoveryText::tables_outcome + 5, "the server does not support this", nullptr},
    {RecoveryText::files_outcome, "the server gave no reason", nullptr},
    {RecoveryText::files_outcome + 2, "the log-on was refused", nullptr},
    {RecoveryText::files_outcome + 3, "the server session failed", nullptr},
    {RecoveryText::files_outcome + 4, "the server has no such device", nullptr},
    {RecoveryText::files_outcome + 5, "blocked by the server's security", nullptr},
    {RecoveryText::files_outcome + 6, "the server does not support this", nullptr},
    {RecoveryText::files_outcome + 7, "communication with the datalogger failed", nullptr},
    {RecoveryText::files_outcome + 8, "communication with the datalogger is disabled", nullptr},
    {RecoveryText::files_outcome + 9, "blocked by the datalogger's security", nullptr},
    {RecoveryText::resumed,
     "The datalogger has resumed \"%1%\"; the recovered data remains in its final storage tables.\n%2%\n"
     "Click on Finish to exit this wizard.",
     "%1% the running program, %2% the compile result"},
    {RecoveryText::resume_failed,
     "The datalogger did not resume %1%: %2%\nIts program stays stopped: click Back and Next to try again.",
     "%1% is the program, %2% the reason"},
    {RecoveryText::recompile_failed,
     "The datalogger did not recompile %1%: %2%\nIts program stays stopped: click Back and Next to try again.",
     "%1% is the program, %2% the reason"},
    {RecoveryText::stalled, "no records came from the datalogger for %1% s", "%1% is the number of seconds"},
    {RecoveryText::cancel_stopped,
     "The datalogger's program was compiled for the recovery and stays stopped until the last page of this "
     "wizard resumes or recompiles it.\n\nLeave the data recovery now?",
     nullptr},
    {RecoveryText::cancel_collecting,
     "The collection stops: the table being collected and the tables after it are not written.\n"
     "The datalogger's program was compiled for the recovery and stays stopped until the last page of this "
     "wizard resumes or recompiles it.\n\nLeave the data recovery now?",
     nullptr},
    {RecoveryText::incomplete_kept, "%1%; %2% records kept", "%1% the failure, %2% the records written"},
    {RecoveryText::stopped, "the collection was stopped", nullptr},
    {RecoveryText::not_named, "the collected table could not take the name %1%: %2%",
     "%1% the data file, %2% the reason"},
    {RecoveryText::collection_ended,
     "The collection has ended, but %1% of %2% tables could not be collected (see their rows). Click Next to "
     "continue.",
     "%1% the tables that failed, %2% all tables"},
    {0, nullptr, nullptr},
};

} // namespace

const Tev::LocalStringLoader& recovery_strings()
{
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "DataRecoveryWizard", recovery_table);
    return *section;
}

StrAsc definition_failure(uint4 outcome)
{
    return recovery_strings().get_string(RecoveryText::definition_outcome + (outcome >= 2 && outcome <= 7 ? outcome : 0));
}

StrAsc tables_failure(uint4 outcome)
{
    return recovery_strings().get_string(RecoveryText::tables_outcome + (outcome >= 1 && outcome <= 5 ? outcome : 0));
}

StrAsc files_failure(uint4 outcome)
{
    return recovery_strings().get_string(RecoveryText::files_outcome + (outcome >= 2 && outcome <= 9 ? outcome : 0));
}

} // namespace DataRecoveryHelpers
