// The string section "Tev::Tunevo::SettingsManager": the texts that the
// settings manager shows for failed loads and commits, and the page that asks
// the user to confirm a commit, which device descriptions take as their
// apply message when they bring none of their own.
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

namespace Tev::Tunevo::SettingsManagerStrings {

// The section, its texts supplied (translated once a language is loaded).
LocalStringLoader& section();
// Hands the English table to the shared library's sections.
void supply_texts();

enum : uint4 {
    device_type_not_recognised = 1,
    major_version_not_found = 2,
    load_comm_failed = 3,
    load_invalid_security_code = 4,
    load_device_locked = 5,
    unrecognised_error = 6,
    commit_invalid_security_code = 7,
    commit_comm_failed = 8,
    commit_device_locked = 9,
    setting_not_recognised = 10,    // %1% the identifier, %2% the name
    setting_out_of_range = 11,      // %1% the identifier, %2% the name
    device_out_of_memory = 13,
    device_internal_error = 14,
    setting_read_only = 15,         // %1% the identifier, %2% the name
    confirm_apply_page = 16,
    description_unreadable = 17,
};

} // namespace Tev::Tunevo::SettingsManagerStrings
