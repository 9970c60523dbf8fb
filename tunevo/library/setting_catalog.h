// SettingCatalog: the settings that one major version of a device's firmware
// has, read from a "setting-catalog" element of its device description and
// from the include files it names, and looked up by identifier and by name.
#pragma once

#include "foundation/int_types.h"
#include "foundation/shared_ptr.h"
#include "foundation/strings.h"
#include "foundation/xml.h"
#include "tunevo/settings/setting_desc.h"

#include <vector>

namespace Tev::Tunevo {

class SettingCatalog {
public:
    using settings_type = std::vector<SharedPtr<SettingDesc>>;
    using iterator = settings_type::iterator;
    using const_iterator = settings_type::const_iterator;

    SettingCatalog() = default;
    SettingCatalog(const SettingCatalog&) = delete;
    SettingCatalog& operator=(const SettingCatalog&) = delete;

    // Fills the catalogue from its element. folder is the folder of the device
    // description; include files ("include" href) are taken relative to it,
    // also those that an include file names. The catalogue's own settings
    // come first, in document order, then those of the include files, breadth
    // first. Each include file is read once, so includes that name each
    // other end. Throws: the XML reader's error for a "major-version" that is
    // missing or no number; a setting of the catalogue itself that fails
    // (those read before it stay); Tev::Win32::OsException "Failed to open
    // include file"; an include file's XML error, or std::invalid_argument
    // "invalid settings include tag name" when its root is not
    // "settings-include". A setting of an include file that fails is left out.
    void read(Xml::Element& element, const StrAsc& folder);

    // The first setting with that identifier, or end().
    iterator find_setting(uint2 identifier);
    // The first setting of that name (without regard to case). When there is
    // none and create is set, a setting of that name with one string
    // component of that name and length 100 is added (its identifier one
    // above the largest, or the lowest free one when 65535 is taken; with
    // every identifier taken std::out_of_range) and returned; else end().
    iterator find_setting_by_name(const StrAsc& name, bool create);

    uint1 get_major_version() const { return major_version; }
    const StrAsc& get_folder() const { return folder; }
    const settings_type& get_settings() const { return settings; }
    iterator begin() { return settings.begin(); }
    iterator end() { return settings.end(); }
    const_iterator begin() const { return settings.begin(); }
    const_iterator end() const { return settings.end(); }
    std::size_t size() const { return settings.size(); }

private:
    settings_type settings;
    uint1 major_version = 0;
    StrAsc folder;
};

} // namespace Tev::Tunevo
