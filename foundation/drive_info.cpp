/*
 * Answers what kind of drive a path lies on and how much room it has, using the platform layer's
 * volume queries. A DriveInfo fixes its type once, at construction, and later calls rely on that
 * stored type. A FileSystemObject finds its volume's root first and builds a temporary DriveInfo
 * from it. Sizes that cannot be had come back from both as zeros, not as an error.
 */
#include "foundation/file_system.h"

#include "platform/files.h"

namespace Tev::Win32 {

namespace {

int4 drive_type_of(Platform::VolumeKind kind)
{
    switch (kind) {
    case Platform::VolumeKind::fixed:
        return DriveInfo::type_fixed;
    case Platform::VolumeKind::removable:
        return DriveInfo::type_removable;
    case Platform::VolumeKind::remote:
        return DriveInfo::type_remote;
    case Platform::VolumeKind::cdrom:
        return DriveInfo::type_cdrom;
    case Platform::VolumeKind::ramdisk:
        return DriveInfo::type_ramdisk;
    case Platform::VolumeKind::no_root:
        return DriveInfo::type_no_root;
    // Leaves the switch for the return below, which also catches a value outside the enumeration.
    case Platform::VolumeKind::unknown:
        break;
    }
    return DriveInfo::type_unknown;
}

} // namespace

DriveInfo::DriveInfo(const StrAsc& root) : root_path(root), type(drive_type_of(Platform::volume_kind(root.view())))
{
}

const char* DriveInfo::get_type_name() const
{
    // Indexed by the type constants, so the order here must match their values; a type out of
    // range reads as "unknown".
    static const char* const names[] = {"unknown", "fixed", "removable", "remote", "cdrom", "ramdisk", "no root"};
    return type >= 0 && type <= type_no_root ? names[type] : names[type_unknown];
}

void DriveInfo::get_space(uint8& total, uint8& free) const
{
    // Both are cleared first, so an unknown type or a failed query leaves zeros and never the
    // caller's old values.
    total = free = 0;
    if (type == type_unknown)
        return;
    std::uint64_t all = 0, available = 0;
    if (Platform::volume_space(root_path.view(), all, available)) {
        total = all;
        free = available;
    }
}

void list_drives(std::list<DriveInfo>& drives)
{
    drives.clear();
    drives.emplace_back(StrAsc("/"));
}

FileSystemObject& FileSystemObject::assign_path(const char* new_path)
{
    // A null path counts as an empty one.
    refresh(StrAsc(new_path ? new_path : ""));
    return *this;
}

StrAsc FileSystemObject::get_drive_root() const
{
    if (!exists)
        return StrAsc();
    // The object holds the native path, so the root is where its volume is
    // mounted ("/" for most).
    return StrAsc(Platform::volume_root(get_full_path().view()).c_str());
}

void FileSystemObject::get_disk_space(uint8& total, uint8& free) const
{
    total = free = 0;
    // A missing entry has no volume (an empty root would ask the current
    // folder's).
    if (!exists)
        return;
    DriveInfo drive(get_drive_root());
    // A removable drive is not asked for its space and reports zeros, although
    // DriveInfo::get_space itself would ask.
    if (drive.get_type() == DriveInfo::type_removable)
        return;
    drive.get_space(total, free);
}

} // namespace Tev::Win32

namespace Tev {

// Asks about the path itself, with no DriveInfo and so no check of the drive's type.
uint8 get_disk_free_space(const StrAsc& path)
{
    std::uint64_t total = 0, available = 0;
    Platform::volume_space(path.view(), total, available);
    return available;
}

} // namespace Tev
