// Reading and writing the registry values of the maker's programs: the
// product key of one program (its working directory above all) through
// Tev::Win32::RegistryManager, and values directly under the maker's root key
// "SOFTWARE\Quorrel" or under any key through the free functions. None of the
// readers reports an error: a missing key or value leaves the caller's
// default. String values are read into 260 bytes; a longer value counts as
// missing. The manager's writers are silent too; the free writers answer
// whether the value was set.
#pragma once

#include "foundation/int_types.h"
#include "foundation/strings.h"
#include "platform/registry.h"

namespace Tev {

using Platform::HKEY;
using Platform::HKEY_CURRENT_USER;
using Platform::HKEY_LOCAL_MACHINE;

namespace Win32 {

// The maker's root key, relative to either predefined root.
extern const StrAsc registry_root;

// The registry key of one product: registry_root\<product>\<major.minor>,
// falling back to registry_root\<product> when the version key is missing.
class RegistryManager {
public:
    // The version text is parsed as a Tev::VersionNumber; fewer than two
    // components throw Tev::MsgExcept "Invalid version number specified".
    RegistryManager(const StrAsc& product, const StrAsc& version);
    virtual ~RegistryManager() = default;

    // Reads a 32-bit value of the product key into value when it is there
    // and fits into 4 bytes; returns value either way (the caller's default
    // when nothing was read).
    uint4 read_uint4(uint4& value, const StrAsc& name, HKEY root);
    // Reads a string value of the product key; value stays as it was when the
    // key or value is missing or does not fit into 260 bytes.
    const char* read_string(StrAsc& value, const StrAsc& name, HKEY root);
    // The working directory, ending in a backslash: "WorkDir" of the product
    // key under the local machine, else c:\Quorrel\<product>\<version>\ .
    const char* read_work_dir(StrAsc& work_dir);
    // Opens the product key for reading; 0 and the key (which the caller
    // closes), or the error of the last attempt.
    long open_key(HKEY root, HKEY& key);

    // Reads a 32-bit value of the product key (the bool's own value as the
    // default) into value as "not zero"; a missing key or value leaves it.
    bool read_bool(bool& value, const StrAsc& name, HKEY root);
    // Later reads and writes address the host's sub-key of the product key
    // (none for "localhost", in any letter case).
    void set_host(const StrAsc& host_name) { host = host_name; }

    // Writers: create the product key's version key (with the host's sub-key
    // when there is one), the key the readers look in first, and set the
    // value. A failure writes nothing and is not reported.
    void write_uint4(uint4 value, const StrAsc& name, HKEY root);
    void write_int4(int4 value, const StrAsc& name, HKEY root);
    // 1 for true, 0 for false.
    void write_bool(bool value, const StrAsc& name, HKEY root);
    // A REG_SZ value: the text and its terminating zero byte.
    void write_string(const StrAsc& value, const StrAsc& name, HKEY root);

    const StrAsc& get_product() const { return product; }
    const StrAsc& get_version() const { return version; }
    const StrAsc& get_host() const { return host; }

protected:
    StrAsc product;
    StrAsc version;
    StrAsc host;

private:
    void write_value(const StrAsc& name, HKEY root, uint4 type, const void* bytes, uint4 count);
};

// Create or open the key path below the root and set a REG_BINARY (the
// bytes) or REG_SZ (the text and its zero byte) value; true when it was set.
bool write_registry_binary(const StrBin& data, const StrAsc& name, const StrAsc& key_path, HKEY root);
bool write_registry_string(const StrAsc& text, const StrAsc& name, const StrAsc& key_path, HKEY root);

// The path of one of the user's shell folders: the string value of that name
// under "Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell
// Folders" of the current user, as stored, with its first "%USERPROFILE%"
// (any letter case) replaced by that environment variable when it is set.
// Other references stay as they are; empty when the value is missing.
StrAsc get_user_shell_folder(const char* value_name);

// The working directory of a product, ending in a separator, as
// RegistryManager::read_work_dir gives it. Throws what the manager's
// constructor throws for a version of fewer than two parts.
StrAsc get_work_dir(const StrAsc& product, const StrAsc& version);

} // namespace Win32

// Clears value, opens the sub-key for reading (view 1 asks for the 64-bit
// registry view, 0 for the default one) and reads the string value into it.
const char* read_registry_string(StrAsc& value, const StrAsc& name, const StrAsc& sub_key, HKEY root,
                                 uint1 view);

// Reads a string value under the maker's root key (32-bit view) into value;
// value stays as it was when the value is missing.
const char* read_registry_string(StrAsc& value, const StrAsc& name, HKEY root);

// Reads a 32-bit value under the maker's root key; false (value untouched)
// when it is missing or longer than 4 bytes.
bool read_registry_uint4(uint4& value, const StrAsc& name, HKEY root);

// Writes a REG_DWORD under the maker's root key, creating the key; true when set.
bool write_registry_uint4(uint4 value, const StrAsc& name, HKEY root);

} // namespace Tev
