// Reading and writing the registry values of the maker's programs: the
// product key of one program (its working directory above all) through
// Tev::Win32::RegistryManager, and values directly under the maker's root key
// "SOFTWARE\Quorrel" or under any key through the free functions. None of them
// reports an error: a missing key or value leaves the caller's default.
// String values are read into 260 bytes; a longer value counts as missing.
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
