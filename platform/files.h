// The file system as the system's Windows-minded code expects it: paths as the
// system writes them (UTF-8, either separator, the Windows default folders)
// become native paths here and only here; directory listings follow the
// Windows rules (case-insensitive wildcards, "*.*" for every name, a stable
// order by upper-cased name); temporary files are created exclusively under a
// fresh name; files are replaced atomically; files are mapped read-only.
// Every path argument is in the system's form and goes through native_path
// inside this layer; paths handed back are native. Failures leave their errno
// code as the thread's last error (platform/last_error.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tev::Platform {

// ---- Paths ------------------------------------------------------------------

// The native form of a path: every backslash becomes "/"; the maker's default
// folder "c:\Quorrel" (any drive letter, any letter case) becomes
// "Quorrel" under the user's data folder (platform/user_folders.h); any other drive letter is dropped
// ("d:\data" is "/data"). Nothing else is interpreted: no "~", no variables.
std::string native_path(std::string_view path);

// The absolute, lexically normalised native form of a path ("." and ".."
// resolved, repeated separators joined), relative paths taken from the
// current directory. file_part is the offset of the last component, or npos
// when there is none (the root, or a path ending in a separator). False when
// the path is empty or the current directory cannot be read.
bool full_path_name(std::string_view path, std::string& full, std::size_t& file_part);

// ---- Entries and listings ---------------------------------------------------

// The Windows attribute bits that listings report.
constexpr std::uint32_t file_attribute_readonly = 0x0001;   // no write permission bit set
constexpr std::uint32_t file_attribute_hidden = 0x0002;     // name starts with "."
constexpr std::uint32_t file_attribute_directory = 0x0010;
constexpr std::uint32_t file_attribute_normal = 0x0080;     // none of the others
constexpr std::uint32_t file_attribute_reparse_point = 0x0400; // a symbolic link

struct FileTime {
    std::int64_t seconds = 0;       // since 1970-01-01 UTC
    std::uint32_t nanoseconds = 0;
};

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// A file time as local broken-down time (milliseconds truncated).
LocalTime to_local_time(const FileTime& time);

// One entry of a listing, as FindFirstFile/FindNextFile describe it. A
// symbolic link reports what it points to, with the reparse-point bit added.
struct FindData {
    std::string name;
    std::uint32_t attributes = 0;
    FileTime creation;     // birth time where the file system keeps it, else change time
    FileTime last_access;
    FileTime last_write;
    std::uint64_t size = 0;
};

// Windows wildcard matching of one name: "*" any run, "?" one character,
// letters compared as ASCII upper case; "*.*" matches every name, and a
// pattern ending in ".*" or "." also matches the name without that dot.
bool matches_name_pattern(std::string_view name, std::string_view pattern);

// The entries that a search text names: its folder part, and its last
// component as a pattern. Without wildcard characters the last component is
// looked up as it stands. With them every matching entry of the folder is
// listed ("." and ".." too), ordered by upper-cased name. False (last error
// set) when nothing is found.
bool find_files(std::string_view search, std::vector<FindData>& entries);

// Whether the path is itself a symbolic link.
bool is_symbolic_link(std::string_view path);

// What tells one version of a file from the next: the file (symbolic links
// followed) by its device and number, which a replace by rename changes,
// its size and its last-write time to the nanosecond.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    FileTime last_write;
    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               last_write.seconds == other.last_write.seconds &&
               last_write.nanoseconds == other.last_write.nanoseconds;
    }
};
// The file's stamp; nothing (last error set) when it cannot be examined.
std::optional<FileStamp> file_stamp(std::string_view path);

// ---- Folders and files ------------------------------------------------------

enum class CreateDirResult { created, already_exists, failed };
CreateDirResult create_directory(std::string_view path);
bool remove_directory(std::string_view path);
// 0 on success, -1 on failure, as the C library's remove.
int remove_file(std::string_view path);

// The whole content of a file; false (last error set) when it cannot be read.
bool read_file(std::string_view path, std::string& bytes);

// fopen with a Windows-style mode: "t" and a ",ccs=..." suffix are dropped.
std::FILE* open_file(std::string_view path, std::string_view mode);
// The length of an open file in bytes; a stream over memory (no descriptor)
// answers its end; -1 when the length cannot be had.
std::int64_t file_length(std::FILE* file);
std::int64_t file_tell(std::FILE* file);
bool file_seek(std::FILE* file, std::int64_t offset, int origin);

// Creates a new empty file "<prefix><random>" in the folder, exclusively (an
// existing name is never reused), and returns its native path; empty (last
// error set) on failure.
std::string create_temp_file(std::string_view folder, std::string_view prefix);

// The running program's file path; empty when it cannot be read.
std::string program_path();

// The file that a write to the path replaces: the path itself, or, when it
// is a symbolic link, the end of its chain of links (a relative link taken
// from the folder that holds it; the end may not exist yet). Empty (last
// error set) for a loop of links or a link that cannot be read.
std::string write_target(std::string_view path);

// Replaces the file's content in one step: the bytes go to a fresh temporary
// file beside it, which is flushed to disk and then renamed over the old one.
// Through a symbolic link the file at the end of its chain (write_target)
// is replaced, beside itself, keeping its mode, and the link stays; a
// dangling link gets its file made.
// On failure the old file is untouched, the temporary file is gone, and the
// result is false with the last error set. The temporary file has no name
// while it is written (where the file system allows), so a writer killed
// half-way leaves nothing; a named copy ".<name>.XXXXXX" that a killed writer
// left is removed by a later replace once unchanged for ten minutes.
bool replace_file(std::string_view path, std::string_view bytes);

// For writers that keep a temporary file open for long (an archive written
// in parts): a new empty private file ".<name>.XXXXXX" beside the file a
// write to path replaces (write_target: through symbolic links, the file
// they lead to), made exclusively, and its native path (empty, last error
// set, on failure). Named as replace_file names its copies, so one that a
// killed writer left goes with the next remove_stale_temporaries_of, or the
// next replace. A writer that holds a FileLock (file_lock.h) on one while it
// writes keeps remove_abandoned_temporaries_of from its files.
std::string create_temporary_of(std::string_view path);
// Removes the temporary files of path (".<name>.XXXXXX" beside the file a
// write to it replaces) that have not changed for ten minutes; a live writer
// keeps touching its own.
void remove_stale_temporaries_of(std::string_view path);
// Removes every temporary file of path at once, unless a live writer holds
// a lock on one of them (then none): what a writer killed half-way left.
void remove_abandoned_temporaries_of(std::string_view path);
// Puts a finished temporary file of create_temporary_of in place of the file
// a write to path replaces: flushed to disk, given the old file's mode, and
// renamed over it in one step (through a symbolic link the file it leads
// to; the link stays). False (last error set) on failure; the temporary is
// then left as it was, for the caller.
bool install_temporary(std::string_view temporary, std::string_view path);

namespace Testing {
// Makes the next replace_file fail after writing this many bytes (tests only).
void fail_next_replace_after(std::size_t bytes);
// Makes the next replace_file kill the process with SIGKILL after writing
// this many bytes, as a crash would (tests only, in a child process).
void kill_next_replace_after(std::size_t bytes);
// Makes replace_file name its temporary files from the start, as it does on
// file systems without unnamed files (tests only).
void use_named_temporaries(bool named);
// Files that live in memory (the fuzzing entry points, tests only): while a
// path is set here, open_file opens it for reading as a stream over these
// bytes, which must stay valid while any such stream is open; file_length
// answers for such a stream too. Opening it for writing, and every other
// path, goes to the file system. Setting a path again replaces its bytes.
void set_memory_file(std::string_view path, const void* bytes, std::size_t size);
void clear_memory_files();
} // namespace Testing

// ---- Copies, moves, times and volumes ---------------------------------------

// Copies the source's bytes and permission bits onto the destination: they
// go to a temporary file beside the destination, which is flushed to disk
// and renamed over it, so an existing destination is replaced in one step
// and a failure leaves it as it was. A destination that is a symbolic link
// stays one: the file at the end of its chain is replaced (write_target).
// False (last error set) on failure.
bool copy_file(std::string_view source, std::string_view destination);

// Moves (renames) the source to the destination, replacing an existing one
// (a symbolic link there is replaced itself, as a rename does).
// Across file systems the source is copied as copy_file does and then
// removed; when it cannot be removed the copy stays and the result is false.
bool move_file(std::string_view source, std::string_view destination);

// Sets the last-access and last-write times to whole seconds since 1970
// UTC; false (last error set) on failure.
bool set_file_times(std::string_view path, std::int64_t seconds);

// What kind of volume holds a path, as a drive type would say.
enum class VolumeKind { unknown, fixed, removable, remote, cdrom, ramdisk, no_root };

// The kind of the volume that holds the path (an existing entry): a RAM file
// system (tmpfs, ramfs) is ramdisk, a network file system remote, an
// optical one cdrom, a block device the kernel marks removable removable,
// anything else fixed; no_root when the path does not exist.
VolumeKind volume_kind(std::string_view path);

// The size of the volume that holds the path and the bytes the caller may
// still write there; false (last error set, both 0) when it cannot be asked.
bool volume_space(std::string_view path, std::uint64_t& total, std::uint64_t& free_to_caller);

// The folder at which the volume that holds the path is mounted (the
// highest folder above it on the same device); empty when the path does
// not exist.
std::string volume_root(std::string_view path);

// ---- Files by descriptor ------------------------------------------------------

// Opens a file for reading and writing, creating it when missing with
// owner-only permissions (0600); truncate empties an existing one. The
// descriptor, or -1 with the last error set.
int open_read_write(std::string_view path, bool truncate);
// Opens an existing file for reading and writing, at its start; a missing
// file is not created. The descriptor, or -1 with the last error set.
int open_existing_read_write(std::string_view path);
// Reads up to count bytes at the position, retrying partial reads until
// count or the end of the file; the bytes read, or -1 with the last error set.
std::int64_t read_descriptor(int fd, void* bytes, std::size_t count);
// The size of the file on disk, or -1 with the last error set.
std::int64_t descriptor_size(int fd);
// Writes every byte (retrying partial writes); false with the last error
// set when the system refuses (a full disk).
bool write_descriptor(int fd, const void* bytes, std::size_t count);
// Moves the position from the start (0), the current position (1) or the
// end (2); the new position, or -1 with the last error set.
std::int64_t seek_descriptor(int fd, std::int64_t offset, int origin);
// Flushes the file's data to the disk (fsync); false with the last error set.
bool sync_descriptor(int fd);
// Closes the descriptor; false with the last error set.
bool close_descriptor(int fd);

// ---- Files that hold secrets -------------------------------------------------

// Who could have written a file or folder.
struct FileTrust {
    bool users_own = false;          // owned by the user the program runs as
    bool roots_own = false;          // owned by root
    bool others_may_write = false;   // its group or others may write it; for a
                                     // folder with the sticky bit, never (they
                                     // cannot replace what is not theirs)
    bool others_may_read = false;    // others (not the group) may read it
};

// The file (symbolic links followed) and the folder that holds it. False
// (last error set) when either cannot be examined.
bool examine_file_trust(std::string_view path, FileTrust& file, FileTrust& folder);

namespace Testing {
// Makes examine_file_trust judge ownership as if the program ran as this
// user id; nullopt goes back to the real one (tests only).
void set_trust_user(std::optional<std::uint32_t> user_id);
} // namespace Testing

// ---- Read-only file mapping -------------------------------------------------

// A file opened for reading and mapped in views. Offsets need no alignment;
// a view is mapped from the page that holds its offset.
class ReadOnlyMapping {
public:
    ReadOnlyMapping() = default;
    ~ReadOnlyMapping();
    ReadOnlyMapping(const ReadOnlyMapping&) = delete;
    ReadOnlyMapping& operator=(const ReadOnlyMapping&) = delete;

    // Opens the file for reading; false with the last error set.
    bool open(std::string_view path);
    // Readies views of the whole file; an empty file cannot be mapped (EINVAL).
    bool create_mapping();
    bool is_open() const { return fd >= 0; }
    bool is_mapped() const { return mapped; }
    std::uint64_t file_size() const;
    // A view of count bytes from offset (count 0: to the end of the file);
    // null with the last error set on failure.
    const void* map_view(std::uint64_t offset, std::size_t count);
    // Unmaps a view returned by map_view; false for any other address.
    bool unmap_view(const void* address);
    // Unmaps every view (oldest first) and closes the file.
    void close();

private:
    struct View {
        const void* address;
        void* base;
        std::size_t length;
    };
    int fd = -1;
    bool mapped = false;
    std::vector<View> views;
};

} // namespace Tev::Platform
