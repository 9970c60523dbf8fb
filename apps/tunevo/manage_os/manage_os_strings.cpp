/*
 * Holds the English texts of the manage-operating-system page and hands them out by identifier.
 * The table feeds one string section, which is created on the first request and shared by every
 * later one. Callers go through manage_os_text when a text has placeholders to fill, or take a
 * stored text directly from the section, as done_text does. Nothing here adds markup or line ends:
 * both are part of the stored texts, so a caller has to know whether a text is meant for the log,
 * a label or an HTML page.
 */
#include "apps/tunevo/manage_os/manage_os_strings.h"

namespace DevKvu::ManageOsHelpers {

namespace {

using Row = Tev::LocalStringLoader::EnglishRow;

// Each row pairs an identifier with its English text and an optional note on its use. Progress
// texts that end in "..." carry no line end, because the step's outcome is written after them on
// the same line: "Sending file %1% ..." is followed by " done\n". A changed text has to keep its
// placeholders, since arguments are matched to them by position. The last row, with identifier 0
// and null pointers, closes the table; the identifiers in use start at 7, so 0 cannot be mistaken
// for a text, and new rows go above it.
const Row manage_os_table[] = {
    {ManageOsText::checking_updates, "Checking for updates for %1% ...", "log; %1% the operating system"},
    {ManageOsText::no_file_cached, "No file cached\n", nullptr},
    {ManageOsText::wrong_checksum, "cached file has the wrong checksum.\n", nullptr},
    {ManageOsText::retrieving_change_log, "Retrieving change log for %1% version %2% ...", nullptr},
    {ManageOsText::checking_for_file, "Checking for %1% ...", "log; %1% an image file name"},
    {ManageOsText::retrieving_file, "Retrieving file %1% ...", nullptr},
    {ManageOsText::sending_file, "Sending file %1% ...", nullptr},
    {ManageOsText::starting_os, "Starting the operating system %1% ...", nullptr},
    {ManageOsText::getting_program, "Getting current program information ...", nullptr},
    {ManageOsText::restoring_power_up, "Restoring power up program %1% ...", nullptr},
    {ManageOsText::restoring_program, "Restoring program %1% ...", nullptr},
    {ManageOsText::installing_usb, "Installing USB drivers ...", nullptr},
    {ManageOsText::picking_port, "Picking a new serial port ...", nullptr},
    {ManageOsText::cancelling_settings, "Cancelling the settings session ...", nullptr},
    {ManageOsText::waiting_daughter, "Waiting for the daughter board to update ...", nullptr},
    {ManageOsText::done, " done\n", "ends a log line; keep the leading blank"},
    {ManageOsText::check_failed_page, "<p>The attempt to get the updates list has failed: %1%</p>", "HTML"},
    {ManageOsText::stopping_program, "Stopping the current program ...", nullptr},

    {ManageOsText::report_title, "Available Operating Systems", nullptr},
    {ManageOsText::current_version, "<b>Current Version:</b> %1% %2%", "HTML; %2% the beta mark or nothing"},
    {ManageOsText::beta, "<font color='blue'>Beta</font>", "HTML"},
    {ManageOsText::no_updates, "No updates are available.", nullptr},
    {ManageOsText::update_available, "<b>Update Available:</b> version %1%", "HTML"},
    {ManageOsText::impact_critical, "<font color='red'><strong>Critical!</strong></font>", "HTML"},
    {ManageOsText::impact_important, "<font color='#228b22'><strong>Important!</strong></font>", "HTML"},
    {ManageOsText::impact_moderate, "<font color='blue'><strong>Moderate</strong></font>", "HTML"},
    {ManageOsText::impact_low, "<strong>Low</strong>", "HTML"},
    {ManageOsText::update_complete, "Update is Complete", nullptr},
    {ManageOsText::updated_from, "Updated from version %1% to %2%", nullptr},
    {ManageOsText::up_to_date, "Version %1% is up to date", nullptr},
    {ManageOsText::current_program, "Current Program", nullptr},
    {ManageOsText::power_up_program, "Power-Up Program", nullptr},
    {ManageOsText::compile_results, "Compile Results", nullptr},
    {ManageOsText::update_failed, "<font color='red'>Update Failed</font>", "HTML"},
    {ManageOsText::change_log_unreadable, "The change log of this version cannot be shown: %1%", nullptr},

    {ManageOsText::first_page, "<p>Click <tt>Check</tt> in order to check for new datalogger operating systems.</p>",
     "HTML"},
    {ManageOsText::checking_page, "<p>Checking for updates for datalogger operating systems.  Please wait...</p>",
     "HTML"},
    {ManageOsText::overall_progress, "Overall Progress", nullptr},
    {ManageOsText::update_button, "Update", nullptr},
    {ManageOsText::check_button, "Check", nullptr},
    {ManageOsText::check_automatically, "Check Automatically", nullptr},
    {ManageOsText::show_all_changes, "Show All Changes", nullptr},
    {ManageOsText::tab_plain, "Manage OS", "notebook tab"},
    {ManageOsText::tab_marked, "Manage OS \xe2\x98\x85", "notebook tab when an update is offered"},

    {ManageOsText::port_title, "Choose New Serial Port", nullptr},
    {ManageOsText::port_explanation,
     "The datalogger is using a new USB driver and the system\nhas likely assigned that driver a new port name.\n"
     "Select the new serial port name.",
     nullptr},
    {ManageOsText::refresh, "Refresh", nullptr},

    {ManageOsText::no_usb_installer, "Installing USB drivers: serial adapters need no driver on this system ...",
     nullptr},
    {ManageOsText::download_open_failed, "failed to open the update file", nullptr},
    {ManageOsText::download_checksum, "downloaded checksum does not match the reported checksum", nullptr},
    {ManageOsText::settings_cancel_failed, "the settings session could not be cancelled: %1%\n", nullptr},
    {ManageOsText::settings_cancel_timed_out, "the settings session did not end within %1% seconds\n", nullptr},
    {ManageOsText::library_failed, "the update library could not be used: %1%\n", nullptr},
    {ManageOsText::library_no_handle, "the update library refused the download\n", nullptr},
    {ManageOsText::library_timed_out, "the update library did not answer within %1% seconds\n", nullptr},
    {ManageOsText::daughter_timed_out, "the daughter board did not report version %1% within %2% seconds\n", nullptr},
    {ManageOsText::image_name_refused, "the image cannot be stored: %1%\n", nullptr},
    {ManageOsText::malformed_reply, "the update service's reply cannot be used: %1%\n", nullptr},
    {ManageOsText::no_port_chosen, "no serial port was chosen\n", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

// The function, rather than a global object, gives access to the section, so code that runs during
// static initialisation in another source file can call it without depending on the order in which
// files are initialised.
const Tev::LocalStringLoader& manage_os_strings()
{
    // The section is built once, on the first call, and the language makes that safe when several
    // threads arrive together. It is never deleted, so references to it stay valid even while
    // other static objects are being destroyed at exit.
    static auto* section = new Tev::LocalStringLoader("tunevo", "2.25", "Panel Manage OS", manage_os_table);
    return *section;
}

// The first argument fills %1%, the second %2%: updated_from with {"10", "11"} gives "Updated from
// version 10 to 11". The result is a string of its own, so the c_str() of a temporary may be
// passed as an argument; it lives until the full expression ends.
Tev::StrAsc manage_os_text(uint4 id, std::initializer_list<const char*> arguments)
{
    return manage_os_strings().format(id, arguments);
}

// Returns a reference to the section's text, not a copy. The text already ends the line, so
// callers add no line end after it.
const Tev::StrAsc& done_text()
{
    return manage_os_strings().get_string(ManageOsText::done);
}

} // namespace DevKvu::ManageOsHelpers
