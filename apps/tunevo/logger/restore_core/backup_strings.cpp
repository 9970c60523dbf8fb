/*
 * Holds the English texts of the logger backup and gives them out through a single loader, which
 * backup_strings() makes on its first call. Callers look a text up by its BackupText number; those
 * with %1% or %2% are filled in through the loader's format, with the arguments in that order.
 */
#include "apps/tunevo/logger/restore_core/backup_strings.h"

namespace Tev::Tunevo {

namespace {

// A row is the number, the English text and a note that names the placeholders or marks the text
// as HTML, or null where there is nothing to note. A new text needs its number in BackupText, and
// its placeholders must agree with the arguments its callers pass: check_backup_selection gives
// too_many_files one argument. open_failed has no placeholder because the writer joins the reason
// to it. The row with number 0 closes the table and has to stay last.
const LocalStringLoader::EnglishRow backup_table[] = {
    {BackupText::title, "Datalogger Backup", nullptr},
    {BackupText::intro,
     "<p>This wizard will guide you through the process of backing up the configuration\n"
     "of the datalogger.  When it is successfully complete, it will produce a ZIP file that\n"
     "contains the following:</p>\n<ul>\n"
     "  <li>A settings summary configuration file that describes all of the datalogger settings.</li>\n"
     "  <li>All of the datalogger files that you select include, by default, the files on the CPU: drive.</li>\n"
     "</ul>\n"
     "<p><strong>If you choose to back up files from removable drives (CRD: and USB:), then those drives\n"
     "must be present when this file is restored to the datalogger.</strong></p>",
     "HTML"},
    {BackupText::output_file_name, "Output File Name:", nullptr},
    {BackupText::select_output_file, "Select an Output File", nullptr},
    {BackupText::zip_filter, "ZIP files (*.zip)|*.zip", nullptr},
    {BackupText::files_label,
     "Select the datalogger files to back up.\nClick on datalogger drive names to select everything on that drive.",
     nullptr},
    {BackupText::backing_up, "Backing up the datalogger to %1%\n", "%1% is the output path"},
    {BackupText::retrieving, "Retrieving %1%... ", "%1% is the logger's file name"},
    {BackupText::backed_up, "The datalogger has been backed up.\nPress \"Finish\" to continue.", nullptr},
    {BackupText::failed, "failed (%1%)", "%1% is the outcome's text"},
    {BackupText::open_failed, "Failed to open the output file", nullptr},
    {BackupText::overwrite,
     "<p>The output file name, \"%1%\" already exists and will be overwritten\n"
     "if you continue to the end.</p>\n"
     "<p>If you don't want to overwrite the file, click <tt>Back</tt> to change it.\n"
     "Otherwise click <tt>Next</tt> to continue.</p>",
     "HTML; %1% is the output path"},
    {BackupText::retrieving_count, "Retrieving %1% of %2% files",
     "%1% the file's number, %2% the number of selected files"},
    {BackupText::too_many_files,
     "A backup can hold at most %1% files: select fewer files, or back up the rest into a second archive.",
     "%1% is the largest number of files"},
    {BackupText::too_many_bytes,
     "The selected files hold more than 4 GiB, more than a backup can hold: select fewer files, or back up "
     "the rest into a second archive.",
     nullptr},
    {BackupText::not_started, "the retrieval could not start: %1%", "%1% is the reason"},
    {BackupText::server_silent, "the server sent nothing for %1% seconds", "%1% is the time-out in seconds"},
    {BackupText::incomplete, "The backup is incomplete: it lacks %1%.\n",
     "%1% is the list of the logger's file names that did not arrive, separated by commas"},
    {BackupText::incomplete_kept, "The files that arrived were kept in %1%.\n", "%1% is the path of the cut backup"},
    {BackupText::earlier_left, "The earlier backup %1% was left as it was.\n", "%1% is the chosen output path"},
    {0, nullptr, nullptr},
};

} // namespace

const LocalStringLoader& backup_strings()
{
    // Built once, even when several threads make the first call together. The loader is never
    // deleted, so the texts can still be read while other static objects are being destroyed at
    // exit.
    static auto* section = new LocalStringLoader("tunevo", "2.25", "BackupLoggerWizard", backup_table);
    return *section;
}

} // namespace Tev::Tunevo
