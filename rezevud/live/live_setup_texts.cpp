/*
 * Builds the live setup's string section from a fixed table of English rows and hands out its
 * texts as std::string copies. The text functions go through one accessor that creates the section
 * on first use, so a text can be asked for before the start-up registration has run. The ids in
 * the table are the values of the LiveText enum, and callers pass those names.
 */
#include "rezevud/live/live_setup_texts.h"

#include "rezevud/rezevud_strings.h"

namespace Tev::Rezevud {

namespace {

// Each row is an id, the English text and a note on its placeholders, or null where none is given.
// The ids must stay equal to the LiveText values: wrong_type is 14, so row 14 must stay the text
// with the two device types. A row with id 0 and null text closes the table, so new rows go before
// it.
const LocalStringLoader::EnglishRow setup_rows[] = {
    {1, "Setup Dialog for %1%:%2%", "station name, device name"},
    {2, "&Connect", nullptr},
    {3, "C&ancel", nullptr},
    {4, "&Save", nullptr},
    {5, "Serial Port", nullptr},
    {6, "Baud Rate", nullptr},
    {7, "Revert to Defaults First", nullptr},
    {8, "Unable to connect to the local server to list devices", nullptr},
    {9, "Unable to delete devices from the local server", nullptr},
    {10, "The setup process has reached an invalid state", nullptr},
    {11, "Unable to add a device to the local server", nullptr},
    {12, "Unable to set settings for local server devices", nullptr},
    {13, "The link failed while trying to locate Pelgram neighbours", nullptr},
    {14, "The connected device type, %1%, is not the same as the expected type, %2%",
     "model number of the connected device, expected model number"},
    {15, "Cannot apply the generated settings: %1%", "reason"},
    {16,
     "<p>The settings could not be read from the device:</p>\n<blockquote>%1%</blockquote>\n<p>Make sure that you "
     "have followed the setup instructions for this device.</p>",
     "reason"},
    {17,
     "<p>The datalogger is reporting that it is locked.  The most likely cause is that the currently\nrunning "
     "datalogger program writes to the memory card, which prevents the\nchanging of the <tt>Station "
     "Name</tt> setting or reverting to factory default settings.</p>\n<p>You may have to stop the currently "
     "running program before the settings can be written.</p>",
     nullptr},
    {18, "Communication failed while trying to write and commit settings.", nullptr},
    {19, "Device Programming Error", nullptr},
    {20, "Configuring local communications. Please wait...", nullptr},
    {21, "Loading settings from the device.  Please wait...", nullptr},
    {22, "Reverting the device to factory defaults", nullptr},
    {23, "Committing the setting changes. Please wait...", nullptr},
    {24, "Looking for Pelgram neighbours. Please wait...", nullptr},
    {25, "Settings Have Been Applied", nullptr},
    {26, "Avoid Communications Conflict", nullptr},
    {27, "program device settings", nullptr},
    {28,
     "<p>The attempt to start a local instance of the Harvex server failed for the following "
     "reason:</p>\n<blockquote><p>\"%1%\"</p></blockquote>",
     "the exception's text"},
    {29, "Timed out looking for Pelgram neighbours", nullptr},
    {30, "This device has security enabled.\nEnter the device security code:", nullptr},
    {31, "invalid value specified for \"%1%\".  You may need to update the device operating system.", nullptr},
    {32, "Pelgram Encryption Key", nullptr},
    {33,
     "<p>The serial port %1% cannot be opened (%2%).</p>\n<p>Choose the port the device is cabled to, and check "
     "that no other program holds it.</p>",
     "the port's name, the system's reason"},
    {0, nullptr, nullptr},
};

} // namespace

const LocalStringLoader& live_setup_texts()
{
    // The section is created once, on the first call, and is never deleted, so the returned
    // reference stays valid even for code that runs while the program's static objects are being
    // destroyed.
    static const auto* section = new LocalStringLoader(strings_project, strings_version, section_tunevo_setup, setup_rows);
    return *section;
}

void register_live_setup_texts()
{
    // Called only for its effect: the first call creates the section, and later calls find it
    // made.
    live_setup_texts();
}

std::string live_text(uint4 id)
{
    // The characters are copied into the returned string before the statement ends, so the caller
    // owns its text.
    return live_setup_texts().get_string(id).c_str();
}

std::string live_format(uint4 id, std::initializer_list<const char*> arguments)
{
    // The arguments are plain pointers that must stay valid during the call. Text 33 has %1% and
    // %2%, so its caller passes two, the port's name first and then the system's reason.
    return live_setup_texts().format(id, arguments).c_str();
}

} // namespace Tev::Rezevud
