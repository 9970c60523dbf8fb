// The texts of the logger backup ("BackupLoggerWizard").
#pragma once

#include "foundation/int_types.h"
#include "foundation/local_strings.h"

namespace Tev::Tunevo {

namespace BackupText {
enum : uint4 {
    title = 1,
    intro = 2,
    output_file_name = 3,
    select_output_file = 4,
    zip_filter = 5,
    files_label = 6,
    backing_up = 7,
    retrieving = 8,
    backed_up = 9,
    failed = 10,
    open_failed = 11,
    overwrite = 12,
    retrieving_count = 13,
    // Our own: selections the restore could not read back.
    too_many_files = 101,
    too_many_bytes = 102,
    not_started = 103,
    server_silent = 104,
    // A backup cut short, kept beside the archive it was to be.
    incomplete = 105,
    incomplete_kept = 106,
    earlier_left = 107,
};
} // namespace BackupText

const LocalStringLoader& backup_strings();

} // namespace Tev::Tunevo
