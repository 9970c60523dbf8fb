// Libraries loaded at run time (what LoadLibraryA, GetProcAddress and
// FreeLibrary do): the system names its libraries the Windows way
// ("ruzarovo3.dll"); here such a name stands for the shared object
// "libruzarovo3.so".
//
// A plain name (no folder) is looked for in the program's own folder first,
// then by the system's library search, as Windows does for a program's
// libraries. Everything is bound when the library is loaded, so a library
// that lacks one of its own dependencies fails to load rather than later.
//
// Failures return null (or false) and leave the thread's last error
// (platform/last_error.h): ENOENT when the library cannot be found, ENOEXEC
// when a file is there but cannot be loaded, ENOSYS when a library lacks the
// export, EINVAL for a null handle. The loader's own text of the last failure
// is kept for diagnostics.
#pragma once

#include <string>
#include <string_view>

namespace Tev::Platform {

using LibraryHandle = void*;

// The file name the system loads for a library name: a last component
// ending in ".dll" (any letter case) loses it and gains "lib" and ".so";
// any other name is kept. The folder part goes through native_path.
std::string library_file_name(std::string_view name);

// Loads the library (again: each load counts and needs its own
// free_library). Null when it cannot be loaded.
LibraryHandle load_library(std::string_view name);

// The address of an exported function or variable; null when the library
// has none of that name.
void* library_symbol(LibraryHandle library, const char* name);

// The address of an exported function or variable of any library the
// process has loaded, searched in load order (the toolkit's own, say); null
// when none exports that name.
void* loaded_symbol(const char* name);

// Gives up one load of the library; the system may then unmap it (a library
// can ask to stay mapped for the rest of the process).
bool free_library(LibraryHandle library);

// Whether the library (named as for load_library, with its folder) is loaded
// in the process now; asking neither loads it nor counts as a load.
bool is_library_loaded(std::string_view name);

// The system loader's text of the calling thread's last failed load or
// lookup; empty when there was none.
std::string last_library_error_text();

} // namespace Tev::Platform
