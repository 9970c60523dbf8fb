/*
 * Names a logger backup and decides which files go into it, with functions that keep no state
 * between calls. choose_backup_files marks the listing, backup_drives groups the marked files by
 * drive, click_drive and drive_all_selected work on such a group, and chosen_backup_files draws
 * out the result, which check_backup_selection then measures. A BackupDrive holds positions in the
 * BackupChoices it was made from, so the groups must be built again whenever the choices are
 * reordered or change in number.
 */
#include "apps/tunevo/logger/restore_core/backup_rules.h"

#include "apps/tunevo/logger/restore_core/backup_strings.h"
#include "platform/text.h"
#include "tunevo/settings/setting.h"

#include <set>
#include <string>

namespace Tev::Tunevo {

namespace {

std::string::size_type colon_of(const std::string& name) { return name.find(':'); }

} // namespace

StrAsc backup_entry_name(const StrAsc& remote)
{
    std::string name = remote.to_string();
    const auto colon = colon_of(name);
    // Only the first colon is replaced: "CPU:A:B" becomes "CPU_A:B".
    if (colon != std::string::npos)
        name[colon] = '_';
    return StrAsc(name.c_str(), uint4(name.size()));
}

StrAsc backup_serial_number(SettingsManager& manager)
{
    // The manager's own look-up compares exactly; the logger's name may not.
    for (const auto& setting : manager.get_settings()) {
        if (!setting || !Tev::Platform::equal_no_case(setting->get_desc().get_name().to_string(), "serial-no"))
            continue;
        // The first setting of that name decides: if it has no usable component the result is
        // empty, and no later setting is tried.
        if (setting->get_components().empty() || !setting->get_component(0))
            return StrAsc();
        return setting->get_component(0)->get_formatted();
    }
    return StrAsc();
}

StrAsc default_backup_name(const StrAsc& last_backup, const StrAsc& work_dir, const StrAsc& model,
                           const StrAsc& serial)
{
    std::string folder;
    if (!last_backup.empty()) {
        const std::string last = last_backup.to_string();
        const auto slash = last.rfind('/');
        // The slash stays with the folder: "/data/old.zip" has its last slash at 5, and substr(0,
        // 6) gives "/data/".
        if (slash != std::string::npos)
            folder = last.substr(0, slash + 1);
    }
    // A last backup without a folder would otherwise put the archive at the
    // root of the file system.
    if (folder.empty())
        folder = work_dir.to_string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    std::string name = folder + model.to_string();
    if (!serial.empty())
        name += "-" + serial.to_string();
    name += "-backup.zip";
    return StrAsc(name.c_str(), uint4(name.size()));
}

StrAsc incomplete_backup_name(const StrAsc& archive)
{
    std::string name = archive.to_string();
    const auto slash = name.find_last_of("/\\");
    // Position of the first character after the folder. The dot must lie beyond it, or a dot in a
    // folder name would be taken for the extension: in "/a.b/KV9" the dot is at 2 and the file
    // name starts at 5, so the suffix goes at the end.
    const auto file = slash == std::string::npos ? 0 : slash + 1;
    auto dot = name.rfind('.');
    // A leading dot names a hidden file, no extension.
    if (dot == std::string::npos || dot <= file)
        dot = name.size();
    name.insert(dot, "-incomplete");
    return StrAsc(name.c_str(), uint4(name.size()));
}

StrAsc backup_drive(const StrAsc& remote)
{
    const std::string name = remote.to_string();
    const auto colon = colon_of(name);
    return colon == std::string::npos ? StrAsc() : StrAsc(name.substr(0, colon).c_str());
}

StrAsc backup_name_on_drive(const StrAsc& remote)
{
    const std::string name = remote.to_string();
    const auto colon = colon_of(name);
    if (colon == std::string::npos)
        return StrAsc();
    const std::string rest = name.substr(colon + 1);
    return StrAsc(rest.c_str(), uint4(rest.size()));
}

bool offered_for_backup(const StrAsc& remote) { return !backup_name_on_drive(remote).empty(); }

BackupChoices choose_backup_files(const std::vector<BackupFile>& listed, const std::vector<BackupFile>& earlier)
{
    // Names are stored in upper case, so that "cpu:prog" of the earlier choice finds "CPU:PROG" in
    // the listing.
    std::set<std::string> kept;
    for (const BackupFile& file : earlier)
        kept.insert(Tev::Platform::upper_ascii(file.name.to_string()));
    BackupChoices choices;
    choices.reserve(listed.size());
    for (const BackupFile& file : listed) {
        const bool found = kept.count(Tev::Platform::upper_ascii(file.name.to_string())) != 0;
        // The defaults depend on the earlier list being empty, not on whether it matches: an
        // earlier choice of "CPU:A" alone leaves a running "CPU:B" cleared.
        const bool by_default = earlier.empty() &&
            (file.run_now || file.run_on_power_up ||
             Tev::Platform::equal_no_case(backup_drive(file.name).to_string(), "CPU"));
        // Files that are not offered get an entry too, so a position in the choices is also the
        // position in the listing.
        choices.push_back({found || by_default, file});
    }
    return choices;
}

std::vector<BackupDrive> backup_drives(const BackupChoices& choices)
{
    std::vector<BackupDrive> drives;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (!offered_for_backup(choices[i].file.name))
            continue;
        const StrAsc drive = backup_drive(choices[i].file.name);
        BackupDrive* known = nullptr;
        for (BackupDrive& candidate : drives)
            if (candidate.drive.to_string() == drive.to_string())
                known = &candidate;
        if (known == nullptr) {
            drives.push_back({drive, {}});
            // The pointer is good for this round only, since a later push_back may move the
            // drives.
            known = &drives.back();
        }
        known->members.push_back(i);
    }
    return drives;
}

bool drive_all_selected(const BackupChoices& choices, const BackupDrive& drive)
{
    // A drive without members would count as fully selected, but backup_drives makes a drive only
    // together with its first member. at() throws if a position no longer fits the choices.
    for (std::size_t member : drive.members)
        if (!choices.at(member).selected)
            return false;
    return true;
}

void click_drive(BackupChoices& choices, const BackupDrive& drive)
{
    // The state of the whole drive is settled before any mark changes. Marks of true and false
    // give any = true, so both are cleared; the next click finds none and selects both.
    bool any = false;
    for (std::size_t member : drive.members)
        any = any || choices.at(member).selected;
    for (std::size_t member : drive.members)
        choices.at(member).selected = !any;
}

std::vector<BackupFile> chosen_backup_files(const BackupChoices& choices)
{
    std::vector<BackupFile> chosen;
    for (const BackupChoice& choice : choices)
        if (choice.selected && offered_for_backup(choice.file.name))
            chosen.push_back(choice.file);
    return chosen;
}

StrAsc check_backup_selection(const std::vector<BackupFile>& files)
{
    if (files.size() > max_backup_files)
        return backup_strings().format(BackupText::too_many_files, {std::to_string(max_backup_files).c_str()});
    uint8 total = 0;
    for (const BackupFile& file : files) {
        // A size the listing cannot give as a count (negative) is taken as
        // too large rather than as nothing.
        const uint8 size = file.size < 0 ? ~uint8(0) : uint8(file.size);
        // Compared by subtraction because total never exceeds the limit, so the difference cannot
        // wrap. Adding first could: a total of 100 plus the largest uint8 would wrap to 99 and
        // pass.
        if (size > max_backup_bytes - total)
            return backup_strings().get_string(BackupText::too_many_bytes);
        total += size;
    }
    return StrAsc();
}

} // namespace Tev::Tunevo
