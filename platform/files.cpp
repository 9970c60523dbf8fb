/*
 * Implements file operations on POSIX calls for callers whose paths may carry backslashes and a
 * drive letter, which native_path translates before the system sees them. Failures are mostly
 * recorded as the last error through fail or capture_errno. Whole-file writes resolve links, fill
 * a temporary beside the target, sync it and rename it into place, so a reader finds the old
 * content or the new, not a mixture. The temporaries share one name form, by which later writes
 * find and clear those left behind. The Testing functions change shared state that the ordinary
 * calls consult.
 */
#include "platform/files.h"

#include "platform/last_error.h"
#include "platform/random.h"
#include "platform/text.h"
#include "platform/user_folders.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Tev::Platform {

namespace {

// Takes the code as an argument because clean-up calls may have changed errno since the failure;
// it is put back for capture_errno. The constant false lets callers fail and return in one
// statement.
bool fail(int code)
{
    errno = code;
    capture_errno();
    return false;
}

FileTime file_time(const struct statx_timestamp& t) { return {t.tv_sec, t.tv_nsec}; }

// Fills an entry from the file at dir_fd/name (dir_fd may be AT_FDCWD).
bool describe(int dir_fd, const std::string& name, const std::string& path, FindData& data)
{
    struct statx link_info;
    // The first query looks at the entry itself, to learn whether it is a link; the second asks
    // for the birth time too and, for a link, describes its target.
    if (statx(dir_fd, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &link_info) != 0)
        return fail(errno);
    struct statx info = link_info;
    bool is_link = S_ISLNK(link_info.stx_mode);
    if (is_link) {
        // A dangling link is described by the link itself.
        if (statx(dir_fd, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
            info = link_info;
    } else if (statx(dir_fd, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        // Without an answer to the second query the first one stands; its mask then has no birth
        // time, and the change time is used below.
        info = link_info;
    }
    data.name = name;
    data.attributes = 0;
    bool folder = S_ISDIR(info.stx_mode);
    if (folder)
        data.attributes |= file_attribute_directory;
    // Read-only means that no write bit is set for owner, group or others; whether the caller
    // itself may write is not asked.
    if ((info.stx_mode & 0222) == 0)
        data.attributes |= file_attribute_readonly;
    // A leading dot hides a name, except for the folder entries "." and "..".
    if (name.size() > 1 && name[0] == '.' && name != "..")
        data.attributes |= file_attribute_hidden;
    if (is_link)
        data.attributes |= file_attribute_reparse_point;
    // The normal attribute stands only alone, when nothing else was set.
    if (data.attributes == 0)
        data.attributes = file_attribute_normal;
    data.creation = (info.stx_mask & STATX_BTIME) ? file_time(info.stx_btime) : file_time(info.stx_ctime);
    data.last_access = file_time(info.stx_atime);
    data.last_write = file_time(info.stx_mtime);
    data.size = folder ? 0 : info.stx_size;
    return true;
}

bool has_wildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// "*" and "?" matching; "?" takes one UTF-8 character.
bool wildcard_match(std::string_view name, std::string_view pattern)
{
    // Walks both strings once and goes back only to the last star, letting it take one more
    // character after each mismatch. For "a.b.c" and "*.c" the star first takes nothing, then "a",
    // "a." and at last "a.b", after which ".c" fits.
    std::size_t n = 0, p = 0;
    std::size_t star = std::string_view::npos, star_n = 0;
    auto char_length = [&](std::size_t at) {
        std::size_t len = 1;
        while (at + len < name.size() && (static_cast<unsigned char>(name[at + len]) & 0xC0) == 0x80)
            ++len;
        return len;
    };
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_n = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += char_length(n);
        } else if (p < pattern.size() && to_upper(static_cast<unsigned char>(pattern[p])) ==
                                             to_upper(static_cast<unsigned char>(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            star_n += char_length(star_n);
            n = star_n;
        } else {
            return false;
        }
    }
    // The name is used up; what is left of the pattern may only be stars, which match nothing.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// A fault the tests arm for the next replace_file.
struct ReplaceFault {
    std::size_t after = SIZE_MAX;   // bytes written before it strikes; SIZE_MAX: none
    bool kill = false;              // the process is killed there instead of failing
};
// Tests take the way of file systems without unnamed files.
std::atomic<bool> named_temporaries_only{false};

std::mutex replace_fault_lock;
ReplaceFault replace_fault;   // guarded by replace_fault_lock

void arm_replace_fault(ReplaceFault fault)
{
    std::lock_guard<std::mutex> guard(replace_fault_lock);
    replace_fault = fault;
}

ReplaceFault take_replace_fault()
{
    std::lock_guard<std::mutex> guard(replace_fault_lock);
    // Reading disarms the fault, so it strikes one replace_file and not the next.
    return std::exchange(replace_fault, ReplaceFault{});
}

} // namespace

std::string native_path(std::string_view path)
{
    std::string s(path);
    // Every backslash becomes a slash, so a file whose own name contains a backslash cannot be
    // reached through these functions.
    std::replace(s.begin(), s.end(), '\\', '/');
    // The drive is dropped: "C:\Temp\a.txt" becomes "/Temp/a.txt", and "C:a.txt" becomes the
    // relative "a.txt".
    if (s.size() >= 2 && is_alpha(static_cast<unsigned char>(s[0])) && s[1] == ':') {
        std::string rest = s.substr(2);
        constexpr std::string_view maker = "/Quorrel";
        // The maker's folder at the root of a drive is moved into the user's data folder, whatever
        // its case. The next character must be a slash or the end, so a folder whose name merely
        // begins the same way stays where it is.
        if (rest.size() >= maker.size() && equal_no_case(std::string_view(rest).substr(0, maker.size()), maker) &&
            (rest.size() == maker.size() || rest[maker.size()] == '/'))
            return user_data_folder() + "/Quorrel" + rest.substr(maker.size());
        return rest;
    }
    return s;
}

bool full_path_name(std::string_view path, std::string& full, std::size_t& file_part)
{
    std::string p = native_path(path);
    if (p.empty())
        return fail(ENOENT);
    // Noted now, since the splitting below loses a slash at the end; such a path has no file part.
    bool trailing = p.back() == '/';
    if (p[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            return fail(errno);
        p = std::string(cwd) + "/" + p;
    }
    // These are views into p, which must not change until the result is built.
    std::vector<std::string_view> parts;
    std::string_view rest(p);
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        // ".." removes the part before it by text alone, without asking whether that part is a
        // link; at the root it does nothing. "/a/./b/../c" becomes "/a/c" with file_part 3.
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (std::string_view part : parts) {
        result += '/';
        result += part;
    }
    if (parts.empty()) {
        full = "/";
        file_part = std::string::npos;
        return true;
    }
    if (trailing) {
        full = result + "/";
        file_part = std::string::npos;
    } else {
        full = result;
        file_part = result.rfind('/') + 1;
    }
    return true;
}

LocalTime to_local_time(const FileTime& time)
{
    std::time_t seconds = static_cast<std::time_t>(time.seconds);
    // Zeroed, so a time that localtime_r cannot convert gives fixed values instead of stray ones.
    struct tm parts{};
    localtime_r(&seconds, &parts);
    LocalTime result;
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon + 1;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    result.second = parts.tm_sec;
    // Cut, not rounded: 999999999 nanoseconds give 999, so the value stays below 1000.
    result.milliseconds = static_cast<int>(time.nanoseconds / 1000000u);
    return result;
}

bool matches_name_pattern(std::string_view name, std::string_view pattern)
{
    if (wildcard_match(name, pattern))
        return true;
    // A name without a dot counts as having an empty extension: "README" fits "*.*" because the
    // ".*" is taken off and "*" is tried, and "read*." fits "readme" the same way.
    bool dotless = name.find('.') == std::string_view::npos;
    if (dotless && pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
        return wildcard_match(name, pattern.substr(0, pattern.size() - 2));
    if (dotless && !pattern.empty() && pattern.back() == '.')
        return wildcard_match(name, pattern.substr(0, pattern.size() - 1));
    return false;
}

bool find_files(std::string_view search, std::vector<FindData>& entries)
{
    entries.clear();
    std::string native = native_path(search);
    std::size_t slash = native.rfind('/');
    // Keeps the slash when the folder is the root: "/x*" searches "/", while a bare "x*" searches
    // the current folder.
    std::string folder = slash == std::string::npos ? std::string(".") : native.substr(0, slash == 0 ? 1 : slash);
    std::string pattern = slash == std::string::npos ? native : native.substr(slash + 1);
    if (pattern.empty())
        return fail(ENOENT);
    // A plain name is described directly, without reading the folder; here an entry that does not
    // exist makes the call fail.
    if (!has_wildcards(pattern)) {
        FindData data;
        if (!describe(AT_FDCWD, pattern, native, data))
            return false;
        entries.push_back(std::move(data));
        return true;
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return fail(errno);
    std::vector<std::pair<std::string, FindData>> found;
    while (struct dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (!matches_name_pattern(name, pattern))
            continue;
        FindData data;
        // A file removed since readdir named it cannot be described and is left out, and the
        // search goes on.
        if (describe(dirfd(dir), name, name, data))
            found.emplace_back(upper_ascii(name), std::move(data));
    }
    closedir(dir);
    // readdir gives no useful order. Names are sorted by their upper-case form, and those that
    // differ only in case by their exact bytes, so "A" comes before "a" and the result is the same
    // every time.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
    });
    for (auto& item : found)
        entries.push_back(std::move(item.second));
    if (entries.empty())
        return fail(ENOENT);
    return true;
}

bool is_symbolic_link(std::string_view path)
{
    struct stat info;
    std::string native = native_path(path);
    return lstat(native.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<FileStamp> file_stamp(std::string_view path)
{
    struct statx info;
    // Links are followed, so the stamp is that of the file a link leads to.
    if (statx(AT_FDCWD, native_path(path).c_str(), 0, STATX_BASIC_STATS, &info) != 0) {
        fail(errno);
        return std::nullopt;
    }
    FileStamp stamp;
    // Major number in the upper half, minor in the lower: device 8:1 gives 0x800000001.
    stamp.device = (std::uint64_t(info.stx_dev_major) << 32) | info.stx_dev_minor;
    stamp.inode = info.stx_ino;
    stamp.size = info.stx_size;
    stamp.last_write = file_time(info.stx_mtime);
    return stamp;
}

CreateDirResult create_directory(std::string_view path)
{
    std::string native = native_path(path);
    if (mkdir(native.c_str(), 0777) == 0)
        return CreateDirResult::created;
    // Kept before fail runs, because the result below is chosen by it.
    int code = errno;
    fail(code);
    return code == EEXIST ? CreateDirResult::already_exists : CreateDirResult::failed;
}

bool remove_directory(std::string_view path)
{
    std::string native = native_path(path);
    if (rmdir(native.c_str()) == 0)
        return true;
    return fail(errno);
}

int remove_file(std::string_view path)
{
    std::string native = native_path(path);
    if (std::remove(native.c_str()) == 0)
        return 0;
    fail(errno);
    return -1;
}

bool read_file(std::string_view path, std::string& bytes)
{
    bytes.clear();
    std::string native = native_path(path);
    std::FILE* file = std::fopen(native.c_str(), "rbe");
    if (!file)
        return fail(errno);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    // ferror does not say which error it was, so EIO stands for them all. The bytes read before
    // the error stay in the string although the result is false.
    int code = std::ferror(file) ? EIO : 0;
    std::fclose(file);
    return code == 0 || fail(code);
}

namespace {

struct MemoryFiles {
    std::mutex lock;
    // The map holds views, not copies: the bytes given to set_memory_file must stay valid as long
    // as they are set or a stream reads them. The transparent comparison finds a string_view
    // without building a string.
    std::map<std::string, std::string_view, std::less<>> files;
};

MemoryFiles& memory_files()
{
    // Never deleted, so the map can still be used while static objects are being destroyed at
    // exit.
    static MemoryFiles* const all = new MemoryFiles;
    return *all;
}

// Whether any memory file is set: open_file looks no further otherwise.
std::atomic<bool> memory_files_in_use{false};

// A read-only stream over a memory file's bytes; null when the path is none.
std::FILE* open_memory_file(std::string_view path, std::string_view mode)
{
    mode = mode.substr(0, mode.find(','));
    // Modes that write, append or update go to the real file, even when the path names a memory
    // file.
    if (mode.find_first_of("wa+") != std::string_view::npos)
        return nullptr;
    MemoryFiles& memory = memory_files();
    std::lock_guard<std::mutex> guard(memory.lock);
    // The path is looked up as the caller spells it, before native_path, so it must equal the one
    // that was set, byte for byte.
    auto found = memory.files.find(path);
    if (found == memory.files.end())
        return nullptr;
    std::string_view bytes = found->second;
    // The stream only reads: "r" never writes through its buffer. Its bytes
    // are in memory already, so it needs no buffer of its own.
    std::FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
    if (file)
        std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

} // namespace

namespace Testing {

void set_memory_file(std::string_view path, const void* bytes, std::size_t size)
{
    MemoryFiles& memory = memory_files();
    std::lock_guard<std::mutex> guard(memory.lock);
    memory.files.insert_or_assign(std::string(path), std::string_view(static_cast<const char*>(bytes), size));
    memory_files_in_use.store(true);
}

void clear_memory_files()
{
    MemoryFiles& memory = memory_files();
    std::lock_guard<std::mutex> guard(memory.lock);
    memory.files.clear();
    memory_files_in_use.store(false);
}

} // namespace Testing

std::FILE* open_file(std::string_view path, std::string_view mode)
{
    // The relaxed load only decides whether to look; the map itself is read under its lock.
    if (memory_files_in_use.load(std::memory_order_relaxed)) {
        if (std::FILE* memory = open_memory_file(path, mode))
            return memory;
    }
    std::string native = native_path(path);
    std::string flags;
    // Keeps the letters that fopen shares and stops at a comma: "rt,ccs=UTF-8" becomes "r", to
    // which the "e" is added.
    for (char c : mode) {
        if (c == ',')
            break;
        if (c == 'r' || c == 'w' || c == 'a' || c == '+' || c == 'b' || c == 'x')
            flags += c;
    }
    flags += 'e';   // programs we start do not inherit the descriptor
    std::FILE* file = std::fopen(native.c_str(), flags.c_str());
    if (!file)
        capture_errno();
    return file;
}

std::int64_t file_length(std::FILE* file)
{
    if (!file)
        return -1;
    int fd = fileno(file);
    if (fd < 0) {
        // A stream without a descriptor (over memory): its end, and back to
        // where it stood.
        off_t at = ftello(file);
        off_t end = -1;
        if (at >= 0 && fseeko(file, 0, SEEK_END) == 0)
            end = ftello(file);
        // The position is put back even when the end could not be found, so the caller's reading
        // goes on where it was.
        if (at < 0 || fseeko(file, at, SEEK_SET) != 0)
            return -1;
        return end;
    }
    // The size comes from the descriptor, so written bytes that still wait in the stream's buffer
    // are not counted.
    struct stat info;
    if (fstat(fd, &info) != 0) {
        capture_errno();
        return -1;
    }
    return info.st_size;
}

std::int64_t file_tell(std::FILE* file) { return file ? ftello(file) : -1; }

bool file_seek(std::FILE* file, std::int64_t offset, int origin)
{
    // The origin goes to fseeko unchanged and must be one of the SEEK_ values; seek_descriptor
    // translates its own.
    return file && fseeko(file, static_cast<off_t>(offset), origin) == 0;
}

std::string create_temp_file(std::string_view folder, std::string_view prefix)
{
    std::string native = native_path(folder);
    if (!native.empty() && native.back() != '/')
        native += '/';
    std::string name = native + std::string(prefix) + "XXXXXX";
    // mkostemp writes the chosen letters into the name itself. The empty file stays, which keeps
    // the name reserved for the caller.
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        capture_errno();
        return {};
    }
    ::close(fd);
    return name;
}

std::string program_path()
{
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no NUL and cuts silently, so a completely filled buffer may hold only part of
    // the path and counts as a failure.
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer))
        return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

namespace Testing {
void fail_next_replace_after(std::size_t bytes) { arm_replace_fault(ReplaceFault{bytes, false}); }
void kill_next_replace_after(std::size_t bytes) { arm_replace_fault(ReplaceFault{bytes, true}); }
void use_named_temporaries(bool named) { named_temporaries_only = named; }
} // namespace Testing

namespace {

// -1: the real user.
std::atomic<std::int64_t> trust_user{-1};

FileTrust trust_of(const struct stat& info, bool folder)
{
    std::int64_t pretend = trust_user.load();
    uid_t user = pretend >= 0 ? uid_t(pretend) : geteuid();
    FileTrust trust;
    trust.users_own = info.st_uid == user;
    trust.roots_own = info.st_uid == 0;
    // In a folder with the sticky bit others may add files but not remove or rename those of
    // somebody else, so mode 1777 does not count as writable by others, while 0775 does. On a file
    // the bit changes nothing.
    trust.others_may_write = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !(folder && (info.st_mode & S_ISVTX));
    trust.others_may_read = (info.st_mode & S_IROTH) != 0;
    return trust;
}

} // namespace

namespace Testing {
void set_trust_user(std::optional<std::uint32_t> user_id) { trust_user = user_id ? std::int64_t(*user_id) : -1; }
} // namespace Testing

bool examine_file_trust(std::string_view path, FileTrust& file, FileTrust& folder)
{
    std::string native = native_path(path);
    // The trust asked for is that of the place where the file really lies, so links are resolved
    // first, and the folder examined is the real file's direct parent.
    char* real = realpath(native.c_str(), nullptr);
    if (real == nullptr)
        return fail(errno);
    std::string target(real);
    std::free(real);
    std::size_t slash = target.rfind('/');
    std::string parent = slash == 0 ? std::string("/") : target.substr(0, slash);
    struct stat file_info {}, folder_info {};
    if (stat(target.c_str(), &file_info) != 0 || stat(parent.c_str(), &folder_info) != 0)
        return fail(errno);
    file = trust_of(file_info, false);
    folder = trust_of(folder_info, true);
    return true;
}

namespace {

// A temporary copy left by a writer that died is removed by a later write
// once it has not changed for this long; a live writer keeps touching its own.
constexpr time_t stale_temporary_age = 600;

// ".<base>.XXXXXX": the name of a temporary copy of base.
bool is_temporary_of(std::string_view name, std::string_view base)
{
    // The extra 8 are two dots and six characters: for base "a.txt", ".a.txt.Ab3xYz" has 13 = 5 +
    // 8. The exact length keeps temporaries of other files, whose base is longer or shorter, from
    // matching.
    if (name.size() != base.size() + 8 || name[0] != '.' || name.substr(1, base.size()) != base ||
        name[base.size() + 1] != '.')
        return false;
    for (char c : name.substr(base.size() + 2))
        if (!is_alnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Best effort: a folder that cannot be read or a file that cannot be removed is passed over, so
// the write that follows is not held up.
void remove_stale_temporaries(const std::string& folder, const std::string& base)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const time_t now = time(nullptr);
    while (dirent* entry = readdir(dir)) {
        if (!is_temporary_of(entry->d_name, base))
            continue;
        struct stat info;
        // Only regular files go, and a link is not followed. One changed 599 seconds ago stays,
        // one changed 600 seconds ago is removed.
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            now - info.st_mtime >= stale_temporary_age)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

std::string temporary_name(const std::string& folder, const std::string& base)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6];
    random_bytes(random, sizeof random);
    std::string name = folder + "/." + base + ".";
    // 62 characters, the NUL left out. Two writers may still draw the same name; linkat refuses
    // one that exists, and replace_file draws again.
    for (unsigned char r : random)
        name += letters[r % (sizeof letters - 1)];
    return name;
}

// Whether an O_TMPFILE open failed only because the file system cannot do it.
bool unnamed_unsupported(int code) { return code == EOPNOTSUPP || code == EISDIR || code == EINVAL; }

// Links followed before a chain counts as a loop, as the kernel's limit.
constexpr int max_link_hops = 40;

// The folder and the name of a native path ("." for a bare name).
std::pair<std::string, std::string> folder_and_base(const std::string& native)
{
    const std::size_t slash = native.rfind('/');
    if (slash == std::string::npos)
        return {".", native};
    // "/a" gives the folder "/" and the name "a"; without the special case the folder would be
    // empty.
    return {native.substr(0, slash == 0 ? 1 : slash), native.substr(slash + 1)};
}

// The end of the chain of symbolic links at a native path (the path itself
// when it is no link); false (errno set) for a loop or a link that cannot
// be read.
bool follow_links(std::string& native)
{
    for (int hops = 0;; ++hops) {
        struct stat info;
        // A path that does not exist also ends the chain successfully: it may be a file about to
        // be created, possibly through a dangling link.
        if (lstat(native.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        // Forty links are followed; a forty-first gives ELOOP.
        if (hops == max_link_hops) {
            errno = ELOOP;
            return false;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(native.c_str(), target.data(), target.size());
        if (length < 0)
            return false;
        // readlink does not report a cut target, so one that fills the buffer is refused rather
        // than followed to a wrong file.
        if (std::size_t(length) >= target.size() || length == 0) {
            errno = length == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        target.resize(std::size_t(length));
        // A relative link is taken from the folder that holds it.
        const std::size_t slash = native.rfind('/');
        // "/a/b/link" leading to "../c" becomes "/a/b/../c"; the system resolves the ".." at the
        // next call.
        if (target[0] != '/' && slash != std::string::npos)
            target = native.substr(0, slash + 1) + target;
        native = std::move(target);
    }
}

} // namespace

std::string write_target(std::string_view path)
{
    std::string native = native_path(path);
    if (!follow_links(native)) {
        capture_errno();
        return {};
    }
    return native;
}

std::string create_temporary_of(std::string_view path)
{
    // Beside the file a write to the path replaces, so the rename that puts
    // it in place stays on one file system.
    std::string native = native_path(path);
    if (!follow_links(native)) {
        capture_errno();
        return {};
    }
    const auto [folder, base] = folder_and_base(native);
    std::string temp = folder + "/." + base + ".XXXXXX";
    // The file is made with mode 0600; when it replaces an existing file, install_temporary gives
    // it that file's mode.
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        capture_errno();
        return {};
    }
    ::close(fd);
    return temp;
}

void remove_stale_temporaries_of(std::string_view path)
{
    std::string native = native_path(path);
    if (!follow_links(native))
        return;
    const auto [folder, base] = folder_and_base(native);
    remove_stale_temporaries(folder, base);
}

// Goes by locks instead of age: a temporary counts as live only while its writer holds a flock on
// it, so writers without one must not rely on this function to spare their files.
void remove_abandoned_temporaries_of(std::string_view path)
{
    std::string native = native_path(path);
    if (!follow_links(native))
        return;
    const auto [folder, base] = folder_and_base(native);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    // Each one found is held while the others are looked at: a live
    // writer's lock on any of them keeps them all (its parts beside it).
    std::vector<std::pair<std::string, int>> found;
    bool live = false;
    while (dirent* entry = readdir(dir)) {
        if (!is_temporary_of(entry->d_name, base))
            continue;
        // O_NONBLOCK keeps the open from waiting on a FIFO that happens to have a fitting name;
        // the type is checked right after.
        const int fd = ::openat(dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat info;
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            continue;
        }
        found.emplace_back(entry->d_name, fd);
        // Its descriptor is already in the list, so leaving the loop here still closes it below.
        // If the third of three is locked, the first two are kept as well.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            live = true;
            break;
        }
    }
    for (const auto& [name, fd] : found) {
        if (!live)
            unlinkat(dirfd(dir), name.c_str(), 0);
        ::close(fd);
    }
    closedir(dir);
}

// Any failure leaves the temporary where it is; the caller decides whether to try again or remove
// it.
bool install_temporary(std::string_view temporary, std::string_view path)
{
    std::string native = native_path(path);
    if (!follow_links(native))
        return fail(errno);
    const std::string temp = native_path(temporary);
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    struct stat old_info;
    // The new file takes the mode of the one it replaces; when there is none, it keeps the mode
    // the temporary has.
    if (stat(native.c_str(), &old_info) == 0)
        fchmod(fd, old_info.st_mode & 07777);
    // The data must be on disk before the rename, or a crash could leave the final name leading to
    // an empty or partial file.
    if (fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(code);
    }
    ::close(fd);
    if (rename(temp.c_str(), native.c_str()) != 0)
        return fail(errno);
    const auto [folder, base] = folder_and_base(native);
    int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        // Makes the rename itself last through a crash. A failure is not reported, since the new
        // file is already in place.
        fsync(folder_fd);
        ::close(folder_fd);
    }
    return true;
}

bool replace_file(std::string_view path, std::string_view bytes)
{
    // Through a symbolic link the file it leads to is replaced, beside
    // itself, and the link stays.
    std::string native = native_path(path);
    if (!follow_links(native))
        return fail(errno);
    const auto [folder, base] = folder_and_base(native);
    remove_stale_temporaries(folder, base);

    // The copy is written unnamed where the file system allows it, so a
    // writer killed half-way leaves nothing behind; it gets a name only for
    // the moment before it is renamed over the old file.
    std::string temp;
    int fd = named_temporaries_only ? -1 : ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    bool unnamed = fd >= 0;
    if (!unnamed) {
        // errno comes from the open only when it was tried. Errors such as a missing folder or no
        // permission end here, because a named temporary would meet them too.
        if (!named_temporaries_only && !unnamed_unsupported(errno))
            return fail(errno);
        temp = folder + "/." + base + ".XXXXXX";
        fd = mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return fail(errno);
    }
    // Taken only once a temporary exists, so a call that fails earlier leaves the fault armed for
    // the next one.
    ReplaceFault fault = take_replace_fault();
    // Serves only while fd is open. An unnamed copy has an empty temp and disappears with the
    // close.
    auto abandon = [&](int code) {
        ::close(fd);
        if (!temp.empty())
            unlink(temp.c_str());
        return fail(code);
    };
    struct stat old_info;
    if (stat(native.c_str(), &old_info) == 0)
        fchmod(fd, old_info.st_mode & 07777);
    // A test fault stops the writing after that many bytes, as a full disk
    // would, or kills the process there.
    std::size_t limit = fault.after == SIZE_MAX ? bytes.size() : std::min(fault.after, bytes.size());
    std::size_t done = 0;
    while (done < limit) {
        ssize_t n = ::write(fd, bytes.data() + done, limit - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (fault.after != SIZE_MAX) {
        if (fault.kill)
            raise(SIGKILL);
        return abandon(ENOSPC);
    }
    if (fsync(fd) != 0)
        return abandon(errno);
    if (unnamed) {
        // linkat by the descriptor's /proc name needs no privilege, unlike
        // AT_EMPTY_PATH.
        std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0;; ++attempt) {
            temp = temporary_name(folder, base);
            // linkat does not replace an existing name, which is why the copy first gets a
            // temporary name and is then renamed.
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
                break;
            int code = errno;
            // The name was not made by this call and may belong to another writer; cleared, so
            // that abandon does not delete that file.
            temp.clear();
            if (code != EEXIST || attempt == 100)
                return abandon(code);
        }
    }
    // Some file systems report a failed write only at the close. The descriptor is gone either
    // way, so abandon, which closes it, is not used from here on.
    if (::close(fd) != 0) {
        int code = errno;
        unlink(temp.c_str());
        return fail(code);
    }
    if (rename(temp.c_str(), native.c_str()) != 0) {
        int code = errno;
        unlink(temp.c_str());
        return fail(code);
    }
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    return true;
}

namespace {

// Copies the file at the native path from onto the native path native, by
// a temporary file beside it renamed over it.
bool copy_onto(const std::string& from, const std::string& native)
{
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(errno);
    struct stat info;
    // Folders give EISDIR, and devices, pipes and the like EINVAL, before any temporary is made.
    int code = fstat(in, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : S_ISREG(info.st_mode) ? 0 : EINVAL;
    if (code != 0) {
        ::close(in);
        return fail(code);
    }
    const auto [folder, base] = folder_and_base(native);
    remove_stale_temporaries(folder, base);
    // The same temporary name as replace_file's, so a copy left by a killed
    // writer is cleared the same way.
    std::string temp = folder + "/." + base + ".XXXXXX";
    int out = mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        code = errno;
        ::close(in);
        return fail(code);
    }
    auto abandon = [&](int code) {
        ::close(in);
        ::close(out);
        unlink(temp.c_str());
        return fail(code);
    };
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return abandon(errno);
        }
        if (n == 0)
            break;
        // write may take fewer bytes than asked, so the rest of the block is offered again before
        // the next read.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer + done, std::size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return abandon(errno);
            }
            done += w;
        }
    }
    // The copy takes the source's permission bits, not those of the file it replaces as in
    // replace_file. Owner and times are not carried over.
    fchmod(out, info.st_mode & 07777);
    if (fsync(out) != 0)
        return abandon(errno);
    ::close(in);
    // A failed close skips the rename, and the old destination stays whole.
    if (::close(out) != 0 || rename(temp.c_str(), native.c_str()) != 0) {
        code = errno;
        unlink(temp.c_str());
        return fail(code);
    }
    return true;
}

} // namespace

bool copy_file(std::string_view source, std::string_view destination)
{
    // A destination that is a symbolic link keeps it: the file it leads to
    // is replaced, as replace_file does.
    std::string native = native_path(destination);
    if (!follow_links(native))
        return fail(errno);
    return copy_onto(native_path(source), native);
}

bool move_file(std::string_view source, std::string_view destination)
{
    std::string from = native_path(source);
    std::string to = native_path(destination);
    if (rename(from.c_str(), to.c_str()) == 0)
        return true;
    // Only a move between file systems is done by copying; any other error is final.
    if (errno != EXDEV)
        return fail(errno);
    // As the rename would: a link at the destination is replaced itself.
    if (!copy_onto(from, to))
        return false;
    // When the source cannot be removed the result is false although the destination is already
    // complete, so both files exist.
    if (unlink(from.c_str()) != 0)
        return fail(errno);
    return true;
}

bool set_file_times(std::string_view path, std::int64_t seconds)
{
    std::string native = native_path(path);
    struct timespec times[2];
    // Access and modification time get the same whole second, and with flags 0 a link's target is
    // changed, not the link.
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (utimensat(AT_FDCWD, native.c_str(), times, 0) != 0)
        return fail(errno);
    return true;
}

namespace {

// Whether the block device (or, for a partition, its disk) is removable.
bool removable_device(dev_t device)
{
    std::string base = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    // A partition's folder has no removable entry of its own; the one above it belongs to the
    // disk. Devices without either, such as virtual ones, count as not removable.
    for (const char* at : {"/removable", "/../removable"}) {
        std::string text;
        if (read_file(base + at, text))
            return !text.empty() && text[0] == '1';
    }
    return false;
}

} // namespace

VolumeKind volume_kind(std::string_view path)
{
    std::string native = native_path(path.empty() ? std::string_view(".") : path);
    struct statfs info;
    struct stat entry;
    if (statfs(native.c_str(), &info) != 0 || stat(native.c_str(), &entry) != 0) {
        fail(errno);
        return VolumeKind::no_root;
    }
    // The cast lets values with the top bit set, such as 0xFF534D42, compare equal even where
    // f_type is a signed 32-bit type.
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x01021994:   // tmpfs
    case 0x858458f6:   // ramfs
        return VolumeKind::ramdisk;
    case 0x6969:       // NFS
    case 0x517B:       // SMB
    case 0xFF534D42:   // CIFS
    case 0xFE534D42:   // SMB2
    case 0x564c:       // NCP
    case 0x73757245:   // Coda
        return VolumeKind::remote;
    case 0x9660:       // ISO 9660
    case 0x15013346:   // UDF
        return VolumeKind::cdrom;
    default:
        break;
    }
    return removable_device(entry.st_dev) ? VolumeKind::removable : VolumeKind::fixed;
}

bool volume_space(std::string_view path, std::uint64_t& total, std::uint64_t& free_to_caller)
{
    total = free_to_caller = 0;
    std::string native = native_path(path.empty() ? std::string_view(".") : path);
    struct statvfs info;
    if (statvfs(native.c_str(), &info) != 0)
        return fail(errno);
    // Widened before the multiplication, so large volumes do not overflow where the block count
    // has 32 bits.
    total = std::uint64_t(info.f_blocks) * info.f_frsize;
    // f_bavail leaves out the blocks reserved for root, so this can be less than all the free
    // space.
    free_to_caller = std::uint64_t(info.f_bavail) * info.f_frsize;
    return true;
}

std::string volume_root(std::string_view path)
{
    std::string full;
    std::size_t file_part = 0;
    if (!full_path_name(path, full, file_part))
        return {};
    struct stat info;
    if (stat(full.c_str(), &info) != 0) {
        fail(errno);
        return {};
    }
    // Climb while the parent lies on the same device.
    std::string root = full;
    // For "/mnt/usb/a" with a volume mounted at "/mnt/usb", the climb stops there, because "/mnt"
    // has another device number. A slash at the end costs one extra step.
    while (root != "/") {
        std::size_t slash = root.rfind('/');
        std::string parent = slash == 0 ? std::string("/") : root.substr(0, slash);
        struct stat up;
        if (stat(parent.c_str(), &up) != 0 || up.st_dev != info.st_dev)
            break;
        root = parent;
    }
    return root;
}

int open_read_write(std::string_view path, bool truncate)
{
    std::string native = native_path(path);
    // The mode counts only for a file created here; an existing one keeps its own.
    int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0600);
    if (fd < 0)
        fail(errno);
    return fd;
}

int open_existing_read_write(std::string_view path)
{
    std::string native = native_path(path);
    int fd = ::open(native.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fail(errno);
    return fd;
}

std::int64_t read_descriptor(int fd, void* bytes, std::size_t count)
{
    char* at = static_cast<char*>(bytes);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd, at + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return -1;
        }
        // The end of the file is the only way to get fewer bytes than asked without an error.
        // After an error the result is -1, even if earlier rounds stored bytes and moved the
        // position.
        if (n == 0)
            break;
        done += std::size_t(n);
    }
    return std::int64_t(done);
}

std::int64_t descriptor_size(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0) {
        fail(errno);
        return -1;
    }
    return std::int64_t(info.st_size);
}

// True means that all bytes were written; after a failure some of them may already be in the file.
bool write_descriptor(int fd, const void* bytes, std::size_t count)
{
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t n = ::write(fd, at, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        at += n;
        count -= std::size_t(n);
    }
    return true;
}

std::int64_t seek_descriptor(int fd, std::int64_t offset, int origin)
{
    // Accepts 0, 1 and 2 for start, current position and end; any other origin fails with EINVAL
    // instead of reaching lseek.
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) {
        fail(EINVAL);
        return -1;
    }
    off_t position = lseek(fd, off_t(offset), whence);
    if (position < 0) {
        fail(errno);
        return -1;
    }
    return position;
}

bool sync_descriptor(int fd) { return fsync(fd) == 0 || fail(errno); }

// On Linux the descriptor is released even when close fails, so it must not be closed a second
// time.
bool close_descriptor(int fd) { return ::close(fd) == 0 || fail(errno); }

ReadOnlyMapping::~ReadOnlyMapping() { close(); }

bool ReadOnlyMapping::open(std::string_view path)
{
    // Opening again ends the old views first, so pointers from earlier map_view calls become
    // invalid even if this open fails.
    close();
    std::string native = native_path(path);
    fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        int code = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        fd = -1;
        return fail(code);
    }
    return true;
}

bool ReadOnlyMapping::create_mapping()
{
    if (fd < 0)
        return fail(EBADF);
    // An empty file is refused here, since mmap cannot map zero bytes. Nothing is mapped yet; the
    // call only allows map_view.
    if (file_size() == 0)
        return fail(EINVAL);
    mapped = true;
    return true;
}

std::uint64_t ReadOnlyMapping::file_size() const
{
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

const void* ReadOnlyMapping::map_view(std::uint64_t offset, std::size_t count)
{
    if (!mapped) {
        fail(EBADF);
        return nullptr;
    }
    std::uint64_t size = file_size();
    // Written as a subtraction because offset + count could overflow; the first test ensures that
    // size - offset is above zero.
    if (offset >= size || (count != 0 && count > size - offset)) {
        fail(EINVAL);
        return nullptr;
    }
    if (count == 0)
        count = static_cast<std::size_t>(size - offset);
    std::uint64_t page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    // mmap needs an offset on a page boundary. With 4096-byte pages, offset 5000 and count 100 map
    // 1004 bytes from 4096, and the caller gets base + 904.
    std::uint64_t start = offset - offset % page;
    std::size_t length = count + static_cast<std::size_t>(offset - start);
    void* base = mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(start));
    if (base == MAP_FAILED) {
        fail(errno);
        return nullptr;
    }
    const void* address = static_cast<const char*>(base) + (offset - start);
    // Both addresses are kept: the caller knows only the first, while munmap needs the page start
    // and the full length.
    views.push_back({address, base, length});
    return address;
}

bool ReadOnlyMapping::unmap_view(const void* address)
{
    // Only the exact address that map_view returned is found; a pointer into the middle of a view
    // gives false, and no last error is set.
    auto it = std::find_if(views.begin(), views.end(), [&](const View& v) { return v.address == address; });
    if (it == views.end())
        return false;
    munmap(it->base, it->length);
    views.erase(it);
    return true;
}

void ReadOnlyMapping::close()
{
    // Unmaps whatever views the caller still had, so pointers into them end here. Repeated calls
    // are harmless, and a later open needs create_mapping again.
    for (const View& v : views)
        munmap(v.base, v.length);
    views.clear();
    mapped = false;
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace Tev::Platform
