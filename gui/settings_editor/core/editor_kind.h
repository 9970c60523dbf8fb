// Which editor a settings row gets: one per component kind, the plain text
// row for whatever is read-only or unknown, none for bit fields the device
// should not show.
#pragma once

#include "foundation/int_types.h"

namespace Tev::Tunevo {
class Setting;
}
namespace Tev::Tunevo::SettingComp {
class CompBase;
}

namespace PanelSettingsEditor2 {

enum class EditorKind {
    none,               // no row at all
    boolean,
    integer,
    floating,
    enumeration,
    choice,
    ipv4,
    ipv6,
    ip_any,
    time_stamp,
    string,
    ssid,
    tls_key,
    tls_certificate,
    repeating,
};

// The editor of a component by its type code; read_only sends every kind
// that has a text form to the string row, but TLS keys and certificates,
// SSIDs and time stamps keep their own editors. Unknown codes get the string
// row.
EditorKind editor_kind(uint4 component_type, bool read_only);

// The editor of one component of a setting: none for a bit field whose
// description hides it or is newer than the component's minor version.
EditorKind editor_kind_for(const Tev::Tunevo::Setting& setting, const Tev::Tunevo::SettingComp::CompBase& component);

// The editor of a whole setting (no component): the repeating editor from a
// repeat count of 2, the string row over the setting's text below that.
EditorKind whole_setting_editor_kind(uint4 repeat_count);

// A setting whose rows are one per component: repeat count 1. Any other gets
// one row for the whole setting.
inline bool rows_per_component(uint4 repeat_count) { return repeat_count == 1; }

} // namespace PanelSettingsEditor2
