// The datalogger user-file editor's rules: the section
// "DlgLoggerPasswdEditor", the access-level choice (item order and stored
// levels), the warnings that keep Apply disabled, and which accounts may
// be added, deleted or have their password edited.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"
#include "foundation/strings.h"
#include "veyra/harvex/passwd.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace UserFile {

using Tev::StrAsc;

enum EditorText : uint4 {
    text_title = 1,
    text_realm = 2,
    text_realm_help = 3,
    text_user_names = 4,
    text_user_list_help = 5,
    text_password = 6,
    text_password_help = 7,
    text_access_level = 8,
    text_access_level_help = 9,
    text_level_none = 10,
    text_level_read_only = 11,
    text_level_read_write = 12,
    text_level_all = 13,
    text_add_user = 14,
    text_add_user_help = 15,
    text_delete_user = 16,
    text_delete_user_help = 17,
    text_apply_help = 18,
    text_cancel_help = 19,
    text_read_file = 20,
    text_read_file_help = 21,
    text_save_file = 22,
    text_save_file_help = 23,
    text_loading = 24,
    text_sending = 25,
    text_add_user_title = 26,
    text_user_name = 27,
    text_read_title = 28,
    text_save_title = 29,
    text_record_too_long = 30,
    text_realm_too_long = 31,
    text_no_administrator = 32,
    text_defaults_shown = 33,
    text_hide_after_save = 34,
    text_hide_help = 35,
    text_hide_failure = 36,
    text_save_failure = 37,
    text_editor_name = 38,
    // Beyond the dialog's own.
    text_initial_password = 101,
    text_read_failed = 102,
    text_write_failed = 103,
    // The settings file a new installation starts (DlgUserFileSettings).
    text_settings_title = 104,
    text_settings_explained = 105,
    text_settings_administrator = 106,
    text_settings_seed = 107,
};
// The section "DlgLoggerPasswdEditor" (project "tunevo", version "2.38").
const Tev::LocalStringLoader& editor_strings();

inline constexpr const char* user_file_name = "CPU:.tevpasswd";
inline constexpr uint4 max_realm_field = 61;      // a longer realm is warned
inline constexpr uint4 max_password_field = 61;   // the password field's limit
inline constexpr uint1 hidden_first_byte = 0x0E;  // a file that reads as hidden
inline constexpr uint4 hide_command = 3;          // file command: mark hidden

struct AccessItem {
    uint4 label;   // text of the section
    uint4 level;   // stored in the file
};
// The access-level choice's items in order: none, read only, read write, all.
const std::array<AccessItem, 4>& access_items();

// Whether the received content is a user file to read: some bytes, the
// first not 0x0E.
bool readable_content(const std::string& bytes);

// The red warnings in order (HTML fragments; names escaped): a realm field
// over 61 characters; each account whose line the logger cannot parse; no
// account of level 1; each account of level 1 that still has the initial
// password (which the program does not send to the logger).
std::vector<std::string> user_file_warnings(const Tev::Passwd& file, std::size_t realm_field_length,
                                            const StrAsc& initial_password);

// "anonymous" in any letter case: never deleted, its password not edited.
bool is_anonymous(const StrAsc& name);
// The Add User dialog's OK: a name, no ":" in it, no account of that name
// in any letter case.
bool can_add_user(Tev::Passwd& file, const StrAsc& name);
// The entry selected after the one at index was deleted, of the remaining
// entries; none when none remain.
std::optional<std::size_t> selection_after_delete(std::size_t index, std::size_t remaining);

} // namespace UserFile
