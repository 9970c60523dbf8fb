// The texts of the data recovery wizard ("DataRecoveryWizard").
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

namespace DataRecoveryHelpers {

namespace RecoveryText {
enum : uint4 {
    title = 1,
    intro = 2,
    select_program = 3,
    send_button = 4,
    compiling = 5,
    compile_failed = 6,
    compiled = 7,
    destination = 8,
    destination_help = 9,
    station = 10,
    station_help = 11,
    midnight = 12,
    midnight_help = 13,
    table_column = 14,
    progress_column = 15,
    file_column = 16,
    view = 17,
    show_in_folder = 18,
    final_disposition = 19,
    resume_choice = 20,
    recompile_choice = 21,
    resuming = 22,
    recompiling = 23,
    completed = 24,
    send_title = 25,
    sending = 26,
    failed = 27,
    // Our own: what the wizard tells where the system says nothing.
    listing_failed = 101,
    send_failed = 102,
    statistics_failed = 103,
    tables_failed = 104,
    nothing_to_collect = 105,
    definition_failed = 106,
    viewer_failed = 107,
    collecting = 108,
    collected = 109,
    // The reasons of a failed definition (120 + outcome) and a failed
    // table listing (130 + outcome).
    definition_outcome = 120,
    tables_outcome = 130,
    // 140 + outcome: a failed file listing.
    files_outcome = 140,
    collection_ended = 110,
    no_program_chosen = 111,
    resumed = 112,
    resume_failed = 113,
    recompile_failed = 114,
    stalled = 115,
    cancel_stopped = 116,
    cancel_collecting = 117,
    incomplete_kept = 118,
    stopped = 119,
    not_named = 150,
};
} // namespace RecoveryText

const Tev::LocalStringLoader& recovery_strings();

// The reason of a failed definition request, by its outcome.
StrAsc definition_failure(uint4 outcome);
// The reason of a failed table listing, by its outcome.
StrAsc tables_failure(uint4 outcome);
// The reason of a failed file listing, by its outcome.
StrAsc files_failure(uint4 outcome);

} // namespace DataRecoveryHelpers
