#include "gui/settings_editor/core/editor_kind.h"

#include "tunevo/settingcomp/comp_bitfield.h"
#include "tunevo/settings/setting.h"

namespace PanelSettingsEditor2 {

using namespace Tev::Tunevo::SettingComp;

EditorKind editor_kind(uint4 component_type, bool read_only)
{
    switch (component_type) {
    case type_tls_private_key:
        return EditorKind::tls_key;
    case type_tls_certificate:
        return EditorKind::tls_certificate;
    case type_ssid:
        return EditorKind::ssid;
    case type_time_stamp:
        return EditorKind::time_stamp;
    default:
        break;
    }
    if (read_only)
        return EditorKind::string;
    switch (component_type) {
    case type_uint1:
    case type_uint2:
    case type_uint4:
    case type_int1:
    case type_int2:
    case type_int4:
    case type_bitfield:
        return EditorKind::integer;
    case type_bool:
        return EditorKind::boolean;
    case type_float:
    case type_double:
        return EditorKind::floating;
    case type_enum:
    case type_enumi4:
    case type_enumi2:
        return EditorKind::enumeration;
    case type_choice:
        return EditorKind::choice;
    case type_ipaddr:
        return EditorKind::ipv4;
    case type_ipaddr6:
        return EditorKind::ipv6;
    case type_ipaddrany:
        return EditorKind::ip_any;
    default:
        return EditorKind::string;
    }
}

EditorKind editor_kind_for(const Tev::Tunevo::Setting& setting, const CompBase& component)
{
    const uint4 type = component.get_component_type();
    if (type == type_bitfield) {
        const auto desc = component.get_desc();
        const auto& bits = dynamic_cast<const BitfieldDesc&>(*desc);
        if (!bits.is_visible() || bits.get_min_minor() > component.get_minor_version())
            return EditorKind::none;
    }
    return editor_kind(type, setting.get_read_only() || component.get_read_only());
}

EditorKind whole_setting_editor_kind(uint4 repeat_count)
{
    return repeat_count >= 2 ? EditorKind::repeating : EditorKind::string;
}

} // namespace PanelSettingsEditor2
