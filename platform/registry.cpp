#include "platform/registry.h"

#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/text.h"
#include "platform/user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tev::Platform {

// The two roots hold no text, so they are constant-initialised with any
// compiler and usable from any static initialiser; keys below them are
// SubKeys with their path.
struct RegistryKey {
    int root;   // 0: local machine, 1: current user
    bool readable;
    bool writable;
};

namespace {

struct SubKey : RegistryKey {
    std::string path;   // components joined by single backslashes
};

constinit RegistryKey machine_root{0, true, true};
constinit RegistryKey user_root{1, true, true};

bool is_root(HKEY key) { return key == &machine_root || key == &user_root; }

std::string path_of(HKEY key) { return is_root(key) ? std::string() : static_cast<const SubKey*>(key)->path; }

struct Value {
    std::string name;
    std::uint32_t type = REG_NONE;
    std::string data;
};

struct Key {
    std::string path;
    std::map<std::string, Value> values;   // by upper-cased name
};

struct Store {
    bool valid = true;
    std::map<std::string, Key> keys;       // by upper-cased path
};

struct Cached {
    bool loaded = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified{};
    Store store;
};

std::mutex store_mutex;
std::string registry_folder_override;
Cached cache[2];

// Components joined by single backslashes; empty components are dropped.
std::string canonical_path(std::string_view path)
{
    std::string result;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start) {
            if (!result.empty())
                result += '\\';
            result.append(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return result;
}

const std::pair<std::uint32_t, const char*> type_names[] = {
    {REG_NONE, "none"},   {REG_SZ, "sz"},         {REG_EXPAND_SZ, "expand_sz"}, {REG_BINARY, "binary"},
    {REG_DWORD, "dword"}, {REG_MULTI_SZ, "multi_sz"}, {REG_QWORD, "qword"},
};

std::string type_token(std::uint32_t type)
{
    for (const auto& [number, name] : type_names)
        if (number == type)
            return name;
    return std::to_string(type);
}

bool parse_type(std::string_view token, std::uint32_t& type)
{
    for (const auto& [number, name] : type_names)
        if (token == name) {
            type = number;
            return true;
        }
    if (token.empty() || token.size() > 10)
        return false;
    std::uint64_t n = 0;
    for (char c : token) {
        if (!is_digit(static_cast<unsigned char>(c)))
            return false;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (n > 0xFFFFFFFFu)
        return false;
    type = static_cast<std::uint32_t>(n);
    return true;
}

void escape(std::string& out, std::string_view bytes, const char* specials)
{
    static const char hex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        bool plain = is_print(c) && c != '%' && !std::strchr(specials, c) &&
                     !(c == ' ' && (i == 0 || i + 1 == bytes.size()));
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

bool unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            c = static_cast<char>(to_upper(static_cast<unsigned char>(c)));
            return (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        };
        int high = digit(text[i + 1]), low = digit(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

bool parse_store(std::string_view text, Store& store)
{
    store.keys.clear();
    Key* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            if (line.back() != ']')
                return false;
            std::string path;
            if (!unescape(line.substr(1, line.size() - 2), path))
                return false;
            path = canonical_path(path);
            if (path.empty())
                return false;
            current = &store.keys[upper_ascii(path)];
            if (current->path.empty())
                current->path = path;
            continue;
        }
        std::size_t equals = line.find('=');
        std::size_t colon = equals == std::string_view::npos ? equals : line.find(':', equals);
        if (!current || colon == std::string_view::npos)
            return false;
        Value value;
        if (!unescape(line.substr(0, equals), value.name) ||
            !parse_type(line.substr(equals + 1, colon - equals - 1), value.type) ||
            !unescape(line.substr(colon + 1), value.data))
            return false;
        current->values[upper_ascii(value.name)] = std::move(value);
    }
    return true;
}

std::string format_store(const Store& store)
{
    std::string out = "; Registry store. Keys in brackets; values as name=type:data; %XX is a byte in hex.\n";
    for (const auto& [id, key] : store.keys) {
        out += "\n[";
        escape(out, key.path, "[]");
        out += "]\n";
        for (const auto& [vid, value] : key.values) {
            escape(out, value.name, "=[];");
            out += '=';
            out += type_token(value.type);
            out += ':';
            escape(out, value.data, "");
            out += '\n';
        }
    }
    return out;
}

std::string folder_locked()
{
    if (!registry_folder_override.empty())
        return registry_folder_override;
    const char* variable = std::getenv("TEV_REGISTRY_DIR");
    if (variable && *variable)
        return variable;
    return user_config_folder() + "/Quorrel";
}

std::string file_of(int root) { return folder_locked() + (root == 0 ? "/machine.reg" : "/user.reg"); }

// The store of a root as it is on disk now; re-read only when the file changed.
Store& load(int root)
{
    Cached& c = cache[root];
    std::string path = file_of(root);
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        c = Cached();
        c.loaded = true;
        c.store.valid = (errno == ENOENT);
        return c.store;
    }
    if (c.loaded && c.device == info.st_dev && c.inode == info.st_ino && c.size == info.st_size &&
        c.modified.tv_sec == info.st_mtim.tv_sec && c.modified.tv_nsec == info.st_mtim.tv_nsec)
        return c.store;
    c = Cached();
    c.loaded = true;
    c.device = info.st_dev;
    c.inode = info.st_ino;
    c.size = info.st_size;
    c.modified = info.st_mtim;
    std::string text;
    c.store.valid = read_file(path, text) && parse_store(text, c.store);
    if (!c.store.valid)
        c.store.keys.clear();
    return c.store;
}

bool key_exists(const Store& store, const std::string& path)
{
    if (path.empty())
        return true;
    std::string id = upper_ascii(path);
    if (store.keys.count(id))
        return true;
    auto it = store.keys.lower_bound(id + "\\");
    return it != store.keys.end() && it->first.compare(0, id.size() + 1, id + "\\") == 0;
}

// Holds the folder lock that serialises changes between processes.
class FolderLock {
public:
    FolderLock()
    {
        std::string folder = folder_locked();
        std::string partial;
        std::size_t at = 0;
        while (at != std::string::npos) {
            at = folder.find('/', at + 1);
            partial = folder.substr(0, at);
            if (!partial.empty())
                mkdir(partial.c_str(), 0700);
        }
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            code = errno;
            return;
        }
        while (flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                code = errno;
                break;
            }
        }
    }
    ~FolderLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    int error() const { return code; }

private:
    int fd = -1;
    int code = 0;
};

// Runs a change on the store of a root under the folder lock and saves it.
template <typename Change>
long change_store(int root, Change change)
{
    FolderLock lock;
    if (lock.error())
        return lock.error();
    Store& store = load(root);
    if (!store.valid)
        return EIO;
    Store updated = store;
    bool changed = false;
    long result = change(updated, changed);
    if (result != 0 || !changed)
        return result;
    if (!replace_file(file_of(root), format_store(updated)))
        return static_cast<long>(get_last_error());
    cache[root].loaded = false;
    return 0;
}

long new_key(int root, const std::string& path, std::uint32_t access, HKEY* result)
{
    SubKey* key = new (std::nothrow) SubKey{{root, (access & KEY_QUERY_VALUE) != 0, (access & KEY_SET_VALUE) != 0},
                                            path};
    if (!key)
        return ENOMEM;
    *result = key;
    return 0;
}

} // namespace

constinit const HKEY HKEY_LOCAL_MACHINE = &machine_root;
constinit const HKEY HKEY_CURRENT_USER = &user_root;

std::string registry_folder()
{
    std::lock_guard<std::mutex> guard(store_mutex);
    return folder_locked();
}

namespace Testing {
void set_registry_folder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(store_mutex);
    registry_folder_override = folder;
    cache[0] = Cached();
    cache[1] = Cached();
}
} // namespace Testing

long registry_open_key(HKEY root, std::string_view sub_key, std::uint32_t access, HKEY* result)
{
    if (!root || !result)
        return EINVAL;
    std::string path = canonical_path(path_of(root) + "\\" + std::string(sub_key));
    std::lock_guard<std::mutex> guard(store_mutex);
    Store& store = load(root->root);
    if (!store.valid)
        return EIO;
    if (!key_exists(store, path))
        return ENOENT;
    return new_key(root->root, path, access, result);
}

long registry_create_key(HKEY root, std::string_view sub_key, std::uint32_t access, HKEY* result)
{
    if (!root || !result)
        return EINVAL;
    std::string path = canonical_path(path_of(root) + "\\" + std::string(sub_key));
    std::lock_guard<std::mutex> guard(store_mutex);
    long code = change_store(root->root, [&](Store& store, bool& changed) -> long {
        if (!path.empty() && !store.keys.count(upper_ascii(path))) {
            store.keys[upper_ascii(path)].path = path;
            changed = true;
        }
        return 0;
    });
    if (code != 0)
        return code;
    return new_key(root->root, path, access, result);
}

long registry_close_key(HKEY key)
{
    if (!key)
        return EINVAL;
    if (!is_root(key))
        delete static_cast<SubKey*>(key);
    return 0;
}

long registry_query_value(HKEY key, std::string_view name, std::uint32_t* type, void* data,
                          std::uint32_t* size)
{
    if (!key || (data && !size))
        return EINVAL;
    if (!key->readable)
        return EACCES;
    std::lock_guard<std::mutex> guard(store_mutex);
    Store& store = load(key->root);
    if (!store.valid)
        return EIO;
    auto k = store.keys.find(upper_ascii(path_of(key)));
    if (k == store.keys.end())
        return ENOENT;
    auto v = k->second.values.find(upper_ascii(name));
    if (v == k->second.values.end())
        return ENOENT;
    const Value& value = v->second;
    if (type)
        *type = value.type;
    std::uint32_t needed = static_cast<std::uint32_t>(value.data.size());
    if (!data) {
        if (size)
            *size = needed;
        return 0;
    }
    if (*size < needed) {
        *size = needed;
        return EOVERFLOW;
    }
    std::memcpy(data, value.data.data(), needed);
    *size = needed;
    return 0;
}

long registry_set_value(HKEY key, std::string_view name, std::uint32_t type, const void* data,
                        std::uint32_t size)
{
    if (!key || (!data && size))
        return EINVAL;
    if (!key->writable)
        return EACCES;
    std::lock_guard<std::mutex> guard(store_mutex);
    const std::string path = path_of(key);
    return change_store(key->root, [&](Store& store, bool& changed) -> long {
        if (path.empty())
            return EACCES;   // values need a key below the root
        Key& k = store.keys[upper_ascii(path)];
        if (k.path.empty())
            k.path = path;
        Value value;
        value.name = std::string(name);
        value.type = type;
        value.data.assign(static_cast<const char*>(data), size);
        k.values[upper_ascii(name)] = std::move(value);
        changed = true;
        return 0;
    });
}

} // namespace Tev::Platform
