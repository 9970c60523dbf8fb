/*
 * Holds the English rows of the browse's string section and looks texts up in them by id. The
 * loader is built on the first call of browse_texts, which the other three functions all go
 * through, so a lookup works even before register_browse_texts has run.
 */
#include "rezevud/live/browse_texts.h"

#include "rezevud/rezevud_strings.h"

namespace Tev::Rezevud {

namespace {

// Each row is an id, its English text and a note on what fills %1%, null where nothing does. The
// ids must match the BrowseText enum; the row with id 0 ends the table.
const LocalStringLoader::EnglishRow browse_rows[] = {
    {1, "Browse for SSID", nullptr},
    {2, "&Start", nullptr},
    {3, "&Cancel", nullptr},
    {4, "Serial Port", nullptr},
    {5,
     "Select the serial port assigned to the device serial port in the above control and then click on \"Start\".",
     nullptr},
    {6, "Reading Settings from the Device.", nullptr},
    {7, "Failed to read the Device settings:\n%1%", "the reason"},
    {8, "invalid device type", nullptr},
    {9, "Avoid Communications Conflict", nullptr},
    {10, "search for wireless networks", nullptr},
    {11,
     "<p>The attempt to start a local instance of the Harvex server failed\nfor the following "
     "reason:</p>\n<blockquote><p>\"%1%\"</p></blockquote>",
     "the exception's text"},
    {12, "Unable to connect the the local server to list devices", nullptr},
    {13, "Unable to add a device to the local server", nullptr},
    {14, "Unable to set settings for local server devices", nullptr},
    {15, "The link failed while trying to locate Pelgram neighbours", nullptr},
    {16, "Browse SSID Error", nullptr},
    {17, "Timed out looking for Pelgram neighbours", nullptr},
    {18, "Enter the security code", nullptr},
    {19, "Install USB Driver", nullptr},
    {20, "Configuring local communications. Please wait...", nullptr},
    {21, "Looking for Pelgram neighbours. Please wait...", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const LocalStringLoader& browse_texts()
{
    // Built once, on first use, and never deleted, so the returned reference stays valid until the
    // program ends.
    static const auto* section = new LocalStringLoader(strings_project, strings_version, section_browse_ssid, browse_rows);
    return *section;
}

void register_browse_texts()
{
    browse_texts();
}

std::string browse_text(uint4 id)
{
    return browse_texts().get_string(id).c_str();
}

// For example, id 7 with the argument "no reply" gives "Failed to read the Device settings:", a
// line break and "no reply".
std::string browse_format(uint4 id, std::initializer_list<const char*> arguments)
{
    return browse_texts().format(id, arguments).c_str();
}

} // namespace Tev::Rezevud
