#include "update/update_library_loader.h"

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/registry_manager.h"

namespace Tev {

namespace {

// Binds one export; the library is freed before the failure leaves.
template <typename Function>
void bind(Function& target, Platform::LibraryHandle module, const char* name, const char* failure)
{
    target = reinterpret_cast<Function>(Platform::library_symbol(module, name));
    if (target == nullptr) {
        Win32::OsException error(failure);
        Platform::free_library(module);
        throw error;
    }
}

} // namespace

StrAsc UpdateLibraryLoader::library_path(const StrAsc& common_dir, const StrAsc& program_folder)
{
    std::vector<StrAsc> parts;
    if (!common_dir.empty())
        parts = {common_dir};
    else
        parts = {program_folder, "..", "common"};
    parts.push_back(library_name);
    return join_path(parts);
}

StrAsc UpdateLibraryLoader::default_library_path()
{
    StrAsc common_dir;
    read_registry_string(common_dir, "CommonDir", HKEY_LOCAL_MACHINE);
    StrAsc program;
    get_program_path(program);
    StrAsc folder;
    split_file_path(&folder, nullptr, program);
    return library_path(common_dir, folder);
}

UpdateLibraryLoader::UpdateLibraryLoader() : module(nullptr)
{
    StrAsc path = default_library_path();
    module = Platform::load_library(path.view());
    if (module == nullptr)
        throw Win32::OsException("load library failed");
    bind(initialise, module, "tevupd_initialise", "initialise lookup failed");
    bind(close, module, "tevupd_close", "close lookup failed");
    bind(update, module, "tevupd_update", "update lookup failed");
    bind(check_update, module, "tevupd_check_update", "check_update lookup failed");
    bind(close_update, module, "tevupd_close_update", "close_update lookup failed");
    bind(get_changelog, module, "tevupd_get_changelog", "get_changelog lookup failed");
    bind(check_get_changelog, module, "tevupd_check_get_changelog", "check_get_changelog lookup failed");
    bind(close_get_changelog, module, "tevupd_close_get_changelog", "close_get_changelog lookup failed");
    bind(get_versions, module, "tevupd_get_versions", "get_versions lookup failed");
    bind(check_get_versions, module, "tevupd_check_get_versions", "check_get_versions lookup failed");
    bind(close_get_versions, module, "tevupd_close_get_versions", "close_get_versions lookup failed");
}

UpdateLibraryLoader::~UpdateLibraryLoader()
{
    if (module != nullptr)
        Platform::free_library(module);
}

} // namespace Tev
