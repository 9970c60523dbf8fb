// LibraryManager: the device library, the descriptions of the device models
// that the program knows, one ".dd" file each in one folder. It reads the
// header of every description there, leaves out the models the program does
// not offer, and answers lookups by model number and by device type code.
// The folder depends on the user's language (get_library_dir): the program
// builds a new library when the language changes.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "tunevo/library/device_desc.h"

#include <vector>

namespace Tev::Tunevo {

class LibraryManager {
public:
    using devices_type = std::vector<SharedPtr<DeviceDesc>>;
    using iterator = devices_type::const_iterator;

    // The library folder: "TunevoLib" of the local machine's maker key joined
    // with "v2", else <program folder>/library/en/v2; then, in the languages
    // folder two levels up, the "v2" of the folder that suits the user's
    // language best (an English user keeps English unless a folder of
    // exactly the user's language exists). Never fails.
    static StrAsc get_library_dir();

    // Reads the header of every "*.dd" file of the folder, in listing order.
    // A file that cannot be read is left out with one line in read_errors;
    // a missing folder gives an empty library. Never throws for a bad file.
    explicit LibraryManager(const StrAsc& library_dir);
    // The library of the folder for a program that needs it whole: one that
    // holds no description throws std::runtime_error naming the folder and
    // each file's read error, for the program's box.
    static SharedPtr<LibraryManager> read_program_library(const StrAsc& library_dir);
    LibraryManager(const LibraryManager&) = delete;
    LibraryManager& operator=(const LibraryManager&) = delete;

    // Models the program does not offer (same length, without regard to case).
    static bool is_excluded_model(const StrAsc& model_no);

    // The first description whose present model number (its model number
    // when it has none) or whose model number is the text, without regard to
    // case; end() when none is.
    iterator find_model(const StrAsc& model_no) const;
    // The first description of that device type; end() when none is.
    iterator find_device_type(uint2 device_type) const;
    // The catalogue of that major version of the first description of that
    // device type, the description read first (its read errors are thrown);
    // empty when there is no such description or catalogue. Every call gives
    // the same catalogue object, so callers may keep it with their device.
    SharedPtr<SettingCatalog> find_catalog(uint2 device_type, uint1 major_version) const;

    iterator begin() const { return devices.begin(); }
    iterator end() const { return devices.end(); }
    const devices_type& get_devices() const { return devices; }
    const StrAsc& get_folder() const { return library_dir; }
    // One line per file that failed, in the order met: "error reading dd",
    // the file's name and the error's text, each in double quotes, comma-separated.
    const std::vector<StrAsc>& get_read_errors() const { return read_errors; }

private:
    devices_type devices;
    StrAsc library_dir;
    std::vector<StrAsc> read_errors;
};

} // namespace Tev::Tunevo
