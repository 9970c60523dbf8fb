#include "foundation/file_system.h"

#include "foundation/exceptions.h"
#include "foundation/utils_strings.h"
#include "platform/last_error.h"
#include "platform/user_folders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace Tev {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool ends_with_separator(const StrAsc& text) { return text.length() && is_separator(text.last()); }

// UTF-16 to UTF-8, surrogate pairs joined into one character.
StrAsc to_utf8_name(const StrUni& text)
{
    StrAsc result;
    for (uint4 i = 0; i < text.length(); ++i) {
        uint4 unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.length() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        result.append_utf8_char(unit);
    }
    return result;
}

// Windows attribute bits of a listing entry and the flags they give.
struct AttributeMap {
    uint4 win32;
    uint4 flag;
};
constexpr AttributeMap attribute_map[] = {
    {0x0010, Win32::FileSystemObject::attrib_directory}, {0x0001, Win32::FileSystemObject::attrib_readonly},
    {0x0002, Win32::FileSystemObject::attrib_hidden},    {0x0004, Win32::FileSystemObject::attrib_system},
    {0x0100, Win32::FileSystemObject::attrib_temporary}, {0x0800, Win32::FileSystemObject::attrib_compressed},
    {0x4000, Win32::FileSystemObject::attrib_encrypted}, {0x1000, Win32::FileSystemObject::attrib_offline},
};

ZirDate local_date(const Platform::FileTime& time)
{
    Platform::LocalTime local = Platform::to_local_time(time);
    ZirDate date;
    date.set_date(local.year, uint4(local.month), uint4(local.day));
    date.set_time(uint4(local.hour), uint4(local.minute), uint4(local.second), uint4(local.milliseconds) * 1000000u);
    return date;
}

} // namespace

namespace Win32 {

FileSystemObject::FileSystemObject() : exists(false), attributes(0), size(0) {}

FileSystemObject::FileSystemObject(const StrAsc& path) : FileSystemObject() { refresh(path); }

void FileSystemObject::refresh(const StrAsc& file_path)
{
    StrAsc wanted(file_path);
    attributes = 0;
    if (StrUni(wanted, true).length() > 3 && ends_with_separator(wanted))
        wanted.cut(wanted.length() - 1);
    if (wanted.length() == 0) {
        exists = false;
        return;
    }
    std::string full;
    std::size_t file_part = 0;
    if (!Platform::full_path_name(wanted.view(), full, file_part)) {
        exists = false;
        return;
    }
    if (file_part != std::string::npos) {
        name = StrAsc(full.c_str() + file_part);
        path = StrAsc(full.c_str(), uint4(file_part));
    } else {
        name = StrAsc(full.c_str());
        path = name;
        attributes |= attrib_root | attrib_directory;
    }
    exists = true;
    if (attributes & attrib_root)
        return;
    std::vector<Platform::FindData> found;
    if (Platform::find_files(wanted.view(), found))
        set_from_find_data(found.front());
    else
        exists = false;
}

void FileSystemObject::set_from_find_data(const Platform::FindData& data)
{
    exists = true;
    for (const AttributeMap& a : attribute_map)
        if (data.attributes & a.win32)
            attributes |= a.flag;
    creation_time = local_date(data.creation);
    last_access_time = local_date(data.last_access);
    last_write_time = local_date(data.last_write);
    size = data.size;
}

void FileSystemObject::get_children(std::list<FileSystemObject>& children, const StrAsc& pattern) const
{
    children.clear();
    if (!exists || !(attributes & (attrib_root | attrib_directory)))
        return;
    bool root = path.compare(name, false) == 0;
    StrAsc search(path);
    add_path_separator(search);
    if (!(attributes & attrib_root))
        search.append(name);
    add_path_separator(search);
    search.append(pattern);
    std::vector<Platform::FindData> found;
    if (!Platform::find_files(search.view(), found))
        return;
    StrAsc child_path(path);
    add_path_separator(child_path);
    if (!root)
        child_path.append(name);
    for (const Platform::FindData& entry : found) {
        FileSystemObject child;
        child.path = child_path;
        child.set_from_find_data(entry);
        child.name = StrAsc(entry.name.c_str());
        children.push_back(child);
    }
}

StrAsc FileSystemObject::get_full_path() const
{
    if (attributes & attrib_root)
        return path;
    StrAsc result(path);
    add_path_separator(result);
    result.append(name);
    return result;
}

ReadFileMapping::ReadFileMapping(const StrAsc& path)
{
    if (!mapping.open(path.view()))
        throw OsException("file open failed");
    if (!mapping.create_mapping()) {
        uint4 code = Platform::get_last_error();
        mapping.close();
        throw OsException(code, "faile mapping failed");
    }
}

const void* ReadFileMapping::open_view(int8 offset, uint4 count)
{
    const void* view = offset < 0 ? nullptr : mapping.map_view(uint8(offset), count);
    if (!view) {
        if (offset < 0)
            Platform::set_last_error(22);   // EINVAL, as the platform layer reports it
        throw OsException("open_view failure");
    }
    return view;
}

void ReadFileMapping::close_view(const void* address) { mapping.unmap_view(address); }

} // namespace Win32

void split_file_path(StrAsc* folder, StrAsc* name, const StrAsc& path)
{
    const std::string_view s = path.view();
    const std::size_t n = s.size();
    // Where the root ends: "C:\", "\\server\share", "/", "~/"; n when there is none.
    std::size_t r = n;
    if (n >= 3 && s[1] == ':' && is_separator(s[2])) {
        r = 2;
    } else if (n > 3 && is_separator(s[0]) && is_separator(s[1])) {
        r = s.find_first_of("\\/", 2);
        if (r == std::string_view::npos)
            r = n;
    } else if (n >= 1 && s[0] == '/') {
        r = 0;
    } else if (n >= 2 && s[0] == '~' && s[1] == '/') {
        r = 1;
    }
    // The last separator; a trailing one does not count.
    std::size_t p = s.find_last_of("\\/");
    if (p == std::string_view::npos) {
        p = n;
    } else if (p == n - 1) {
        p = p >= 1 ? s.substr(0, p - 1).find_last_of("\\/") : std::string_view::npos;
        if (p == std::string_view::npos)
            p = n;
    }
    std::string_view folder_part, name_part;
    if (r < p && p < n) {
        folder_part = s.substr(0, p);
        name_part = s.substr(p + 1);
    } else if (r + 1 < n) {
        folder_part = s.substr(0, r + 1);
        name_part = s.substr(r + 1);
    } else if (p < n && r >= n) {
        folder_part = s.substr(0, p + 1);
        name_part = s.substr(p + 1);
    } else {
        name_part = s;
    }
    if (folder) {
        *folder = StrAsc(folder_part.data(), uint4(folder_part.size()));
        if (folder->compare(path, false) == 0)
            folder->clear();
    }
    if (name)
        *name = StrAsc(name_part.data(), uint4(name_part.size()));
}

const char* get_path_from_file_path(StrAsc& folder, const StrAsc& path)
{
    split_file_path(&folder, nullptr, path);
    return folder.c_str();
}

const char* get_name_from_file_path(StrAsc& name, const StrAsc& path)
{
    split_file_path(nullptr, &name, path);
    return name.c_str();
}

void create_dir_path(const StrAsc& path)
{
    if (path.length() == 0)
        return;
    // The chain of folders is walked in the native form: a maker's folder
    // ("c:\Quorrel\...") lies below the user's data folder, whose own
    // missing parents must be made too.
    std::list<StrAsc> chain{StrAsc(Platform::native_path(path.view()))};
    for (;;) {
        StrAsc folder;
        split_file_path(&folder, nullptr, chain.front());
        if (folder.length() == 0)
            break;
        chain.push_front(folder);
    }
    for (const StrAsc& element : chain) {
        Win32::FileSystemObject entry(element);
        if (entry.get_exists()) {
            if (entry.is_directory())
                continue;
            throw MsgExcept(UtilsStrings::format(UtilsStrings::not_a_directory, {element.c_str()}));
        }
        if (Platform::create_directory(element.view()) == Platform::CreateDirResult::failed) {
            uint4 code = Platform::get_last_error();
            throw Win32::OsException(code, UtilsStrings::format(UtilsStrings::unable_to_create_dir, {element.c_str()}).c_str());
        }
    }
}

void create_dir_for_file(const StrAsc& file_path)
{
    StrAsc folder;
    split_file_path(&folder, nullptr, file_path);
    create_dir_path(folder);
}

bool remove_dir_tree(const StrAsc& path, bool remove_self)
{
    std::list<Win32::FileSystemObject> children;
    Win32::FileSystemObject(path).get_children(children, "*.*");
    bool failed = false;
    for (const Win32::FileSystemObject& child : children) {
        if (child.get_name() == "." || child.get_name() == "..")
            continue;
        StrAsc full = child.get_full_path();
        if (child.is_directory() && !Platform::is_symbolic_link(full.view())) {
            if (!remove_dir_tree(full, true))
                failed = true;
        } else if (remove_file(full) != 0) {
            failed = true;
        }
    }
    if (failed)
        return false;
    return remove_self ? Platform::remove_directory(path.view()) : true;
}

int remove_file(const StrAsc& path) { return Platform::remove_file(path.view()); }

std::FILE* open_file(const StrUni& name, const StrUni& mode)
{
    return Platform::open_file(to_utf8_name(name).view(), to_utf8_name(mode).view());
}

std::FILE* open_file(const StrAsc& name, const StrAsc& mode) { return Platform::open_file(name.view(), mode.view()); }

int8 long_file_length(std::FILE* file) { return Platform::file_length(file); }

int4 get_file_length(std::FILE* file)
{
    int8 length = long_file_length(file);
    return length > std::numeric_limits<int4>::max() ? std::numeric_limits<int4>::max() : int4(length);
}

int file_seek64(std::FILE* file, int8 offset, int origin) { return Platform::file_seek(file, offset, origin) ? 0 : -1; }

int8 file_tell64(std::FILE* file) { return Platform::file_tell(file); }

void write_checked(const void* bytes, std::size_t item_size, std::size_t count, std::FILE* file)
{
    if (item_size == 0 || count == 0)
        return;
    if (std::fwrite(bytes, item_size, count, file) < count) {
        Platform::capture_errno();
        throw Win32::OsException(UtilsStrings::get_string(UtilsStrings::file_write_error).c_str());
    }
}

bool file_exists(const StrAsc& path) { return path.length() != 0 && Win32::FileSystemObject(path).get_exists(); }

int8 search_file_backward(std::FILE* file, const void* pattern, uint4 pattern_length)
{
    if (pattern_length == 0)
        return 0;
    // The pattern read backwards, matched against the file read backwards:
    // KMP over the reversed texts, so that overlapping candidates are not lost
    // and a match may span blocks.
    const unsigned char* forward = static_cast<const unsigned char*>(pattern);
    std::vector<unsigned char> reversed(forward, forward + pattern_length);
    std::reverse(reversed.begin(), reversed.end());
    std::vector<uint4> fallback(pattern_length, 0);
    for (uint4 i = 1, k = 0; i < pattern_length; ++i) {
        while (k > 0 && reversed[i] != reversed[k])
            k = fallback[k - 1];
        if (reversed[i] == reversed[k])
            ++k;
        fallback[i] = k;
    }
    int8 end = Platform::file_tell(file);
    uint4 matched = 0;
    unsigned char block[1024];
    while (end > 0) {
        int8 start = end > int8(sizeof block) ? end - int8(sizeof block) : 0;
        std::size_t count = std::size_t(end - start);
        if (!Platform::file_seek(file, start, SEEK_SET) || std::fread(block, 1, count, file) != count)
            break;
        for (std::size_t i = count; i-- > 0;) {
            while (matched > 0 && block[i] != reversed[matched])
                matched = fallback[matched - 1];
            if (block[i] == reversed[matched])
                ++matched;
            if (matched == pattern_length) {
                int8 offset = start + int8(i);
                Platform::file_seek(file, offset, SEEK_SET);
                return offset;
            }
        }
        end = start;
    }
    Platform::file_seek(file, 0, SEEK_END);
    return long_file_length(file);
}

const char* make_temp_file_name(const StrAsc& folder, StrAsc& file_name)
{
    create_dir_path(folder);
    std::string created = Platform::create_temp_file(folder.view(), "TEV");
    if (created.empty())
        throw Win32::OsException(UtilsStrings::get_string(UtilsStrings::temp_file_failed).c_str());
    file_name = StrAsc(created.c_str());
    return file_name.c_str();
}

const char* get_program_path(StrAsc& path)
{
    path = StrAsc(Platform::program_path().c_str());
    return path.c_str();
}

const char* get_program_dir(StrAsc& folder)
{
    StrAsc path;
    get_program_path(path);
    return get_path_from_file_path(folder, path);
}

StrAsc get_local_app_data_dir(const StrAsc& name)
{
    const char* variable = std::getenv("LOCALAPPDATA");
    StrAsc folder = variable && *variable ? StrAsc(variable) : StrAsc(Platform::user_data_folder().c_str());
    add_path_separator(folder);
    char separator = folder.c_str()[folder.length() - 1];
    folder += "Quorrel";
    folder.append(separator);
    folder += name;
    return folder;
}

StrAsc get_current_dir()
{
    std::error_code ec;
    std::filesystem::path current = std::filesystem::current_path(ec);
    if (ec || current.empty())
        return StrAsc();
    std::string text = current.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return StrAsc(text.data(), uint4(text.size()));
}

void add_path_separator(StrAsc& path)
{
    if (ends_with_separator(path))
        return;
    bool slash = path.view().find('/') != std::string_view::npos;
    bool backslash = path.view().find('\\') != std::string_view::npos;
    path.append(slash && !backslash ? '/' : '\\');
}

StrAsc join_path(const std::vector<StrAsc>& parts)
{
    StrAsc result;
    bool first = true;
    for (const StrAsc& part : parts) {
        if (!first)
            add_path_separator(result);
        first = false;
        result.append(part);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Backups, copies, moves and names

bool make_backup_file(const char* file_name, const char* extension, bool unique, bool move)
{
    StrAsc file(file_name ? file_name : "");
    StrAsc backup = file + "." + StrAsc(extension ? extension : "");
    if (unique) {
        for (uint4 n = 1; file_exists(backup); ++n)
            backup = file + "." + StrAsc(std::to_string(n).c_str()) + "." + StrAsc(extension ? extension : "");
    }
    if (!move)
        return copy_file(backup.c_str(), file.c_str());
    if (!unique)
        remove_file(backup);
    return move_file(file.c_str(), backup.c_str());
}

bool copy_file(const char* destination, const char* source)
{
    if (destination == nullptr || source == nullptr)
        return false;
    return Platform::copy_file(source, destination);
}

bool move_file(const char* source, const char* destination)
{
    if (destination == nullptr || source == nullptr)
        return false;
    return Platform::move_file(source, destination);
}

bool delete_file(const char* file_name)
{
    if (file_name == nullptr)
        return false;
    StrAsc name = StrUni(file_name, false).to_utf8_joined();
    return Platform::remove_file(name.view()) == 0;
}

void read_exact(void* buffer, std::size_t item_size, std::size_t count, std::FILE* file)
{
    if (item_size == 0 || count == 0)
        return;
    if (std::fread(buffer, item_size, count, file) < count) {
        Platform::capture_errno();
        throw Win32::OsException(UtilsStrings::get_string(UtilsStrings::file_read_error).c_str());
    }
}

bool is_reserved_device_name(const StrAsc& path)
{
    StrAsc name;
    get_name_from_file_path(name, path);
    uint4 dot = name.rfind(".");
    if (dot < name.length())
        name.cut(dot);
    static const char* const fixed[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* device : fixed)
        if (name.length() == 3 && name.compare(device, false) == 0)
            return true;
    if (name.length() == 4 && name.c_str()[3] >= '1' && name.c_str()[3] <= '9') {
        StrAsc stem = name.sub(0, 3);
        return stem.compare("COM", false) == 0 || stem.compare("LPT", false) == 0;
    }
    return false;
}

const char* make_dos_file_name(StrAsc& out, const char* file_name)
{
    StrAsc name(file_name ? file_name : "");
    uint4 dot = name.rfind(".");
    if (dot >= name.length()) {
        out = name.sub(0, 8);
        return out.c_str();
    }
    StrAsc base = name.sub(0, dot).sub(0, 8);
    base.replace(".", "_");
    out = base + "." + name.sub(dot + 1, 3);
    return out.c_str();
}

std::FILE* open_temp_file(const StrAsc& folder, StrAsc& file_name, const char* mode)
{
    make_temp_file_name(folder, file_name);
    std::FILE* file = open_file(file_name, StrAsc(mode ? mode : "wb"));
    if (file == nullptr)
        throw Win32::OsException(UtilsStrings::get_string(UtilsStrings::temp_file_failed).c_str());
    return file;
}

bool set_file_time(const StrAsc& file_name, const ZirDate& date)
{
    return Platform::set_file_times(file_name.view(), date.to_time_t());
}

} // namespace Tev
