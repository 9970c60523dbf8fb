// The rules of the logger backup that need no window and no server: the
// archive's default name, the entry name of a logger file, the choice of
// the files to back up (defaults, an earlier choice kept, drives clicked
// as a whole) and the check that the restore can read the choice back.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "tunevo/settings/manager/settings_manager.h"
#include "veyra/device/file_transfer.h"

#include <cstddef>
#include <vector>

namespace Tev::Tunevo {

using BackupFile = Veyra::Device::FileListerHelpers::file_type;

// The restore reads no ZIP64 archive: at most 65,534 entries (a count of
// 0xFFFF marks ZIP64), the settings file among them, and offsets below 4 GiB.
constexpr std::size_t max_backup_files = 65533;
constexpr uint8 max_backup_bytes = 0xFFFFFFFFull - (64ull << 20);   // room for headers and the manifest

// "CPU:PROG" -> "CPU_PROG": the text before the first ":", "_", the rest
// unchanged; a name without ":" stays as it is.
StrAsc backup_entry_name(const StrAsc& remote);

// The first component of the first setting named "serial-no" (letter case
// aside) as text; empty when there is none.
StrAsc backup_serial_number(SettingsManager& manager);

// The folder of the last backup (the working folder when there was none),
// then "<model>-<serial>-backup.zip", or "<model>-backup.zip" without a
// serial number.
StrAsc default_backup_name(const StrAsc& last_backup, const StrAsc& work_dir, const StrAsc& model,
                           const StrAsc& serial);

// Where a backup cut short is kept, beside the archive it was to be:
// "-incomplete" before the name's extension ("KV9-backup.zip" gives
// "KV9-backup-incomplete.zip"), or after a name without one.
StrAsc incomplete_backup_name(const StrAsc& archive);

// One listed file and whether it is chosen.
struct BackupChoice {
    bool selected = false;
    BackupFile file;
};
using BackupChoices = std::vector<BackupChoice>;

// The listing with its marks: files of the earlier choice (by full name,
// letter case aside) stay chosen, others start cleared; without an earlier
// choice the defaults are the running program, the power-up program and
// every file of the CPU drive.
BackupChoices choose_backup_files(const std::vector<BackupFile>& listed, const std::vector<BackupFile>& earlier);

// The drive of a name ("CPU" of "CPU:PROG") and its name on the drive;
// offered for choice only when both are there (a drive's own entry "CPU:"
// and a name without ":" are not).
StrAsc backup_drive(const StrAsc& remote);
StrAsc backup_name_on_drive(const StrAsc& remote);
bool offered_for_backup(const StrAsc& remote);

// The drives of the offered files in order of their first file, each with
// the positions of its files.
struct BackupDrive {
    StrAsc drive;
    std::vector<std::size_t> members;
};
std::vector<BackupDrive> backup_drives(const BackupChoices& choices);
bool drive_all_selected(const BackupChoices& choices, const BackupDrive& drive);
// A click on the drive: any file chosen clears all, none chosen selects all.
void click_drive(BackupChoices& choices, const BackupDrive& drive);

// The chosen, offered files in listing order.
std::vector<BackupFile> chosen_backup_files(const BackupChoices& choices);

// Empty when the restore can read a backup of these files back; else the
// text that says why not.
StrAsc check_backup_selection(const std::vector<BackupFile>& files);

} // namespace Tev::Tunevo
