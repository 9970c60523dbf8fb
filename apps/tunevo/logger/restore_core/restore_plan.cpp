/*
 * Works out a restore in one pass, before anything is sent. restore_targets picks four values out
 * of the restored settings, and the RestorePlan constructor turns them into server writes, then
 * walks the chosen files once, sorting them into sends and missing ones and noting which program
 * runs now or on power up. The commands come last because they depend on the final flags of that
 * walk. missing_listed_files makes the same archive lookup on its own, so the user can be asked
 * before a plan exists.
 */
#include "apps/tunevo/logger/restore_core/restore_plan.h"

#include "apps/tunevo/logger/restore_core/restore_strings.h"
#include "platform/text.h"

#include <charconv>

namespace Tev::Tunevo {

namespace {

constexpr uint4 setting_pelgram_address = 55;
constexpr uint4 setting_security_code = 6;
constexpr uint4 setting_encryption_key = 130;
constexpr uint4 setting_max_baud_rate = 70;

// Decimal digits whatever the user's locale groups them with.
StrAsc decimal(uint4 value)
{
    // Ten digits are the most a uint4 needs. to_chars writes no terminating zero, so the string is
    // cut at the end it returns.
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return StrAsc(std::string(digits, end).c_str());
}

bool same_program(const StrAsc& a, const StrAsc& b) { return Platform::equal_no_case(a.to_string(), b.to_string()); }

} // namespace

RestoreTargets restore_targets(const std::vector<SharedPtr<Setting>>& settings)
{
    RestoreTargets targets;
    for (const auto& setting : settings) {
        // Without a component there is nothing for begin() to point at.
        if (setting.is_null() || setting->size() == 0)
            continue;
        const auto& first = *setting->begin();
        std::string name = setting->get_desc().get_name().to_string();
        // The try stands inside the loop, so one unsuitable component does not cost the settings
        // after it.
        try {
            if (Platform::equal_no_case(name, "pelgram-address"))
                targets.pelgram_address = first->get_uint2();
            else if (Platform::equal_no_case(name, "security-code"))
                targets.security_code = first->get_uint2();
            else if (Platform::equal_no_case(name, "pelgram-encryption"))
                targets.encryption_key = first->get_formatted();
            else if (Platform::equal_no_case(name, "baud-rate"))
                targets.baud_rate = first->get_int4();
        } catch (const std::exception&) {
            // A component of another kind gives no value; the one before stays.
        }
    }
    return targets;
}

std::vector<StrAsc> missing_listed_files(const BackupArchive& backup,
                                         const std::deque<SharedPtr<Xml::Element>>& chosen)
{
    std::vector<StrAsc> missing;
    for (const auto& element : chosen)
        if (backup.find_entry(backup_local_name(*element)) == nullptr)
            missing.push_back(backup_remote_name(*element).to_utf8());
    return missing;
}

namespace {

StrAsc listed(uint4 text_id, const std::vector<StrAsc>& missing)
{
    // Without this the fixed words around the list would come back even when nothing is missing.
    if (missing.empty())
        return StrAsc();
    std::string names;
    for (const StrAsc& name : missing)
        names += "\n  " + name.to_string();
    return restore_strings().format(text_id, {names.c_str()});
}

} // namespace

StrAsc missing_files_question(const std::vector<StrAsc>& missing)
{
    return listed(RestoreText::missing_files_question, missing);
}

StrAsc missing_files_logged(const std::vector<StrAsc>& missing)
{
    return listed(RestoreText::missing_files_logged, missing);
}

RestorePlan::RestorePlan(const BackupArchive& backup, const std::deque<SharedPtr<Xml::Element>>& chosen,
                         const RestoreTargets& targets)
{
    using Device = ServerSettingWrite::Device;
    using Kind = ServerSettingWrite::Kind;
    // An address of 0 means none was given, so the logger keeps its own; the security code below
    // is written even when it is 0, as "0".
    if (targets.pelgram_address != 0)
        logger_writes.push_back({Device::logger, setting_pelgram_address, Kind::uint2, targets.pelgram_address, {}});
    logger_writes.push_back({Device::logger, setting_security_code, Kind::text, 0, decimal(targets.security_code)});
    logger_writes.push_back({Device::logger, setting_encryption_key, Kind::text, 0, targets.encryption_key});
    // The sign is dropped: -115200 is 4294852096 as uint4, and 0 minus that wraps round to 115200.
    if (targets.baud_rate != 0) {
        // Through unsigned arithmetic: the lowest int4 has no positive twin.
        uint4 rate = targets.baud_rate < 0 ? 0u - uint4(targets.baud_rate) : uint4(targets.baud_rate);
        port_write = ServerSettingWrite{Device::pelgram_port, setting_max_baud_rate, Kind::uint4, rate, {}};
    }

    StrAsc run_now;
    StrAsc power_up;
    for (const auto& element : chosen) {
        StrAsc remote = backup_remote_name(*element).to_utf8();
        // Both read for every element before anything else, the last flagged winning.
        bool runs = backup_runs_now(*element);
        bool powers = backup_runs_on_power_up(*element);
        const ZipEntry* entry = backup.find_entry(backup_local_name(*element));
        if (entry == nullptr) {
            // Running it would run whatever the logger holds under that name.
            missing.push_back(remote);
            continue;
        }
        // Only the pointer is kept, so the archive's entry must outlive the plan.
        sends.push_back({remote, entry});
        if (runs)
            run_now = remote;
        if (powers)
            power_up = remote;
    }

    if (!power_up.empty()) {
        // Names differing only in letter case are one program, which gets a single command;
        // clearing run_now keeps it from being started again below. With a.cr1 for power up and
        // b.cr1 to run now, a.cr1 gets command 2 first, then b.cr1 command 10.
        if (same_program(power_up, run_now)) {
            commands.push_back({power_up, command_run_now_and_power_up, RestoreText::compiling});
            run_now = StrAsc();
        } else {
            commands.push_back({power_up, command_power_up, RestoreText::setting_power_up});
        }
    }
    if (!run_now.empty())
        commands.push_back({run_now, command_run_now, RestoreText::compiling});
}

} // namespace Tev::Tunevo
