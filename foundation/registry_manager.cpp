#include "foundation/registry_manager.h"

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/version_number.h"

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

bool write_registry_uint4(uint4 value, const StrAsc& name, HKEY root)
{
    HKEY key = nullptr;
    if (registry_create_key(root, Win32::registry_root.view(), KEY_WRITE, &key) != 0)
        return false;
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    bool written = registry_set_value(key, name.view(), REG_DWORD, bytes, 4) == 0;
    registry_close_key(key);
    return written;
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
    bool qualified = host.length() && host.compare("localhost", false) != 0;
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

} // namespace Win32

} // namespace Tev
