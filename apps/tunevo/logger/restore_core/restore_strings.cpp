/*
 * Holds the English texts of the restore and of the deployment section in two tables, and hands
 * out each table through a loader of its own, built on the first call. The restore code asks for a
 * text by number, either as it stands (get_string) or with its placeholders filled in (format).
 * The log is put together from such pieces, so their blanks and line breaks are part of its
 * layout. A number counts only within its own table and must go to that table's loader.
 */
#include "apps/tunevo/logger/restore_core/restore_strings.h"

namespace Tev::Tunevo {

namespace {

// A row holds the number, the English text and a note on its placeholders or markup, nullptr where
// there is none; the zero row closes the table and must stay last. The sending, compiling and
// setting_power_up texts end in a blank instead of a line break, because the success text follows
// on the same line: "Sending a.cr1... Success". The incomplete and complete texts have no break at
// their end, as they also label the progress bar. Both missing_files texts put %1% straight after
// the colon, since the list begins each name with its own line break.
const LocalStringLoader::EnglishRow restore_table[] = {
    {RestoreText::title, "Datalogger Restore", nullptr},
    {RestoreText::intro,
     "<p>This wizard will guide you through the process of restoring the datalogger to a previous\n"
     "state described by the specified ZIP file.  Upon successful completion, it will have restored\n"
     "the following:</p>\n<ul>\n"
     "  <li>The settings specified in the ZIP file's settings configuration summary.</li>\n"
     "  <li>All of the datalogger files that were included in the backup.</li>\n"
     "  <li>The program state (running program and run on power up) that existed when the\n"
     "   backup was made.</li>\n</ul>\n",
     "HTML"},
    {RestoreText::input_file_name, "Input File Name:", nullptr},
    {RestoreText::select_input_file, "Select an Input File", nullptr},
    {RestoreText::zip_filter, "ZIP files (*.zip)|*.zip", nullptr},
    {RestoreText::no_settings_file, "There is no settings file inside of the input.", nullptr},
    {RestoreText::changing_settings, "Changing the datalogger settings... ", nullptr},
    {RestoreText::waiting_for_reboot, "Waiting for the datalogger to reboot...", nullptr},
    {RestoreText::success, "Success\n", nullptr},
    {RestoreText::sending, "Sending %1%... ", "%1% is the logger's file name"},
    {RestoreText::compiling, "Compiling %1%... ", "%1% is the logger's file name"},
    {RestoreText::setting_power_up, "Setting %1% as run on power up... ", "%1% is the logger's file name"},
    {RestoreText::complete, "Restoration is now complete.\nClick Finish to exit.", nullptr},
    {RestoreText::intro_over_ip,
     "<p>This wizard is intended to allow you to restore the settings and program/file configurations\n"
     "on the datalogger.  This cannot be done reliably over an IP link because the settings can change\n"
     "the datalogger's IP configuration in unpredictable ways.  Please close this wizard, disconnect\n"
     "and then connect directly to the datalogger in order to continue.</p>",
     "HTML"},
    {RestoreText::files_to_restore, "Files to Restore", nullptr},
    {RestoreText::sent_bytes, "Sent %1% bytes of %2%", "%1% bytes sent so far, %2% the file's size"},
    {RestoreText::settings_unreadable, "The settings file inside of the input cannot be read: %1%",
     "%1% is the reason"},
    {RestoreText::no_files_element, "The settings file inside of the input lists no files.", nullptr},
    {RestoreText::no_connection, "The datalogger's settings are not at hand: connect to the datalogger again.",
     nullptr},
    {RestoreText::missing_files_question,
     "The backup lists files that it does not hold (it may have ended part-way):%1%\n\n"
     "These files will not be restored, and none of them will be run or set to run on power up. "
     "Restore the settings and the other files?",
     "%1% is the list of the logger's file names, one a line"},
    {RestoreText::missing_files_logged, "Not in the backup, so not restored:%1%\n",
     "%1% is the list of the logger's file names, one a line"},
    {RestoreText::program_not_sent, "%1% was not sent, so it is not run.\n", "%1% is the logger's file name"},
    {RestoreText::incomplete, "The restore is incomplete.", nullptr},
    {RestoreText::restored_items, "Restored: %1%.\n", "%1% is the list of what was restored, separated by commas"},
    {RestoreText::not_restored_items, "Not restored: %1%.\n",
     "%1% is the list of what was not restored, separated by commas"},
    {RestoreText::nothing_restored, "Nothing was restored.\n", nullptr},
    {RestoreText::settings_item, "the settings", nullptr},
    {RestoreText::power_up_item, "%1% as run on power up", "%1% is the logger's file name"},
    {RestoreText::running_item, "%1% compiled and running", "%1% is the logger's file name"},
    {RestoreText::wait_failed, "Failed: the datalogger did not answer within %1% seconds (%2%)\n",
     "%1% is the time-out in seconds, %2% the last answer's failure"},
    {0, nullptr, nullptr},
};

// The section of the network links' deployment notebook (its texts 1 to
// 16, named in apps/tunevo/devices/links/core/link_texts.h), whose address
// check text the restore shares: one section, so one table. 9 (the Summary
// window's title) is gone: it is the common "<name> Current Settings"
// (Tev::Gui::current_settings_title) of every device's window.
const LocalStringLoader::EnglishRow deployment_table[] = {
    {1, "Fac&tory Defaults", nullptr},
    {2,
     "<p>Click the <tt>Factory Defaults</tt> button to load factory default\nsetting values for <i>all</i> settings "
     "in the datalogger.  These setting\nvalues will not become active until you click the <tt>Apply</tt> "
     "button.</p>",
     nullptr},
    {3, "&Read File", nullptr},
    {4,
     "<p>Click the <tt>Read File</tt> button to read setting values that were saved\nin a previous session.  These "
     "changes will not be applied until you click on the\n<tt>Apply</tt> button.</p>",
     nullptr},
    {5, "&Summary", nullptr},
    {6,
     "<p>Click the <tt>Summary</tt> button to view a summary of the current datalogger setting\nvalues and to print "
     "and/or save them.</p>",
     nullptr},
    {7,
     "<p>Click the <tt>Apply</tt> button to save any changes to datalogger settings\n(including factory defaults) "
     "and to end this session.</p>",
     nullptr},
    {8,
     "<p>Click the <tt>Cancel</tt> button to discard any changes (including factory defaults)\nand to end this "
     "session.</p>",
     nullptr},
    {10, "Choose a Summary to Read", nullptr},
    {11, "Read File Failed", nullptr},
    {12, "Settings changes were cancelled and the session ended.", nullptr},
    {13, "Setting changes were saved", nullptr},
    {14, "Failed to save the setting changes.", nullptr},
    {15, "Settings cancel failure: \"%1%\"", "%1% is the failure's text"},
    {16, "The device stopped answering while its status was read: \"%1%\"",
     "%1% is the poll's failure"},
    {DeploymentText::invalid_ip_format, "%1%: invalid IP format", "%1% is the setting's name"},
    {0, nullptr, nullptr},
};

} // namespace

// Takes RestoreText numbers. The settings_item, power_up_item and running_item texts are
// fragments, which RestoreSequence::report joins with commas and sets into restored_items or
// not_restored_items; a full stop or line break in one of them would end up in the middle of that
// sentence.
const LocalStringLoader& restore_strings()
{
    // A local static is set up once, even if several threads make the first call together. Nothing
    // deletes the loader, so its destructor does not run at exit, and code that asks for a text
    // while other static objects are being destroyed still finds it.
    static auto* section = new LocalStringLoader("tunevo", "2.25", "RestoreLoggerWizard", restore_table);
    return *section;
}

// Takes DeploymentText numbers, as check_ip_address_field does. The same number means something
// else in the other table, and a row carries its number itself, so a gap such as the one at 9
// needs no filler.
const LocalStringLoader& deployment_strings()
{
    // Kept alive to the end of the program, like the restore's own loader.
    static auto* section = new LocalStringLoader("tunevo", "2.25", "YV5xx Deployment", deployment_table);
    return *section;
}

} // namespace Tev::Tunevo
