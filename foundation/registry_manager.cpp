#include "foundation/registry_manager.h"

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

} // namespace Tev
