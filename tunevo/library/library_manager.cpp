/*
 * Finds the folder of device descriptions that suits the user's language, reads the header of each
 * ".dd" file in it and answers lookups by model or device type. get_library_dir supplies a folder
 * that read_program_library can take; the constructor then collects usable devices and notes the
 * files that failed. Catalogues are read only when find_catalog first asks a device for one.
 */
#include "tunevo/library/library_manager.h"

#include "foundation/file_system.h"
#include "foundation/local_strings.h"
#include "foundation/registry_manager.h"

#include <exception>
#include <stdexcept>
#include <list>

namespace Tev::Tunevo {

namespace {

const char* const excluded_models[] = {
    "QR270", "HKS830", "YV590", "KV8", "KV210", "XQ500", "KV0", "KV0 Series", "QR860",
};

StrAsc quoted(const StrAsc& text)
{
    StrAsc result("\"");
    result += text;
    result += "\"";
    return result;
}

} // namespace

// Starts from a default folder and then looks among its language siblings for a better one. With
// the program in C:\P, the default is C:\P\library\en\v2; going up twice gives C:\P\library, whose
// subfolders are the languages.
StrAsc LibraryManager::get_library_dir()
{
    StrAsc configured;
    read_registry_string(configured, "TunevoLib", HKEY_LOCAL_MACHINE);
    StrAsc result;
    if (configured.length() != 0) {
        result = join_path({configured, "v2"});
    } else {
        StrAsc program_dir;
        get_program_dir(program_dir);
        result = join_path({program_dir, "library", "en", "v2"});
    }

    StrAsc language_folder, languages_folder;
    get_path_from_file_path(language_folder, result);
    get_path_from_file_path(languages_folder, language_folder);

    const uint4 user = StringLoader::get_language_id();
    // The language of the folder now in result. It moves along with result, so each candidate is
    // compared with the best so far.
    uint4 best = 1033;
    std::list<Win32::FileSystemObject> entries;
    Win32::FileSystemObject(languages_folder).get_children(entries, "*.*");
    for (const Win32::FileSystemObject& entry : entries) {
        if (!entry.is_directory() || entry.get_name() == StrAsc(".") || entry.get_name() == StrAsc(".."))
            continue;
        uint4 language = StringLoader::language_id_from_code(entry.get_name());
        if (StringLoader::language_matches(user, language, best)) {
            result = join_path({entry.get_full_path(), "v2"});
            best = language;
        }
    }
    return result;
}

// Some unreadable files are tolerated; only a library left with no device at all throws, with the
// reason for each failed file on its own line.
SharedPtr<LibraryManager> LibraryManager::read_program_library(const StrAsc& library_dir)
{
    SharedPtr<LibraryManager> library(new LibraryManager(library_dir));
    if (library->begin() == library->end()) {
        StrAsc why("No device descriptions could be read from ");
        why += library_dir;
        for (const StrAsc& error : library->get_read_errors()) {
            why += "\n";
            why += error;
        }
        throw std::runtime_error(why.c_str());
    }
    return library;
}

LibraryManager::LibraryManager(const StrAsc& library_dir) : library_dir(library_dir)
{
    std::list<Win32::FileSystemObject> entries;
    Win32::FileSystemObject(library_dir).get_children(entries, "*.dd");
    for (const Win32::FileSystemObject& entry : entries) {
        if (entry.is_directory())
            continue;
        // One bad file must not cost the user the rest, so its error is recorded and the loop goes
        // on. Excluded models are recognised only after their header is read, so a broken one is
        // still reported.
        try {
            SharedPtr<DeviceDesc> desc(new DeviceDesc(entry.get_full_path(), entry.get_path()));
            if (!is_excluded_model(desc->get_model_no()))
                devices.push_back(desc);
        } catch (const std::exception& e) {
            StrAsc line = quoted("error reading dd");
            line += ",";
            line += quoted(entry.get_name());
            line += ",";
            line += quoted(e.what());
            read_errors.push_back(line);
        }
    }
}

bool LibraryManager::is_excluded_model(const StrAsc& model_no)
{
    for (const char* excluded : excluded_models)
        if (model_no == StrAsc(excluded))
            return true;
    return false;
}

LibraryManager::iterator LibraryManager::find_model(const StrAsc& model_no) const
{
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        const DeviceDesc& desc = **it;
        // A device without a present model number is compared by its model number alone.
        const StrAsc& present =
            desc.get_present_model_no().length() != 0 ? desc.get_present_model_no() : desc.get_model_no();
        if (present == model_no || desc.get_model_no() == model_no)
            return it;
    }
    return devices.end();
}

// Type 0 finds the first description that has no "device-type" or states 0.
LibraryManager::iterator LibraryManager::find_device_type(uint2 device_type) const
{
    for (auto it = devices.begin(); it != devices.end(); ++it)
        if ((*it)->get_device_type() == device_type)
            return it;
    return devices.end();
}

// An unknown type or version gives an empty pointer, while a file that fails to load throws.
SharedPtr<SettingCatalog> LibraryManager::find_catalog(uint2 device_type, uint1 major_version) const
{
    auto found = find_device_type(device_type);
    if (found == end())
        return {};
    DeviceDesc& desc = **found;
    auto catalog = desc.find_catalog(major_version);
    if (catalog == desc.get_catalogs().end())
        return {};
    return *catalog;
}

} // namespace Tev::Tunevo
