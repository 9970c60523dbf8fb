// What a restore does, worked out before anything is sent to the logger:
// the server settings that follow the restored ones (Pelgram address,
// security code, encryption key, the Pelgram port's baud rate), the chosen
// files that the archive holds, in the settings file's order, the program
// commands at the end and the count of steps for the progress bar.
//
// Every file element's "run-now" and "power-up" is read here, so a backup
// with an unreadable flag is refused whole instead of failing halfway. A
// listed file whose member the archive lacks (an archive that ended
// part-way) is not sent, and its flags are not taken: no program command
// names a file the restore did not send.
#pragma once

#include "apps/tunevo/logger/restore_core/backup_archive.h"
#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "tunevo/settings/setting.h"

#include <deque>
#include <optional>
#include <vector>

namespace Tev::Tunevo {

// Read from the logger's settings once the backup's summary is copied in.
struct RestoreTargets {
    uint2 pelgram_address = 0;   // 0: none given
    uint2 security_code = 0;
    StrAsc encryption_key;
    int4 baud_rate = 0;          // 0: none; the sign is not the rate's
};

// The settings in the manager's order; names compare without letter case
// and a later one overrides an earlier one. A setting whose first component
// cannot give the value is left out.
RestoreTargets restore_targets(const std::vector<SharedPtr<Setting>>& settings);

// One server setting to write: on the logger or on its Pelgram port.
struct ServerSettingWrite {
    enum class Device { logger, pelgram_port };
    enum class Kind { uint2, text, uint4 };
    Device device;
    uint4 identifier;
    Kind kind;
    uint4 number = 0;
    StrAsc text;
};

struct ProgramCommand {
    StrAsc file_name;
    uint4 command;   // the server's file-control command
    uint4 text_id;   // of the log line (restore_strings)
};

struct FileToSend {
    StrAsc remote;
    const ZipEntry* entry;
};

// The remote names of the chosen files whose member the archive lacks, in
// order: the user is told of them before a restore starts.
std::vector<StrAsc> missing_listed_files(const BackupArchive& backup,
                                         const std::deque<SharedPtr<Xml::Element>>& chosen);

// The question put before a restore without those files, and the log line
// of the restore that goes on without them; empty when none is missing.
StrAsc missing_files_question(const std::vector<StrAsc>& missing);
StrAsc missing_files_logged(const std::vector<StrAsc>& missing);

class RestorePlan {
public:
    static constexpr uint4 command_run_now_and_power_up = 1;
    static constexpr uint4 command_power_up = 2;
    static constexpr uint4 command_run_now = 10;

    // chosen: the file elements left after the choice, in order. Throws
    // std::invalid_argument "Unable to interpret attribute as boolean" for an
    // element whose flags cannot be read.
    RestorePlan(const BackupArchive& backup, const std::deque<SharedPtr<Xml::Element>>& chosen,
                const RestoreTargets& targets);

    // 55 (only for an address), 6 (decimal, no grouping) and 130 (also empty).
    const std::vector<ServerSettingWrite>& logger_settings() const { return logger_writes; }
    // Setting 70 of the Pelgram port, the rate without its sign; none for 0.
    const std::optional<ServerSettingWrite>& port_setting() const { return port_write; }
    // Elements whose member the archive lacks are left out.
    const std::vector<FileToSend>& files() const { return sends; }
    // Their remote names, in order.
    const std::vector<StrAsc>& missing_files() const { return missing; }
    const std::vector<ProgramCommand>& program_commands() const { return commands; }
    // The settings change, the reboot wait, each file and each command: the
    // bar ends full when everything succeeds.
    uint4 step_count() const { return uint4(2 + sends.size() + commands.size()); }

private:
    std::vector<ServerSettingWrite> logger_writes;
    std::optional<ServerSettingWrite> port_write;
    std::vector<FileToSend> sends;
    std::vector<StrAsc> missing;
    std::vector<ProgramCommand> commands;
};

} // namespace Tev::Tunevo
