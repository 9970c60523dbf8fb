// The Windows registry as a file-backed store. The local-machine root and the
// current-user root are one file each ("machine.reg" and "user.reg") in the
// folder "Quorrel" of the user's configuration folder, or in the folder that
// the environment variable TEV_REGISTRY_DIR names. Key paths ("SOFTWARE\Quorrel")
// and value names compare without regard to letter case; a value keeps its
// type number and its raw bytes. Creating a key creates its parents. Every
// change is written at once and atomically (platform/files.h replace_file),
// serialised between processes by a lock on the folder; every read sees the
// file as it is on disk. Registry views (the 32/64-bit access flags) do not
// exist here: every view sees the same keys.
//
// The operations return 0 or an errno code, as the Windows calls return 0 or
// a Win32 code: ENOENT for a missing key or value, EACCES for a write through
// a key opened for reading, EOVERFLOW when a value does not fit the caller's
// buffer, EIO when the store file cannot be understood (it is then never
// overwritten).
//
// Store file format (text; lines ending in LF):
//   ; comment
//   [SOFTWARE\Quorrel\Tunevo\2.25]
//   WorkDir=sz:/home/me/tunevo%00
//   Language=dword:%17%04%00%00
// A value line is name=type:data; the type is one of none, sz, expand_sz,
// binary, dword, multi_sz, qword or a decimal number. In names and data, %XX
// is a byte given in hex; bytes outside printable ASCII, "%", and in names
// also "=", "[", "]" and ";" are always written that way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tev::Platform {

struct RegistryKey;
using HKEY = RegistryKey*;

extern const HKEY HKEY_LOCAL_MACHINE;
extern const HKEY HKEY_CURRENT_USER;

// Access flags, with the Windows values.
constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
constexpr std::uint32_t KEY_READ = 0x20019;
constexpr std::uint32_t KEY_WRITE = 0x20006;
constexpr std::uint32_t KEY_WOW64_64KEY = 0x0100;
constexpr std::uint32_t KEY_WOW64_32KEY = 0x0200;

// Value types, with the Windows numbers.
constexpr std::uint32_t REG_NONE = 0;
constexpr std::uint32_t REG_SZ = 1;
constexpr std::uint32_t REG_EXPAND_SZ = 2;
constexpr std::uint32_t REG_BINARY = 3;
constexpr std::uint32_t REG_DWORD = 4;
constexpr std::uint32_t REG_MULTI_SZ = 7;
constexpr std::uint32_t REG_QWORD = 11;

// Opens an existing key below a root (an empty sub-key opens the root itself).
long registry_open_key(HKEY root, std::string_view sub_key, std::uint32_t access, HKEY* result);
// Opens a key, creating it and its parents when missing.
long registry_create_key(HKEY root, std::string_view sub_key, std::uint32_t access, HKEY* result);
// Closes a key that open or create returned; the roots need no closing.
long registry_close_key(HKEY key);

// RegQueryValueEx: type may be null; with data null only the size is given;
// when *size is too small the result is EOVERFLOW and *size the size needed.
long registry_query_value(HKEY key, std::string_view name, std::uint32_t* type, void* data,
                          std::uint32_t* size);
// RegSetValueEx: stores the bytes as they are, under the type given.
long registry_set_value(HKEY key, std::string_view name, std::uint32_t type, const void* data,
                        std::uint32_t size);

// The folder that holds the two store files.
std::string registry_folder();

namespace Testing {
// Uses another folder for the store (tests only); empty goes back to the default.
void set_registry_folder(const std::string& folder);
} // namespace Testing

} // namespace Tev::Platform
