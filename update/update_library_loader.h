// Tev::UpdateLibraryLoader: finds the update library tev-update, loads it
// and binds its eleven exports by name (update/update_library_exports.h).
// The library is looked for in the folder that the registry value
// "CommonDir" under the maker's root key (local machine) names, else in
// "common" beside the program's folder (<program folder>\..\common). Each
// loader holds its own reference to the library, which stays loaded while
// any loader lives; handles still open are not closed by the loader.
#pragma once

#include "foundation/strings.h"
#include "platform/shared_library.h"
#include "update/update_library_exports.h"

namespace Tev {

class UpdateLibraryLoader {
public:
    static constexpr const char* library_name = "tev-update.dll";

    // Loads and binds; throws Tev::Win32::OsException "load library failed"
    // (with the system's error) when the library cannot be loaded, or with
    // the first missing export's text ("initialise lookup failed", ...,
    // "close_get_versions lookup failed"), the library freed again.
    UpdateLibraryLoader();
    virtual ~UpdateLibraryLoader();
    UpdateLibraryLoader(const UpdateLibraryLoader&) = delete;
    UpdateLibraryLoader& operator=(const UpdateLibraryLoader&) = delete;

    // The library's path for a "CommonDir" value (empty when there is none)
    // and the program's folder.
    static StrAsc library_path(const StrAsc& common_dir, const StrAsc& program_folder);
    // The path the constructor loads.
    static StrAsc default_library_path();

    UpdateLibrary::initialise_function initialise = nullptr;
    UpdateLibrary::close_function close = nullptr;
    UpdateLibrary::update_function update = nullptr;
    UpdateLibrary::check_update_function check_update = nullptr;
    UpdateLibrary::close_function close_update = nullptr;
    UpdateLibrary::get_changelog_function get_changelog = nullptr;
    UpdateLibrary::check_text_function check_get_changelog = nullptr;
    UpdateLibrary::close_function close_get_changelog = nullptr;
    UpdateLibrary::get_versions_function get_versions = nullptr;
    UpdateLibrary::check_text_function check_get_versions = nullptr;
    UpdateLibrary::close_function close_get_versions = nullptr;

    Platform::LibraryHandle get_module() const { return module; }

protected:
    // For a library of a test's own: loads and binds nothing, so the
    // subclass sets the functions it offers.
    struct unbound_tag {};
    static constexpr unbound_tag unbound{};
    explicit UpdateLibraryLoader(unbound_tag) : module(nullptr) {}

private:
    Platform::LibraryHandle module;
};

} // namespace Tev
