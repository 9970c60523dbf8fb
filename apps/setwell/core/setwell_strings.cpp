/*
 * Holds the English texts of Setwell's two string sections and hands each section out through a
 * loader that is built at the first call and shared by later ones. At start-up register_strings()
 * builds both loaders and then has the shared library's parts supply their texts. Two helpers put
 * longer texts together: error_text() works on its arguments alone and needs no loader, while
 * session_title_text() fills in a row of the session table.
 */
#include "apps/setwell/core/setwell_strings.h"

#include <string>

#include "foundation/utils_strings.h"
#include "foundation/veyratools_strings.h"
#include "transport/transport_texts.h"
#include "tunevo/clients/client_texts.h"
#include "tunevo/settings/setting_strings.h"
#include "tunevo/settings/settings_manager_strings.h"
#include "tunevo/settingcomp/tls_strings.h"
#include "tunevo/summary/summary_strings.h"
#include "veyra/device/common_strings.h"
#include "veyra/harvex/harvex_strings.h"
#include "veyra/settings/setting.h"

namespace Setwell {

namespace {

using Row = Tev::LocalStringLoader::EnglishRow;

// A row is an identifier from AppText, the English text and a third entry that may be null. The
// row of zero and null pointers stays last, so new texts go in above it.
const Row app_table[] = {
    {app_socket_error, "Socket initialization error", "socket_init_error"},
    {app_startup_failure, "Setwell Startup Failure", "startup_failure"},
    {app_error, "Setwell Error", "strandview_error"},
    {app_library_error, "There was a critical error reading the settings library:\n\n", "tunevo_error1"},
    {app_library_note, "Pelgram settings will not be displayed.", "tunevo_error2"},
    {app_library_caption, "Pelgram Settings Library Read Error", "tunevo_error_title"},
    {app_command_line_error, "Command Line parsing error", "command_line_error"},
    {app_print_settings, "Print Settings", nullptr},
    {0, nullptr, nullptr},
};

// The marks %1% and %2% are filled by format() in the order of its list, so a text and its callers
// must change together. Identifier 13 has no row here.
const Row session_table[] = {
    {session_title, "Settings for %1% (%2%)", nullptr},
    {session_connecting, "Connecting to the server.  Please wait...", nullptr},
    {session_failed, "Failed to connect to the server: %1%", nullptr},
    {session_confirm_close,
     "One or more settings have been changed.  Do you want to save these changes (yes), cancel the changes (no), "
     "or continue editing (cancel)?",
     nullptr},
    {session_confirm_close_caption, "Confirm Close", nullptr},
    {session_no_network, "Station \"%1%\" does not belong to a Pelgram network.", nullptr},
    {session_no_address, "Station \"%1%\" does not have a valid Pelgram address.", nullptr},
    {session_logon_timed_out, "the server did not answer the log-on in time", nullptr},
    // The words of Strandview's settings dialog after a commit.
    {session_committed, "<b>Result:</b><br><br>Settings committed successfully.", nullptr},
    {session_station_failed, "Station \"%1%\" cannot be reached: %2%", nullptr},
    {session_confirm_lose,
     "Your changes have not reached the station, and the connection that would carry them is gone. Lose them?",
     nullptr},
    {session_try_again, "&Try Again", nullptr},
    {session_stopped_waiting,
     "You stopped waiting for the server, which had not answered, and the session is over. Changes it had not "
     "confirmed may not have reached the station: they are still shown until you close the window or try again.",
     nullptr},
    {0, nullptr, nullptr},
};

} // namespace

const Tev::LocalStringLoader& app_strings()
{
    // The loader is never deleted, so the reference handed out stays good until the process ends,
    // even for code that runs while static objects are destroyed.
    static auto* section = new Tev::LocalStringLoader(strings_project, strings_version, "MyApp", app_table);
    return *section;
}

const Tev::LocalStringLoader& session_strings()
{
    static auto* section = new Tev::LocalStringLoader(strings_project, strings_version, "DlgSession", session_table);
    return *section;
}

void register_strings()
{
    // The flag is set after the last call below, so if one of them throws, the next call goes
    // through the whole list again.
    static bool done = false;
    if (done)
        return;
    app_strings();
    session_strings();
    Tev::Veyratools::register_sections(Tev::Veyratools::Deliverable::setwell);
    Tev::UtilsStrings::supply_texts();
    Tev::supply_transport_texts();
    Tev::Tunevo::supply_client_texts();
    Tev::Tunevo::SettingStrings::supply_texts();
    Tev::Tunevo::SettingsManagerStrings::supply_texts();
    Tev::Tunevo::SettingComp::TlsStrings::supply_texts();
    Tev::Tunevo::ConfigSummaryStrings::supply_texts();
    Tev::Tunevo::SummaryConverterStrings::supply_texts();
    Veyra::Device::supply_texts();
    Veyra::Harvex::supply_texts();
    Veyra::supply_setting_texts();
    done = true;
}

StrAsc error_text(const StrAsc& heading, const std::string& reason)
{
    // The heading's trailing blanks, equals signs and colons go first, because a colon is added
    // below: "Error: " and "Error" both give "Error:".
    std::string text(heading.c_str(), heading.length());
    while (!text.empty() && (text.back() == ' ' || text.back() == '=' || text.back() == ':'))
        text.pop_back();
    std::string sentence = reason;
    // Just the letters a to z are raised; a reason that starts with a digit, a quotation mark or a
    // UTF-8 sequence keeps its first byte.
    if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z')
        sentence[0] = char(sentence[0] - 'a' + 'A');
    if (!sentence.empty() && sentence.back() != '.' && sentence.back() != '!' && sentence.back() != '?')
        sentence += '.';
    // An empty reason leaves the trimmed heading alone, without colon or blank lines. With "bad
    // port" as the reason, the heading is followed by a colon, an empty line and "Bad port."
    if (!sentence.empty())
        text += ":\n\n" + sentence;
    return StrAsc(text.c_str());
}

StrAsc session_title_text(const StrAsc& station, const StrAsc& address, uint2 port)
{
    StrAsc server = address;
    server += ":";
    server += StrAsc(std::to_string(port).c_str());
    return session_strings().format(session_title, {station.c_str(), server.c_str()});
}

} // namespace Setwell
