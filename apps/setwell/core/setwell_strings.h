// Setwell's own string sections ("MyApp" and "DlgSession" of project
// "setwell" 1.20) and the one call that registers them, with the shared
// library's sections under Setwell's version, at start-up.
#pragma once

#include <string>

#include "foundation/local_strings.h"

namespace Setwell {

inline constexpr const char* strings_project = "setwell";
inline constexpr const char* strings_version = "1.20";
inline constexpr const char* widget_strings_version = "2.39";

enum AppText : uint4 {
    app_socket_error = 1,
    app_startup_failure = 2,
    app_error = 3,
    app_library_error = 4,
    app_library_note = 5,
    app_library_caption = 6,
    app_command_line_error = 7,
    app_print_settings = 8,
};

enum SessionText : uint4 {
    session_title = 1,
    session_connecting = 2,
    session_failed = 3,
    session_confirm_close = 4,
    session_confirm_close_caption = 5,
    session_no_network = 6,
    session_no_address = 7,
    session_logon_timed_out = 8,
    session_committed = 9,
    session_station_failed = 10,
    session_confirm_lose = 11,
    session_try_again = 12,
    // 13, Stop Waiting's caption, is the settings editor's now.
    session_stopped_waiting = 14,
};

// A start-up failure's text: the heading ("Command Line parsing error"),
// then the reason as a sentence of its own ("Invalid server port.").
StrAsc error_text(const StrAsc& heading, const std::string& reason);

// The session dialog's title: the station and the server's address with its
// port ("Settings for Summit (localhost:6789)").
StrAsc session_title_text(const StrAsc& station, const StrAsc& address, uint2 port);

const Tev::LocalStringLoader& app_strings();
const Tev::LocalStringLoader& session_strings();

// Registers Setwell's sections and the shared library's; later calls do nothing.
void register_strings();

} // namespace Setwell
