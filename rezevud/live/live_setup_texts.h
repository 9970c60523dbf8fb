// The live setup's texts: the string section "Tunevo Setup Dialog" (project
// "Plotwise", version "2.15"), numbered as the dialog uses them.
#pragma once

#include "foundation/local_strings.h"

#include <initializer_list>
#include <string>

namespace Tev::Rezevud {

inline constexpr const char* section_tunevo_setup = "Tunevo Setup Dialog";

namespace LiveText {
enum : uint4 {
    title = 1,
    connect = 2,
    cancel = 3,
    save = 4,
    serial_port = 5,
    baud_rate = 6,
    revert = 7,
    listing_failed = 8,
    deletion_failed = 9,
    invalid_state = 10,
    addition_failed = 11,
    settings_failed = 12,
    link_failed = 13,
    wrong_type = 14,
    cannot_apply = 15,
    read_failed = 16,
    locked = 17,
    commit_failed = 18,
    error_title = 19,
    configuring = 20,
    loading = 21,
    reverting = 22,
    committing = 23,
    searching = 24,
    applied_title = 25,
    conflict_title = 26,
    conflict_purpose = 27,
    start_failed = 28,
    timed_out = 29,
    security_prompt = 30,
    invalid_value = 31,
    encryption_key = 32,
    port_unopenable = 33,
};
} // namespace LiveText

// Registers the section (idempotent); the program calls it at start.
void register_live_setup_texts();
// The section, registered first when needed.
const LocalStringLoader& live_setup_texts();
std::string live_text(uint4 id);
std::string live_format(uint4 id, std::initializer_list<const char*> arguments);

} // namespace Tev::Rezevud
