// Backups for the restore's tests, written by Python's own zip writer.
#pragma once

#include "apps/tunevo/logger/restore_core/backup_archive.h"

#include <string>
#include <vector>

namespace Tev::Tunevo::Testing {

// A zip archive of "name=content" members, in order.
std::string python_zip(const std::vector<std::string>& members);

// A file element of the settings file.
std::string file_row(const char* remote, const char* local, const char* run_now, const char* power_up);

// A backup whose settings file lists the rows and which holds the members.
struct Backup {
    explicit Backup(const std::string& rows, const std::vector<std::string>& members = {});
    BackupArchive archive;
};

} // namespace Tev::Tunevo::Testing
