/*
 * Holds the English texts of two dialog sections and hands each out through a loader that is built
 * on first use and then shared by every caller. The ids in the tables are the enum values of the
 * header, so a new text needs both an enum value and a row.
 */
#include "gui/dialogs/dialog_strings.h"

#include "foundation/widget_strings.h"

namespace Tev::Gui {

namespace {

// The enums start at 1, which leaves id 0 free for the closing row.
const LocalStringLoader::EnglishRow html_message_table[] = {
    {html_message_elapsed, "Elapsed Time:", nullptr},
    {html_message_minutes, "minutes", nullptr},
    {html_message_seconds, "seconds", nullptr},
    {0, nullptr, nullptr},
};

// The web site row serves AboutBox as both the link's visible text and its address, so changing it
// changes both.
const LocalStringLoader::EnglishRow about_table[] = {
    {about_title, "About", nullptr},
    {about_version, "Version", nullptr},
    {about_unknown, "unknown", nullptr},
    {about_web_site, "https://www.quorrel.example/", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const LocalStringLoader& html_message_strings()
{
    // Built on the first call, which registers it; never destroyed.
    static auto* section = new LocalStringLoader(Tev::WidgetStrings::project, Tev::WidgetStrings::version(), "HTML Message", html_message_table);
    return *section;
}

const LocalStringLoader& about_strings()
{
    static auto* section = new LocalStringLoader(Tev::WidgetStrings::project, Tev::WidgetStrings::version(), "About", about_table);
    return *section;
}

void register_dialog_string_sections()
{
    // Called for their side effect alone: the first call builds the loader, and the returned
    // reference is not needed.
    html_message_strings();
    about_strings();
}

} // namespace Tev::Gui
