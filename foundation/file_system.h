// The file system as the programs see it: Tev::Win32::FileSystemObject (a
// snapshot of one file or folder that can list a folder's entries), the path
// helpers that split paths and make or remove folder trees, helpers that open
// files by UTF-8 name, measure them and search them backwards, temporary file
// names, the program's own path and folder, join_path, the checked write and
// 64-bit positions of C files, Tev::Win32::ReadFileMapping, a read-only
// memory mapping of a file; backups, copies and moves, file times, 8.3 and
// reserved device names; the volumes that hold paths
// (Tev::Win32::DriveInfo) and the content type of a file name.
//
// Paths are UTF-8 text with either separator; they become native paths only
// in the platform layer (platform/files.h). Where a helper adds a separator it
// uses the one the text already uses ("/" for a text with "/" and no "\"),
// else a backslash.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "foundation/zir_date.h"
#include "platform/files.h"

#include <cstdio>
#include <list>
#include <memory>
#include <vector>

namespace Tev {

namespace Win32 {

class FileSystemObject {
public:
    // Attribute flags.
    enum : uint4 {
        attrib_root = 0x0001,        // the path has no file part; set with attrib_directory
        attrib_directory = 0x0002,
        attrib_readonly = 0x0004,
        attrib_hidden = 0x0008,
        attrib_system = 0x0010,
        attrib_temporary = 0x0020,
        attrib_compressed = 0x0040,
        attrib_encrypted = 0x0080,
        attrib_offline = 0x0100,
    };

    FileSystemObject();
    explicit FileSystemObject(const StrAsc& path);
    FileSystemObject(const FileSystemObject&) = default;
    FileSystemObject& operator=(const FileSystemObject&) = default;
    virtual ~FileSystemObject() = default;

    // Re-reads the entry; never throws (an unreadable entry does not exist).
    void refresh(const StrAsc& path);
    // Takes exists, attributes (ORed in), times and size from a listing entry.
    void set_from_find_data(const Platform::FindData& data);
    // The entries of this folder that match the wildcard pattern, "." and ".."
    // included when they match; empty for a file or a missing entry.
    void get_children(std::list<FileSystemObject>& children, const StrAsc& pattern) const;
    // The path, a separator unless it ends with one, and the name; a root's path alone.
    StrAsc get_full_path() const;
    // Re-reads the object for another path.
    FileSystemObject& assign_path(const char* path);
    // The root of the volume that holds the entry: the folder the volume is
    // mounted at (the object holds native paths, so no drive letter); empty
    // when the entry does not exist.
    StrAsc get_drive_root() const;
    // The volume's total bytes and the bytes the caller may still write;
    // both 0 for a missing entry or a removable volume (not asked) and when
    // the volume cannot be asked.
    void get_disk_space(uint8& total, uint8& free) const;

    bool get_exists() const { return exists; }
    const StrAsc& get_name() const { return name; }
    // Built from a path: the folder with its trailing separator. Listed by
    // get_children: the parent's path and name, without one.
    const StrAsc& get_path() const { return path; }
    uint4 get_attributes() const { return attributes; }
    const ZirDate& get_creation_time() const { return creation_time; }
    const ZirDate& get_last_access_time() const { return last_access_time; }
    const ZirDate& get_last_write_time() const { return last_write_time; }
    uint8 get_size() const { return size; }
    bool is_directory() const { return (attributes & attrib_directory) != 0; }

private:
    bool exists;
    StrAsc name;
    StrAsc path;
    uint4 attributes;
    ZirDate creation_time;
    ZirDate last_access_time;
    ZirDate last_write_time;
    uint8 size;
};

// A read-only mapping of a whole file, viewed in pieces. Throws
// Tev::Win32::OsException "file open failed" when the file cannot be opened
// and "faile mapping failed" when it cannot be mapped (an empty file).
class ReadFileMapping {
public:
    explicit ReadFileMapping(const StrAsc& path);
    virtual ~ReadFileMapping() = default;
    ReadFileMapping(const ReadFileMapping&) = delete;
    ReadFileMapping& operator=(const ReadFileMapping&) = delete;

    uint8 get_file_size() const { return mapping.file_size(); }
    // count bytes from offset (count 0: to the end); throws OsException
    // "open_view failure" when the view cannot be mapped.
    const void* open_view(int8 offset, uint4 count);
    // Unmaps a view that open_view returned; any other address is ignored.
    void close_view(const void* address);

private:
    Platform::ReadOnlyMapping mapping;
};

// One volume and its kind. The root is a path on the volume: a drive root
// "X:\" as the system writes it, or a native folder.
class DriveInfo {
public:
    enum : int4 {
        type_unknown = 0,
        type_fixed = 1,
        type_removable = 2,
        type_remote = 3,
        type_cdrom = 4,
        type_ramdisk = 5,
        type_no_root = 6,
    };

    // Asks for the kind of the volume at the root (the current folder's
    // when empty); a root that does not exist is type_no_root.
    explicit DriveInfo(const StrAsc& root_path);
    virtual ~DriveInfo() = default;

    const StrAsc& get_root_path() const { return root_path; }
    int4 get_type() const { return type; }
    // "unknown", "fixed", "removable", "remote", "cdrom", "ramdisk", "no
    // root"; "unknown" for a code outside them.
    const char* get_type_name() const;
    // Total bytes and the bytes the caller may still write; both 0 for
    // type_unknown (not asked) and when the volume cannot be asked.
    void get_space(uint8& total, uint8& free) const;

private:
    StrAsc root_path;
    int4 type;
};

// Empties the list and adds one entry per volume root: one tree here, so one
// entry for "/".
void list_drives(std::list<DriveInfo>& drives);

} // namespace Win32

// A content type and, for a compressed file, its encoding ("gzip").
struct ContentType {
    StrAsc content_type;
    StrAsc content_encoding;
};

// The content type of a file name by its extension (after the last "."),
// "application/octet-stream" when it has none or one not in the table; a
// ".gz" or ".jgz" end sets the encoding "gzip" and the extension before it
// counts. Extensions compare byte for byte: "INDEX.HTM" is not found.
ContentType get_content_type(const StrAsc& file_name);
// The first extension of the type (compared up to its first ";"); empty when
// the table has no such type. "text/html" is empty: the table's carries a
// charset.
StrAsc get_extension_for_type(const StrAsc& content_type);

// Copies (unique: never over an existing backup) or moves the file to
// "<file>.<extension>", with unique "<file>.<n>.<extension>" for the first n
// from 1 that is free. Moving without unique replaces an old backup.
bool make_backup_file(const char* file_name, const char* extension, bool unique, bool move);
// Copies the source onto the destination, replacing it in one step; false
// on failure, which leaves the destination as it was.
bool copy_file(const char* destination, const char* source);
// Moves the source to the destination, replacing it; across file systems by
// a copy to a temporary name beside the destination that is then renamed,
// so the destination is never half written.
bool move_file(const char* source, const char* destination);
// Deletes a file named in the ANSI code page (Windows-1252); true on success.
bool delete_file(const char* file_name);
// fread of count items of item_size bytes; when both are non-zero and fewer
// items could be read, throws Tev::Win32::OsException "File read error".
void read_exact(void* buffer, std::size_t item_size, std::size_t count, std::FILE* file);
// Bytes the caller may still write on the volume of the path (the current
// folder's when empty); 0 when it cannot be asked.
uint8 get_disk_free_space(const StrAsc& path);
// Whether the file part, cut at its last ".", is CON, PRN, AUX, NUL, COM1 to
// COM9 or LPT1 to LPT9, in any letter case.
bool is_reserved_device_name(const StrAsc& path);
// The 8.3 form of a name: extension (after the last ".") cut to three
// characters, the part before it to eight with its dots made "_"; a name
// without a dot cut to eight.
const char* make_dos_file_name(StrAsc& out, const char* file_name);
// A new temporary file in the folder (make_temp_file_name), its name in
// file_name, opened with the mode. Throws Tev::Win32::OsException
// "temporary file creation failed".
std::FILE* open_temp_file(const StrAsc& folder, StrAsc& file_name, const char* mode);
// Sets the last-access and last-write times to the date taken as local time,
// in whole seconds; true on success.
bool set_file_time(const StrAsc& file_name, const ZirDate& date);

// Splits a path into its folder and its name; either pointer may be null. A
// rooted path gives its folder without a trailing separator ("C:\data" for
// "C:\data\x.dat"), a relative one keeps it ("data\" for "data\x.dat");
// "C:\x.dat" gives "C:\" and "x.dat"; a root alone gives an empty folder.
void split_file_path(StrAsc* folder, StrAsc* name, const StrAsc& path);
const char* get_path_from_file_path(StrAsc& folder, const StrAsc& path);
const char* get_name_from_file_path(StrAsc& name, const StrAsc& path);

// Creates every missing folder along the path. Throws Tev::MsgExcept "%1% is
// not a directory" for an element that is a file and Tev::Win32::OsException
// "Unable to create %1% directory" when a folder cannot be made; folders made
// before the failure stay.
void create_dir_path(const StrAsc& path);
void create_dir_for_file(const StrAsc& file_path);

// Removes everything below the folder, and the folder too when remove_self is
// set. Goes on after a failure and returns false when anything stayed.
// Symbolic links are removed as links; what they point to is left alone.
bool remove_dir_tree(const StrAsc& path, bool remove_self);

// 0 on success, -1 on failure.
int remove_file(const StrAsc& path);

// fopen with a Windows-style mode ("rb", "wt", "r+b", "w,ccs=UTF-8"); null on failure.
std::FILE* open_file(const StrUni& name, const StrUni& mode);
std::FILE* open_file(const StrAsc& name, const StrAsc& mode);

// Owns an open C file and closes it when it goes, on every path out.
struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The length of the stream's file in bytes; -1 for a stream without a valid descriptor.
int8 long_file_length(std::FILE* file);

// The length of the stream's file as a 32-bit number: a length beyond 2 GiB
// gives 2147483647 rather than a truncated (possibly negative) figure; -1 for
// a stream without a valid descriptor. long_file_length has the whole length.
int4 get_file_length(std::FILE* file);

// 64-bit fseek and ftell: 0 or -1, and the position or -1.
int file_seek64(std::FILE* file, int8 offset, int origin);
int8 file_tell64(std::FILE* file);

// fwrite of count items of item_size bytes. When both are non-zero and fewer
// items were written, throws Tev::Win32::OsException "File write error" with
// the system's error.
void write_checked(const void* bytes, std::size_t item_size, std::size_t count, std::FILE* file);

// Whether the file or folder exists; false for an empty path.
bool file_exists(const StrAsc& path);

// The offset of the last occurrence of the pattern that ends at or before the
// stream's position; the stream is left there. Not found: the stream is left
// at its end and the result is the file length. An empty pattern gives 0.
int8 search_file_backward(std::FILE* file, const void* pattern, uint4 pattern_length);

// Creates the folder when needed and a new empty file with a fresh name in it
// (never one that existed), and gives that file's path. Throws
// Tev::Win32::OsException "temporary file creation failed".
const char* make_temp_file_name(const StrAsc& folder, StrAsc& file_name);

const char* get_program_path(StrAsc& path);
// The folder of the running program (get_path_from_file_path of its path).
const char* get_program_dir(StrAsc& folder);

// The user's local application-data folder of one of the maker's programs:
// the folder the variable LOCALAPPDATA names (the user's data folder,
// platform/user_folders.h, when it is not set or empty), a separator unless
// it ends with one, "Quorrel", a separator and the name (none after it).
StrAsc get_local_app_data_dir(const StrAsc& name);

// The process's current folder without a trailing separator (the root
// apart); empty when it cannot be read whole (it was removed, say).
StrAsc get_current_dir();

// Adds the separator the text already uses ("/" when it has "/" and no
// backslash, else a backslash) unless the text ends with either one.
void add_path_separator(StrAsc& path);

// The parts in order with one separator between two parts unless the text so
// far already ends with one; an empty first part thus gives a leading separator.
StrAsc join_path(const std::vector<StrAsc>& parts);

} // namespace Tev
