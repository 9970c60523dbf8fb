/*
 * Turns Windows-style library names into shared object names and runs dlopen, dlsym and dlclose on
 * them. Loading and the test for a loaded library both go through library_file_name, so they agree
 * on how a name is translated. Failures go through fail, which sets the calling thread's text and
 * its last error together; a later success does not clear the text.
 */
#include "platform/shared_library.h"

#include "platform/files.h"
#include "platform/last_error.h"
#include "platform/module_path.h"
#include "platform/text.h"

#include <cerrno>
#include <dlfcn.h>
#include <unistd.h>

namespace Tev::Platform {

namespace {

thread_local std::string last_error_text;

void fail(std::uint32_t code, const char* text)
{
    // The text is copied because a later loader call may reuse the buffer that dlerror returned;
    // null is kept as empty.
    last_error_text = text ? text : "";
    set_last_error(code);
}

bool ends_with_dll(std::string_view name)
{
    if (name.size() < 4)
        return false;
    std::string_view tail = name.substr(name.size() - 4);
    return tail[0] == '.' && to_upper(tail[1]) == 'D' && to_upper(tail[2]) == 'L' &&
        to_upper(tail[3]) == 'L';
}

bool has_folder(std::string_view name)
{
    return name.find_first_of("/\\") != std::string_view::npos;
}

bool file_exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

LibraryHandle open_file(const std::string& path)
{
    // Windows resolves imports at load time; RTLD_NOW does the same.
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

} // namespace

// Splits at the last slash of either kind, so "Tools\Foo.DLL" gives the folder "Tools\" and the
// file "Foo.DLL", which becomes "libFoo.so" with its letter case kept.
std::string library_file_name(std::string_view name)
{
    std::size_t slash = name.find_last_of("/\\");
    std::string_view folder = slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
    std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
    std::string result = folder.empty() ? std::string() : native_path(folder);
    // A bare ".dll" has nothing before the ending and stays as it is.
    if (ends_with_dll(file) && file.size() > 4) {
        result += "lib";
        result += file.substr(0, file.size() - 4);
        result += ".so";
    } else {
        result += file;
    }
    return result;
}

LibraryHandle load_library(std::string_view name)
{
    if (name.empty()) {
        fail(ENOENT, "empty library name");
        return nullptr;
    }
    std::string file = library_file_name(name);
    if (!has_folder(name)) {
        std::string program = module_file_name();
        std::size_t slash = program.rfind('/');
        if (slash != std::string::npos) {
            std::string beside = program.substr(0, slash + 1) + file;
            // A file beside the program settles the search: when it is there but does not load,
            // the call fails with ENOEXEC and does not go on to a system library of the same name.
            if (file_exists(beside)) {
                if (LibraryHandle handle = open_file(beside))
                    return handle;
                fail(ENOEXEC, ::dlerror());
                return nullptr;
            }
        }
        if (LibraryHandle handle = open_file(file))
            return handle;
        fail(ENOENT, ::dlerror());
        return nullptr;
    }
    if (LibraryHandle handle = open_file(file))
        return handle;
    const char* text = ::dlerror();
    fail(file_exists(file) ? ENOEXEC : ENOENT, text);
    return nullptr;
}

void* library_symbol(LibraryHandle library, const char* name)
{
    if (library == nullptr || name == nullptr) {
        fail(EINVAL, "no library or no name");
        return nullptr;
    }
    ::dlerror();
    // With older errors cleared first, a null dlerror after a null address means that the symbol
    // exists but its value is null. Both cases are reported as ENOSYS.
    void* address = ::dlsym(library, name);
    if (address == nullptr) {
        const char* text = ::dlerror();
        fail(ENOSYS, text ? text : "symbol has a null address");
    }
    return address;
}

void* loaded_symbol(const char* name)
{
    if (name == nullptr) {
        fail(EINVAL, "no name");
        return nullptr;
    }
    ::dlerror();
    void* address = ::dlsym(RTLD_DEFAULT, name);
    if (address == nullptr) {
        const char* text = ::dlerror();
        fail(ENOSYS, text ? text : "symbol has a null address");
    }
    return address;
}

bool free_library(LibraryHandle library)
{
    if (library == nullptr) {
        fail(EINVAL, "no library");
        return false;
    }
    if (::dlclose(library) != 0) {
        fail(EINVAL, ::dlerror());
        return false;
    }
    return true;
}

bool is_library_loaded(std::string_view name)
{
    if (name.empty())
        return false;
    std::string file = library_file_name(name);
    // RTLD_NOLOAD gives a handle only for a library that is already mapped, but that handle counts
    // as a reference, which the dlclose below gives back.
    LibraryHandle handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // Not being loaded is an ordinary answer, so the loader's error is discarded and fail is not
    // called.
    if (handle == nullptr) {
        ::dlerror();
        return false;
    }
    ::dlclose(handle);
    return true;
}

std::string last_library_error_text()
{
    return last_error_text;
}

} // namespace Tev::Platform
