// The settings editor's own texts (section "PanelSettingsEditor2" of project
// "redorur" version "2.38") and the messages built from them: session
// failures and the row status of refused input.
#pragma once

#include "foundation/local_strings.h"
#include "tunevo/settings/manager/settings_manager.h"

#include <exception>
#include <vector>

namespace PanelSettingsEditor2 {

enum EditorText : uint4 {
    text_main = 1,
    text_load_failed = 2,
    text_failure_no_description = 3,
    text_failure_no_catalogue = 4,
    text_failure_communication = 5,
    text_failure_security = 6,
    text_failure_locked = 7,
    text_failure_unknown = 8,
    text_commit_failed = 9,
    text_cancelled = 10,
    text_saved = 11,
    text_saving = 12,
    text_cancelling = 13,
    text_confirm_cancel_title = 14,
    text_confirm_apply_changes = 15,
    text_confirm_cancel_changes = 16,
    text_reverting = 17,
    text_defaults_loaded = 18,
    text_reloading = 19,
    text_defaults_button = 20,
    text_read_file_button = 21,
    text_summary_button = 22,
    text_cancelled_short = 23,
    text_apply_help = 24,
    text_defaults_help = 25,
    text_cancel_help = 26,
    text_read_file_help = 27,
    text_summary_help = 28,
    text_summary_title = 29,
    text_search_tip = 30,
    text_out_of_range = 33,
    text_invalid_value = 34,
    text_unable_to_set = 35,
    text_set_tls_key = 41,
    text_set_tls_certificate = 42,
    text_clear = 43,
    text_tls_specified = 44,
    text_tls_not_set = 45,
    text_tls_will_send = 46,
    text_password_mismatch = 47,
    text_file_unreadable = 60,
    text_file_too_large = 61,
    text_add_level = 62,
    text_edit_level = 63,
    text_delete_level = 64,
    text_choose_summary = 65,
    text_settings_application_error = 66,
    text_no_pick_setting = 67,
    text_offline_saved = 69,
    text_length_limit = 70,
    text_allowed_range = 71,
    text_confirm_defaults_title = 72,
    text_confirm_defaults = 73,
    text_stop_waiting = 74,
    text_no_description = 75,
    text_read_again = 76,
    text_and_more = 77,
};

// Built and registered on the first call (the program's start-up makes it).
const Tev::LocalStringLoader& editor_strings();

// Whether the manager's session answers from a saved summary (off-line).
bool is_off_line(const Tev::Tunevo::SettingsManager& manager);
// The report of a commit that ended well: the given text on line, and off
// line, where nothing reached a device, that the summary holds the changes
// until it is saved.
Tev::StrAsc commit_report(bool off_line, const Tev::StrAsc& on_line);

// The Wi-Fi channel dialog's own texts (section "DlgTunevoWifiChannel").
enum WifiChannelText : uint4 {
    channel_caption = 1,
    // The list stayed empty for %1% seconds after the scan.
    channel_no_result = 2,
};
const Tev::LocalStringLoader& wifi_channel_strings();

// The session failure codes a settings manager reports.
enum SessionFailure : uint4 {
    failure_no_description = 1,
    failure_no_catalogue = 2,
    failure_communication = 3,
    failure_security = 4,
    failure_locked = 5,
};

// "Load Failed: \n" and the code's text, %1% the device type code and %2%
// the major version; an unknown code gets "Unrecognised error condition".
StrAsc session_failure_message(uint4 code, uint4 device_type, uint4 major_version);
inline bool is_security_failure(uint4 code) { return code == failure_security; }

// The row status of input a component refused: std::invalid_argument gives
// "Invalid value: %1%", std::out_of_range (and std::range_error when
// range_errors, as the text rows do) "%1% is out of range", each with the
// exception's text; any other standard exception "Unable to set the value
// for %1%: %2%" with name and the text. Anything else passes on. With the
// component's limits known ("1 to 4094", limits_text), a value out of range
// says what is allowed instead: "Pelgram Address is 1 to 4094".
StrAsc input_error_text(const std::exception_ptr& error, const StrAsc& name, bool range_errors = false,
                        const StrAsc& limits = StrAsc());
// A component's limits as the refusal names them: "MIN to MAX".
StrAsc limits_text(const StrAsc& minimum, const StrAsc& maximum);

// The help page of a row the device describes with nothing (no
// description): the row's name as its heading, so that the page follows
// the focus, then what the row takes ("Pelgram Address is 1 to 4094") when
// its limits are known, else that nothing more is said. The name, the
// device's, is escaped.
StrAsc undescribed_row_help(const StrAsc& name, const StrAsc& limits);

// What the help pane says when the settings, read again as the user came
// back to the window, differ from those shown before: the names of the
// settings that changed (the first five, then how many more), empty when
// none did.
StrAsc read_again_note(const std::vector<StrAsc>& changed);

// What a row's status shows: the change mark "*" of a setting with unsaved
// changes beside a note ("* holds at most 32 characters", "* will send
// key.pem"), which never hides it; an error alone (the row is refused until
// mended, whatever it changed).
StrAsc row_status_text(const StrAsc& text, bool is_error, bool unsaved);

} // namespace PanelSettingsEditor2
