#include "foundation/registry_manager.h"

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/version_number.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Tev {

using namespace Platform;

namespace Win32 {

const StrAsc registry_root("SOFTWARE\\Quorrel");

} // namespace Win32

namespace {

// A string value read as the system reads it: into 260 zero-filled bytes,
// the text being what precedes the first zero byte.
bool query_string(HKEY key, const StrAsc& name, StrAsc& value)
{
    char buffer[261] = {};
    std::uint32_t size = 260;
    if (registry_query_value(key, name.view(), nullptr, buffer, &size) != 0)
        return false;
    value = buffer;
    return true;
}

// The bytes of the value over the caller's 4 bytes, as RegQueryValueEx
// leaves them: a shorter value replaces only its own bytes.
bool query_uint4(HKEY key, const StrAsc& name, uint4& value)
{
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    std::uint32_t size = 4;
    if (registry_query_value(key, name.view(), nullptr, bytes, &size) != 0)
        return false;
    value = uint4(bytes[0]) | uint4(bytes[1]) << 8 | uint4(bytes[2]) << 16 | uint4(bytes[3]) << 24;
    return true;
}

} // namespace

const char* read_registry_string(StrAsc& value, const StrAsc& name, const StrAsc& sub_key, HKEY root,
                                 uint1 view)
{
    value.clear();
    HKEY key = nullptr;
    if (registry_open_key(root, sub_key.view(), KEY_READ | (std::uint32_t(view) << 8), &key) == 0) {
        query_string(key, name, value);
        registry_close_key(key);
    }
    return value.c_str();
}

StrAsc Win32::get_user_shell_folder(const char* value_name)
{
    StrAsc path;
    read_registry_string(path, value_name ? value_name : "",
                         "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                         HKEY_CURRENT_USER, 0);
    const char* reference = "%USERPROFILE%";
    uint4 at = path.find(reference, 0, false);
    const char* profile = std::getenv("USERPROFILE");
    if (at < path.length() && profile != nullptr) {
        StrAsc expanded = path.sub(0, at);
        expanded.append(profile);
        expanded.append(path.sub(at + uint4(std::strlen(reference))));
        path = expanded;
    }
    return path;
}

const char* read_registry_string(StrAsc& value, const StrAsc& name, HKEY root)
{
    HKEY key = nullptr;
    if (registry_open_key(root, Win32::registry_root.view(), KEY_READ | KEY_WOW64_32KEY, &key) == 0) {
        query_string(key, name, value);
        registry_close_key(key);
    }
    return value.c_str();
}

bool read_registry_uint4(uint4& value, const StrAsc& name, HKEY root)
{
    HKEY key = nullptr;
    if (registry_open_key(root, Win32::registry_root.view(), KEY_READ, &key) != 0)
        return false;
    bool read = query_uint4(key, name, value);
    registry_close_key(key);
    return read;
}

namespace {

// Creates or opens the key path and sets one value; true when it was set.
bool set_registry_value(HKEY root, const StrAsc& key_path, const StrAsc& name, uint4 type, const void* bytes,
                        uint4 count)
{
    HKEY key = nullptr;
    if (registry_create_key(root, key_path.view(), KEY_WRITE | KEY_WOW64_32KEY, &key) != 0)
        return false;
    bool written = registry_set_value(key, name.view(), type, bytes, count) == 0;
    registry_close_key(key);
    return written;
}

// A REG_DWORD's bytes: little-endian, as Windows stores it.
struct DwordBytes {
    unsigned char bytes[4];
    explicit DwordBytes(uint4 value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    }
};

// Whether the host names another machine than this one, so that the product
// key gets its sub-key (the same rule for readers and writers).
bool is_other_host(const StrAsc& host)
{
    return host.length() && host.compare("localhost", false) != 0;
}

} // namespace

bool write_registry_uint4(uint4 value, const StrAsc& name, HKEY root)
{
    DwordBytes dword(value);
    return set_registry_value(root, Win32::registry_root, name, REG_DWORD, dword.bytes, 4);
}

namespace Win32 {

RegistryManager::RegistryManager(const StrAsc& product, const StrAsc& version_text)
    : product(product), host("localhost")
{
    VersionNumber parsed(version_text.c_str());
    if (parsed.size() < 2)
        throw MsgExcept("Invalid version number specified");
    version = StrAsc((std::to_string(parsed[0]) + "." + std::to_string(parsed[1])).c_str());
}

long RegistryManager::open_key(HKEY root, HKEY& key)
{
    StrAsc candidates[2];
    uint4 count = 0;
    StrAsc product_key(registry_root);
    product_key += "\\";
    product_key += product;
    if (version.length()) {
        candidates[count] = product_key;
        candidates[count] += "\\";
        candidates[count++] += version;
    }
    candidates[count++] = product_key;
    bool qualified = is_other_host(host);
    long result = -1;
    for (uint4 i = 0; i < count; ++i) {
        if (qualified) {
            candidates[i] += "\\";
            candidates[i] += host;
        }
        result = registry_open_key(root, candidates[i].view(), KEY_READ, &key);
        if (result == 0)
            return 0;
    }
    return result;
}

uint4 RegistryManager::read_uint4(uint4& value, const StrAsc& name, HKEY root)
{
    HKEY key = nullptr;
    if (open_key(root, key) == 0) {
        query_uint4(key, name, value);
        registry_close_key(key);
    }
    return value;
}

const char* RegistryManager::read_string(StrAsc& value, const StrAsc& name, HKEY root)
{
    HKEY key = nullptr;
    if (open_key(root, key) == 0) {
        query_string(key, name, value);
        registry_close_key(key);
    }
    return value.c_str();
}

bool RegistryManager::read_bool(bool& value, const StrAsc& name, HKEY root)
{
    uint4 number = value ? 1 : 0;
    value = read_uint4(number, name, root) != 0;
    return value;
}

void RegistryManager::write_value(const StrAsc& name, HKEY root, uint4 type, const void* bytes, uint4 count)
{
    StrAsc key_path(registry_root);
    key_path += "\\";
    key_path += product;
    key_path += "\\";
    key_path += version;
    if (is_other_host(host)) {
        key_path += "\\";
        key_path += host;
    }
    set_registry_value(root, key_path, name, type, bytes, count);
}

void RegistryManager::write_uint4(uint4 value, const StrAsc& name, HKEY root)
{
    DwordBytes dword(value);
    write_value(name, root, REG_DWORD, dword.bytes, 4);
}

void RegistryManager::write_int4(int4 value, const StrAsc& name, HKEY root)
{
    write_uint4(uint4(value), name, root);
}

void RegistryManager::write_bool(bool value, const StrAsc& name, HKEY root)
{
    write_uint4(value ? 1 : 0, name, root);
}

void RegistryManager::write_string(const StrAsc& value, const StrAsc& name, HKEY root)
{
    write_value(name, root, REG_SZ, value.c_str(), value.length() + 1);
}

const char* RegistryManager::read_work_dir(StrAsc& work_dir)
{
    read_string(work_dir, "WorkDir", HKEY_LOCAL_MACHINE);
    if (work_dir.compare("", false) != 0) {
        add_path_separator(work_dir);
        return work_dir.c_str();
    }
    work_dir = "c:\\Quorrel\\";
    work_dir += product;
    work_dir += "\\";
    if (version.length()) {
        work_dir += version;
        work_dir += "\\";
    }
    return work_dir.c_str();
}

bool write_registry_binary(const StrBin& data, const StrAsc& name, const StrAsc& key_path, HKEY root)
{
    return set_registry_value(root, key_path, name, REG_BINARY, data.data(), data.length());
}

bool write_registry_string(const StrAsc& text, const StrAsc& name, const StrAsc& key_path, HKEY root)
{
    return set_registry_value(root, key_path, name, REG_SZ, text.c_str(), text.length() + 1);
}

StrAsc get_work_dir(const StrAsc& product, const StrAsc& version)
{
    RegistryManager manager(product, version);
    StrAsc work_dir;
    manager.read_work_dir(work_dir);
    return work_dir;
}

} // namespace Win32

} // namespace Tev
