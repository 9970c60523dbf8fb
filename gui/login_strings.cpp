/*
 * Pairs the number of each log-on text with its English wording and hands the table out through
 * one shared loader.
 */
#include "gui/login_strings.h"

#include "foundation/widget_strings.h"

namespace Tev::Gui {

namespace {

// Numbers have gaps (5 is followed by 8), so a row is known by its number and not by its place.
const LocalStringLoader::EnglishRow login_table[] = {
    {login_server_address, "Server Address", nullptr},
    {login_user_name, "Username", nullptr},
    {login_password, "Password", nullptr},
    {login_remember, "Remember username and password", nullptr},
    {login_automatic, "Automatically log into this server", nullptr},
    {login_not_recognised, "The server did not recognise your user name/password", nullptr},
    {login_retry,
     "You can change your login information and/or press Connect to retry the connection or you can press "
     "Cancel to close this dialogue.",
     nullptr},
    {login_title, "Log into Server", nullptr},
    {login_security_note, "Note: If security is not enabled, username\nand password are not required.", nullptr},
    {login_help, "&Help", nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const LocalStringLoader& login_strings()
{
    // Built at the first call and never deleted, so the returned reference stays good until the
    // program ends.
    static auto* section = new LocalStringLoader(WidgetStrings::project, WidgetStrings::version(), "Login Dialogue", login_table);
    return *section;
}

} // namespace Tev::Gui
